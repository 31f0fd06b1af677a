// The table's context menus (see GridMenus.h).
#include "views/grid/GridMenus.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/PopupMenus.h"
#include "views/CommandIds.h"
#include "views/CommandTable.h"
#include "views/grid/GridFilters.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"
#include "views/grid/TableExchange.h"
#include "model/schedule/resources/Target.h"

namespace lumora {

namespace {
// Data-type codes of the tables.
enum : int {
    kTasks = 1, kResources = 2, kTaskPools = 3, kResourcePools = 4, kPlaces = 7, kProjects = 9, kCalendars = 11,
    kWeekTasks = 40, kWeekTaskPools = 41
};
constexpr CFieldDefBits kDateBit = 0x08, kNumberBit = 0x04, kYesNoBit = 0x800, kTextBit = 0x10;

bool Visible(const wchar_t* key) { return Options().IsUserLevelVisible(key); }

std::wstring Str(int id) { return LoadResText(id); }
std::wstring Dots(int id) { return LoadResText(id) + L"..."; }
CMenuNode Own(int id) { return CMenuNode::Item(id, Str(id)); }
// 114 opens the column's formula; its string names the target.
constexpr int kFormulaCaption = 190042;
CMenuNode FormulaEntry() { return CMenuNode::Item(114, Str(kFormulaCaption)); }

int DataTypeOf(CGridTable& t) { return t.GetDataType(); }

// The template's first submenu; the template itself when it has none.
CMenuNode Template(int menu) { return LoadResMenu(menu, "0"); }

// The target menu of a cell menu: the fixed items, then the current
// project's targets to select, delete and edit.
enum class TargetVariant { Task, Resource, Project };
CMenuNode TargetMenu(CGridTable& t, TargetVariant variant, bool paneFlag) {
    CBaseArray* data = t.GetDataArray();
    const bool locked = data && (data->ArrayFlags & 0x4) != 0;
    CMenuNode menu = CMenuNode::Popup(Str(711));
    if (!paneFlag) {
        menu.Append(CMenuNode::Item(33150, Str(714), !locked));
        menu.Append(CMenuNode::Item(12201, Str(487), !locked));
        if (variant != TargetVariant::Project) {
            menu.Append(CMenuNode::Item(12202, Str(488), !locked));
            menu.Append(CMenuNode::Item(12203, Str(787), !locked));
        }
    }
    CMenuNode select = CMenuNode::Popup(Str(485)), remove = CMenuNode::Popup(Str(484)),
              edit = CMenuNode::Popup(Str(486));
    CVexoDoc* doc = t.GetDocument();
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    if (project && !paneFlag) {
        CTgtArray& targets = project->Targets;
        // 51 sets a range: the table's ids end at 12350, 12650 and 12950.
        for (int i = 0; i < targets.GetSize() && i <= 50; ++i) {
            auto* target = static_cast<CTgtInfo*>(targets.GetAt(i));
            if (!target) continue;
            CMenuNode item = CMenuNode::Item(12300 + i, target->Name, !locked);
            item.Checked = variant == TargetVariant::Task ? target->Active : i == targets.CurrentTarget;
            select.Append(item);
            remove.Append(CMenuNode::Item(12600 + i, target->Name, !locked));
            edit.Append(CMenuNode::Item(12900 + i, target->Name, !locked));
        }
    }
    menu.Append(std::move(select));
    menu.Append(std::move(remove));
    menu.Append(std::move(edit));
    return menu;
}

// Duplicate: into the popup's submenu 6, at its position 2.
void AddDuplicate(CMenuNode& popup) {
    if (CMenuNode* sub = popup.SubmenuAt(6)) sub->InsertAt(2, CMenuNode::Item(Cmd::DuplicateElements, Str(829)));
}

// The first selected element is a leaf task without an actual start (an
// empty entry passes).
bool CanDuplicateByPeriods(CGridTable& t) {
    std::vector<CBaseData*> selected;
    GetSelectedObjects(t, selected, false);
    if (selected.empty()) return false;
    CBaseData* first = selected.front();
    if (!first) return true;
    if (first->GetTypeCode() != kTasks) return false;
    auto* task = static_cast<CTask*>(first);
    return !task->HasChildren() && task->ReadAct().Start <= 0;
}

CMenuNode DuplicateByPeriods() {
    CMenuNode popup = CMenuNode::Popup(Str(829));
    for (int k = 1; k <= 9; ++k) {
        CMenuNode sub = CMenuNode::Popup(Str(34909 + k));
        sub.Append(CMenuNode::Item(2200 + 20 * k, Dots(34919)));
        for (int m = 1; m <= 9; ++m) sub.Append(CMenuNode::Item(2200 + 20 * k + m, std::to_wstring(m)));
        popup.Append(std::move(sub));
    }
    return popup;
}

void AddTaskItems(CGridTable& t, CMenuNode& popup) {
    CBaseArray* data = t.GetDataArray();
    const bool locked = data && (data->ArrayFlags & 0x4) != 0;
    // The document has no project-pane flag of its own: the targets show.
    const bool paneFlag = false;
    CMenuNode targets = TargetMenu(t, TargetVariant::Task, paneFlag);
    if (!paneFlag && Visible(L"ShowTargetMenuInTaskTablePopup")) popup.Append(std::move(targets));
    AddDuplicate(popup);
    if (Visible(L"ShowTaskFormInTaskTablePopup")) popup.Append(CMenuNode::Item(106, Dots(106), !locked));
    if (Visible(L"ShowTaskPoolFormInTaskTablePopup")) popup.Append(CMenuNode::Item(108, Dots(108), !locked));
    popup.Append(CMenuNode::Popup(Str(485), {Own(34849), Own(72), Own(34850), Own(73)}));
    if (Visible(L"ShowSplitToSubPlacesInTaskTablePopup")) {
        auto* task = dynamic_cast<CTask*>(t.GetCurrentObject());
        CPlace* place = task ? task->GetPlace() : nullptr;
        if (task && (!place || place->HasSubPlaces())) popup.Append(Own(34901));
    }
    if (Visible(L"ShowDuplicateByPeriodsInTablePopup") && CanDuplicateByPeriods(t)) popup.Append(DuplicateByPeriods());
}

float HeaderHeight(CGridTable& t) { return t.GetLayout().HeaderHeight * t.WindowScale * t.GetZoom(); }

// The additions after every menu.
void AddCommon(CGridTable& t, CMenuNode& popup, float y) {
    const bool cell = y > HeaderHeight(t);
    const auto& s = t.Selection;
    const bool none = s[0] == -1 && s[1] == -1 && s[2] == -1 && s[3] == -1;
    if (cell && (s[0] >= 0 || s[2] >= 0 || none) && std::abs(s[2] - s[0]) < 2 && !t.Standalone) {
        popup.Append(CMenuNode::Popup(Str(706), {Own(34016), Own(34017), Own(34018)}));
        if (Visible(L"ShowPeriodValueMenuInTaskTablePopup"))
            popup.Append(CMenuNode::Popup(Str(34327), {Own(34365)}));
        if (DataTypeOf(t) == kTasks && Visible(L"ShowSupplyMenuInTaskTablePopup"))
            popup.Append(CMenuNode::Popup(Str(34551), {Own(34634), Own(34614)}));
    }
    if (cell) {
        CMenuNode all = CMenuNode::Popup(Str(487), {CMenuNode::Item(15099, Dots(837))});
        CMenuNode selected = CMenuNode::Popup(Str(488), {CMenuNode::Item(15399, Dots(837))});
        const int columns = t.GetColumnCount();
        for (int c = 0; c < columns; ++c) {
            std::wstring text;
            if (c == 0) text = Str(537);
            else t.GetColumnHeaderText(c, text);
            all.Append(CMenuNode::Item(15100 + c, text));
            selected.Append(CMenuNode::Item(15400 + c, text));
        }
        popup.InsertAt(8, std::move(all));
        popup.InsertAt(8, std::move(selected));
    }
    if (CMenuNode* sub = cell ? popup.SubmenuAt(7) : nullptr; sub && !sub->Find(606)) {
        sub->Append(CMenuNode::Line());
        for (int id : {606, 34626}) sub->Append(Own(id));
        sub->Append(FormulaEntry());
    }
}

// The per-kind keys' table word of a data type; empty when it has none.
const wchar_t* TableWord(int type) {
    switch (type) {
        case kTasks: return L"Task";
        case kResources: return L"Resource";
        case kTaskPools: return L"TaskPool";
        case kResourcePools: return L"ResPool";
        case kPlaces: return L"Place";
        case kProjects: return L"Project";
        default: return nullptr;
    }
}

struct GroupWord {
    int first;
    const wchar_t* word;
};
constexpr GroupWord kGroups[] = {
    {33806, L"RowGroup"},       {32783, L"ColumnGroup"},          {491, L"HighlightGroup"},
    {15099, L"SetValuesToAllGroup"}, {15399, L"SetValuesToSelectedGroup"}, {33545, L"HyperlinkGroup"},
    {34280, L"CommentGroup"},   {33630, L"StyleGroup"},           {33773, L"ImportExportGroup"},
    {33594, L"ActualGroup"},    {34849, L"SelectGroup"},          {17000, L"ModelGroup"},
    {34016, L"FilterGroup"},    {33162, L"MapGroup"},             {33174, L"LinkGroup"},
    {34684, L"HierarchyGroup"},
};

// Items the user level removes one by one, by id.
struct ItemGate {
    int id;
    const wchar_t* key;
};
constexpr ItemGate kItemGates[] = {
    {Cmd::Indent, L"ShowHierarchyGroupInTaskTablePopup"},
    {Cmd::Outdent, L"ShowHierarchyGroupInTaskTablePopup"},
    {Cmd::HideColumns, L"ShowHideFieldInTableHeaderPopup"},
    {TableFileCmd::SaveLayout, L"ShowSaveLayoutInTableHeaderPopup"},
    {Cmd::EditClear, L"ShowClipboardPanelInRibbonHome"},
    {Cmd::EditCopy, L"ShowClipboardPanelInRibbonHome"},
    {Cmd::EditCut, L"ShowClipboardPanelInRibbonHome"},
    {Cmd::EditPaste, L"ShowClipboardPanelInRibbonHome"},
    {Cmd::EditCell, L"ShowClipboardPanelInRibbonHome"},
    {Cmd::ImportPlaces, L"ShowLoadPlacesInPlaceTablePopup"},
    {kTableImportTaskPools, L"ShowLoadTaskPoolsInTaskPoolTablePopup"},
    {kTableImportResourcePools, L"ShowLoadResPoolsInResPoolTablePopup"},
};

}  // namespace

bool TableMenuState(CGridTable& t, int id, CCmdUI& ui) {
    if (id == TableFileCmd::ExportXml) {
        ui.Enabled = t.GetDocument() != nullptr;
        return true;
    }
    if (t.OnUpdateTableCommand(id, ui)) return true;
    return t.Part && t.Part->UpdatePartCommandId(id, ui.Enabled, ui.Checked);
}

GridFieldKind ColumnFieldKind(CGridTable& t, int column) {
    const CFieldDefBits bits = t.GetColumnFieldBits(column, false);
    if (bits & kDateBit) return GridFieldKind::Date;
    if (((bits & kNumberBit) && !(bits & kTextBit)) || (bits & kYesNoBit)) return GridFieldKind::Number;
    if (bits & kTextBit) return GridFieldKind::Text;
    return GridFieldKind::Other;
}

// Fills the four value submenus from a position of the menu with bases
// first + k n, n the entries of each.
void FillValueSubmenus(CGridTable& t, CMenuNode& menu, int position, int first) {
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        CMenuNode* sub = menu.SubmenuAt(position + k);
        if (!sub) continue;
        FillValueMenu(t, *sub, t.MenuColumn, first + k * n, n);
    }
    t.MenuValueCount = n;
}

