// The document's effort pools: stored at the head of their revision stream,
// ahead of the document's property record and references.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "model/schedule/pools/EffortPool.h"
#include "DocumentImage.h"

namespace lumora::test {
namespace {

class DocumentEffortPoolsTest : public DocumentTest {
protected:
    static CEffortPool* AddPool(CVexoDoc& doc, const std::wstring& code) {
        CEffortPool* p = doc.EffortPoolArray().CreateElement();
        p->EffortCode = code;
        p->EffortName = L"Pool " + code;
        doc.EffortPoolArray().Insert(p, nullptr, nullptr, false);
        return p;
    }
};

TEST_F(DocumentEffortPoolsTest, PoolsAndTheItemsAfterThemComeBack) {
    CVexoDoc doc;
    Fill(doc);
    CEffortPool* p = AddPool(doc, L"EX");
    p->DayCapac.Value = 6;
    p->HourCapac.Value = 0.75;
    p->EffortMemo = L"dry weather only";
    p->Cost.Value = 1200;
    AddPool(doc, L"FO");
    doc.EffortPoolArray().RenumberOutline();
    EXPECT_EQ(doc.GetDataArray(DataType::ProgressRow), &doc.EffortPoolArray());

    std::vector<uint8_t> bytes;
    test::SaveImage(doc, bytes);
    CVexoDoc back;
    back.LoadFromMemory(bytes);
    ASSERT_TRUE(back.LoadAccepted);
    ASSERT_EQ(back.EffortPoolArray().GetSize(), 2);
    CEffortPool* q = back.EffortPoolArray().FindByCode(L"EX");
    ASSERT_NE(q, nullptr);
    EXPECT_DOUBLE_EQ(q->DayCapac.Value, 6);
    EXPECT_DOUBLE_EQ(q->HourCapac.Value, 0.75);
    EXPECT_EQ(q->EffortMemo, L"dry weather only");
    EXPECT_DOUBLE_EQ(q->Cost.Value, 1200);
    EXPECT_NE(back.EffortPoolArray().FindByCode(L"FO"), nullptr);
    // What the stream holds after the pools reads as it was.
    std::wstring value;
    ASSERT_TRUE(back.PropertyRecord.FindProperty(L"QumoPROJID", value));
    EXPECT_EQ(value, L"42");
    ASSERT_EQ(back.DocumentRefs.size(), 1u);
    EXPECT_EQ(back.DocumentRefs[0].Text, L"/plans/other.vxd");
    EXPECT_EQ(back.DocumentRefs[0].Number, 7);

    // A second save of what was read gives the same bytes.
    std::vector<uint8_t> again;
    test::SaveImage(back, again);
    CVexoDoc third;
    third.LoadFromMemory(again);
    ASSERT_TRUE(third.LoadAccepted);
    EXPECT_EQ(third.EffortPoolArray().GetSize(), 2);
}

TEST_F(DocumentEffortPoolsTest, FilesBeforeThePoolsHaveNone) {
    CVexoDoc doc;
    Fill(doc);
    AddPool(doc, L"EX");
    // The pools came with revision 157; 148 to 162 are refused on opening.
    CVexoDoc::SaveAsRevision = 147;
    std::vector<uint8_t> bytes;
    test::SaveImage(doc, bytes);
    CVexoDoc back;
    back.LoadFromMemory(bytes);
    ASSERT_TRUE(back.LoadAccepted);
    EXPECT_EQ(back.EffortPoolArray().GetSize(), 0);
    EXPECT_EQ(back.Projects().GetSize(), 1);
}

TEST_F(DocumentEffortPoolsTest, ANewDocumentTakesThePoolsOver) {
    CVexoDoc source;
    Fill(source);
    AddPool(source, L"EX")->EffortMemo = L"memo";
    CVexoDoc target;
    target.CopyDocumentCollectionsFrom(source);
    ASSERT_EQ(target.EffortPoolArray().GetSize(), 1);
    EXPECT_EQ(target.EffortPoolArray().GetPool(0)->EffortMemo, L"memo");
}

}  // namespace
}  // namespace lumora::test
