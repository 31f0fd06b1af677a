#include "ui/dialogs/FormDlg.h"
#include "ui/dialogs/EditHiersDlg.h"
#include "ui/dialogs/GroupDlg.h"
#include "ui/dialogs/HighlightDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcscreen.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/dcmemory.h>
#include <wx/wupdlock.h>

#include <algorithm>

#include "document/DocumentMemo.h"
#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "ui/dialogs/DateTimePicker.h"
#include "ui/dialogs/TaskFieldList.h"
#include "views/StyleDialogs.h"
#include "views/controls/VexoCombo.h"
#include "views/docview/VexoRichEdit.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridTable.h"
#include "views/grid/VexoGrid.h"
#include "views/paint/ModelSamples.h"
#include "views/paint/StylePaint.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

constexpr CFieldDefBits kTyped = 0x1, kNumeric = 0x4, kDate = 0x8, kChoices = 0x400, kYesNo = 0x800;
constexpr int kRowNumberField = 2;
constexpr int kLinkTypeName = 621, kTaskTypeName = 106;
constexpr const wchar_t* kFallbackForms = L"Base_3_5.forms";

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

// What a choice control holds: its picked entry, or what was typed.
std::wstring CurrentText(const CVexoCombo& box) {
    wxString text;
    box.GetCurrentText(text);
    return text.ToStdWstring();
}

// The window's own view part or the nearest among its parents (a dialog is
// given its opener; the dialog's own parent is the opener's frame).
IGridViewPart* OpenerPart(wxWindow* opener) {
    for (wxWindow* w = opener; w; w = w->GetParent())
        if (auto* part = dynamic_cast<IGridViewPart*>(w)) return part;
    return nullptr;
}

std::wstring ProductFolder() {
    std::wstring folder = Options().ConfigFolder;
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    return folder;
}

wxFont FontOf(const CText& style, float scale) {
    const int points = std::max(6, static_cast<int>(style.Size * scale));
    wxFontInfo info(points);
    info.FaceName(Wx(style.FaceName));
    if (style.StyleBits & 1) info.Bold();
    if (style.StyleBits & 2) info.Italic();
    return wxFont(info);
}

}  // namespace

bool PaintStyleButton(wxButton& button, CBaseData& element, int field, CFieldDefBits flags) {
    const wxSize size = button.GetSize();
    const int w = std::max(8, size.x - 10), h = std::max(6, size.y - 8);
    wxBitmap picture(w, h);
    int drawn = 0;
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        BaseGraphics g(dc);
        const RectF cell{0, 0, static_cast<float>(w), static_cast<float>(h)};
        drawn = DrawModelFieldSample(element, g, field, cell);
        if (drawn == 0) drawn = DrawStyleFieldSample(g, element, field, flags, cell);
    }
    if (drawn == 0) {
        // Nothing to draw: the style's text.
        button.SetLabel(Wx(element.FieldText(field)));
        return false;
    }
    // A blank, not an empty label: a button without a label keeps its
    // picture where the toolkit cannot set it again at the next repaint.
    // The label goes first: set after the picture, it takes the picture's
    // place and the button shows an empty face.
    button.SetLabel(wxString(L" "));
    button.SetBitmap(picture);
    return true;
}

CFormDlg::ControlKind CFormDlg::KindOf(CFieldDefBits flags) {
    if ((flags & kDate) && (flags & kTyped)) return ControlKind::Date;
    if (flags & kYesNo) return ControlKind::Check;
    if (IsStyleField(flags)) return ControlKind::StyleButton;
    if (flags & kChoices) return ControlKind::Choice;
    return ControlKind::Edit;
}

bool CFormDlg::IsStyleField(CFieldDefBits flags) {
    const CFieldDefBits upper = (flags >> 16) & 0xFFFF;
    return (upper & (0x0002 | 0x0004 | 0x0008 | 0x0100)) != 0;
}

CFormDlg::CFormDlg(wxWindow* parent, Variant variant, const CElementDialogRequest& request)
    : CVexoDlg(parent, kFormTemplate),
      Document(request.Document),
      DataArray(request.DataArray),
      Element(request.Element),
      OpenerRow(request.OpenerRow),
      Commit(request.Commit),
      ReadOnly(request.ReadOnly),
      m_variant(variant),
      m_openerPart(OpenerPart(parent)) {
    if (!DataArray && Element) DataArray = Element->pArray;
    m_captionOffset = variant == Variant::TabStrip ? 14 : 12;
}

CFormDlg::~CFormDlg() = default;

