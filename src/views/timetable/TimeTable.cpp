#include "views/timetable/TimeTable.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>

#include "document/DocumentSettings.h"
#include "document/VexoDoc.h"
#include "model/core/Types.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/StyleDialogs.h"
#include "views/ReleasedHolders.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/graph/Graph.h"
#include "views/matrix/MatrixOptions.h"
#include "views/paint/StylePaint.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

CTimeTableData* OptionsRecord() { return dynamic_cast<CTimeTableData*>(Options().TimeTableData.Record.get()); }

// The style questions; tests set them, else the style dialogs ask.
std::function<bool(CFill&)>& FillQuestion() {
    static std::function<bool(CFill&)> question;
    return question;
}
std::function<bool(CLine&)>& LineQuestion() {
    static std::function<bool(CLine&)> question;
    return question;
}
std::function<bool(CText&)>& TextQuestion() {
    static std::function<bool(CText&)> question;
    return question;
}

// The period units: command, code, label string ("2 %s" style labels for
// the two- and four-month units are made from the month's).
struct UnitCommand {
    int Command, Code;
};
constexpr UnitCommand kUnitCommands[] = {{32822, 1}, {32813, 2}, {32814, 3}, {32815, 4}, {32816, 5}, {32817, 6},
                                         {32818, 7}, {32820, 8}, {32821, 9}, {34204, 14}, {34205, 15}, {34206, 16}};

// The presets of each data type: fields with their units, and the running
// sums after them.
struct PresetField {
    int Field, Unit;
};
struct Preset {
    int Text;
    std::vector<PresetField> Fields;
    int Mode;
    const wchar_t* Fallback = L"";  // the item's text when the language has none
};
struct PresetRow {
    std::vector<int> Types;
    std::vector<Preset> Entries;
};

const std::vector<PresetRow>& Presets() {
    static const std::vector<PresetRow> rows = {
        {{1, 7, 10, 16},
         {{221, {{88, 0}}, 1}, {569, {{57, 0}}, 0}, {570, {{71, 0}}, 0}, {853, {{57, 0}, {71, 0}}, 1},
          {180, {{53, 0}}, 0}}},
        {{2, 13},
         {{221, {{24, 0}}, 1}, {569, {{29, 0}}, 0}, {570, {{30, 0}}, 0}, {853, {{29, 0}, {30, 0}}, 1},
          {180, {{25, 0}}, 0}}},
        {{3},
         {{221, {{75, 0}}, 1}, {569, {{45, 0}}, 0}, {570, {{59, 0}}, 0}, {853, {{45, 0}, {59, 0}}, 1},
          {180, {{41, 0}}, 0}}},
        {{4},
         {{221, {{26, 0}}, 1}, {569, {{31, 0}}, 0}, {570, {{32, 0}}, 0}, {853, {{31, 0}, {32, 0}}, 1},
          {180, {{27, 0}}, 0}}},
        {{9, 14},
         {{221, {{88, 0}}, 1}, {569, {{57, 0}}, 0}, {570, {{71, 0}}, 0}, {853, {{57, 0}, {71, 0}}, 1},
          {719, {{57, 2}, {57, 3}, {57, 4}}, 0}}},
        {{17}, {{180, {{11, 0}}, 0}, {221, {{13, 0}}, 0}, {569, {{17, 0}}, 1}}},
        {{40}, {{34540, {{17, 7}, {18, 7}}, 0, L"Durations"}, {34539, {{15, 6}, {16, 6}}, 0, L"Amounts"}}},
    };
    return rows;
}

const std::vector<Preset>* PresetsOf(int type) {
    for (const PresetRow& r : Presets())
        for (int t : r.Types)
            if (t == type) return &r.Entries;
    return nullptr;
}

std::wstring TextOr(int id, const wchar_t* fallback) {
    std::wstring s = LoadResString(id);
    return s.empty() ? std::wstring(fallback) : s;
}

}  // namespace

// What a settings step holds: the settings record and the window fill.
class CTimeTable::SettingsState : public CBaseData {
public:
    explicit SettingsState(CTimeTable* owner) : Owner(owner) {}
    void SerializeState(CVexoArchive& ar) override {
        if (!Owner) return;
        Owner->Settings.Serialize(ar);
        Owner->BackgroundFill.SerializeStyle(ar);
        if (ar.IsLoading()) Owner->AfterSettingsRestored();
    }
    CTimeTable* Owner;
};

void CTimeTable::SetFillQuestion(std::function<bool(CFill&)> question) { FillQuestion() = std::move(question); }
void CTimeTable::SetLineQuestion(std::function<bool(CLine&)> question) { LineQuestion() = std::move(question); }
void CTimeTable::SetTextQuestion(std::function<bool(CText&)> question) { TextQuestion() = std::move(question); }

bool CTimeTable::AskFill(CFill& fill) { return FillQuestion() ? FillQuestion()(fill) : EditAreaStyle(this, fill); }
bool CTimeTable::AskLine(CLine& line) { return LineQuestion() ? LineQuestion()(line) : EditLineStyle(this, line); }
bool CTimeTable::AskText(CText& text) { return TextQuestion() ? TextQuestion()(text) : AskTextStyle(this, text); }

// --- The field button ---

CTimeTableFieldBtn::CTimeTableFieldBtn(CTimeTable* table, int index, const wxRect& rect)
    : wxWindow(table, CTimeTable::IdFieldButtonBase + index, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE),
      Index(index),
      m_table(table) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTimeTableFieldBtn::OnPaint, this);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { m_table->OnTimeTableCommand(CTimeTable::IdFieldButtonBase + Index); });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) { m_table->OnTimeTableCommand(CTimeTable::IdFieldButtonBase + Index); });
}