void BuildSortAndSelectMenus(CGridTable& t, CMenuNode& sort, CMenuNode& select) {
    // The last menu built decides what a listed value's id means.
    t.MenuValueCount = 0;
    const GridFieldKind kind = ColumnFieldKind(t, t.MenuColumn);
    static constexpr int kSelect[] = {211, 213, 212, 189};
    static constexpr int kSort[] = {197, 198, 199, 199};
    const auto k = static_cast<size_t>(kind);
    select = Template(kSelect[k]);
    if (kind != GridFieldKind::Other) FillValueSubmenus(t, select, 0, FilterCmd::MarkValueFirst);
    sort = Template(kSort[k]);
    sort.Append(CMenuNode::Item(34043, Str(34043)));
    sort.Append(CMenuNode::Item(32896, Str(34455)));
}

CMenuNode BuildFilterMenu(CGridTable& t) {
    t.MenuValueCount = 0;
    static constexpr int kFilter[] = {209, 208, 210, 189};
    const GridFieldKind kind = ColumnFieldKind(t, t.MenuColumn);
    CMenuNode filter = Template(kFilter[static_cast<size_t>(kind)]);
    if (kind != GridFieldKind::Other) FillValueSubmenus(t, filter, 2, FilterCmd::FilterValueFirst);
    if (DataTypeOf(t) == kTasks) {
        filter.Append(CMenuNode::Item(33855, Str(821)));
        filter.Append(CMenuNode::Item(33857, Str(659)));
    }
    filter.Append(CMenuNode::Item(34387, Str(34973)));
    return filter;
}

