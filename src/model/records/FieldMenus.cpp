// Menus of a collection's fields, one per field group.
#include <algorithm>

#include "model/records/BaseArray.h"

namespace lumora {

namespace {

template <class IsChecked>
void AppendItems(CBaseArray& a, std::vector<FieldMenu>& menus, unsigned first, CFieldDefBits mask, IsChecked isChecked) {
    CFieldDef def;
    std::wstring shown;
    const int n = a.GetFieldCount();
    for (int i = 0; i < n; ++i) {
        a.GetFieldDef(i, &def);
        if (!(def.Flags & FieldBit::Shown)) continue;
        if (mask && !(def.Flags & mask)) continue;
        if (def.Group < 0 || static_cast<size_t>(def.Group) >= menus.size()) continue;
        const std::wstring caption = def.GetCaption();
        a.GetFieldName(i, shown);
        FieldMenuItem item;
        item.Command = first + static_cast<unsigned>(i);
        item.Text = caption.empty() ? shown : caption != shown ? caption + L" \"" + shown + L"\"" : caption;
        item.Checked = isChecked(i);
        FieldMenu& menu = menus[static_cast<size_t>(def.Group)];
        if (def.Position > 0) {
            const size_t at = std::min(static_cast<size_t>(def.Position - 1), menu.size());
            menu.insert(menu.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        } else {
            menu.push_back(std::move(item));
        }
    }
}

}  // namespace

void CBaseArray::AppendFieldMenus(std::vector<FieldMenu>& groupMenus, unsigned firstCommand, CFieldDefBits requiredFlags,
                                  int checked) {
    AppendItems(*this, groupMenus, firstCommand, requiredFlags, [checked](int i) { return i == checked; });
}

void CBaseArray::AppendFieldMenusChecked(std::vector<FieldMenu>& groupMenus, unsigned firstCommand,
                                         const CVexoUIntArray& checked) {
    AppendItems(*this, groupMenus, firstCommand, 0, [&checked](int i) {
        return std::find(checked.begin(), checked.end(), static_cast<uint32_t>(i)) != checked.end();
    });
}

}  // namespace lumora
