// The properties pane's options list, its toolbar's commands, the pickers
// behind its rows' buttons, the list of a task's recorded actuals and the
// groups it remembers open.
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <exception>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/dirctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/propgrid/props.h>
#include <wx/toolbar.h>

#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/records/StyleCopy.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "platform/FilePath.h"
#include "platform/gui/BaseGraphics.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/dialogs/ValueDialogs.h"
#include "ui/properties/PropertiesWnd.h"
#include "ui/ribbon/RibbonLayout.h"
#include "ui/properties/PaneGraph.h"
#include "views/graph/Graph.h"
#include "views/StyleDialogs.h"
#include "views/paint/ModelSamples.h"
#include "views/paint/StylePaint.h"
#include "views/grid/GridColumn.h"
#include "model/records/FormControl.h"
#include "ui/panel/CommonPanel.h"
#include "ui/panel/PaneFrame.h"
#include "views/timescale/TimeTableData.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridTable.h"
#include "views/grid/VexoGrid.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

constexpr uint64_t kStyleBits = 0x20000 | 0x40000 | 0x80000 | 0x1000000;
constexpr uint64_t kOptionsAtOnce = 0x4 | 0x10;
constexpr uint64_t kChoiceListBit = 0x400;
constexpr uint64_t kStartDateBit = 0x200000;
constexpr int kOptionGroups = 5;
constexpr int kOptionGroupCaptions[kOptionGroups] = {856, 636, 34141, 40, 838};
constexpr const wchar_t* kOptionGroupTexts[kOptionGroups] = {L"Styles", L"Folders", L"Progress", L"Layout", L"General"};
constexpr int kDefaultDocOption = 21;
constexpr int kDataFolderOption = 86;
// A folder text longer than this is no path the options keep.
constexpr size_t kMaxFolderText = 255;
constexpr int kCaptionPush = 837;
constexpr int kCaptionActual = 461;
constexpr int kCaptionStyle = 856;

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

bool IsStyle(uint64_t flags) { return (flags & kStyleBits) != 0; }

// A row whose button the pane answers after the click, outside the grid's
// own handling.
class CPaneButtonRow : public wxLongStringProperty {
public:
    CPaneButtonRow(CPropertiesWnd* pane, int field, const wxString& caption, const wxString& name, const wxString& value)
        : wxLongStringProperty(caption, name, value), m_pane(pane), m_field(field) {}
    bool DisplayEditorDialog(wxPropertyGrid*, wxVariant&) override {
        CPropertiesWnd* pane = m_pane;
        const int field = m_field;
        pane->CallAfter([pane, field] { pane->OnClickButton(field); });
        return false;
    }

protected:
    CPropertiesWnd* m_pane;
    int m_field;
};

// A style row: its button opens the style's dialog, and a picture of the
// style stands before the (empty) value. The picture is drawn when the
// values are, never while painting: the element may be gone by then.
class CPaneStyleRow : public CPaneButtonRow {
public:
    using CPaneButtonRow::CPaneButtonRow;
    static constexpr int kSampleWidth = 48;
    wxSize OnMeasureImage(int) const override { return wxSize(kSampleWidth, wxDefaultCoord); }
    void OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData&) override {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
        if (m_sample.IsOk()) dc.DrawBitmap(m_sample, rect.x, rect.y + std::max(0, (rect.height - m_sample.GetHeight()) / 2));
    }
    wxBitmap m_sample;
};

// The folder picker: the folder tree and a path box that takes a typed
// folder as well as the tree's choice (Enter is OK).
class CFolderDialog : public wxDialog {
public:
    CFolderDialog(wxWindow* parent, const wxString& caption, const wxString& current)
        : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxSize(480, 520), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
        SetName("FolderDialog");
        auto* column = new wxBoxSizer(wxVERTICAL);
        m_tree = new wxGenericDirCtrl(this, wxID_ANY, current, wxDefaultPosition, wxDefaultSize, wxDIRCTRL_DIR_ONLY);
        m_path = new wxTextCtrl(this, wxID_ANY, current, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
        m_path->SetName("FolderPath");
        column->Add(m_tree, 1, wxEXPAND | wxALL, 6);
        column->Add(m_path, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
        column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
        SetSizer(column);
        m_tree->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, [this](wxTreeEvent&) { m_path->ChangeValue(m_tree->GetPath()); });
        m_path->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    }
    wxString GetPath() const { return m_path->GetValue(); }

private:
    wxGenericDirCtrl* m_tree;
    wxTextCtrl* m_path;
};

// The collection of the table's view part for the shown element.
CBaseArray* OwnerOf(CBaseData* element, CGridTable* table) {
    if (element && element->pArray) return element->pArray;
    return table ? table->GetDataArray() : nullptr;
}

// The selected row's data number, or none.
int DataOf(const wxPGProperty* p) {
    if (!p) return -1;
    long f = -1;
    const wxString name = p->GetName();
    if (!name.StartsWith("f") || !name.Mid(1).ToLong(&f)) return -1;
    return static_cast<int>(f);
}

// The table's current column moves to the column after it, or to the last
// one, once a column was inserted.
void SelectNextColumn(CGridTable& table) {
    const int c = table.CurrentColumn, n = table.GetColumnCount();
    if (c > 0 && c < n) {
        table.MoveCurrentCell(c + 1, true);
    } else {
        table.CurrentColumn = n - 1;
        table.MoveCurrentCell(n, true);
    }
}

}  // namespace

