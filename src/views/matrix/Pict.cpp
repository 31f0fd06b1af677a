#include "views/matrix/Pict.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/slider.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string_view>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Resources.h"
#include "platform/gui/PictureImage.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "views/paint/StylePaint.h"
#include "views/CommandTable.h"
#include "views/ViewGlobals.h"
#include "views/graph/Graph.h"
#include "views/ViewHosts.h"

namespace lumora {

CPICT::CPICT() {
    ShowElementInfo = false;
    BackgroundFill = Options().MatrixFill;
    const float s = GetScreenScaleFactor();
    FilterButtonX = static_cast<int>(44 * s);
    LegendIndent = static_cast<int>(66 * s);
    Sprites.View = this;
}

bool CPICT::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!CGANTT::Create(parent, id, pos, size, style)) return false;
    FollowSelectionButton = new wxBitmapButton(this, IdFollowSelectionButton, ChartToolFace(0, false),
                                               wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    if (const std::wstring tip = LoadResString(759); !tip.empty()) FollowSelectionButton->SetToolTip(tip);
    ZoomSlider = new wxSlider(this, IdZoomSlider, 100, 10, 800);
    ZoomSlider->SetPageSize(20);
    ZoomSlider->SetValue(std::clamp(static_cast<int>(std::lround(Zoom * 100)), 10, 800));
    ZoomResetButton = new wxButton(this, wxID_ANY, "100%", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    if (const std::wstring tip = LoadResString(IdZoomReset); !tip.empty()) ZoomResetButton->SetToolTip(tip);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        const wxObject* from = e.GetEventObject();
        if (from == FollowSelectionButton) OnPictureCommand(IdFollowSelectionButton);
        else if (from == ZoomResetButton) OnPictureCommand(IdZoomReset);
        else if (from == PaletteButton) OnPictureCommand(IdPaletteButton);
        else e.Skip();
    });
    ZoomSlider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnZoomSlider(); });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        NoteRibbonViewFocus(this);
        SyncSharedRibbon(*this, *this);
    });
    SetFollowSelection(GraphData.SelectionOnly);
    PositionToolButtons();
    return true;
}

void CPICT::PositionToolButtons() {
    CGANTT::PositionToolButtons();
    if (!GetHandle() || !ZoomSlider) return;
    const float s = GetScreenScaleFactor();
    const wxSize client = GetClientSize();
    const int y = client.y - static_cast<int>(20 * s), h = static_cast<int>(20 * s);
    FollowSelectionButton->SetSize(static_cast<int>(22 * s), y, static_cast<int>(21 * s), h);
    ZoomResetButton->SetSize(static_cast<int>(154 * s), y, static_cast<int>(34 * s), h);
    ZoomSlider->SetSize(static_cast<int>(188 * s), y, std::max(0, client.x - static_cast<int>(190 * s)), h);
    // The state filters decide which sprites show: always at hand.
    for (int i = 0; i < 3; ++i)
        if (wxBitmapButton* b = FilterButtons[i]) {
            b->SetSize(FilterButtonX + static_cast<int>(22 * s * static_cast<float>(i)), y, static_cast<int>(21 * s), h);
            b->Show();
        }
    FollowSelectionButton->Show();
    ZoomResetButton->Show();
    ZoomSlider->Show();
    // The tool menu's button stands as the matrix's does: the picture
    // view has no element band to ask.
    if (PaletteButton && IsUserLevelShown(L"ShowGANTTPaletteButton"))
        PaletteButton->Show(IsElementInfoShown() && !(Table && Table->HidesElementInfoBand()));
}

