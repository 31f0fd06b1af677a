// The matrix's menus and commands: the context menu of the zone under the
// pointer (column header, legend and value-field strip, body), the tool
// button's menu and a value field's button menu, all built from menu data
// when they open; the dispatch of the matrix's own id ranges; the option
// commands with their update rules, and the ribbon's tolerance, state,
// decimals and colour controls kept in line with the focused matrix.
//
// The items of key fields and value fields keep their action in a table
// built with the menu, so that a field number of any size, or an id that
// another range also uses, reaches the field it shows.
#include <algorithm>
#include <cwchar>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/MenuModel.h"
#include "views/StyleDialogs.h"
#include "views/ValueQuestions.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridHosts.h"
#include "views/grid/VexoGrid.h"
#include "views/matrix/Matrix.h"
#include "views/timescale/TimeScaleData.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

// Items of fields whose number would run into the next range.
constexpr int kOwnItemFirst = 46000, kOwnItemLast = 46999;
constexpr int kKeyFieldBase = 16500, kKeyFieldLast = 24499;
constexpr int kCopyFirst = 17000, kCopyLast = 17050;
constexpr int kVerticalText = 535;
constexpr int kPresetLast = 14221;
constexpr int kToolMenu = 194;
constexpr int kLegendColour = 33490;
constexpr int kDeleteField = 33135;

// Matrix strings whose ids the language tables give other texts.
constexpr int kNoKeyField = 39981, kVerticalCaption = 39982, kDataSetCaption = 39984, kOrderCaption = 39985,
              kSameTypeCaption = 39986;

}  // namespace

// --- Setters ---

void CMatrix::MakeDocumentCurrent() {
    // The frame follows the focused view's document: nothing to do here
    // while one frame shows one document.
}

void CMatrix::SetFollowSelection(int on) {
    GraphData.Rebuild = 1;
    GraphData.SelectionOnly = on;
    UpdateFollowFace();
    if (GetHandle()) Redraw();
}

void CMatrix::SetTolerance(int seconds, int item) {
    MakeDocumentCurrent();
    SetSharedTolerance(*this, seconds, item);
}

void CMatrix::SetDecimals(int n) {
    MakeDocumentCurrent();
    SetSharedDecimals(*this, n);
}

void CMatrix::SetStateMeasure(int n) {
    MakeDocumentCurrent();
    StateMeasure = n;
    SelectRibbonItem(7001, n);
}

void CMatrix::SyncRibbon() {
    MakeDocumentCurrent();
    SyncSharedRibbon(*this, *this);
}

void CMatrix::InvalidateCommand(unsigned id) {
    MakeDocumentCurrent();
    if (!IsSharedRibbonControl(id)) {
        CGANTT::InvalidateCommand(id);
        return;
    }
    if (TakeSharedRibbonControl(*this, *this, id) && GetHandle()) Redraw();
}

void CMatrix::ReleasePropertiesField() {
    // The pane shows a value field by its pointer: it lets go before the
    // field list changes.
    if (!m_fieldInProperties) return;
    m_fieldInProperties = false;
    if (IGridFrame* frame = GetGridFrame()) frame->ResetPropertyList();
}

void CMatrix::DeleteCurrentField() {
    if (CurrentField < 0 || CurrentField >= GraphData.FieldCount()) return;
    ReleasePropertiesField();
    const int index = CurrentField;
    RecordUndo(718, [&] {
        if (CVexoDoc* doc = Doc()) doc->RefreshProperties();
        GraphData.Fields[static_cast<size_t>(index)]->Button = nullptr;
        for (CMatrixFieldBtn* b : m_fieldButtons) b->Field = nullptr;
        GraphData.Fields.erase(GraphData.Fields.begin() + index);
        CurrentField = -1;
        m_contentKey.clear();
    });
    LayoutFieldButtons();
    if (GetHandle()) Redraw();
}