wxPGProperty* CPropertiesWnd::NewButtonRow(int field, const wxString& caption, const wxString& name, const wxString& value) {
    return new CPaneButtonRow(this, field, caption, name, value);
}

wxPGProperty* CPropertiesWnd::NewStyleRow(int field, const wxString& caption, const wxString& name) {
    wxPGProperty* row = new CPaneStyleRow(this, field, caption, name, wxString());
    row->ChangeFlag(wxPG_PROP_CUSTOMIMAGE, true);
    return row;
}

void CPropertiesWnd::UpdateStyleSamples() {
    CBaseData* object = m_grid->m_bOptionsShown ? static_cast<CBaseData*>(&lumora::Options()) : m_grid->m_pElement;
    const int height = std::max(8, m_grid->GetRowHeight() - 4);
    for (const auto& [field, row] : m_rows) {
        auto* styleRow = dynamic_cast<CPaneStyleRow*>(row);
        if (!styleRow) continue;
        styleRow->m_sample = wxBitmap();
        auto flagsAt = m_flags.find(field);
        if (!object || flagsAt == m_flags.end()) continue;
        wxBitmap picture(CPaneStyleRow::kSampleWidth, height);
        {
            wxMemoryDC dc(picture);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            BaseGraphics g(dc);
            const RectF cell{0.0f, 0.0f, static_cast<float>(CPaneStyleRow::kSampleWidth), static_cast<float>(height)};
            try {
                if (DrawModelFieldSample(*object, g, field, cell) == 0) DrawStyleFieldSample(g, *object, field, flagsAt->second, cell);
            } catch (const std::exception&) {
                // A style that cannot be drawn leaves its picture white.
            }
        }
        styleRow->m_sample = picture;
    }
    m_grid->Refresh();
}

bool CPropertiesWnd::EditStyleInDialog(CDrawing& style) {
    return EditStyleOrAsk(m_grid, style);
}

std::unique_ptr<CDrawing> CPropertiesWnd::NewStyleFor(uint64_t flags) {
    if (flags & 0x20000) return std::make_unique<CText>();
    if (flags & 0x40000) return std::make_unique<CBar>();
    if (flags & 0x80000) return std::make_unique<CLine>();
    return std::make_unique<CDrawingSymbol>();
}

bool CPropertiesWnd::EditOptionStyle(int field) {
    auto flagsAt = m_flags.find(field);
    if (!m_grid->m_bOptionsShown || flagsAt == m_flags.end() || !IsStyle(flagsAt->second)) return false;
    CDrawing* style = lumora::Options().StyleMember(field);
    // Cancel leaves the option as it was.
    if (!style || !EditStyleInDialog(*style)) return false;
    UpdateStyleSamples();
    // The refresh must not read the rows back as a change of the options.
    m_grid->m_bOptionsShown = false;
    if (m_pFrame) {
        const bool lock = m_bFillLock;
        m_bFillLock = true;
        m_pFrame->RefreshAfterChange(0, nullptr, 0);
        m_bFillLock = lock;
    }
    m_grid->m_bOptionsShown = true;
    return true;
}

bool CPropertiesWnd::EditElementStyle(int field) {
    CBaseData* element = m_grid->m_pElement;
    CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    auto flagsAt = m_flags.find(field);
    if (!element || !doc || flagsAt == m_flags.end() || !IsStyle(flagsAt->second) || !DocumentEditable()) return false;
    CBaseArray* collection = element->GetFieldArray();
    if (element->IsLocked() || (collection && (collection->ArrayFlags & 4))) return false;
    std::unique_ptr<CDrawing> style = NewStyleFor(flagsAt->second);
    // The field's own member where the class names one; else its style kind.
    const CDrawing* own = element->GetFieldStyle(field);
    if (own) AssignStyle(*style, *own);
    else element->GetStyleOf(field, *style);
    // Cancel leaves the element as it was, and no step.
    if (!EditStyleInDialog(*style)) return false;
    // A graph's series or settings take the style as one view-part step.
    if (CGraph* graph = GraphShowingSettings(element, m_grid->m_pElementGrid)) {
        m_bFillLock = true;
        graph->ChangeSettings([&] {
            if (own) element->SetFieldStyle(field, *style);
            else element->SetStyleOf(field, *style);
        });
        m_bFillLock = false;
        RefreshValues();
        return true;
    }
    // The table's layout or column takes it as one layout step.
    if (LayoutShownTable() || ColumnShownTable())
        return ChangeShownLayout([&] {
            if (own) element->SetFieldStyle(field, *style);
            else element->SetStyleOf(field, *style);
            return true;
        });
    // With several rows of the element's kind selected, each of them takes
    // the style too.
    CGridTable* table = m_grid->m_pElementGrid ? m_grid->m_pElementGrid : m_pFrame->GetActiveEditTarget();
    std::vector<CBaseData*> others;
    if (table && element->GetTypeCode() == table->GetDataType()) {
        table->GetSelectedObjects(others);
        others.erase(std::remove_if(others.begin(), others.end(),
                                    [element](CBaseData* d) { return !d || d == element || (d->Flags & CBaseData::FlagLocked); }),
                     others.end());
        if (others.empty()) others.clear();
    }
    CEditCommit step(doc);
    element->DeclareStyleChange(step, field);
    for (CBaseData* d : others) d->DeclareStyleChange(step, field);
    if (own) element->SetFieldStyle(field, *style);
    else element->SetStyleOf(field, *style);
    element->SetModifiedTime(0);
    for (CBaseData* d : others) {
        d->CopyStyleFrom(element, field);
        d->SetModifiedTime(0);
    }
    m_bFillLock = true;
    step.Push(LoadResString(kCaptionStyle));
    m_bFillLock = false;
    RefreshValues();
    return true;
}

