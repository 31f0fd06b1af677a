// The sample project: generated, saved, opened again; and the stored
// samples/Sample.vxd keeps opening. LUMORA_WRITE_SAMPLE=1 writes the
// generated sample over samples/Sample.vxd.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PinnedClock.h"
#include "DocumentFixture.h"
#include "SampleProject.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

// The codes of a collection's elements, in order (places keep their code
// in field 10, task pools in field 14).
std::wstring Codes(CBaseArray& list, int codeField = 10) {
    std::wstring all;
    for (CBaseData* d : list) {
        std::wstring code;
        d->GetFieldText(codeField, code);
        all += code + L";";
    }
    return all;
}

// Every field of every element of two lists reads the same.
void ExpectSameFields(CBaseArray& was, CBaseArray& is) {
    ASSERT_EQ(was.GetSize(), is.GetSize());
    const int fields = was.GetFieldCount();
    ASSERT_GT(fields, 0);
    for (int i = 0; i < was.GetSize(); ++i) {
        for (int f = 0; f < fields; ++f) {
            std::wstring a, b;
            was.GetAt(i)->GetFieldText(f, a);
            is.GetAt(i)->GetFieldText(f, b);
            EXPECT_EQ(ToUtf8(b), ToUtf8(a)) << "element " << i << " field " << f;
        }
    }
}

class SampleProjectTest : public DocumentTest {
protected:
    void TearDown() override {
        CVexoLockList::Instance().ReleaseAll();
        DocumentTest::TearDown();
    }
};

