// The graph's commands: the table of its settings switches with their
// update rules, the field commands, the right button's menus and the field
// button's popup with its value lists, filters and user-defined bars.
//
// Value-list items are kept in a table built with the popup (command id ->
// list and value), so that a list of any length toggles the value its item
// shows.
#include <wx/bmpbuttn.h>
#include <wx/utils.h>

#include <algorithm>

#include "document/DocumentSettings.h"
#include "document/VexoDoc.h"
#include "model/core/Types.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/Filter.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "views/CommandTable.h"
#include "views/RecentFilters.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"
#include "views/graph/Graph.h"
#include "views/timescale/TimeScaleData.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

// Period unit commands and their units, in the order of the unit codes.
constexpr std::pair<int, int> kUnitCommands[] = {{629, 1},    {32813, 2},  {32814, 3},  {32815, 4},  {32816, 5},
                                                 {32817, 6},  {32818, 7},  {32820, 8},  {32821, 9},  {32822, 10},
                                                 {34204, 14}, {34205, 15}, {34206, 16}};
bool UnitBlockedOnYearAxis(int unit) { return unit == 2 || (unit >= 5 && unit <= 9); }

// Items that go from every menu while the user level hides their key.
constexpr std::pair<int, const wchar_t*> kItemKeys[] = {
    {33376, L"ShowGraphCumulative"},       {33160, L"ShowGraphSelection"},  {34203, L"ShowGraphHideNegValues"},
    {98, L"ShowGraphExactValues"},         {34275, L"ShowGraphBarsSideBySide"}};
// Submenus that go by their first command.
constexpr std::pair<int, const wchar_t*> kPopupKeys[] = {{482, L"ShowGraphCumulativePopup"},
                                                          {33120, L"ShowGraphBarsPopup"},
                                                          {33139, L"ShowGraphValuesPopup"},
                                                          {32813, L"ShowGraphTimeUnitPopup"}};

void RemoveHiddenItems(CMenuNode& menu) {
    for (int p = menu.Count() - 1; p >= 0; --p) {
        CMenuNode& item = menu.Items[static_cast<size_t>(p)];
        if (item.Submenu) {
            RemoveHiddenItems(item);
            continue;
        }
        for (const auto& [id, key] : kItemKeys)
            if (item.Id == id && !IsUserLevelShown(key)) {
                menu.RemoveAt(p);
                break;
            }
    }
}

// Whether the keyboard can reach the item: enabled, and a submenu only
// with an item of its own.
bool Reachable(const CMenuNode& item) {
    if (item.Separator || !item.Enabled) return false;
    if (!item.Submenu) return true;
    for (const CMenuNode& sub : item.Items)
        if (!sub.Separator) return true;
    return false;
}

void ListItems(const CMenuNode& menu, const std::string& path, std::vector<CGraph::MenuLine>& out) {
    int shown = 0;
    for (const CMenuNode& item : menu.Items) {
        if (!Reachable(item)) continue;
        const std::string at = path.empty() ? std::to_string(shown) : path + "/" + std::to_string(shown);
        if (item.Submenu) ListItems(item, at, out);
        else out.push_back(CGraph::MenuLine{at, item.Id, item.Text});
        ++shown;
    }
}

constexpr int kFirstProjectValue = 36000, kLastProjectValue = 38999;
constexpr int kFirstDocumentValue = 39000, kLastDocumentValue = 44999;
constexpr int kFirstModelView = 17000, kLastModelView = 17050;
constexpr int kClearFilter = 24999, kFirstFilterCopy = 25000, kLastFilterCopy = 25100;
constexpr int kNoUserBar = 69, kFirstUserBar = 45000, kLastUserBar = 45999;

}  // namespace

CGraphField* CGraph::CurrentGraphField() {
    if (CurrentField < 0 || CurrentField >= GraphData.FieldCount()) return nullptr;
    return GraphData.Fields[static_cast<size_t>(CurrentField)].get();
}