void CFormDlg::LoadForms(const std::wstring& formsFile) {
    const int type = DataArray ? DataArray->GetTypeCode() : -1;
    const std::wstring folder = ProductFolder();
    // The file named, then the shipped base forms, then the document's own:
    // a file missing or unreadable, or one without a control of this type,
    // passes on to the next.
    for (const std::wstring& name : {formsFile, std::wstring(kFallbackForms)}) {
        FormControls.clear();
        PageNames.clear();
        try {
            if (LoadFormsFile(folder + name, FormControls, PageNames, type) > 0) return;
        } catch (const CException&) {
        }
        if (name == kFallbackForms) break;
    }
    FormControls.clear();
    PageNames.clear();
    if (Document) Document->CopyFormControls(FormControls, PageNames, type);
}

void CFormDlg::SetTitleFromElement() {
    if (!Element) return;
    std::wstring name;
    const int code = Element->GetTypeCode(&name);
    const std::wstring typeName = LoadResString(m_variant == Variant::TabStrip ? kLinkTypeName : kTaskTypeName);
    if (code == OwnTitleCode()) {
        SetTitle(Wx(typeName));
        return;
    }
    std::wstring label;
    Element->GetLabel(label, m_variant == Variant::TabStrip ? 3 : 0);
    SetTitle(Wx(typeName + L" " + label));
}

void CFormDlg::Build(const std::wstring& formsFile) {
    {
        wxScreenDC dc;
        const wxSize ppi = dc.GetPPI();
        if (ppi.x > 0) Sx = static_cast<float>(ppi.x) / 96.0f;
        if (ppi.y > 0) Sy = static_cast<float>(ppi.y) / 96.0f;
    }
    if (Element) LoadForms(formsFile);
    const int type = DataArray ? DataArray->GetTypeCode() : -1;

    int shiftX = 0, shiftY = 0;
    if (m_variant == Variant::TabStrip) {
        std::vector<std::wstring> tabs = PageNames;
        if (Element)
            for (const std::wstring& extra : ExtraTabs()) tabs.push_back(extra);
        if (!tabs.empty()) {
            TabStrip = new wxNotebook(this, IdTabStrip, wxPoint(0, 0), wxDefaultSize, wxNB_TOP);
            for (const std::wstring& name : tabs) {
                auto* page = new wxPanel(TabStrip, wxID_ANY, wxDefaultPosition, wxSize(1, 1));
                page->SetBackgroundColour(ColourOf(kBackground));
                TabStrip->AddPage(page, Wx(name));
            }
            TabStrip->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
                UpdateFormPage();
                e.Skip();
            });
            const int tabs = std::max(static_cast<int>(24 * Sy), TabStrip->GetBestSize().y);
            shiftY = static_cast<int>(static_cast<float>(tabs) / Sy);
        }
    } else {
        PageList = new wxListBox(this, IdPageList, wxPoint(2, 4), wxSize(static_cast<int>(100 * Sx), 50));
        for (const std::wstring& name : PageNames) PageList->Append(Wx(name));
        AddTablePages();
        PageList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateFormPage(); });
        shiftX = 100;
    }
    SetTitleFromElement();

    int right = 0, bottom = 0;
    if (Element)
        for (const auto& form : FormControls) {
            if (form->DataType != type) continue;
            CVexoFormControl shifted(*form);
            shifted.X += static_cast<float>(shiftX);
            shifted.Y += static_cast<float>(shiftY);
            BuildControl(shifted, right, bottom);
        }
    m_tabHeight = static_cast<int>(static_cast<float>(shiftY) * Sy);
    if (Element) PlaceTablePages(right, bottom);
    if (m_variant == Variant::TabStrip && TabStrip) {
        TabStrip->SetSize(0, 0, std::max(right, 200), static_cast<int>(static_cast<float>(shiftY) * Sy));
        bottom = std::max(bottom, TabStrip->GetSize().y);
    }
    if (PageList) {
        // The page list stands beside the controls as high as they go.
        bottom = std::max(bottom, 4 + PageList->GetBestSize().y);
        PageList->SetSize(2, 4, static_cast<int>(100 * Sx), std::max(bottom + 5 - 4, 40));
        right = std::max(right, static_cast<int>(100 * Sx) + 5);
    }

    const int buttonY = m_variant == Variant::TabStrip
                            ? bottom + static_cast<int>(10 * Sy) + static_cast<int>(15 * Sy)
                            : bottom + 5 + static_cast<int>(10 * Sy);
    OkButton = new wxButton(this, wxID_OK, _("OK"), wxPoint(static_cast<int>(6 * Sx), buttonY),
                            wxSize(static_cast<int>(75 * Sx), -1));
    CancelButton = new wxButton(this, wxID_CANCEL, _("Cancel"), wxPoint(static_cast<int>(85 * Sx), buttonY),
                                wxSize(static_cast<int>(75 * Sx), -1));
    OkButton->SetDefault();
    OkButton->Bind(wxEVT_BUTTON, &CFormDlg::OnOk, this);
    const int width = m_variant == Variant::TabStrip ? right + static_cast<int>(20 * Sx)
                                                      : right + 5 + static_cast<int>(15 * Sx);
    SetClientSize(std::max(width, static_cast<int>(170 * Sx)), buttonY + OkButton->GetSize().y + static_cast<int>(10 * Sy));
    ApplyBackground();
    if (PageList) PageList->SetBackgroundColour(ColourOf(kBackground));
    RefreshControls();
    SelectPage(0);
    if (PageList) PageList->SetFocus();
    CentreOnParent();
}

