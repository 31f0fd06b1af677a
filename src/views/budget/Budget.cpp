#include "views/budget/Budget.h"

#include <wx/bmpbuttn.h>

#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/project/Project.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/ReleasedHolders.h"
#include "views/StyleDialogs.h"
#include "views/ViewGlobals.h"
#include "views/graph/Graph.h"
#include "views/grid/CellEdit.h"
#include "views/timetable/TimeTable.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

CTimeTableData* OptionsRecord() { return dynamic_cast<CTimeTableData*>(Options().BudgetTableData.Record.get()); }

std::function<bool(CText&)>& FontQuestion() {
    static std::function<bool(CText&)> question;
    return question;
}

std::function<bool(CFill&)>& FillQuestion() {
    static std::function<bool(CFill&)> question;
    return question;
}

std::function<bool(CLine&)>& LineQuestion() {
    static std::function<bool(CLine&)> question;
    return question;
}

std::wstring TextOr(int id, const wchar_t* fallback) {
    std::wstring s = LoadResString(id);
    return s.empty() ? std::wstring(fallback) : s;
}

// The unit commands and the codes they set.
struct UnitCommand {
    int Command, Code;
};
constexpr UnitCommand kUnitCommands[] = {{32813, 2}, {32814, 3}, {32815, 4}, {32816, 5}, {32817, 6},
                                         {32818, 7}, {32820, 8}, {32821, 9}, {32822, 10}};

// The style questions: a test's when set, else the style dialogs.
bool AskFont(wxWindow* parent, CText& text) {
    if (FontQuestion()) return FontQuestion()(text);
    return AskTextStyle(parent, text);
}

bool AskFill(wxWindow* parent, CFill& fill) {
    if (FillQuestion()) return FillQuestion()(fill);
    return EditAreaStyle(parent, fill);
}

bool AskLine(wxWindow* parent, CLine& line) {
    if (LineQuestion()) return LineQuestion()(line);
    return EditLineStyle(parent, line);
}

}  // namespace

// What a settings step holds: the settings record.
class CBudget::SettingsState : public CBaseData {
public:
    explicit SettingsState(CBudget* owner) : Owner(owner) {}
    void SerializeState(CVexoArchive& ar) override {
        if (!Owner) return;
        Owner->Settings.Serialize(ar);
        if (ar.IsLoading()) Owner->AfterSettingsRestored();
    }
    CBudget* Owner;
};

void CBudget::SetFontQuestion(std::function<bool(CText&)> question) { FontQuestion() = std::move(question); }
void CBudget::SetFillQuestion(std::function<bool(CFill&)> question) { FillQuestion() = std::move(question); }
void CBudget::SetLineQuestion(std::function<bool(CLine&)> question) { LineQuestion() = std::move(question); }

CBudget::CBudget() {
    // The record's own defaults: no copy of the program's is taken here.
    ShowElementInfo = false;
    m_state = new SettingsState(this);
}

CBudget::~CBudget() { ReleaseStepHolder(m_state); }

CVexoDoc* CBudget::Doc() const { return GetDocument() ? GetDocument() : GetViewDocument(); }

bool CBudget::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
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
    SecondButton = make(2, 758, IdSecondButton);
    CumulativeButton = make(1, 757, IdCumulativeButton);
    // Several lines inside, one shown: the arrows then stay the editor's
    // for the toolkit instead of moving the focus on.
    CellEdit = new CCellEdit(this, IdCellEdit,
                             wxTE_MULTILINE | wxTE_DONTWRAP | wxTE_NO_VSCROLL | wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB |
                                 wxTE_CENTRE | wxBORDER_SIMPLE);
    CellEdit->Hide();
    CellEdit->Owner = [this](GridKey key, GridMods) { OnEditorKey(key); };
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        const wxObject* from = e.GetEventObject();
        if (from == CumulativeButton) OnBudgetCommand(IdCumulativeButton);
        else if (from == SecondButton) OnBudgetCommand(IdSecondButton);
        else e.Skip();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (!HandleKey(e.GetKeyCode(), e.AltDown(), e.ControlDown())) e.Skip();
    });
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
        const int c = e.GetUnicodeKey();
        if (c == WXK_NONE || c < 32 || e.AltDown() || e.ControlDown() || CellEditOpen) {
            e.Skip();
            return;
        }
        if (!SelectedCellReady()) return;
        if (c == 113) {
            OpenCellEditor(std::wstring(), true);
        } else {
            OpenCellEditor(std::wstring(1, static_cast<wchar_t>(c)), false);
        }
    });
    UpdateButtonFaces();
    PositionToolButtons();
    return true;
}