// --- The options mode ---

bool CPropertiesWnd::IsFolderOption(int field) {
    return (field >= 15 && field <= 20) || field == 22 || field == 80 || field == kDataFolderOption;
}

std::wstring CPropertiesWnd::CheckFolderText(const std::wstring& typed) {
    const std::wstring text = Trim(typed);
    if (text.empty()) return L"A folder option needs the path of a folder; nothing was changed.";
    if (text.size() > kMaxFolderText)
        return L"A folder path is at most " + std::to_wstring(kMaxFolderText) + L" characters long; nothing was changed.";
    if (text.find_first_of(L"\r\n\t") != std::wstring::npos)
        return L"A folder path holds no line breaks or tabs; nothing was changed.";
    struct stat st {};
    if (::stat(PathOf(text).c_str(), &st) != 0) return L"There is no folder \"" + text + L"\"; nothing was changed.";
    if (!S_ISDIR(st.st_mode)) return L"\"" + text + L"\" is a file, not a folder; nothing was changed.";
    return {};
}

void CPropertiesWnd::FillOptionsList() {
    // The rows stand until another mode is shown, even when an option
    // changed elsewhere; their values follow through RefreshValues.
    if (m_grid->m_bOptionsShown) return;
    m_grid->m_bOptionsShown = true;
    m_grid->m_pElement = nullptr;
    m_grid->m_pElementGrid = nullptr;
    m_nTypeShown = 0;
    m_grid->m_bRefilling = true;
    m_grid->Freeze();
    m_grid->Clear();
    m_transportRows.clear();
    m_rows.clear();
    m_flags.clear();
    m_collection = nullptr;
    CVexoData& options = lumora::Options();
    std::vector<wxPropertyCategory*> groups(kOptionGroups, nullptr);
    std::vector<std::vector<wxPGProperty*>> rows(kOptionGroups);
    for (int i = 0; i < options.GetFieldCount(); ++i) {
        CFieldDef def;
        options.GetFieldCaption(i, &def);
        const uint64_t flags = def.Flags;
        if (!(flags & FieldBit::Shown)) continue;
        if (m_bEditableOnly && !(flags & FieldBit::Editable)) continue;
        if (def.Group < 0 || def.Group >= kOptionGroups) {
            // A group outside the five ends the fill; what was built stays.
            if (m_pFrame) m_pFrame->ShowMessageBar(L"Invalid argument: option group " + std::to_wstring(def.Group));
            break;
        }
        const std::wstring caption = def.CaptionId >= 0 ? LoadResString(def.CaptionId) : def.Caption;
        std::wstring value;
        if (!IsStyle(flags)) options.GetFieldText(i, value);
        const wxString name = wxString::Format("f%d", i);
        const bool button = IsStyle(flags) || (flags & FieldBit::Date) || (i >= 15 && i <= 22) || i == 80 || i == 86;
        wxPGProperty* row = nullptr;
        wxPGChoices choices;
        if (flags & FieldBit::YesNo) {
            choices.Add(Wx(RibbonText(34094, L"No")));
            choices.Add(Wx(RibbonText(34093, L"Yes")));
        } else if (flags & kChoiceListBit) {
            const int n = options.GetFieldOptionCount(i);
            for (int k = 0; k < n; ++k) {
                std::wstring text;
                options.GetFieldOptionText(i, k, text);
                if (choices.Index(Wx(text)) == wxNOT_FOUND) choices.Add(Wx(text));
            }
        }
        if (IsStyle(flags)) row = NewStyleRow(i, Wx(caption), name);
        else if (button) row = new CPaneButtonRow(this, i, Wx(caption), name, Wx(value));
        else if (choices.GetCount() > 0) row = new wxEditEnumProperty(Wx(caption), name, choices, Wx(value));
        else row = new wxStringProperty(Wx(caption), name, Wx(value));
        row->SetHelpString(Wx(caption));
        const bool editable = (flags & FieldBit::Editable) && !IsStyle(flags);
        // A style is chosen through its button only.
        if (!editable) row->ChangeFlag(wxPG_PROP_READONLY, true);
        m_rows[i] = row;
        m_flags[i] = flags;
        rows[static_cast<size_t>(def.Group)].push_back(row);
    }
    for (int g = 0; g < kOptionGroups; ++g) {
        if (rows[static_cast<size_t>(g)].empty()) continue;
        auto* category =
            m_grid->Append(new wxPropertyCategory(Wx(RibbonText(kOptionGroupCaptions[g], kOptionGroupTexts[g])), wxString::Format("g%d", g)));
        for (wxPGProperty* row : rows[static_cast<size_t>(g)]) m_grid->AppendIn(category, row);
        if (!(m_nOptionsExpanded & (1u << g))) m_grid->Collapse(category);
        groups[static_cast<size_t>(g)] = static_cast<wxPropertyCategory*>(category);
    }
    m_grid->Thaw();
    UpdateStyleSamples();
    m_grid->m_bRefilling = false;
}

