// The data-type button's menu: the data types in the menu's order with the
// part's own checked, then the table's element-column switches; each data
// type's entry carries the picture of that type, the others none; the
// window menu made from it keeps every command.
#include <gtest/gtest.h>

#include <set>

#include <wx/image.h>
#include <wx/menu.h>

#include <algorithm>
#include <vector>

#include "SampleView.h"
#include "model/schedule/project/Project.h"
#include "views/PopupMenus.h"
#include "views/paint/DataTypeIcons.h"
#include "views/viewpart/DataTypeMenu.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

bool SamePixels(const wxBitmap& a, const wxBitmap& b) {
    if (!a.IsOk() || !b.IsOk()) return false;
    const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
    if (x.GetSize() != y.GetSize()) return false;
    const size_t bytes = static_cast<size_t>(x.GetWidth()) * x.GetHeight() * 3;
    return std::equal(x.GetData(), x.GetData() + bytes, y.GetData());
}

std::vector<int> Ids(const CMenuNode& menu) {
    std::vector<int> out;
    for (const CMenuNode& item : menu.Items) out.push_back(item.Separator ? -1 : item.Id);
    return out;
}

struct DataTypeMenuTest : SampleViewTest {
    CVexoViewPart& Part() { return *view->GetViewPart(0); }
};

TEST_F(DataTypeMenuTest, TheTypesComeInTheMenusOrderThePartsOwnCheckedThenTheElementColumns) {
    const std::vector<int> types = {400, 403, 401, 404, 402, 397, 409, 399, 543, 546, 1090, 391, 394, 393, 392, 413};
    std::vector<int> expected = types;
    expected.push_back(-1);
    for (int id : {108, 34609, 34610, 34611, 34433}) expected.push_back(id);
    ASSERT_EQ(Ids(BuildDataTypeMenu(Part())), expected);
    // The part's type is checked, and after a switch the new one.
    for (int type : {1, 7}) {
        if (type == 7) {
            ASSERT_TRUE(Part().RunPartCommand(543));
        }
        const CMenuNode menu = BuildDataTypeMenu(Part());
        for (size_t k = 0; k < types.size(); ++k)
            EXPECT_EQ(menu.Items[k].Checked, types[k] == (type == 1 ? 403 : 543)) << types[k];
    }
}

// Each type's entry reads the caption the part shows once switched to it,
// and no two entries read the same.
TEST_F(DataTypeMenuTest, EachTypesEntryReadsTheCaptionOfItsType) {
    const std::vector<int> types = {400, 403, 401, 404, 402, 397, 409, 399, 543, 546, 1090, 391, 394, 393, 392, 413};
    const CMenuNode menu = BuildDataTypeMenu(Part());
    std::set<std::wstring> labels;
    for (size_t k = 0; k < types.size(); ++k) {
        SCOPED_TRACE(types[k]);
        const std::wstring label = menu.Items[k].Text;
        EXPECT_TRUE(labels.insert(label).second);
        ASSERT_TRUE(Part().RunPartCommand(types[k]));
        std::wstring caption;
        Part().GetDataTypeCaption(caption);
        EXPECT_EQ(caption, label);
    }
    // The projects and the efforts; a project names its type as its entry.
    EXPECT_EQ(menu.Items[0].Text, L"Project");
    EXPECT_EQ(menu.Items[10].Text, L"Effort");
    std::wstring typeName;
    ASSERT_NE(doc.GetProject(0), nullptr);
    doc.GetProject(0)->GetTypeCode(&typeName);
    EXPECT_EQ(typeName, menu.Items[0].Text);
}

TEST_F(DataTypeMenuTest, EachTypesEntryHasThePictureOfItsTypeAndTheOthersNone) {
    struct Case {
        int command, image;
    };
    const Case cases[] = {{400, 583}, {403, 588}, {401, 584}, {404, 579}, {402, 585}, {397, 581}, {409, 592},
                          {399, 597}, {543, 582}, {546, 596}, {1090, 591}, {391, 391}, {392, 391}, {413, 413}};
    for (const Case& c : cases)
        EXPECT_TRUE(SamePixels(DataTypeMenuPicture(Part(), c.command, 16), DataTypeImage(c.image, 16))) << c.command;
    // Two types never share a picture unless the table above says so.
    EXPECT_FALSE(SamePixels(DataTypeMenuPicture(Part(), 403, 16), DataTypeMenuPicture(Part(), 543, 16)));
    for (int other : {108, 34609, 34433, 0}) EXPECT_FALSE(DataTypeMenuPicture(Part(), other, 16).IsOk()) << other;
}

TEST_F(DataTypeMenuTest, TheWindowMenuKeepsEveryCommandAndPicturesTheUncheckedTypes) {
    const CMenuNode node = BuildDataTypeMenu(Part());
    wxMenu menu;
    FillWxMenu(menu, node, [this](int command) { return DataTypeMenuPicture(Part(), command, 16); });
    ASSERT_EQ(menu.GetMenuItemCount(), node.Items.size());
    for (size_t k = 0; k < node.Items.size(); ++k) {
        const CMenuNode& item = node.Items[k];
        const wxMenuItem* entry = menu.FindItemByPosition(k);
        if (item.Separator) {
            EXPECT_TRUE(entry->IsSeparator()) << k;
            continue;
        }
        EXPECT_EQ(MenuCommand(menu, entry->GetId()), item.Id) << k;
        EXPECT_EQ(entry->IsCheckable() && entry->IsChecked(), item.Checked) << item.Id;
        // The data types and the commands with a picture of their own.
        static const std::set<int> kPictured = {400, 403, 401, 404, 402, 397, 409, 399, 543, 546, 1090, 391, 392, 393, 394, 413};
        const bool pictured = !item.Checked && kPictured.count(item.Id) > 0;
        EXPECT_EQ(entry->GetBitmap().IsOk(), pictured) << item.Id;
    }
}

}  // namespace
}  // namespace lumora::test