void CGraph::ChangeSettings(const std::function<void()>& change) {
    RecordUndo(717, [&] {
        change();
        GraphData.Rebuild = 1;
    });
    UpdateButtonFaces();
    if (GetHandle()) {
        LayoutFieldButtons();
        Redraw();
    }
}

void CGraph::DeleteCurrentField() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!CurrentGraphField()) {
        if (doc) doc->RefreshProperties();
        return;
    }
    const int index = CurrentField;
    ReleaseProperties();
    ChangeSettings([&] {
        if (doc) doc->RefreshProperties();
        GraphData.Fields[static_cast<size_t>(index)]->Button = nullptr;
        GraphData.Fields.erase(GraphData.Fields.begin() + index);
        for (CVexoFieldBtn* b : m_fieldButtons) b->Field = nullptr;
        CurrentField = -1;
    });
    if (doc) doc->RefreshProperties();
}

template <class S>
bool CGraph::EditGraphStyle(S& style) {
    if (!IsDocumentEditable()) return false;
    S copy(style);
    if (!AskStyle(copy)) return false;
    ChangeSettings([&] { style = copy; });
    return true;
}

bool CGraph::EditFieldFill() {
    CGraphField* f = CurrentGraphField();
    return f && EditGraphStyle(f->Fill);
}

bool CGraph::EditFieldText() {
    CGraphField* f = CurrentGraphField();
    return f && EditGraphStyle(f->Text);
}

void CGraph::MoveCurrentField(int step) {
    const int n = GraphData.FieldCount();
    if (CurrentField < 0 || CurrentField >= n) return;
    if ((step < 0 && CurrentField < 1) || (step > 0 && CurrentField >= n - 1)) return;
    for (CVexoFieldBtn* b : m_fieldButtons) b->Field = nullptr;
    if (step < 0) GraphData.MoveFieldUp(CurrentField);
    else GraphData.MoveFieldDown(CurrentField);
    GraphData.Rebuild = 1;
    if (GetHandle()) {
        LayoutFieldButtons();
        Redraw();
    }
}

