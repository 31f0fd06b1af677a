#include "views/PopupMenus.h"

#include <algorithm>
#include <unordered_map>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/window.h>
#include <wx/windowid.h>

#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/BaseGraphics.h"
#include "views/grid/GridHosts.h"
#include "views/ViewGlobals.h"

namespace lumora {

wxBitmap MenuSampleBitmap(const std::function<void(BaseGraphics&, const RectF&)>& sample) {
    // 120 x 24 at the screen's scale, on white.
    const double s = std::max(1.0, static_cast<double>(GetScreenScaleFactor()));
    wxBitmap bitmap(static_cast<int>(120 * s), static_cast<int>(24 * s), 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        BaseGraphics g(dc);
        sample(g, RectF{1, 1, static_cast<float>(bitmap.GetWidth() - 2), static_cast<float>(bitmap.GetHeight() - 2)});
    }
    return bitmap;
}

namespace {

// The toolkit takes item ids below 0x7fff only. A command past that gets a
// free id of the toolkit's own range while its menu lives; the menu keeps
// the pairs and answers the command, never the borrowed id.
class BorrowedIds : public wxClientData {
public:
    ~BorrowedIds() override {
        for (const auto& [id, command] : m_commands) wxIdManager::UnreserveId(id);
    }
    int IdFor(int command) {
        if (command >= 0 && command < 0x7fff) return command;
        const wxWindowID id = wxIdManager::ReserveId();
        if (id == wxID_NONE) return command;
        m_commands[id] = command;
        return id;
    }
    int CommandOf(int id) const {
        const auto it = m_commands.find(id);
        return it == m_commands.end() ? id : it->second;
    }

private:
    std::unordered_map<int, int> m_commands;
};

BorrowedIds& IdsOf(wxMenu& menu) {
    auto* ids = dynamic_cast<BorrowedIds*>(menu.GetClientObject());
    if (!ids) {
        ids = new BorrowedIds;
        menu.SetClientObject(ids);
    }
    return *ids;
}

// The text an item shows. An empty one (the empty value of a value list)
// stays blank: the toolkit takes an item without a text for a stock item
// and complains when it is none.
wxString ItemLabel(const CMenuNode& item) { return item.Text.empty() ? wxString(L" ") : wxString(item.Text.c_str()); }

void FillWxMenu(wxMenu& into, const CMenuNode& node, BorrowedIds& ids, const MenuPicture& picture) {
    for (const CMenuNode& item : node.Items) {
        if (item.Separator) {
            if (into.GetMenuItemCount() > 0) into.AppendSeparator();
        } else if (item.Submenu) {
            auto* sub = new wxMenu;
            FillWxMenu(*sub, item, ids, picture);
            wxMenuItem* entry = into.AppendSubMenu(sub, ItemLabel(item));
            // A submenu without items cannot open.
            if (sub->GetMenuItemCount() == 0) entry->Enable(false);
        } else {
            if (item.Break) into.Break();
            wxMenuItem* entry = nullptr;
            if (item.Checked) {
                entry = into.AppendCheckItem(ids.IdFor(item.Id), ItemLabel(item));
                entry->Check(true);
            } else {
                // The picture goes on before the item is added: the desktop
                // makes the item's kind when it is appended.
                entry = new wxMenuItem(&into, ids.IdFor(item.Id), ItemLabel(item));
                const wxBitmap own = picture ? picture(item.Id) : wxBitmap();
                if (own.IsOk()) entry->SetBitmap(own);
                else if (item.Sample) entry->SetBitmap(MenuSampleBitmap(item.Sample));
                into.Append(entry);
            }
            entry->Enable(item.Enabled);
        }
    }
}

}  // namespace

void FillWxMenu(wxMenu& into, const CMenuNode& node) { FillWxMenu(into, node, IdsOf(into), nullptr); }

void FillWxMenu(wxMenu& into, const CMenuNode& node, const MenuPicture& picture) {
    FillWxMenu(into, node, IdsOf(into), picture);
}

int MenuItemId(wxMenu& top, int command) { return IdsOf(top).IdFor(command); }

int MenuCommand(wxMenu& menu, int itemId) {
    const auto* ids = dynamic_cast<const BorrowedIds*>(menu.GetClientObject());
    return ids ? ids->CommandOf(itemId) : itemId;
}

std::wstring MenuPrompt(int command) {
    if (command <= 0) return {};
    std::wstring prompt = LoadResString(kMenuPromptBase + command);
    if (!prompt.empty()) return prompt;
    // A command's own text may carry its prompt before a line break.
    const std::wstring own = LoadResString(command);
    const size_t end = own.find(L'\n');
    return end == std::wstring::npos ? std::wstring() : own.substr(0, end);
}

namespace {
// The families of named entries: the same ids mean the same in every
// view's menus (the frame's own ranges go through the ribbon, which tells
// its entries itself).
// Adds a field, puts a field in a column's place, makes a target set
// current, deletes and renames one, sets all or the selected rows' values
// from a column, takes a base table's layout, draws a time table's field
// with a bar.
constexpr PromptFamily kNamedFamilies[] = {
    {10000, 10598, 190100}, {10600, 11198, 190101}, {12300, 12350, 190102}, {12600, 12650, 190103},
    {12900, 12950, 190104}, {15100, 15398, 190105}, {15400, 15700, 190106}, {17000, 17050, 190107},
    {45000, 46000, 190108},
};
}  // namespace

std::wstring FamilyPrompt(std::span<const PromptFamily> families, int command, const std::wstring& label) {
    for (const PromptFamily& f : families)
        if (command >= f.first && command <= f.last) {
            const std::wstring text = LoadResString(f.text);
            return text.empty() ? text : Format(text, label);
        }
    return {};
}

std::wstring NamedEntryPrompt(int command, const std::wstring& label) {
    return FamilyPrompt(kNamedFamilies, command, label);
}

std::wstring EntryPrompt(int command, const std::wstring& label) {
    std::wstring prompt = MenuPrompt(command);
    return prompt.empty() ? NamedEntryPrompt(command, label) : prompt;
}

int ShowPopupMenu(wxWindow& owner, wxMenu& menu, wxPoint client, const std::function<void(int)>& highlight,
                  const MenuPromptOf& prompt) {
    if (!owner.GetHandle() || menu.GetMenuItemCount() == 0) return 0;
    IGridFrame* frame = GetGridFrame();
    menu.Bind(wxEVT_MENU_HIGHLIGHT, [&highlight, &prompt, &menu, frame](wxMenuEvent& event) {
        const int command = MenuCommand(menu, event.GetMenuId());
        if (frame) {
            const wxMenuItem* item = menu.FindItem(event.GetMenuId());
            const std::wstring label = item ? item->GetItemLabelText().ToStdWstring() : std::wstring();
            frame->ShowMenuHelp(prompt ? prompt(command, label) : EntryPrompt(command, label));
        }
        if (highlight) highlight(command);
    });
    const int chosen = MenuCommand(menu, owner.GetPopupMenuSelectionFromUser(menu, client));
    if (frame) frame->ShowMenuHelp(std::wstring());
    return chosen == wxID_NONE || chosen < 0 ? 0 : chosen;
}

int ShowPopupMenu(wxWindow& owner, const CMenuNode& menu, wxPoint client, const std::function<void(int)>& highlight,
                  const MenuPicture& picture, const MenuPromptOf& prompt) {
    wxMenu popup;
    FillWxMenu(popup, menu, picture);
    return ShowPopupMenu(owner, popup, client, highlight, prompt);
}

}  // namespace lumora