void CTimeTableFieldBtn::OnPaint(wxPaintEvent&) {
    const bool known = Index >= 0 && Index < m_table->Settings.FieldCount();
    PaintFieldButton(*this, known ? m_table->Settings.Fields[static_cast<size_t>(Index)].get() : nullptr, Label);
}

// --- The view ---

CTimeTable::CTimeTable() {
    if (CTimeTableData* defaults = OptionsRecord()) Settings = *defaults;
    // No Gantt legend under the cells: the strip holds the field buttons.
    ShowElementInfo = false;
    BackgroundFill = Options().TimeTableFill;
    const float s = GetScreenScaleFactor();
    FilterButtonX = static_cast<int>(66 * s);
    LegendIndent = static_cast<int>(66 * s);
    m_state = new SettingsState(this);
}

CTimeTable::~CTimeTable() {
    ReleaseStepHolder(m_state);
}

bool CTimeTable::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!CGANTT::Create(parent, id, pos, size, style)) return false;
    auto make = [this](int picture, int tip) {
        auto* b = new wxBitmapButton(this, wxID_ANY, ChartToolFace(picture, false), wxDefaultPosition, wxDefaultSize,
                                     wxBORDER_NONE);
        b->SetBitmapPressed(ChartToolFace(picture, true));
        b->Hide();
        const std::wstring text = LoadResString(tip);
        if (!text.empty()) b->SetToolTip(text);
        return b;
    };
    CumulativeButton = make(1, 757);
    SecondButton = make(2, 758);
    FieldsButton = new wxButton(this, wxID_ANY, wxString(TextOr(714, L"Fields").c_str()), wxDefaultPosition,
                                wxDefaultSize, wxBU_EXACTFIT);
    if (const std::wstring tip = LoadResString(456); !tip.empty()) FieldsButton->SetToolTip(tip);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        const wxObject* from = e.GetEventObject();
        if (from == FieldsButton) OnTimeTableCommand(IdFieldsButton);
        else if (from == CumulativeButton) OnTimeTableCommand(IdCumulativeButton);
        else if (from == SecondButton) OnTimeTableCommand(IdSecondButton);
        else if (from == PaletteButton) OnTimeTableCommand(IdPaletteButton, wxGetKeyState(WXK_CONTROL));
        else e.Skip();
    });
    // The selection's keys; what they leave goes on to the time scale.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (!HandleTableKey(e.GetKeyCode(), e.ControlDown(), e.ShiftDown())) e.Skip();
    });
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
        if (e.ControlDown() || e.AltDown() || !HandleTableChar(static_cast<wchar_t>(e.GetUnicodeKey()))) e.Skip();
    });
    UpdateButtonFaces();
    PositionToolButtons();
    return true;
}

CBaseArray* CTimeTable::FieldArray() {
    // Resources and task pools name their values by their own catalogues,
    // not by the assignments' or tasks' that describe their tables.
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    if (type == DataType::Resource || type == DataType::TaskPool)
        if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument())
            if (CBaseArray* own = doc->GetDataArray(type, -1)) return own;
    CBaseArray* fields = ViewPart ? ViewPart->GetFieldArray() : nullptr;
    if (!fields)
        if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument())
            fields = doc->GetDataArray(ViewPart ? ViewPart->GetDataType() : 0, -1);
    return fields;
}

void CTimeTable::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    CGANTT::ForgetElements(doomed);
    Cells.clear();
}

bool CTimeTable::ButtonStripShown() const { return IsElementInfoShown() && !(Table && Table->HidesElementInfoBand()); }

void CTimeTable::UpdateButtonFaces() {
    const bool on = Settings.CumulativeMode != 0;
    CumulativePressed = on;
    if (!CumulativeButton) return;
    CumulativeButton->SetBitmapLabel(ChartToolFace(1, on));
    CumulativeButton->SetBitmapPressed(ChartToolFace(1, !on));
}

void CTimeTable::AfterSettingsRestored() {
    Settings.Rebuild = 1;
    if (CurrentField >= Settings.FieldCount()) CurrentField = -1;
    UpdateButtonFaces();
    if (GetHandle()) {
        LayoutFieldButtons();
        Redraw();
    }
}

void CTimeTable::SerializeSettings(CVexoArchive& ar) {
    CGANTT::SerializeSettings(ar);
    Settings.Serialize(ar);
    if (ar.IsLoading()) CurrentField = -1;
    Settings.Rebuild = 1;
    UpdateButtonFaces();
    if (GetHandle()) Redraw();
}

void CTimeTable::PositionToolButtons() {
    CGANTT::PositionToolButtons();
    if (!GetHandle()) return;
    const float s = GetScreenScaleFactor();
    const bool allowed = ButtonStripShown();
    if (PaletteButton) PaletteButton->Show(allowed && IsUserLevelShown(L"ShowGANTTPaletteButton"));
    const int y = GetClientSize().y - static_cast<int>(20 * s);
    const std::pair<wxBitmapButton*, int> buttons[] = {{SecondButton, 22}, {CumulativeButton, 44}};
    for (const auto& [b, x] : buttons) {
        if (!b) continue;
        b->SetSize(static_cast<int>(x * s), y, static_cast<int>(21 * s), static_cast<int>(20 * s));
        b->Show(allowed);
    }
    for (wxBitmapButton* b : FilterButtons)
        if (b) b->Hide();
    LayoutFieldButtons();
}