void CGraph::BuildChartCommands(CCommandTable& t) {
    // The graph's rows come first: the Gantt chart's rows of the same ids
    // are not the graph's.
    auto editable = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); };
    auto redraw = [this] {
        if (GetHandle()) Redraw();
    };
    CGraphData& d = GraphData;
    for (const auto& [command, unit] : kUnitCommands) {
        const int id = command, u = unit;
        t.On(id, [this, u, redraw] {
            GraphData.Rebuild = 1;
            GraphData.PeriodUnit = u;
            redraw();
        }, [this, id, u](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable() && !(GraphData.UnitAxis && UnitBlockedOnYearAxis(u));
            ui.Checked = id != 629 && id != 32822 && GraphData.PeriodUnit == u;
        });
    }
    // Plain switches of the record: no undo step.
    auto choice = [&](int id, int32_t& member, int value, bool rebuild) {
        t.On(id, [&member, value, rebuild, this, redraw] {
            if (rebuild) GraphData.Rebuild = 1;
            member = value;
            UpdateButtonFaces();
            redraw();
        }, [this, &member, value](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable();
            ui.Checked = member == value;
        });
    };
    for (int k = 0; k < 3; ++k) choice(33120 + k, d.LayoutMode, k, false);
    t.On(32884, [this, redraw] {
        GraphData.LayoutMode = GraphData.LayoutMode == 0 ? 1 : 0;
        redraw();
    });
    t.On(32883, [this] { SetCumulative(0); }, editable);
    t.On(32879, [this, redraw] {
        GraphData.Rebuild = 1;
        GraphData.CumulativeMode = 1;
        UpdateButtonFaces();
        redraw();
    });
    t.On(32885, [this, redraw] {
        GraphData.Rebuild = 1;
        GraphData.CumulativeMode = 2;
        UpdateButtonFaces();
        redraw();
    }, editable);
    auto cumulativeState = [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable();
        ui.Checked = GraphData.CumulativeMode != 0;
    };
    t.On(32877, [this] { SetCumulative(GraphData.CumulativeMode == 0 ? 1 : 0); }, cumulativeState);
    t.On(7100, [this] { SetCumulative(GraphData.CumulativeMode == 0 ? 1 : 0); }, cumulativeState);
    t.On(33376, [this] {
        if (!GraphData.UnitAxis) SetCumulative(GraphData.CumulativeMode == 0 ? 1 : 0);
    }, [this, cumulativeState](CCmdUI& ui) {
        cumulativeState(ui);
        ui.Enabled = ui.Enabled && !GraphData.UnitAxis;
    });
    for (int k = 0; k < 3; ++k) choice(33139 + k, d.ChartMode, k, false);
    constexpr std::pair<int, std::pair<int, int>> kModes[] = {{32889, {1, 0}}, {32886, {1, 1}}, {32887, {0, 1}}};
    for (const auto& [id, pair] : kModes) {
        const auto [option, mode] = pair;
        t.On(id, [this, option, mode, redraw] {
            GraphData.GraphOption = option;
            GraphData.GraphMode = mode;
            redraw();
        }, [this, option, mode](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable();
            ui.Checked = GraphData.GraphOption == option && GraphData.GraphMode == mode;
        });
    }
    t.On(33160, [this] { SetSelectionOnly(GraphData.SelectionOnly == 0 ? 1 : 0); }, [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable();
        ui.Checked = GraphData.SelectionOnly != 0;
    });
    // Switches with an undo step of their own.
    auto markChanged = [this] {
        if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument()) doc->SetModifiedFlag(true);
    };
    for (const auto& [id, bit] : {std::pair{34203, 1}, std::pair{98, 2}}) {
        const uint8_t b = static_cast<uint8_t>(bit);
        t.On(id, [this, b, markChanged] {
            ChangeSettings([&] { GraphData.ValueFlags ^= b; });
            markChanged();
        }, [this, b](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable();
            ui.Checked = (GraphData.ValueFlags & b) != 0;
        });
    }
    constexpr std::pair<int, int> kValuesModes[] = {{482, 0}, {577, 1}, {34207, 2}, {578, 3}, {579, 4}};
    for (const auto& [id, mode] : kValuesModes) {
        const int m = mode;
        t.On(id, [this, m, markChanged] {
            ChangeSettings([&] { GraphData.ValuesMode = m; });
            markChanged();
        }, [this, m](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable();
            ui.Checked = GraphData.ValuesMode == m;
        });
    }
    t.On(34275, [this] { ChangeSettings([&] { GraphData.SideBySide = GraphData.SideBySide ? 0 : 1; }); },
         [this](CCmdUI& ui) {
             ui.Enabled = IsDocumentEditable();
             ui.Checked = GraphData.SideBySide != 0;
         });
    t.On(599, [this] { ChangeSettings([&] { GraphData.OnEachRow = GraphData.OnEachRow ? 0 : 1; }); },
         [this](CCmdUI& ui) {
             ui.Enabled = IsDocumentEditable();
             ui.Checked = GraphData.OnEachRow != 0;
         });
    t.On(34921, [this] { ToggleUnitAxis(); }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = GraphData.UnitAxis != 0;
    });
    t.On(34740, [this] { RunScaleDialog(); }, editable);
    t.On(33145, [this] { SaveGraphFile(); }, editable);
    t.On(33146, [this] { LoadGraphFile(); }, editable);
    // The current field's commands.
    t.On(33135, [this] { DeleteCurrentField(); }, editable);
    t.On(33136, [this] { MoveCurrentField(-1); }, [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && GraphData.FieldCount() >= 2 && CurrentField >= 1;
    });
    t.On(33137, [this] { MoveCurrentField(1); }, [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && GraphData.FieldCount() > 1 && CurrentField >= 0 &&
                     CurrentField < GraphData.FieldCount() - 1;
    });
    auto flag = [&](int id, int32_t CGraphField::*member, bool rebuild) {
        t.On(id, [this, member, rebuild, redraw] {
            if (CGraphField* f = CurrentGraphField()) f->*member = f->*member ? 0 : 1;
            if (rebuild) GraphData.Rebuild = 1;
            if (GetHandle()) LayoutFieldButtons();
            redraw();
        }, [this, member](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable();
            if (CGraphField* f = CurrentGraphField()) ui.Checked = f->*member != 0;
        });
    };
    flag(33144, &CGraphField::Flag12, true);
    flag(33147, &CGraphField::Flag13, true);
    flag(33148, &CGraphField::Flag11, false);
    flag(33161, &CGraphField::Flag14, false);
    constexpr std::pair<int, int> kKinds[] = {{33157, 0}, {33158, 1}, {33159, 2}, {33891, 3}, {34391, 5}};
    for (const auto& [id, kind] : kKinds) {
        const int k = kind;
        t.On(id, [this, k, redraw] {
            CGraphField* f = CurrentGraphField();
            if (!f) return;
            f->Kind = k;
            redraw();
        }, [this, k](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable();
            if (CGraphField* f = CurrentGraphField()) ui.Checked = f->Kind == k;
        });
    }
    // The styles, each through its dialog.
    t.On(33143, [this] { EditFieldFill(); }, editable);
    t.On(33375, [this] { EditFieldText(); }, editable);
    for (int id : {33118, 33042}) t.On(id, [this] { EditGraphStyle(GraphData.GraphFill); }, editable);
    t.On(33132, [this] { EditGraphStyle(BackgroundFill); }, editable);
    t.On(33367, [this] { EditGraphStyle(GraphData.GraphLine); }, editable);
    t.On(33368, [this] { EditGraphStyle(GraphData.GraphText); }, editable);
    // The application's defaults, both ways.
    t.On(33308, [this] {
        ChangeSettings([&] {
            ReleaseProperties();
            if (auto* defaults = dynamic_cast<CGraphData*>(Options().GraphData.Record.get())) {
                GraphData.GraphFill = defaults->GraphFill;
                for (auto& f : GraphData.Fields) f->Button = nullptr;
                for (CVexoFieldBtn* b : m_fieldButtons) b->Field = nullptr;
                static_cast<CTimeTableData&>(GraphData) = *defaults;
            }
            BackgroundFill = Options().GraphViewFill;
            CurrentField = -1;
        });
    });
    t.On(33538, [this] {
        CVexoData& options = Options();
        if (!options.GraphData.Record) options.GraphData.Record = std::make_unique<CGraphData>();
        if (auto* defaults = dynamic_cast<CGraphData*>(options.GraphData.Record.get())) {
            defaults->GraphFill = GraphData.GraphFill;
            static_cast<CTimeTableData&>(*defaults) = GraphData;
        }
        options.GraphViewFill = BackgroundFill;
    });
    // The ids that carry data.
    auto editableRange = [this](int, CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); };
    t.OnRange(10001, 10598, [this](int id) { OnGraphCommand(id); }, editableRange);
    t.OnRange(10601, 11198, [this](int id) { OnGraphCommand(id); }, [this](int id, CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable();
        if (CGraphField* f = CurrentGraphField()) ui.Checked = f->FieldNo == id - IdChangeFieldBase;
    });
    t.OnRange(kFirstProjectValue, kLastDocumentValue, [this](int id) { OnGraphCommand(id); },
              [this](int id, CCmdUI& ui) {
                  ui.Enabled = IsDocumentEditable();
                  const auto it = ValueItems.find(id);
                  if (CGraphField* f = CurrentGraphField(); f && it != ValueItems.end())
                      ui.Checked = FindFieldFilter(f->FieldFilters, CVexoFieldFilter(it->second.Kind, it->second.List,
                                                                                     it->second.Text)) >= 0;
              });
    t.OnRange(kClearFilter, kLastFilterCopy, [this](int id) { OnGraphCommand(id); }, editableRange);
    t.On(kNoUserBar, [this] { OnGraphCommand(kNoUserBar); }, [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable();
        if (CGraphField* f = CurrentGraphField()) ui.Checked = f->Scheduling == -1;
    });
    t.OnRange(kFirstUserBar, kLastUserBar, [this](int id) { OnGraphCommand(id); }, [this](int id, CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable();
        CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
        const size_t b = static_cast<size_t>(id - kFirstUserBar);
        if (CGraphField* f = CurrentGraphField(); f && doc && b < doc->UserBars.size())
            ui.Checked = f->Scheduling == doc->UserBars[b].Id;
    });
    t.OnRange(IdPresetFirst, IdPresetLast, [this](int id) { OnGraphCommand(id); }, editableRange);
    // Mapped to nothing in the graph.
    for (int id : {33085, 33119, 33179}) t.On(id, [] {}, editable);
    CGANTT::BuildChartCommands(t);
}

