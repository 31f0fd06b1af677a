#include "model/records/Styles.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <vector>

#include "platform/CheckedNumbers.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNAMIC(CDrawing, CObject)
LUMORA_IMPLEMENT_DYNCREATE(CLine, CDrawing)
LUMORA_IMPLEMENT_DYNCREATE(CFill, CDrawing)
LUMORA_IMPLEMENT_DYNCREATE(CBarSymbol, CDrawing)
LUMORA_IMPLEMENT_DYNCREATE(CBar, CFill)
LUMORA_IMPLEMENT_DYNCREATE(CText, CDrawing)
LUMORA_IMPLEMENT_DYNCREATE(CSymbol, CText)
LUMORA_IMPLEMENT_DYNCREATE(CDrawingSymbol, CDrawing)
LUMORA_IMPLEMENT_DYNCREATE(CNoteStyle, CDrawing)

namespace {

// Reads comma-separated decimal integers the way a scan with a fixed list of
// conversions does: it stops at the first field that does not read.
class NumberScanner {
public:
    NumberScanner(const std::wstring& text, size_t pos = 0) : m_text(text), m_pos(pos) {}
    bool Next(long long& value) {
        if (m_first) {
            m_first = false;
        } else {
            SkipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != L',') return false;
            ++m_pos;
        }
        SkipSpace();
        // Checked and clamped to what a style field holds: a style text
        // comes from files and tables.
        const IntegerRead r = ReadStyleNumber(m_text, m_pos);
        if (!r.Found) return false;
        m_pos = r.End;
        value = r.Value;
        return true;
    }
    size_t Position() const { return m_pos; }

private:
    void SkipSpace() {
        while (m_pos < m_text.size() && IsSpaceChar(m_text[m_pos])) ++m_pos;
    }
    const std::wstring& m_text;
    size_t m_pos;
    bool m_first = true;
};

// Reads up to `count` numbers into `out`; answers how many were read.
int ScanNumbers(const std::wstring& text, long long* out, int count) {
    NumberScanner sc(text);
    int n = 0;
    while (n < count && sc.Next(out[n])) ++n;
    return n;
}

}  // namespace

// --- CLine ---

CLine& CLine::operator=(const CLine& other) {
    Width = other.Width;
    DashStyle = other.DashStyle;
    Color = other.Color;
    for (int k = 0; k < 4; ++k) DashPattern[k] = other.DashPattern[k];
    Pen.Reset();
    return *this;
}

void CLine::SetDashPattern(int dashStyle) {
    static const float patterns[3][4] = {{3, 6, 4, 7}, {1, 2, 2, 4}, {6, 6, 6, 6}};
    if (dashStyle < 5 || dashStyle > 7) return;
    for (int k = 0; k < 4; ++k) DashPattern[k] = patterns[dashStyle - 5][k];
}

std::wstring CLine::ToString() const {
    return Format(L"%d,%d,%u", static_cast<int>(Width), DashStyle, Color);
}

void CLine::FromString(const std::wstring& text) {
    if (text.empty()) return;
    long long v[3];
    int n = ScanNumbers(text, v, 3);
    if (n > 0) Width = static_cast<float>(static_cast<int>(v[0]));
    if (n > 1) DashStyle = static_cast<int>(v[1]);
    if (n > 2) Color = static_cast<Argb>(v[2]);
    Pen.Reset();
}

// --- CFill ---

CFill& CFill::operator=(const CFill& other) {
    Kind = other.Kind;
    Outline = other.Outline;
    HatchPattern = other.HatchPattern;
    Color1 = other.Color1;
    Color2 = other.Color2;
    GradientMode = other.GradientMode;
    TextureIndex = other.TextureIndex;
    CornerRadius = other.CornerRadius;
    Opacity = other.Opacity;
    Brush.Reset();
    return *this;
}

bool CFill::operator==(const CFill& o) const {
    return Kind == o.Kind && GradientMode == o.GradientMode && TextureIndex == o.TextureIndex &&
           HatchPattern == o.HatchPattern && Outline.Width == o.Outline.Width && Outline.DashStyle == o.Outline.DashStyle &&
           Outline.Color == o.Outline.Color && Color1 == o.Color1 && Color2 == o.Color2 && Opacity == o.Opacity;
}

bool CFill::IsDefault() const {
    const CFill d;
    return Kind == d.Kind && GradientMode == d.GradientMode && TextureIndex == d.TextureIndex &&
           HatchPattern == d.HatchPattern && CornerRadius == d.CornerRadius && Outline.Width == d.Outline.Width &&
           Outline.DashStyle == d.Outline.DashStyle && Outline.Color == d.Outline.Color && Color1 == d.Color1 &&
           Color2 == d.Color2 && Opacity == d.Opacity;
}

