// The floating tree of check boxes in which a planner switches the layers of
// a time view (command 576): the display flags, each milestone of the
// document, each progress snapshot of the current project and each
// exception of the shown calendar, and what the derived view adds. A check
// acts at once: a flag through its command (with the command's step), an
// object by its own hidden or shown mark. The tree goes when the chart
// loses the focus to another window.
#include <algorithm>
#include <functional>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/treectrl.h>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/records/FieldDef.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "platform/Resources.h"
#include "views/ViewGlobals.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {

constexpr int kTreeTitle = 556, kFlagsRoot = 438, kMilestonesRoot = 619, kSnapshotsRoot = 925, kExceptionsRoot = 721,
              kStylesRoot = 1286;
constexpr int kMilestonesCommand = 33916, kAutoLinesCommand = 32975;

// The flag group: caption, command, flag; inverted items are checked while
// the flag is clear.
struct FlagItem {
    int Text, Command;
    uint32_t Flag;
    bool Inverted;
};
constexpr FlagItem kFlagItems[] = {
    {629, 32975, 0x1, false},       {577, 32976, 0x2, false},       {578, 32977, 0x4, false},
    {579, 32978, 0x8, false},       {580, 32979, 0x10, false},      {36, 32980, 0x20, false},
    {581, 32981, 0x40, false},      {582, 32982, 0x100, false},     {721, 32996, 0x800, false},
    {34872, 34306, 0x10000, true},  {34437, 34437, 0x200000, false}, {34543, 34543, 0x4000, false},
    {34544, 34544, 0x1000000, false}, {34545, 34545, 0x2000000, false}, {34546, 34546, 0x4000000, false},
    {34020, 32997, 0x1000, false},  {905, 905, 0x20000, false},     {906, 906, 0x40000, false},
};

// The labels of the style items: the fields' captions repeat and say
// little out of the properties pane.
int StyleItemText(int field) {
    switch (field) {
        case 19: return 584;
        case 20: return 34985;
        case 21: return 34986;
        case 22: return 595;
        case 36: return 564;
        case 39: return 34987;
        default: return 0;
    }
}

// The tree's window: a small floating frame around the tree control.
class CSettingsTreeFrame : public wxFrame {
public:
    CSettingsTreeFrame(CTimeScale* owner)
        : wxFrame(owner, wxID_ANY, wxString(LoadResString(kTreeTitle).c_str()), wxDefaultPosition, wxDefaultSize,
                  wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW |
                      wxFRAME_FLOAT_ON_PARENT,
                  "SettingsTree"),
          m_owner(owner) {
        Tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
        // Two state pictures: unchecked and checked boxes.
        const wxSize box = wxRendererNative::Get().GetCheckBoxSize(Tree);
        auto* states = new wxImageList(box.x, box.y, true, 2);
        for (int flags : {0, static_cast<int>(wxCONTROL_CHECKED)}) {
            wxBitmap bmp(box.x, box.y);
            wxMemoryDC dc(bmp);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            wxRendererNative::Get().DrawCheckBox(Tree, dc, wxRect(0, 0, box.x, box.y), flags);
            dc.SelectObject(wxNullBitmap);
            states->Add(bmp);
        }
        Tree->AssignStateImageList(states);
        Tree->Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [this](wxTreeEvent& e) { Toggle(e.GetItem()); });
        Tree->Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& e) {
            if (e.GetKeyCode() == WXK_SPACE) Toggle(Tree->GetSelection());
            else e.Skip();
        });
        Tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& e) {
            if (m_filling || !e.GetItem().IsOk() || !m_owner->OpenSettingsItem(Path(e.GetItem()))) e.Skip();
        });
        Tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
            if (!m_filling && e.GetItem().IsOk()) m_owner->ShowSettingsItemProperties(Path(e.GetItem()));
        });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
    }

    // The tree as the items say; the paths stay those of the items.
    void Fill(const std::vector<SettingsTreeItem>& items) {
        m_filling = true;
        Tree->DeleteAllItems();
        const wxTreeItemId root = Tree->AddRoot(L"");
        std::function<void(const wxTreeItemId&, const SettingsTreeItem&)> add = [&](const wxTreeItemId& parent,
                                                                                     const SettingsTreeItem& item) {
            const wxTreeItemId id = Tree->AppendItem(parent, wxString(ItemText(item).c_str()));
            Tree->SetItemState(id, HasBox(item) ? (item.Checked ? 1 : 0) : wxTREE_ITEMSTATE_NONE);
            for (const SettingsTreeItem& child : item.Children) add(id, child);
            if (!item.Children.empty()) Tree->Expand(id);
        };
        for (const SettingsTreeItem& item : items) add(root, item);
        m_filling = false;
    }
    // The check boxes again from fresh items of the same shape.
    void Recheck(const std::vector<SettingsTreeItem>& items) {
        m_filling = true;
        std::function<void(const wxTreeItemId&, const std::vector<SettingsTreeItem>&)> walk =
            [&](const wxTreeItemId& parent, const std::vector<SettingsTreeItem>& list) {
                wxTreeItemIdValue cookie;
                wxTreeItemId id = Tree->GetFirstChild(parent, cookie);
                for (const SettingsTreeItem& item : list) {
                    if (!id.IsOk()) break;
                    if (HasBox(item)) Tree->SetItemState(id, item.Checked ? 1 : 0);
                    walk(id, item.Children);
                    id = Tree->GetNextChild(parent, cookie);
                }
            };
        walk(Tree->GetRootItem(), items);
        m_filling = false;
    }

    wxTreeCtrl* Tree = nullptr;