void CFormDlg::BuildControl(const CVexoFormControl& form, int& right, int& bottom) {
    const int x = static_cast<int>(form.X * Sx), y = static_cast<int>(form.Y * Sy);
    const int w = static_cast<int>(form.Width * Sx), h = static_cast<int>(form.Height * Sy);
    const int page = form.Page;
    auto keep = [&](wxWindow* win, int left, int top, int r, int b) {
        Created.push_back(win);
        win->SetClientData(reinterpret_cast<void*>(static_cast<intptr_t>(page)));
        if (page != 0 && !(page == -1 && m_variant == Variant::PageList)) win->Hide();
        right = std::max(right, r);
        bottom = std::max(bottom, b);
        (void)left;
        (void)top;
    };
    if (form.Field == -1) {
        wxWindow* win = nullptr;
        if (!form.Text.empty())
            win = new wxStaticText(this, wxID_ANY, Wx(form.Text), wxPoint(x, y), wxSize(w, static_cast<int>(12 * Sy) + 4));
        else
            win = new wxStaticBox(this, wxID_ANY, wxString(), wxPoint(x, y), wxSize(w, h));
        keep(win, x, y, x + w, y + h);
        return;
    }
    if (form.Field <= 0 || form.Field >= 1000 || !DataArray || !Element) return;
    if (form.Field >= DataArray->GetFieldCount()) return;
    CFieldDef def;
    DataArray->GetFieldDef(form.Field, &def);
    const CFieldDefBits flags = def.Flags;
    const int id = std::max(page, 0) * 1000 + form.Field;
    const bool pageList = m_variant == Variant::PageList;
    const bool editable = !ReadOnly && (pageList ? Element->IsFieldEditable(form.Field) : true);
    const bool locked = IsLocked(form.Field);
    FieldWindow f;
    f.Page = page;
    f.Field = form.Field;
    f.Flags = flags;
    f.MaxLength = def.TextLength > 0 ? def.TextLength : 0;
    f.Kind = KindOf(flags);
    // Without date pickers a date is a right-aligned edit box.
    if (f.Kind == ControlKind::Date && !DatePickers) f.Kind = ControlKind::Edit;
    std::wstring name = form.Caption;
    if (name.empty()) DataArray->GetFieldName(form.Field, name);
    const wxPoint at(x, y);
    switch (f.Kind) {
        case ControlKind::Date: {
            auto* picker = new CVexoDateTime(this, id, at, wxSize(w, h));
            picker->Bind(wxEVT_DATE_CHANGED, [this, picker](wxDateEvent&) {
                if (FieldWindow* fw = FieldOf(picker)) WriteDate(*fw, picker->GetTimeValue());
            });
            f.Window = picker;
            break;
        }
        case ControlKind::Check: {
            auto* box = new wxCheckBox(this, id, Wx(name), at, wxSize(w, h));
            box->Bind(wxEVT_CHECKBOX, [this, box](wxCommandEvent&) {
                if (FieldWindow* fw = FieldOf(box)) WriteText(*fw, box->GetValue() ? L"1" : L"0");
            });
            f.Window = box;
            break;
        }
        case ControlKind::StyleButton: {
            // The button shows the style's sample; a click edits the style in
            // its own dialog, a write of the field like any other.
            auto* button = new wxButton(this, id, wxString(), at, wxSize(w, h), wxBU_EXACTFIT);
            button->Bind(wxEVT_BUTTON, [this, button](wxCommandEvent&) {
                FieldWindow* fw = FieldOf(button);
                if (!fw || !Element || ReadOnly || IsLocked(fw->Field)) return;
                CEditCommit commit(Document);
                commit.Field(Element, fw->Field);
                const bool edited = Element->EditFieldStyle(
                    fw->Field, [this](CDrawing& style) { return EditDrawingStyle(this, style, true); }, false);
                if (!edited) {
                    commit.Revert();
                    return;
                }
                Element->SetModifiedTime(0);
                commit.Push();
                AfterWrite(true);
            });
            f.Window = button;
            break;
        }
        case ControlKind::Edit: {
            long style = 0;
            if (flags & (kNumeric | kDate)) style |= wxTE_RIGHT;
            if (form.Height > 30) style |= wxTE_MULTILINE;
            const bool typed = (flags & kTyped) != 0;
            if (!typed || !editable) style |= wxTE_READONLY;
            auto* edit = new wxTextCtrl(this, id, wxString(), at, wxSize(w, h + (pageList ? 2 : 0)), style);
            if (!typed && !pageList) edit->Disable();
            edit->Bind(wxEVT_SET_FOCUS, [this, edit](wxFocusEvent& e) {
                // The text as it is typed (dates and times in full).
                if (m_variant == Variant::PageList && Element && !edit->IsModified())
                    if (FieldWindow* fw = FieldOf(edit)) {
                        CEditDateFormatScope dates(DataArray);
                        edit->ChangeValue(Wx(Element->FieldText(fw->Field)));
                    }
                e.Skip();
            });
            edit->Bind(wxEVT_KILL_FOCUS, [this, edit](wxFocusEvent& e) {
                e.Skip();
                FieldWindow* fw = FieldOf(edit);
                if (!fw) return;
                if (edit->IsModified()) WriteText(*fw, edit->GetValue().ToStdWstring());
                else if (m_variant == Variant::PageList) LoadField(*fw);
            });
            f.Window = edit;
            break;
        }
        case ControlKind::Choice: {
            wxArrayString entries;
            // The opener part's choices of the field, as its table and forms
            // list them; a style list, or a dialog without a part of its
            // document, lists the element's values.
            CChoiceList choices;
            if (m_openerPart && m_openerPart->GetPartDocument() == Document &&
                m_openerPart->FillFieldChoices(form.Field, Element->FieldText(form.Field), &choices,
                                               Element->GetTypeCode(), DataArray) &&
                choices.StyleKind == 0) {
                for (const CChoiceList::Entry& e : choices.Items) entries.Add(Wx(e.Text));
            } else {
                const int n = Element->GetValueCount(form.Field);
                for (int i = 0; i < n; ++i) {
                    std::wstring text;
                    if (Element->GetValueText(form.Field, i, text) || !text.empty()) entries.Add(Wx(text));
                }
            }
            auto* box = new CVexoCombo(this, id, wxCB_DROPDOWN, wxSize(w, h));
            box->Move(at);
            box->Append(entries);
            box->Bind(wxEVT_COMBOBOX, [this, box](wxCommandEvent&) {
                m_editedChoice = nullptr;
                if (FieldWindow* fw = FieldOf(box)) WriteText(*fw, CurrentText(*box));
            });
            box->Bind(wxEVT_TEXT, [this, box](wxCommandEvent& e) {
                m_editedChoice = box;
                e.Skip();
            });
            box->Bind(wxEVT_KILL_FOCUS, [this, box](wxFocusEvent& e) {
                e.Skip();
                if (m_editedChoice != box) return;
                m_editedChoice = nullptr;
                if (FieldWindow* fw = FieldOf(box)) WriteText(*fw, CurrentText(*box));
            });
            f.Window = box;
            break;
        }
    }
    if (!editable && f.Kind != ControlKind::Edit) f.Window->Disable();
    if (locked) f.Window->Disable();
    f.Window->SetFont(FontOf(form.TextStyle, Sy));
    int top = y;
    if (form.LabelPosition != 4 && f.Kind != ControlKind::Check) {
        const int offset = static_cast<int>(static_cast<float>(m_captionOffset) * Sy);
        auto* caption = new wxStaticText(this, wxID_ANY, Wx(name), wxPoint(x, y - offset),
                                         wxSize(w, static_cast<int>(12 * Sy) + 2));
        top = y - offset;
        keep(caption, x, top, x + w, y + h);
    }
    keep(f.Window, x, top, x + w, y + h);
    m_fields.push_back(f);
}