void CPICT::SerializeSettings(CVexoArchive& ar) {
    CVexoDocBase* doc = ViewPart ? ViewPart->GetDocument() : nullptr;
    Sprites.Document = doc ? doc : ar.Document;
    if (ar.IsLoading()) {
        // The read sprites take the place of these.
        std::vector<CSprite*> all;
        for (CBaseData* d : Sprites) all.push_back(static_cast<CSprite*>(d));
        ForgetSprites(all);
    }
    if (ar.IsLoading()) ReleaseFieldInProperties();
    if (ar.IsStoring()) PutTextAlignment(Data, GraphData);
    CGANTT::SerializeSettings(ar);
    GraphData.Serialize(ar);
    if (ar.IsLoading()) TakeTextAlignment(Data, GraphData);
    ar.Io(Zoom).Io(ScrollX).Io(ScrollY);
    for (int32_t& edge : PictureRect) ar.Io(edge);
    if (ar.Above(30)) {
        SerializeStoredLevels(ar);
        SerializeStateFilters(ar, *this);
        SerializeStateInts(ar);
        SerializeStyles(ar);
    }
    if (ar.Above(83)) ar.Io(ShowEmptyKeys).Io(StateColors4).Io(LevelCount).Io(ColumnOrder);
    if (ar.Above(130)) {
        // The byte's second bit is the three comparison colours, as the
        // matrix keeps them; older files hold 0 or 1 there.
        uint8_t flags = static_cast<uint8_t>((ShowProgressBars ? 1 : 0) | (StateColors3 ? 2 : 0));
        ar.Io(flags);
        ShowProgressBars = (flags & 1) != 0;
        StateColors3 = (flags & 2) != 0;
    }
    if (ar.Above(136)) ar.Io(DataSet).Io(DataSetIndex);
    if (CVexoArchive* rev300 = ar.LinkAbove(CVexoArchive::Rev300, 299)) {
        Picture.Serialize(*rev300);
        if (ar.IsLoading()) {
            DrawnSprites.clear();
            PictureChanged();
        }
        Sprites.SerializeRev300(*rev300);
        if (ar.IsLoading()) m_linksPending = true;
    }
    if (CVexoArchive* rev400 = ar.LinkAbove(CVexoArchive::Rev400, 399)) {
        rev400->Io(PictureFade);
        if (ar.IsStoring()) rev400->Write(ReservedBlock.data(), ReservedBlock.size());
        else rev400->Read(ReservedBlock.data(), ReservedBlock.size());
    }
    SetFollowSelection(GraphData.SelectionOnly);
    if (ar.IsLoading()) SetZoom(Zoom);
}

void CPICT::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    CGANTT::ForgetElements(doomed);
    for (CBaseData* d : Sprites) {
        auto* s = static_cast<CSprite*>(d);
        if (s->Link && doomed.count(s->Link)) s->Link = nullptr;
    }
    if (MenuHighlightSprite && doomed.count(MenuHighlightSprite)) MenuHighlightSprite = nullptr;
    DrawnSprites.erase(std::remove_if(DrawnSprites.begin(), DrawnSprites.end(),
                                      [&](CSprite* s) { return doomed.count(s) != 0 || (s->Link && doomed.count(s->Link)); }),
                       DrawnSprites.end());
}

void CPICT::BuildChartCommands(CCommandTable& t) {
    AddSharedOptionCommands(t, *this, *this, nullptr);
    OptionRecordHooks hooks;
    hooks.FieldsChanging = [this] { ReleaseFieldInProperties(); };
    AddOptionRecordCommands(t, *this, *this, std::move(hooks));
    AddSharedRibbonControls(t, *this);
    // The view's own commands, for the ribbon and the menus.
    auto own = [this, &t](int id) {
        t.On(id, [this, id] { OnPictureCommand(id); }, [](CCmdUI& ui) { ui.Enabled = true; });
    };
    for (int id : {int(IdFollowSelectionButton), int(IdDeleteField), int(IdOpenPicture), int(IdZoomReset), 403, 401, 404,
                   402, 543, 1090})
        own(id);
    for (int id = IdPresetFirst; id <= IdPresetLast; ++id) own(id);
    // The value-field popups' and the copy popup's items.
    auto enabled = [](int, CCmdUI& ui) { ui.Enabled = true; };
    t.OnRange(IdAddFieldBase + 1, IdAddFieldBase + 598, [this](int id) { OnPictureCommand(id); }, enabled);
    t.OnRange(IdChangeFieldBase + 1, IdChangeFieldBase + 598, [this](int id) { OnPictureCommand(id); },
              [this](int id, CCmdUI& ui) {
                  ui.Enabled = true;
                  const CGraphField* f =
                      CurrentField >= 0 && CurrentField < GraphData.FieldCount() ? GraphData.GetField(CurrentField) : nullptr;
                  ui.Checked = f && f->FieldNo == id - IdChangeFieldBase;
              });
    t.OnRange(IdCopyFirst, IdCopyLast, [this](int id) { CopySettingsFromPart(id - IdCopyFirst); }, enabled);
    CGANTT::BuildChartCommands(t);
}

void CPICT::InvalidateCommand(unsigned id) {
    if (!IsSharedRibbonControl(id)) {
        CGANTT::InvalidateCommand(id);
        return;
    }
    if (TakeSharedRibbonControl(*this, *this, id) && GetHandle()) Redraw();
}

CPICT& CPICT::CopySettings(const CPICT& source) {
    if (&source == this) return *this;
    CopyOptions(source);
    Data = source.Data;
    SnapStep = source.SnapStep;
    GraphData.Rebuild = 1;
    return *this;
}