CBaseArray* CBudget::FieldArray() {
    // The collection of the part's data type: for projects the project
    // list, whose fields hold the budget figures.
    CBaseArray* fields = nullptr;
    if (CVexoDoc* doc = Doc()) fields = doc->GetDataArray(ViewPart ? ViewPart->GetDataType() : 0, -1);
    if (!fields && ViewPart) fields = ViewPart->GetFieldArray();
    return fields;
}

void CBudget::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    CGANTT::ForgetElements(doomed);
    Cells.clear();
}

void CBudget::UpdateButtonFaces() {
    const bool on = Settings.CumulativeMode != 0;
    CumulativePressed = on;
    if (!CumulativeButton) return;
    CumulativeButton->SetBitmapLabel(ChartToolFace(1, on));
    CumulativeButton->SetBitmapPressed(ChartToolFace(1, !on));
}

void CBudget::AfterSettingsRestored() {
    Settings.Rebuild = 1;
    if (CurrentField >= Settings.FieldCount()) CurrentField = -1;
    UpdateButtonFaces();
    if (GetHandle()) Redraw();
}

void CBudget::SerializeSettings(CVexoArchive& ar) {
    CGANTT::SerializeSettings(ar);
    Settings.Serialize(ar);
    if (ar.IsLoading()) {
        CurrentField = -1;
        UpdateButtonFaces();
        if (GetHandle()) Redraw();
    }
}

void CBudget::PositionToolButtons() {
    CGANTT::PositionToolButtons();
    if (!GetHandle()) return;
    const float s = GetScreenScaleFactor();
    const int y = static_cast<int>(static_cast<float>(GetClientSize().y) - 20 * s);
    const std::pair<wxBitmapButton*, int> buttons[] = {{SecondButton, 22}, {CumulativeButton, 42}};
    for (const auto& [b, x] : buttons) {
        if (!b) continue;
        b->SetSize(x, y, 21, 20);
        b->Show();
    }
    for (wxBitmapButton* b : FilterButtons)
        if (b) b->Hide();
}

// --- Geometry ---

void CBudget::GetPeriodBounds(TimeValue t, TimeValue& start, TimeValue& end) {
    switch (Settings.PeriodUnit) {
        case 2:
            start = TIME::StartOfYear(t);
            end = TIME::EndOfYear(t);
            break;
        case 3:
            start = TIME::StartOfQuarter(t);
            end = TIME::EndOfQuarter(t);
            break;
        case 4:
            start = TIME::StartOfMonth(t);
            end = TIME::EndOfMonth(t);
            break;
        case 6:
            start = TIME::StartOfWeek(t);
            end = start + 604799;
            break;
        case 7:
            start = t - ((t % 86400) + 86400) % 86400;
            end = start + 86399;
            break;
        default: break;
    }
    PeriodLength = end - start;
}

void CBudget::BuildPeriods(int unit, TimeValue viewStart, TimeValue viewEnd,
                           std::vector<std::pair<TimeValue, TimeValue>>& out) {
    out.clear();
    const int y0 = TIME::GetYear(viewStart), y1 = TIME::GetYear(viewEnd);
    auto floorDay = [](TimeValue t) { return t - ((t % 86400) + 86400) % 86400; };
    switch (unit) {
        case 2:
            for (int y = y0 - 1; y <= y1; ++y) out.emplace_back(TIME::MakeTime(y, 1, 1), TIME::MakeTime(y + 1, 1, 1));
            break;
        case 3:
            for (int y = y0 - 1; y <= y1; ++y)
                for (int m : {1, 4, 7, 10}) {
                    const TimeValue p = TIME::MakeTime(y, m, 1);
                    out.emplace_back(p, TIME::EndOfQuarter(p) + 1);
                }
            break;
        case 4:
            for (int y = y0 - 1; y <= y1; ++y)
                for (int m = 1; m <= 12; ++m) out.emplace_back(TIME::MakeTime(y, m, 1), TIME::EndOfMonthOf(y, m) + 1);
            break;
        case 5:
        case 6: {
            // A year of 52 weeks has no week 53: its "week 53" is week 1 of
            // the next year, which that year lists itself.
            const int step = unit == 5 ? 2 : 1;
            for (int y = y0 - 1; y <= y1; ++y) {
                const TimeValue nextYear = TIME::StartOfWeekNumber(y + 1, 1);
                for (int w = 1; w <= 53; w += step) {
                    const TimeValue p = TIME::StartOfWeekNumber(y, w);
                    if (p >= nextYear) break;
                    const TimeValue q = unit == 5 ? std::min(TIME::StartOfWeekNumber(y, w + 2), nextYear) : p + 604800;
                    out.emplace_back(p, q);
                }
            }
            break;
        }
        case 7:
            for (TimeValue p = floorDay(viewStart); p <= floorDay(viewEnd) + 86400; p += 86400) out.emplace_back(p, p + 86400);
            break;
        default: break;
    }
}

