#include "views/paint/RichText.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace lumora {

namespace {

bool IsRtf(const std::wstring& s) {
    size_t i = 0;
    while (i < s.size() && std::iswspace(static_cast<wint_t>(s[i]))) ++i;
    return s.compare(i, 5, L"{\\rtf") == 0;
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

struct CharState {
    RichRun Format;
    // The group is a destination whose text is not shown.
    bool Skip = false;
    // Characters to pass over after a \uN.
    int UnicodeSkip = 1;
    // The group is a field's instruction: its text is collected.
    bool Instruction = false;
};

class Reader {
public:
    explicit Reader(const std::wstring& s) : m_s(s) {}

    RichDocument Read() {
        m_doc.Paragraphs.emplace_back();
        m_stack.push_back(CharState{});
        while (m_i < m_s.size()) {
            const wchar_t c = m_s[m_i];
            if (c == L'{') {
                m_stack.push_back(m_stack.back());
                m_groupStart = true;
                ++m_i;
                continue;
            }
            if (c == L'}') {
                if (m_pictDepth > 0 && m_stack.size() == m_pictDepth) EndPicture();
                EndColourEntry();
                if (m_stack.size() > 1) m_stack.pop_back();
                ++m_i;
                m_groupStart = false;
                continue;
            }
            if (c == L'\\') {
                ControlWord();
                m_groupStart = false;
                continue;
            }
            m_groupStart = false;
            ++m_i;
            if (c == L'\r' || c == L'\n') continue;
            if (InColourTable()) {
                if (c == L';') EndColourEntry(true);
                continue;
            }
            AddChar(c);
        }
        // An empty last paragraph that only a final \par made is dropped.
        if (m_doc.Paragraphs.size() > 1 && m_doc.Paragraphs.back().Runs.empty()) m_doc.Paragraphs.pop_back();
        return std::move(m_doc);
    }

private:
    CharState& State() { return m_stack.back(); }
    bool InColourTable() const { return m_colourDepth > 0 && m_stack.size() >= m_colourDepth; }

    void AddChar(wchar_t c) {
        if (m_pictDepth > 0) {
            // A picture's bytes as hex digits, in its own group only.
            if (m_stack.size() != m_pictDepth) return;
            const int h = HexDigit(c);
            if (h < 0) return;
            if (m_pictHalf < 0) {
                m_pictHalf = h;
            } else if (m_pict.size() < kPictureLimit) {
                m_pict.push_back(static_cast<char>(m_pictHalf * 16 + h));
                m_pictHalf = -1;
            }
            return;
        }
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (State().Instruction) {
            if (m_instruction.size() < kInstructionLimit) m_instruction.push_back(c);
            return;
        }
        if (State().Skip) return;
        RichParagraph& p = m_doc.Paragraphs.back();
        if (p.Runs.empty() || !p.Runs.back().SameFormat(State().Format)) {
            RichRun run = State().Format;
            run.Text.clear();
            p.Runs.push_back(run);
        }
        p.Runs.back().Text.push_back(c);
    }

    void EndColourEntry(bool force = false) {
        if (!InColourTable()) {
            if (m_colourDepth > 0 && m_stack.size() < m_colourDepth) m_colourDepth = 0;
            return;
        }
        if (force) {
            m_colours.push_back(m_colourSet ? (0xFF000000u | (m_r << 16) | (m_g << 8) | m_b) : 0xFF000000u);
            m_r = m_g = m_b = 0;
            m_colourSet = false;
        }
        // The group of the table closes.
        if (!force && m_stack.size() == m_colourDepth) m_colourDepth = 0;
    }

    void ControlWord() {
        ++m_i;  // the backslash
        if (m_i >= m_s.size()) return;
        const wchar_t c = m_s[m_i];
        if (c == L'\\' || c == L'{' || c == L'}') {
            ++m_i;
            if (!InColourTable()) AddChar(c);
            return;
        }
        if (c == L'\'') {
            ++m_i;
            const int h1 = m_i < m_s.size() ? HexDigit(m_s[m_i]) : -1;
            const int h2 = m_i + 1 < m_s.size() ? HexDigit(m_s[m_i + 1]) : -1;
            if (h1 < 0 || h2 < 0) return;
            m_i += 2;
            AddChar(Cp1252Char(static_cast<unsigned char>(h1 * 16 + h2)));
            return;
        }
        if (c == L'~') {
            ++m_i;
            AddChar(L'\u00A0');
            return;
        }
        if (c == L'*') {
            ++m_i;
            State().Skip = true;
            return;
        }
        if (c == L'\r' || c == L'\n') {
            ++m_i;
            Paragraph();
            return;
        }
        if (!std::iswalpha(static_cast<wint_t>(c))) {
            ++m_i;  // other control symbols: \- \_ \| ...
            return;
        }
        std::wstring word;
        while (m_i < m_s.size() && std::iswalpha(static_cast<wint_t>(m_s[m_i])) && word.size() < 32) word += m_s[m_i++];
        bool hasValue = false, negative = false;
        long value = 0;
        if (m_i < m_s.size() && m_s[m_i] == L'-') {
            negative = true;
            ++m_i;
        }
        while (m_i < m_s.size() && std::iswdigit(static_cast<wint_t>(m_s[m_i]))) {
            hasValue = true;
            if (value < 1000000) value = value * 10 + (m_s[m_i] - L'0');
            ++m_i;
        }
        if (negative) value = -value;
        if (m_i < m_s.size() && m_s[m_i] == L' ') ++m_i;
        Apply(word, hasValue, value);
    }

    void Apply(const std::wstring& w, bool hasValue, long value) {
        RichRun& f = State().Format;
        const bool on = !hasValue || value != 0;
        if (w == L"b") f.Bold = on;
        else if (w == L"i") f.Italic = on;
        else if (w == L"ul") f.Underline = on;
        else if (w == L"ulnone") f.Underline = false;
        else if (w == L"fs") f.Size = hasValue && value > 0 ? static_cast<float>(value) / 2.0f : 12.0f;
        else if (w == L"cf") f.Color = hasValue && value > 0 && static_cast<size_t>(value) < m_colours.size()
                                            ? m_colours[static_cast<size_t>(value)]
                                            : 0xFF000000u;
        else if (w == L"plain") {
            // The character formats go back to their defaults; the field
            // the run stands in stays.
            std::wstring link = std::move(f.Link);
            f = RichRun{};
            f.Link = std::move(link);
        }
        else if (w == L"par" || w == L"line") Paragraph();
        else if (w == L"pard") m_doc.Paragraphs.back().Align = 0;
        else if (w == L"ql") m_doc.Paragraphs.back().Align = 0;
        else if (w == L"qc") m_doc.Paragraphs.back().Align = 1;
        else if (w == L"qr") m_doc.Paragraphs.back().Align = 2;
        else if (w == L"tab") AddChar(L'\t');
        else if (w == L"uc") State().UnicodeSkip = hasValue ? static_cast<int>(std::clamp(value, 0L, 8L)) : 1;
        else if (w == L"u" && hasValue) {
            long code = value < 0 ? value + 65536 : value;
            AddChar(static_cast<wchar_t>(code & 0xFFFF));
            m_pendingSkip = State().UnicodeSkip;
        } else if (w == L"field") {
            m_instruction.clear();
        } else if (w == L"fldinst") {
            State().Instruction = true;
        } else if (w == L"fldrslt") {
            State().Instruction = false;
            f.Link = HyperlinkTarget(m_instruction);
        } else if (w == L"colortbl") {
            m_colourDepth = m_stack.size();
            m_colours.clear();
        } else if (InColourTable() && (w == L"red" || w == L"green" || w == L"blue")) {
            const unsigned v = static_cast<unsigned>(std::clamp(value, 0L, 255L));
            (w == L"red" ? m_r : w == L"green" ? m_g : m_b) = v;
            m_colourSet = true;
        } else if (m_groupStart && w == L"pict" && m_pictDepth == 0) {
            m_pictDepth = m_stack.size();
            m_pict.clear();
            m_pictHalf = -1;
            m_pictKind = 0;
            m_picW = m_picH = m_goalW = m_goalH = 0;
        } else if (m_pictDepth > 0 && m_stack.size() == m_pictDepth) {
            if (w == L"pngblip") m_pictKind = 1;
            else if (w == L"jpegblip") m_pictKind = 2;
            else if (w == L"picw" && hasValue) m_picW = value;
            else if (w == L"pich" && hasValue) m_picH = value;
            else if (w == L"picwgoal" && hasValue) m_goalW = value;
            else if (w == L"pichgoal" && hasValue) m_goalH = value;
        } else if (m_groupStart && (w == L"fonttbl" || w == L"stylesheet" || w == L"info" ||
                                    w == L"header" || w == L"footer" || w == L"object")) {
            State().Skip = true;
        }
    }

    // The picture group closes: a PNG or JPEG one becomes a run of its own
    // (the metafiles older writers add beside it are passed over).
    void EndPicture() {
        m_pictDepth = 0;
        if (m_pictKind == 0 || m_pict.empty()) return;
        // Under the group's parent: a picture in a skipped destination
        // (\*\shppict) is the one to show, one in \nonshppict is not.
        RichRun run = m_stack.size() > 1 ? m_stack[m_stack.size() - 2].Format : RichRun{};
        run.Text.clear();
        run.Picture = std::move(m_pict);
        m_pict.clear();
        // Sizes in twips; without them the pixels at 96 to the inch.
        run.PictureWidth = m_goalW > 0 ? m_goalW / 20.0f : std::max(1L, m_picW) * 0.75f;
        run.PictureHeight = m_goalH > 0 ? m_goalH / 20.0f : std::max(1L, m_picH) * 0.75f;
        m_doc.Paragraphs.back().Runs.push_back(std::move(run));
    }

    void Paragraph() {
        if (State().Skip) return;
        RichParagraph next;
        next.Align = m_doc.Paragraphs.back().Align;
        m_doc.Paragraphs.push_back(std::move(next));
    }

    const std::wstring& m_s;
    size_t m_i = 0;
    RichDocument m_doc;
    std::vector<CharState> m_stack;
    std::vector<Argb> m_colours{0xFF000000u};
    size_t m_colourDepth = 0;
    unsigned m_r = 0, m_g = 0, m_b = 0;
    bool m_colourSet = false;
    bool m_groupStart = false;
    int m_pendingSkip = 0;
    // The picture being read: the depth of its group (0 none), its bytes,
    // a hex digit waiting for its pair, PNG (1) or JPEG (2), its sizes.
    static constexpr size_t kPictureLimit = 64u << 20;
    size_t m_pictDepth = 0;
    std::string m_pict;
    int m_pictHalf = -1;
    int m_pictKind = 0;
    long m_picW = 0, m_picH = 0, m_goalW = 0, m_goalH = 0;
    // A field's instruction; longer ones are cut (no link is that long).
    static constexpr size_t kInstructionLimit = 8192;
    std::wstring m_instruction;
};

}  // namespace

std::wstring HyperlinkTarget(const std::wstring& instruction) {
    size_t i = 0;
    auto spaces = [&] {
        while (i < instruction.size() && std::iswspace(static_cast<wint_t>(instruction[i]))) ++i;
    };
    spaces();
    if (instruction.compare(i, 9, L"HYPERLINK") != 0) return {};
    i += 9;
    spaces();
    // Switches before the target (\\o "tip", \\l "anchor" within the
    // document) are passed over with their arguments.
    while (i < instruction.size() && instruction[i] == L'\\') {
        while (i < instruction.size() && !std::iswspace(static_cast<wint_t>(instruction[i]))) ++i;
        spaces();
        if (i < instruction.size() && instruction[i] == L'"') {
            const size_t end = instruction.find(L'"', i + 1);
            i = end == std::wstring::npos ? instruction.size() : end + 1;
            spaces();
        }
    }
    if (i >= instruction.size()) return {};
    if (instruction[i] == L'"') {
        const size_t end = instruction.find(L'"', i + 1);
        return instruction.substr(i + 1, end == std::wstring::npos ? std::wstring::npos : end - i - 1);
    }
    size_t end = i;
    while (end < instruction.size() && !std::iswspace(static_cast<wint_t>(instruction[end]))) ++end;
    return instruction.substr(i, end - i);
}

void MarkLinks(RichDocument& doc) {
    static const wchar_t* kSchemes[] = {L"http://", L"https://", L"mailto:"};
    auto linkAt = [](const std::wstring& t, size_t i) {
        for (const wchar_t* s : kSchemes) {
            const size_t n = std::char_traits<wchar_t>::length(s);
            if (t.size() - i <= n) continue;
            bool same = true;
            for (size_t k = 0; k < n && same; ++k) same = std::towlower(static_cast<wint_t>(t[i + k])) == static_cast<wint_t>(s[k]);
            // A scheme alone is no address.
            if (same && (i == 0 || !std::iswalnum(static_cast<wint_t>(t[i - 1]))) &&
                !std::iswspace(static_cast<wint_t>(t[i + n])))
                return true;
        }
        return false;
    };
    for (RichParagraph& p : doc.Paragraphs) {
        std::vector<RichRun> runs;
        for (RichRun& run : p.Runs) {
            if (!run.Link.empty()) {
                runs.push_back(std::move(run));
                continue;
            }
            size_t from = 0, i = 0;
            const std::wstring& t = run.Text;
            while (i < t.size()) {
                if (!linkAt(t, i)) {
                    ++i;
                    continue;
                }
                size_t end = i;
                while (end < t.size() && !std::iswspace(static_cast<wint_t>(t[end])) && t[end] != L'"' && t[end] != L'<' &&
                       t[end] != L'>')
                    ++end;
                // A full stop or a comma after the address ends the sentence.
                while (end > i && (t[end - 1] == L'.' || t[end - 1] == L',' || t[end - 1] == L')' || t[end - 1] == L';'))
                    --end;
                if (i > from) {
                    RichRun before = run;
                    before.Text = t.substr(from, i - from);
                    runs.push_back(std::move(before));
                }
                RichRun link = run;
                link.Text = t.substr(i, end - i);
                link.Link = link.Text;
                runs.push_back(std::move(link));
                from = i = end;
            }
            if (from == 0) {
                runs.push_back(std::move(run));
            } else if (from < t.size()) {
                RichRun after = run;
                after.Text = t.substr(from);
                runs.push_back(std::move(after));
            }
        }
        p.Runs = std::move(runs);
    }
}

wchar_t Cp1252Char(unsigned char b) {
    static const wchar_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80];
    return static_cast<wchar_t>(b);
}

