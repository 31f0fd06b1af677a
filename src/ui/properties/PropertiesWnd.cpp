#include "ui/properties/PropertiesWnd.h"

#include <algorithm>
#include <cwctype>

#include <wx/choice.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/textdlg.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/button.h>
#include <wx/tglbtn.h>
#include <wx/wrapsizer.h>

#include "document/VexoDoc.h"
#include "exchange/TableExchange.h"
#include "exchange/TransportRun.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "model/core/Globals.h"
#include "model/records/FieldTextIn.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/schedule/project/Project.h"
#include "model/records/EditCommit.h"
#include "model/records/FormControl.h"
#include "model/schedule/project/BulkEdit.h"
#include "model/schedule/tasks/Task.h"
#include "views/grid/GridCaptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/CompactControls.h"
#include "ui/properties/PaneGraph.h"
#include "ui/panel/PaneFrame.h"
#include "ui/ribbon/RibbonLayout.h"
#include "views/ViewGlobals.h"
#include "views/graph/Graph.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

constexpr int kComboId = 1;
constexpr int kGridId = 2;
constexpr int kCaptionEdit = 461;
constexpr uint64_t kStyleBits = 0x20000 | 0x40000 | 0x80000 | 0x1000000;
constexpr uint64_t kNeverWritten = 0x4000;
constexpr uint64_t kChoiceList = 0x400;
constexpr int kEditableOnlyTool = 1152, kExpandTool = 1154, kExecuteTool = 1153, kSaveTool = 1309, kSortTool = 1151,
              kHideFieldTool = 1307, kShowHiddenTool = 1308;
// The longest duration text a field takes.
constexpr size_t kMaxDurationText = 40;

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

int FieldOf(const wxPGProperty* p) {
    if (!p) return -1;
    const wxString name = p->GetName();
    long f = -1;
    if (!name.StartsWith("f") || !name.Mid(1).ToLong(&f)) return -1;
    return static_cast<int>(f);
}

std::wstring Trimmed(const std::wstring& text) {
    size_t a = 0, b = text.size();
    while (a < b && std::iswspace(text[a])) ++a;
    while (b > a && std::iswspace(text[b - 1])) --b;
    return text.substr(a, b - a);
}

int TransportDataOf(const wxPGProperty* p) {
    if (!p) return 0;
    const wxString name = p->GetName();
    long d = 0;
    if (!name.StartsWith("t") || !name.Mid(1).ToLong(&d)) return 0;
    return static_cast<int>(d);
}

// A transport row with a button: the pane's picker answers it after the
// click, outside the grid's own handling.
class CTransportButtonRow : public wxLongStringProperty {
public:
    CTransportButtonRow(CPropertiesWnd* pane, const wxString& caption, const wxString& name, const wxString& value)
        : wxLongStringProperty(caption, name, value), m_pane(pane) {}
    bool DisplayEditorDialog(wxPropertyGrid*, wxVariant&) override {
        const int data = TransportDataOf(this);
        CPropertiesWnd* pane = m_pane;
        pane->CallAfter([pane, data] { pane->TransportButton(data); });
        return false;
    }

private:
    CPropertiesWnd* m_pane;
};

const wchar_t* const kTargetCaptions[exchange::kTransportTargets] = {L"Projects",       L"Tasks",  L"Assignments",
                                                                     L"Links",          L"Task pools", L"Resource pools",
                                                                     L"Places",         L"Efforts", L"Actuals"};

std::vector<std::wstring> OptionTexts() {
    return {RibbonText(650, L"None"), RibbonText(651, L"Empty tables first"), RibbonText(652, L"Create tables anew")};
}

std::vector<std::wstring> UnitTexts() {
    std::vector<std::wstring> units;
    if (TextMode->Numeric) {
        for (int u = 0; u < 8; ++u) units.push_back(std::to_wstring(u));
        return units;
    }
    for (auto [id, text] : std::initializer_list<std::pair<int, const wchar_t*>>{
             {110, L"Default"}, {52, L"s"}, {53, L"min"}, {54, L"h"}, {55, L"d"}, {56, L"w"}, {57, L"m"}, {58, L"y"}})
        units.push_back(RibbonText(id, text));
    return units;
}

}  // namespace

CVexoPropertyGrid::CVexoPropertyGrid(CPropertiesWnd* pane, wxWindow* parent)
    : wxPropertyGrid(parent, kGridId, wxDefaultPosition, wxDefaultSize,
                     wxPG_SPLITTER_AUTO_CENTER | wxPG_BOLD_MODIFIED | wxPG_DEFAULT_STYLE),
      m_pPane(pane) {
    SetName("PropertyGrid");
}

