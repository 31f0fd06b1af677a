#include "views/almanac/Almanac.h"

#include <wx/bmpbuttn.h>
#include <wx/choice.h>

#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/core/Values.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/ReleasedHolders.h"
#include "views/ViewGlobals.h"
#include "views/budget/Budget.h"
#include "views/graph/Graph.h"
#include "views/grid/CellEdit.h"
#include "views/timetable/TimeTable.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

CTimeTableData* OptionsRecord() { return dynamic_cast<CTimeTableData*>(Options().TimeTableData.Record.get()); }

std::wstring TextOr(int id, const wchar_t* fallback) {
    std::wstring s = LoadResString(id);
    return s.empty() ? std::wstring(fallback) : s;
}

struct UnitCommand {
    int Command, Code;
};
constexpr UnitCommand kUnitCommands[] = {{629, 1},   {32813, 2}, {32814, 3}, {32815, 4}, {32816, 5},
                                         {32817, 6}, {32818, 7}, {32820, 8}, {32821, 9}, {32822, 10}};

}  // namespace

class CAlmanac::SettingsState : public CBaseData {
public:
    explicit SettingsState(CAlmanac* owner) : Owner(owner) {}
    void SerializeState(CVexoArchive& ar) override {
        if (!Owner) return;
        Owner->Settings.Serialize(ar);
        ar.Io(Owner->SnapStep);
        if (ar.IsLoading() && Owner->GetHandle()) Owner->Redraw();
    }
    CAlmanac* Owner;
};

CAlmanac::CAlmanac() {
    ShowElementInfo = false;
    m_state = new SettingsState(this);
}

CAlmanac::~CAlmanac() {
    ReleaseStepHolder(m_state);
}

CVexoDoc* CAlmanac::Doc() const { return GetDocument() ? GetDocument() : GetViewDocument(); }

CProject* CAlmanac::CurrentProject() const { return CTimeScale::ProjectAt(Doc(), -1); }

bool CAlmanac::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!CGANTT::Create(parent, id, pos, size, style)) return false;
    auto make = [this](int picture, int tip, int id) {
        auto* b = new wxBitmapButton(this, id, ChartToolFace(picture, false), wxDefaultPosition, wxDefaultSize,
                                     wxBORDER_NONE);
        b->SetBitmapPressed(ChartToolFace(picture, true));
        b->Hide();
        const std::wstring text = LoadResString(tip);
        if (!text.empty()) b->SetToolTip(text);
        return b;
    };
    SelectedOnlyButton = make(1, 759, IdSelectedOnlyButton);
    SecondButton = make(2, 758, IdSecondButton);
    CellEdit = new CCellEdit(this, IdCellEdit,
                             wxTE_MULTILINE | wxTE_DONTWRAP | wxTE_NO_VSCROLL | wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB |
                                 wxBORDER_NONE);
    CellEdit->SetSize(0, 0, 100, 100);
    CellEdit->Hide();
    if (ViewFont.IsOk()) CellEdit->SetFont(ViewFont);
    CellEdit->Owner = [this](GridKey key, GridMods) { OnEditorKey(key); };
    ResourceCombo = new wxChoice(this, IdResourceCombo);
    ResourceCombo->Hide();
    ResourceCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Redraw(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        const wxObject* from = e.GetEventObject();
        if (from == SelectedOnlyButton) OnAlmanacCommand(IdSelectedOnlyButton);
        else if (from == SecondButton) OnAlmanacCommand(IdSecondButton);
        else if (from == PaletteButton) OnAlmanacCommand(IdPaletteButton);
        else e.Skip();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        // F2 is noted only; the editor opens on a double click.
        if (e.GetKeyCode() == WXK_F2) F2Down = true;
        if (e.GetKeyCode() == WXK_ESCAPE && m_dragging) {
            m_dragging = false;
            if (m_dragCommit) {
                m_dragCommit->Revert();
                m_dragCommit.reset();
            }
            DragStarted = false;
            Redraw();
            return;
        }
        e.Skip();
    });
    PositionToolButtons();
    return true;
}

void CAlmanac::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    CGANTT::ForgetElements(doomed);
    Areas.clear();
    DrawnRects.clear();
    m_tasksByPlace.clear();
    if (HitElement && doomed.count(HitElement)) HitElement = nullptr;
}