std::wstring RichDocument::PlainText() const {
    std::wstring out;
    for (size_t p = 0; p < Paragraphs.size(); ++p) {
        if (p > 0) out += L'\n';
        for (const RichRun& r : Paragraphs[p].Runs) out += r.Text;
    }
    return out;
}

RichDocument ReadRtf(const std::wstring& rtf) {
    if (IsRtf(rtf)) return Reader(rtf).Read();
    RichDocument doc;
    doc.Paragraphs.emplace_back();
    for (wchar_t c : rtf) {
        if (c == L'\r') continue;
        if (c == L'\n') {
            doc.Paragraphs.emplace_back();
            continue;
        }
        auto& runs = doc.Paragraphs.back().Runs;
        if (runs.empty()) runs.emplace_back();
        runs.back().Text += c;
    }
    return doc;
}

std::wstring RtfEscape(const std::wstring& plain) {
    std::wstring out;
    for (wchar_t c : plain) {
        if (c == L'\\' || c == L'{' || c == L'}') {
            out += L'\\';
            out += c;
        } else if (c == L'\n') {
            out += L"\\par ";
        } else if (c == L'\r') {
        } else if (c < 0x80) {
            out += c;
        } else {
            const int code = static_cast<int>(c) > 32767 ? static_cast<int>(c) - 65536 : static_cast<int>(c);
            out += L"\\u" + std::to_wstring(code) + L"?";
        }
    }
    return out;
}