CMenuNode BuildHeaderMenu(CGridTable& t, int column) {
    if (!Visible(L"ShowTableHeaderPopup")) return {};
    CMenuNode popup = Template(182);
    if (popup.Items.empty()) return {};
    CBaseArray* data = t.GetDataArray();
    CMenuNode change = CMenuNode::Popup(Str(701)), add = CMenuNode::Popup(Str(457));
    if (data) {
        const int groups = data->GetGroupCount();
        std::vector<FieldMenu> changeMenus(static_cast<size_t>(std::max(groups, 0)));
        std::vector<FieldMenu> addMenus(changeMenus.size());
        std::vector<int> used;
        GetColumnFieldIds(t, used);
        CVexoUIntArray checked;
        for (int f : used)
            if (f >= 0) checked.push_back(static_cast<uint32_t>(f));
        data->AppendFieldMenusChecked(changeMenus, Cmd::InsertFieldColumnFirst, checked);
        data->AppendFieldMenusChecked(addMenus, Cmd::ReplaceFieldColumnFirst, checked);
        for (int g = 0; g < groups; ++g) {
            std::wstring caption;
            data->GetGroupCaption(g, caption);
            // A field past the range's end (the project list has more
            // fields than a range holds) would arrive as another command.
            auto fill = [&](const FieldMenu& items, CMenuNode& into, int last) {
                if (items.empty()) return;
                CMenuNode sub = CMenuNode::Popup(caption);
                for (const FieldMenuItem& item : items) {
                    if (static_cast<int>(item.Command) > last) continue;
                    CMenuNode n = CMenuNode::Item(static_cast<int>(item.Command), item.Text);
                    n.Checked = item.Checked;
                    sub.Append(std::move(n));
                }
                if (sub.Count() > 0) into.Append(std::move(sub));
            };
            fill(changeMenus[static_cast<size_t>(g)], change, Cmd::InsertFieldColumnLast);
            fill(addMenus[static_cast<size_t>(g)], add, Cmd::ReplaceFieldColumnLast);
        }
    }
    if (Visible(L"ShowChangeFieldInTableHeaderPopup")) popup.InsertAt(0, std::move(change));
    if (Visible(L"ShowAddFieldInTableHeaderPopup")) popup.InsertAt(0, std::move(add));
    t.MenuColumn = column;
    if (Visible(L"ShowColumnPanelInRibbonHome")) popup.InsertAt(0, CMenuNode::Item(9999, Str(388)));
    popup.RemoveAt(5);
    int p = 5;
    CMenuNode sort, select;
    const bool sortShown = Visible(L"ShowSortInTableHeaderPopup");
    if (sortShown) {
        BuildSortAndSelectMenus(t, sort, select);
        sort.Text = Str(704);
        popup.InsertAt(p, std::move(sort));
        p = 6;
    }
    if (Visible(L"ShowFilterInTableHeaderPopup")) {
        CMenuNode filter = BuildFilterMenu(t);
        // Its key is its first letter.
        filter.Text = L"&" + Str(705);
        popup.InsertAt(p, std::move(filter));
        ++p;
    }
    // Without the sort menu the select menu was never built: its entry
    // stays an empty submenu.
    if (Visible(L"ShowSelectInTableHeaderPopup")) {
        if (!sortShown) select = CMenuNode::Popup(L"");
        select.Text = Str(485);
        select.Submenu = true;
        popup.InsertAt(p, std::move(select));
    }
    popup.InsertAt(1, CMenuNode::Item(Cmd::HideColumns, Str(530)));
    if (CMenuNode* sub = popup.SubmenuAt(4)) {
        sub->Append(CMenuNode::Line());
        for (int id : {606, 34626}) sub->Append(Own(id));
        sub->Append(FormulaEntry());
    }
    // The column's formula and value list, where the user level shows them.
    const bool formula = Visible(L"ShowFormulaEditorInTableHeaderPopup");
    const bool values = Visible(L"ShowValueListInTableHeaderPopup");
    if (formula || values) popup.Append(CMenuNode::Line());
    if (formula) popup.Append(CMenuNode::Item(34155, Dots(34155)));
    if (values) popup.Append(CMenuNode::Item(33728, Dots(33728)));
    AddCommon(t, popup, 0.0f);
    return popup;
}