CPropertiesWnd::CPropertiesWnd(wxWindow* parent, IPaneFrame* frame) : wxPanel(parent, wxID_ANY), m_pFrame(frame) {
    SetName("PropertiesPane");
    m_combo = new wxChoice(this, kComboId);
    m_combo->SetName("ObjectCombo");
    for (auto [id, text] : std::initializer_list<std::pair<int, const wchar_t*>>{
             {575, L"Options"}, {576, L"Element"}, {604, L"Transport Export"}, {605, L"Transport Import"},
             {110, L"Project"}, {912, L"Summary Task"}})
        m_combo->Append(Wx(RibbonText(id, text)));
    m_combo->SetSelection(Element);
    m_combo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnComboChanged(); });

    // The pane's tools: a row of small buttons that wraps when the pane is
    // narrow, so that none is hidden.
    m_toolbar = new wxPanel(this, wxID_ANY);
    m_toolbar->SetName("PropertiesToolbar");
    m_toolbar->SetSizer(new wxWrapSizer(wxHORIZONTAL));
    AddPaneTools(Element);
    // F8 runs the transport shown, as the toolbar's button does; F1 opens
    // the help of the mode shown.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        const int mode = GetMode();
        if (e.GetKeyCode() == WXK_F8 && (mode == TransportExport || mode == TransportImport)) {
            ExecuteTransport();
            return;
        }
        if (e.GetKeyCode() == WXK_F1 && e.GetModifiers() == wxMOD_NONE) {
            if (const int topic = HelpTopic()) ShowHelpTopic(topic);
            return;
        }
        e.Skip();
    });

    m_grid = new CVexoPropertyGrid(this, this);
    // The value column ends left of the scroll bar, so a row's drop-down
    // arrow at the pane's right edge stays whole and takes its click.
    KeepScrollBarsBesideContent(*m_grid);
    m_grid->m_pObjectCombo = m_combo;
    m_grid->m_pFrame = frame;
    // A font of the pane's own, from the options' default text style and
    // the screen's scale.
    const double scale = frame ? frame->ScaleFactor() : 1.0;
    m_font = wxFont(wxFontInfo(std::max(7, static_cast<int>(9 * scale))).FaceName("Arial"));
    m_grid->SetFont(m_font);
    m_grid->SetValidationFailureBehavior(wxPG_VFB_MARK_CELL | wxPG_VFB_BEEP);
    m_grid->Bind(wxEVT_PG_CHANGING, &CPropertiesWnd::OnChanging, this);
    m_grid->Bind(wxEVT_PG_CHANGED, &CPropertiesWnd::OnChanged, this);
    m_grid->Bind(wxEVT_PG_RIGHT_CLICK, &CPropertiesWnd::OnRightClick, this);
    // A group opened or closed by the user is remembered; the pane's own
    // refills leave the remembered state alone.
    for (auto type : {wxEVT_PG_ITEM_COLLAPSED, wxEVT_PG_ITEM_EXPANDED})
        m_grid->Bind(type, [this](wxPropertyGridEvent& e) {
            e.Skip();
            if (!m_grid->m_bRefilling) SaveExpandedGroups();
        });
    m_grid->Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        // A refill asked for while a message ran comes after it.
        if (m_grid->m_bRefillPending) {
            m_grid->m_bRefillPending = false;
            FillPropertyList(nullptr, nullptr, true, 0);
        }
        e.Skip();
    });
    AdjustLayout();
}

CPropertiesWnd::~CPropertiesWnd() = default;

void CPropertiesWnd::AdjustLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_combo, 0, wxEXPAND);
    column->Add(m_toolbar, 0, wxEXPAND);
    column->Add(m_grid, 1, wxEXPAND);
    SetSizer(column);
}

int CPropertiesWnd::GetMode() const {
    const int selection = m_combo->GetSelection();
    return selection < 0 ? Options : selection;
}

void CPropertiesWnd::SetMode(int mode) {
    m_combo->SetSelection(mode);
    OnComboChanged();
}

void CPropertiesWnd::OnComboChanged() {
    // Each mode has its own buttons beside the common ones, so that the
    // pane's bar stays narrow.
    AddPaneTools(GetMode());
    ForgetActuals();
    // The same entry chosen again also refills.
    m_grid->m_bRefillPending = true;
    FillPropertyList(nullptr, m_grid->m_pElementGrid, true, 0);
}

void CPropertiesWnd::ResetSelection() {
    Show();
    m_combo->SetSelection(Element);
}

void CPropertiesWnd::OnToolbar(int id) {
    const int mode = GetMode();
    const bool transport = mode == TransportExport || mode == TransportImport;
    switch (id) {
    case kExecuteTool:
        if (transport) ExecuteTransport();
        else if (mode == Element) OnExecuteColumn();
        break;
    case kSaveTool:
        if (transport) SaveTransport();
        else if (mode == Element) PushPoolValue();
        break;
    case kEditableOnlyTool: OnEditableOnly(); break;
    case kExpandTool: OnExpandAllProperties(); break;
    case kSortTool: OnSortProperties(); break;
    case kHideFieldTool: OnHideField(); break;
    case kShowHiddenTool: OnShowHiddenFields(); break;
    default: break;
    }
    UpdateToolbar();
}