namespace {

// A picture run as its group: the kind told by the file's first bytes, the
// sizes in pixels (96 to the inch) and in twips, the bytes in hex.
std::wstring PictureRtf(const RichRun& r) {
    const bool jpeg = r.Picture.size() > 2 && static_cast<unsigned char>(r.Picture[0]) == 0xFF &&
                      static_cast<unsigned char>(r.Picture[1]) == 0xD8;
    auto whole = [](float v) { return std::to_wstring(std::max(1L, std::lround(v))); };
    std::wstring out = L"{\\pict";
    out += jpeg ? L"\\jpegblip" : L"\\pngblip";
    out += L"\\picw" + whole(r.PictureWidth / 0.75f) + L"\\pich" + whole(r.PictureHeight / 0.75f) + L"\\picwgoal" +
           whole(r.PictureWidth * 20) + L"\\pichgoal" + whole(r.PictureHeight * 20) + L"\n";
    static const wchar_t* kHex = L"0123456789abcdef";
    out.reserve(out.size() + r.Picture.size() * 2 + r.Picture.size() / 64 + 2);
    for (size_t i = 0; i < r.Picture.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(r.Picture[i]);
        out += kHex[b >> 4];
        out += kHex[b & 15];
        if (i % 64 == 63) out += L'\n';
    }
    out += L"}";
    return out;
}

}  // namespace