bool CFormDlg::IsLocked(int field) const {
    return std::find(LockedFields.begin(), LockedFields.end(), field) != LockedFields.end();
}

CFormDlg::FieldWindow* CFormDlg::FieldOf(wxWindow* w) {
    for (FieldWindow& f : m_fields)
        if (f.Window == w) return &f;
    return nullptr;
}

wxWindow* CFormDlg::FieldControl(int page, int field) const {
    for (const FieldWindow& f : m_fields)
        if (f.Page == page && f.Field == field) return f.Window;
    return nullptr;
}

int CFormDlg::ActivePage() const {
    if (TabStrip) return std::max(TabStrip->GetSelection(), 0);
    if (PageList) return std::max(PageList->GetSelection(), 0);
    return 0;
}

void CFormDlg::SelectPage(int page) {
    if (TabStrip && page < static_cast<int>(TabStrip->GetPageCount())) TabStrip->ChangeSelection(static_cast<size_t>(page));
    if (PageList && page < static_cast<int>(PageList->GetCount())) PageList->SetSelection(page);
    UpdateFormPage();
}

void CFormDlg::UpdateFormPage() {
    const int page = ActivePage();
    {
        wxWindowUpdateLocker lock(this);
        for (wxWindow* w : Created) {
            const int of = static_cast<int>(reinterpret_cast<intptr_t>(w->GetClientData()));
            w->Show(of == page || (of == -1 && m_variant == Variant::PageList));
        }
        if (m_variant == Variant::PageList) ShowTablePages(PageList ? PageList->GetSelection() : -1);
    }
    if (m_variant == Variant::TabStrip) RefreshControls();
    Refresh();
}