std::wstring CTimeTable::UnitLabel(int unit) {
    switch (unit) {
        case 2: return TextOr(58, L"y");
        case 3: return TextOr(825, L"q");
        case 4: return TextOr(57, L"m");
        case 5: return TextOr(824, L"2 w");
        case 6: return TextOr(56, L"w");
        case 7: return TextOr(55, L"d");
        case 8: return TextOr(54, L"h");
        case 9: return TextOr(619, L"Milestone");
        case 14: return TextOr(34207, L"Half year");
        case 15: return Format(L"2 %s", TextOr(57, L"m"));
        case 16: return Format(L"4 %s", TextOr(57, L"m"));
        default: return std::wstring();
    }
}

int CTimeTable::UnitOfField(const CGraphField& f) const { return f.Kind < 2 ? Settings.PeriodUnit : f.Kind; }

int CTimeTable::ShownFieldCount() const {
    int n = 0;
    for (const auto& f : Settings.Fields)
        if (f->Flag11) ++n;
    return n;
}

CGraphField* CTimeTable::GetFieldOfBand(int band) {
    if (band < 0 || Settings.Fields.empty()) return nullptr;
    int k = 0;
    for (int i = Settings.FieldCount() - 1; i >= 0; --i) {
        CGraphField* f = Settings.Fields[static_cast<size_t>(i)].get();
        if (!f->Flag11) continue;
        if (k == band) return f;
        ++k;
    }
    return nullptr;
}

std::wstring CTimeTable::FieldButtonLabel(const CGraphField& f) {
    std::wstring name;
    if (CBaseArray* fields = FieldArray(); fields && f.FieldNo > 0 && f.FieldNo < fields->GetFieldCount())
        fields->GetFieldName(f.FieldNo, name);
    return FieldCaption(name, UnitLabel(UnitOfField(f)));
}

std::wstring CTimeTable::FieldCaption(const std::wstring& name, const std::wstring& unit) {
    // "Planned hours w" read as a word cut off: the unit reads as a rate.
    return unit.empty() ? name : name + L" / " + unit;
}

void CTimeTable::LayoutFieldButtons() {
    if (!GetHandle()) return;
    const float s = GetScreenScaleFactor();
    RectF chart;
    GetChartRect(chart);
    int y0 = static_cast<int>(chart.Y + chart.Height);
    const int h = static_cast<int>(20 * s);
    float x = 84 * s + static_cast<float>(LegendIndent);
    const bool allowed = ButtonStripShown();
    while (FieldButtons.size() > Settings.Fields.size()) {
        FieldButtons.back()->Destroy();
        FieldButtons.pop_back();
    }
    wxClientDC measure(this);
    BaseGraphics g(measure);
    for (size_t i = 0; i < Settings.Fields.size(); ++i) {
        CGraphField& f = *Settings.Fields[i];
        const std::wstring label = FieldButtonLabel(f);
        CText text = f.Text;
        text.Font.Reset();
        const float width = (MeasureStringWidth(text, g, label) + 26) * s;
        const wxRect rect(static_cast<int>(x), y0, static_cast<int>(x + width) - static_cast<int>(x), h);
        if (i >= FieldButtons.size()) FieldButtons.push_back(new CTimeTableFieldBtn(this, static_cast<int>(i), rect));
        CTimeTableFieldBtn* b = FieldButtons[i];
        b->Index = static_cast<int>(i);
        b->SetId(IdFieldButtonBase + static_cast<int>(i));
        b->Label = label;
        b->SetSize(rect);
        b->Show(allowed);
        b->Refresh();
        x += width;
    }
    if (FieldsButton) {
        FieldsButton->SetSize(static_cast<int>(x), y0, static_cast<int>(60 * s), h);
        FieldsButton->Show(allowed);
        ButtonStripEnd = static_cast<int>(x) + static_cast<int>(60 * s);
    }
    Redraw();
}

// --- Fields and settings ---

void CTimeTable::AddField(int fieldNo, int unit) {
    auto f = std::make_unique<CGraphField>();
    f->Fill.DeleteBrush();
    f->Fill.Kind = 4;
    f->Text = Settings.Text;
    if (unit != 0) f->Kind = unit;
    f->FieldNo = fieldNo;
    Settings.Fields.push_back(std::move(f));
    Settings.Rebuild = 1;
    LayoutFieldButtons();
}

void CTimeTable::RecordSettingsUndo(const std::function<void()>& change) {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!doc) {
        if (change) change();
        return;
    }
    CEditCommit step(doc);
    step.ViewSettings(m_state);
    if (change) change();
    Settings.Rebuild = 1;
    step.Push(kUndoCaption, Refresh::NoPanels | Refresh::NoProperties | Refresh::NoDateButtons | Refresh::NoViews |
                                Refresh::NoWaitCursor | Refresh::NotModified);
}

void CTimeTable::OnPeriodUnit(int unit) {
    RecordSettingsUndo([&] {
        if (CurrentField >= 0 && CurrentField < Settings.FieldCount()) {
            Settings.GetField(CurrentField)->Kind = unit;
        } else {
            Settings.Rebuild = 1;
            Settings.PeriodUnit = unit;
        }
    });
    LayoutFieldButtons();
}

void CTimeTable::SetCumulativeMode(int mode) {
    Settings.Rebuild = 1;
    Settings.CumulativeMode = mode;
    UpdateButtonFaces();
    Redraw();
}