void CGraph::FilterContextMenu(CMenuNode& menu, int position) {
    CTimeScale::FilterContextMenu(menu, position);
    if (position < 0 || position >= menu.Count()) return;
    const int first = menu.Items[static_cast<size_t>(position)].FirstId();
    for (const auto& [id, key] : kPopupKeys)
        if (id == first && !IsUserLevelShown(key)) {
            menu.RemoveAt(position);
            return;
        }
}

void CGraph::InvalidateCommand(unsigned id) {
    CTimeScale::InvalidateCommand(id);
    if (id == 7100) SetCumulative(GraphData.CumulativeMode == 0 ? 1 : 0);
}

bool CGraph::UpdateCommandUI(int id, CCmdUI& ui) {
    if (id != 7100) return false;
    ui.Enabled = IsDocumentEditable();
    ui.Checked = GraphData.CumulativeMode != 0;
    return true;
}

// --- Menus ---

CMenuNode CGraph::BuildFieldBandMenu() {
    CMenuNode menu = LoadResMenu(359, "0");
    CMenuNode add = CMenuNode::Popup(LoadResString(101)), change = CMenuNode::Popup(LoadResString(457));
    const int own = CurrentGraphField() ? CurrentGraphField()->FieldNo : -1;
    if (CBaseArray* fields = FieldNames()) {
        for (int n = 1; n < std::min(fields->GetFieldCount(), 599); ++n) {
            std::wstring name;
            fields->GetFieldName(n, name);
            if (name.empty()) continue;
            add.Append(CMenuNode::Item(IdAddFieldBase + n, name));
            CMenuNode item = CMenuNode::Item(IdChangeFieldBase + n, name);
            item.Checked = n == own;
            change.Append(std::move(item));
        }
    }
    menu.InsertAt(0, std::move(add));
    menu.InsertAt(1, std::move(change));
    return menu;
}