void CFormDlg::LoadField(FieldWindow& f) {
    if (!Element) return;
    switch (f.Kind) {
        case ControlKind::Check:
            static_cast<wxCheckBox*>(f.Window)->SetValue(TextToBool(Element->FieldText(f.Field)));
            break;
        case ControlKind::Date:
            static_cast<CVexoDateTime*>(f.Window)->SetTimeValue(Element->GetDateValue(f.Field));
            break;
        case ControlKind::StyleButton:
            PaintStyleButton(*static_cast<wxButton*>(f.Window), *Element, f.Field, f.Flags);
            f.Window->Refresh();
            break;
        case ControlKind::Edit:
        case ControlKind::Choice: {
            std::wstring text = Element->FieldText(f.Field);
            if (f.Field == kRowNumberField && m_variant == Variant::PageList && OpenerRow >= 0)
                text = Format(L"%d", OpenerRow + 1);
            if (auto* edit = dynamic_cast<wxTextCtrl*>(f.Window)) {
                edit->ChangeValue(Wx(text));
                edit->SetModified(false);
            } else if (auto* box = dynamic_cast<CVexoCombo*>(f.Window)) {
                box->SetCurrentText(Wx(text));
                if (m_editedChoice == box) m_editedChoice = nullptr;
            }
            break;
        }
    }
}

void CFormDlg::RefreshControls() {
    if (!Element) return;
    if (m_variant == Variant::PageList) {
        wxBusyCursor wait;
        if (Element->GetTypeCode() == 1) SetTitle(Wx(Element->FieldText(14)));
        for (FieldWindow& f : m_fields) LoadField(f);
        return;
    }
    const int page = ActivePage();
    for (FieldWindow& f : m_fields) {
        if (f.Page != page) continue;
        LoadField(f);
        if (!IsLocked(f.Field)) f.Window->Enable(Element->IsFieldEditable(f.Field));
        ColourChild(f.Window);
    }
}

void CFormDlg::WriteText(FieldWindow& f, std::wstring text) {
    // A text longer than the field holds is refused: the element keeps its
    // value and the control shows it again.
    if (f.MaxLength > 0 && text.size() > static_cast<size_t>(f.MaxLength)) {
        LoadField(f);
        return;
    }
    if (Element && !IsLocked(f.Field)) {
        CEditCommit commit(Document);
        commit.Field(Element, f.Field);
        const std::wstring before = Element->FieldText(f.Field);
        {
            CEditDateFormatScope dates(DataArray);
            Element->SetFieldText(f.Field, text);
        }
        // A text the element read as it was changes nothing, not even the
        // element's time of change, and leaves Cancel where it is (a list
        // shut without a pick hands its text back).
        if (Element->FieldText(f.Field) == before) {
            commit.Push();
            LoadField(f);
            return;
        }
        Element->SetModifiedTime(0);
        commit.Push();
    }
    AfterWrite(!(m_variant == Variant::TabStrip && f.Kind == ControlKind::Check));
}

void CFormDlg::WriteDate(FieldWindow& f, TimeValue time) {
    if (Element && !IsLocked(f.Field)) {
        CEditCommit commit(Document);
        commit.Field(Element, f.Field);
        // A cleared picker means no date: the time 0, not the present.
        const TimeValue before = Element->GetDateValue(f.Field);
        const TimeValue value = time > 0 ? time : 0;
        if (value == before) {
            commit.Push();
            return;
        }
        Element->SetDateValue(f.Field, value);
        Element->SetModifiedTime(0);
        commit.Push();
    }
    AfterWrite();
}

void CFormDlg::AfterWrite(bool reload) {
    if (m_variant == Variant::PageList && !Changed) {
        const std::wstring close = LoadResString(kCloseCaption);
        if (OkButton) OkButton->SetLabel(close.empty() ? wxString(L"Close") : Wx(close));
        if (CancelButton) CancelButton->Hide();
    }
    Changed = true;
    if (Document) Document->RefreshInsideGesture(Element);
    if (reload) RefreshControls();
}

