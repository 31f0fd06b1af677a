#include "views/docview/NoteEdit.h"

#include <algorithm>
#include <cmath>

namespace lumora {

namespace {
wxTextAttrAlignment AlignOf(int align) {
    switch (align) {
        case 1: return wxTEXT_ALIGNMENT_CENTRE;
        case 2: return wxTEXT_ALIGNMENT_RIGHT;
        default: return wxTEXT_ALIGNMENT_LEFT;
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

wxRichTextAttr AttrOf(const RichRun& run) {
    wxRichTextAttr a;
    a.SetFontWeight(run.Bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    a.SetFontStyle(run.Italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    a.SetFontUnderlined(run.Underline);
    a.SetFontSize(std::max(1, static_cast<int>(std::lround(run.Size))));
    a.SetTextColour(ColourOf(run.Color));
    return a;
}
}  // namespace

CNoteEdit::CNoteEdit(wxWindow* parent, int index)
    : wxRichTextCtrl(parent, kFirstId + index, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                     wxBORDER_SIMPLE | wxVSCROLL | wxRE_MULTILINE),
      m_index(index) {
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        if (FocusTaken) FocusTaken(*this);
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        if (FocusLost) FocusLost(*this);
        e.Skip();
    });
}

void CNoteEdit::SetRTF(const std::wstring& rtf) {
    const RichDocument doc = ReadRtf(rtf);
    Freeze();
    Clear();
    for (size_t p = 0; p < doc.Paragraphs.size(); ++p) {
        const RichParagraph& para = doc.Paragraphs[p];
        if (p > 0) Newline();
        BeginAlignment(AlignOf(para.Align));
        for (const RichRun& run : para.Runs) {
            if (run.Text.empty()) continue;
            BeginStyle(AttrOf(run));
            WriteText(wxString(run.Text.c_str(), run.Text.size()));
            EndStyle();
        }
        EndAlignment();
    }
    Thaw();
    DiscardEdits();
    GetCommandProcessor()->ClearCommands();
    m_loaded = GetRTF();
}

RichDocument CNoteEdit::DocumentOf(const wxRichTextBuffer& buffer) {
    RichDocument doc;
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        auto* para = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        if (!para) continue;
        RichParagraph out;
        const wxRichTextAttr paraAttr = para->GetCombinedAttributes();
        out.Align = AlignOf(paraAttr.GetAlignment());
        for (wxRichTextObjectList::compatibility_iterator c = para->GetChildren().GetFirst(); c; c = c->GetNext()) {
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
            if (!out.Runs.empty() && out.Runs.back().SameFormat(run)) out.Runs.back().Text += run.Text;
            else out.Runs.push_back(std::move(run));
        }
        doc.Paragraphs.push_back(std::move(out));
    }
    return doc;
}

std::wstring CNoteEdit::GetRTF() const { return WriteRtf(DocumentOf(const_cast<CNoteEdit*>(this)->GetBuffer())); }

void CNoteEdit::SetParagraphAlignment(int align) {
    wxRichTextAttr a;
    a.SetAlignment(AlignOf(align));
    SetStyleEx(wxRichTextRange(0, std::max<long>(GetLastPosition(), 1)), a, wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY);
    // New paragraphs take the column's alignment too.
    wxRichTextAttr base = GetBasicStyle();
    base.SetAlignment(AlignOf(align));
    SetBasicStyle(base);
}

void CNoteEdit::ApplyFormat(int command) {
    switch (command) {
        case NoteFormat::Bold: ApplyBoldToSelection(); break;
        case NoteFormat::Italic: ApplyItalicToSelection(); break;
        case NoteFormat::Underline: ApplyUnderlineToSelection(); break;
        case NoteFormat::Larger:
        case NoteFormat::Smaller: {
            wxRichTextRange range = HasSelection() ? GetSelectionRange() : wxRichTextRange(0, GetLastPosition());
            wxRichTextAttr current;
            GetStyle(range.GetStart(), current);
            const int size = current.HasFontPointSize() ? current.GetFontSize() : 10;
            wxRichTextAttr a;
            a.SetFontSize(std::clamp(size + (command == NoteFormat::Larger ? 2 : -2), 4, 96));
            SetStyleEx(range, a, wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
            break;
        }
        default: break;
    }
}

}  // namespace lumora