bool CBudget::GetCellPeriod(TimeValue t, TimeValue& start, TimeValue& finish) {
    const int unit = Settings.PeriodUnit;
    if (unit == 5) {
        std::vector<std::pair<TimeValue, TimeValue>> periods;
        BuildPeriods(5, t, t, periods);
        for (const auto& [p, q] : periods)
            if (t >= p && t < q) {
                start = p;
                finish = q;
                PeriodLength = q - p - 1;
                return true;
            }
        return false;
    }
    if (unit < 2 || unit > 7) return false;
    TimeValue s = 0, e = 0;
    GetPeriodBounds(t, s, e);
    start = s;
    finish = e + 1;
    return true;
}

int CBudget::LegendIndexAt(float x, float scale) {
    return static_cast<int>(std::trunc((x - 84 * scale) / (100 * scale)));
}

bool CBudget::InLegendZone(float y) const {
    const float s = GetScreenScaleFactor();
    return y > static_cast<float>(GetClientSize().y) - 63 * s;
}

int CBudget::ShownFieldCount() const {
    int n = 0;
    for (const auto& f : Settings.Fields)
        if (f->Flag11) ++n;
    return n;
}

CGraphField* CBudget::GetFieldOfBand(int band) {
    if (band < 0) return nullptr;
    int k = 0;
    for (int i = Settings.FieldCount() - 1; i >= 0; --i) {
        CGraphField* f = Settings.Fields[static_cast<size_t>(i)].get();
        if (!f->Flag11) continue;
        if (k == band) return f;
        ++k;
    }
    return nullptr;
}

int CBudget::Decimals() const { return std::clamp(Settings.DisplayMode, 0, 3); }

std::wstring CBudget::CellText(double value, bool money) const {
    std::wstring text;
    if (money) {
        CVexoDoc* doc = Doc();
        const std::wstring* symbol = doc && !doc->CurrencySymbolText.empty() ? &doc->CurrencySymbolText : nullptr;
        CCurrency(value).Format(text, Decimals(), symbol);
    } else {
        CNumber(value).Format(text, Decimals());
    }
    return text;
}

// --- Fields and settings ---

void CBudget::AddField(int fieldNo) {
    auto f = std::make_unique<CGraphField>();
    f->Text = Settings.Text;
    f->FieldNo = fieldNo;
    Settings.Fields.push_back(std::move(f));
    Settings.Rebuild = 1;
}

void CBudget::RecordSettingsUndo(const std::function<void()>& change) {
    CVexoDoc* doc = Doc();
    if (!doc) {
        if (change) change();
        if (GetHandle()) Redraw();
        return;
    }
    CEditCommit step(doc);
    step.ViewSettings(m_state);
    if (change) change();
    Settings.Rebuild = 1;
    step.Push(kSettingsCaption, Refresh::NoPanels | Refresh::NoProperties | Refresh::NoDateButtons | Refresh::NoViews |
                                    Refresh::NoWaitCursor | Refresh::NotModified);
    if (GetHandle()) Redraw();
}

void CBudget::SetCumulativeMode(int mode) {
    Settings.CumulativeMode = mode;
    UpdateButtonFaces();
    if (GetHandle()) Redraw();
}

// --- Budget commands ---