CGraphField* CMatrix::CurrentValueField() {
    if (CurrentField < 0 || CurrentField >= GraphData.FieldCount()) return nullptr;
    return GraphData.Fields[static_cast<size_t>(CurrentField)].get();
}

// --- The option commands ---

void CMatrix::BuildChartCommands(CCommandTable& t) {
    auto redraw = [this] {
        if (GetHandle()) Redraw();
    };
    auto enabled = [](CCmdUI& ui) { ui.Enabled = true; };
    // Every row answers its state: what has none is enabled.
    auto on = [&t, enabled](int id, std::function<void()> run, std::function<void(CCmdUI&)> update = nullptr) {
        t.On(id, std::move(run), update ? std::move(update) : std::function<void(CCmdUI&)>(enabled));
    };
    AddSharedOptionCommands(t, *this, *this, [this] { m_contentKey.clear(); });
    OptionRecordHooks hooks;
    hooks.Stale = [this] { m_contentKey.clear(); };
    hooks.FieldsChanging = [this] {
        ReleasePropertiesField();
        for (CMatrixFieldBtn* b : m_fieldButtons) b->Field = nullptr;
    };
    hooks.Layout = [this] { LayoutFieldButtons(); };
    AddOptionRecordCommands(t, *this, *this, std::move(hooks));
    on(32857, [this, redraw] {
        if (EditAreaStyle(this, BackgroundFill)) redraw();
    }, [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); });
    // The orders the picture view has not: reversed, and the two by dates
    // that change the tasks.
    const int kOrders[3] = {34101, 34902, 34903};
    for (int k = 0; k < 3; ++k)
        on(kOrders[k], [this, k] {
            RecordUndo(718, [&] { ColumnOrder = 3 + k; });
            m_contentKey.clear();
            if (GetHandle()) Redraw();
        }, [this, k](CCmdUI& ui) {
            ui.Checked = ColumnOrder == 3 + k;
            if (k >= 1) ui.Enabled = IsDocumentEditable();
        });
    on(kDeleteField, [this] { DeleteCurrentField(); });
    // The cell and column commands.
    on(IdHideColumns, [this] { OnHideColumns(false); }, enabled);
    on(IdHideOtherColumns, [this] { OnHideColumns(true); }, enabled);
    on(IdHideEmptyColumns, [this] { OnHideEmptyColumns(); }, enabled);
    on(IdShowAllColumns, [this] { OnShowAllColumns(); }, enabled);
    on(34285, [this] { OnExpandColumnRows(); }, enabled);
    t.OnRange(IdSetProgressFirst, IdSetProgressLast, [this](int id) { OnSetProgress(id); }, [this](int, CCmdUI& ui) {
        const CMatrixValue* cell = GetCellAt(m_lastMouse);
        ui.Enabled = cell && cell->Count != 0;
        ui.Checked = false;
    });
    const int kSubCells[3] = {34873, 34275, 463};
    for (int k = 0; k < 3; ++k)
        on(kSubCells[k], [this, k] {
            SubCells = static_cast<uint8_t>(k);
            if (GetHandle()) Redraw();
        }, [this, k](CCmdUI& ui) { ui.Checked = SubCells == k; });
    on(34874, [this] {
        CValueQuestion q;
        q.Parent = this;
        q.Caption = LoadResString(34874);
        q.Value = std::to_wstring(SubCols);
        q.HideCheck = true;
        if (!AskValue(q)) return;
        SubCols = static_cast<int32_t>(std::wcstol(q.Value.c_str(), nullptr, 10));
        if (GetHandle()) Redraw();
    }, [this](CCmdUI& ui) { ui.Enabled = SubCells == 2; });
    for (int step : {-2, 2})
        on(step < 0 ? 33794 : 33792, [this, step, redraw] {
            for (auto& f : GraphData.Fields) {
                if (step < 0 && f->Text.Size < 3.0f) continue;
                f->Text.SetSize(f->Text.Size + static_cast<float>(step));
            }
            LayoutFieldButtons();
            redraw();
        }, enabled);
    on(IdExportCsv, [this] { OnExportCsv(); }, enabled);
    on(IdCopy, [this] { OnCopy(); }, enabled);
    on(33982, [this] { OnEditCell(); }, enabled);
    // A switch of the time table's that the matrix only keeps.
    on(34331, [this] {
        GraphData.DisplayMode ^= 0x2;
        if (GetHandle()) Redraw();
    }, [this](CCmdUI& ui) { ui.Checked = (GraphData.DisplayMode & 0x2) != 0; });
    // Ids the matrix's own dispatch carries out: here only their states, so
    // that the menus show them.
    auto none = [](int) {};
    t.OnRange(IdAddFieldBase, IdAddFieldBase + 599, none, [](int, CCmdUI&) {});
    t.OnRange(IdChangeFieldBase, 21000, none, [this](int id, CCmdUI& ui) {
        if (CGraphField* f = CurrentValueField()) ui.Checked = id - IdChangeFieldBase == f->FieldNo;
    });
    on(kVerticalText, [] {}, [this](CCmdUI& ui) {
        ui.Checked = MenuLevel >= 0 && MenuLevel < kLevelCount && Verticals[static_cast<size_t>(MenuLevel)];
    });
    t.OnRange(IdPresetFirst, kPresetLast, none, [](int, CCmdUI&) {});
    t.OnRange(kOwnItemFirst, kOwnItemLast, none, [](int, CCmdUI&) {});
    for (int id : {403, 401, 404, 402, 395, 543, 1090, 391}) t.On(id, [] {}, enabled);
    t.OnRange(850, 1009, none, [](int, CCmdUI&) {});
    AddSharedRibbonControls(t, *this);
    CGANTT::BuildChartCommands(t);
}