CMenuNode BuildCellMenu(CGridTable& t, float y) {
    const int type = DataTypeOf(t);
    int menu = 0;
    switch (type) {
        case kTasks:
        case 12:
        case 15: menu = 133; break;
        case kResources: menu = 356; break;
        case kTaskPools: menu = 358; break;
        case kResourcePools: menu = 357; break;
        case kCalendars: menu = 379; break;
        case kProjects: menu = 523; break;
        case kPlaces: menu = t.Standalone ? 1205 : 1203; break;
        case 10:
        case 13:
        case 14:
        case 16: menu = 1203; break;
        case 17:
        case 23:
        case 24:
        case 44:
        case kWeekTasks:
        case kWeekTaskPools: menu = 1204; break;
        default: return {};
    }
    CMenuNode popup = Template(menu);
    if (popup.Items.empty()) return {};
    // The palettes' entries go from the menu where they may not be used.
    auto addPalette = [&](int id, const wchar_t* key) {
        CCmdUI ui;
        if (Visible(key) && t.OnUpdateTableCommand(id, ui) && ui.Enabled) popup.Append(CMenuNode::Item(id, Str(id)));
    };
    if (type == kTasks) {
        addPalette(Cmd::InsertResources, L"ShowResourcesInTaskTablePopup");
        addPalette(Cmd::InsertTasks, L"ShowTasksInTaskTablePopup");
        if (Visible(L"ShowRATUInTaskTablePopup")) popup.Append(Own(Cmd::InsertWorkContent));
    } else if (type == kTaskPools) {
        addPalette(Cmd::InsertResources, L"ShowResourcesInTaskTablePopup");
    }
    switch (type) {
        case kTasks: AddTaskItems(t, popup); break;
        case kResources: {
            CMenuNode targets = TargetMenu(t, TargetVariant::Resource, false);
            if (Visible(L"ShowTargetMenuInResourceTablePopup")) popup.Append(std::move(targets));
            AddDuplicate(popup);
            break;
        }
        case kTaskPools: popup.Append(CMenuNode::Item(108, Dots(108))); break;
        case kProjects:
            if (Visible(L"ShowTargetMenuInProjectTablePopup"))
                popup.Append(TargetMenu(t, TargetVariant::Project, false));
            break;
        case kPlaces: AddDuplicate(popup); break;
        case kWeekTasks:
        case kWeekTaskPools:
            AddDuplicate(popup);
            popup.RemoveAt(9);
            break;
        default: break;
    }
    AddCommon(t, popup, y);
    return popup;
}