void CPICT::SetFollowSelection(int on) {
    GraphData.SelectionOnly = on;
    GraphData.Rebuild = 1;
    if (FollowSelectionButton) {
        FollowSelectionButton->SetBitmapLabel(ChartToolFace(0, on != 0));
        FollowSelectionButton->SetBitmapPressed(ChartToolFace(0, on == 0));
    }
    if (GetHandle()) Refresh();
}

CBaseArray* CPICT::ShownCollection() { return ViewPart ? ViewPart->GetFieldArray() : nullptr; }

}  // namespace lumora

namespace lumora {

namespace {

// The element's actual start and finish; 0 for none.
void ActualSpan(CBaseData* e, TimeValue& start, TimeValue& finish) {
    start = finish = 0;
    if (auto* t = dynamic_cast<CTask*>(e)) {
        start = t->ReadAct().Start;
        finish = t->ReadAct().Finish;
    } else if (auto* r = dynamic_cast<CRes*>(e)) {
        start = r->Act.Start;
        finish = r->Act.Finish;
    }
    if (start < 0) start = 0;
    if (finish < 0) finish = 0;
}

// Pictures larger than this are not decoded for the screen.
constexpr int64_t kMaxDecodedPixels = int64_t(1) << 26;

}  // namespace

const wxBitmap& CPICT::DecodedPicture() {
    const std::string_view bytes(reinterpret_cast<const char*>(Picture.Bytes.data()), Picture.Bytes.size());
    // What changes the picture changes one of these: no paint reads the bytes.
    const DecodedKey key{Picture.Bytes.data(), Picture.Bytes.size(), Picture.Width, Picture.Height,
                         PictureFade,          Picture.Present,      m_pictureRevision};
    if (m_decodedOnce && key == m_decodedKey) return m_decoded;
    m_decodedOnce = true;
    m_decodedKey = key;
    m_decoded = wxBitmap();
    if (!Picture.Present || bytes.empty() ||
        static_cast<int64_t>(Picture.Width) * static_cast<int64_t>(Picture.Height) > kMaxDecodedPixels)
        return m_decoded;
    // Bytes that do not decode draw nothing; the message belongs to the
    // opening, not to every paint.
    PictureLimits limits;
    limits.MaxSide = CStoredPicture::kMaxSide;
    limits.MaxPixels = kMaxDecodedPixels;
    wxImage image = DecodePictureImage(Picture.Bytes, limits);
    if (!image.IsOk()) return m_decoded;
    if (static_cast<int64_t>(image.GetWidth()) * image.GetHeight() > kMaxDecodedPixels) return m_decoded;
    const int fade = std::clamp(static_cast<int>(PictureFade), 0, 100);
    if (fade > 0) {
        // Gamma (100 - fade) / 100 on every channel, through one table.
        const double gamma = std::max(0.01, (100 - fade) / 100.0);
        std::array<unsigned char, 256> table{};
        for (int v = 0; v < 256; ++v)
            table[static_cast<size_t>(v)] = static_cast<unsigned char>(std::lround(255.0 * std::pow(v / 255.0, gamma)));
        unsigned char* p = image.GetData();
        const size_t n = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight()) * 3;
        for (size_t i = 0; i < n; ++i) p[i] = table[p[i]];
    }
    m_decoded = wxBitmap(image);
    return m_decoded;
}

std::unordered_set<const CBaseData*> CPICT::SelectedElements() {
    std::unordered_set<const CBaseData*> out;
    if (!GraphData.SelectionOnly || !Table) return out;
    for (int row : Table->GetSelectedRows())
        if (row >= 0 && row < Table->GetRowCount())
            if (CBaseData* e = Table->GetRowObject(row)) out.insert(e);
    return out;
}

bool CPICT::IsElementShown(CBaseData* element) {
    if (!GraphData.SelectionOnly) return IsElementShown(element, nullptr);
    const std::unordered_set<const CBaseData*> selected = SelectedElements();
    return IsElementShown(element, &selected);
}

bool CPICT::IsElementShown(CBaseData* element, const std::unordered_set<const CBaseData*>* selected) {
    if (!element) return false;
    if (GraphData.SelectionOnly && (!selected || !selected->count(element))) return false;
    TimeValue start = 0, finish = 0;
    ActualSpan(element, start, finish);
    if (start == 0 && !Data.NotStarted) return false;
    if (start > 0 && finish == 0 && !Data.Started) return false;
    if (finish > 0 && !Data.Finished) return false;
    return true;
}

void CPICT::BindReadSprites() {
    if (!m_linksPending) return;
    CVexoDocBase* doc = ViewPart ? ViewPart->GetDocument() : nullptr;
    if (!doc) return;
    Sprites.Document = doc;
    m_linksPending = false;
    // Sprites already bound keep their element.
    Sprites.ResolveLinks();
}