CMenuNode CGraph::BuildGeneralMenu() {
    CMenuNode menu = LoadResMenu(191, "0");
    if (IsUserLevelShown(L"ShowGraphGANTTPopup")) {
        CMenuNode gantt = LoadResMenu(188, "0");
        gantt.Submenu = true;
        gantt.Text = LoadResString(720);
        menu.Append(std::move(gantt));
    }
    // The models' graphs of this data type, as the palette lists them.
    if (IsUserLevelShown(L"ShowGraphModelsPopup"))
        if (CMenuNode models = BuildModelMenu(); models.Count() > 0) menu.Append(std::move(models));
    if (IsUserLevelShown(L"ShowGraphDefineScale")) menu.Append(CMenuNode::Item(34740, LoadResString(34740)));
    if (IsUserLevelShown(L"ShowGraphOnEachRow")) {
        CMenuNode item = CMenuNode::Item(599, LoadResString(599));
        item.Checked = GraphData.OnEachRow != 0;
        menu.Append(std::move(item));
    }
    return menu;
}

std::vector<CGraph::ValueList> CGraph::ProjectValueLists() {
    std::vector<ValueList> out;
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    CProject* project = GetCurrentProject();
    if (!doc || !project) return out;
    for (int l = 0; l < CBaseArray::kValueLists; ++l) {
        ValueList list{DataType::Task, TaskField::Text1 + l, {}};
        if (const std::vector<std::wstring>* values = project->Tasks.GetValueList(l)) list.Values = *values;
        out.push_back(std::move(list));
    }
    return out;
}