void CTimeTable::FillPresetMenu(CMenuNode& menu) {
    const std::vector<Preset>* entries = PresetsOf(ViewPart ? ViewPart->GetDataType() : 0);
    if (!entries) return;
    for (size_t k = 0; k < entries->size(); ++k)
        menu.Append(CMenuNode::Item(IdPresetFirst + static_cast<int>(k), TextOr((*entries)[k].Text, (*entries)[k].Fallback)));
}

void CTimeTable::ApplyPreset(int id, bool ctrl) {
    const std::vector<Preset>* entries = PresetsOf(ViewPart ? ViewPart->GetDataType() : 0);
    const size_t k = static_cast<size_t>(id - IdPresetFirst);
    if (!entries || id < IdPresetFirst || k >= entries->size()) return;
    RecordSettingsUndo([&] {
        if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument()) doc->RefreshProperties();
        if (!ctrl) {
            Settings.RemoveAllFields();
            CurrentField = -1;
        }
        const Preset& p = (*entries)[k];
        for (const PresetField& f : p.Fields) AddField(f.Field, f.Unit);
        Settings.CumulativeMode = p.Mode;
        UpdateButtonFaces();
    });
    LayoutFieldButtons();
}

bool CTimeTable::AdoptBaseDocumentSettings() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    CVexoDoc* base = BaseDocumentOf(doc);
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    if (!base) return false;
    for (CVexoViewPart* part : SameTypeParts(base, type)) {
        if (part->TimeTableIfMade() == this) continue;
        // A base part's time table is never made: its settings are read.
        CTimeTable source;
        if (!part->ReadTimeTableSettings(source) || source.Settings.FieldCount() == 0) continue;
        BackgroundFill = source.BackgroundFill;
        Data = source.Data;
        Settings = source.Settings;
        CurrentField = -1;
        if (GetHandle()) LayoutFieldButtons();
        else Settings.PendingRefresh = 1;
        return true;
    }
    return false;
}

bool CTimeTable::EditFieldFill() {
    if (CurrentField < 0 || CurrentField >= Settings.FieldCount()) return false;
    CFill fill = Settings.GetField(CurrentField)->Fill;
    if (!AskFill(fill)) return false;
    RecordSettingsUndo([&] {
        CFill& own = Settings.GetField(CurrentField)->Fill;
        own = fill;
        own.DeleteBrush();
    });
    LayoutFieldButtons();
    return true;
}

// --- Menus ---

CMenuNode CTimeTable::FieldChoiceMenu(CBaseArray& fields, int base, int marked, const std::wstring& caption) {
    return FieldChoiceMenu(fields, base, marked, caption,
                           [](const CFieldDef& def) { return (def.Flags & FieldBit::Shown) && (def.Flags & FieldBit::Number); },
                           false);
}

CMenuNode CTimeTable::FieldChoiceMenu(CBaseArray& fields, int base, int marked, const std::wstring& caption,
                                      const std::function<bool(const CFieldDef&)>& offered, bool numberNameless) {
    CMenuNode menu = CMenuNode::Popup(caption);
    const int groups = std::max(1, fields.GetGroupCount());
    std::vector<CMenuNode> popups(static_cast<size_t>(groups));
    for (int n = 1; n < fields.GetFieldCount() && n < 599; ++n) {
        CFieldDef def;
        fields.GetFieldDef(n, &def);
        if (!offered(def)) continue;
        std::wstring name = def.GetCaption();
        if (name.empty()) name = def.CodeName;
        if (name.empty()) fields.GetFieldName(n, name);
        if (name.empty() && numberNameless) name = Format(L"%d", n);
        if (name.empty()) continue;
        const int g = def.Group >= 0 && def.Group < groups ? def.Group : 0;
        CMenuNode item = CMenuNode::Item(base + n, name);
        item.Checked = n == marked;
        popups[static_cast<size_t>(g)].Append(std::move(item));
    }
    for (int g = 0; g < groups; ++g) {
        CMenuNode& p = popups[static_cast<size_t>(g)];
        if (p.Items.empty()) continue;
        std::wstring title;
        fields.GetGroupCaption(g, title);
        if (title.empty()) title = Format(L"%d", g + 1);
        p.Submenu = true;
        p.Text = title;
        menu.Append(std::move(p));
    }
    return menu;
}

CMenuNode CTimeTable::BaseViewsMenu() {
    CMenuNode menu = CMenuNode::Popup(TextOr(618, L"Base document tables"));
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    CVexoDoc* base = doc ? doc->BaseDocument : nullptr;
    if (!base || base == doc) return menu;
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    int id = IdBaseViewFirst;
    for (auto& v : base->Views) {
        auto* view = dynamic_cast<CVexoView*>(v.get());
        if (!view) continue;
        for (int k = 0; k < CVexoView::kMaxParts && id <= IdBaseViewLast; ++k) {
            CVexoViewPart* part = view->GetViewPart(k);
            if (!part || part->DataType != type) continue;
            menu.Append(CMenuNode::Item(id++, view->GetViewName() + L"\\" + [&] { std::wstring t; return part->GetDataTypeCaption(t); }()));
        }
    }
    return menu;
}