bool CBudget::CellAtLastPoint(CProject*& project) {
    project = nullptr;
    int row = -1, band = -1;
    TimeValue t = 0;
    if (!LocateCell(LastPoint, row, band, t)) return false;
    if (!ViewPart || ViewPart->GetDataType() != DataType::Project) return false;
    CGraphField* f = GetFieldOfBand(band);
    project = dynamic_cast<CProject*>(Table->GetRowObject(row));
    if (!f || !project) return false;
    EditRow = row;
    EditField = f->FieldNo;
    return GetCellPeriod(t, EditStart, EditFinish);
}

namespace {

// One step of a project's budget rows around a change.
bool BudgetStep(CVexoDoc* doc, CProject& project, const std::function<void()>& change) {
    if (!doc) {
        change();
        return true;
    }
    CEditCommit step(doc);
    step.Collection(&project.Budget);
    change();
    step.Push(CBudget::kValueCaption);
    return true;
}

}  // namespace

bool CBudget::ClearProjectBudget() {
    CProject* project = nullptr;
    if (!CellAtLastPoint(project) || !IsDocumentEditable()) return false;
    BudgetStep(Doc(), *project, [&] {
        for (int i = project->Budget.GetSize() - 1; i >= 0; --i) {
            CBaseData* row = project->Budget.GetAt(i);
            project->Budget.RemoveAt(i);
            delete row;
        }
        project->RecalcBudget();
    });
    if (GetHandle()) Redraw();
    return true;
}

bool CBudget::ClearCellValue() {
    CProject* project = nullptr;
    if (!CellAtLastPoint(project) || !IsDocumentEditable()) return false;
    BudgetStep(Doc(), *project, [&] { project->ClearPeriodValue(EditField, EditStart, EditFinish); });
    if (GetHandle()) Redraw();
    return true;
}

bool CBudget::ClearFieldValues() {
    CProject* project = nullptr;
    if (!CellAtLastPoint(project) || !IsDocumentEditable()) return false;
    BudgetStep(Doc(), *project, [&] { project->ClearBudgetField(EditField); });
    if (GetHandle()) Redraw();
    return true;
}

// --- Menus and commands ---

CMenuNode CBudget::BuildCellsMenu() {
    CMenuNode menu;
    CMenuNode units = CMenuNode::Popup(TextOr(758, L"Period"));
    for (const UnitCommand& u : kUnitCommands) units.Append(CMenuNode::Item(u.Command, CTimeTable::UnitLabel(u.Code)));
    menu.Append(std::move(units));
    CMenuNode decimals = CMenuNode::Popup(TextOr(33863, L"Decimals"));
    for (int d = 0; d <= 3; ++d) decimals.Append(CMenuNode::Item(32859 + d, Format(L"%d", d)));
    menu.Append(std::move(decimals));
    CMenuNode sums = CMenuNode::Popup(TextOr(33366, L"Cumulative"));
    sums.Append(CMenuNode::Item(32883, TextOr(32883, L"Per period")));
    sums.Append(CMenuNode::Item(32879, TextOr(32879, L"Cumulative")));
    sums.Append(CMenuNode::Item(32885, TextOr(32885, L"Cumulative from the start")));
    menu.Append(std::move(sums));
    // The strings of these ids name other things: the entries carry their
    // own texts.
    CMenuNode gantt = CMenuNode::Popup(TextOr(720, L"Gantt"));
    const wchar_t* layers[] = {L"No Gantt bars", L"Gantt bars under the values", L"Gantt bars over the values"};
    for (int k = 0; k < 3; ++k) gantt.Append(CMenuNode::Item(33120 + k, layers[k]));
    menu.Append(std::move(gantt));
    CMenuNode align = CMenuNode::Popup(TextOr(33244, L"Alignment"));
    const wchar_t* aligns[] = {L"Left", L"Centre", L"Right", L"Top", L"Middle", L"Bottom"};
    for (int k = 0; k < 6; ++k) align.Append(CMenuNode::Item(33244 + k, aligns[k]));
    menu.Append(std::move(align));
    menu.Append(CMenuNode::Line());
    menu.Append(CMenuNode::Item(33263, TextOr(33263, L"Clear value")));
    menu.Append(CMenuNode::Item(33261, TextOr(33261, L"Clear field values")));
    menu.Append(CMenuNode::Item(33262, TextOr(33262, L"Clear project budget")));
    menu.Append(CMenuNode::Line());
    menu.Append(CMenuNode::Item(33363, TextOr(33363, L"Line style")));
    menu.Append(CMenuNode::Item(33364, TextOr(33364, L"Text style")));
    menu.Append(CMenuNode::Item(33308, TextOr(33308, L"Reset")));
    menu.Append(CMenuNode::Item(33541, TextOr(33541, L"Save as default")));
    UpdateMenuStates(menu);
    return menu;
}

