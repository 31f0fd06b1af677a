#include "model/options/VexoData.h"

#include <cstdlib>
#include <ctime>

#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Text.h"

namespace lumora {

namespace {

CBar HalfSolidBar(Argb color) {
    CBar b;
    b.SetColor(color);
    b.Opacity = 0.5f;
    return b;
}

// Equal as the palettes compare them: the corner radius is not compared.
bool SameFill(const CFill& a, const CFill& b) {
    return a.Kind == b.Kind && a.HatchPattern == b.HatchPattern && a.Color1 == b.Color1 && a.Color2 == b.Color2 &&
           a.GradientMode == b.GradientMode && a.TextureIndex == b.TextureIndex && a.Opacity == b.Opacity &&
           a.Outline.Width == b.Outline.Width && a.Outline.DashStyle == b.Outline.DashStyle &&
           a.Outline.Color == b.Outline.Color;
}
bool SameLine(const CLine& a, const CLine& b) {
    return a.Width == b.Width && a.DashStyle == b.DashStyle && a.Color == b.Color;
}
bool SameText(const CText& a, const CText& b) {
    return a.FaceName == b.FaceName && a.Size == b.Size && a.StyleBits == b.StyleBits && a.Color == b.Color;
}
bool SameSymbol(const CDrawingSymbol& a, const CDrawingSymbol& b) {
    return a.Shape == b.Shape && a.Color == b.Color && a.LineWidth == b.LineWidth && a.Size == b.Size;
}

// Walks the palette: an equal entry stops the add (false); the entry at
// `at` takes the new style before it; otherwise it is appended. Texts test
// the position before equality.
template <class Style, class Same>
bool AddToPalette(std::vector<Style>& palette, const Style& style, const Style* at, Same same, bool positionFirst) {
    for (size_t k = 0; k < palette.size(); ++k) {
        const bool here = &palette[k] == at;
        if (positionFirst && here) {
            palette.insert(palette.begin() + static_cast<std::ptrdiff_t>(k), style);
            return true;
        }
        if (same(palette[k], style)) return false;
        if (!positionFirst && here) {
            palette.insert(palette.begin() + static_cast<std::ptrdiff_t>(k), style);
            return true;
        }
    }
    palette.push_back(style);
    return true;
}

template <class Style>
void SwapEntries(std::vector<Style>& palette, Style* a, Style* b) {
    auto indexOf = [&palette](const Style* p) -> std::ptrdiff_t {
        for (size_t k = 0; k < palette.size(); ++k)
            if (&palette[k] == p) return static_cast<std::ptrdiff_t>(k);
        return -1;
    };
    const std::ptrdiff_t ia = indexOf(a), ib = indexOf(b);
    if (ia < 0 || ib < 0 || ia == ib) return;
    // The assignments drop the cached pens and brushes.
    Style copy = palette[static_cast<size_t>(ia)];
    palette[static_cast<size_t>(ia)] = palette[static_cast<size_t>(ib)];
    palette[static_cast<size_t>(ib)] = copy;
}

}  // namespace

CFill COptionValues::MakeFreeFill() {
    CFill f;
    f.Color1 = 0xFFD3D3D3u;
    f.Color2 = 0xFFA9A9A9u;
    f.Outline.Width = 0;
    f.GradientMode = 1;
    return f;
}

CDrawingSymbol COptionValues::MakeDefaultSymbol() {
    CDrawingSymbol s;
    s.Shape = 56;
    s.Color = 0xFFFF0000u;
    s.LineWidth = 3;
    s.Size = 12;
    return s;
}

COptionValues::COptionValues()
    : OverLoadBar(HalfSolidBar(0xFFFF0000u)), UnderLoadBar(HalfSolidBar(0xFF008000u)),
      NoLoadBar(HalfSolidBar(0xFFFFFF00u)) {
    HideZeroValues = true;
    FloatBar.Kind = 4;
    FloatBar.Outline.Color = 0xFFFF0000u;
    ElementNameFill.HatchPattern = 2;
    ElementNameFill.Outline.DashStyle = 5;
    const float dashes[4] = {3, 6, 4, 7};
    for (int k = 0; k < 4; ++k) ElementNameFill.Outline.DashPattern[k] = dashes[k];
    DefaultFill10.Color1 = 0xFFFFFFFFu;
    DefaultFill10.Color2 = 0xFF9ACD32u;
    DefaultFill10.GradientMode = 5;
    for (Argb color : {0xFFFFFF00u, 0xFF808080u, 0xFF008000u}) {
        CNoteStyle note;
        note.Fill.SetColor(color);
        NoteStylePalette.push_back(note);
    }
}

CVexoData::CVexoData() {
    ResetFlags();
}

CVexoData::CVexoData(const CVexoData& other) : CVexoData() { *this = other; }

CVexoData& CVexoData::operator=(const CVexoData& other) {
    if (this != &other) COptionValues::operator=(other);
    return *this;
}

CVexoData::~CVexoData() = default;

void CVexoData::ResetFlags() {
    OptionFlags.fill(false);
    for (int index : {OptionFlag::CheckMissingPools, OptionFlag::WarnOutsideLimits, OptionFlag::RandomStyles,
                      OptionFlag::ShowPriceUnits, OptionFlag::Option70})
        OptionFlags[static_cast<size_t>(index)] = true;
    EnableBackup = true;
}

bool CVexoData::HasAllRecords() const {
    for (const RecordSlot* slot : {&DefaultGridLayout, &GanttData, &ChartTimeScale, &GraphData, &TimeTableData,
                                   &BudgetTableData, &MatrixTableData, &FormTimeScale})
        if (!slot->Record) return false;
    return true;
}

// --- Palettes ---

void CVexoData::AddFillToPalette(const CFill& fill, const CFill* at) {
    if (!AddToPalette(FillPalette, fill, at, SameFill, false)) return;
    if (Host) Host->RefreshGallery(2, FillPalette.size() + 185);
}

void CVexoData::AddLineToPalette(const CLine& line, const CLine* at) {
    if (!AddToPalette(LinePalette, line, at, SameLine, false)) return;
    if (Host) Host->RefreshGallery(1, LinePalette.size() + 43);
}

void CVexoData::AddTextToPalette(const CText& text, const CText* at) {
    if (!AddToPalette(TextPalette, text, at, SameText, true)) return;
    if (Host) Host->RefreshGallery(3, TextPalette.size() + 3);
}

void CVexoData::AddSymbolToPalette(const CDrawingSymbol& symbol, const CDrawingSymbol* at) {
    if (!AddToPalette(SymbolPalette, symbol, at, SameSymbol, false)) return;
    if (Host) Host->RefreshGallery(6, SymbolPalette.size() + 851);
}

void CVexoData::SwapPaletteLines(CLine* a, CLine* b) { SwapEntries(LinePalette, a, b); }
void CVexoData::SwapPaletteFills(CFill* a, CFill* b) { SwapEntries(FillPalette, a, b); }
void CVexoData::SwapPaletteTexts(CText* a, CText* b) { SwapEntries(TextPalette, a, b); }

void CVexoData::ReadDocViews(std::wstring_view text) {
    DocViews.clear();
    auto unquoted = [](std::wstring_view part) {
        std::wstring out(part);
        std::erase(out, L'"');
        return out;
    };
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(L'\n', pos);
        if (end == std::wstring_view::npos) end = text.size();
        const std::wstring line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        const size_t start = line.find_first_not_of(L';');
        if (start == std::wstring::npos) continue;
        const size_t split = line.find(L';', start);
        DocViewEntry entry;
        entry.DocumentPath = unquoted(std::wstring_view(line).substr(start, split == std::wstring::npos ? std::wstring::npos : split - start));
        if (split != std::wstring::npos) entry.FilePath = unquoted(std::wstring_view(line).substr(split + 1));
        if (EqualsNoCase(entry.DocumentPath, entry.FilePath)) continue;
        DocViews.push_back(std::move(entry));
    }
}

CVexoData& Options() {
    static CVexoData options;
    // Value texts, the records and the calendars follow the program's
    // options.
    static const bool shared = (SetValueOptions(&options), SetRecordOptions(&options), SetCalendarOptions(&options), true);
    (void)shared;
    return options;
}

}  // namespace lumora
