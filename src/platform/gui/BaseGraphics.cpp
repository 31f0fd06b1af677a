#include "platform/gui/BaseGraphics.h"

#include <wx/wx.h>

#include <wx/dcgraph.h>
#include <wx/dcprint.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cairo.h>
#include <gdk/gdk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <unordered_map>

namespace lumora {

namespace {

wxColour ToColour(Argb c) { return wxColour(RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c)); }

wxString ToWx(const std::wstring& s) { return wxString(s.c_str()); }

constexpr double kPi = 3.14159265358979323846;
double Rad(double deg) { return deg * kPi / 180.0; }

wxGraphicsMatrix ToWxMatrix(wxGraphicsContext* gc, const Matrix2D& m) {
    return gc->CreateMatrix(m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy);
}

Matrix2D FromWxMatrix(const wxGraphicsMatrix& w) {
    wxDouble a, b, c, d, tx, ty;
    w.Get(&a, &b, &c, &d, &tx, &ty);
    Matrix2D m;
    m.M11 = static_cast<float>(a);
    m.M12 = static_cast<float>(b);
    m.M21 = static_cast<float>(c);
    m.M22 = static_cast<float>(d);
    m.Dx = static_cast<float>(tx);
    m.Dy = static_cast<float>(ty);
    return m;
}

wxGraphicsPath BuildPath(wxGraphicsContext* gc, const GraphicsPath& path) {
    wxGraphicsPath p = gc->CreatePath();
    for (const auto& op : path.Ops()) {
        switch (op.kind) {
            case GraphicsPath::Op::Move:
                p.MoveToPoint(op.a, op.b);
                break;
            case GraphicsPath::Op::Line:
                p.AddLineToPoint(op.c, op.d);
                break;
            case GraphicsPath::Op::Arc: {
                double r = op.c * 0.5;
                double cx = op.a + r, cy = op.b + r;
                double start = Rad(op.d), end = Rad(op.d + op.e);
                p.AddArc(cx, cy, r, start, end, op.e >= 0);
                break;
            }
            case GraphicsPath::Op::Rect:
                p.AddRectangle(op.a, op.b, op.c, op.d);
                break;
            case GraphicsPath::Op::Ellipse:
                p.AddEllipse(op.a, op.b, op.c, op.d);
                break;
            case GraphicsPath::Op::Close:
                p.CloseSubpath();
                break;
        }
    }
    return p;
}

// Repeats a two-colour gradient along its axis over every point of the
// area, as a tiled gradient brush does.
wxGraphicsBrush TiledLinearBrush(wxGraphicsContext* gc, const BrushSpec& b, const RectF& area, int& status) {
    double dx = b.P2.X - b.P1.X, dy = b.P2.Y - b.P1.Y;
    double len2 = dx * dx + dy * dy;
    if (len2 <= 0) {
        status = StatusInvalidParameter;
        return wxGraphicsBrush();
    }
    auto proj = [&](double x, double y) { return ((x - b.P1.X) * dx + (y - b.P1.Y) * dy) / len2; };
    double ts[4] = {proj(area.X, area.Y), proj(area.X + area.Width, area.Y), proj(area.X, area.Y + area.Height),
                    proj(area.X + area.Width, area.Y + area.Height)};
    double tmin = *std::min_element(ts, ts + 4), tmax = *std::max_element(ts, ts + 4);
    double k0 = std::floor(tmin), k1 = std::ceil(tmax);
    if (k1 <= k0) k1 = k0 + 1;
    // Beyond a few hundred periods the stripes are finer than pixels.
    const double kMaxPeriods = 512;
    if (k1 - k0 > kMaxPeriods) {
        double mid = std::floor((tmin + tmax) * 0.5);
        k0 = mid - kMaxPeriods / 2;
        k1 = mid + kMaxPeriods / 2;
    }
    int n = static_cast<int>(k1 - k0);
    wxColour c1 = ToColour(b.Color1), c2 = ToColour(b.Color2);
    wxGraphicsGradientStops stops(c1, c2);
    for (int k = 1; k < n; ++k) {
        float pos = static_cast<float>(k) / n;
        stops.Add(c2, pos);
        stops.Add(c1, pos);
    }
    double x1 = b.P1.X + k0 * dx, y1 = b.P1.Y + k0 * dy;
    double x2 = b.P1.X + k1 * dx, y2 = b.P1.Y + k1 * dy;
    return gc->CreateLinearGradientBrush(x1, y1, x2, y2, stops);
}

// Rounds half away from zero like lround; the value is never negative.
uint8_t Lerp(uint8_t a, uint8_t b, double t) {
    return static_cast<uint8_t>(a + (static_cast<double>(b) - a) * t + 0.5);
}

// The rectangle of a path gradient shaded pixel by pixel: a point's colour
// runs from the centre colour to the surround colour in proportion to how
// far it lies from the centre toward the edge on the ray through it. Only
// the window (x0, y0, w, h) of the rectangle's pixels is shaded.
std::shared_ptr<wxBitmap> PathGradientTile(const BrushSpec& b, int x0, int y0, int w, int h) {
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > 16 * 1024 * 1024) return nullptr;
    wxImage img(w, h, false);
    img.InitAlpha();
    unsigned char* rgb = img.GetData();
    unsigned char* alpha = img.GetAlpha();
    double cx = b.Centre.X - b.Path.X, cy = b.Centre.Y - b.Path.Y;
    double left = cx, right = b.Path.Width - cx, top = cy, bottom = b.Path.Height - cy;
    Argb c0 = b.Color1, c1 = b.Color2;
    for (int y = 0; y < h; ++y) {
        double py = y0 + y + 0.5 - cy;
        double ty = py < 0 ? (top > 0 ? -py / top : 1.0) : (bottom > 0 ? py / bottom : (py > 0 ? 1.0 : 0.0));
        for (int x = 0; x < w; ++x) {
            double px = x0 + x + 0.5 - cx;
            double tx = px < 0 ? (left > 0 ? -px / left : 1.0) : (right > 0 ? px / right : (px > 0 ? 1.0 : 0.0));
            double t = std::min(1.0, std::max(tx, ty));
            size_t i = static_cast<size_t>(y) * w + x;
            rgb[i * 3] = Lerp(RedOf(c0), RedOf(c1), t);
            rgb[i * 3 + 1] = Lerp(GreenOf(c0), GreenOf(c1), t);
            rgb[i * 3 + 2] = Lerp(BlueOf(c0), BlueOf(c1), t);
            alpha[i] = Lerp(AlphaOf(c0), AlphaOf(c1), t);
        }
    }
    return std::make_shared<wxBitmap>(img, 32);
}

}  // namespace