void CFormDlg::WritePending() {
    // What the user typed but has not left yet is written; what was not
    // changed is not written again (its shown text may have lost decimals
    // or seconds).
    for (FieldWindow& f : m_fields) {
        if (!f.Window->IsShown()) continue;
        if (auto* edit = dynamic_cast<wxTextCtrl*>(f.Window)) {
            if (edit->IsModified()) WriteText(f, edit->GetValue().ToStdWstring());
        } else if (f.Window == m_editedChoice) {
            m_editedChoice = nullptr;
            WriteText(f, CurrentText(*static_cast<CVexoCombo*>(f.Window)));
        }
    }
}

void CFormDlg::Accept() {
    if (m_variant == Variant::PageList || CommitFlag) WritePending();
}

void CFormDlg::OnOk(wxCommandEvent&) {
    Accept();
    EndModal(wxID_OK);
}

// --- The link and task dialogs ---

CLinkDlg::CLinkDlg(wxWindow* parent, const CElementDialogRequest& request)
    : CFormDlg(parent, Variant::TabStrip, request) {}

void CLinkDlg::Build() { CFormDlg::Build(L"Link.forms"); }

// One table page: the grid and what it asks of its part.
struct CTaskDlg::Table : public IGridViewPart {
    CTaskDlg* Dlg = nullptr;
    int Page = 0;
    int Type = 0;
    CBaseArray* Collection = nullptr;
    CVexoGrid* Grid = nullptr;
    CVexoDoc* GetPartDocument() override { return Dlg->Document; }
    int GetPartDataType() override { return Type; }
    bool HasPartWindow() override { return false; }
    bool IsPartStandalone() override { return true; }
    bool CanInsertElement() override { return Page == PagePredecessors || Page == PageSuccessors; }
    bool InsertElementAtCurrentRow() override { return Dlg->InsertLink(Page); }
    void CellValueStored(CBaseData*) override { Dlg->TableChanged(); }
};

CTaskDlg::CTaskDlg(wxWindow* parent, const CElementDialogRequest& request)
    : CFormDlg(parent, Variant::PageList, request) {
    LockedFields.push_back(kResourcesField);
}

CTaskDlg::~CTaskDlg() {
    // The grids go before the parts they ask.
    for (auto& t : m_tables)
        if (t->Grid) {
            t->Grid->Part = nullptr;
            t->Grid->Destroy();
            t->Grid = nullptr;
        }
    // A pane that showed a row of the tables just gone let it go when they
    // went; it shows the main view's current element again.
    if (IGridFrame* frame = GetGridFrame()) {
        if (Document) frame->MakeDocumentCurrent(Document);
        if (CGridTable* table = frame->GetActiveEditTable()) frame->FillPropertyList(table->GetCurrentObject(), table, false, 0);
    }
}

void CTaskDlg::Build() { CFormDlg::Build(Options().BaseFormsFile); }

void CTaskDlg::AddTablePages() {
    for (int label : {72, 73, 34327, 68}) PageList->Append(Wx(LoadResString(label)));
}

CVexoGrid* CTaskDlg::TableGrid(int page) const {
    return page >= 0 && static_cast<size_t>(page) < m_tables.size() ? m_tables[static_cast<size_t>(page)]->Grid : nullptr;
}