CMenuNode CTimeTable::BuildFieldMenu(int index) {
    CMenuNode menu;
    CBaseArray* fields = FieldArray();
    const CGraphField* field = index >= 0 && index < Settings.FieldCount() ? Settings.GetField(index) : nullptr;
    if (fields) {
        menu.Append(FieldChoiceMenu(*fields, IdAddFieldBase, -1, TextOr(456, L"Add field")));
        menu.Append(FieldChoiceMenu(*fields, IdChangeFieldBase, field ? field->FieldNo : -1,
                                    TextOr(457, L"Change column")));
    }
    CMenuNode units = CMenuNode::Popup(TextOr(758, L"Period"));
    const int unit = field && field->Kind >= 2 ? field->Kind : Settings.PeriodUnit;
    for (const UnitCommand& u : kUnitCommands) {
        if (u.Code == 1) continue;
        CMenuNode item = CMenuNode::Item(u.Command, UnitLabel(u.Code));
        item.Checked = u.Code == unit;
        units.Append(std::move(item));
    }
    units.Append(CMenuNode::Item(32822, TextOr(51, L"The view's unit")));
    menu.Append(std::move(units));
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    if (type == DataType::Assignment || type == DataType::Resource) {
        menu.Append(CMenuNode::Line());
        CMenuNode item = CMenuNode::Item(34600, TextOr(34600, L"Overload period"));
        item.Checked = field && field->OverLoads;
        menu.Append(std::move(item));
    }
    if (type == DataType::WeekTask && field && field->FieldNo == 102) {
        CMenuNode item = CMenuNode::Item(105, TextOr(105, L"On time"));
        item.Checked = field->OnSchedule;
        menu.Append(std::move(item));
    }
    CMenuNode bars = CMenuNode::Popup(TextOr(69, L"Bar"));
    CMenuNode none = CMenuNode::Item(69, L"No bar");
    none.Checked = field && field->Scheduling == -1;
    bars.Append(std::move(none));
    if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument())
        for (size_t j = 0; j < doc->UserBars.size() && j <= IdBarLast - IdBarFirst; ++j) {
            CMenuNode item = CMenuNode::Item(IdBarFirst + static_cast<int>(j), doc->UserBars[j].Name);
            item.Checked = field && doc->UserBars[j].Value1 == field->Scheduling;
            bars.Append(std::move(item));
        }
    menu.InsertAt(3, std::move(bars));
    menu.Append(CMenuNode::Line());
    menu.Append(CMenuNode::Item(33148, TextOr(33148, L"Show")));
    menu.Append(CMenuNode::Item(IdFieldFill, TextOr(IdFieldFill, L"Fill...")));
    menu.Append(CMenuNode::Item(33369, TextOr(33369, L"Text style...")));
    menu.Append(CMenuNode::Item(33136, TextOr(33136, L"Move Up")));
    menu.Append(CMenuNode::Item(33137, TextOr(33137, L"Move Down")));
    menu.Append(CMenuNode::Item(33135, TextOr(33135, L"Remove")));
    UpdateMenuStates(menu);
    return menu;
}

CMenuNode CTimeTable::BuildCellsMenu() {
    CMenuNode menu;
    CMenuNode decimals = CMenuNode::Popup(TextOr(33863, L"Decimals"));
    for (int d = 0; d <= 3; ++d) decimals.Append(CMenuNode::Item(32859 + d, Format(L"%d", d)));
    menu.Append(std::move(decimals));
    CMenuNode sums = CMenuNode::Popup(TextOr(33366, L"Cumulative"));
    sums.Append(CMenuNode::Item(32883, TextOr(32883, L"Per period")));
    sums.Append(CMenuNode::Item(32879, TextOr(32879, L"Cumulative")));
    sums.Append(CMenuNode::Item(32885, TextOr(32885, L"Cumulative from the start")));
    sums.Append(CMenuNode::Line());
    // These ids' strings name periods or scheduling choices elsewhere, so the
    // entries carry their own texts.
    const std::pair<int, const wchar_t*> restarts[] = {{482, L"No restart"},
                                                       {577, L"Restart every year"},
                                                       {34207, L"Restart every half year"},
                                                       {578, L"Restart every quarter"},
                                                       {579, L"Restart every month"}};
    for (const auto& [id, text] : restarts) sums.Append(CMenuNode::Item(id, text));
    menu.Append(std::move(sums));
    CMenuNode gantt = CMenuNode::Popup(TextOr(720, L"Gantt"));
    const wchar_t* layers[] = {L"No Gantt bars", L"Gantt bars under the values", L"Gantt bars over the values"};
    for (int k = 0; k < 3; ++k) gantt.Append(CMenuNode::Item(33120 + k, layers[k]));
    menu.Append(std::move(gantt));
    CMenuNode align = CMenuNode::Popup(TextOr(33244, L"Alignment"));
    const wchar_t* aligns[] = {L"Left", L"Centre", L"Right", L"Top", L"Middle", L"Bottom"};
    for (int k = 0; k < 6; ++k) align.Append(CMenuNode::Item(33244 + k, aligns[k]));
    menu.Append(std::move(align));
    menu.Append(CMenuNode::Item(34203, TextOr(34203, L"Hide negative values")));
    menu.Append(CMenuNode::Item(34331, TextOr(34331, L"Shade actuals")));
    menu.Append(CMenuNode::Item(33363, TextOr(33363, L"Line style...")));
    menu.Append(CMenuNode::Item(33364, TextOr(33364, L"Text style...")));
    menu.Append(CMenuNode::Item(33308, TextOr(33308, L"Reset")));
    menu.Append(CMenuNode::Item(33539, TextOr(33539, L"Save as default")));
    menu.Append(CMenuNode::Item(33773, TextOr(33773, L"Export to CSV")));
    menu.Append(CMenuNode::Item(34501, TextOr(34501, L"Copy as text")));
    CMenuNode views = BaseViewsMenu();
    if (!views.Items.empty()) menu.Append(std::move(views));
    UpdateMenuStates(menu);
    return menu;
}

