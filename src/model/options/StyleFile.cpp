#include "model/options/StyleFile.h"

#include <array>
#include <vector>

#include "model/options/VexoData.h"
#include "model/records/Styles.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr std::array<const wchar_t*, 4> kHeaders = {L"[Lines]", L"[Texts]", L"[Areas]", L"[Symbols]"};
// The longest piece a record is read in; a longer line goes on as pieces
// of their own.
constexpr size_t kPiece = 1022;

void AddLine(std::wstring& out, const std::wstring& line) { out += line + L"\r\n"; }

std::wstring Decode(const std::string& bytes) {
    std::wstring text = FromUtf8(bytes);
    if (ToUtf8(text) == bytes) return text;
    text.clear();
    text.reserve(bytes.size());
    for (unsigned char c : bytes) text += static_cast<wchar_t>(c);
    return text;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

std::wstring Trimmed(const std::wstring& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// The file's lines, split at any run of line ends (so CR LF CR is one end
// and the empty lines it would make are skipped anyway), long lines in
// pieces.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::wstring current;
    auto flush = [&] {
        for (size_t at = 0; at < current.size(); at += kPiece) lines.push_back(current.substr(at, kPiece));
        current.clear();
    };
    for (wchar_t c : text) {
        if (c == L'\r' || c == L'\n') flush();
        else current += c;
    }
    flush();
    return lines;
}

// A record read over a fresh style's defaults, added unless an equal entry
// is there.
template <class Style>
void AddParsed(const std::wstring& line, CVexoData& o, void (CVexoData::*add)(const Style&, const Style*)) {
    Style style;
    style.FromString(line);
    (o.*add)(style, nullptr);
}

}  // namespace

std::string StyleFileText(const CVexoData& o) {
    std::wstring out;
    AddLine(out, kHeaders[0]);
    for (const CLine& line : o.LinePalette) AddLine(out, line.ToString());
    AddLine(out, kHeaders[1]);
    for (const CText& text : o.TextPalette) AddLine(out, text.ToString());
    AddLine(out, kHeaders[2]);
    for (const CFill& fill : o.FillPalette) AddLine(out, fill.ToString(true));
    AddLine(out, kHeaders[3]);
    for (const CDrawingSymbol& symbol : o.SymbolPalette) AddLine(out, symbol.ToString());
    return ToUtf8(out);
}

bool ReadStyleFile(const std::string& bytes, CVexoData& o, std::wstring& error) {
    const std::vector<std::wstring> lines = Lines(Decode(bytes));
    auto headerOf = [](const std::wstring& line) {
        for (size_t k = 0; k < kHeaders.size(); ++k)
            if (EqualsNoCase(line, kHeaders[k])) return static_cast<int>(k);
        return -1;
    };
    bool anyHeader = false;
    for (const std::wstring& line : lines) anyHeader = anyHeader || headerOf(Trimmed(line)) >= 0;
    if (!anyHeader) {
        error = L"The file holds no style section ([Lines], [Texts], [Areas] or [Symbols]); the styles stay as they were.";
        return false;
    }
    o.LinePalette.clear();
    o.TextPalette.clear();
    o.FillPalette.clear();
    o.SymbolPalette.clear();
    int section = -1;
    for (const std::wstring& raw : lines) {
        const std::wstring line = Trimmed(raw);
        if (line.empty()) continue;
        if (const int header = headerOf(line); header >= 0) {
            section = header;
            continue;
        }
        switch (section) {
            case 0: AddParsed<CLine>(line, o, &CVexoData::AddLineToPalette); break;
            case 1: AddParsed<CText>(line, o, &CVexoData::AddTextToPalette); break;
            case 2: AddParsed<CFill>(line, o, &CVexoData::AddFillToPalette); break;
            case 3: AddParsed<CDrawingSymbol>(line, o, &CVexoData::AddSymbolToPalette); break;
            default: break;  // before the first header
        }
    }
    // Every gallery matches its palette, also one that stayed empty.
    if (o.Host)
        for (int kind : {1, 2, 3, 6}) o.Host->RefreshGallery(kind, 0);
    return true;
}

}  // namespace lumora