void CTaskDlg::PlaceTablePages(int& right, int& bottom) {
    auto* task = dynamic_cast<CTask*>(Element);
    CProject* project = task && task->pArray ? task->Proj() : nullptr;
    if (!project) return;
    const int list = static_cast<int>(100 * Sx);
    const int x = list + 5, y = 4;
    // The tables need room even beside a small form.
    right = std::max(right, x + static_cast<int>(560 * Sx));
    bottom = std::max(bottom, y + static_cast<int>(260 * Sy));
    const wxSize size(right + 5 - list - 5, bottom + 5 - y);
    struct Column {
        int field, width;
    };
    const std::vector<Column> links = {{11, 300}, {10, 50}, {13, 50}, {18, 50}, {15, 80}, {16, 30}};
    const CTaskFieldList fieldList = ReadTaskFieldList(ProductFolder() + L"Task_Fields_3_5.txt", &project->Assignments);
    for (int page = 0; page < kTablePages; ++page) {
        auto t = std::make_unique<Table>();
        t->Dlg = this;
        t->Page = page;
        std::vector<Column> columns;
        int id = 0, rowNumber = 22, rowHeight = 14, header = 14;
        switch (page) {
            case PagePredecessors:
            case PageSuccessors:
                t->Type = DataType::Link;
                t->Collection = &project->Links;
                columns = links;
                if (page == PageSuccessors) columns[0].field = 12;
                id = page == PagePredecessors ? IdPredecessors : IdSuccessors;
                break;
            case PagePeriodValues:
                t->Type = DataType::PeriodValue;
                t->Collection = &project->Actuals;
                id = IdPeriodValues;
                break;
            default:
                t->Type = DataType::Assignment;
                t->Collection = &project->Assignments;
                for (const auto& [field, width] : fieldList.Columns) columns.push_back({field, width});
                rowNumber = fieldList.RowNumber;
                rowHeight = fieldList.RowHeight;
                header = fieldList.HeaderHeight;
                id = IdAssignments;
                break;
        }
        auto* grid = new CVexoGrid();
        grid->Part = t.get();
        grid->Standalone = true;
        grid->BindArray(t->Collection, Document);
        grid->Create(this, id, wxPoint(x, y), size, wxHSCROLL | wxVSCROLL);
        grid->Hide();
        if (!columns.empty()) {
            CGridColumnArray& set = grid->GetColumns();
            set.RemoveAll();
            set.AddColumn(t->Collection, 0, rowNumber);
            for (const Column& c : columns) set.AddColumn(t->Collection, c.field, c.width);
        } else if (grid->GetColumns().GetSize() > 0) {
            grid->GetColumns().GetAt(0).SetWidth(rowNumber);
        }
        grid->GetLayout().SetRowHeight(static_cast<float>(rowHeight));
        grid->GetLayout().HeaderHeight = static_cast<float>(header);
        t->Grid = grid;
        m_tables.push_back(std::move(t));
    }
}

void CTaskDlg::ShowTablePages(int selection) {
    const int n = PageList ? static_cast<int>(PageList->GetCount()) : 0;
    for (auto& t : m_tables) {
        const bool shown = selection >= 0 && selection == n - kTablePages + t->Page;
        if (t->Grid) t->Grid->Show(shown);
    }
}

void CTaskDlg::FillTables() {
    auto* task = dynamic_cast<CTask*>(Element);
    CProject* project = task && task->pArray ? task->Proj() : nullptr;
    if (!project) return;
    for (auto& t : m_tables) {
        CVexoGrid* grid = t->Grid;
        if (!grid) continue;
        const int current = grid->CurrentRow;
        grid->DeleteRows();
        switch (t->Page) {
            case PagePredecessors:
            case PageSuccessors:
                for (int i = 0; i < project->Links.GetSize(); ++i) {
                    auto* l = static_cast<CLink*>(project->Links.GetAt(i));
                    if ((t->Page == PagePredecessors ? l->Succ : l->Pred) == task) grid->AddRow(l);
                }
                // The empty row a new link is typed into.
                grid->AddRow(nullptr);
                break;
            case PagePeriodValues:
                for (int i = 0; i < project->Actuals.GetSize(); ++i) {
                    auto* a = static_cast<CActuals*>(project->Actuals.GetAt(i));
                    if (a->Task == task) grid->AddRow(a);
                }
                break;
            default:
                task->ForEachAssignment([grid](CRes* r) { grid->AddRow(r); });
                break;
        }
        grid->RowsChanged();
        grid->CurrentRow = std::clamp(current, 0, std::max(grid->GetRowCount() - 1, 0));
        grid->Refresh();
    }
}

bool CTaskDlg::InsertLink(int page) {
    auto* task = dynamic_cast<CTask*>(Element);
    CProject* project = task && task->pArray ? task->Proj() : nullptr;
    if (!project || page > PageSuccessors) return false;
    auto* link = static_cast<CLink*>(project->Links.NewElement());
    link->SetLine(Options().DefaultLinkLine);
    link->Type = LinkType::FinishStart;
    (page == PagePredecessors ? link->Succ : link->Pred) = task;
    project->Links.Add(link);
    m_addedLinks.push_back(link);
    FillTables();
    CVexoGrid* grid = TableGrid(page);
    const int row = grid ? grid->FindRowOfObject(link) : -1;
    if (row >= 0) grid->CurrentRow = row;
    return row >= 0;
}

void CTaskDlg::TableChanged() {
    auto* task = dynamic_cast<CTask*>(Element);
    CProject* project = task && task->pArray ? task->Proj() : nullptr;
    if (project)
        for (CBaseData* added : m_addedLinks) {
            auto* l = static_cast<CLink*>(added);
            if (project->Links.IndexOf(l) < 0 || (l->Pred && l->Succ)) continue;
            // Its other end was never found: the row goes again.
            project->Links.Remove(l);
            delete l;
        }
    m_addedLinks.clear();
    AfterWrite(true);
}

