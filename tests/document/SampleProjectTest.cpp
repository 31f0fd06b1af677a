// The sample project: generated, saved, opened again; and the stored
// samples/Sample.vxd keeps opening. LUMORA_WRITE_SAMPLE=1 writes the
// generated sample over samples/Sample.vxd.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DocumentFixture.h"
#include "SampleProject.h"

namespace lumora::test {
namespace {

fs::path StoredSample() { return fs::path(__FILE__).parent_path().parent_path().parent_path() / "samples" / "Sample.vxd"; }

class SampleProjectTest : public DocumentTest {
protected:
    void TearDown() override {
        CVexoLockList::Instance().ReleaseAll();
        DocumentTest::TearDown();
    }
};

TEST_F(SampleProjectTest, TheGeneratedSampleOpensAgain) {
    CVexoDoc sample;
    BuildSampleProject(sample);
    CProject* p = sample.GetProject(0);
    ASSERT_EQ(p->Tasks.GetSize(), 18);
    ASSERT_EQ(sample.GetPlaceArray().GetSize(), 8);
    // Two steps after the first on each floor, five floor changes per pool.
    EXPECT_EQ(p->Links.GetSize(), 6 * 2 + 3 * 5);
    // The steps follow each other: concrete ends after formwork began.
    CTask* formwork = p->Tasks.GetTask(0);
    CTask* concrete = p->Tasks.GetTask(2);
    EXPECT_GT(concrete->GetStart(false), formwork->GetStart(false));
    EXPECT_EQ(p->Assignments.GetRes(0)->Resource, sample.ResourcePools().FindByCode(L"CAR"));

    std::wstring path = dir.File("Sample.vxd");
    if (std::getenv("LUMORA_WRITE_SAMPLE")) path = StoredSample().wstring();
    ASSERT_TRUE(sample.DoSave(&path, true));
    sample.OnCloseDocument();

    CVexoDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(path));
    // The document's own collections; the project's member lists come back
    // once the project record stores them.
    auto codes = [](CBaseArray& list) {
        std::wstring all;
        for (CBaseData* d : list) {
            std::wstring code;
            d->GetFieldText(10, code);
            all += code + L";";
        }
        return all;
    };
    EXPECT_EQ(codes(opened.GetPlaceArray()), codes(sample.GetPlaceArray()));
    EXPECT_EQ(codes(opened.TaskPools()), codes(sample.TaskPools()));
    EXPECT_EQ(opened.ResourcePools().GetSize(), sample.ResourcePools().GetSize());
    EXPECT_EQ(opened.Calendars().GetCalendar(0)->Exceptions.GetSize(), sample.Calendars().GetCalendar(0)->Exceptions.GetSize());
    opened.OnCloseDocument();
}

TEST_F(SampleProjectTest, TheStoredSampleOpens) {
    ASSERT_TRUE(fs::exists(StoredSample()));
    // A copy, so that the lock file stays out of the source tree.
    const std::wstring copy = dir.File("Sample.vxd");
    fs::copy_file(StoredSample(), fs::path(copy));
    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(copy)) << ToUtf8(doc.LastLoadError);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(doc.GetPlaceArray().GetSize(), 8);
    EXPECT_EQ(doc.TaskPools().GetSize(), 3);
    EXPECT_EQ(doc.ResourcePools().GetSize(), 3);
    EXPECT_EQ(doc.Calendars().GetCalendar(0)->Name, L"Site calendar");
    doc.OnCloseDocument();
}

}  // namespace
}  // namespace lumora::test