void CMatrix::OnExpandColumnRows() {
    // The rows with entries in the header cell's columns open: its column
    // and every column of the same keys down to its level. Opened rows
    // bring rows that may qualify in turn.
    const int n = static_cast<int>(Columns.size());
    if (MenuColumn < 0 || MenuColumn >= n || MenuLevel >= LevelCount || !Table || !ViewPart) return;
    const CMatrixXScaleValue& clicked = Columns[static_cast<size_t>(MenuColumn)];
    std::vector<int> columns;
    for (int c = 0; c < n; ++c)
        if (c == MenuColumn || MenuLevel < 0 || clicked.KeysEqualUpTo(Columns[static_cast<size_t>(c)], MenuLevel))
            columns.push_back(c);
    // The values of every row, the ones the expansions add included.
    AllRowsScope all(*this);
    for (int pass = 0; pass < 64; ++pass) {
        if (pass > 0) BuildValues();
        std::vector<CBaseData*> open;
        for (int r = 0; r < Table->GetRowCount(); ++r) {
            if (!Table->IsDataRow(r)) continue;
            for (int c : columns)
                if (const CMatrixValue* v = ValueAt(r, c); v && v->Count != 0) {
                    open.push_back(Table->GetRowObject(r));
                    break;
                }
        }
        if (!ViewPart->ExpandElements(open)) break;
    }
    if (GetHandle()) Redraw();
}

// --- Menus ---

void CMatrix::AppendFieldGroups(CMenuNode& into, CBaseArray* c, int base, int limit, CFieldDefBits mask, int checked,
                                MenuAction::Kind kind, int level) {
    if (!c) return;
    const int groups = std::max(0, c->GetGroupCount());
    std::vector<FieldMenu> menus(static_cast<size_t>(groups));
    c->AppendFieldMenus(menus, 0, mask, checked);
    for (int g = 0; g < groups; ++g) {
        const FieldMenu& items = menus[static_cast<size_t>(g)];
        if (items.empty()) continue;
        std::wstring caption;
        c->GetGroupCaption(g, caption);
        CMenuNode sub = CMenuNode::Popup(caption);
        for (const FieldMenuItem& item : items) {
            const int field = static_cast<int>(item.Command);
            int id = base + field;
            if (field >= limit) {
                if (m_nextOwnItem > kOwnItemLast) continue;
                id = m_nextOwnItem++;
            }
            MenuActions[id] = MenuAction{kind, level, field};
            CMenuNode n = CMenuNode::Item(id, item.Text);
            n.Checked = item.Checked;
            sub.Append(std::move(n));
        }
        into.Append(std::move(sub));
    }
}

