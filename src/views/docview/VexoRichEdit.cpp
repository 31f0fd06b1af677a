#include "views/docview/VexoRichEdit.h"

#include <algorithm>
#include <cmath>

#include "platform/Opener.h"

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

CVexoRichEdit::CVexoRichEdit(wxWindow* parent, int id, long style)
    : wxRichTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style) {
    Bind(wxEVT_KEY_DOWN, &CVexoRichEdit::OnKey, this);
    Bind(wxEVT_TEXT_URL, &CVexoRichEdit::OnUrl, this);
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