void CAlmanac::PositionToolButtons() {
    CGANTT::PositionToolButtons();
    if (!GetHandle()) return;
    const float s = GetScreenScaleFactor();
    const int cy = GetClientSize().y, cx = GetClientSize().x;
    if (SecondButton) {
        SecondButton->SetSize(static_cast<int>(22 * s), static_cast<int>(cy - 20 * s), static_cast<int>(21 * s),
                              static_cast<int>(20 * s));
        SecondButton->Show();
    }
    if (SelectedOnlyButton) {
        SelectedOnlyButton->SetSize(static_cast<int>(42 * s), static_cast<int>(cy - 20 * s), static_cast<int>(21 * s),
                                    static_cast<int>(20 * s));
        SelectedOnlyButton->Show();
    }
    if (ResourceCombo) {
        ResourceCombo->SetSize(static_cast<int>(65 * s), static_cast<int>(cy - 22 * s),
                               std::max(10, static_cast<int>(cx - 100 * s)), static_cast<int>(24 * s));
        // The sheet's resource choice is the only way to pick the resource
        // its presses record.
        ResourceCombo->Show(LayoutKind() == 2);
    }
    for (wxBitmapButton* b : FilterButtons)
        if (b) b->Hide();
}

// --- Range model ---

void CAlmanac::SetRangeFromUnit() {
    const IViewHost* view = const_cast<CAlmanac*>(this)->GetView();
    const int64_t span = view ? const_cast<IViewHost*>(view)->GetViewEnd() - const_cast<IViewHost*>(view)->GetViewStart() : 0;
    const int unit = Settings.PeriodUnit;
    if (unit == 7 || (unit == 1 && span < 2419200)) {
        RangeStart = 28800;
        RangeEnd = 57600;
        RulerStep = 3600;
        RangeMode = 0;
    } else if (unit == 6 || (unit == 1 && span < 5184000)) {
        RangeStart = 0;
        RangeEnd = 604800;
        RulerStep = 86400;
        RangeMode = 1;
    } else {
        RangeStart = 0;
        RangeEnd = 2678400;
        RulerStep = 86400;
        RangeMode = 2;
    }
}

int CAlmanac::LayoutKind() const {
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    switch (type) {
        case 1: case 2: case 3: case 4: case 7: case 10: return 0;
        case 40: return 1;
        default: return 2;
    }
}

RectF CAlmanac::BodyRect() {
    RectF chart;
    GetChartRect(chart);
    const float header = GetHeaderHeight();
    const float bottom = chart.Y + chart.Height;
    chart.Y = std::max(chart.Y, header);
    chart.Height = std::max(0.0f, bottom - chart.Y);
    return chart;
}

void CAlmanac::GetBand(int row, float& top, float& height) {
    if (RowBands && Table && row >= 0 && row < Table->GetRowCount()) {
        GetRowPosition(row, top, height);
        return;
    }
    const RectF body = BodyRect();
    top = body.Y;
    height = body.Height;
}

TimeValue CAlmanac::PointToTime(wxPoint point) {
    IViewHost* view = GetView();
    TimeValue result = view ? view->GetViewStart() : 0;
    float top = 0, height = 0;
    int row = -1;
    if (RowBands && Table) {
        for (int r = std::max(0, Table->GetFirstVisibleRow()); r < Table->GetRowCount(); ++r) {
            float t = 0, h = 0;
            GetRowPosition(r, t, h);
            if (point.y >= t && point.y < t + h) {
                row = r;
                break;
            }
            if (t > point.y) break;
        }
        if (row < 0) return result;
    }
    GetBand(row, top, height);
    if (height <= 0) return result;
    const TimeValue at = XToTime(static_cast<float>(point.x));
    const float f = std::clamp((static_cast<float>(point.y) - top) / height, 0.0f, 1.0f);
    switch (RangeMode) {
        case 0: {
            const TimeValue day = TIME::DayStart(at);
            return day + RangeStart + static_cast<TimeValue>(static_cast<float>(RangeEnd - RangeStart) * f);
        }
        case 1:
        case 2: {
            // The blocks sit in a slice per day, the working window inside
            // it: the time is read back the same way.
            const int slices = RangeMode == 1 ? 7 : 31;
            const TimeValue base = RangeMode == 1 ? TIME::StartOfWeek(at) : TIME::StartOfMonth(at);
            const int slice = std::min(slices - 1, static_cast<int>(f * static_cast<float>(slices)));
            const float inside = f * static_cast<float>(slices) - static_cast<float>(slice);
            const int from = WorkFrom < WorkTo ? WorkFrom : 28800, to = WorkFrom < WorkTo ? WorkTo : 57600;
            return base + static_cast<TimeValue>(slice) * 86400 + from +
                   static_cast<TimeValue>(static_cast<float>(to - from) * inside);
        }
        default: return result;
    }
}