RectI RectFromRectF(const RectF& r) {
    RectI out;
    out.Left = static_cast<int>(r.X);
    out.Top = static_cast<int>(r.Y);
    out.Right = static_cast<int>(r.X + r.Width);
    out.Bottom = static_cast<int>(r.Y + r.Height);
    return out;
}

// --- Fonts ---

std::wstring MapFaceName(const std::wstring& face) {
    struct Entry {
        const wchar_t* stored;
        const wchar_t* drawn;
    };
    static const Entry kFaces[] = {
        {L"Arial", L"Liberation Sans"},
        {L"Arial Narrow", L"Liberation Sans Narrow"},
        {L"Helvetica", L"Liberation Sans"},
        {L"Times New Roman", L"Liberation Serif"},
        {L"Courier New", L"Liberation Mono"},
        {L"Lucida Console", L"DejaVu Sans Mono"},
        {L"Consolas", L"DejaVu Sans Mono"},
        {L"Tahoma", L"DejaVu Sans"},
        {L"Verdana", L"DejaVu Sans"},
        {L"Segoe UI", L"DejaVu Sans"},
        {L"Calibri", L"Liberation Sans"},
        {L"MS Sans Serif", L"Liberation Sans"},
        {L"MS Shell Dlg", L"Liberation Sans"},
        {L"MS Shell Dlg 2", L"Liberation Sans"},
    };
    for (const auto& e : kFaces) {
        const wchar_t* a = e.stored;
        size_t n = face.size();
        size_t k = 0;
        for (; k < n && a[k]; ++k)
            if (std::towlower(face[k]) != std::towlower(a[k])) break;
        if (k == n && a[k] == 0) return e.drawn;
    }
    return face.empty() ? std::wstring(L"Liberation Sans") : face;
}

GraphicsFont::GraphicsFont(const std::wstring& face, float sizePx, int styleBits)
    : m_face(face), m_drawnFace(MapFaceName(face)), m_size(sizePx > 0 && std::isfinite(sizePx) ? sizePx : 0),
      m_style(styleBits) {}

GraphicsFont::~GraphicsFont() = default;

wxFont GraphicsFont::MakeWxFont(float scale) const {
    int px = std::max(1, static_cast<int>(std::lround(m_size * scale)));
    wxFontInfo info(wxSize(0, px));
    info.FaceName(ToWx(m_drawnFace));
    if (m_style & 1) info.Bold();
    if (m_style & 2) info.Italic();
    if (m_style & 4) info.Underlined();
    if (m_style & 8) info.Strikethrough();
    return wxFont(info);
}

// --- Paths ---

void GraphicsPath::MoveTo(float x, float y) { m_ops.push_back({Op::Move, x, y, 0, 0, 0, 0}); }

void GraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
    if (m_ops.empty() || m_ops.back().kind == Op::Close) MoveTo(x1, y1);
    else m_ops.push_back({Op::Line, 0, 0, x1, y1, 0, 0});
    m_ops.push_back({Op::Line, 0, 0, x2, y2, 0, 0});
}

void GraphicsPath::AddArc(float x, float y, float d, float startDeg, float sweepDeg) {
    m_ops.push_back({Op::Arc, x, y, d, startDeg, sweepDeg, 0});
}

void GraphicsPath::AddRectangle(const RectF& r) { m_ops.push_back({Op::Rect, r.X, r.Y, r.Width, r.Height, 0, 0}); }

void GraphicsPath::AddEllipse(const RectF& r) { m_ops.push_back({Op::Ellipse, r.X, r.Y, r.Width, r.Height, 0, 0}); }

void GraphicsPath::AddPolygon(const std::vector<PointF>& points) {
    if (points.empty()) return;
    MoveTo(points[0].X, points[0].Y);
    for (size_t k = 1; k < points.size(); ++k) m_ops.push_back({Op::Line, 0, 0, points[k].X, points[k].Y, 0, 0});
    CloseFigure();
}