CMenuNode BuildContextMenu(CGridTable& t, float x, float y, bool fromKey) {
    if (fromKey || x < 0 || y < 0) {
        const int column = t.GetCurrentColumn();
        float cx = 0, cy = 0, w = 0, h = 0;
        t.GetCellRect(cx, cy, w, h, column, -1);
        x = cx;
        y = cy;
    }
    t.MenuPoint = {x, y};
    if (y < HeaderHeight(t)) {
        int column = -1, row = -1;
        t.HitTestRow({x, y}, &column, &row, nullptr);
        if (fromKey) column = t.GetCurrentColumn();
        return BuildHeaderMenu(t, column);
    }
    return BuildCellMenu(t, y);
}

std::wstring PopupGroupKey(CGridTable& t, int first) {
    switch (first) {
        case Cmd::HideColumns: return L"ShowColumnGroupInTableHeaderPopup";
        case Cmd::SortAscending: return L"ShowSortInTableHeaderPopup";
        case Cmd::GroupAscending: return L"ShowGroupInTableHeaderPopup";
        default: break;
    }
    const int type = DataTypeOf(t);
    const wchar_t* word = TableWord(type);
    if (!word) return {};
    for (const GroupWord& g : kGroups)
        if (g.first == first) return std::wstring(L"Show") + g.word + L"In" + word + L"TablePopup";
    if (type == kPlaces && first == 34093) return L"ShowBufferedInPlaceTablePopup";
    return {};
}

