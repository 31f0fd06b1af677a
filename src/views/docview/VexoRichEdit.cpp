#include "views/docview/VexoRichEdit.h"

#include <algorithm>
#include <cmath>

#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "views/PopupMenus.h"

namespace lumora {

namespace {
wxTextAttrAlignment AlignOf(int align) {
    switch (align) {
        case 0: return wxTEXT_ALIGNMENT_LEFT;
        case 1: return wxTEXT_ALIGNMENT_CENTRE;
        default: return wxTEXT_ALIGNMENT_RIGHT;
    }
}

int AlignOf(wxTextAttrAlignment a) {
    if (a == wxTEXT_ALIGNMENT_CENTRE) return 1;
    if (a == wxTEXT_ALIGNMENT_RIGHT) return 2;
    return 0;
}

wxColour ColourOf(Argb c) { return wxColour((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

Argb ArgbOf(const wxColour& c) {
    if (!c.IsOk()) return 0xFF000000u;
    return 0xFF000000u | (static_cast<Argb>(c.Red()) << 16) | (static_cast<Argb>(c.Green()) << 8) | c.Blue();
}

// A picture run in the editor: its image at its size in points (96
// pixels to the inch); null when its bytes hold no picture.
wxRichTextImage* ImageOf(const RichRun& run, wxRichTextParagraph* parent) {
    UsePictureHandlers();
    wxMemoryInputStream in(run.Picture.data(), run.Picture.size());
    wxImage image;
    wxLogNull quiet;
    if (!image.LoadFile(in, wxBITMAP_TYPE_ANY) || !image.IsOk()) return nullptr;
    const int w = std::max(1, static_cast<int>(std::lround(run.PictureWidth / 0.75f)));
    const int h = std::max(1, static_cast<int>(std::lround(run.PictureHeight / 0.75f)));
    if (w != image.GetWidth() || h != image.GetHeight()) image.Rescale(w, h, wxIMAGE_QUALITY_HIGH);
    wxRichTextImageBlock block;
    if (!block.MakeImageBlockDefaultQuality(image, wxBITMAP_TYPE_PNG)) return nullptr;
    return new wxRichTextImage(block, parent);
}

// An image of the editor as a picture run: PNG bytes as they are, any
// other kind of picture as PNG; empty when it holds none.
RichRun PictureRunOf(wxRichTextImage& object) {
    UsePictureHandlers();
    RichRun run;
    wxRichTextImageBlock& block = object.GetImageBlock();
    if (!block.IsOk()) return run;
    wxImage image;
    if (!block.Load(image) || !image.IsOk()) return run;
    if (block.GetImageType() == wxBITMAP_TYPE_PNG && block.GetData() && block.GetDataSize() > 0) {
        run.Picture.assign(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize());
    } else {
        wxMemoryOutputStream out;
        if (!image.SaveFile(out, wxBITMAP_TYPE_PNG)) return run;
        run.Picture.resize(out.GetSize());
        out.CopyTo(run.Picture.data(), run.Picture.size());
    }
    run.PictureWidth = image.GetWidth() * 0.75f;
    run.PictureHeight = image.GetHeight() * 0.75f;
    return run;
}

wxRichTextAttr AttrOf(const RichRun& run) {
    wxRichTextAttr a;
    a.SetFontWeight(run.Bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    a.SetFontStyle(run.Italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    a.SetFontUnderlined(run.Underline);
    a.SetFontSize(std::max(1, static_cast<int>(std::lround(run.Size))));
    a.SetTextColour(ColourOf(run.Color));
    if (!run.Link.empty()) a.SetURL(wxString(run.Link.c_str(), run.Link.size()));
    return a;
}
}  // namespace

namespace {

// A text of the menu: the language's string (its first line), else ours.
std::wstring MenuText(int id, const wchar_t* english) {
    std::wstring text = id > 0 ? LoadResString(id) : std::wstring();
    if (const size_t cut = text.find(L'\n'); cut != std::wstring::npos) text.resize(cut);
    return text.empty() ? std::wstring(english) : text;
}

// The placeholders and the strings that name them, as the page printing
// reads them back (views/docview/NoteText.cpp).
struct Placeholder {
    int Command, Text;
};
constexpr Placeholder kPlaceholders[] = {
    {33666, 900}, {33667, 901}, {33668, 902}, {33670, 903}, {33671, 904}, {33672, 905},
    {33673, 906}, {33675, 907}, {33676, 908}, {33692, 33},  {33693, 34},  {33694, 602},
    {33695, 909}, {33696, 910}, {34020, 34020}, {870, 870},
};
constexpr int kFieldOffset = 33490;

// A picture with its transparent parts on white, as paper shows them.
void OnWhite(wxImage& image) {
    if (image.HasMask()) {
        const unsigned char r = image.GetMaskRed(), g = image.GetMaskGreen(), b = image.GetMaskBlue();
        image.Replace(r, g, b, 255, 255, 255);
        image.SetMask(false);
    }
    if (!image.HasAlpha()) return;
    unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
    const size_t n = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = static_cast<unsigned char>((rgb[i * 3 + k] * alpha[i] + 255 * (255 - alpha[i])) / 255);
    image.ClearAlpha();
}

bool EditsText(int command) {
    return command != RichCommand::Copy && command != RichCommand::TallerZone && command != RichCommand::LowerZone;
}

}  // namespace

CVexoRichEdit::CVexoRichEdit(wxWindow* parent, int id, long style)
    : wxRichTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style) {
    Bind(wxEVT_KEY_DOWN, &CVexoRichEdit::OnKey, this);
    Bind(wxEVT_TEXT_URL, &CVexoRichEdit::OnUrl, this);
    // Our menu in place of the control's own.
    Bind(wxEVT_CONTEXT_MENU, &CVexoRichEdit::OnContextMenu, this);
}

int CVexoRichEdit::PlaceholderText(int command) {
    for (const Placeholder& p : kPlaceholders)
        if (p.Command == command) return p.Text;
    return 0;
}

std::wstring CVexoRichEdit::FieldName(int command) const {
    if (command < RichCommand::FirstField || command > RichCommand::LastField || !Document) return {};
    CProject* project = Document->GetProject(-1);
    std::wstring name;
    if (project) project->GetFieldName(command - kFieldOffset, name);
    return name;
}

std::wstring CVexoRichEdit::PlaceholderOf(int command) const {
    if (const int text = PlaceholderText(command)) return L"[" + LoadResString(text) + L"]";
    const std::wstring name = FieldName(command);
    return name.empty() ? std::wstring() : L"[" + name + L"]";
}

CMenuNode CVexoRichEdit::ContextMenu() const {
    auto* self = const_cast<CVexoRichEdit*>(this);
    const bool editable = IsEditable();
    CMenuNode menu;
    menu.Append(CMenuNode::Item(RichCommand::Undo, MenuText(0, L"Undo"), editable && CanUndo()));
    menu.Append(CMenuNode::Item(RichCommand::Redo, MenuText(0, L"Redo"), editable && CanRedo()));
    menu.Append(CMenuNode::Line());
    menu.Append(CMenuNode::Item(RichCommand::Cut, MenuText(0, L"Cut"), editable && HasSelection()));
    menu.Append(CMenuNode::Item(RichCommand::Copy, MenuText(RichCommand::Copy, L"Copy"), HasSelection()));
    menu.Append(CMenuNode::Item(RichCommand::Paste, MenuText(0, L"Paste"), editable && CanPaste()));
    menu.Append(CMenuNode::Line());
    struct Format {
        int Command;
        const wchar_t* Text;
        bool On;
    };
    const Format formats[] = {{RichFormat::Bold, L"Bold", self->IsSelectionBold()},
                              {RichFormat::Italic, L"Italic", self->IsSelectionItalics()},
                              {RichFormat::Underline, L"Underline", self->IsSelectionUnderlined()}};
    for (const Format& f : formats) {
        CMenuNode item = CMenuNode::Item(f.Command, MenuText(0, f.Text), editable);
        item.Checked = f.On;
        menu.Append(std::move(item));
    }
    menu.Append(CMenuNode::Item(RichFormat::Larger, MenuText(0, L"Larger text"), editable));
    menu.Append(CMenuNode::Item(RichFormat::Smaller, MenuText(0, L"Smaller text"), editable));
    menu.Append(CMenuNode::Item(RichCommand::Font, MenuText(0, L"Font..."), editable));
    if (ChangeZone) {
        menu.Append(CMenuNode::Line());
        menu.Append(CMenuNode::Item(RichCommand::TallerZone, MenuText(0, L"Taller note row")));
        menu.Append(CMenuNode::Item(RichCommand::LowerZone, MenuText(0, L"Lower note row")));
    }
    menu.Append(CMenuNode::Line());
    CMenuNode placeholders = CMenuNode::Popup(MenuText(0, L"Insert placeholder"));
    for (const Placeholder& p : kPlaceholders)
        placeholders.Append(CMenuNode::Item(p.Command, LoadResString(p.Text), editable));
    CMenuNode fields = CMenuNode::Popup(MenuText(0, L"Project field"));
    for (int id = RichCommand::FirstField; id <= RichCommand::LastField; ++id) {
        const std::wstring name = FieldName(id);
        if (!name.empty()) fields.Append(CMenuNode::Item(id, name, editable));
    }
    placeholders.Append(CMenuNode::Line());
    placeholders.Append(std::move(fields));
    placeholders.Enabled = editable;
    menu.Append(std::move(placeholders));
    menu.Append(CMenuNode::Line());
    menu.Append(CMenuNode::Item(RichCommand::InsertPicture, MenuText(33963, L"Picture from file...") + L"\tCtrl+L", editable));
    menu.Append(CMenuNode::Item(RichCommand::InsertRtfFile, MenuText(33964, L"Text from RTF file..."), editable));
    return menu;
}

bool CVexoRichEdit::RunCommand(int command) {
    const std::wstring placeholder = PlaceholderOf(command);
    bool known = !placeholder.empty() || PlaceholderText(command) != 0 ||
                 (command >= RichCommand::FirstField && command <= RichCommand::LastField);
    switch (command) {
        case RichCommand::Undo: case RichCommand::Redo: case RichCommand::Cut: case RichCommand::Copy:
        case RichCommand::Paste: case RichFormat::Bold: case RichFormat::Italic: case RichFormat::Underline:
        case RichFormat::Larger: case RichFormat::Smaller: case RichCommand::Font: case RichCommand::InsertPicture:
        case RichCommand::InsertRtfFile: case RichCommand::TallerZone: case RichCommand::LowerZone: known = true; break;
        default: break;
    }
    if (!known) return false;
    if (EditsText(command) && !IsEditable()) return true;
    switch (command) {
        case RichCommand::Undo: Undo(); break;
        case RichCommand::Redo: Redo(); break;
        case RichCommand::Cut: Cut(); break;
        case RichCommand::Copy: Copy(); break;
        case RichCommand::Paste: Paste(); break;
        case RichCommand::Font: AskFont(); return true;
        case RichCommand::InsertPicture: AskPicture(); return true;
        case RichCommand::InsertRtfFile: AskRtfFile(); return true;
        case RichCommand::TallerZone:
        case RichCommand::LowerZone:
            if (ChangeZone) ChangeZone(command == RichCommand::TallerZone ? 10 : -10);
            return true;
        case RichFormat::Bold: case RichFormat::Italic: case RichFormat::Underline: case RichFormat::Larger:
        case RichFormat::Smaller: ApplyFormat(command); break;
        default: {
            // Nothing to put in: a field without a document or a name.
            if (placeholder.empty()) return true;
            BeginBatchUndo(wxString(placeholder));
            if (HasSelection()) DeleteSelection();
            WriteText(wxString(placeholder));
            EndBatchUndo();
            break;
        }
    }
    if (EditsText(command) && Changed) Changed();
    return true;
}

bool CVexoRichEdit::InsertPictureFile(const std::wstring& path) {
    UsePictureHandlers();
    wxImage image;
    {
        wxLogNull quiet;
        if (!image.LoadFile(wxString(path), wxBITMAP_TYPE_ANY) || !image.IsOk()) return false;
    }
    OnWhite(image);
    BeginBatchUndo("Picture");
    if (HasSelection()) DeleteSelection();
    const bool written = WriteImage(image, wxBITMAP_TYPE_PNG);
    EndBatchUndo();
    if (written && Changed) Changed();
    return written;
}

bool CVexoRichEdit::InsertRtfFile(const std::wstring& path) {
    wxLogNull quiet;
    wxFFileInputStream in{wxString(path)};
    if (!in.IsOk()) return false;
    std::wstring text;
    char buffer[16384];
    while (in.CanRead()) {
        in.Read(buffer, sizeof buffer);
        const size_t n = in.LastRead();
        if (n == 0) break;
        // Bytes past ASCII as the code page RTF files are written in.
        for (size_t i = 0; i < n; ++i) text += Cp1252Char(static_cast<unsigned char>(buffer[i]));
    }
    RichDocument doc = ReadRtf(text);
    MarkLinks(doc);
    InsertDocument(doc, "Text");
    if (Changed) Changed();
    return true;
}

void CVexoRichEdit::InsertDocument(const RichDocument& doc, const wxString& name) {
    UsePictureHandlers();
    BeginBatchUndo(name);
    if (HasSelection()) DeleteSelection();
    for (size_t p = 0; p < doc.Paragraphs.size(); ++p) {
        if (p > 0) Newline();
        for (const RichRun& run : doc.Paragraphs[p].Runs) {
            if (!run.Picture.empty()) {
                wxMemoryInputStream in(run.Picture.data(), run.Picture.size());
                wxImage image;
                wxLogNull quiet;
                if (image.LoadFile(in, wxBITMAP_TYPE_ANY) && image.IsOk()) WriteImage(image, wxBITMAP_TYPE_PNG);
                continue;
            }
            if (run.Text.empty()) continue;
            BeginStyle(AttrOf(run));
            WriteText(wxString(run.Text.c_str(), run.Text.size()));
            EndStyle();
        }
    }
    EndBatchUndo();
}

void CVexoRichEdit::ApplyFont(const wxFont& font, const wxColour& colour) {
    // The face stays: the stored text has one face for all its runs.
    wxRichTextAttr a;
    a.SetFontSize(std::max(1, font.GetPointSize()));
    a.SetFontWeight(font.GetWeight() >= wxFONTWEIGHT_BOLD ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    a.SetFontStyle(font.GetStyle() == wxFONTSTYLE_ITALIC ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    a.SetFontUnderlined(font.GetUnderlined());
    if (colour.IsOk()) a.SetTextColour(colour);
    if (HasSelection()) {
        SetStyleEx(GetSelectionRange(), a, wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
    } else {
        wxRichTextAttr typed = GetDefaultStyleEx();
        typed.Apply(a);
        SetDefaultStyle(typed);
    }
    if (Changed) Changed();
}

void CVexoRichEdit::AskPicture() {
    wxFileDialog dialog(this, MenuText(33963, L"Picture from file..."), wxEmptyString, wxEmptyString,
                        "Picture files|*.bmp;*.jpg;*.jpeg;*.png;*.gif", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    InsertPictureFile(dialog.GetPath().ToStdWstring());
}

void CVexoRichEdit::AskRtfFile() {
    wxFileDialog dialog(this, MenuText(33964, L"Text from RTF file..."), wxEmptyString, wxEmptyString,
                        "Rich text format files|*.rtf", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    InsertRtfFile(dialog.GetPath().ToStdWstring());
}

void CVexoRichEdit::AskFont() {
    // The selection as it was: the dialog takes the focus away.
    const wxRichTextRange selection = GetSelectionRange();
    const bool selected = HasSelection();
    wxRichTextAttr current;
    GetStyle(selected ? selection.GetStart() : std::max(0L, GetInsertionPoint() - 1), current);
    wxFontData data;
    if (current.HasFont()) data.SetInitialFont(current.GetFont());
    if (current.HasTextColour()) data.SetColour(current.GetTextColour());
    data.EnableEffects(true);
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() != wxID_OK) return;
    if (selected) SetSelectionRange(selection);
    ApplyFont(dialog.GetFontData().GetChosenFont(), dialog.GetFontData().GetColour());
}

void CVexoRichEdit::OnContextMenu(wxContextMenuEvent& event) {
    wxPoint at = event.GetPosition();
    at = at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at);
    const CMenuNode menu = ContextMenu();
    if (const int command = ShowPopupMenu(*this, menu, at); command != 0) RunCommand(command);
}

void CVexoRichEdit::SetRTF(const std::wstring& rtf) {
    RichDocument doc = ReadRtf(rtf);
    MarkLinks(doc);
    // A text beyond the limit is cut at a run's end (or inside the run
    // that crosses it).
    size_t shown = 0;
    m_truncated = false;
    for (size_t p = 0; p < doc.Paragraphs.size(); ++p) {
        auto& runs = doc.Paragraphs[p].Runs;
        for (size_t r = 0; r < runs.size(); ++r) {
            if (shown + runs[r].Text.size() <= kShownLimit) {
                shown += runs[r].Text.size();
                continue;
            }
            runs[r].Text.resize(kShownLimit - shown);
            runs.resize(r + 1);
            doc.Paragraphs.resize(p + 1);
            m_truncated = true;
            break;
        }
        if (m_truncated) break;
    }
    SetEditable(!m_truncated && m_editable);
    // The paragraphs go into the buffer directly, without a command or a
    // layout each: a memo of many megabytes loads in one layout.
    Freeze();
    Clear();
    wxRichTextBuffer& buffer = GetBuffer();
    buffer.DeleteChildren();
    for (const RichParagraph& para : doc.Paragraphs) {
        auto* p = new wxRichTextParagraph(&buffer);
        wxRichTextAttr paraAttr;
        paraAttr.SetAlignment(AlignOf(m_align >= 0 ? m_align : para.Align));
        p->SetAttributes(paraAttr);
        for (const RichRun& run : para.Runs) {
            if (!run.Picture.empty()) {
                if (wxRichTextImage* image = ImageOf(run, p)) p->AppendChild(image);
                continue;
            }
            if (run.Text.empty()) continue;
            wxRichTextAttr attr = AttrOf(run);
            p->AppendChild(new wxRichTextPlainText(wxString(run.Text.c_str(), run.Text.size()), p, &attr));
        }
        // A paragraph holds at least an empty text.
        if (p->GetChildCount() == 0) p->AppendChild(new wxRichTextPlainText(wxEmptyString, p));
        buffer.AppendChild(p);
    }
    if (buffer.GetChildCount() == 0) buffer.AddParagraph(wxEmptyString);
    buffer.UpdateRanges();
    buffer.Invalidate(wxRICHTEXT_ALL);
    Thaw();
    LayoutContent();
    DiscardEdits();
    GetCommandProcessor()->ClearCommands();
    SetInsertionPoint(0);
}

RichDocument CVexoRichEdit::DocumentOf(const wxRichTextBuffer& buffer) {
    RichDocument doc;
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        auto* para = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        if (!para) continue;
        RichParagraph out;
        const wxRichTextAttr paraAttr = para->GetCombinedAttributes();
        out.Align = AlignOf(paraAttr.GetAlignment());
        for (wxRichTextObjectList::compatibility_iterator c = para->GetChildren().GetFirst(); c; c = c->GetNext()) {
            if (auto* image = wxDynamicCast(c->GetData(), wxRichTextImage)) {
                RichRun run = PictureRunOf(*image);
                if (!run.Picture.empty()) out.Runs.push_back(std::move(run));
                continue;
            }
            auto* text = wxDynamicCast(c->GetData(), wxRichTextPlainText);
            if (!text || text->GetText().empty()) continue;
            const wxRichTextAttr a = para->GetCombinedAttributes(text->GetAttributes());
            RichRun run;
            run.Text = text->GetText().ToStdWstring();
            run.Bold = a.HasFontWeight() && a.GetFontWeight() >= wxFONTWEIGHT_BOLD;
            run.Italic = a.HasFontItalic() && a.GetFontStyle() == wxFONTSTYLE_ITALIC;
            run.Underline = a.HasFontUnderlined() && a.GetFontUnderlined();
            if (a.HasFontPointSize()) run.Size = static_cast<float>(a.GetFontSize());
            if (a.HasTextColour()) run.Color = ArgbOf(a.GetTextColour());
            if (a.HasURL()) run.Link = a.GetURL().ToStdWstring();
            if (!out.Runs.empty() && out.Runs.back().SameFormat(run)) out.Runs.back().Text += run.Text;
            else out.Runs.push_back(std::move(run));
        }
        doc.Paragraphs.push_back(std::move(out));
    }
    MarkLinks(doc);
    return doc;
}

std::wstring CVexoRichEdit::GetRTF() const {
    return WriteRtf(DocumentOf(const_cast<CVexoRichEdit*>(this)->GetBuffer()));
}

void CVexoRichEdit::SetParagraphAlignment(int align) {
    m_align = align == 0 || align == 1 ? align : 2;
    wxRichTextAttr a;
    a.SetAlignment(AlignOf(m_align));
    SetStyleEx(wxRichTextRange(0, std::max<long>(GetLastPosition(), 1)), a, wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY);
    // New paragraphs take the alignment too.
    wxRichTextAttr base = GetBasicStyle();
    base.SetAlignment(AlignOf(m_align));
    SetBasicStyle(base);
}

void CVexoRichEdit::ApplyFormat(int command) {
    switch (command) {
        case RichFormat::Bold: ApplyBoldToSelection(); break;
        case RichFormat::Italic: ApplyItalicToSelection(); break;
        case RichFormat::Underline: ApplyUnderlineToSelection(); break;
        case RichFormat::Larger:
        case RichFormat::Smaller: {
            wxRichTextRange range = HasSelection() ? GetSelectionRange() : wxRichTextRange(0, GetLastPosition());
            wxRichTextAttr current;
            GetStyle(range.GetStart(), current);
            const int size = current.HasFontPointSize() ? current.GetFontSize() : 10;
            wxRichTextAttr a;
            a.SetFontSize(std::clamp(size + (command == RichFormat::Larger ? 2 : -2), 4, 96));
            SetStyleEx(range, a, wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
            break;
        }
        default: break;
    }
}

void CVexoRichEdit::SetReadOnly(bool readOnly) {
    m_editable = !readOnly;
    SetEditable(m_editable && !m_truncated);
}

void CVexoRichEdit::OnKey(wxKeyEvent& event) {
    // The editor's own shortcuts of the character formats.
    if (event.GetModifiers() == wxMOD_CONTROL && IsEditable()) {
        switch (event.GetKeyCode()) {
            case 'B': ApplyFormat(RichFormat::Bold); return;
            case 'I': ApplyFormat(RichFormat::Italic); return;
            case 'U': ApplyFormat(RichFormat::Underline); return;
            case 'L': AskPicture(); return;
            default: break;
        }
    }
    event.Skip();
}

void CVexoRichEdit::OnUrl(wxTextUrlEvent& event) {
    const long at = event.GetURLStart();
    wxRichTextAttr a;
    if (GetStyle(at, a) && a.HasURL()) OpenTarget(a.GetURL().ToStdWstring());
}

}  // namespace lumora