void GraphicsPath::CloseFigure() { m_ops.push_back({Op::Close, 0, 0, 0, 0, 0, 0}); }

RectF GraphicsPath::GetBounds() const {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    auto add = [&](float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    };
    for (const auto& op : m_ops) {
        switch (op.kind) {
            case Op::Move: add(op.a, op.b); break;
            case Op::Line: add(op.c, op.d); break;
            case Op::Arc:
            case Op::Rect:
            case Op::Ellipse:
                add(op.a, op.b);
                add(op.a + (op.kind == Op::Arc ? op.c : op.c), op.b + (op.kind == Op::Arc ? op.c : op.d));
                break;
            case Op::Close: break;
        }
    }
    if (x1 < x0) return RectF{};
    return RectF{x0, y0, x1 - x0, y1 - y0};
}

// --- The surface ---

BaseGraphics::BaseGraphics(wxGraphicsContext* context) { Attach(context); }

BaseGraphics::BaseGraphics(wxDC& dc) {
    wxGraphicsContext* gc = nullptr;
    // The language's casts: the library's cast macro converts the pointer to
    // the class before it checks the class.
    if (auto* mdc = dynamic_cast<wxMemoryDC*>(&dc)) gc = wxGraphicsContext::Create(*mdc);
    else if (auto* wdc = dynamic_cast<wxWindowDC*>(&dc)) gc = wxGraphicsContext::Create(*wdc);
    else if (auto* gcdc = dynamic_cast<wxGCDC*>(&dc)) {
        gc = gcdc->GetGraphicsContext();
        gcdc->SetGraphicsContext(nullptr);
    }
#if wxUSE_PRINTING_ARCHITECTURE
    else if (auto* pdc = dynamic_cast<wxPrinterDC*>(&dc)) gc = wxGraphicsContext::Create(*pdc);
#endif
    Attach(gc);
}

struct BaseGraphics::MadeFonts {
    // Few enough for a look along the list to beat a hash of the face.
    static constexpr size_t kMax = 32;
    std::vector<std::pair<FontKey, wxGraphicsFont>> Fonts;

    // The widths of the texts measured on this context: a paint measures
    // the same day numbers, dates and durations over and over, and laying
    // a text out costs far more than looking it up. A width follows the
    // font made for the key (made again, it may measure otherwise) and,
    // through hinting, the transform's scale and turn.
    struct Widths {
        FontKey Font;
        double Linear[4] = {1, 0, 0, 1};
        std::unordered_map<std::wstring, double> Of;
    };
    static constexpr size_t kMaxTexts = 8192;
    // Layouts kept per font: a layout holds its lines and glyphs.
    static constexpr size_t kMaxLayouts = 2048;
    std::vector<Widths> Measured;

    double Width(wxGraphicsContext* gc, const FontKey& selected, const std::wstring& text) {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        gc->GetTransform().Get(&a, &b, &c, &d, &tx, &ty);
        const double linear[4] = {a, b, c, d};
        auto same = [&](const Widths& w) {
            return w.Font == selected && std::equal(std::begin(linear), std::end(linear), std::begin(w.Linear));
        };
        auto set = std::find_if(Measured.begin(), Measured.end(), same);
        if (set == Measured.end()) {
            if (Measured.size() >= kMax) Measured.erase(Measured.begin());
            Widths fresh;
            fresh.Font = selected;
            std::copy(std::begin(linear), std::end(linear), std::begin(fresh.Linear));
            Measured.push_back(std::move(fresh));
            set = Measured.end() - 1;
        }
        if (auto it = set->Of.find(text); it != set->Of.end()) return it->second;
        wxDouble w = 0, h = 0;
        gc->GetTextExtent(ToWx(text), &w, &h);
        if (set->Of.size() >= kMaxTexts) set->Of.clear();
        set->Of.emplace(text, w);
        return w;
    }

    // The texts laid out on this context, by font (its colour aside) and
    // text: a table sets the same few numbers in thousands of cells, and
    // laying a text out costs several times more than drawing it. A layout
    // is drawn as the toolkit draws its own; a font whose layouts do not
    // measure as the toolkit's measures draws through the toolkit.
    struct LaidOut {
        FontKey Font;
        wxFont Face;
        bool Usable = false;
        std::unordered_map<std::wstring, PangoLayout*> Of;
    };
    std::vector<LaidOut> Laid;
    // The layouts' one text context, with the transform's turn and scale
    // and the font options it was last brought to: a change of either lays
    // every layout out again when it next draws (the shift is no part of a
    // layout), so it is brought up to date only when they change.
    PangoContext* Context = nullptr;
    double ContextLinear[4] = {1, 0, 0, 1};
    unsigned long ContextOptions = 0;
    cairo_font_options_t* Options = nullptr;

    MadeFonts() = default;
    MadeFonts(const MadeFonts&) = delete;
    MadeFonts& operator=(const MadeFonts&) = delete;
    ~MadeFonts() {
        for (LaidOut& l : Laid) Release(l);
        if (Context) g_object_unref(Context);
        if (Options) cairo_font_options_destroy(Options);
    }
    static void Release(LaidOut& l) {
        for (auto& [text, layout] : l.Of) g_object_unref(layout);
        l.Of.clear();
    }