CMenuNode CBudget::BudgetFieldMenu(CBaseArray& fields, int base, int marked, const std::wstring& caption) {
    // The budget fields carry their own bit; they are no columns of the
    // table, so the shown bit is not asked for, and a field without a
    // caption still has its place in the menu.
    constexpr CFieldDefBits kBudgetBit = 0x100000;
    return CTimeTable::FieldChoiceMenu(
        fields, base, marked, caption, [](const CFieldDef& def) { return (def.Flags & kBudgetBit) != 0; }, true);
}

CMenuNode CBudget::BuildLegendMenu() {
    CMenuNode menu;
    if (CBaseArray* fields = FieldArray()) {
        const CGraphField* field =
            CurrentField >= 0 && CurrentField < Settings.FieldCount() ? Settings.GetField(CurrentField) : nullptr;
        menu.Append(BudgetFieldMenu(*fields, IdAddFieldBase, -1, TextOr(456, L"Add field")));
        menu.Append(BudgetFieldMenu(*fields, IdChangeFieldBase, field ? field->FieldNo : -1,
                                    TextOr(457, L"Change field")));
    }
    menu.Append(CMenuNode::Line());
    menu.Append(CMenuNode::Item(33148, TextOr(33148, L"Show")));
    menu.Append(CMenuNode::Item(33136, TextOr(33136, L"Move Left")));
    menu.Append(CMenuNode::Item(33137, TextOr(33137, L"Move Right")));
    menu.Append(CMenuNode::Item(33143, TextOr(33143, L"Fill")));
    menu.Append(CMenuNode::Item(33369, TextOr(33369, L"Text style")));
    menu.Append(CMenuNode::Item(33135, TextOr(33135, L"Remove")));
    UpdateMenuStates(menu);
    return menu;
}

bool CBudget::OnBudgetCommand(int id) {
    try {
        if (id == IdCumulativeButton) {
            RecordSettingsUndo([&] { SetCumulativeMode(Settings.CumulativeMode == 0 ? 1 : 0); });
            return true;
        }
        if (id > IdAddFieldBase && id < IdAddFieldBase + 599) {
            RecordSettingsUndo([&] { AddField(id - IdAddFieldBase); });
            return true;
        }
        if (id > IdChangeFieldBase && id < IdChangeFieldBase + 599) {
            if (CurrentField < 0 || CurrentField >= Settings.FieldCount()) return true;
            RecordSettingsUndo([&] { Settings.GetField(CurrentField)->FieldNo = id - IdChangeFieldBase; });
            return true;
        }
        if (id == IdSecondButton) {
            CMenuNode menu;
            for (const UnitCommand& u : kUnitCommands) menu.Append(CMenuNode::Item(u.Command, CTimeTable::UnitLabel(u.Code)));
            UpdateMenuStates(menu);
            const int chosen = TrackPopup(menu, ScreenToClient(wxGetMousePosition()));
            if (chosen != 0) OnBudgetCommand(chosen);
            return true;
        }
    } catch (const CInvalidArgException&) {
        // A field that went away between the menu and the command.
        return true;
    }
    return RunChartCommand(id);
}