void CPICT::Draw(BaseGraphics& g) {
    BindReadSprites();
    RectF chart;
    GetChartRect(chart);
    const wxSize client = GetHandle() ? GetClientSize() : wxSize(static_cast<int>(chart.X + chart.Width), static_cast<int>(chart.Y + chart.Height));
    FillRectSolid(g, RectF{0, 0, static_cast<float>(client.x), static_cast<float>(client.y)}, 0xFFFFFFFFu);
    Data.AxisFrameLine.DrawRectangle(g, chart.X, chart.Y, chart.Width, chart.Height, 0);

    const float left = static_cast<float>(PictureRect[0] + ScrollX), top = static_cast<float>(PictureRect[1] + ScrollY);
    const RectF area{left, top, static_cast<float>(PictureRect[2] - PictureRect[0]) * Zoom,
                     static_cast<float>(PictureRect[3] - PictureRect[1]) * Zoom};
    DrawnSprites.clear();
    const wxBitmap& picture = DecodedPicture();
    if (picture.IsOk() && area.Width > 0 && area.Height > 0) g.DrawImage(picture, area);

    // Sprite points are fractions of the picture, else of the window.
    float w = 0, h = 0;
    SpriteSpace(w, h);
    const std::unordered_set<const CBaseData*> selected = SelectedElements();
    const float sx = static_cast<float>(ScrollX), sy = static_cast<float>(ScrollY);
    auto place = [&](const CSprite::Point& p) { return PointF{p.X * w + sx, p.Y * h + sy}; };
    const float scale = GetScreenScaleFactor() * Zoom;
    const int count = Sprites.GetSize();
    for (int i = 0; i < count && i < Sprites.GetSize(); ++i) {
        CSprite* s = Sprites.GetSprite(i);
        if (!s || !s->Link || !IsElementShown(s->Link, &selected)) continue;
        const CFill& fill = s->ShapeFill;
        const size_t n = s->Points.size();
        switch (s->ShapeKind) {
            case CSprite::Rectangle:
            case CSprite::Ellipse: {
                if (n < 2) break;
                const PointF a = place(s->Points[0]);
                const RectF r{a.X, a.Y, (s->Points[1].X - s->Points[0].X) * w, (s->Points[1].Y - s->Points[0].Y) * h};
                if (s->ShapeKind == CSprite::Rectangle) {
                    fill.FillRectF(g, r);
                    fill.Outline.DrawRectangle(g, r.X, r.Y, r.Width, r.Height, fill.CornerRadius);
                } else {
                    if (const BrushSpec* brush = GetBrush(fill)) g.FillEllipse(*brush, r);
                    // An ellipse keeps a thinnest outline at width 0.
                    PenSpec pen = GetPen(fill.Outline);
                    if (fill.Outline.Width <= 0) pen.Width = 1.0f;
                    g.DrawEllipse(pen, r);
                }
                break;
            }
            case CSprite::Polygon:
            case CSprite::Polyline: {
                std::vector<PointF> points(n);
                for (size_t k = 0; k < n; ++k) points[k] = place(s->Points[k]);
                if (s->ShapeKind == CSprite::Polygon) {
                    if (n > 0)
                        if (const BrushSpec* brush = GetBrush(fill)) g.FillPolygon(*brush, points);
                    if (fill.Outline.Width != 0 && n > 1) {
                        std::vector<PointF> closed = points;
                        closed.push_back(points.front());
                        g.DrawLines(GetPen(fill.Outline), closed);
                    }
                } else if (fill.Outline.Width != 0 && n > 1) {
                    g.DrawLines(GetPen(fill.Outline), points);
                }
                break;
            }
            default: break;
        }
        std::wstring label;
        s->GetLabel(label, 0);
        if (!label.empty()) {
            const std::array<float, 4> b = s->GetBounds();
            CText text = s->TextStyle;
            text.ScaleSize(scale);
            text.Font.Reset();
            auto alignment = [](int32_t a, int current) {
                return a == 0 ? CText::Near : a == 1 ? CText::Center : a == 2 ? CText::Far : current;
            };
            text.Alignment = alignment(s->HAlign, text.Alignment);
            text.LineAlignment = alignment(s->VAlign, text.LineAlignment);
            const float x0 = b[0] * w + sx, y0 = b[1] * h + sy;
            const RectI box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x0 + b[2] * w),
                            static_cast<int>(y0 + b[3] * h)};
            text.DrawString(g, label, box);
        }
        DrawnSprites.push_back(s);
    }
}

}  // namespace lumora
