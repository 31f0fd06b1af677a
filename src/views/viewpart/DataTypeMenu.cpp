#include "views/viewpart/DataTypeMenu.h"

#include <string>

#include "platform/Resources.h"
#include "views/ViewGlobals.h"
#include "views/paint/DataTypeIcons.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
// The element columns of the table's sheet; the last is a command, the
// others switches.
constexpr int kElementColumnIds[] = {108, 34609, 34610, 34611, 34433};
constexpr int kElementColumnCommand = 34433;
}  // namespace

CMenuNode BuildDataTypeMenu(CVexoViewPart& part) {
    CMenuNode menu;
    for (const DataTypeChoice& c : part.GetDataTypeChoices(IsUserLevelShown, AreRegisterTypesShown())) {
        CMenuNode item = CMenuNode::Item(c.Command, c.Text);
        item.Checked = c.Checked;
        menu.Append(std::move(item));
    }
    if (!menu.Items.empty()) menu.Append(CMenuNode::Line());
    for (int id : kElementColumnIds) {
        bool enabled = true, checked = false;
        part.UpdatePartCommand(id, enabled, checked);
        std::wstring caption = LoadResText(id);
        if (caption.empty()) caption = std::to_wstring(id);
        CMenuNode item = CMenuNode::Item(id, caption, enabled);
        item.Checked = id != kElementColumnCommand && checked;
        menu.Append(std::move(item));
    }
    return menu;
}

wxBitmap DataTypeMenuPicture(CVexoViewPart& part, int command, int size) {
    for (const DataTypeChoice& c : part.GetDataTypeChoices(nullptr, AreRegisterTypesShown()))
        if (c.Command == command) return DataTypeImage(DataTypeImageId(c.DataType), size);
    return wxBitmap();
}

}  // namespace lumora