void CBudget::BuildChartCommands(CCommandTable& t) {
    auto editable = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); };
    auto change = [this](std::function<void()> f) {
        return [this, f] { RecordSettingsUndo(f); };
    };
    auto legendField = [this]() -> int {
        const int i = LegendIndexAt(static_cast<float>(LastPoint.x), GetScreenScaleFactor());
        return i >= 0 && i < Settings.FieldCount() ? i : -1;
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
    t.On(32883, change([this] { SetCumulativeMode(0); }));
    t.On(32879, change([this] { SetCumulativeMode(1); }), [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = Settings.CumulativeMode == 1;
    });
    t.On(32885, change([this] { SetCumulativeMode(2); }), [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = Settings.CumulativeMode == 2;
    });
    t.On(33366, change([this] { SetCumulativeMode(Settings.CumulativeMode == 0 ? 1 : 0); }), [this](CCmdUI& ui) {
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
    t.On(33135, [this, legendField] {
        const int i = legendField();
        if (i < 0) return;
        if (CVexoDoc* doc = Doc()) doc->RefreshProperties();
        RecordSettingsUndo([&] {
            Settings.Fields.erase(Settings.Fields.begin() + i);
            CurrentField = -1;
        });
    });
    auto twoFields = [this](CCmdUI& ui) { ui.Enabled = Settings.FieldCount() > 1; };
    t.On(33136, [this, legendField] {
        const int i = legendField();
        if (i < 1) return;
        RecordSettingsUndo([&] { Settings.MoveFieldUp(i); });
    }, twoFields);
    t.On(33137, [this, legendField] {
        const int i = legendField();
        if (i < 0 || i + 1 >= Settings.FieldCount()) return;
        RecordSettingsUndo([&] { Settings.MoveFieldDown(i); });
    }, twoFields);
    t.On(33143, [this, legendField] {
        const int i = legendField();
        if (i < 0) return;
        CFill fill = Settings.GetField(i)->Fill;
        if (!AskFill(this, fill)) return;
        RecordSettingsUndo([&] {
            Settings.GetField(i)->Fill = fill;
            Settings.GetField(i)->Fill.DeleteBrush();
        });
    });
    auto current = [this]() -> CGraphField* {
        return CurrentField >= 0 && CurrentField < Settings.FieldCount() ? Settings.GetField(CurrentField) : nullptr;
    };
    t.On(33148, [this, current] {
        if (!current()) return;
        RecordSettingsUndo([&] { current()->Flag11 = current()->Flag11 ? 0 : 1; });
    }, [this, current](CCmdUI& ui) {
        ui.Enabled = current() && IsDocumentEditable();
        ui.Checked = current() && current()->Flag11;
    });
    t.On(33261, [this] { ClearFieldValues(); });
    t.On(33262, [this] { ClearProjectBudget(); });
    t.On(33263, [this] { ClearCellValue(); });
    t.On(33363, [this] {
        CLine line = Settings.Line;
        if (!AskLine(this, line)) return;
        RecordSettingsUndo([&] { Settings.Line = line; });
    });
    t.On(33364, [this] {
        CText text = Settings.Text;
        if (!AskFont(this, text)) return;
        RecordSettingsUndo([&] { Settings.Text = text; });
    });
    t.On(33369, [this, current] {
        if (!current()) return;
        CText text = current()->Text;
        if (!AskFont(this, text)) return;
        RecordSettingsUndo([&] { current()->Text = text; });
    });
    t.On(33308, change([this] {
        if (CTimeTableData* defaults = OptionsRecord()) Settings = *defaults;
        if (CTimeScaleData* scale = GetTimeScaleData()) {
            scale->RowLine = Options().BudgetScaleLine;
            scale->AxisText = Options().BudgetScaleText;
        }
        CurrentField = -1;
        UpdateButtonFaces();
    }));
    t.On(33541, [this] {
        if (CTimeTableData* defaults = OptionsRecord()) *defaults = Settings;
        if (CTimeScaleData* scale = GetTimeScaleData()) {
            Options().BudgetScaleLine = scale->RowLine;
            Options().BudgetScaleText = scale->AxisText;
        }
    });
    auto own = [this](int id) { OnBudgetCommand(id); };
    auto ownState = [this](int id, CCmdUI& ui) {
        ui.Enabled = true;
        if (id >= IdChangeFieldBase && CurrentField >= 0 && CurrentField < Settings.FieldCount())
            ui.Checked = Settings.GetField(CurrentField)->FieldNo == id - IdChangeFieldBase;
    };
    t.OnRange(IdAddFieldBase + 1, IdAddFieldBase + 598, own, ownState);
    t.OnRange(IdChangeFieldBase + 1, IdChangeFieldBase + 598, own, ownState);
    (void)editable;
    CGANTT::BuildChartCommands(t);
}

}  // namespace lumora