bool CTimeTable::ShowMenuAt(wxPoint point) {
    const float s = GetScreenScaleFactor();
    if (point.y <= GetHeaderHeight()) return false;
    const int bottom = GetClientSize().y;
    if (point.y >= bottom - static_cast<int>(46 * s)) {
        for (CTimeTableFieldBtn* b : FieldButtons)
            if (b->GetRect().Contains(point.x, b->GetRect().y + 1)) {
                OnTimeTableCommand(IdFieldButtonBase + b->Index);
                return true;
            }
    }
    CurrentField = -1;
    const int chosen = TrackPopup(BuildCellsMenu(), point);
    if (chosen != 0) OnTimeTableCommand(chosen);
    return true;
}

bool CTimeTable::HandleViewMouse(wxMouseEvent& event) {
    if (event.GetEventType() == wxEVT_RIGHT_UP) return ShowMenuAt(event.GetPosition());
    // A press elsewhere keeps what the open editor holds.
    if (event.GetEventType() == wxEVT_LEFT_DOWN && CellEditOpen) CommitCellEdit();
    // A press or double click in the strip beside the field buttons edits
    // the current field's fill.
    if (event.GetEventType() == wxEVT_LEFT_DOWN || event.GetEventType() == wxEVT_LEFT_DCLICK) {
        RectF chart;
        GetChartRect(chart);
        if (ButtonStripShown() && event.GetY() > chart.Y + chart.Height) {
            EditFieldFill();
            return true;
        }
    }
    const float x = static_cast<float>(event.GetX()), y = static_cast<float>(event.GetY());
    if (event.GetEventType() == wxEVT_LEFT_DCLICK && OpenCellEditor(x, y)) return true;
    if (event.GetEventType() == wxEVT_LEFT_DOWN && SelectCellAt(x, y)) {
        // While the button is held on a cell the view's range step rests;
        // the time scale's release gives it back and repaints.
        PauseRangeUnit();
        if (GetHandle() && IsShownOnScreen() && !HasCapture()) CaptureMouse();
        return true;
    }
    // A move with the button held after a press on a cell does nothing: the
    // selection stays and the base neither pans nor drags.
    if (event.GetEventType() == wxEVT_MOTION && event.LeftIsDown() && TimeDragMode == TimeDragOwned && x >= 15 &&
        y >= GetHeaderHeight())
        return true;
    if (event.GetEventType() == wxEVT_MOTION && !event.LeftIsDown()) {
        bool periodText = false;
        const std::wstring tip = CellTooltip(x, y, &periodText);
        if (!tip.empty()) {
            if (wxWindow::GetToolTipText().ToStdWstring() != tip) {
                SetToolTip(wxString(tip.c_str()));
                // The element and the period on one line in the message bar.
                if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument(); doc && periodText) {
                    std::wstring line = tip;
                    std::replace(line.begin(), line.end(), L'\n', L' ');
                    doc->ShowMessageBar(line);
                }
            }
            return true;
        }
        if (GetToolTip()) UnsetToolTip();
    }
    // The Gantt's bar editing is not the time table's: the time scale takes
    // the rest (panning, zooming, the header).
    return false;
}

// --- Commands ---

bool CTimeTable::OnTimeTableCommand(int id, bool ctrl) {
    const bool current = CurrentField >= 0 && CurrentField < Settings.FieldCount();
    try {
        if (id >= IdPresetFirst && id <= IdPresetLast) {
            ApplyPreset(id, ctrl || wxGetKeyState(WXK_CONTROL));
            return true;
        }
        if (id >= IdBaseViewFirst && id <= IdBaseViewLast) {
            CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
            CVexoDoc* base = doc ? doc->BaseDocument : nullptr;
            if (!base || base == doc) return true;
            const int type = ViewPart ? ViewPart->GetDataType() : 0;
            int n = IdBaseViewFirst;
            for (auto& v : base->Views)
                if (auto* view = dynamic_cast<CVexoView*>(v.get()))
                    for (int k = 0; k < CVexoView::kMaxParts; ++k) {
                        CVexoViewPart* part = view->GetViewPart(k);
                        if (!part || part->DataType != type) continue;
                        if (n++ != id) continue;
                        if (CTimeTable* other = part->TimeTableIfMade(); other && other != this)
                            RecordSettingsUndo([&] {
                                BackgroundFill = other->BackgroundFill;
                                Data = other->Data;
                                Settings = other->Settings;
                            });
                        LayoutFieldButtons();
                        return true;
                    }
            return true;
        }
        if (id == IdCumulativeButton) {
            RecordSettingsUndo([&] { SetCumulativeMode(Settings.CumulativeMode == 0 ? 1 : 0); });
            return true;
        }
        if (id > IdAddFieldBase && id < IdAddFieldBase + 599) {
            RecordSettingsUndo([&] { AddField(id - IdAddFieldBase, 0); });
            return true;
        }
        if (id > IdChangeFieldBase && id < IdChangeFieldBase + 599) {
            if (!current) return true;
            RecordSettingsUndo([&] { Settings.GetField(CurrentField)->FieldNo = id - IdChangeFieldBase; });
            LayoutFieldButtons();
            return true;
        }
        if (id == IdPaletteButton) {
            CMenuNode menu;
            CMenuNode views = BaseViewsMenu();
            if (!views.Items.empty()) menu.Append(std::move(views));
            CMenuNode presets = CMenuNode::Popup(TextOr(767, L"Presets"));
            FillPresetMenu(presets);
            menu.Append(std::move(presets));
            const int chosen = TrackPopup(menu, ScreenToClient(wxGetMousePosition()));
            if (chosen != 0 && chosen != IdPaletteButton) OnTimeTableCommand(chosen, ctrl);
            return true;
        }
        if (id == IdSecondButton) {
            CurrentField = -1;
            CMenuNode menu;
            for (const UnitCommand& u : kUnitCommands) {
                if (u.Code == 1) continue;
                CMenuNode item = CMenuNode::Item(u.Command, UnitLabel(u.Code));
                item.Checked = u.Code == Settings.PeriodUnit;
                menu.Append(std::move(item));
            }
            const int chosen = TrackPopup(menu, ScreenToClient(wxGetMousePosition()));
            if (chosen != 0) OnTimeTableCommand(chosen);
            return true;
        }
        if (id == IdFieldsButton) {
            CBaseArray* fields = FieldArray();
            const int number = fields ? fields->FindField(LoadResString(221), 0) : -1;
            if (number > 0) RecordSettingsUndo([&] { AddField(number, 0); });
            return true;
        }
        if (id == 69) {
            if (current) RecordSettingsUndo([&] { Settings.GetField(CurrentField)->Scheduling = -1; });
            Redraw();
            return true;
        }
        if (id >= IdFieldButtonBase && id < IdFieldButtonBase + Settings.FieldCount()) {
            CurrentField = id - IdFieldButtonBase;
            wxPoint at(0, 0);
            if (static_cast<size_t>(CurrentField) < FieldButtons.size())
                at = FieldButtons[static_cast<size_t>(CurrentField)]->GetPosition();
            const int chosen = TrackPopup(BuildFieldMenu(CurrentField), at);
            if (chosen != 0) OnTimeTableCommand(chosen, ctrl);
            return true;
        }
        if (id >= IdBarFirst && id <= IdBarLast) {
            CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
            const size_t j = static_cast<size_t>(id - IdBarFirst);
            if (current && doc && j < doc->UserBars.size())
                RecordSettingsUndo([&] { Settings.GetField(CurrentField)->Scheduling = doc->UserBars[j].Value1; });
            Redraw();
            return true;
        }
    } catch (const CInvalidArgException&) {
        // A field that went away between the menu and the command.
        return true;
    }
    return RunChartCommand(id);
}