void CTaskDlg::RefreshControls() {
    CFormDlg::RefreshControls();
    FillTables();
}

// --- The project dialog ---

CProjectDlg::CProjectDlg(wxWindow* parent, const CElementDialogRequest& request, bool editLog)
    : CFormDlg(parent, Variant::TabStrip, request), EditLog(editLog) {}

std::vector<std::wstring> CProjectDlg::ExtraTabs() const {
    // Only a project has a memo and a save log.
    if (!Element || Element->GetTypeCode() != 9) return {};
    return {L"RTF Memo", LoadResString(kLogTab)};
}

void CProjectDlg::Build() {
    CFormDlg::Build(Options().BaseFormsFile);
    if (Element) {
        std::wstring name;
        Element->GetTypeCode(&name);
        SetTitle(Wx(name));
    }
}

void CProjectDlg::PlaceTablePages(int& right, int& bottom) {
    if (!Element || Element->GetTypeCode() != 9) return;
    // Room to write in, even beside a small form.
    right = std::max(right, static_cast<int>(420 * Sx));
    bottom = std::max(bottom, TabHeight() + static_cast<int>(200 * Sy));
    const int top = TabHeight() + 4;
    const wxSize size(right, std::max(bottom - top, 40));
    const long style = wxBORDER_SIMPLE | wxVSCROLL | wxRE_MULTILINE;
    Memo = new CVexoRichEdit(this, IdMemo, style);
    // The menus' field placeholders name the document's project fields.
    Memo->Document = Document;
    Memo->SetSize(wxRect(wxPoint(0, top), size));
    Memo->SetParagraphAlignment(0);
    if (Document) Memo->SetRTF(DocumentMemo(*Document));
    Memo->Hide();
    Log = new CVexoRichEdit(this, IdLog, style);
    Log->Document = Document;
    Log->SetSize(wxRect(wxPoint(0, top), size));
    Log->SetParagraphAlignment(0);
    Log->SetRTF(Element->FieldText(kLogField));
    m_logLoaded = Log->GetValue().ToStdWstring();
    Log->SetReadOnly(!EditLog);
    Log->Hide();
}

void CProjectDlg::UpdateFormPage() {
    CFormDlg::UpdateFormPage();
    const int page = ActivePage();
    if (Memo) Memo->Show(page == MemoTab());
    if (Log) Log->Show(page == LogTab());
}

void CProjectDlg::Accept() {
    // The memo is kept whatever the commit flag; a step of the settings
    // holds it.
    // An editor that was not edited leaves the memo as it is (an empty
    // memo does not become an empty RTF text).
    // Nor does one that shows only the start of a long memo.
    if (Memo && Document && Memo->IsModified() && !Memo->Truncated()) {
        const std::wstring memo = Memo->GetRTF();
        if (memo != DocumentMemo(*Document)) {
            CEditCommit commit(Document);
            if (Commit) Commit->Settings();
            else commit.Settings();
            SetDocumentMemo(*Document, memo);
            commit.Push();
            Changed = true;
        }
    }
    CFormDlg::Accept();
    if (CommitFlag && EditLog && Log && Element) {
        std::wstring text = Log->GetValue().ToStdWstring();
        if (text != m_logLoaded) {
            CEditCommit commit(Document);
            commit.Field(Element, kLogField);
            Element->SetFieldText(kLogField, text);
            commit.Push();
            Changed = true;
        }
    }
}

// --- The seam ---

bool CWxElementDialogs::EditGrouping(wxWindow* parent, CGridTable& table, bool full) {
    CGroupDlg dlg(parent, table, full);
    return dlg.ShowModal() == wxID_OK;
}

bool CWxElementDialogs::EditOutline(wxWindow* parent, CVexoDoc* doc, CHierArray* collection) {
    if (!doc || !collection) return false;
    CEditHiersDlg dlg(parent, doc, collection);
    return dlg.ShowModal() == wxID_OK;
}

bool CWxElementDialogs::EditHighlights(wxWindow* parent, CVexoDoc* doc) {
    if (!doc) return false;
    CVexoHighlightDlg dlg(parent, doc);
    return dlg.ShowModal() == wxID_OK;
}

CElementDialogResult CWxElementDialogs::EditLink(const CElementDialogRequest& request) {
    return RunFormDialog<CLinkDlg>(request);
}

CElementDialogResult CWxElementDialogs::EditProject(const CElementDialogRequest& request) {
    return RunFormDialog<CProjectDlg>(request, EditProjectLog && EditProjectLog() != 0);
}

CElementDialogResult CWxElementDialogs::EditTask(const CElementDialogRequest& request) {
    return RunFormDialog<CTaskDlg>(request);
}

}  // namespace lumora