void CAlmanac::GetPeriodBounds(TimeValue t, TimeValue& start, TimeValue& end) {
    switch (Settings.PeriodUnit) {
        case 2:
            start = TIME::StartOfYear(t);
            end = TIME::EndOfYear(t) + 1;
            break;
        case 3:
            start = TIME::StartOfQuarter(t);
            end = TIME::EndOfQuarter(t) + 1;
            break;
        case 4:
            start = TIME::StartOfMonth(t);
            end = TIME::EndOfMonth(t) + 1;
            break;
        case 6:
            start = TIME::StartOfWeek(t);
            end = start + 604800;
            break;
        default: break;
    }
}

void CAlmanac::SerializeSettings(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        CGANTT::SerializeSettings(ar);
        Settings.Serialize(ar);
        return;
    }
    // Read whole into a scratch window first: a record cut short or with
    // an impossible count raises the open's error and changes nothing.
    CAlmanac scratch;
    scratch.CGANTT::SerializeSettings(ar);
    scratch.Settings.Serialize(ar);
    Data = scratch.Data;
    TakeWindowSettings(scratch);
    // The record's stamps too: a window never made is stored again from
    // what was read, and must write the same bytes.
    Data.Created = scratch.Data.Created;
    Data.Changed = scratch.Data.Changed;
    SnapStep = scratch.SnapStep;
    Settings = scratch.Settings;
    Settings.PendingRefresh = 1;
    DragElement = nullptr;
    HitElement = nullptr;
    if (CurrentField >= Settings.FieldCount()) CurrentField = -1;
    if (GetHandle()) Redraw();
}

// --- Commands ---

void CAlmanac::RecordSettingsUndo(const std::function<void()>& change) {
    CVexoDoc* doc = Doc();
    if (!doc) {
        change();
        if (GetHandle()) Redraw();
        return;
    }
    CEditCommit step(doc);
    step.ViewSettings(m_state);
    change();
    Settings.Rebuild = 1;
    step.Push(kSettingsCaption, Refresh::NoPanels | Refresh::NoProperties | Refresh::NoDateButtons | Refresh::NoViews |
                                    Refresh::NoWaitCursor | Refresh::NotModified);
    if (GetHandle()) Redraw();
}

void CAlmanac::SetSlotLength(int seconds) {
    if (SnapStep == seconds) return;
    RecordSettingsUndo([&] { SnapStep = seconds; });
}

void CAlmanac::ToggleSelectedOnly() {
    RecordSettingsUndo([&] {
        Settings.CumulativeMode = Settings.CumulativeMode ? 0 : 1;
        SelectedOnly = !SelectedOnly;
    });
    if (SelectedOnlyButton) {
        SelectedOnlyButton->SetBitmapLabel(ChartToolFace(1, SelectedOnly));
        SelectedOnlyButton->SetBitmapPressed(ChartToolFace(1, !SelectedOnly));
    }
}

int CAlmanac::FieldAtClick() const {
    const float s = GetScreenScaleFactor();
    const int i = static_cast<int>(std::trunc((static_cast<float>(ContextPoint.x) - 84 * s) / (100 * s)));
    return i >= 0 && i < Settings.FieldCount() ? i : -1;
}

CMenuNode CAlmanac::BuildSettingsMenu() {
    CMenuNode menu;
    for (const UnitCommand& u : kUnitCommands) {
        // The settings menu leaves out years, quarters, two weeks and hours.
        if (u.Command == 32813 || u.Command == 32814 || u.Command == 32816 || u.Command == 32820) continue;
        menu.Append(CMenuNode::Item(u.Command, u.Code == 1 ? TextOr(629, L"Automatic") : CTimeTable::UnitLabel(u.Code)));
    }
    UpdateMenuStates(menu);
    return menu;
}