void InitMenuStates(CGridTable& t, CMenuNode& menu) {
    for (int p = 0; p < menu.Count();) {
        CMenuNode& item = menu.Items[static_cast<size_t>(p)];
        if (item.Separator) {
            ++p;
            continue;
        }
        if (item.Submenu) {
            const int first = item.FirstId();
            if (first > 0) {
                const std::wstring key = PopupGroupKey(t, first);
                if (!key.empty() && !Options().IsUserLevelVisible(key)) {
                    menu.RemoveAt(p);
                    continue;
                }
            }
            InitMenuStates(t, item);
            ++p;
            continue;
        }
        const int id = item.Id;
        bool gone = false;
        for (const ItemGate& g : kItemGates)
            if (g.id == id && !Options().IsUserLevelVisible(g.key)) gone = true;
        if (gone) {
            menu.RemoveId(id);
            continue;
        }
        CCmdUI ui{item.Enabled, item.Checked};
        // What no one carries out yet is shown greyed.
        if (TableMenuState(t, id, ui)) {
            item.Enabled = item.Enabled && ui.Enabled;
            item.Checked = item.Checked || ui.Checked;
        } else {
            item.Enabled = false;
        }
        ++p;
    }
    // A separator at either end or next to another goes.
    for (int p = menu.Count() - 1; p >= 0; --p) {
        const bool line = menu.Items[static_cast<size_t>(p)].Separator;
        const bool edge = p == 0 || p == menu.Count() - 1;
        if (line && (edge || menu.Items[static_cast<size_t>(p - 1)].Separator)) menu.RemoveAt(p);
    }
}

std::wstring TableEntryPrompt(const CGridTable& t, int command, const std::wstring& label) {
    std::wstring prompt = EntryPrompt(command, label);
    if (!prompt.empty()) return prompt;
    // The value submenus (equal to, not equal to, at most, at least) tell
    // by four texts each; the first entry ("...") asks for the value.
    const int n = t.MenuValueCount;
    for (const auto& [first, text] : {std::pair{static_cast<int>(FilterCmd::FilterValueFirst), 190110},
                                     std::pair{static_cast<int>(FilterCmd::MarkValueFirst), 190114}}) {
        if (n <= 0 || command < first || command >= first + 4 * n) continue;
        const int op = (command - first) / n, entry = (command - first) % n;
        const std::wstring form = LoadResString(text + op);
        return form.empty() ? form : Format(form, entry == 0 ? LoadResString(190118) : label);
    }
    return {};
}

}  // namespace lumora