void CTimeTable::BuildChartCommands(CCommandTable& t) {
    auto editable = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); };
    auto redraw = [this] {
        Settings.Rebuild = 1;
        Redraw();
    };
    auto change = [this, redraw](std::function<void()> f) {
        return [this, redraw, f] {
            RecordSettingsUndo(f);
            redraw();
        };
    };
    auto currentField = [this]() -> CGraphField* {
        return CurrentField >= 0 && CurrentField < Settings.FieldCount() ? Settings.GetField(CurrentField) : nullptr;
    };
    for (const UnitCommand& u : kUnitCommands) {
        const int code = u.Code;
        t.On(u.Command, [this, code] { OnPeriodUnit(code); }, [this, code, editable, currentField](CCmdUI& ui) {
            editable(ui);
            const CGraphField* f = currentField();
            const int unit = f && f->Kind >= 2 ? f->Kind : Settings.PeriodUnit;
            ui.Checked = code != 1 && unit == code;
        });
    }
    for (int d = 0; d <= 3; ++d)
        t.On(32859 + d, change([this, d] { Settings.DisplayMode = d; }), [this, d, editable](CCmdUI& ui) {
            editable(ui);
            ui.Checked = Settings.DisplayMode == d;
        });
    const std::pair<int, int> modes[] = {{32883, 0}, {32879, 1}, {32885, 2}};
    for (const auto& [id, mode] : modes) {
        const int m = mode;
        t.On(id, change([this, m] { SetCumulativeMode(m); }), [this, m, editable](CCmdUI& ui) {
            editable(ui);
            ui.Checked = Settings.CumulativeMode == m;
        });
    }
    t.On(33366, change([this] { SetCumulativeMode(Settings.CumulativeMode == 0 ? 1 : 0); }), editable);
    t.On(32884, change([this] { Settings.LayoutMode = Settings.LayoutMode == 0 ? 1 : 0; }), [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Checked = Settings.LayoutMode != 0;
    });
    for (int k = 0; k < 3; ++k)
        t.On(33120 + k, change([this, k] { Settings.LayoutMode = k; }), [this, k, editable](CCmdUI& ui) {
            editable(ui);
            ui.Checked = Settings.LayoutMode == k;
        });
    for (int k = 0; k < 3; ++k) {
        t.On(33244 + k, change([this, k] { Settings.MatrixOption1 = k; }), [this, k, editable](CCmdUI& ui) {
            editable(ui);
            ui.Checked = Settings.MatrixOption1 == k;
        });
        t.On(33247 + k, change([this, k] { Settings.MatrixOption2 = k; }), [this, k, editable](CCmdUI& ui) {
            editable(ui);
            ui.Checked = Settings.MatrixOption2 == k;
        });
    }
    t.On(33135, [this] {
        if (CurrentField < 0 || CurrentField >= Settings.FieldCount()) return;
        RecordSettingsUndo([this] {
            Settings.Fields.erase(Settings.Fields.begin() + CurrentField);
            CurrentField = -1;
        });
        LayoutFieldButtons();
    });
    auto twoFields = [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Enabled = ui.Enabled && Settings.FieldCount() >= 2;
    };
    t.On(33136, [this] {
        if (CurrentField < 1 || CurrentField >= Settings.FieldCount()) return;
        RecordSettingsUndo([this] {
            Settings.MoveFieldUp(CurrentField);
            --CurrentField;
        });
        LayoutFieldButtons();
    }, twoFields);
    t.On(33137, [this] {
        if (CurrentField < 0 || CurrentField + 1 >= Settings.FieldCount()) return;
        RecordSettingsUndo([this] {
            Settings.MoveFieldDown(CurrentField);
            ++CurrentField;
        });
        LayoutFieldButtons();
    }, twoFields);
    t.On(33148, [this, currentField] {
        if (!currentField()) return;
        RecordSettingsUndo([&] { currentField()->Flag11 = currentField()->Flag11 ? 0 : 1; });
        LayoutFieldButtons();
    }, [currentField, editable](CCmdUI& ui) {
        editable(ui);
        ui.Checked = currentField() && currentField()->Flag11;
    });
    // The styles through their dialogs, each an undo step on OK.
    t.On(33363, [this, redraw] {
        CLine line = Settings.Line;
        if (!AskLine(line)) return;
        RecordSettingsUndo([&] { Settings.Line = line; });
        redraw();
    }, editable);
    t.On(33364, [this, redraw] {
        CText text = Settings.Text;
        if (!AskText(text)) return;
        RecordSettingsUndo([&] { Settings.Text = text; });
        redraw();
    }, editable);
    t.On(33369, [this, currentField] {
        if (!currentField()) return;
        CText text = currentField()->Text;
        if (!AskText(text)) return;
        RecordSettingsUndo([&] {
            currentField()->Text = text;
            currentField()->Text.Font.Reset();
        });
        LayoutFieldButtons();
    }, [currentField, editable](CCmdUI& ui) {
        editable(ui);
        ui.Enabled = ui.Enabled && currentField();
    });
    t.On(IdFieldFill, [this] { EditFieldFill(); }, [currentField, editable](CCmdUI& ui) {
        editable(ui);
        ui.Enabled = ui.Enabled && currentField();
    });
    t.On(33308, change([this] {
        if (CTimeTableData* defaults = OptionsRecord()) Settings = *defaults;
        BackgroundFill = Options().TimeTableFill;
        CurrentField = -1;
    }));
    t.On(33539, [this] {
        if (CTimeTableData* defaults = OptionsRecord()) *defaults = Settings;
        Options().TimeTableFill = BackgroundFill;
    });
    t.On(34203, change([this] { Settings.ValueFlags ^= 1; }), [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Checked = (Settings.ValueFlags & 1) != 0;
    });
    const std::pair<int, int> restarts[] = {{482, 0}, {577, 1}, {34207, 2}, {578, 3}, {579, 4}};
    for (const auto& [id, value] : restarts) {
        const int v = value;
        t.On(id, change([this, v] { Settings.ValuesMode = v; }), [this, v, editable](CCmdUI& ui) {
            editable(ui);
            ui.Checked = Settings.ValuesMode == v;
        });
    }
    t.On(34331, change([this] { Settings.MatrixSwitch = Settings.MatrixSwitch ? 0 : 1; }), [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Checked = Settings.MatrixSwitch != 0;
    });
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    t.On(34600, change([currentField] {
        if (CGraphField* f = currentField()) f->OverLoads = !f->OverLoads;
    }), [this, currentField, editable](CCmdUI& ui) {
        const int shown = ViewPart ? ViewPart->GetDataType() : 0;
        editable(ui);
        ui.Enabled = ui.Enabled && (shown == DataType::Assignment || shown == DataType::Resource);
        if (const CGraphField* f = currentField()) ui.Checked = f->OverLoads;
    });
    t.On(105, change([currentField] {
        if (CGraphField* f = currentField()) f->OnSchedule = !f->OnSchedule;
    }), [this, currentField, editable](CCmdUI& ui) {
        const int shown = ViewPart ? ViewPart->GetDataType() : 0;
        editable(ui);
        ui.Enabled = ui.Enabled && shown == DataType::WeekTask;
        if (const CGraphField* f = currentField()) ui.Checked = f->OnSchedule;
    });
    (void)type;
    // The ranges of the field menus, presets, bars and base views.
    auto own = [this](int id) { OnTimeTableCommand(id); };
    auto ownState = [this, editable](int id, CCmdUI& ui) {
        editable(ui);
        if (id > IdChangeFieldBase && id < IdChangeFieldBase + 599 && CurrentField >= 0 &&
            CurrentField < Settings.FieldCount())
            ui.Checked = Settings.GetField(CurrentField)->FieldNo == id - IdChangeFieldBase;
    };
    t.OnRange(IdAddFieldBase + 1, IdAddFieldBase + 598, own, ownState);
    t.OnRange(IdChangeFieldBase + 1, IdChangeFieldBase + 598, own, ownState);
    t.OnRange(IdPresetFirst, IdPresetLast, own, ownState);
    t.OnRange(IdBaseViewFirst, IdBaseViewLast, own, ownState);
    t.OnRange(IdBarFirst, IdBarLast, own, ownState);
    t.On(69, [this] { OnTimeTableCommand(69); }, editable);
    t.On(33773, [this] { OnExportCsv(); });
    t.On(34501, [this] { CopyAsText(); });
    t.On(57634, [this] { CopySelectedCell(); }, [this](CCmdUI& ui) { ui.Enabled = !SelectedCellText().empty(); });
    t.On(57637, [this] { PasteFromClipboard(); }, [this](CCmdUI& ui) { ui.Enabled = IsSelectedCellEditable(); });
    CGANTT::BuildChartCommands(t);
}

}  // namespace lumora