std::vector<CGraph::ValueList> CGraph::DocumentValueLists() {
    std::vector<ValueList> out;
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    CBaseArray* pools = doc ? doc->GetDataArray(DataType::Resource, -1) : nullptr;
    if (!pools) return out;
    for (int l = 0; l < CBaseArray::kValueLists; ++l) {
        ValueList list{DataType::Assignment, 0, {}};
        if (const std::vector<std::wstring>* values = pools->GetValueList(l)) list.Values = *values;
        out.push_back(std::move(list));
    }
    return out;
}

CMenuNode CGraph::BuildFieldPopup(int field) {
    CurrentField = field;
    CMenuNode menu = BuildFieldBandMenu();
    ValueItems.clear();
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    CMenuNode filters = CMenuNode::Popup(LoadResString(705));
    const std::vector<PartFilter> active = ActivePartFilters();
    for (size_t k = 0; k < active.size() && k <= static_cast<size_t>(kLastFilterCopy - kFirstFilterCopy); ++k)
        filters.Append(CMenuNode::Item(kFirstFilterCopy + static_cast<int>(k), active[k].Text));
    filters.Append(CMenuNode::Item(kClearFilter, LoadResString(34365)));
    auto listPopup = [&](int title, const std::vector<ValueList>& lists, int base, int stride) {
        CMenuNode popup = CMenuNode::Popup(LoadResString(title));
        CBaseArray* names = FieldNames();
        for (size_t l = 0; l < lists.size(); ++l) {
            const ValueList& list = lists[l];
            if (list.Values.empty()) continue;
            std::wstring name;
            if (list.Field > 0 && names) names->GetFieldName(list.Field, name);
            if (name.empty()) name = std::to_wstring(l + 1);
            CMenuNode sub = CMenuNode::Popup(name);
            // The id's room of a list holds `stride` values; the rest of a
            // longer list is not offered rather than toggling a neighbour.
            const size_t n = std::min(list.Values.size(), static_cast<size_t>(stride));
            for (size_t v = 0; v < n; ++v) {
                const int id = base + stride * static_cast<int>(l) + static_cast<int>(v);
                ValueItems[id] = ValueItem{list.Kind, static_cast<int>(l), list.Values[v]};
                sub.Append(CMenuNode::Item(id, list.Values[v]));
            }
            popup.Append(std::move(sub));
        }
        return popup;
    };
    CMenuNode bars = CMenuNode::Popup(LoadResString(kNoUserBar));
    bars.Append(CMenuNode::Item(kNoUserBar, LoadResString(kNoUserBar)));
    if (doc)
        for (size_t b = 0; b < doc->UserBars.size() && b <= static_cast<size_t>(kLastUserBar - kFirstUserBar); ++b)
            bars.Append(CMenuNode::Item(kFirstUserBar + static_cast<int>(b), doc->UserBars[b].Name));
    menu.InsertAt(0, std::move(filters));
    menu.InsertAt(1, listPopup(106, ProjectValueLists(), kFirstProjectValue, 100));
    menu.InsertAt(2, listPopup(107, DocumentValueLists(), kFirstDocumentValue, 500));
    menu.InsertAt(3, std::move(bars));
    return menu;
}