TEST_F(SampleProjectTest, TheGeneratedSampleOpensAgain) {
    // The sample's dates follow the day it is made on: the stored one was
    // made on this day.
    PinnedClock day(TIME::MakeTime(2026, 12, 16, 10));
    CVexoDoc sample;
    BuildSampleProject(sample, 2, 3, true);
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

    CVexoDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(path));
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(Codes(opened.GetPlaceArray()), Codes(sample.GetPlaceArray()));
    // Two buildings side by side, each over its own floors.
    for (CBaseData* d : opened.GetPlaceArray()) {
        auto* place = static_cast<CPlace*>(d);
        SCOPED_TRACE(ToUtf8(place->Code));
        auto* parent = static_cast<CPlace*>(place->Parent);
        if (place->Code.size() == 1) {
            EXPECT_EQ(parent, nullptr);
        } else {
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->Code, place->Code.substr(0, 1));
        }
    }
    EXPECT_EQ(Codes(opened.TaskPools(), 14), Codes(sample.TaskPools(), 14));
    EXPECT_NE(Codes(sample.TaskPools(), 14), L";;;");
    EXPECT_EQ(opened.ResourcePools().GetSize(), sample.ResourcePools().GetSize());
    EXPECT_EQ(opened.Calendars().GetCalendar(0)->Exceptions.GetSize(), sample.Calendars().GetCalendar(0)->Exceptions.GetSize());
    // The project's own lists, every field as the program shows it: dates,
    // places, pools, resources and the ends of the links.
    CProject* back = opened.GetProject(0);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Tasks.GetSize(), 18);
    ASSERT_EQ(back->Links.GetSize(), 27);
    ASSERT_EQ(back->Assignments.GetSize(), 18);
    ExpectSameFields(p->Tasks, back->Tasks);
    ExpectSameFields(p->Links, back->Links);
    ExpectSameFields(p->Assignments, back->Assignments);
    for (int i = 0; i < back->Tasks.GetSize(); ++i) {
        CTask* was = p->Tasks.GetTask(i);
        CTask* is = back->Tasks.GetTask(i);
        SCOPED_TRACE(ToUtf8(is->Name));
        EXPECT_EQ(is->GetStart(false), was->GetStart(false));
        EXPECT_EQ(is->GetFinish(), was->GetFinish());
        ASSERT_NE(is->GetPlace(), nullptr);
        EXPECT_EQ(is->GetPlace()->Code, was->GetPlace()->Code);
        ASSERT_NE(is->TaskPool, nullptr);
        EXPECT_EQ(is->TaskPool->Code, was->TaskPool->Code);
        ASSERT_NE(is->FirstRes, nullptr);
        ASSERT_NE(is->FirstRes->Resource, nullptr);
        EXPECT_EQ(is->FirstRes->Resource, opened.ResourcePools().FindByCode(was->FirstRes->Resource->Code));
        EXPECT_EQ(is->PlacePred != nullptr, was->PlacePred != nullptr);
    }
    opened.OnCloseDocument();
    sample.OnCloseDocument();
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
    // The file holds the project's own lists, bound to the document's pools
    // and places.
    CProject* p = doc.GetProject(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Code, L"SAMPLE");
    ASSERT_EQ(p->Tasks.GetSize(), 18);
    EXPECT_EQ(p->Links.GetSize(), 27);
    ASSERT_EQ(p->Assignments.GetSize(), 18);
    for (CBaseData* d : p->Tasks) {
        auto* t = static_cast<CTask*>(d);
        SCOPED_TRACE(ToUtf8(t->Name));
        EXPECT_NE(t->GetPlace(), nullptr);
        EXPECT_NE(t->TaskPool, nullptr);
        ASSERT_NE(t->FirstRes, nullptr);
        EXPECT_NE(t->FirstRes->Resource, nullptr);
        EXPECT_GE(t->GetStart(false), TIME::MakeTime(2026, 11, 2, 8));
        // The map shows it as a point on its floor's footprint.
        std::wstring point;
        t->GetFieldText(TaskField::MapData, point);
        EXPECT_TRUE(point.starts_with(L"POINT(")) << ToUtf8(point);
        EXPECT_TRUE(t->GetPlace() && t->GetPlace()->MapData.starts_with(L"POLYGON((")) << "its place's footprint";
    }
    for (CBaseData* d : doc.GetPlaceArray())
        EXPECT_FALSE(static_cast<CPlace*>(d)->MapData.empty()) << ToUtf8(static_cast<CPlace*>(d)->Code);
    // Each crew is loaded with its task's working hours over the task's
    // dates (one unit, eight-hour days), so that the resources carry a
    // planned load.
    const struct {
        const wchar_t* pool;
        const wchar_t* resource;
        double hours;
    } crews[] = {{L"FW", L"CAR", 24}, {L"RE", L"STL", 16}, {L"CO", L"CRN", 8}};
    double total = 0;
    for (CBaseData* d : p->Assignments) {
        auto* a = static_cast<CRes*>(d);
        ASSERT_NE(a->Task, nullptr);
        SCOPED_TRACE(ToUtf8(a->Task->Name));
        ASSERT_NE(a->Task->TaskPool, nullptr);
        int found = 0;
        for (const auto& c : crews) {
            if (a->Task->TaskPool->Code != c.pool) continue;
            ++found;
            EXPECT_EQ(a->Code, c.resource);
            EXPECT_DOUBLE_EQ(a->Plan.Hour, c.hours);
            EXPECT_EQ(a->Plan.Dur, static_cast<int64_t>(c.hours * 3600));
        }
        EXPECT_EQ(found, 1);
        EXPECT_EQ(a->GetStart(), a->Task->GetStart(false));
        EXPECT_EQ(a->GetFinish(), a->Task->GetFinish());
        total += a->Plan.Hour;
    }
    EXPECT_DOUBLE_EQ(total, 6 * (24 + 16 + 8));
    for (CBaseData* d : doc.ResourcePools()) {
        auto* r = static_cast<CResourcePool*>(d);
        SCOPED_TRACE(ToUtf8(r->Code));
        std::wstring hours;
        r->GetFieldText(26, hours);
        EXPECT_FALSE(hours.empty()) << "the resource's planned hours";
    }
    doc.OnCloseDocument();
}

// Progress lines are drawn while painting: reading every task's points
// leaves the document as it was.
TEST_F(SampleProjectTest, ProgressLinePointsWriteNothing) {
    CVexoDoc sample;
    BuildSampleProject(sample);
    CProject* p = sample.GetProject(0);
    // Some progress, so that moments and actual finishes are there to read.
    p->Tasks.GetTask(0)->SetProgress(1.0, false);
    p->Tasks.GetTask(1)->SetProgress(0.5, false);
    const std::wstring before = Describe(sample);
    const TimeValue status = p->Tasks.GetTask(1)->GetStart(false) + 86400;
    for (CBaseData* d : p->Tasks) {
        auto* t = static_cast<CTask*>(d);
        for (int rule : {0, 1, 4, 5, 6}) {
            t->ProgLine = rule;
            TimeValue out = 0;
            t->GetProgressLineTime(out, status);
            for (int kind = 0; kind <= 5; ++kind) {
                t->GetProgressPoint(out, status, kind, 0);
                t->GetTargetPoint(out, status, kind, 0);
            }
        }
        t->ProgLine = 0;
    }
    EXPECT_EQ(Describe(sample), before);
    sample.OnCloseDocument();
}

}  // namespace
}  // namespace lumora::test