void CPropertiesWnd::AddPaneTools(int mode) {
    m_toolbar->DestroyChildren();
    m_tools.clear();
    auto add = [this](int id, const std::wstring& label, bool check) {
        wxAnyButton* b = nullptr;
        if (check) b = new wxToggleButton(m_toolbar, id, Wx(label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        else b = new wxButton(m_toolbar, id, Wx(label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        b->SetName(wxString::Format("Tool%d", id));
        b->Bind(check ? wxEVT_TOGGLEBUTTON : wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnToolbar(id); });
        // The states follow the pane in idle time, as a toolbar's do.
        b->Bind(wxEVT_UPDATE_UI, [this, id, b](wxUpdateUIEvent&) {
            if (!m_grid) return;
            bool enabled = true, checked = false;
            UpdateTool(id, enabled, checked);
            if (b->IsEnabled() != enabled) b->Enable(enabled);
            if (auto* toggle = dynamic_cast<wxToggleButton*>(b); toggle && toggle->GetValue() != checked) toggle->SetValue(checked);
        });
        m_toolbar->GetSizer()->Add(b, 0, wxALL, 1);
        m_tools[id] = b;
    };
    add(kExpandTool, RibbonText(571, L"Expand"), true);
    add(kSortTool, RibbonText(1151, L"A-Z"), true);
    add(kEditableOnlyTool, RibbonText(573, L"Editable"), true);
    if (mode == Element) {
        add(kExecuteTool, RibbonText(1160, L"Column"), false);
        add(kHideFieldTool, RibbonText(1307, L"Hide"), false);
        add(kShowHiddenTool, RibbonText(1308, L"Hidden"), true);
        add(kSaveTool, RibbonText(1161, L"Push"), false);
    } else if (mode == TransportExport || mode == TransportImport) {
        add(kExecuteTool, RibbonText(1153, L"Run"), false);
        add(kSaveTool, RibbonText(1309, L"Save"), false);
    }
    UpdateToolbar();
    m_toolbar->Layout();
    Layout();
}

void CPropertiesWnd::UpdateToolbar() {
    if (!m_grid) return;
    for (const auto& [id, button] : m_tools) {
        bool enabled = true, checked = false;
        UpdateTool(id, enabled, checked);
        button->Enable(enabled);
        if (auto* toggle = dynamic_cast<wxToggleButton*>(button); toggle && toggle->GetValue() != checked) toggle->SetValue(checked);
    }
}

bool CPropertiesWnd::FieldTakesText(CBaseData& element, int field) {
    CBaseArray* collection = element.GetFieldArray();
    CFieldDef def;
    if (collection) collection->GetFieldDef(field, &def);
    else element.GetFieldDef(field, &def);
    return !(def.Flags & kNeverWritten) && !element.IsLocked() && !(collection && (collection->ArrayFlags & 4));
}

bool CPropertiesWnd::DocumentEditable() const {
    CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    return doc && !doc->ReadOnly && !doc->IsWriteProtected();
}

CBaseData* CPropertiesWnd::ChooseObject(CBaseData* element) {
    CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    switch (GetMode()) {
        case Element: return element;
        case Project: return doc ? doc->GetProject(-1) : nullptr;
        case SummaryTask: {
            if (auto* task = dynamic_cast<CTask*>(element); task && task->IsProjectSummary) return task;
            CProject* project = dynamic_cast<CProject*>(element);
            if (!project && element) project = element->Proj();
            if (!project && doc) project = doc->GetProject(0);
            return project ? project->GetSummaryTask() : nullptr;
        }
        default: return nullptr;
    }
}

std::wstring CPropertiesWnd::ValueText(CBaseData* element, int field, uint64_t flags) {
    if (!element || (flags & kStyleBits)) return {};
    // The model's editable form of the text.
    std::wstring text;
    FieldTextIn(*element, field, text, TextMode->With(&TextForm::Edit, true));
    return text;
}

void CPropertiesWnd::FillPropertyList(CBaseData* element, CGridTable* table, bool rebuild, uint32_t fieldMask) {
    const bool effectiveRebuild = element ? rebuild : true;
    m_nFieldFilter = fieldMask;
    if (m_bFillLock) return;
    const int mode = GetMode();
    if (mode == TransportExport || mode == TransportImport) {
        // Only an explicit refill rebuilds the rows: the refreshes of other
        // commands keep what is being typed.
        m_grid->m_pElement = nullptr;
        m_grid->m_bOptionsShown = false;
        ForgetActuals();
        m_nTypeShown = 0;
        if (m_grid->m_bRefillPending || m_transportRows.empty()) {
            m_grid->m_bRefillPending = false;
            FillTransportList();
        }
        return;
    }
    if (mode != Element && mode != Project && mode != SummaryTask) {
        // The options are listed by their own fill.
        ForgetActuals();
        FillOptionsList();
        return;
    }
    // The same task again keeps the list of its actuals (the table tells
    // its current element after every change); another element ends it.
    if (ActualsShown() && mode == Element) {
        CTask* shown = ActualsTaskNow();
        if (shown && element == shown && !rebuild) {
            ShowActuals(shown, m_actualsField, m_grid->m_pElementGrid);
            return;
        }
    }
    ForgetActuals();
    CBaseData* object = ChooseObject(element);
    CBaseData* previous = m_grid->m_pElement;
    m_grid->m_bOptionsShown = false;
    m_grid->m_pElementGrid = table;
    if (object && !object->IsVisible()) object = nullptr;
    m_grid->m_pElement = object;
    CBaseArray* collection = object ? object->GetFieldArray() : nullptr;
    if (!object) {
        if (!effectiveRebuild && !table) return;
        collection = table && mode == Element ? table->GetDataArray() : nullptr;
    }
    if (!collection) {
        if (!object) return;
        collection = nullptr;
    }
    const int type = collection ? collection->GetTypeCode() : object->GetTypeCode();
    // An object with fields of its own (a layout, a column) keeps its rows
    // only while it stays the one shown.
    const bool otherOwnFields = !collection && object != previous;
    if (type != m_nTypeShown || effectiveRebuild || collection != m_collection || m_rows.empty() || otherOwnFields)
        Rebuild(collection, object);
    else if (object)
        UpdateValues(object);
    else
        BlankValues(false);
    m_nTypeShown = type;
}

void CPropertiesWnd::Rebuild(CBaseArray* collection, CBaseData* element) {
    m_grid->Freeze();
    m_grid->Clear();
    m_transportRows.clear();
    m_rows.clear();
    m_flags.clear();
    m_collection = collection;
    const bool editable = DocumentEditable();
    const int count = collection ? collection->GetFieldCount() : (element ? element->GetFieldCount() : 0);
    struct Listed {
        int field, position, group;
        CFieldDef def;
    };
    std::vector<Listed> listed;
    for (int f = 1; f < count; ++f) {
        Listed l{f, f, 0, CFieldDef()};
        if (collection) collection->GetFieldDef(f, &l.def);
        else element->GetFieldDef(f, &l.def);
        const uint64_t flags = l.def.Flags;
        const bool shown = (flags & FieldBit::Shown) != 0;
        if (shown == m_bHiddenFieldsShown) continue;
        if (m_bEditableOnly && !(flags & FieldBit::Editable)) continue;
        if (m_nFieldFilter && !(flags & m_nFieldFilter)) continue;
        if (l.def.Position > 0) l.position = l.def.Position;
        l.group = l.def.Group;
        listed.push_back(std::move(l));
    }
    std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.position < b.position; });
    const int groups = collection ? collection->GetGroupCount() : 0;
    std::vector<wxPropertyCategory*> categories(static_cast<size_t>(std::max(groups, 0)), nullptr);
    std::vector<int> order;
    if (collection)
        for (int g : collection->GroupOrder)
            if (g >= 0 && g < groups && std::find(order.begin(), order.end(), g) == order.end()) order.push_back(g);
    for (int g = 0; g < groups; ++g)
        if (std::find(order.begin(), order.end(), g) == order.end()) order.push_back(g);
    std::vector<std::pair<int, wxPGProperty*>> made;
    {
        CEditDateFormatScope dates(collection);
        for (const Listed& l : listed) {
            const int f = l.field;
            const uint64_t flags = l.def.Flags;
            std::wstring caption;
            if (collection) collection->GetFieldName(f, caption);
            else caption = CFieldDef(l.def).GetCaption();
            const std::wstring value = ValueText(element, f, flags);
            if (m_nFieldFilter && value.empty()) continue;
            const wxString name = wxString::Format("f%d", f);
            wxPGProperty* row = nullptr;
            const bool yesNo = (flags & FieldBit::YesNo) && !(collection && collection->HasFieldText(f));
            if ((flags & kStyleBits) && editable) {
                // A style is chosen in its dialog; its sample stands in the row.
                row = NewStyleRow(f, Wx(caption), name);
            } else if (yesNo || (flags & kChoiceList)) {
                wxPGChoices choices;
                if (yesNo) {
                    choices.Add(Wx(RibbonText(34094, L"No")));
                    choices.Add(Wx(RibbonText(34093, L"Yes")));
                } else if (collection) {
                    const int n = collection->GetValueCount(f);
                    for (int i = 0; i < n && i < 1000; ++i) {
                        std::wstring text;
                        if (collection->GetValueText(f, i, text)) choices.Add(Wx(text));
                    }
                }
                row = new wxEditEnumProperty(Wx(caption), name, choices, Wx(value));
            } else if ((flags & FieldBit::Date) && editable && (flags & FieldBit::Editable)) {
                // A date's button opens the date picker.
                row = NewButtonRow(f, Wx(caption), name, Wx(value));
            } else if (editable && PanelEditorOf(element, f) != PanelEditor::None) {
                // A formula or a long text is edited in the common edit panel.
                row = NewButtonRow(f, Wx(caption), name, Wx(value));
            } else {
                row = new wxStringProperty(Wx(caption), name, Wx(value));
            }
            row->SetHelpString(Wx(caption));
            const bool rowEditable = editable && (flags & FieldBit::Editable) && !(flags & kStyleBits);
            if (!rowEditable) row->ChangeFlag(wxPG_PROP_READONLY, true);
            m_rows[f] = row;
            m_flags[f] = flags;
            if (collection && (l.group < 0 || l.group >= groups)) {
                // A definition naming a group that does not exist ends the
                // fill; what was built stays.
                delete row;
                m_rows.erase(f);
                if (m_pFrame) m_pFrame->ShowMessageBar(L"Invalid argument: field group " + std::to_wstring(l.group));
                break;
            }
            made.emplace_back(collection ? l.group : -1, row);
        }
    }
    for (int g : order) {
        bool any = false;
        for (const auto& [group, row] : made) any = any || group == g;
        if (!any) continue;
        std::wstring caption;
        collection->GetGroupCaption(g, caption);
        if (caption.empty()) caption = L"Group " + std::to_wstring(g + 1);
        auto* category = m_grid->Append(new wxPropertyCategory(Wx(caption), wxString::Format("g%d", g)));
        for (const auto& [group, row] : made)
            if (group == g) m_grid->AppendIn(category, row);
        if (!(ExpandedMaskOf(collection) & (1u << (g % 32)))) m_grid->Collapse(category);
    }
    for (const auto& [group, row] : made)
        if (group < 0) m_grid->Append(row);
    m_grid->Thaw();
    UpdateStyleSamples();
}

void CPropertiesWnd::UpdateValues(CBaseData* element) {
    CEditDateFormatScope dates(element->GetFieldArray());
    const bool editable = DocumentEditable();
    CGridTable* table = m_grid->m_pElementGrid;
    for (const auto& [f, row] : m_rows) {
        const uint64_t flags = m_flags[f];
        std::wstring text = ValueText(element, f, flags);
        if (f == BaseField::RN && table) text = std::to_wstring(table->CurrentRow + 1);
        if (row->GetValueAsString().ToStdWstring() != text) m_grid->SetPropertyValue(row, Wx(text));
        const bool rowEditable = editable && (flags & FieldBit::Editable) && !(flags & kStyleBits);
        if (row->HasFlag(wxPG_PROP_READONLY) == rowEditable) m_grid->SetPropertyReadOnly(row, !rowEditable);
    }
    UpdateStyleSamples();
}

void CPropertiesWnd::BlankValues(bool readOnly) {
    CGridTable* table = m_grid->m_pElementGrid;
    for (const auto& [f, row] : m_rows) {
        const std::wstring text = f == BaseField::RN && table && !readOnly ? std::to_wstring(table->CurrentRow + 1) : std::wstring();
        if (row->GetValueAsString().ToStdWstring() != text) m_grid->SetPropertyValue(row, Wx(text));
        if (readOnly) m_grid->SetPropertyReadOnly(row, true);
    }
    UpdateStyleSamples();
}

void CPropertiesWnd::ResetPropertyList(bool noRefill) {
    ForgetActuals();
    if (GetMode() == Options) {
        // The options do not belong to the document: the next refresh
        // lists them anew.
        m_grid->m_pElement = nullptr;
        m_grid->m_pElementGrid = nullptr;
        m_grid->m_bOptionsShown = false;
        return;
    }
    const bool shown = m_grid->m_pElement != nullptr;
    m_grid->m_pElement = nullptr;
    m_grid->m_pElementGrid = nullptr;
    m_nTypeShown = 0;
    m_nFieldFilter = 0;
    m_grid->m_bOptionsShown = false;
    // Rows that stay show no element and take no edit until the next fill.
    BlankValues(true);
    if (GetMode() < 2 && shown && !noRefill) {
        m_grid->m_bRefilling = true;
        FillPropertyList(nullptr, nullptr, false, 0);
        m_grid->m_bRefilling = false;
    }
}

void CPropertiesWnd::RefreshValues() {
    CGridTable* table = m_grid->m_pElementGrid;
    if (ActualsShown()) {
        // The actuals' values as they are now; a task that went ends the
        // list.
        if (CTask* task = ActualsTaskNow()) {
            ShowActuals(task, m_actualsField, table);
            return;
        }
        ForgetActuals();
    }
    if (GetMode() == Options) {
        // The options' rows stay; their values follow changes made elsewhere.
        if (!m_grid->m_bOptionsShown) {
            FillOptionsList();
        } else {
            for (const auto& [f, row] : m_rows) {
                std::wstring text;
                lumora::Options().GetFieldText(f, text);
                if (!(m_flags[f] & kStyleBits) && row->GetValueAsString().ToStdWstring() != text)
                    m_grid->SetPropertyValue(row, Wx(text));
            }
        }
        return;
    }
    if (GetMode() == Element) {
        // The layout or a column stays shown until another element is
        // chosen.
        if (LayoutShownTable() || ColumnShownTable()) FillPropertyList(m_grid->m_pElement, table, false, m_nFieldFilter);
        else if (table) FillPropertyList(table->GetCurrentObject(), table, false, m_nFieldFilter);
        return;
    }
    FillPropertyList(nullptr, table, true, m_nFieldFilter);
}

void CPropertiesWnd::TableDestroyed(CGridTable* table) {
    if (m_grid->m_pElementGrid == table) ResetPropertyList(true);
}

void CPropertiesWnd::TableRetyped(CGridTable* table) {
    if (!m_grid->m_pElementGrid || m_grid->m_pElementGrid == table) ResetPropertyList(false);
}

wxPGProperty* CPropertiesWnd::RowOf(int field) const {
    auto it = m_rows.find(field);
    return it == m_rows.end() ? nullptr : it->second;
}

std::wstring CPropertiesWnd::CheckTypedText(uint64_t flags, const std::wstring& typed) {
    if (!(flags & FieldBit::Duration)) return {};
    const std::wstring text = Trimmed(typed);
    if (text.size() > kMaxDurationText)
        return L"A duration is at most " + std::to_wstring(kMaxDurationText) + L" characters long; nothing was changed.";
    if (text.empty()) return {};
    if (text[0] == L'-') return L"A duration cannot be negative: \"" + text + L"\"; nothing was changed.";
    size_t i = 0;
    while (i < text.size() && std::iswdigit(text[i])) ++i;
    bool digits = i > 0;
    if (i < text.size() && (text[i] == L'.' || text[i] == L',')) {
        ++i;
        while (i < text.size() && std::iswdigit(text[i])) {
            ++i;
            digits = true;
        }
    }
    while (i < text.size() && std::iswspace(text[i])) ++i;
    while (i < text.size() && std::iswalpha(text[i])) ++i;
    if (!digits || i != text.size())
        return L"\"" + text + L"\" is not a duration: type a number and a unit, such as 5 d; nothing was changed.";
    return {};
}

void CPropertiesWnd::OnChanging(wxPropertyGridEvent& event) {
    const int field = FieldOf(event.GetProperty());
    auto it = m_flags.find(field);
    if (it == m_flags.end()) return;
    const std::wstring why = CheckTypedText(it->second, event.GetValue().GetString().ToStdWstring());
    if (why.empty()) return;
    event.Veto();
    if (m_pFrame) m_pFrame->ShowMessageBar(why);
}

void CPropertiesWnd::OnChanged(wxPropertyGridEvent& event) {
    if (m_grid->m_bSkipNextChange) {
        m_grid->m_bSkipNextChange = false;
        return;
    }
    if (const int data = TransportDataOf(event.GetProperty())) {
        const std::wstring text = event.GetProperty()->GetValueAsString().ToStdWstring();
        CallAfter([this, data, text] { TransportRowChanged(data, text); });
        return;
    }
    if (const wxString name = event.GetProperty()->GetName(); name.StartsWith("a")) {
        long index = -1;
        if (!name.Mid(1).ToLong(&index)) return;
        const std::wstring text = event.GetProperty()->GetValueAsString().ToStdWstring();
        CallAfter([this, index, text] { WriteActual(static_cast<int>(index), text); });
        return;
    }
    const int field = FieldOf(event.GetProperty());
    if (field < 0) return;
    const std::wstring text = event.GetProperty()->GetValueAsString().ToStdWstring();
    // After the grid has finished with its editor.
    if (m_grid->m_bOptionsShown) {
        CallAfter([this, field, text] { WriteOption(field, text); });
        return;
    }
    CallAfter([this, field, text] { WriteValue(field, text); });
}

CGraph* GraphShowingSettings(CBaseData* element, CGridTable* table) {
    auto* part = table ? dynamic_cast<CVexoViewPart*>(table->Part) : nullptr;
    CGraph* graph = part ? part->GraphIfMade() : nullptr;
    if (!graph || !element) return nullptr;
    if (element == &graph->Data) return graph;
    for (const auto& f : graph->GraphData.Fields)
        if (f.get() == element) return graph;
    return nullptr;
}

bool CPropertiesWnd::WriteValue(int field, const std::wstring& text) {
    CBaseData* element = m_grid->m_pElement;
    CGridTable* table = m_grid->m_pElementGrid;
    CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    auto flagsAt = m_flags.find(field);
    if (!element || !doc || flagsAt == m_flags.end() || !DocumentEditable()) return false;
    if (const std::wstring why = CheckTypedText(flagsAt->second, text); !why.empty()) {
        m_pFrame->ShowMessageBar(why);
        RefreshValues();
        return false;
    }
    // A typed place that names none would take the task off its place.
    if (auto* task = dynamic_cast<CTask*>(element); task && field == TaskField::Place && !task->IsProjectSummary &&
        !Trim(text).empty() && !CTask::PlaceNamedBy(doc->GetPlaceArray(), text)) {
        m_pFrame->ShowMessageBar(Format(LoadResString(kMessageNoSuchPlace), Trim(text).c_str()));
        RefreshValues();
        return false;
    }
    // A graph's series or settings: one view-part step.
    if (CGraph* graph = GraphShowingSettings(element, table)) {
        bool taken = false;
        m_bFillLock = true;
        graph->ChangeSettings([&] {
            std::wstring value = text;
            taken = element->SetFieldText(field, value);
        });
        m_bFillLock = false;
        RefreshValues();
        return taken;
    }
    // The table's layout: a layout step of its table.
    if (LayoutShownTable()) return WriteLayoutValue(field, text);
    if (ColumnShownTable()) return WriteColumnValue(field, text);
    // The element must still be the one its table shows: a row that was
    // replaced or deleted takes no edit.
    if (GetMode() == Element && table && table->GetCurrentObject() != element) {
        ResetPropertyList(false);
        return false;
    }
    CBaseArray* collection = element->GetFieldArray();
    if (!FieldTakesText(*element, field)) {
        RefreshValues();
        return false;
    }
    std::vector<CBaseData*> targets;
    if (GetMode() == Element && table && collection && element->GetTypeCode() == table->GetDataType()) {
        std::vector<CBaseData*> selected;
        table->GetSelectedObjects(selected);
        for (CBaseData* o : selected)
            if (o && o->GetFieldArray() == collection && o->IsFieldEditable(field)) targets.push_back(o);
    }
    if (targets.size() < 2) {
        targets.clear();
        if (element->IsFieldEditable(field)) targets.push_back(element);
    }
    if (targets.empty()) {
        RefreshValues();
        return false;
    }
    // One undo step for the gesture, one row or many.
    CEditCommit step(doc);
    std::vector<int> ids;
    if (targets.size() == 1 && dynamic_cast<CVexoFormControl*>(targets[0])) {
        // A form's control lives in the document's forms, not in a
        // collection: the step holds the forms.
        step.Forms();
    } else if (targets.size() == 1) {
        step.Object(targets[0]);
    } else {
        ids.reserve(targets.size());
        for (CBaseData* o : targets) ids.push_back(o->Id);
        step.Items(collection, ids);
    }
    {
        CEditDateFormatScope dates(collection);
        // The run after the write carries every row's change on at once.
        CBulkEditScope bulk(*doc, targets.size() > 1 && doc->AutoCalc);
        for (CBaseData* o : targets) {
            std::wstring value = text;
            o->SetFieldText(field, value);
            o->SetModifiedTime(0);
        }
    }
    // The push runs the scheduling once and the refresh; the pane fills
    // itself afterwards, not inside it.
    m_bFillLock = true;
    step.Push(LoadResString(kCaptionEdit));
    m_bFillLock = false;
    // A form's control shows without a table: its rows are read back from
    // it, so that a value it refused does not stay in the pane.
    if (!table && GetMode() == Element && dynamic_cast<CVexoFormControl*>(element)) FillPropertyList(element, nullptr, false, m_nFieldFilter);
    else RefreshValues();
    return true;
}

// --- The transport modes ---

wxPGProperty* CPropertiesWnd::TransportRow(int data) const {
    auto it = m_transportRows.find(data);
    return it == m_transportRows.end() ? nullptr : it->second;
}

void CPropertiesWnd::SetRowChoices(wxPGProperty* row, const std::vector<std::wstring>& texts) {
    if (!row) return;
    wxPGChoices choices;
    for (const std::wstring& t : texts) choices.Add(Wx(t));
    // New choices keep the text the row holds.
    const wxString value = row->GetValueAsString();
    row->SetChoices(choices);
    m_grid->SetPropertyValue(row, value);
}

void CPropertiesWnd::FillTransportList() {
    CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    CVexoTransport& t = Transport();
    const bool import = GetMode() == TransportImport;
    m_grid->Freeze();
    m_grid->Clear();
    m_rows.clear();
    m_flags.clear();
    m_transportRows.clear();
    m_collection = nullptr;
    auto add = [this](wxPGProperty* row, int data, wxPGProperty* parent) {
        row->SetHelpString(row->GetLabel());
        if (parent) m_grid->AppendIn(parent, row);
        else m_grid->Append(row);
        m_transportRows[data] = row;
        return row;
    };
    add(new CTransportButtonRow(this, Wx(RibbonText(57645, L"Transport file")), "t-2", Wx(exchange::FileOf(t))), -2, nullptr);
    add(new CTransportButtonRow(this, "DB", "t-1", Wx(exchange::ConnectionOf(t))), -1, nullptr);
    const std::vector<std::wstring> options = OptionTexts();
    const int option = exchange::TableOption(t);
    wxPGChoices optionChoices;
    for (const std::wstring& o : options) optionChoices.Add(Wx(o));
    add(new wxEditEnumProperty(Wx(import ? RibbonText(648, L"Source tables after the import")
                                         : RibbonText(649, L"Tables before the export")),
                               "t-3", optionChoices, option >= 0 ? Wx(options[static_cast<size_t>(option)]) : wxString()),
        -3, nullptr);
    const std::vector<std::wstring> units = UnitTexts();
    wxPGChoices unitChoices;
    for (const std::wstring& u : units) unitChoices.Add(Wx(u));
    const int unit = t.DurationUnit >= 0 && t.DurationUnit < 8 ? t.DurationUnit : 4;
    add(new wxEditEnumProperty(Wx(RibbonText(32, L"Duration unit")), "t-4", unitChoices, Wx(units[static_cast<size_t>(unit)])),
        -4, nullptr);
    // Without a document the targets are not listed.
    for (int k = 0; doc && k < exchange::kTransportTargets; ++k) {
        CBaseArray* c = exchange::TransportTarget(*doc, k);
        if (!c) continue;
        const int type = exchange::TransportTargetType(k);
        const int base = 1000 * (k + 1);
        auto* group = m_grid->Append(new wxPropertyCategory(Wx(kTargetCaptions[k]), wxString::Format("tg%d", k)));
        wxPGChoices none;
        add(new wxEditEnumProperty(Wx(RibbonText(715, L"Table")), wxString::Format("t%d", base), none,
                                   Wx(t.SlotTexts[static_cast<size_t>(type)])),
            base, group);
        const int groups = c->GetGroupCount();
        std::vector<wxPropertyCategory*> subs(static_cast<size_t>(std::max(groups, 0)), nullptr);
        const int count = std::min(c->GetFieldCount(), 999);
        for (int f = 1; f < count; ++f) {
            CFieldDef def;
            c->GetFieldDef(f, &def);
            if (!(def.Flags & FieldBit::Shown)) continue;
            std::wstring mapped;
            for (const CVexoTransportField& m : t.FieldMaps[static_cast<size_t>(type)])
                if (m.FieldId == f) {
                    mapped = m.ColumnName;
                    break;
                }
            wxPGChoices choices;
            if (!def.CodeName.empty()) {
                choices.Add(wxString());
                choices.Add(Wx(def.CodeName));
            }
            const int g = def.Group >= 0 && def.Group < groups ? def.Group : 0;
            if (groups > 0 && !subs[static_cast<size_t>(g)]) {
                std::wstring caption;
                c->GetGroupCaption(g, caption);
                if (caption.empty()) caption = L"Group " + std::to_wstring(g + 1);
                subs[static_cast<size_t>(g)] =
                    static_cast<wxPropertyCategory*>(m_grid->AppendIn(group, new wxPropertyCategory(Wx(caption), wxString::Format("tg%d_%d", k, g))));
            }
            add(new wxEditEnumProperty(Wx(c->FieldName(f)), wxString::Format("t%d", base + f), choices, Wx(mapped)), base + f,
                groups > 0 ? subs[static_cast<size_t>(g)] : group);
        }
        m_grid->Collapse(group);
    }
    m_grid->Thaw();
    ListSourceTables();
}

void CPropertiesWnd::ListSourceTables() {
    const std::wstring connection = exchange::ConnectionOf(Transport());
    if (exchange::WithoutPassword(connection).empty()) return;
    std::vector<std::wstring> tables;
    try {
        // Listing writes nothing: a database file that is not there yet is
        // made by the first export.
        auto database = exchange::OpenTransportDatabase(connection, false);
        tables = database->ListTables();
    } catch (const db::CDbError&) {
        return;
    }
    for (int k = 0; k < exchange::kTransportTargets; ++k) {
        wxPGProperty* row = TransportRow(1000 * (k + 1));
        if (!row) continue;
        SetRowChoices(row, tables);
        if (!row->GetValueAsString().IsEmpty()) ListSourceColumns(k);
    }
}

void CPropertiesWnd::ListSourceColumns(int k) {
    wxPGProperty* tableRow = TransportRow(1000 * (k + 1));
    const std::wstring table = tableRow ? tableRow->GetValueAsString().ToStdWstring() : std::wstring();
    const std::wstring connection = exchange::ConnectionOf(Transport());
    if (table.empty() || connection.empty() || !exchange::IsPlainName(table)) return;
    std::vector<std::wstring> columns{std::wstring()};
    try {
        auto database = exchange::OpenTransportDatabase(connection, false);
        auto rows = database->OpenAny(table);
        for (const std::wstring& n : rows->Names()) columns.push_back(n);
    } catch (const db::CDbError&) {
        return;
    }
    for (const auto& [data, row] : m_transportRows)
        if (data > 1000 * (k + 1) && data < 1000 * (k + 2)) SetRowChoices(row, columns);
}

void CPropertiesWnd::ReadTransportRows() {
    CVexoTransport& t = Transport();
    CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    const bool import = GetMode() == TransportImport;
    auto text = [this](int data) {
        wxPGProperty* row = TransportRow(data);
        return row ? row->GetValueAsString().ToStdWstring() : std::wstring();
    };
    if (TransportRow(-2)) exchange::FileOf(t) = text(-2);
    if (TransportRow(-1)) exchange::ConnectionOf(t) = exchange::WithoutPassword(text(-1));
    const std::vector<std::wstring> options = OptionTexts();
    for (size_t i = 0; i < options.size(); ++i)
        if (text(-3) == options[i]) exchange::SetTableOption(t, static_cast<int>(i));
    const std::vector<std::wstring> units = UnitTexts();
    for (size_t i = 0; i < units.size(); ++i)
        if (text(-4) == units[i]) t.DurationUnit = static_cast<int32_t>(i);
    for (int k = 0; doc && k < exchange::kTransportTargets; ++k) {
        CBaseArray* c = exchange::TransportTarget(*doc, k);
        const int base = 1000 * (k + 1);
        if (!c || !TransportRow(base)) continue;
        const size_t type = static_cast<size_t>(exchange::TransportTargetType(k));
        t.SlotTexts[type] = Trimmed(text(base));
        // A target without a table keeps its mappings for a save; an import
        // leaves it out with none.
        if (t.SlotTexts[type].empty()) {
            if (import) t.FieldMaps[type].clear();
            continue;
        }
        // Fields without a row (hidden ones) keep what the transport maps
        // them to; the others are what their rows say, in field order.
        std::vector<CVexoTransportField> kept;
        for (const CVexoTransportField& m : t.FieldMaps[type])
            if (!TransportRow(base + m.FieldId) && m.FieldId > 0 && m.FieldId < 1000) kept.push_back(m);
        t.FieldMaps[type].clear();
        const int count = std::min(c->GetFieldCount(), 999);
        for (int f = 1; f < count; ++f) {
            CVexoTransportField m;
            m.FieldId = f;
            if (TransportRow(base + f)) {
                m.ColumnName = Trimmed(text(base + f));
            } else {
                for (const CVexoTransportField& k : kept)
                    if (k.FieldId == f) m.ColumnName = k.ColumnName;
            }
            if (!m.ColumnName.empty()) t.FieldMaps[type].push_back(m);
        }
    }
}

bool CPropertiesWnd::ExecuteTransport() {
    const int mode = GetMode();
    if (mode != TransportExport && mode != TransportImport) return false;
    CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    if (!doc) return false;
    ReadTransportRows();
    if (exchange::ConnectionOf(Transport()).empty()) TransportButton(-1);
    if (exchange::ConnectionOf(Transport()).empty()) return false;
    exchange::TransportHooks hooks;
    hooks.afterImport = AfterTransportImport;
    return exchange::RunTransport(*doc, Transport(), mode == TransportImport, hooks);
}

bool CPropertiesWnd::SaveTransport() {
    const int mode = GetMode();
    if (mode != TransportExport && mode != TransportImport) return false;
    ReadTransportRows();
    std::wstring path;
    if (AskTransportSavePath) {
        if (!AskTransportSavePath(path)) return false;
    } else {
        wxFileDialog dialog(this, Wx(RibbonText(1309, L"Save transport")), wxString(), "*.ptr",
                            "Transport files (*.ptr)|*.ptr|All files (*.*)|*.*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return false;
        path = dialog.GetPath().ToStdWstring();
    }
    if (path.size() < 4 || !EqualsNoCase(path.substr(path.size() - 4), L".ptr")) path += L".ptr";
    exchange::FileOf(Transport()) = path;
    if (!exchange::SaveTransportFile(path, Transport())) return false;
    if (wxPGProperty* row = TransportRow(-2)) m_grid->SetPropertyValue(row, Wx(path));
    if (wxPGProperty* row = TransportRow(-1)) m_grid->SetPropertyValue(row, Wx(exchange::ConnectionOf(Transport())));
    if (AfterTransportSave) AfterTransportSave();
    return true;
}

void CPropertiesWnd::TransportRowChanged(int data, const std::wstring& text) {
    if (data == -1) {
        // A password typed into the connection goes to the secret store and
        // out of the row.
        std::wstring password;
        const std::wstring plain = exchange::WithoutPassword(text, &password);
        if (!password.empty()) {
            exchange::TransportSecrets().Password = password;
            if (exchange::TransportSecrets().Remember) exchange::TransportSecrets().Remember(password);
        }
        exchange::ConnectionOf(Transport()) = plain;
        if (wxPGProperty* row = TransportRow(-1); row && plain != text) m_grid->SetPropertyValue(row, Wx(plain));
        ListSourceTables();
        return;
    }
    if (data == -2) {
        exchange::FileOf(Transport()) = text;
        return;
    }
    if (data >= 1000 && (data % 1000) == 0) ListSourceColumns(data / 1000 - 1);
}

void CPropertiesWnd::TransportButton(int data) {
    CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    if (data == -2) {
        wxFileDialog dialog(this, Wx(RibbonText(57645, L"Transport file")), wxString(), "*.ptr",
                            "Transport files (*.ptr)|*.ptr|All files (*.*)|*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return;
        if (!exchange::LoadTransportFile(dialog.GetPath().ToStdWstring(), Transport())) return;
        m_grid->m_bRefillPending = true;
        FillPropertyList(nullptr, nullptr, true, 0);
        return;
    }
    if (data != -1 || !doc) return;
    std::wstring connection;
    if (wxGetKeyState(WXK_CONTROL)) {
        wxFileDialog dialog(this, "Database file", wxString(), wxString(),
                            "Database files (*.db;*.sqlite;*.mdb;*.accdb)|*.db;*.sqlite;*.mdb;*.accdb|All files (*.*)|*.*",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK) connection = dialog.GetPath().ToStdWstring();
    } else if (wxGetKeyState(WXK_SHIFT)) {
        // No spreadsheet driver here: workbooks come in through the table's
        // own import.
        ShowMessageBox(L"Workbooks are no transport source here: use the table's import of workbooks.", Msg::Ok | Msg::IconInformation);
        return;
    } else {
        const wxString kinds[] = {"SQLite database file", "ODBC data source"};
        const int kind = wxGetSingleChoiceIndex("The transport's database", "DB", 2, kinds, this);
        if (kind == 0) {
            wxFileDialog dialog(this, "SQLite database file", wxString(), "transport.db",
                                "SQLite databases (*.db;*.sqlite)|*.db;*.sqlite|All files (*.*)|*.*", wxFD_SAVE);
            if (dialog.ShowModal() == wxID_OK) connection = dialog.GetPath().ToStdWstring();
        } else if (kind == 1) {
            connection = wxGetTextFromUser("The connection text, such as DRIVER=SQLite3;Database=/path/plan.db "
                                           "(a password is kept apart, never in the transport):",
                                           "ODBC data source", wxString(), this)
                             .ToStdWstring();
        }
    }
    // A cancelled choice leaves an empty connection.
    if (wxPGProperty* row = TransportRow(-1)) m_grid->SetPropertyValue(row, Wx(exchange::WithoutPassword(connection)));
    TransportRowChanged(-1, connection);
}

}  // namespace lumora