CMenuNode CAlmanac::BuildContextMenu() {
    CMenuNode menu;
    CMenuNode slots = CMenuNode::Popup(TextOr(34767, L"Snap"));
    const wchar_t* names[] = {L"5min", L"10min", L"15min", L"20min", L"30min"};
    for (size_t k = 0; k < 5; ++k) slots.Append(CMenuNode::Item(kSlotLengths[k].first, names[k]));
    menu.Append(std::move(slots));
    CMenuNode items = CMenuNode::Popup(TextOr(465, L"Show"));
    items.Append(CMenuNode::Item(34011, TextOr(34011, L"Tasks")));
    items.Append(CMenuNode::Item(34012, TextOr(34012, L"Assignments")));
    menu.Append(std::move(items));
    menu.Append(CMenuNode::Line());
    menu.Append(CMenuNode::Item(33263, TextOr(33263, L"Clear value")));
    menu.Append(CMenuNode::Item(33261, TextOr(33261, L"Clear field values")));
    menu.Append(CMenuNode::Item(33262, TextOr(33262, L"Clear project budget")));
    menu.Append(CMenuNode::Item(33308, TextOr(33308, L"Reset")));
    menu.Append(CMenuNode::Item(33541, TextOr(33541, L"Save as default")));
    UpdateMenuStates(menu);
    return menu;
}

bool CAlmanac::ProjectBandAt(wxPoint at, int& row, int& index, float& top, float& height) {
    if (!Table || static_cast<float>(at.y) <= GetHeaderHeight()) return false;
    row = -1;
    for (int r = std::max(0, Table->GetFirstVisibleRow()); r < Table->GetRowCount(); ++r) {
        GetRowPosition(r, top, height);
        if (at.y >= top && at.y < top + height) {
            row = r;
            break;
        }
    }
    if (row < 0 || !Table->IsDataRow(row) || !dynamic_cast<CProject*>(Table->GetRowObject(row))) return false;
    const int n = Settings.FieldCount();
    if (n < 1 || height <= 0) return false;
    const int b = static_cast<int>(std::trunc((static_cast<float>(at.y) - top) / (height / static_cast<float>(n))));
    index = n - b - 1;
    // A band past the fields names none.
    return index >= 0 && index < n;
}

bool CAlmanac::OpenCellEditor(wxPoint at) {
    int row = -1, index = -1;
    float top = 0, height = 0;
    if (!CellEdit || LayoutKind() != 2 || !IsDocumentEditable() || !ProjectBandAt(at, row, index, top, height))
        return false;
    auto* project = static_cast<CProject*>(Table->GetRowObject(row));
    // Only the units with bounds of their own (years, quarters, months,
    // weeks) give a period.
    TimeValue start = 0, finish = 0;
    int column = 0;
    if (!PeriodAt(at, start, finish, column) || start >= finish) return false;
    EditRow = row;
    EditField = Settings.GetField(index)->FieldNo;
    EditStart = start;
    EditFinish = finish;
    double value = 0;
    int origin = 0;
    bool money = true;
    project->SumFieldInPeriod(EditField, value, EditStart, EditFinish, origin, money);
    std::wstring shown;
    CNumber(std::isfinite(value) ? value : 0).Format(shown, 0);
    // Over the pressed day's column, in the field's band of the row (bands
    // counted from the last field as the commands count them).
    const int n = Settings.FieldCount();
    const float band = height / static_cast<float>(n);
    const float y = std::trunc(top + band * static_cast<float>(n - index - 1));
    const int x = static_cast<int>(static_cast<float>(column) * ColumnWidth);
    CellEdit->Enable();
    CellEdit->SetSize(x, static_cast<int>(y), std::max(static_cast<int>(ColumnWidth), 40),
                      std::max(static_cast<int>(band), 16));
    CellEdit->SetColors(*wxBLACK, *wxWHITE);
    CellEdit->ChangeValue(wxString(shown.c_str()));
    CellEdit->Show();
    CellEdit->SetFocus();
    CellEdit->SelectAll();
    CellEditOpen = true;
    return true;
}