void CMatrix::StartMenu() {
    MenuActions.clear();
    m_nextOwnItem = kOwnItemFirst;
}

std::vector<CVexoViewPart*> CMatrix::SameTypeParts(CVexoDoc* doc) { return lumora::SameTypeParts(doc, PartType()); }

CMenuNode CMatrix::BuildSameTypeMenu() { return SameTypeMenu(Doc(), PartType(), kCopyFirst, kCopyLast, kSameTypeCaption); }

CMenuNode CMatrix::BuildHeaderMenu(wxPoint point) {
    StartMenu();
    CMenuNode header = LoadResMenu(489, "0");
    CBaseArray* fields = ViewPart ? ViewPart->GetFieldArray() : nullptr;
    if (!fields) return {};
    CMenuNode order = LoadResMenu(492, "0/0");
    order.Submenu = true;
    order.Text = LoadResString(kOrderCaption);
    order.Append(CMenuNode::Item(34902, LoadResString(34902)));
    order.Append(CMenuNode::Item(34903, LoadResString(34903)));
    CMenuNode sets = BuildDataSetMenu(true, true);
    sets.Text = LoadResString(kDataSetCaption);
    sets.Checked = DataSet != 0;
    if (!Columns.empty() && GetClientSize().x > 0) MenuColumn = ColumnAtX(point.x);
    const int T = PartType();
    for (int L = 0; L < kLevelCount; ++L) {
        wchar_t caption[160];
        std::swprintf(caption, 160, L"%ls %d %ls", LoadResString(65).c_str(), L + 1, LoadResString(895).c_str());
        CMenuNode P = CMenuNode::Popup(caption);
        const int base = kKeyFieldBase + 500 * L;
        MenuActions[base] = MenuAction{MenuAction::KeyField, L, 0};
        P.Append(CMenuNode::Item(base, LoadResString(kNoKeyField)));
        AppendFieldGroups(P, fields, base, 500, 0, LevelField(L, T), MenuAction::KeyField, L);
        P.Checked = DataSet == 0 && LevelField(L, T) > 0;
        header.InsertAt(L, std::move(P));
    }
    header.InsertAt(0, std::move(sets));
    header.Append(std::move(order));
    const int n = static_cast<int>(Columns.size());
    auto valid = [n](int c) { return c >= 0 && c < n; };
    if (m_menuPoint == point) DragFirstColumn = DragLastColumn = -1;
    auto hideItem = [&](int id, int string) {
        std::wstring text = LoadResString(string);
        if (valid(DragFirstColumn) && valid(DragLastColumn)) {
            header.Append(CMenuNode::Item(id, text + L":" + LoadResString(34158)));
        } else if (valid(MenuColumn)) {
            MenuLevel = HeaderLevelAt(point);
            for (int j = 0; j <= MenuLevel && j < kLevelCount; ++j)
                text += L" " + Columns[static_cast<size_t>(MenuColumn)].Keys[static_cast<size_t>(j)];
            header.Append(CMenuNode::Item(id, text));
        }
    };
    hideItem(IdHideColumns, IdHideColumns);
    hideItem(IdHideOtherColumns, IdHideOtherColumns);
    header.Append(CMenuNode::Item(IdShowAllColumns, LoadResString(828)));
    header.Append(CMenuNode::Item(IdHideEmptyColumns, LoadResString(881)));
    header.Append(CMenuNode::Item(34285, LoadResString(34285)));
    header.InsertAt(1, CMenuNode::Line());
    header.InsertAt(8, CMenuNode::Line());
    if (MenuLevel >= 0 && MenuLevel < kLevelCount) {
        CMenuNode item = CMenuNode::Item(kVerticalText, LoadResString(kVerticalCaption));
        item.Checked = Verticals[static_cast<size_t>(MenuLevel)];
        header.Append(std::move(item));
    }
    return header;
}