    PangoContext* ContextFor(cairo_t* cr) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        const double linear[4] = {m.xx, m.yx, m.xy, m.yy};
        if (!Options) Options = cairo_font_options_create();
        cairo_get_font_options(cr, Options);
        const unsigned long options = cairo_font_options_hash(Options);
        if (!Context) {
            Context = pango_cairo_create_context(cr);
        } else if (!std::equal(std::begin(linear), std::end(linear), std::begin(ContextLinear)) ||
                   options != ContextOptions) {
            pango_cairo_update_context(cr, Context);
        } else {
            return Context;
        }
        std::copy(std::begin(linear), std::end(linear), std::begin(ContextLinear));
        ContextOptions = options;
        return Context;
    }

    static PangoLayout* NewLayout(PangoContext* context, const wxFont& face, const std::wstring& text, bool attrs) {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, face.GetNativeFontInfo()->description);
        const wxCharBuffer data = ToWx(text).utf8_str();
        pango_layout_set_text(layout, data, static_cast<int>(data.length()));
        if (attrs) face.GTKSetPangoAttrs(layout);
        return layout;
    }

    // The layout of the text in the selected font, fit for the context's
    // present transform; null where the toolkit draws it.
    PangoLayout* Layout(wxGraphicsContext* gc, const FontKey& selected, const std::wstring& text) {
        if (gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer()) return nullptr;
        auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
        if (!cr) return nullptr;
        PangoContext* context = ContextFor(cr);
        FontKey font = selected;
        font.Color = 0;
        auto set = std::find_if(Laid.begin(), Laid.end(), [&](const LaidOut& l) { return l.Font == font; });
        if (set == Laid.end()) {
            if (Laid.size() >= kMax) {
                Release(Laid.front());
                Laid.erase(Laid.begin());
            }
            Laid.push_back(LaidOut{font, {}, false, {}});
            set = Laid.end() - 1;
            // The toolkit's font of a pixel size, and the same scaled as
            // the toolkit scales it for the screen's font resolution: the
            // one that measures a sample as the toolkit does is taken.
            const int px = static_cast<int>(font.Size);
            const wxFont plain(wxFontInfo(wxSize(px, px)).AllFlags(font.Flags).FaceName(ToWx(font.Face)));
            GdkScreen* screen = gdk_screen_get_default();
            const double resolution = screen ? gdk_screen_get_resolution(screen) : -1;
            std::vector<wxFont> candidates{plain};
            if (resolution > 0 && resolution != 96) candidates.push_back(plain.Scaled(static_cast<float>(resolution / 96.0)));
            const std::wstring sample = L"Ag 0123456789 %,.-";
            wxDouble tw = 0, th = 0;
            gc->GetTextExtent(ToWx(sample), &tw, &th);
            for (const wxFont& candidate : candidates) {
                if (!candidate.IsOk()) continue;
                PangoLayout* probe = NewLayout(context, candidate, sample, false);
                int w = 0, h = 0;
                pango_layout_get_pixel_size(probe, &w, &h);
                g_object_unref(probe);
                if (w == static_cast<int>(tw) && h == static_cast<int>(th)) {
                    set->Face = candidate;
                    set->Usable = true;
                    break;
                }
            }
        }
        if (!set->Usable) return nullptr;
        if (auto it = set->Of.find(text); it != set->Of.end()) return it->second;
        if (set->Of.size() >= kMaxLayouts) Release(*set);
        PangoLayout* layout = NewLayout(context, set->Face, text, true);
        set->Of.emplace(text, layout);
        return layout;
    }
};

void BaseGraphics::Attach(wxGraphicsContext* context) {
    m_gc = context;
    m_fontSet = false;
    m_madeFonts.reset();
    m_lineHeight = -1;
    if (!m_gc) {
        m_lastStatus = StatusInvalidParameter;
        return;
    }
    // Lines of odd widths fall on whole pixels; areas are not offset.
    m_gc->EnableOffset(true);
    m_gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    m_gc->SetInterpolationQuality(wxINTERPOLATION_GOOD);
}

BaseGraphics::BaseGraphics() = default;

BaseGraphics::~BaseGraphics() {
    m_madeFonts.reset();
    delete m_gc;
}

void BaseGraphics::TranslateTransform(float dx, float dy, bool append) {
    if (!m_gc) return;
    if (!append) {
        m_lineHeight = -1;
        m_gc->Translate(dx, dy);
        return;
    }
    Matrix2D m = GetTransform();
    m.Dx += dx;
    m.Dy += dy;
    SetTransform(m);
}

void BaseGraphics::ScaleTransform(float sx, float sy, bool append) {
    if (!m_gc) return;
    if (!append) {
        m_lineHeight = -1;
        m_gc->Scale(sx, sy);
        return;
    }
    Matrix2D m = GetTransform();
    m.M11 *= sx;
    m.M21 *= sx;
    m.Dx *= sx;
    m.M12 *= sy;
    m.M22 *= sy;
    m.Dy *= sy;
    SetTransform(m);
}

void BaseGraphics::RotateTransform(float degrees, bool append) {
    if (!m_gc) return;
    double a = Rad(degrees);
    if (!append) {
        m_lineHeight = -1;
        m_gc->Rotate(a);
        return;
    }
    float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    Matrix2D m = GetTransform(), r;
    r.M11 = m.M11 * c - m.M12 * s;
    r.M12 = m.M11 * s + m.M12 * c;
    r.M21 = m.M21 * c - m.M22 * s;
    r.M22 = m.M21 * s + m.M22 * c;
    r.Dx = m.Dx * c - m.Dy * s;
    r.Dy = m.Dx * s + m.Dy * c;
    SetTransform(r);
}