private:
    // Style items and the group above them carry no box.
    static bool HasBox(const SettingsTreeItem& item) { return item.StyleField == 0 && item.TextId != kStylesRoot; }
    static std::wstring ItemText(const SettingsTreeItem& item) {
        return item.Text.empty() ? LoadResString(item.TextId) : item.Text;
    }
    // The indexes from the top level down to the item.
    std::vector<int> Path(wxTreeItemId id) {
        std::vector<int> path;
        while (id.IsOk() && id != Tree->GetRootItem()) {
            const wxTreeItemId parent = Tree->GetItemParent(id);
            int index = 0;
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = Tree->GetFirstChild(parent, cookie); c.IsOk() && c != id;
                 c = Tree->GetNextChild(parent, cookie))
                ++index;
            path.insert(path.begin(), index);
            id = parent;
        }
        return path;
    }
    void Toggle(const wxTreeItemId& id) {
        if (m_filling || !id.IsOk()) return;
        if (const SettingsTreeItem* item = m_owner->SettingsItemAt(Path(id)); item && !HasBox(*item)) {
            // The space bar on a style opens it as Enter does.
            m_owner->OpenSettingsItem(Path(id));
            return;
        }
        // The item's box flips first: what the command then changes shows
        // when the boxes are read again.
        Tree->SetItemState(id, Tree->GetItemState(id) == 1 ? 0 : 1);
        m_owner->ToggleSettingsItem(Path(id));
        Recheck(m_owner->SettingsItems);
    }

    CTimeScale* m_owner;
    bool m_filling = false;
};

}  // namespace

void CTimeScale::BuildSettingsTree() {
    SettingsItems.clear();
    const CTimeScaleData* data = GetTimeScaleData();
    const uint32_t flags = data ? data->DisplayFlags : 0;
    SettingsTreeItem root{kFlagsRoot, 0, false, {}};
    for (const FlagItem& f : kFlagItems) {
        const bool set = (flags & f.Flag) != 0;
        root.Children.push_back({f.Text, f.Command, f.Inverted ? !set : set, {}});
    }
    SettingsItems.push_back(std::move(root));
    FillSettingsTree();
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    SettingsTreeItem milestones{kMilestonesRoot, kMilestonesCommand, (flags & TimeScaleFlag::Milestones) != 0, {}};
    for (CHoliday* m : CollectMilestones()) {
        SettingsTreeItem item{0, 0, !m->Hidden, {}};
        item.Text = m->Name;
        item.Object = m;
        milestones.Children.push_back(std::move(item));
    }
    SettingsItems.push_back(std::move(milestones));
    if (CProject* project = GetCurrentProject(); project && project->Progress.GetSize() > 0) {
        SettingsTreeItem snapshots{kSnapshotsRoot, 0, false, {}};
        for (int k = 0; k < project->Progress.GetSize(); ++k) {
            CProgressInfo* info = project->Progress.GetSnapshot(k);
            if (!info) continue;
            SettingsTreeItem item{0, 0, info->Visible != 0, {}};
            item.Text = info->Name;
            item.Object = info;
            snapshots.Children.push_back(std::move(item));
        }
        SettingsItems.push_back(std::move(snapshots));
    }
    if (CCalendar* cal = doc ? ResolveShownCalendar() : nullptr) {
        SettingsTreeItem exceptions{kExceptionsRoot, 0, false, {}};
        for (int i = 0; i < cal->GetExceptionCount(); ++i) {
            CHoliday& h = cal->GetException(i);
            SettingsTreeItem item{0, 0, !h.Hidden, {}};
            item.Text = h.Name;
            item.Object = &h;
            exceptions.Children.push_back(std::move(item));
        }
        SettingsItems.push_back(std::move(exceptions));
    }
    // The styles of the settings, each opened in its editor.
    if (CTimeScaleData* settings = GetTimeScaleData()) {
        SettingsTreeItem styles{kStylesRoot, 0, false, {}};
        // The place diagram draws neither the bar texts nor the legend of
        // the chart's text styles.
        const bool placeDiagram = ViewPart && ViewPart->GetViewKind() == 8;
        for (int field = 1; field < settings->GetFieldCount(); ++field) {
            if (!settings->GetFieldStyle(field)) continue;
            if (placeDiagram && field >= CTimeScaleData::kFieldCount) continue;
            SettingsTreeItem item{StyleItemText(field), 0, false, {}};
            if (item.TextId == 0) {
                CFieldDef def;
                settings->GetFieldDef(field, &def);
                item.Text = def.Caption;
            }
            item.StyleField = field;
            styles.Children.push_back(std::move(item));
        }
        if (!styles.Children.empty()) SettingsItems.push_back(std::move(styles));
    }
}