std::wstring WriteRtf(const RichDocument& doc) {
    std::vector<Argb> colours;
    for (const auto& p : doc.Paragraphs)
        for (const auto& r : p.Runs)
            if (std::find(colours.begin(), colours.end(), r.Color) == colours.end()) colours.push_back(r.Color);
    std::wstring out = L"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;";
    for (Argb c : colours)
        out += L"\\red" + std::to_wstring((c >> 16) & 0xFF) + L"\\green" + std::to_wstring((c >> 8) & 0xFF) + L"\\blue" +
               std::to_wstring(c & 0xFF) + L";";
    out += L"}";
    static const wchar_t* kAlign[3] = {L"\\ql", L"\\qc", L"\\qr"};
    for (size_t p = 0; p < doc.Paragraphs.size(); ++p) {
        const RichParagraph& para = doc.Paragraphs[p];
        out += L"\\pard";
        out += kAlign[std::clamp(para.Align, 0, 2)];
        for (const RichRun& r : para.Runs) {
            if (!r.Picture.empty()) {
                out += PictureRtf(r);
                continue;
            }
            const size_t colour = static_cast<size_t>(std::find(colours.begin(), colours.end(), r.Color) - colours.begin()) + 1;
            if (!r.Link.empty()) {
                // A quote would end the target: it goes percent-encoded.
                std::wstring target;
                for (wchar_t c : r.Link) target += c == L'"' ? std::wstring(L"%22") : std::wstring(1, c);
                out += L"{\\field{\\*\\fldinst{HYPERLINK \"" + RtfEscape(target) + L"\"}}{\\fldrslt";
            }
            out += L"{\\plain\\f0\\fs" + std::to_wstring(static_cast<int>(r.Size * 2 + 0.5f)) + L"\\cf" +
                   std::to_wstring(colour);
            if (r.Bold) out += L"\\b";
            if (r.Italic) out += L"\\i";
            if (r.Underline) out += L"\\ul";
            out += L" " + RtfEscape(r.Text) + L"}";
            if (!r.Link.empty()) out += L"}}";
        }
        if (p + 1 < doc.Paragraphs.size()) out += L"\\par\n";
    }
    out += L"}";
    return out;
}