void CGraph::PrepareGraphMenu(CMenuNode& menu) {
    UpdateMenuStates(menu);
    RemoveHiddenItems(menu);
    LastMenuItems.clear();
    ListItems(menu, "", LastMenuItems);
}

int CGraph::ShowGraphMenu(CMenuNode menu, wxPoint at) {
    PrepareGraphMenu(menu);
    if (GetHandle()) UnsetToolTip();
    const int chosen = TrackPopup(menu, at);
    // Ctrl held while choosing keeps the series a preset would replace.
    const bool ctrl = GetHandle() && wxGetKeyState(WXK_CONTROL);
    if (chosen > 0 && !OnGraphCommand(chosen, ctrl)) RunChartCommand(chosen);
    return chosen;
}

// --- Data-carrying commands ---

void CGraph::ToggleValueFilter(const ValueItem& item) {
    // A plain switch of the series: no undo step.
    CGraphField* f = CurrentGraphField();
    if (!f) throw CInvalidArgException("no current field");
    const CVexoFieldFilter filter(item.Kind, item.List, item.Text);
    const int at = FindFieldFilter(f->FieldFilters, filter);
    if (at >= 0) f->FieldFilters.erase(f->FieldFilters.begin() + at);
    else f->FieldFilters.push_back(filter);
    GraphData.Rebuild = 1;
    if (GetHandle()) {
        LayoutFieldButtons();
        Redraw();
    }
}

std::vector<CGraph::PartFilter> CGraph::ActivePartFilters() {
    std::vector<PartFilter> out;
    auto* view = dynamic_cast<CVexoView*>(GetView());
    if (!view) return out;
    for (int i = 0; i < std::min(view->ViewPartCount, CVexoView::kMaxParts); ++i) {
        CVexoViewPart* part = view->GetViewPart(i);
        if (!part || part->Filters.IsEmpty()) continue;
        PartFilter f{&part->Filters, {}};
        for (int c = 0; c < part->Filters.GetSize(); ++c) f.Text += part->Filters.GetAt(c).Text() + L";";
        out.push_back(std::move(f));
    }
    return out;
}

void CGraph::CopyPartFilter(int k) {
    CGraphField* f = CurrentGraphField();
    if (!f) throw CInvalidArgException("no current field");
    const std::vector<PartFilter> active = ActivePartFilters();
    if (k < 0 || static_cast<size_t>(k) >= active.size()) return;
    f->Conditions.clear();
    const CQFilterArray& source = *active[static_cast<size_t>(k)].Filters;
    for (int c = 0; c < source.GetSize(); ++c) {
        m_conditionCopies.push_back(std::make_unique<CQFilter>(source.GetAt(c)));
        f->Conditions.push_back(m_conditionCopies.back().get());
    }
    {
        // The frame keeps it among its recent filters, named by its texts.
        CQFilterArray list(source);
        list.Name = active[static_cast<size_t>(k)].Text;
        OfferRecentFilter(*this, list);
    }
    GraphData.Rebuild = 1;
    if (GetHandle()) {
        LayoutFieldButtons();
        Redraw();
    }
}

void CGraph::ClearFieldFilters() {
    CGraphField* f = CurrentGraphField();
    if (!f) throw CInvalidArgException("no current field");
    f->Conditions.clear();
    f->FieldFilters.clear();
    GraphData.Rebuild = 1;
    if (GetHandle()) {
        LayoutFieldButtons();
        Redraw();
    }
}

void CGraph::SetFieldUserBar(int bar) {
    CGraphField* f = CurrentGraphField();
    if (!f) {
        if (bar < 0) return;
        throw CInvalidArgException("no current field");
    }
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (bar >= 0 && (!doc || static_cast<size_t>(bar) >= doc->UserBars.size()))
        throw CInvalidArgException("no such bar");
    f->Scheduling = bar < 0 ? -1 : doc->UserBars[static_cast<size_t>(bar)].Id;
    if (GetHandle()) Redraw();
}

}  // namespace lumora