SettingsTreeItem* CTimeScale::SettingsItemAt(const std::vector<int>& path) {
    std::vector<SettingsTreeItem>* level = &SettingsItems;
    SettingsTreeItem* item = nullptr;
    for (int i : path) {
        if (i < 0 || static_cast<size_t>(i) >= level->size()) return nullptr;
        item = &(*level)[static_cast<size_t>(i)];
        level = &item->Children;
    }
    return item;
}

bool CTimeScale::ToggleSettingsItem(const std::vector<int>& path) {
    SettingsTreeItem* item = SettingsItemAt(path);
    if (!item) return false;
    bool done = false;
    if (auto* holiday = dynamic_cast<CHoliday*>(item->Object)) {
        // A milestone or an exception shows or hides without a step.
        holiday->Hidden = !holiday->Hidden;
        done = true;
    } else if (auto* snapshot = dynamic_cast<CProgressInfo*>(item->Object)) {
        snapshot->Visible = snapshot->Visible ? 0 : 1;
        done = true;
    } else if (item->Command > 0) {
        const int command = item->Command;
        done = RunChartCommand(command);
        // A fixed kind of grid line ends the automatic density.
        if (done && command >= 32976 && command <= 32982)
            if (CTimeScaleData* data = GetTimeScaleData()) data->DisplayFlags &= ~TimeScaleFlag::AutoLines;
    }
    if (done) {
        InvalidateContent();
        if (GetHandle()) Redraw();
    }
    // The boxes follow what the items now say.
    BuildSettingsTree();
    return done;
}

bool CTimeScale::OpenSettingsItem(const std::vector<int>& path) {
    const SettingsTreeItem* item = SettingsItemAt(path);
    if (!item || item->StyleField <= 0) return false;
    const int field = item->StyleField;
    EditSettingsStyle(field);
    BuildSettingsTree();
    return true;
}

void CTimeScale::ShowSettingsItemProperties(const std::vector<int>& path) {
    SettingsTreeItem* item = SettingsItemAt(path);
    if (!item || !item->Object) return;
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!doc) return;
    CChangeNotice notice;
    notice.Kind = ChangeKind::Properties;
    notice.Object = item->Object;
    doc->Notify(notice);
}

void CTimeScale::ShowSettingsTree() {
    BuildSettingsTree();
    if (!GetHandle()) return;
    if (!m_settingsTree) {
        auto* frame = new CSettingsTreeFrame(this);
        m_settingsTree = frame;
        Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            wxWindow* to = e.GetWindow();
            for (wxWindow* w = to; w; w = w->GetParent())
                if (w == m_settingsTree) return;
            if (m_settingsTree && m_settingsTree->IsShown()) m_settingsTree->Hide();
        });
    }
    auto* frame = static_cast<CSettingsTreeFrame*>(m_settingsTree);
    frame->Fill(SettingsItems);
    const float s = GetScreenScaleFactor();
    const int w = SettingsTreeWidth > 200 ? SettingsTreeWidth : static_cast<int>(300 * s);
    const int h = SettingsTreeHeight > 200 ? SettingsTreeHeight : static_cast<int>(600 * s);
    // Its top right corner at the pointer, kept on the pointer's screen.
    const wxPoint at = wxGetMousePosition();
    wxRect place(at.x - w, at.y, w, h);
    const int screen = wxDisplay::GetFromPoint(at);
    if (screen != wxNOT_FOUND) {
        const wxRect area = wxDisplay(static_cast<unsigned>(screen)).GetClientArea();
        place.width = std::min(place.width, area.width);
        place.height = std::min(place.height, area.height);
        place.x = std::clamp(place.x, area.x, area.GetRight() - place.width + 1);
        place.y = std::clamp(place.y, area.y, area.GetBottom() - place.height + 1);
    }
    frame->SetSize(place);
    frame->Show();
    frame->Raise();
    frame->Tree->SetFocus();
}

bool CTimeScale::IsSettingsTreeShown() const { return m_settingsTree && m_settingsTree->IsShown(); }

}  // namespace lumora
