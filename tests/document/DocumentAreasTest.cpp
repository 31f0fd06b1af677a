// The document's areas: stored in their revision stream beside the places
// and read back with them.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "model/schedule/places/Area.h"
#include "DocumentImage.h"

namespace lumora::test {
namespace {

class DocumentAreasTest : public DocumentTest {};

TEST_F(DocumentAreasTest, AreasAndPlacesComeBackTogether) {
    CVexoDoc doc;
    Fill(doc);
    CPlace* place = doc.GetPlaceArray().GetPlace(0);
    ASSERT_NE(place, nullptr);
    auto* zone = static_cast<CArea*>(doc.Areas().NewElement());
    zone->Name = L"Zone";
    zone->Code = L"Z";
    zone->Text[2] = L"wet";
    zone->DirectUnitCost.Value = 3.5;
    doc.Areas().Insert(zone, nullptr, nullptr, false);
    auto* part = static_cast<CArea*>(doc.Areas().NewElement());
    part->Name = L"Part";
    part->Parent = zone;
    part->LinkPlace(place);
    doc.Areas().Insert(part, nullptr, nullptr, false);
    doc.Areas().RenumberOutline();
    EXPECT_EQ(doc.GetDataArray(DataType::Area), &doc.Areas());

    std::vector<uint8_t> bytes;
    test::SaveImage(doc, bytes);
    CVexoDoc back;
    back.LoadFromMemory(bytes);
    ASSERT_TRUE(back.LoadAccepted);
    ASSERT_EQ(back.Areas().GetSize(), 2);
    auto* z = static_cast<CArea*>(back.Areas().FirstRoot.get());
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->Name, L"Zone");
    EXPECT_EQ(z->Text[2], L"wet");
    EXPECT_DOUBLE_EQ(z->DirectUnitCost.Value, 3.5);
    ASSERT_NE(z->FirstChildArea(), nullptr);
    CArea* p = z->FirstChildArea();
    EXPECT_EQ(p->Name, L"Part");
    // The places that follow the areas in the stream read as they were.
    ASSERT_EQ(back.GetPlaceArray().GetSize(), doc.GetPlaceArray().GetSize());
    EXPECT_EQ(back.GetPlaceArray().GetPlace(0)->Name, L"Block A");
    ASSERT_NE(p->GetPlace(), nullptr);
    EXPECT_EQ(p->GetPlace()->Name, L"Block A");
}

}  // namespace
}  // namespace lumora::test