bool CFill::SameBits(const CFill& o) const {
    auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
    for (int k = 0; k < 4; ++k) {
        if (!same(Outline.DashPattern[k], o.Outline.DashPattern[k])) return false;
    }
    return Kind == o.Kind && HatchPattern == o.HatchPattern && Color1 == o.Color1 && Color2 == o.Color2 &&
           GradientMode == o.GradientMode && TextureIndex == o.TextureIndex && CornerRadius == o.CornerRadius &&
           same(Opacity, o.Opacity) && same(Outline.Width, o.Outline.Width) && Outline.DashStyle == o.Outline.DashStyle &&
           Outline.Color == o.Outline.Color;
}

void CFill::ResetToDefault() { *this = CFill(); }

void CFill::SetColor(Argb color) {
    Kind = 3;
    Color2 = color;
    Brush.Reset();
}

std::wstring CFill::ToString(bool withOpacity) const {
    if (withOpacity) {
        return Format(L"%d,%s,%d,%u,%u,%d,%d,%d,%d", Kind, Outline.ToString(), HatchPattern, Color1, Color2, GradientMode,
                      TextureIndex, CornerRadius, static_cast<int>(Opacity * 100));
    }
    return Format(L"%d,%s,%d,%u,%u,%d,%d,%d", Kind, Outline.ToString(), HatchPattern, Color1, Color2, GradientMode,
                  TextureIndex, CornerRadius);
}

int CFill::ReadNumbers(const std::wstring& text, size_t& pos) {
    NumberScanner sc(text, pos);
    long long v[11];
    int n = 0;
    while (n < 11 && sc.Next(v[n])) ++n;
    pos = sc.Position();
    if (n > 0) Kind = static_cast<int>(v[0]);
    if (n > 1) Outline.Width = static_cast<float>(static_cast<int>(v[1]));
    if (n > 2) Outline.DashStyle = static_cast<int>(v[2]);
    if (n > 3) Outline.Color = static_cast<Argb>(v[3]);
    if (n > 4) HatchPattern = static_cast<int>(v[4]);
    if (n > 5) Color1 = static_cast<Argb>(v[5]);
    if (n > 6) Color2 = static_cast<Argb>(v[6]);
    if (n > 7) GradientMode = static_cast<int>(v[7]);
    if (n > 8) TextureIndex = static_cast<int>(v[8]);
    if (n > 9) CornerRadius = static_cast<int>(v[9]);
    // Without the eleventh number the opacity is 0.
    Opacity = n > 10 ? static_cast<float>(v[10]) / 100.0f : 0.0f;
    Outline.SetDashPattern(Outline.DashStyle);
    Outline.Pen.Reset();
    Brush.Reset();
    return n;
}

void CFill::FromString(const std::wstring& text) {
    if (text.empty()) return;
    size_t pos = 0;
    ReadNumbers(text, pos);
}

// --- CBar ---

CBar& CBar::operator=(const CBar& other) {
    CFill::operator=(other);
    StartSymbol.Kind = other.StartSymbol.Kind;
    StartSymbol.Color = other.StartSymbol.Color;
    EndSymbol.Kind = other.EndSymbol.Kind;
    EndSymbol.Color = other.EndSymbol.Color;
    return *this;
}

std::wstring CBar::ToString() const {
    return Format(L"%s,%d,%u,%d,%u,%d", CFill::ToString(false), StartSymbol.Kind, StartSymbol.Color, EndSymbol.Kind,
                  EndSymbol.Color, static_cast<int>(Opacity * 100));
}

void CBar::FromString(const std::wstring& text) {
    if (text.empty()) return;
    long long v[15];
    int n = ScanNumbers(text, v, 15);
    if (n > 0) Kind = static_cast<int>(v[0]);
    if (n > 1) Outline.Width = static_cast<float>(static_cast<int>(v[1]));
    if (n > 2) Outline.DashStyle = static_cast<int>(v[2]);
    if (n > 3) Outline.Color = static_cast<Argb>(v[3]);
    if (n > 4) HatchPattern = static_cast<int>(v[4]);
    if (n > 5) Color1 = static_cast<Argb>(v[5]);
    if (n > 6) Color2 = static_cast<Argb>(v[6]);
    if (n > 7) GradientMode = static_cast<int>(v[7]);
    if (n > 8) TextureIndex = static_cast<int>(v[8]);
    if (n > 9) CornerRadius = static_cast<int>(v[9]);
    if (n > 10) StartSymbol.Kind = static_cast<int>(v[10]);
    if (n > 11) StartSymbol.Color = static_cast<Argb>(v[11]);
    if (n > 12) EndSymbol.Kind = static_cast<int>(v[12]);
    if (n > 13) EndSymbol.Color = static_cast<Argb>(v[13]);
    Opacity = n > 14 ? static_cast<float>(v[14]) / 100.0f : 0.0f;
    Outline.SetDashPattern(Outline.DashStyle);
    Outline.Pen.Reset();
    Brush.Reset();
}