Matrix2D BaseGraphics::GetTransform() const {
    if (!m_gc) return {};
    return FromWxMatrix(m_gc->GetTransform());
}

void BaseGraphics::SetTransform(const Matrix2D& m) {
    if (!m_gc) return;
    m_lineHeight = -1;
    m_gc->SetTransform(ToWxMatrix(m_gc, m));
}

void BaseGraphics::ResetTransform() { SetTransform(Matrix2D{}); }

void BaseGraphics::SaveState() {
    if (m_gc) m_gc->PushState();
}

void BaseGraphics::RestoreState() {
    if (m_gc) m_gc->PopState();
}

void BaseGraphics::IntersectClip(const RectF& r) {
    if (m_gc) m_gc->Clip(r.X, r.Y, r.Width, r.Height);
}

void BaseGraphics::ResetClip() {
    if (m_gc) m_gc->ResetClip();
}

void BaseGraphics::SetAntialias(bool on) {
    if (m_gc) m_gc->SetAntialiasMode(on ? wxANTIALIAS_DEFAULT : wxANTIALIAS_NONE);
}

void BaseGraphics::ApplyPen(const PenSpec& pen) {
    wxGraphicsPenInfo info(ToColour(pen.Color), pen.Width > 0 ? pen.Width : 1.0);
    info.Cap(wxCAP_BUTT).Join(wxJOIN_MITER);
    if (!pen.Dashes.empty()) {
        static thread_local std::vector<wxDash> dashes;
        dashes.clear();
        for (float d : pen.Dashes) dashes.push_back(static_cast<wxDash>(std::clamp(std::lround(d), 1L, 127L)));
        info.Style(wxPENSTYLE_USER_DASH).Dashes(static_cast<int>(dashes.size()), dashes.data());
    }
    m_gc->SetPen(m_gc->CreatePen(info));
}

void BaseGraphics::DrawEndCap(const PenSpec& pen, float x1, float y1, float x2, float y2) {
    if (pen.EndCap == CapFlat) return;
    double dx = x2 - x1, dy = y2 - y1;
    double len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    double ux = dx / len, uy = dy / len;  // along the line
    double nx = -uy, ny = ux;             // across it
    double h = std::max(1.0f, pen.Width) * 0.5;
    m_gc->SetPen(wxNullPen);
    m_gc->SetBrush(m_gc->CreateBrush(wxBrush(ToColour(pen.Color))));
    switch (pen.EndCap) {
        case CapRound:
        case CapRoundAnchor:
            m_gc->DrawEllipse(x2 - h, y2 - h, 2 * h, 2 * h);
            break;
        case CapSquare:
        case CapSquareAnchor: {
            wxPoint2DDouble pts[4] = {{x2 + nx * h, y2 + ny * h},
                                      {x2 + nx * h + ux * h, y2 + ny * h + uy * h},
                                      {x2 - nx * h + ux * h, y2 - ny * h + uy * h},
                                      {x2 - nx * h, y2 - ny * h}};
            m_gc->DrawLines(4, pts);
            break;
        }
        case CapTriangle:
        case CapDiamondAnchor: {
            wxPoint2DDouble pts[3] = {
                {x2 + nx * h, y2 + ny * h}, {x2 + ux * h, y2 + uy * h}, {x2 - nx * h, y2 - ny * h}};
            m_gc->DrawLines(3, pts);
            break;
        }
        default:
            break;
    }
}

void BaseGraphics::DrawLine(const PenSpec& pen, float x1, float y1, float x2, float y2) {
    if (!m_gc) return;
    ApplyPen(pen);
    m_gc->StrokeLine(x1, y1, x2, y2);
    DrawEndCap(pen, x1, y1, x2, y2);
}

void BaseGraphics::DrawLines(const PenSpec& pen, const std::vector<PointF>& points) {
    if (!m_gc || points.size() < 2) return;
    ApplyPen(pen);
    std::vector<wxPoint2DDouble> pts;
    pts.reserve(points.size());
    for (const auto& p : points) pts.emplace_back(p.X, p.Y);
    m_gc->StrokeLines(pts.size(), pts.data());
    const PointF& a = points[points.size() - 2];
    const PointF& b = points.back();
    DrawEndCap(pen, a.X, a.Y, b.X, b.Y);
}

void BaseGraphics::DrawRectangle(const PenSpec& pen, const RectF& r) {
    if (!m_gc) return;
    ApplyPen(pen);
    m_gc->SetBrush(wxNullBrush);
    m_gc->DrawRectangle(r.X, r.Y, r.Width, r.Height);
}

void BaseGraphics::DrawEllipse(const PenSpec& pen, const RectF& r) {
    if (!m_gc) return;
    ApplyPen(pen);
    m_gc->SetBrush(wxNullBrush);
    m_gc->DrawEllipse(r.X, r.Y, r.Width, r.Height);
}

void BaseGraphics::DrawPath(const PenSpec& pen, const GraphicsPath& path) {
    if (!m_gc || path.IsEmpty()) return;
    ApplyPen(pen);
    m_gc->StrokePath(BuildPath(m_gc, path));
}