bool CAlmanac::PeriodAt(wxPoint point, TimeValue& start, TimeValue& finish, int& column) {
    TimeValue t = XToTime(static_cast<float>(point.x));
    if (LayoutKind() == 2) {
        if (!SheetDayAt(point, t, column)) return false;
        t += 43200;
    }
    GetPeriodBounds(t, start, finish);
    return true;
}

bool CAlmanac::FieldPeriodCommand(int id) {
    const wxPoint at = ContextPoint;
    int row = -1, index = -1, column = 0;
    float top = 0, height = 0;
    TimeValue start = 0, finish = 0;
    if (!ProjectBandAt(at, row, index, top, height) || !PeriodAt(at, start, finish, column)) return false;
    auto* project = static_cast<CProject*>(Table->GetRowObject(row));
    EditRow = row;
    EditField = Settings.GetField(index)->FieldNo;
    EditStart = start;
    EditFinish = finish;
    CVexoDoc* doc = Doc();
    CEditCommit step(doc);
    step.Collection(&project->Budget);
    if (id == 33262) {
        for (int i = project->Budget.GetSize() - 1; i >= 0; --i) {
            CBaseData* r = project->Budget.GetAt(i);
            project->Budget.RemoveAt(i);
            delete r;
        }
        project->RecalcBudget();
    } else if (id == 33263) {
        project->ClearPeriodValue(EditField, EditStart, EditFinish);
    } else {
        project->ClearBudgetField(EditField);
    }
    step.Push(712);
    if (GetHandle()) Redraw();
    return true;
}

void CAlmanac::HandleEditKey(int key) {
    if (key == 13) StoreEditorText();
}

bool CAlmanac::StoreEditorText() {
    // Only an open editor stores: a plain Enter on the almanac writes no
    // empty text into a budget.
    if (!CellEditOpen || !CellEdit || !Table) return true;
    if (EditRow < 0 || EditRow >= Table->GetRowCount() || !Table->IsDataRow(EditRow)) return true;
    auto* project = dynamic_cast<CProject*>(Table->GetRowObject(EditRow));
    if (!project || EditStart >= EditFinish) return true;
    double value = 0;
    std::wstring error;
    if (!CBudget::ParseBudgetText(CellEdit->GetValue().ToStdWstring(), value, error)) {
        ShowErrorMessage(error);
        return false;
    }
    CEditCommit step(Doc());
    step.Collection(&project->Budget);
    project->SetPeriodValue(EditField, value, EditStart, EditFinish);
    step.Push(CBudget::kValueCaption);
    if (GetHandle()) Redraw();
    return true;
}

void CAlmanac::OnEditorKey(GridKey key) {
    if (!CellEditOpen) return;
    switch (key) {
        case GridKey::Enter:
            // A refused text stays in the editor to be mended.
            if (!StoreEditorText()) return;
            CloseCellEditor();
            break;
        case GridKey::Left:
        case GridKey::Right:
        case GridKey::Up:
        case GridKey::Down: CloseCellEditor(); break;
        default: break;
    }
}

void CAlmanac::CloseCellEditor() {
    CellEditOpen = false;
    if (CellEdit) CellEdit->EndFor(*this);
}

bool CAlmanac::OnAlmanacCommand(int id) {
    try {
        if (id == IdSelectedOnlyButton) {
            ToggleSelectedOnly();
            return true;
        }
        if (id == IdSecondButton || id == IdPaletteButton) {
            const CMenuNode menu = id == IdSecondButton ? BuildSettingsMenu() : BuildContextMenu();
            const int chosen = TrackPopup(menu, ScreenToClient(wxGetMousePosition()));
            if (chosen != 0) OnAlmanacCommand(chosen);
            return true;
        }
        if (id > IdAddFieldBase && id < IdAddFieldBase + 599) {
            RecordSettingsUndo([&] {
                auto f = std::make_unique<CGraphField>();
                f->Text = Settings.Text;
                f->FieldNo = id - IdAddFieldBase;
                Settings.Fields.push_back(std::move(f));
            });
            return true;
        }
        if (id > IdChangeFieldBase && id < IdChangeFieldBase + 599) {
            if (CurrentField >= 0 && CurrentField < Settings.FieldCount())
                RecordSettingsUndo([&] { Settings.GetField(CurrentField)->FieldNo = id - IdChangeFieldBase; });
            return true;
        }
    } catch (const CInvalidArgException&) {
        return true;
    }
    return RunChartCommand(id);
}