bool CPropertiesWnd::WriteOption(int field, const std::wstring& typed) {
    if (!m_grid->m_bOptionsShown) return false;
    auto flagsAt = m_flags.find(field);
    if (flagsAt == m_flags.end()) return false;
    const uint64_t flags = flagsAt->second;
    CVexoData& options = lumora::Options();
    auto showAgain = [this, &options, field] {
        std::wstring now;
        options.GetFieldText(field, now);
        if (wxPGProperty* row = RowOf(field)) m_grid->SetPropertyValue(row, Wx(now));
    };
    auto refresh = [this] {
        if (!m_pFrame) return;
        m_bFillLock = true;
        m_pFrame->RefreshAfterChange(0, nullptr, Refresh::NotModified | Refresh::NoRecalc);
        m_bFillLock = false;
    };
    std::wstring text = typed;
    if (IsFolderOption(field)) {
        if (const std::wstring why = CheckFolderText(text); !why.empty()) {
            if (m_pFrame) m_pFrame->ShowMessageBar(why);
            ShowMessageBox(why, Msg::Ok | Msg::IconWarning);
            showAgain();
            return false;
        }
        text = Trim(text);
        options.SetFieldText(field, text);
        showAgain();
        if (AfterFolderChanged) AfterFolderChanged(field);
        return true;
    }
    if (field == kDefaultDocOption) {
        // A default document that is named must be there.
        const std::wstring path = Trim(text);
        struct stat st {};
        if (!path.empty() && (::stat(PathOf(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))) {
            const std::wstring why = L"There is no document \"" + path + L"\"; nothing was changed.";
            if (m_pFrame) m_pFrame->ShowMessageBar(why);
            showAgain();
            return false;
        }
        text = path;
    }
    if ((flags & FieldBit::YesNo) || (flags & kOptionsAtOnce)) {
        options.SetFieldText(field, text);
        showAgain();
        refresh();
        return true;
    }
    if (IsStyle(flags)) refresh();
    showAgain();
    return false;
}

// --- The pickers behind the rows' buttons ---

void CPropertiesWnd::OnClickButton(int field) {
    // Nothing refills the grid while a picker is open, on every way out.
    // The refresh after a picker may take away the row's editor that had
    // the focus: the keys then come back to the grid.
    struct FillLock {
        bool& lock;
        bool before;
        wxWindow* grid;
        FillLock(bool& l, wxWindow* g) : lock(l), before(l), grid(g) { lock = true; }
        ~FillLock() {
            lock = before;
            if (!wxWindow::FindFocus()) grid->SetFocus();
        }
    } fillLock(m_bFillLock, m_grid);
    if (HasCapture()) ReleaseMouse();
    try {
        if (m_grid->m_bOptionsShown) {
            CVexoData& options = lumora::Options();
            if (IsFolderOption(field)) {
                std::wstring current;
                options.GetFieldText(field, current);
                std::wstring chosen;
                if (AskFolder) {
                    if (!AskFolder(current, chosen)) return;
                } else {
                    CFolderDialog dialog(m_grid, Wx(RibbonText(747, L"Choose a folder")), Wx(current));
                    if (dialog.ShowModal() != wxID_OK) return;
                    chosen = dialog.GetPath().ToStdWstring();
                }
                m_bFillLock = fillLock.before;
                WriteOption(field, chosen);
                return;
            }
            if (field == kDefaultDocOption) {
                wxFileDialog dialog(m_grid, Wx(RibbonText(34535, L"Default document")), wxString(), "*.vxd;*.vxk;*.vxm",
                                    Wx(RibbonText(745, L"Documents (*.vxd;*.vxk;*.vxm)|*.vxd;*.vxk;*.vxm|All files (*.*)|*.*")),
                                    wxFD_OPEN | wxFD_FILE_MUST_EXIST);
                if (dialog.ShowModal() != wxID_OK) return;
                std::wstring path = dialog.GetPath().ToStdWstring();
                // No notice and no refresh follow the document's path.
                options.SetFieldText(kDefaultDocOption, path);
                if (wxPGProperty* row = RowOf(kDefaultDocOption)) m_grid->SetPropertyValue(row, Wx(path));
                return;
            }
            if (auto flagsAt = m_flags.find(field); flagsAt != m_flags.end() && IsStyle(flagsAt->second)) {
                m_bFillLock = fillLock.before;
                EditOptionStyle(field);
            }
            return;
        }
        CBaseData* element = m_grid->m_pElement;
        CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
        auto flagsAt = m_flags.find(field);
        if (!element || !doc || flagsAt == m_flags.end()) return;
        const uint64_t flags = flagsAt->second;
        CBaseArray* formulaCollection = nullptr;
        int formulaField = field;
        if (const PanelEditor editor = PanelEditorOf(element, field, &formulaCollection, &formulaField);
            editor != PanelEditor::None && m_pFrame && m_pFrame->CommonPanel() && DocumentEditable()) {
            m_bFillLock = fillLock.before;
            CCommonPanel* panel = m_pFrame->CommonPanel();
            panel->PanelRect = m_pFrame->MiddleHalfOfWindow();
            if (editor == PanelEditor::Formula) {
                panel->ShowFormulaEditor(nullptr, formulaCollection, formulaField);
            } else {
                std::wstring text;
                element->GetFieldText(field, text);
                panel->ShowTextEditor(element, field, text);
            }
            return;
        }
        if (IsStyle(flags)) {
            m_bFillLock = fillLock.before;
            EditElementStyle(field);
            return;
        }
        if (!(flags & FieldBit::Date)) return;
        CGridTable* table = m_grid->m_pElementGrid;
        const int type = element->GetTypeCode();
        if (table && type != 0 && type != 9 && type != 26 && type != 44 && type != table->GetDataType()) return;
        wxPGProperty* row = RowOf(field);
        const std::wstring rowText = row ? Trim(row->GetValueAsString().ToStdWstring()) : std::wstring();
        const bool startType = (flags & kStartDateBit) != 0;
        TimeValue parsed = 0;
        if (!rowText.empty()) {
            CEditDateFormatScope dates(element->pArray);
            parsed = TIME::Parse(rowText);
        }
        const TimeValue own = startType ? element->GetStart() : element->GetFinish();
        CSelectDateDlg dialog(m_grid);
        dialog.Time = PickerStartTime(parsed, own, startType, WallClockNow());
        dialog.InitControls();
        if (dialog.ShowModal() != wxID_OK) return;
        m_bFillLock = fillLock.before;
        WriteDate(field, dialog.Time);
    } catch (const std::exception& e) {
        if (m_pFrame) m_pFrame->ShowMessageBar(FromUtf8(e.what()));
    }
}

CPropertiesWnd::PanelEditor CPropertiesWnd::PanelEditorOf(CBaseData* element, int field, CBaseArray** collection,
                                                          int* formulaField) {
    if (!element) return PanelEditor::None;
    auto answer = [&](CBaseArray* c, int f) {
        if (!c || f < 0 || static_cast<size_t>(f) >= c->Formulas.size()) return PanelEditor::None;
        if (collection) *collection = c;
        if (formulaField) *formulaField = f;
        return PanelEditor::Formula;
    };
    if (lumora::Options().Option56) {
        if (auto* column = dynamic_cast<CGridColumn*>(element); column && field == 17) {
            int f = -1;
            CBaseArray* c = column->FieldCollection(f);
            return answer(c, f);
        }
        if (auto* control = dynamic_cast<CVexoFormControl*>(element); control && field == 17)
            return answer(control->BoundCollection, control->Field);
        CBaseArray* own = element->GetFieldArray();
        if (own && own->HasFieldText(field)) return answer(own, field);
    }
    if ((dynamic_cast<CGridColumn*>(element) && (field == 23 || field == 25)) ||
        (dynamic_cast<CGraphField*>(element) && field == 17))
        return PanelEditor::Text;
    return PanelEditor::None;
}

TimeValue CPropertiesWnd::WallClockNow() {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // The zone's offset of this moment, daylight saving included.
    return static_cast<TimeValue>(now) + static_cast<TimeValue>(local.tm_gmtoff);
}

TimeValue CPropertiesWnd::PickerStartTime(TimeValue rowTime, TimeValue ownTime, bool startType, TimeValue wallNow) {
    TimeValue t = rowTime > 0 ? rowTime : ownTime;
    if (t <= 0) t = wallNow - ((wallNow % 86400) + 86400) % 86400;
    if (t % 86400 == 0) t += startType ? 28800 : 57600;
    return t;
}

bool CPropertiesWnd::WriteDate(int field, TimeValue time) {
    CBaseData* element = m_grid->m_pElement;
    CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    if (!element || !doc || !DocumentEditable()) return false;
    CBaseArray* collection = element->GetFieldArray();
    if (element->IsLocked() || (collection && (collection->ArrayFlags & 4)) || !element->IsFieldEditable(field)) return false;
    CEditCommit step(doc);
    step.Field(element, field);
    element->SetDateValue(field, time);
    element->SetModifiedTime(0);
    m_bFillLock = true;
    step.Push(LoadResString(kCaptionActual));
    m_bFillLock = false;
    RefreshValues();
    return true;
}

// --- The toolbar's commands ---

int CPropertiesWnd::SelectedField() const {
    const int data = DataOf(m_grid->GetSelection());
    return data >= 0 ? data : -1;
}

void CPropertiesWnd::UpdateTool(int id, bool& enabled, bool& checked) {
    const int mode = GetMode();
    enabled = true;
    checked = false;
    switch (id) {
    case 1154: checked = !m_bExpandAll; break;
    case 1151: checked = m_grid->HasFlag(wxPG_HIDE_CATEGORIES); break;
    case 1152: checked = m_bEditableOnly; break;
    case 1153: break;
    case 1307: enabled = mode == Element; break;
    case 1308:
        enabled = mode == Element;
        checked = m_bHiddenFieldsShown;
        break;
    case 1309:
        // From the kind of list shown, never from the element: this runs in
        // idle time, when the element may be gone already (a project
        // checked out) and the pane not yet refilled.
        enabled = mode == TransportExport || mode == TransportImport ||
                  (mode == Element && m_grid->m_pElement &&
                   (m_nTypeShown == DataType::TaskPool || m_nTypeShown == DataType::Resource));
        break;
    default: break;
    }
}

void CPropertiesWnd::OnExpandAllProperties() {
    m_bExpandAll = !m_bExpandAll;
    if (m_bExpandAll) m_grid->ExpandAll(true);
    else m_grid->CollapseAll();
    SaveExpandedGroups();
}

void CPropertiesWnd::OnSortProperties() {
    // The alphabetical order lists the rows without their groups.
    const bool alphabetical = !m_grid->HasFlag(wxPG_HIDE_CATEGORIES);
    m_grid->EnableCategories(!alphabetical);
    if (alphabetical) m_grid->Sort();
}

void CPropertiesWnd::OnEditableOnly() {
    m_bEditableOnly = !m_bEditableOnly;
    CGridTable* table = m_grid->m_pElementGrid;
    if (GetMode() == Options) {
        m_grid->m_bOptionsShown = false;
        FillOptionsList();
        return;
    }
    CBaseData* element = table ? table->GetCurrentObject() : m_grid->m_pElement;
    m_grid->m_pElement = nullptr;
    FillPropertyList(element, table, true, m_nFieldFilter);
}

void CPropertiesWnd::OnExecuteColumn() {
    if (GetMode() != Element) return;
    CGridTable* table = m_grid->m_pElementGrid;
    if (!table && m_pFrame) table = m_pFrame->GetActiveEditTarget();
    const int field = SelectedField();
    if (!table || field < 0) return;
    CBaseArray* collection = table->GetDataArray();
    if (!collection || field >= collection->GetFieldCount()) return;
    CGridColumnArray& set = table->GetColumns();
    int shown = -1;
    for (int c = 1; c < set.GetSize(); ++c)
        if (table->GetColumnFieldId(c) == field) {
            shown = c;
            break;
        }
    // The table's sheets are its own (its file and undo images hold no
    // columns): no undo step.
    if (shown < 0) {
        int at = table->CurrentColumn;
        if (at <= 0 || at > set.GetSize()) at = set.GetSize();
        set.InsertColumn(collection, at, field);
        table->CurrentColumn = at;
        table->UpdateColumnPositions();
        table->InvalidateColumnSums();
        if (table->Part) table->Part->SetGridScrollRange(table->GetColumnCount());
        SelectNextColumn(*table);
    } else {
        // One column besides the row header always stays.
        if (set.GetSize() <= 2) return;
        set.RemoveAt(shown);
        if (table->CurrentColumn >= table->GetColumnCount()) table->CurrentColumn = table->GetColumnCount() - 1;
        table->UpdateColumnPositions();
        table->InvalidateColumnSums();
        if (table->Part) table->Part->SetGridScrollRange(table->GetColumnCount());
    }
    if (auto* grid = dynamic_cast<CVexoGrid*>(table)) grid->Redraw();
}

bool CPropertiesWnd::SetHiddenField(int type, int field, bool hidden) {
    using Table = CVexoData;
    if (type < 0 || static_cast<size_t>(type) >= Table::kDataTypeCount || field < 0 ||
        static_cast<size_t>(field) >= Table::kFieldsPerType)
        return false;
    CVexoData& options = lumora::Options();
    if (options.HiddenFields.size() < Table::kDataTypeCount) options.HiddenFields.resize(Table::kDataTypeCount);
    auto& row = options.HiddenFields[static_cast<size_t>(type)];
    if (row.size() < Table::kFieldsPerType) row.resize(Table::kFieldsPerType, 0);
    row[static_cast<size_t>(field)] = hidden ? 1 : 0;
    return true;
}

void CPropertiesWnd::OnHideField() {
    if (GetMode() != Element) return;
    CGridTable* table = m_grid->m_pElementGrid;
    if (!table && m_pFrame) table = m_pFrame->GetActiveEditTarget();
    const int field = SelectedField();
    if (!table || field < 0) return;
    CBaseData* element = m_grid->m_pElement;
    int type = element ? element->GetTypeCode() : table->GetDataType();
    if (type > 21) type = table->GetDataType();
    if (!SetHiddenField(type, field, !m_bHiddenFieldsShown)) return;
    if (CBaseArray* owner = element ? element->pArray : table->GetDataArray()) {
        owner->InitFieldDefs(0);
        owner->BuildOrderedDefs(true);
    }
    if (!m_bHiddenFieldsShown) {
        m_grid->m_pElement = nullptr;
        FillPropertyList(element, table, true, m_nFieldFilter);
    } else if (wxPGProperty* row = RowOf(field)) {
        // The field leaves the list of the hidden ones.
        m_rows.erase(field);
        m_flags.erase(field);
        m_grid->DeleteProperty(row);
        m_grid->Refresh();
    }
}

void CPropertiesWnd::OnShowHiddenFields() {
    if (GetMode() != Element) return;
    CGridTable* table = m_grid->m_pElementGrid;
    if (!table && m_pFrame) table = m_pFrame->GetActiveEditTarget();
    if (!table) return;
    m_bHiddenFieldsShown = !m_bHiddenFieldsShown;
    CBaseData* element = m_grid->m_pElement ? m_grid->m_pElement : table->GetCurrentObject();
    m_grid->m_pElement = nullptr;
    FillPropertyList(element, table, true, m_nFieldFilter);
}

bool CPropertiesWnd::PushPoolValue() {
    CBaseData* element = m_grid->m_pElement;
    auto* taskPool = dynamic_cast<CTaskPool*>(element);
    auto* resourcePool = dynamic_cast<CResourcePool*>(element);
    const int f = SelectedField();
    CBaseArray* pools = element ? element->pArray : nullptr;
    CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    if ((!taskPool && !resourcePool) || f < 0 || !pools || !doc || !DocumentEditable()) return false;
    wxPGProperty* row = RowOf(f);
    const std::wstring text = row ? row->GetValueAsString().ToStdWstring() : std::wstring();
    CFieldDef def;
    pools->GetFieldDef(f, &def);
    const std::wstring name = pools->FieldName(f);
    const std::wstring& poolName = taskPool ? taskPool->Name : resourcePool->Name;
    const bool style = (static_cast<uint32_t>(def.Flags) & kStyleBits) != 0;
    // One step holds every project's instances, so that one Undo gives
    // them all back.
    CEditCommit step(doc);
    doc->ForEachProject([&](CProject& project) {
        if (taskPool) step.Collection(&project.Tasks);
        else step.Collection(&project.Assignments);
    });
    try {
        doc->ForEachProject([&](CProject& project) {
            CBaseArray& instances = taskPool ? static_cast<CBaseArray&>(project.Tasks) : project.Assignments;
            if (instances.ArrayFlags & 4) return;
            int target = taskPool ? CTask::MapTaskPoolField(f) : f;
            if (!taskPool || target == f) target = instances.FindField(name, 0);
            if (target < 0) return;
            CFieldDef targetDef;
            instances.GetFieldDef(target, &targetDef);
            const uint64_t targetFlags = targetDef.Flags;
            for (CBaseData* d : instances) {
                const std::wstring member = taskPool ? (static_cast<CTask*>(d)->TaskPool ? static_cast<CTask*>(d)->TaskPool->Name : std::wstring())
                                                     : static_cast<CRes*>(d)->Name;
                if (member != poolName || (d->Flags & CBaseData::FlagLocked)) continue;
                if (style) {
                    d->CopyStyleFrom(element, target);
                } else if (targetFlags != 0) {
                    std::wstring value = text;
                    d->SetFieldText(target, value);
                }
            }
        });
    } catch (const std::exception& e) {
        step.Revert();
        if (m_pFrame) m_pFrame->ShowMessageBar(FromUtf8(e.what()));
        return false;
    }
    m_bFillLock = true;
    step.Push(kCaptionPush);
    m_bFillLock = false;
    RefreshValues();
    return true;
}

// --- Entry points ---

void CPropertiesWnd::ShowElement(CBaseData* element, CGridTable* table) {
    m_grid->m_bRefilling = true;
    FillPropertyList(element, table, false, 0);
    m_grid->m_bRefilling = false;
}

void CPropertiesWnd::ForgetActuals() {
    if (m_actualsTask < 0) return;
    m_actualsTask = -1;
    m_actualsField = -1;
    m_actualRows.clear();
}

CTask* CPropertiesWnd::ActualsTaskNow() const {
    if (m_actualsTask < 0) return nullptr;
    CGridTable* table = m_grid->m_pElementGrid;
    CBaseArray* tasks = table ? table->GetDataArray() : nullptr;
    CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    if (!tasks && doc)
        if (CProject* project = doc->GetProject(-1)) tasks = &project->Tasks;
    return tasks ? dynamic_cast<CTask*>(tasks->FindById(m_actualsTask)) : nullptr;
}

void CPropertiesWnd::ShowActuals(CTask* task, int field, CGridTable* table) {
    if (!task) return;
    const bool same = m_actualsTask == task->Id && m_actualsField == field;
    m_grid->m_bRefilling = true;
    if (!same) {
        m_grid->Freeze();
        m_grid->Clear();
        m_rows.clear();
        m_flags.clear();
        m_transportRows.clear();
        m_actualRows.clear();
        m_grid->m_bOptionsShown = false;
        m_collection = nullptr;
        m_nTypeShown = 0;
        m_grid->m_pElement = task;
        m_grid->m_pElementGrid = table;
        m_actualsTask = task->Id;
        m_actualsField = field;
        const bool editable = DocumentEditable();
        for (size_t i = 0; i < task->ActualsList.size(); ++i) {
            CActuals* a = task->ActualsList[i];
            if (!a || a->Field != field) continue;
            std::wstring start, finish, value;
            a->GetFieldText(13, start);
            a->GetFieldText(14, finish);
            a->GetFieldText(18, value);
            const std::wstring caption = start + L" - " + finish;
            auto* row = new wxStringProperty(Wx(caption), wxString::Format("a%d", static_cast<int>(i)), Wx(value));
            row->SetHelpString(Wx(caption));
            if (!editable) row->ChangeFlag(wxPG_PROP_READONLY, true);
            m_grid->Append(row);
            m_actualRows[static_cast<int>(i)] = row;
        }
        m_grid->Thaw();
    } else {
        // The values as they are now.
        for (const auto& [i, row] : m_actualRows) {
            if (static_cast<size_t>(i) >= task->ActualsList.size()) continue;
            std::wstring value;
            task->ActualsList[static_cast<size_t>(i)]->GetFieldText(18, value);
            if (row->GetValueAsString().ToStdWstring() != value) m_grid->SetPropertyValue(row, Wx(value));
        }
        m_grid->m_pElement = task;
    }
    m_grid->m_bRefilling = false;
    m_grid->Refresh();
}

bool CPropertiesWnd::WriteActual(int index, const std::wstring& text) {
    CTask* task = ActualsTaskNow();
    CVexoDoc* doc = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    // The row stands for the task's actual i: its value, no field of the
    // task.
    if (!task || !doc || !DocumentEditable() || index < 0 || static_cast<size_t>(index) >= task->ActualsList.size()) {
        if (m_pFrame) m_pFrame->ShowMessageBar(L"The actual is no longer there; nothing was changed.");
        ForgetActuals();
        RefreshValues();
        return false;
    }
    CActuals* actual = task->ActualsList[static_cast<size_t>(index)];
    if (!actual || actual->Field != m_actualsField || task->IsLocked()) return false;
    // The task and the project's actuals change together: one step.
    CEditCommit step(doc);
    step.Object(task);
    if (actual->pArray) step.Collection(actual->pArray);
    std::wstring value = text;
    actual->SetFieldText(18, value);
    task->SetModifiedTime(0);
    m_bFillLock = true;
    step.Push(LoadResString(kCaptionActual));
    m_bFillLock = false;
    RefreshValues();
    return true;
}

// --- Groups ---

uint32_t& CPropertiesWnd::ExpandedMaskOf(CBaseArray* collection) {
    const int type = collection ? collection->GetTypeCode() : -1;
    auto it = m_expandedGroups.find(type);
    if (it == m_expandedGroups.end()) it = m_expandedGroups.emplace(type, 0xFFFFFFFFu).first;
    return it->second;
}

void CPropertiesWnd::SaveExpandedGroups() {
    const int mode = GetMode();
    uint32_t* mask = nullptr;
    if (mode == Options) {
        if (!m_grid->m_bOptionsShown) return;
        mask = &m_nOptionsExpanded;
    } else if (mode == Element || mode == Project || mode == SummaryTask) {
        if (ActualsShown()) return;
        CBaseArray* collection = OwnerOf(m_grid->m_pElement, m_grid->m_pElementGrid);
        if (!collection && !m_collection) return;
        mask = &ExpandedMaskOf(collection ? collection : m_collection);
    } else {
        return;
    }
    *mask = 0;
    for (wxPropertyGridIterator it = m_grid->GetIterator(wxPG_ITERATE_CATEGORIES); !it.AtEnd(); ++it) {
        wxPGProperty* p = *it;
        if (p->GetParent() != m_grid->GetRoot()) continue;
        long g = -1;
        if (!p->GetName().StartsWith("g") || !p->GetName().Mid(1).ToLong(&g) || g < 0) continue;
        if (p->IsExpanded()) *mask |= 1u << (g % 32);
    }
}

bool CPropertiesWnd::RunGroupCommand(const std::wstring& caption, int entry) {
    CBaseArray* collection = OwnerOf(m_grid->m_pElement, m_grid->m_pElementGrid);
    if (!collection && m_pFrame)
        if (CGridTable* target = m_pFrame->GetActiveEditTarget()) collection = target->GetDataArray();
    if (!collection) return false;
    const int count = collection->GetGroupCount();
    int g = -1;
    for (int k = 0; k < count && g < 0; ++k) {
        std::wstring text;
        collection->GetGroupCaption(k, text);
        if (text == caption) g = k;
    }
    if (g < 0) return false;
    CVexoData& options = lumora::Options();
    if (entry == 3) {
        if (options.HiddenGroups.size() < 20) options.HiddenGroups.resize(20, 0);
        if (static_cast<size_t>(g) < options.HiddenGroups.size()) options.HiddenGroups[static_cast<size_t>(g)] = 1;
    } else if (entry == 4) {
        std::fill(options.HiddenGroups.begin(), options.HiddenGroups.end(), 0);
    } else if (entry == 1 || entry == 2) {
        std::vector<int32_t>& order = collection->GroupOrder;
        // The order lists every group: the missing ones follow in number.
        for (int k = 0; k < count; ++k)
            if (std::find(order.begin(), order.end(), k) == order.end()) order.push_back(k);
        auto at = std::find(order.begin(), order.end(), g);
        if (at != order.end()) {
            order.erase(at);
            const size_t to = entry == 1 ? 0 : std::min(order.size(), static_cast<size_t>(std::max(count - 1, 0)));
            order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), g);
        }
    } else {
        return false;
    }
    if (entry == 3 || entry == 4) {
        collection->InitFieldDefs(0);
        collection->BuildOrderedDefs(true);
    }
    CBaseData* element = m_grid->m_pElement;
    m_grid->m_pElement = nullptr;
    FillPropertyList(element, m_grid->m_pElementGrid, true, m_nFieldFilter);
    return true;
}

void CPropertiesWnd::OnRightClick(wxPropertyGridEvent& event) {
    wxPGProperty* p = event.GetProperty();
    if (!p || !p->IsCategory() || GetMode() == Options || GetMode() == TransportExport || GetMode() == TransportImport) return;
    wxMenu menu;
    menu.Append(1, Wx(RibbonText(33950, L"Move to top")));
    menu.Append(2, Wx(RibbonText(33951, L"Move to bottom")));
    menu.Append(3, Wx(RibbonText(33952, L"Hide group")));
    menu.Append(4, Wx(RibbonText(33953, L"Show all groups")));
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen >= 1 && chosen <= 4) RunGroupCommand(p->GetLabel().ToStdWstring(), chosen);
}

int CPropertiesWnd::HelpTopic() const {
    switch (GetMode()) {
    case Options: return 15700;
    case Element: return 15600;
    case TransportExport: return 15800;
    case TransportImport: return 16000;
    case Project: return 16100;
    default: return 0;
    }
}

}  // namespace lumora