bool BaseGraphics::ApplyBrush(const BrushSpec& brush, const RectF& area) {
    m_gc->SetPen(wxNullPen);
    switch (brush.Type) {
        case BrushSpec::None:
            return false;
        case BrushSpec::Solid:
            m_gc->SetBrush(m_gc->CreateBrush(wxBrush(ToColour(brush.Color1))));
            return true;
        case BrushSpec::Linear: {
            int status = StatusOk;
            wxGraphicsBrush b = TiledLinearBrush(m_gc, brush, area, status);
            if (status != StatusOk) {
                SetStatus(status);
                return false;
            }
            m_gc->SetBrush(b);
            return true;
        }
        case BrushSpec::PathGradient:
        case BrushSpec::Pattern:
            // Handled by the callers through a tile.
            return false;
    }
    return false;
}

namespace {

// Fills with a tile repeated from an origin: the user space is moved to the
// origin so that the pattern starts there.
template <class FillFn>
void FillWithTile(wxGraphicsContext* gc, const wxBitmap& tile, float ox, float oy, FillFn fill) {
    wxBrush brush;
    brush.SetStipple(tile);
    gc->PushState();
    gc->Translate(ox, oy);
    gc->SetPen(wxNullPen);
    gc->SetBrush(gc->CreateBrush(brush));
    fill(-ox, -oy);
    gc->PopState();
}

}  // namespace

void BaseGraphics::FillRectangle(const BrushSpec& brush, const RectF& r) {
    if (!m_gc) return;
    if (brush.Type == BrushSpec::PathGradient || brush.Type == BrushSpec::Pattern) {
        GraphicsPath p;
        p.AddRectangle(r);
        FillPath(brush, p);
        return;
    }
    if (!ApplyBrush(brush, r)) return;
    m_gc->DrawRectangle(r.X, r.Y, r.Width, r.Height);
}

void BaseGraphics::FillEllipse(const BrushSpec& brush, const RectF& r) {
    GraphicsPath p;
    p.AddEllipse(r);
    FillPath(brush, p);
}

void BaseGraphics::FillPath(const BrushSpec& brush, const GraphicsPath& path) {
    if (!m_gc || path.IsEmpty()) return;
    if (brush.Type == BrushSpec::PathGradient || brush.Type == BrushSpec::Pattern) {
        std::shared_ptr<const wxBitmap> tile = brush.Tile;
        float ox = 0, oy = 0;
        if (brush.Type == BrushSpec::PathGradient) {
            if (brush.Path.Width <= 0 || brush.Path.Height <= 0) {
                SetStatus(StatusInvalidParameter);
                return;
            }
            int w = static_cast<int>(std::ceil(brush.Path.Width));
            int h = static_cast<int>(std::ceil(brush.Path.Height));
            int x0 = 0, y0 = 0, x1 = w, y1 = h;
            // A long bar or one that spans many rows is mostly off the
            // surface: shade only what the clip leaves of the path, when
            // that lies inside one tile (no wrap).
            RectF bounds = path.GetBounds();
            wxDouble clipX, clipY, clipW, clipH;
            m_gc->GetClipBox(&clipX, &clipY, &clipW, &clipH);
            double ax0 = std::max<double>(bounds.X, clipX), ay0 = std::max<double>(bounds.Y, clipY);
            double ax1 = std::min<double>(bounds.X + bounds.Width, clipX + clipW);
            double ay1 = std::min<double>(bounds.Y + bounds.Height, clipY + clipH);
            if (clipW > 0 && clipH > 0) {
                if (ax1 <= ax0 || ay1 <= ay0) return;
                int sx0 = static_cast<int>(std::floor(ax0 - brush.Path.X));
                int sy0 = static_cast<int>(std::floor(ay0 - brush.Path.Y));
                int sx1 = static_cast<int>(std::ceil(ax1 - brush.Path.X));
                int sy1 = static_cast<int>(std::ceil(ay1 - brush.Path.Y));
                if (sx0 >= 0 && sy0 >= 0 && sx1 <= w && sy1 <= h) {
                    x0 = sx0, y0 = sy0, x1 = sx1, y1 = sy1;
                }
            }
            tile = PathGradientTile(brush, x0, y0, x1 - x0, y1 - y0);
            ox = brush.Path.X + x0;
            oy = brush.Path.Y + y0;
        }
        if (!tile || !tile->IsOk()) {
            SetStatus(StatusInvalidParameter);
            return;
        }
        FillWithTile(m_gc, *tile, ox, oy, [&](float dx, float dy) {
            wxGraphicsPath p = BuildPath(m_gc, path);
            wxGraphicsMatrix m = m_gc->CreateMatrix();
            m.Translate(dx, dy);
            p.Transform(m);
            m_gc->FillPath(p);
        });
        return;
    }
    if (!ApplyBrush(brush, path.GetBounds())) return;
    m_gc->FillPath(BuildPath(m_gc, path));
}

void BaseGraphics::FillPolygon(const BrushSpec& brush, const std::vector<PointF>& points) {
    if (points.size() < 3) return;
    GraphicsPath p;
    p.AddPolygon(points);
    FillPath(brush, p);
}