// --- CText ---

CText& CText::operator=(const CText& other) {
    Size = other.Size;
    StyleBits = other.StyleBits;
    FaceName = other.FaceName;
    FormatFlags = other.FormatFlags;
    Color = other.Color;
    Font.Reset();
    return *this;
}

std::wstring CText::GetFontDescription() const {
    if (FaceName.empty()) return L"";
    return Format(L"%s %d", FaceName, static_cast<int>(Size / 1.3333 + 0.5));
}

std::wstring CText::ToString() const {
    return Format(L"%d,%d,%u,%s", static_cast<int>(Size), StyleBits, Color, FaceName.empty() ? L"Arial" : FaceName);
}

void CText::FromString(const std::wstring& text) {
    if (text.empty()) return;
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (size_t k = 0; k <= text.size(); ++k) {
        if (k == text.size() || text[k] == L',') {
            if (k > start) pieces.push_back(text.substr(start, k - start));
            start = k + 1;
        }
    }
    if (pieces.size() >= 4) {
        Size = static_cast<float>(LeadingInteger(pieces[0]));
        StyleBits = static_cast<int>(LeadingInteger(pieces[1]));
        Color = static_cast<Argb>(LeadingInteger(pieces[2]));
        FaceName = pieces[3];
    }
    Font.Reset();
}

// --- CDrawingSymbol ---

std::wstring CDrawingSymbol::ToString() const { return Format(L"%d,%d,%d,%u", Shape, Size, LineWidth, Color); }

void CDrawingSymbol::FromString(const std::wstring& text) {
    if (text.empty() || text == L"0") return;
    long long v[4];
    int n = ScanNumbers(text, v, 4);
    if (n > 0) Shape = static_cast<int>(v[0]);
    if (n > 1) Size = static_cast<int>(v[1]);
    if (n > 2) LineWidth = static_cast<int>(v[2]);
    if (n > 3) Color = static_cast<Argb>(v[3]);
}

bool SameStoredStyle(const CLine& a, const CLine& b) {
    return a.Width == b.Width && a.DashStyle == b.DashStyle && a.Color == b.Color &&
           std::equal(std::begin(a.DashPattern), std::end(a.DashPattern), std::begin(b.DashPattern));
}

bool SameStoredStyle(const CFill& a, const CFill& b) {
    return a.Kind == b.Kind && SameStoredStyle(a.Outline, b.Outline) && a.HatchPattern == b.HatchPattern &&
           a.Color1 == b.Color1 && a.Color2 == b.Color2 && a.GradientMode == b.GradientMode &&
           a.TextureIndex == b.TextureIndex && a.CornerRadius == b.CornerRadius && a.Opacity == b.Opacity;
}

bool SameStoredStyle(const CBar& a, const CBar& b) {
    return SameStoredStyle(static_cast<const CFill&>(a), static_cast<const CFill&>(b)) &&
           a.StartSymbol.Kind == b.StartSymbol.Kind && a.StartSymbol.Color == b.StartSymbol.Color &&
           a.EndSymbol.Kind == b.EndSymbol.Kind && a.EndSymbol.Color == b.EndSymbol.Color;
}

bool SameStoredStyle(const CText& a, const CText& b) {
    return a.Color == b.Color && a.Size == b.Size && a.FaceName == b.FaceName && a.StyleBits == b.StyleBits &&
           a.FormatFlags == b.FormatFlags && a.Alignment == b.Alignment && a.LineAlignment == b.LineAlignment;
}

bool SameStoredStyle(const CDrawingSymbol& a, const CDrawingSymbol& b) {
    return a.Shape == b.Shape && a.Color == b.Color && a.LineWidth == b.LineWidth && a.Size == b.Size;
}

bool SameStoredStyle(const CSymbol& a, const CSymbol& b) {
    return SameStoredStyle(static_cast<const CText&>(a), static_cast<const CText&>(b)) && a.Character == b.Character;
}

}  // namespace lumora