int CMatrix::StripIndexAt(int x) {
    const float s = GetScreenScaleFactor();
    const int legend = StateColors3 ? 3 : StateColors4 ? 4 : 0;
    // The legend's cells as the legend paints them, then the real buttons.
    const float first = 132 * s - 20 * s;
    for (int k = 0; k < legend; ++k) {
        const float left = first + 100 * s * static_cast<float>(k);
        if (x >= left && x < left + 100 * s) return k;
    }
    for (size_t i = 0; i < m_fieldButtons.size(); ++i) {
        const wxRect r = m_fieldButtons[i]->GetRect();
        if (x >= r.GetLeft() && x <= r.GetRight()) return legend + static_cast<int>(i);
    }
    return -1;
}

CMenuNode CMatrix::BuildStripMenu(int idx) {
    StartMenu();
    if ((StateColors3 && idx >= 0 && idx < 3) || (StateColors4 && idx >= 0 && idx < 4)) {
        CurrentField = idx;
        CMenuNode menu;
        menu.Append(CMenuNode::Item(kLegendColour, LoadResString(855)));
        return menu;
    }
    CBaseArray* set = GetElementArray(nullptr, DataSet);
    if (!set) return {};
    CMenuNode menu = LoadResMenu(448, "0");
    CMenuNode add = CMenuNode::Popup(LoadResString(456)), change = CMenuNode::Popup(LoadResString(457));
    AppendFieldGroups(add, set, IdAddFieldBase, 500, 0x0C, -1, MenuAction::AddField, 0);
    AppendFieldGroups(change, set, IdChangeFieldBase, 500, 0, -1, MenuAction::ChangeField, 0);
    menu.InsertAt(0, std::move(add));
    menu.InsertAt(1, std::move(change));
    return menu;
}

CMenuNode CMatrix::BuildFieldMenu(int i) {
    StartMenu();
    CurrentField = i;
    CBaseArray* set = GetElementArray(nullptr, DataSet);
    if (!set) return {};
    CMenuNode menu = LoadResMenu(491, "0");
    const int own = GraphData.GetField(i)->FieldNo;
    CMenuNode add = CMenuNode::Popup(LoadResString(456)), change = CMenuNode::Popup(LoadResString(457));
    AppendFieldGroups(add, set, IdAddFieldBase, 500, 0x0C, -1, MenuAction::AddField, 0);
    AppendFieldGroups(change, set, IdChangeFieldBase, 500, 0x0C, own, MenuAction::ChangeField, 0);
    menu.InsertAt(0, std::move(add));
    menu.InsertAt(1, std::move(change));
    return menu;
}

CMenuNode CMatrix::BuildBodyMenu(wxPoint) {
    StartMenu();
    CMenuNode menu = LoadResMenu(488, "0");
    CMenuNode same = BuildSameTypeMenu();
    menu.Append(std::move(same));
    return menu;
}

CMenuNode CMatrix::BuildToolMenu() {
    StartMenu();
    CMenuNode menu = LoadResMenu(488, "0");
    CMenuNode dates = LoadResMenu(493, "0/0");
    dates.Submenu = true;
    dates.Text = LoadResString(465);
    CMenuNode presets = CMenuNode::Popup(LoadResString(767));
    AppendPresetMenu(presets);
    CMenuNode sets = BuildDataSetMenu(false, false);
    sets.Text = LoadResString(kDataSetCaption);
    menu.Append(std::move(dates));
    menu.Append(BuildSameTypeMenu());
    menu.Append(std::move(presets));
    menu.Append(std::move(sets));
    return menu;
}

