// The document's week task pools: their record heads the revision stream
// that also carries the projects' week tasks and the key text, so that
// reading it wrongly would misplace everything behind it.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "DocumentImage.h"

namespace lumora::test {
namespace {

class DocumentWeekTaskPoolsTest : public DocumentTest {
protected:
    static CWeekTaskPool* AddPool(CVexoDoc& doc, const std::wstring& code, CWeekTaskPool* parent = nullptr) {
        CWeekTaskPool* p = doc.WeekTaskPools().CreateElement();
        p->Code = code;
        p->Name = L"Pool " + code;
        p->Parent = parent;
        doc.WeekTaskPools().Insert(p, nullptr, nullptr, false);
        return p;
    }
    // Two pools, a sub-pool of the first, resource entries, a user text
    // and a week task in the project.
    static void FillPools(CVexoDoc& doc) {
        CWeekTaskPool* wall = AddPool(doc, L"WALL");
        wall->SetResourcesFromText(L"2 Carpenter;Crane");
        wall->SetText(CWeekTaskPool::FirstTextField, L"north");
        wall->PctBuffer.Value = 0.15;
        wall->StartBuffer = CPeriod(90000);
        wall->RATU = L"12-345";
        CWeekTaskPool* sub = AddPool(doc, L"FORM");
        sub->OutlineNumber = L"1.1";
        wall->OutlineNumber = L"1";
        CWeekTaskPool* roof = AddPool(doc, L"ROOF");
        roof->OutlineNumber = L"2";
        roof->WorkGroupCount.Value = 3;
        doc.WeekTaskPools().RebuildFromOutlineNumbers();
        CProject* p = doc.GetProject(0);
        auto* w = static_cast<CWeekTask*>(p->WeekTasks.NewElement());
        w->Code = L"WT-1";
        w->Name = L"Week task behind the pools";
        p->WeekTasks.Add(w);
    }
    static std::vector<uint8_t> Save(CVexoDoc& doc) {
        std::vector<uint8_t> bytes;
        test::SaveImage(doc, bytes);
        return bytes;
    }
};

TEST_F(DocumentWeekTaskPoolsTest, ThePoolsAndEverythingAfterThemInTheirStreamComeBack) {
    CVexoDoc doc;
    Fill(doc);
    FillPools(doc);
    EXPECT_EQ(doc.GetDataArray(DataType::WeekTaskPool), &doc.WeekTaskPools());

    CVexoDoc back;
    back.LoadFromMemory(Save(doc));
    ASSERT_TRUE(back.LoadAccepted);
    CWeekTaskPoolArray& pools = back.WeekTaskPools();
    ASSERT_EQ(pools.GetSize(), 3);
    CWeekTaskPool* wall = pools.FindByCode(L"WALL");
    CWeekTaskPool* form = pools.FindByCode(L"FORM");
    ASSERT_TRUE(wall && form);
    EXPECT_EQ(form->Parent, wall);
    EXPECT_EQ(wall->GetResourceText(), L"2 Carpenter;Crane");
    EXPECT_EQ(wall->Resources[0]->pArray, &back.ResourcePools());
    EXPECT_EQ(wall->Text[0], L"north");
    EXPECT_DOUBLE_EQ(wall->PctBuffer.Value, 0.15);
    EXPECT_EQ(wall->StartBuffer.Seconds, 90000);
    EXPECT_EQ(wall->RATU, L"12-345");
    EXPECT_DOUBLE_EQ(pools.FindByCode(L"ROOF")->WorkGroupCount.Value, 3);
    ASSERT_EQ(pools.GetValueCount(CWeekTaskPool::FirstTextField), 1);

    // Behind the pools: the project's week tasks and the key text.
    CProject* p = back.GetProject(0);
    ASSERT_EQ(p->WeekTasks.GetSize(), 1);
    EXPECT_EQ(static_cast<CWeekTask*>(p->WeekTasks.GetAt(0))->Name, L"Week task behind the pools");
    EXPECT_EQ(back.KeyText, L"key-ö");

    // What was read describes and saves as it was written.
    const std::wstring image = StoredImage(doc, [&](CVexoArchive& ar) { doc.WeekTaskPools().SerializeAll(ar); });
    EXPECT_EQ(StoredImage(back, [&](CVexoArchive& ar) { back.WeekTaskPools().SerializeAll(ar); }), image);
    CVexoDoc third;
    third.LoadFromMemory(Save(back));
    ASSERT_TRUE(third.LoadAccepted);
    EXPECT_EQ(StoredImage(third, [&](CVexoArchive& ar) { third.WeekTaskPools().SerializeAll(ar); }), image);
}

TEST_F(DocumentWeekTaskPoolsTest, FilesBeforeThePoolsHaveNone) {
    CVexoDoc doc;
    Fill(doc);
    FillPools(doc);
    CVexoDoc::SaveAsRevision = 314;
    CVexoDoc back;
    back.LoadFromMemory(Save(doc));
    ASSERT_TRUE(back.LoadAccepted);
    EXPECT_EQ(back.WeekTaskPools().GetSize(), 0);
    EXPECT_EQ(back.GetProject(0)->WeekTasks.GetSize(), 1);
    EXPECT_EQ(back.KeyText, L"key-ö");
}

TEST_F(DocumentWeekTaskPoolsTest, ANewDocumentTakesThePoolsOver) {
    CVexoDoc source;
    FillPools(source);
    CVexoDoc target;
    AddPool(target, L"OLD");
    target.CopyDocumentCollectionsFrom(source);
    CWeekTaskPoolArray& pools = target.WeekTaskPools();
    ASSERT_EQ(pools.GetSize(), 3);
    EXPECT_EQ(pools.FindByCode(L"OLD"), nullptr);
    EXPECT_EQ(pools.FindByCode(L"FORM")->Parent, pools.FindByCode(L"WALL"));
    EXPECT_EQ(pools.FindByCode(L"WALL")->GetResourceText(), L"2 Carpenter;Crane");
}

TEST_F(DocumentWeekTaskPoolsTest, TooManyResourceEntriesLeaveTheOpenDocumentAsItWas) {
    CVexoDoc doc;
    Fill(doc);
    FillPools(doc);
    CWeekTaskPool* wall = doc.WeekTaskPools().FindByCode(L"WALL");
    wall->ClearResources();
    for (int k = 0; k < 1001; ++k) wall->AddResource(Format(L"R%d", k));
    TempDir dir;
    const std::wstring path = dir.File("many.vxd");
    WriteBytes(path, Save(doc));

    ScriptedMessageHost host;
    CVexoDoc open;
    FillPools(open);
    const std::wstring before = Describe(open);
    const std::wstring pools = StoredImage(open, [&](CVexoArchive& ar) { open.WeekTaskPools().SerializeAll(ar); });
    EXPECT_FALSE(open.OnOpenDocument(path));
    EXPECT_EQ(Describe(open), before);
    EXPECT_EQ(StoredImage(open, [&](CVexoArchive& ar) { open.WeekTaskPools().SerializeAll(ar); }), pools);
    EXPECT_EQ(host.shown.size(), 1u);
}

}  // namespace
}  // namespace lumora::test