void BaseGraphics::FillInverted(const RectF& r) {
    if (!m_gc) return;
    m_gc->PushState();
    // The context remembers its mode apart from the saved state: set back
    // by hand, or the next inversion finds the mode "already set" and
    // paints plain white.
    const wxCompositionMode old = m_gc->GetCompositionMode();
    m_gc->SetCompositionMode(wxCOMPOSITION_DIFF);
    m_gc->SetPen(wxNullPen);
    m_gc->SetBrush(m_gc->CreateBrush(*wxWHITE_BRUSH));
    m_gc->DrawRectangle(r.X, r.Y, r.Width, r.Height);
    m_gc->SetCompositionMode(old);
    m_gc->PopState();
}

// --- Text ---

namespace {

// The vertical scale over the horizontal one where a drawing stretches one
// way more than the other (a printed page's last band), else 1. The text
// toolkit widens its advances under such a scale and words then break at
// every letter, so text is measured and set under the horizontal scale
// alone, its box carried over.
double TextStretchOf(wxGraphicsContext& gc) {
    wxDouble a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    gc.GetTransform().Get(&a, &b, &c, &d, &tx, &ty);
    if (a == 0 || std::abs(b) > 1e-9 || std::abs(c) > 1e-9) return 1.0;
    const double k = d / a;
    return std::abs(k - 1.0) < 1e-3 || k <= 0 ? 1.0 : k;
}

// While it lives, the context draws text upright: the stretch is taken out
// of the transform and `k` says how to carry vertical lengths over.
struct UprightText {
    UprightText(wxGraphicsContext* gc) : m_gc(gc), k(gc ? TextStretchOf(*gc) : 1.0) {
        if (k == 1.0) return;
        m_gc->PushState();
        m_gc->Scale(1.0, 1.0 / k);
    }
    ~UprightText() {
        if (k != 1.0) m_gc->PopState();
    }
    UprightText(const UprightText&) = delete;
    UprightText& operator=(const UprightText&) = delete;
    wxGraphicsContext* m_gc;
    const double k;
};

}  // namespace

void BaseGraphics::SelectFont(const GraphicsFont& font, Argb color) const {
    int flags = wxFONTFLAG_DEFAULT;
    if (font.GetStyle() & 1) flags |= wxFONTFLAG_BOLD;
    if (font.GetStyle() & 2) flags |= wxFONTFLAG_ITALIC;
    if (font.GetStyle() & 4) flags |= wxFONTFLAG_UNDERLINED;
    if (font.GetStyle() & 8) flags |= wxFONTFLAG_STRIKETHROUGH;
    FontKey key{font.GetSize(), font.GetDrawnFace(), flags, color};
    if (m_fontSet && key == m_fontKey) return;
    if (!m_madeFonts) m_madeFonts = std::make_unique<MadeFonts>();
    auto& made = m_madeFonts->Fonts;
    auto it = std::find_if(made.begin(), made.end(), [&](const auto& f) { return f.first == key; });
    if (it == made.end()) {
        if (made.size() >= MadeFonts::kMax) made.erase(made.begin());
        made.emplace_back(key, m_gc->CreateFont(key.Size, ToWx(key.Face), flags, ToColour(color)));
        it = made.end() - 1;
        auto& measured = m_madeFonts->Measured;
        measured.erase(std::remove_if(measured.begin(), measured.end(), [&](const auto& w) { return w.Font == key; }),
                       measured.end());
    }
    m_gc->SetFont(it->second);
    m_fontKey = std::move(key);
    m_fontSet = true;
    m_lineHeight = -1;
}

double BaseGraphics::SelectedLineHeight() const {
    if (m_lineHeight < 0) {
        wxDouble w, h, d, e;
        m_gc->GetTextExtent(wxT("Ag"), &w, &h, &d, &e);
        m_lineHeight = h;
    }
    return m_lineHeight;
}

float BaseGraphics::GetLineHeight(const GraphicsFont& font) const {
    if (!m_gc || !font.IsOk()) return 0;
    SelectFont(font, 0xFF000000u);
    const UprightText upright(m_gc);
    return static_cast<float>(SelectedLineHeight() / upright.k);
}

std::vector<std::wstring> BaseGraphics::LayoutLines(const std::wstring& text, const GraphicsFont&, float width,
                                                    bool wrap) const {
    std::vector<std::wstring> lines;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find(L'\n', pos);
        std::wstring para = text.substr(pos, nl == std::wstring::npos ? std::wstring::npos : nl - pos);
        if (!para.empty() && para.back() == L'\r') para.pop_back();
        if (!wrap || width <= 0) {
            lines.push_back(para);
        } else {
            // Greedy word wrap; a word wider than the box breaks at characters.
            std::wstring line;
            size_t k = 0;
            auto fits = [&](const std::wstring& s) { return m_madeFonts->Width(m_gc, m_fontKey, s) <= width + 0.5; };
            while (k < para.size()) {
                size_t e = para.find(L' ', k);
                std::wstring word = para.substr(k, e == std::wstring::npos ? std::wstring::npos : e - k + 1);
                k = e == std::wstring::npos ? para.size() : e + 1;
                std::wstring candidate = line + word;
                std::wstring trimmed = candidate;
                while (!trimmed.empty() && trimmed.back() == L' ') trimmed.pop_back();
                if (fits(trimmed)) {
                    line = candidate;
                    continue;
                }
                if (!line.empty()) {
                    while (!line.empty() && line.back() == L' ') line.pop_back();
                    lines.push_back(line);
                    line.clear();
                }
                std::wstring w = word;
                while (!w.empty()) {
                    std::wstring t = w;
                    while (!t.empty() && t.back() == L' ') t.pop_back();
                    if (t.empty() || fits(t)) {
                        line = w;
                        break;
                    }
                    size_t n = 1;
                    while (n < w.size() && fits(w.substr(0, n + 1))) ++n;
                    lines.push_back(w.substr(0, n));
                    w.erase(0, n);
                }
            }
            while (!line.empty() && line.back() == L' ') line.pop_back();
            if (!line.empty() || lines.empty()) lines.push_back(line);
        }
        if (nl == std::wstring::npos) break;
        pos = nl + 1;
    }
    return lines;
}