int CMatrix::ShowMatrixMenu(CMenuNode menu, wxPoint at) {
    if (menu.Items.empty()) return 0;
    UpdateMenuStates(menu);
    LastMenu = menu;
    return TrackPopup(menu, at);
}

void CMatrix::RunMenuChoice(int chosen, bool ctrl) {
    if (chosen <= 0) return;
    const auto it = MenuActions.find(chosen);
    if (it == MenuActions.end()) {
        OnMatrixCommand(chosen, ctrl);
        return;
    }
    const MenuAction action = it->second;
    MenuActions.clear();
    switch (action.What) {
        case MenuAction::KeyField: SetKeyField(action.Level, action.Field); break;
        case MenuAction::AddField: AddValueFieldCommand(action.Field); break;
        case MenuAction::ChangeField: ChangeValueField(action.Field); break;
    }
}

// --- The matrix's own commands ---

void CMatrix::SetKeyField(int level, int field) {
    if (level < 0 || level >= kLevelCount) return;
    SetLevelField(level, PartType(), field);
    if (DataSet != 0) {
        CBaseArray* old = GetElementArray(nullptr, DataSet);
        DataSet = 0;
        LevelTops[0] = -1.0f;
        if (old) RemapValueFields(old);
        else LayoutFieldButtons();
    } else {
        LevelTops[0] = -1.0f;
        LayoutFieldButtons();
    }
    m_contentKey.clear();
    if (GetHandle()) Redraw();
}

void CMatrix::AddValueFieldCommand(int field) {
    if (field <= 0) return;
    RecordUndo(718, [&] { AddValueField(field); });
    LayoutFieldButtons();
    if (GetHandle()) Redraw();
}

void CMatrix::ChangeValueField(int field) {
    CGraphField* f = CurrentValueField();
    if (!f) return;
    RecordUndo(718, [&] { f->FieldNo = field; });
    m_contentKey.clear();
    LayoutFieldButtons();
    if (GetHandle()) Redraw();
}

bool CMatrix::CopySettingsFromPart(int n) {
    const std::vector<CVexoViewPart*> parts = SameTypeParts(Doc());
    if (n < 0 || static_cast<size_t>(n) >= parts.size()) return false;
    CVexoViewPart* part = parts[static_cast<size_t>(n)];
    // A part on another tab has no matrix made: its settings are read.
    if (part != ViewPart && part->MatrixIfMade() != this) part->ReadMatrixSettings(*this);
    LayoutFieldButtons();
    if (GetHandle()) Redraw();
    return true;
}