void UsePictureHandlers() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG) || !wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxInitAllImageHandlers();
}

void PaintRichText(BaseGraphics& g, const RichDocument& doc, const RectF& rect, int align, float unitsPerPoint) {
    if (rect.Width <= 0 || rect.Height <= 0) return;
    g.SaveState();
    g.IntersectClip(rect);
    StringFormat plain;
    plain.FormatFlags = StringFormat::NoWrap | StringFormat::NoClip;
    struct Piece {
        std::wstring Text;
        const RichRun* Run;
        float Width;
    };
    auto heightOf = [&](const RichRun& run) {
        return run.Picture.empty() ? run.Size * unitsPerPoint * 1.2f : run.PictureHeight * unitsPerPoint;
    };
    float y = rect.Y;
    for (const RichParagraph& para : doc.Paragraphs) {
        const int a = align >= 0 ? align : para.Align;
        // Words of the paragraph with their formats, then lines of words.
        std::vector<Piece> pieces;
        for (const RichRun& run : para.Runs) {
            if (!run.Picture.empty()) {
                pieces.push_back({std::wstring(), &run, run.PictureWidth * unitsPerPoint});
                continue;
            }
            GraphicsFont font(L"Arial", std::max(1.0f, run.Size * unitsPerPoint),
                              (run.Bold ? 1 : 0) | (run.Italic ? 2 : 0) | (run.Underline ? 4 : 0));
            size_t i = 0;
            while (i < run.Text.size()) {
                size_t j = i;
                while (j < run.Text.size() && run.Text[j] != L' ') ++j;
                while (j < run.Text.size() && run.Text[j] == L' ') ++j;
                std::wstring word = run.Text.substr(i, j - i);
                for (wchar_t& c : word)
                    if (c == L'\t') c = L' ';
                pieces.push_back({word, &run, g.MeasureString(word, font, plain).Width});
                i = j;
            }
        }
        float lineHeight = 10.0f * unitsPerPoint * 1.2f;
        size_t k = 0;
        do {
            float width = 0, height = 0;
            size_t end = k;
            while (end < pieces.size() && (end == k || width + pieces[end].Width <= rect.Width)) {
                width += pieces[end].Width;
                height = std::max(height, heightOf(*pieces[end].Run));
                ++end;
            }
            if (height > 0) lineHeight = height;
            float x = a == 1 ? rect.X + (rect.Width - width) / 2 : a == 2 ? rect.GetRight() - width : rect.X;
            for (size_t p = k; p < end; ++p) {
                const RichRun& run = *pieces[p].Run;
                if (!run.Picture.empty()) {
                    // On the line's foot, as a character of its height.
                    UsePictureHandlers();
                    wxMemoryInputStream in(run.Picture.data(), run.Picture.size());
                    wxImage image;
                    const float h = run.PictureHeight * unitsPerPoint;
                    if (wxLogNull quiet; image.LoadFile(in, wxBITMAP_TYPE_ANY) && image.IsOk())
                        g.DrawImage(wxBitmap(image), RectF{x, y + lineHeight - h, pieces[p].Width, h});
                    x += pieces[p].Width;
                    continue;
                }
                GraphicsFont font(L"Arial", std::max(1.0f, run.Size * unitsPerPoint),
                                  (run.Bold ? 1 : 0) | (run.Italic ? 2 : 0) | (run.Underline ? 4 : 0));
                g.DrawStringAt(pieces[p].Text, font, run.Color, {x, y}, plain);
                x += pieces[p].Width;
            }
            y += lineHeight;
            k = end;
        } while (k < pieces.size() && y < rect.GetBottom());
        if (y >= rect.GetBottom()) break;
    }
    g.RestoreState();
}

}  // namespace lumora