void CAlmanac::BuildChartCommands(CCommandTable& t) {
    auto editable = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); };
    auto change = [this](std::function<void()> f) {
        return [this, f] { RecordSettingsUndo(f); };
    };
    for (const UnitCommand& u : kUnitCommands) {
        const int code = u.Code;
        t.On(u.Command, change([this, code] { Settings.PeriodUnit = code; }), [this, code](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = Settings.PeriodUnit == code;
        });
    }
    for (int d = 0; d <= 3; ++d)
        t.On(32859 + d, change([this, d] { Settings.DisplayMode = d; }), [this, d](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = Settings.DisplayMode == d;
        });
    const std::pair<int, int> modes[] = {{32883, 0}, {32879, 1}, {32885, 2}};
    for (const auto& [id, mode] : modes) {
        const int m = mode;
        t.On(id, change([this, m] { Settings.CumulativeMode = m; }), [this, m](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = m != 0 && Settings.CumulativeMode == m;
        });
    }
    t.On(33366, [this] { ToggleSelectedOnly(); }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = Settings.CumulativeMode != 0;
    });
    t.On(32884, change([this] { Settings.LayoutMode = Settings.LayoutMode == 0 ? 1 : 0; }), [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = Settings.LayoutMode != 0;
    });
    for (int k = 0; k < 3; ++k) {
        t.On(33120 + k, change([this, k] { Settings.LayoutMode = k; }), [this, k](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = Settings.LayoutMode == k;
        });
        t.On(33244 + k, change([this, k] { Settings.MatrixOption1 = k; }), [this, k](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = Settings.MatrixOption1 == k;
        });
        t.On(33247 + k, change([this, k] { Settings.MatrixOption2 = k; }), [this, k](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = Settings.MatrixOption2 == k;
        });
    }
    t.On(33135, [this] {
        const int i = FieldAtClick();
        if (i < 0) return;
        if (CVexoDoc* doc = Doc()) doc->RefreshProperties();
        RecordSettingsUndo([&] {
            Settings.Fields.erase(Settings.Fields.begin() + i);
            CurrentField = -1;
        });
    });
    auto twoFields = [this](CCmdUI& ui) { ui.Enabled = Settings.FieldCount() > 1; };
    t.On(33136, [this] {
        const int i = FieldAtClick();
        if (i > 0) RecordSettingsUndo([&] { Settings.MoveFieldUp(i); });
    }, twoFields);
    t.On(33137, [this] {
        const int i = FieldAtClick();
        if (i >= 0 && i + 1 < Settings.FieldCount()) RecordSettingsUndo([&] { Settings.MoveFieldDown(i); });
    }, twoFields);
    for (const auto& [id, seconds] : kSlotLengths) {
        const int s = seconds;
        t.On(id, [this, s] { SetSlotLength(s); }, [this, s, editable](CCmdUI& ui) {
            editable(ui);
            ui.Checked = SnapStep == s;
        });
    }
    t.On(34011, change([this] { ItemSwitch = 0; }), [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Checked = ItemSwitch == 0;
    });
    t.On(34012, change([this] { ItemSwitch = 1; }), [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Checked = ItemSwitch == 1;
    });
    for (int id : {33261, 33262, 33263}) t.On(id, [this, id] { FieldPeriodCommand(id); });
    t.On(33308, change([this] {
        if (CTimeTableData* defaults = OptionsRecord()) Settings = *defaults;
        CurrentField = -1;
    }));
    t.On(33541, [this] {
        if (CTimeTableData* defaults = OptionsRecord()) *defaults = Settings;
    });
    auto own = [this](int id) { OnAlmanacCommand(id); };
    auto ownState = [this](int id, CCmdUI& ui) {
        ui.Enabled = true;
        if (id >= IdChangeFieldBase && CurrentField >= 0 && CurrentField < Settings.FieldCount())
            ui.Checked = Settings.GetField(CurrentField)->FieldNo == id - IdChangeFieldBase;
    };
    t.OnRange(IdAddFieldBase + 1, IdAddFieldBase + 598, own, ownState);
    t.OnRange(IdChangeFieldBase + 1, IdChangeFieldBase + 598, own, ownState);
    CGANTT::BuildChartCommands(t);
}

}  // namespace lumora