bool CMatrix::OnMatrixCommand(int id, bool ctrl) {
    try {
        if (id == 7000) {
            // From a menu the index travels with the command as its
            // selected ribbon item.
            int index = -1;
            if (GetRibbonSelection(7000, index) && index >= 0 && index < 9) SnapStep = kToleranceSeconds[index];
            if (GetHandle()) Redraw();
            return true;
        }
        if (id == kVerticalText) {
            if (MenuLevel >= 0 && MenuLevel < kLevelCount)
                Verticals[static_cast<size_t>(MenuLevel)] = !Verticals[static_cast<size_t>(MenuLevel)];
            if (GetHandle()) Redraw();
            return RunChartCommand(id);
        }
        bool went = false;
        if (id >= IdPresetFirst && id <= kPresetLast) {
            ApplyPreset(id, ctrl);
            went = true;
        }
        if (id >= kCopyFirst && id <= kCopyLast && CopySettingsFromPart(id - kCopyFirst)) return true;
        if (id == IdFollowSelectionButton) {
            SetFollowSelection(GraphData.SelectionOnly == 0 ? 1 : 0);
            RunChartCommand(id);
            return true;
        }
        if (id >= kKeyFieldBase && id <= kKeyFieldLast) {
            const int k = (id - kKeyFieldBase) / 500;
            SetKeyField(k, id - kKeyFieldBase - 500 * k);
            return true;
        }
        if (id >= IdAddFieldBase + 1 && id <= IdAddFieldBase + 598) {
            AddValueFieldCommand(id - IdAddFieldBase);
            went = true;
        }
        if (id >= IdChangeFieldBase + 1 && id <= 20999 && id < kKeyFieldBase) {
            ChangeValueField(id - IdChangeFieldBase);
            went = true;
        }
        if (id == kToolMenu || id == IdPaletteButton) {
            const wxPoint at = GetHandle() ? ScreenToClient(wxGetMousePosition()) : wxPoint(0, 0);
            const int chosen = ShowMatrixMenu(BuildToolMenu(), at);
            if (chosen != 0 && chosen != id) RunMenuChoice(chosen, ctrl || (GetHandle() && wxGetKeyState(WXK_CONTROL)));
            return true;
        }
        if (id == IdAddFieldButton) {
            CBaseArray* c = GetElementArray(nullptr, DataSet);
            const int number = c ? c->FindField(LoadResString(221), 0) : -1;
            if (number > 0) AddValueFieldCommand(number);
            RunChartCommand(id);
            return true;
        }
        if (id >= IdFieldButtonBase && id < IdFieldButtonBase + GraphData.FieldCount()) {
            const int i = id - IdFieldButtonBase;
            CMenuNode menu = BuildFieldMenu(i);
            if (CVexoGrid* grid = dynamic_cast<CVexoGrid*>(Table))
                if (IGridFrame* frame = GetGridFrame(); frame && Doc()) {
                    frame->FillPropertyList(GraphData.GetField(i), grid, true, 0);
                    m_fieldInProperties = true;
                }
            if (menu.Items.empty()) return true;
            wxPoint at(0, 0);
            if (static_cast<size_t>(i) < m_fieldButtons.size()) at = m_fieldButtons[static_cast<size_t>(i)]->GetPosition();
            RunMenuChoice(ShowMatrixMenu(std::move(menu), at), ctrl);
            return true;
        }
        if (OnDataSetCommand(id)) return true;
        if (RunChartCommand(id)) return true;
        return went;
    } catch (const CInvalidArgException&) {
        return true;
    }
}

// --- The right button ---

bool CMatrix::OnMatrixRightUp(wxPoint at) {
    m_lastMouse = at;
    const float hh = HeaderBandHeight();
    const float y = static_cast<float>(at.y);
    if (y < hh) {
        DragLastColumn = ColumnAtX(at.x);
        CMenuNode menu = BuildHeaderMenu(at);
        if (menu.Items.empty()) return true;
        RunMenuChoice(ShowMatrixMenu(std::move(menu), at), false);
        Redraw();
        if (IViewHost* view = GetView())
            if (CVexoWnd* companion = view->GetCompanionWindow()) companion->Redraw();
        return true;
    }
    if (y == hh) return false;
    const int legend = StateColors3 ? 3 : StateColors4 ? 4 : 0;
    const int idx = at.x < ButtonsRight ? StripIndexAt(at.x) : -1;
    CurrentField = idx < 0 ? -1 : idx - legend;
    const float s = GetScreenScaleFactor();
    const float stripLine = static_cast<float>(GetClientSize().y) - 26 * s - 20 * s;
    if (y > stripLine && at.x < ButtonsRight) {
        CMenuNode menu = BuildStripMenu(idx);
        if (!menu.Items.empty()) RunMenuChoice(ShowMatrixMenu(std::move(menu), at), false);
        // A legend entry's index served its colour item only; left as the
        // current field it would name a value field.
        if (idx >= 0 && idx < legend) CurrentField = -1;
        return true;
    }
    RunMenuChoice(ShowMatrixMenu(BuildBodyMenu(at), at), false);
    return true;
}

}  // namespace lumora