int BaseGraphics::DrawString(const std::wstring& text, const GraphicsFont& font, Argb color, const RectF& box,
                             const StringFormat& format) {
    if (text.empty()) return StatusOk;
    if (!m_gc) return StatusInvalidParameter;
    if (!font.IsOk()) {
        SetStatus(StatusInvalidParameter);
        return StatusInvalidParameter;
    }
    SelectFont(font, color);
    const UprightText upright(m_gc);
    const float k = static_cast<float>(upright.k);
    const RectF layout{box.X, box.Y * k, box.Width, box.Height * k};
    bool wrap = !(format.FormatFlags & StringFormat::NoWrap);
    std::vector<std::wstring> lines = LayoutLines(text, font, layout.Width, wrap);
    wxDouble w = 0;
    const double lineH = SelectedLineHeight();
    if ((format.FormatFlags & StringFormat::LineLimit) && layout.Height > 0) {
        size_t fit = static_cast<size_t>(std::max(0.0, std::floor(layout.Height / lineH)));
        if (lines.size() > fit) lines.resize(fit);
    }
    double total = lineH * lines.size();
    double y = layout.Y;
    if (format.LineAlignment == 1) y = layout.Y + (layout.Height - total) * 0.5;
    else if (format.LineAlignment == 2) y = layout.Y + layout.Height - total;
    bool clip = !(format.FormatFlags & StringFormat::NoClip) && layout.Width > 0 && layout.Height > 0;
    if (clip) {
        m_gc->PushState();
        m_gc->Clip(layout.X, layout.Y, layout.Width, layout.Height);
    }
    int align = format.Alignment;
    if (format.FormatFlags & StringFormat::DirectionRightToLeft) align = align == 0 ? 2 : (align == 2 ? 0 : 1);
    for (const auto& line : lines) {
        // A line set at the left edge needs no width.
        if (align != 0) w = m_madeFonts->Width(m_gc, m_fontKey, line);
        double x = layout.X;
        if (align == 1) x = layout.X + (layout.Width - w) * 0.5;
        else if (align == 2) x = layout.X + layout.Width - w;
        DrawTextLine(line, x, y);
        y += lineH;
    }
    if (clip) m_gc->PopState();
    return StatusOk;
}

void BaseGraphics::DrawTextLine(const std::wstring& line, double x, double y) {
    if (line.empty()) return;
    if (PangoLayout* layout = m_madeFonts->Layout(m_gc, m_fontKey, line)) {
        auto* cr = static_cast<cairo_t*>(m_gc->GetNativeContext());
        const Argb c = m_fontKey.Color;
        cairo_set_source_rgba(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0, AlphaOf(c) / 255.0);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
        return;
    }
    m_gc->DrawText(ToWx(line), x, y);
}

int BaseGraphics::DrawStringAt(const std::wstring& text, const GraphicsFont& font, Argb color, PointF at,
                               const StringFormat& format) {
    // A box of no size: the alignments place the text around the point, and
    // nothing wraps or clips.
    return DrawString(text, font, color, RectF{at.X, at.Y, 0, 0}, format);
}

SizeF BaseGraphics::MeasureString(const std::wstring& text, const GraphicsFont& font, const StringFormat& format,
                                  float layoutWidth) const {
    if (!m_gc || !font.IsOk() || text.empty()) return {};
    SelectFont(font, 0xFF000000u);
    const UprightText upright(m_gc);
    bool wrap = !(format.FormatFlags & StringFormat::NoWrap);
    std::vector<std::wstring> lines = LayoutLines(text, font, layoutWidth, wrap);
    wxDouble w = 0;
    const double lineH = SelectedLineHeight();
    double maxW = 0;
    for (const auto& line : lines) {
        w = m_madeFonts->Width(m_gc, m_fontKey, line);
        maxW = std::max(maxW, static_cast<double>(w));
    }
    return SizeF{static_cast<float>(maxW), static_cast<float>(lineH * lines.size() / upright.k)};
}

void BaseGraphics::DrawImage(const wxBitmap& bitmap, const RectF& dest, float opacity) {
    if (!m_gc || !bitmap.IsOk()) return;
    if (opacity >= 1.0f) {
        m_gc->DrawBitmap(bitmap, dest.X, dest.Y, dest.Width, dest.Height);
        return;
    }
    if (opacity <= 0) return;
    m_gc->BeginLayer(opacity);
    m_gc->DrawBitmap(bitmap, dest.X, dest.Y, dest.Width, dest.Height);
    m_gc->EndLayer();
}

}  // namespace lumora
