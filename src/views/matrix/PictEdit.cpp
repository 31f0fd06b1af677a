// The picture view's editing: the hover test over the drawn sprites, the
// drags of a point, a sprite and the picture, the right drag's zoom, the
// Ctrl+click that adds a point or makes a sprite, the sprite's and the
// picture's menus and the pictures opened from files. Every gesture and
// every command is one step of the picture's state image.
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/slider.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/PictureImage.h"
#include "views/ReleasedHolders.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridHosts.h"
#include "views/grid/VexoGrid.h"
#include "views/matrix/Pict.h"

namespace lumora {

namespace {

constexpr float kHitDistance = 10.0f;
constexpr int kPictureUnreadable = 34893;
// Step captions: the sprites, the placement, the zoom.
constexpr int kSpriteStep = 39991;
constexpr int kMoveStep = 539;
constexpr int kZoomStep = 39992;
// The sprite lists of the picture menu.
constexpr int kSpriteListCaption = 39988, kRemoveListCaption = 39989, kFadeCaption = 34076;
// Pictures no screen needs are refused before they are decoded.
constexpr int64_t kMaxPicturePixels = int64_t(1) << 26;
constexpr int kStepFlags = Refresh::NoPanels | Refresh::NoProperties | Refresh::NoDateButtons | Refresh::NoViews |
                           Refresh::NoWaitCursor | Refresh::NoRecalc;

std::function<bool(std::wstring&)>& PictureFileQuestion() {
    static std::function<bool(std::wstring&)> question;
    return question;
}

float Distance(PointF a, PointF b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// The distance to the segment: perpendicular where the point projects onto
// it, else to the nearer end.
float SegmentDistance(PointF p, PointF a, PointF b) {
    const float dx = b.X - a.X, dy = b.Y - a.Y;
    const float len2 = dx * dx + dy * dy;
    if (len2 <= 0) return Distance(p, a);
    const float t = ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2;
    if (t < 0) return Distance(p, a);
    if (t > 1) return Distance(p, b);
    return Distance(p, PointF{a.X + t * dx, a.Y + t * dy});
}

// The winding rule over integer vertices.
bool WindingContains(const std::vector<PointF>& poly, PointF p) {
    int winding = 0;
    const size_t n = poly.size();
    if (n < 3) return false;
    auto cross = [](PointF a, PointF b, PointF c) { return (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y); };
    for (size_t i = 0; i < n; ++i) {
        const PointF a{std::trunc(poly[i].X), std::trunc(poly[i].Y)};
        const PointF b{std::trunc(poly[(i + 1) % n].X), std::trunc(poly[(i + 1) % n].Y)};
        if (a.Y <= p.Y) {
            if (b.Y > p.Y && cross(a, b, p) > 0) ++winding;
        } else if (b.Y <= p.Y && cross(a, b, p) < 0) {
            --winding;
        }
    }
    return winding != 0;
}

// Far above the largest picture of kMaxPicturePixels any format keeps.
constexpr uintmax_t kMaxPictureFileBytes = uintmax_t(1) << 30;

bool IsLinkable(CBaseData* element) { return AsTask(element) || dynamic_cast<CRes*>(element); }

// A file's picture as JPEG bytes with its pixel size; false with the
// message's text when the file is no picture that can be shown.
bool ReadPictureFile(const std::wstring& path, CStoredPicture& out, std::wstring& error) {
    error = LoadResString(kPictureUnreadable) + L"\n" + path;
    // Outside input: a file past any picture we take is not read whole.
    std::error_code size_error;
    const auto size = std::filesystem::file_size(std::filesystem::path(ToUtf8(path)), size_error);
    if (size_error || size > kMaxPictureFileBytes) return false;
    std::ifstream in(ToUtf8(path), std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int64_t w = 0, h = 0;
    // The header's size is checked before anything is decoded.
    if (bytes.empty() || !PictureSize(bytes, w, h) || w > CStoredPicture::kMaxSide || h > CStoredPicture::kMaxSide ||
        w * h > kMaxPicturePixels)
        return false;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxInitAllImageHandlers();
    PictureLimits limits;
    limits.MaxSide = CStoredPicture::kMaxSide;
    limits.MaxPixels = kMaxPicturePixels;
    wxImage image = DecodePictureImage(bytes, limits);
    if (!image.IsOk()) return false;
    // Stored as the record keeps pictures: JPEG.
    wxMemoryOutputStream jpeg;
    {
        wxLogNull quiet;
        if (image.HasAlpha()) image.ClearAlpha();
        if (!image.SaveFile(jpeg, wxBITMAP_TYPE_JPEG)) return false;
    }
    out.Present = true;
    out.Bytes.resize(jpeg.GetSize());
    jpeg.CopyTo(out.Bytes.data(), out.Bytes.size());
    out.Width = image.GetWidth();
    out.Height = image.GetHeight();
    error.clear();
    return true;
}

}  // namespace

void CPICT::SetPictureFileQuestion(std::function<bool(std::wstring&)> question) {
    PictureFileQuestion() = std::move(question);
}

// --- Steps ---

class CPICT::EditState : public CBaseData {
public:
    explicit EditState(CPICT* owner) : Owner(owner) {}
    void SerializeState(CVexoArchive& ar) override {
        if (Owner) Owner->SerializeEditState(ar);
    }
    CPICT* Owner;
};

CPICT::~CPICT() {
    m_step.reset();
    DrawnSprites.clear();
    ReleaseStepHolder(m_editState);
}

void CPICT::SerializeEditState(CVexoArchive& ar) {
    if (CVexoDoc* doc = GetDocument()) Sprites.Document = doc;
    else if (ar.Document) Sprites.Document = ar.Document;
    if (ar.IsLoading()) ForgetSprites(std::vector<CSprite*>(DrawnSprites.begin(), DrawnSprites.end()));
    bool present = Picture.Present;
    ar.Io(present);
    Picture.Serialize(ar);
    if (ar.IsLoading() && !present) Picture.Clear();
    for (int32_t& edge : PictureRect) ar.Io(edge);
    ar.Io(PictureFade).Io(Zoom).Io(ScrollX).Io(ScrollY);
    if (ar.IsLoading()) {
        std::vector<CSprite*> all;
        for (CBaseData* d : Sprites) all.push_back(static_cast<CSprite*>(d));
        ForgetSprites(all);
    }
    Sprites.SerializeRev300(ar);
    if (ar.IsLoading()) {
        DrawnSprites.clear();
        SelectedPoint = HoverEdge = -1;
        PictureChanged();
        SetZoom(Zoom);
        if (GetHandle()) Redraw();
    }
}

void CPICT::BeginEditStep(int caption) {
    if (m_step) return;
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    if (!doc) return;
    if (!m_editState) m_editState = new EditState(this);
    m_step = std::make_unique<CEditCommit>(doc);
    m_step->ViewSettings(m_editState);
    m_stepCaption = caption;
}

void CPICT::FinishEditStep() {
    if (!m_step) return;
    std::unique_ptr<CEditCommit> step = std::move(m_step);
    step->Push(LoadResString(m_stepCaption), kStepFlags);
}

void CPICT::EditStep(int caption, const std::function<void()>& change) {
    // A command inside a gesture ends the gesture's step first.
    FinishEditStep();
    BeginEditStep(caption);
    change();
    FinishEditStep();
}

void CPICT::ForgetSprites(const std::vector<CSprite*>& going) {
    if (going.empty()) return;
    std::unordered_set<const CBaseData*> doomed(going.begin(), going.end());
    if (CurrentObject && doomed.count(CurrentObject)) CurrentObject = nullptr;
    if (MenuHighlightSprite && doomed.count(MenuHighlightSprite)) MenuHighlightSprite = nullptr;
    DrawnSprites.erase(std::remove_if(DrawnSprites.begin(), DrawnSprites.end(),
                                      [&](CSprite* s) { return doomed.count(s) != 0; }),
                       DrawnSprites.end());
    if (IGridFrame* frame = GetGridFrame())
        for (CSprite* s : going) frame->RemoveObjectFromViews(s);
}

// --- Sprites ---

CSprite* CPICT::CurrentSprite() {
    auto* s = dynamic_cast<CSprite*>(GetCurrentObject());
    return s && Sprites.Contains(s) ? s : nullptr;
}

CSprite* CPICT::NewSprite(int shape, CBaseData* link, std::vector<CSprite::Point> points) {
    auto* s = static_cast<CSprite*>(Sprites.NewElement());
    s->Link = link;
    s->ShapeKind = shape;
    s->Points = std::move(points);
    if (shape != CSprite::Polyline && link)
        if (const CFill* fill = link->ReadFillStyle()) s->ShapeFill = *fill;
    s->ShapeFill.Opacity = 0.7f;
    s->ShapeFill.DeleteBrush();
    Sprites.Add(s);
    SetCurrentObject(s);
    SelectedPoint = 1;
    return s;
}

void CPICT::RemoveSprite(CSprite* sprite) {
    if (!sprite || !Sprites.Contains(sprite)) return;
    ForgetSprites({sprite});
    Sprites.RemoveItem(sprite, false);
}

void CPICT::MoveSprite(CSprite* sprite, bool toFront) {
    if (!sprite || !Sprites.Contains(sprite)) return;
    Sprites.RemoveFromOutline(sprite);
    Sprites.RemovePointer(sprite);
    if (toFront) {
        Sprites.AppendRoot(sprite);
    } else {
        Sprites.InsertAt(0, sprite);
        Sprites.LinkAt(nullptr, sprite, Sprites.FirstRoot);
    }
    Sprites.RenumberOutline();
}

void CPICT::ShowInProperties(CBaseData* element) {
    IGridFrame* frame = GetGridFrame();
    auto* grid = dynamic_cast<CVexoGrid*>(Table);
    if (!frame || !element) return;
    if (CVexoDoc* doc = GetDocument()) frame->MakeDocumentCurrent(doc);
    frame->FillPropertyList(element, grid, true, 0);
}

// --- Coordinates ---

void CPICT::SpriteSpace(float& w, float& h) {
    const wxBitmap& picture = DecodedPicture();
    if (picture.IsOk()) {
        w = static_cast<float>(picture.GetWidth());
        h = static_cast<float>(picture.GetHeight());
    } else if (Picture.Present && Picture.Width > 0 && Picture.Height > 0) {
        w = static_cast<float>(Picture.Width);
        h = static_cast<float>(Picture.Height);
    } else {
        const wxSize client = GetHandle() ? GetClientSize() : wxSize(0, 0);
        w = static_cast<float>(client.x);
        h = static_cast<float>(client.y);
    }
    w *= Zoom;
    h *= Zoom;
}

PointF CPICT::ToView(const CSprite::Point& p) {
    float w = 0, h = 0;
    SpriteSpace(w, h);
    return {p.X * w + static_cast<float>(ScrollX), p.Y * h + static_cast<float>(ScrollY)};
}

CSprite::Point CPICT::FromView(float x, float y) {
    float w = 0, h = 0;
    SpriteSpace(w, h);
    if (w <= 0 || h <= 0) return {};
    return {(x - static_cast<float>(ScrollX)) / w, (y - static_cast<float>(ScrollY)) / h};
}

// --- Hover ---

bool CPICT::HoverAt(wxPoint point) {
    const PointF p{static_cast<float>(point.x), static_cast<float>(point.y)};
    const std::unordered_set<const CBaseData*> selected = SelectedElements();
    std::vector<CSprite*> candidates;
    for (auto it = DrawnSprites.rbegin(); it != DrawnSprites.rend(); ++it)
        if ((*it)->Link && IsElementShown((*it)->Link, &selected)) candidates.push_back(*it);
    std::vector<std::vector<PointF>> at(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        for (const CSprite::Point& q : candidates[i]->Points) at[i].push_back(ToView(q));
    const int edgeBefore = HoverEdge;
    CBaseData* objectBefore = CurrentObject;
    auto hit = [&](CSprite* s, int selectedPoint, int edge) {
        SetViewCursor(wxCURSOR_SIZING);
        SelectedPoint = selectedPoint;
        HoverEdge = edge;
        CurrentObject = s;
        if (edge != edgeBefore || s != objectBefore) RefreshOverlay();
        return true;
    };
    // Points, then edges (from point k - 1 to k), then insides.
    for (size_t i = 0; i < candidates.size(); ++i)
        for (size_t k = 0; k < at[i].size(); ++k)
            if (Distance(at[i][k], p) < kHitDistance) return hit(candidates[i], static_cast<int>(k), -1);
    for (size_t i = 0; i < candidates.size(); ++i)
        for (size_t k = 1; k < at[i].size(); ++k)
            if (SegmentDistance(p, at[i][k - 1], at[i][k]) < kHitDistance)
                return hit(candidates[i], -1, static_cast<int>(k) - 1);
    for (size_t i = 0; i < candidates.size(); ++i) {
        CSprite* s = candidates[i];
        bool inside = false;
        if ((s->ShapeKind == CSprite::Rectangle || s->ShapeKind == CSprite::Ellipse) && at[i].size() >= 2) {
            // Two corners: the box they span.
            const float l = std::min(at[i][0].X, at[i][1].X), r = std::max(at[i][0].X, at[i][1].X);
            const float t = std::min(at[i][0].Y, at[i][1].Y), b = std::max(at[i][0].Y, at[i][1].Y);
            inside = p.X >= l && p.X <= r && p.Y >= t && p.Y <= b;
        } else {
            inside = WindingContains(at[i], p);
        }
        if (inside) return hit(s, -1, -1);
    }
    SetViewCursor(wxCURSOR_ARROW);
    if (!PointEditActive) {
        SelectedPoint = HoverEdge = -1;
        CurrentObject = nullptr;
    }
    if (HoverEdge != edgeBefore || CurrentObject != objectBefore) RefreshOverlay();
    return false;
}

void CPICT::DrawOverlay(BaseGraphics& g) {
    // The chart's marks are of bars and links: the view has neither.
    PenSpec pen;
    pen.Color = 0xFFFFFF00u;
    pen.Width = 2.0f;
    if (CSprite* s = CurrentSprite(); s && SelectedPoint < 0 && HoverEdge >= 0 &&
                                      static_cast<size_t>(HoverEdge) + 1 < s->Points.size()) {
        const PointF a = ToView(s->Points[static_cast<size_t>(HoverEdge)]);
        const PointF b = ToView(s->Points[static_cast<size_t>(HoverEdge) + 1]);
        const float len = std::max(Distance(a, b), 1e-3f);
        // Two lines beside the edge, a square about its middle.
        const float nx = -(b.Y - a.Y) / len * 2.5f, ny = (b.X - a.X) / len * 2.5f;
        g.DrawLines(pen, {PointF{a.X + nx, a.Y + ny}, PointF{b.X + nx, b.Y + ny}});
        g.DrawLines(pen, {PointF{a.X - nx, a.Y - ny}, PointF{b.X - nx, b.Y - ny}});
        const PointF m{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
        g.DrawRectangle(pen, RectF{m.X - 5, m.Y - 5, 10, 10});
    }
    if (MenuHighlightSprite && Sprites.Contains(MenuHighlightSprite)) {
        float w = 0, h = 0;
        SpriteSpace(w, h);
        const std::array<float, 4> b = MenuHighlightSprite->GetBounds();
        pen.Color = 0xFF000000u;
        pen.Width = 1.0f;
        g.DrawRectangle(pen, RectF{b[0] * w + static_cast<float>(ScrollX), b[1] * h + static_cast<float>(ScrollY),
                                   b[2] * w, b[3] * h});
    }
}

// --- The mouse ---

void CPICT::PressAt(wxPoint point, bool ctrl) {
    m_last = point;
    m_buttonDown = true;
    CBaseData* element = GetCurrentObject();
    if (!element && Table) element = Table->GetCurrentObject();
    if (!ctrl || !element) return;
    float w = 0, h = 0;
    SpriteSpace(w, h);
    if (w <= 0 || h <= 0) return;
    const CSprite::Point at = FromView(static_cast<float>(point.x), static_cast<float>(point.y));
    if (auto* s = dynamic_cast<CSprite*>(element)) {
        if (!Sprites.Contains(s) || !IsDocumentEditable()) return;
        const int n = static_cast<int>(s->Points.size());
        if (HoverEdge >= 0 && SelectedPoint < 0 && HoverEdge < n) {
            BeginEditStep(kSpriteStep);
            s->Points.insert(s->Points.begin() + HoverEdge + 1, at);
            SelectedPoint = HoverEdge + 1;
            HoverEdge = -1;
        } else if (HoverEdge < 0 && SelectedPoint >= 0 && SelectedPoint < n) {
            BeginEditStep(kSpriteStep);
            if (SelectedPoint == n - 1) {
                s->Points.push_back(at);
                SelectedPoint = n;
            } else {
                s->Points.insert(s->Points.begin() + SelectedPoint, at);
            }
        } else {
            return;
        }
        CurrentObject = s;
        PointEditActive = true;
        Redraw();
        return;
    }
    // Only tasks and assignments are bound in the stored form.
    if (!IsLinkable(element) || !IsDocumentEditable()) return;
    BeginEditStep(kSpriteStep);
    NewSprite(CSprite::Polygon, element, {at, at, at});
    Redraw();
}

void CPICT::MoveAt(wxPoint point, bool left, bool right, bool ctrl) {
    // A release outside the window never came: the gesture ends here, so
    // its step does not take in the edits after it.
    if (!left && !right && (m_buttonDown || m_rightDown)) {
        m_buttonDown = m_rightDown = false;
        PointEditActive = false;
        FinishEditStep();
    }
    if (right && m_rightDown) {
        const PointF view{static_cast<float>(point.x - ScrollX), static_cast<float>(point.y - ScrollY)};
        BeginEditStep(kZoomStep);
        const float zoom = Zoom * (1 + (view.X - m_rightLast.X) / 100);
        SetZoom(zoom > kMinZoom ? std::min(zoom, kMaxZoom) : kMinZoom);
        m_rightLast = view;
        m_zoomed = true;
        Redraw();
        return;
    }
    if (left && m_buttonDown && !(ctrl && !PointEditActive)) {
        CBaseData* target = GetCurrentObject();
        if (!target) {
            BeginEditStep(kMoveStep);
            ScrollX += point.x - m_last.x;
            ScrollY += point.y - m_last.y;
            m_last = point;
            Redraw();
            return;
        }
        auto* s = dynamic_cast<CSprite*>(target);
        if (!s || !Sprites.Contains(s) || !IsDocumentEditable()) return;
        float w = 0, h = 0;
        SpriteSpace(w, h);
        if (w <= 0 || h <= 0) return;
        BeginEditStep(kSpriteStep);
        if (SelectedPoint >= 0 && static_cast<size_t>(SelectedPoint) < s->Points.size()) {
            s->Points[static_cast<size_t>(SelectedPoint)] = FromView(static_cast<float>(point.x), static_cast<float>(point.y));
        } else {
            const float dx = static_cast<float>(point.x - m_last.x) / w, dy = static_cast<float>(point.y - m_last.y) / h;
            for (CSprite::Point& q : s->Points) {
                q.X += dx;
                q.Y += dy;
            }
            m_last = point;
        }
        Redraw();
        return;
    }
    HoverAt(point);
}

void CPICT::ReleaseAt(wxPoint) {
    PointEditActive = false;
    m_buttonDown = false;
    FinishEditStep();
    if (CSprite* s = CurrentSprite()) {
        if (s->Link && Table && Table->GetRowCount() > 0) {
            // A table without an index may not find it: the row stays.
            const int row = Table->FindRowOfObject(s->Link);
            if (row >= 0) Table->MakeRowCurrent(row);
        }
        ShowInProperties(s);
    }
    SelectedPoint = -1;
    SetCurrentObject(nullptr);
}

void CPICT::RightPressAt(wxPoint point) {
    m_rightDown = true;
    m_zoomed = false;
    m_rightLast = {static_cast<float>(point.x - ScrollX), static_cast<float>(point.y - ScrollY)};
    if (!m_buttonDown) HoverAt(point);
}

void CPICT::RightReleaseAt(wxPoint point) {
    m_rightDown = false;
    FinishEditStep();
    if (m_zoomed) {
        // A right drag zoomed: no menu after it.
        m_zoomed = false;
        return;
    }
    if (CSprite* s = CurrentSprite()) {
        const int chosen = TrackPopup(BuildSpriteMenu(*s), point);
        if (chosen > 0) RunSpriteMenu(chosen, *s, point);
        return;
    }
    if (GetCurrentObject() || !Table || !Table->GetCurrentObject()) return;
    const int chosen = TrackPopup(BuildPictureMenu(), point);
    if (chosen > 0) RunPictureMenu(chosen, point);
    MenuHighlightSprite = nullptr;
    RefreshOverlay();
}

void CPICT::DoubleClickAt(wxPoint point) {
    FinishEditStep();
    m_buttonDown = false;
    // The second press of a double click comes without a move between.
    HoverAt(point);
    CSprite* s = CurrentSprite();
    if (!s) {
        SetCurrentObject(nullptr);
        OpenPicture();
        return;
    }
    auto* task = AsTask(s->Link);
    SetCurrentObject(nullptr);
    if (task) OpenTaskDialog(task);
}

bool CPICT::HandleViewMouse(wxMouseEvent& event) {
    const wxPoint point = event.GetPosition();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        SetFocus();
        if (!HasCapture()) CaptureMouse();
        PressAt(point, event.ControlDown());
        return true;
    }
    if (type == wxEVT_LEFT_DCLICK) {
        DoubleClickAt(point);
        return true;
    }
    if (type == wxEVT_MOTION) {
        MoveAt(point, event.LeftIsDown(), event.RightIsDown(), event.ControlDown());
        return true;
    }
    if (type == wxEVT_LEFT_UP) {
        if (HasCapture()) ReleaseMouse();
        if (m_buttonDown) ReleaseAt(point);
        return true;
    }
    if (type == wxEVT_RIGHT_DOWN) {
        RightPressAt(point);
        return true;
    }
    if (type == wxEVT_RIGHT_UP) {
        if (HasCapture()) ReleaseMouse();
        RightReleaseAt(point);
        return true;
    }
    return false;
}

// --- Menus ---

CMenuNode CPICT::BuildSpriteMenu(CSprite& sprite) {
    CMenuNode menu;
    menu.Append(CMenuNode::Item(IdDeleteSprite, LoadResString(IdDeleteSprite)));
    if ((sprite.ShapeKind == CSprite::Polygon || sprite.ShapeKind == CSprite::Polyline) && sprite.Points.size() > 2)
        menu.Append(CMenuNode::Item(IdDeletePoint, LoadResString(IdDeletePoint)));
    menu.Append(CMenuNode::Item(IdToFront, LoadResString(IdToFront)));
    menu.Append(CMenuNode::Item(IdToBack, LoadResString(IdToBack)));
    menu.Append(CMenuNode::Item(IdOpenPicture, LoadResString(IdOpenPicture)));
    menu.Append(CMenuNode::Item(IdRemovePicture, LoadResString(IdRemovePicture)));
    return menu;
}

CMenuNode CPICT::BuildPictureMenu() {
    CMenuNode menu;
    for (int id : {IdNewPolyline, IdNewRectangle, IdNewEllipse, IdNewPolygon, IdOpenPicture, IdRemovePicture})
        menu.Append(CMenuNode::Item(id, LoadResString(id)));
    CMenuNode fade = CMenuNode::Popup(LoadResString(kFadeCaption));
    for (int v = 0; v < 100; v += 10) {
        CMenuNode item = CMenuNode::Item(IdFadeBase + v, std::to_wstring(v) + L" %");
        item.Checked = PictureFade == v;
        fade.Append(std::move(item));
    }
    menu.Append(std::move(fade));
    if (!DrawnSprites.empty()) {
        menu.Append(CMenuNode::Line());
        CMenuNode show = CMenuNode::Popup(LoadResString(kSpriteListCaption));
        CMenuNode remove = CMenuNode::Popup(LoadResString(kRemoveListCaption));
        float w = 0, h = 0;
        SpriteSpace(w, h);
        for (size_t i = 0; i < DrawnSprites.size() && i < 1000; ++i) {
            CSprite* s = DrawnSprites[i];
            std::wstring label;
            s->GetLabel(label, 0);
            const std::array<float, 4> b = s->GetBounds();
            const int l = static_cast<int>(b[0] * w) + ScrollX, t = static_cast<int>(b[1] * h) + ScrollY;
            const std::wstring text = label + L" ((" + std::to_wstring(l) + L"," + std::to_wstring(t) + L"), (" +
                                      std::to_wstring(l + static_cast<int>(b[2] * w)) + L"," +
                                      std::to_wstring(t + static_cast<int>(b[3] * h)) + L"))";
            show.Append(CMenuNode::Item(IdShowSpriteBase + static_cast<int>(i), text));
            remove.Append(CMenuNode::Item(IdRemoveSpriteBase + static_cast<int>(i), text));
        }
        menu.Append(std::move(show));
        menu.Append(std::move(remove));
    }
    menu.Append(CMenuNode::Line());
    menu.Append(CMenuNode::Item(IdResetPlacement, LoadResString(IdResetPlacement)));
    if (!IsDocumentEditable())
        for (CMenuNode& item : menu.Items)
            if (item.Id != IdResetPlacement && !item.Submenu) item.Enabled = false;
    MenuHighlight = [this](int id) {
        const int i = id >= IdRemoveSpriteBase ? id - IdRemoveSpriteBase : id - IdShowSpriteBase;
        CSprite* s = id >= IdShowSpriteBase && id < IdRemoveSpriteBase + 1000 && i >= 0 &&
                             static_cast<size_t>(i) < DrawnSprites.size()
                         ? DrawnSprites[static_cast<size_t>(i)]
                         : nullptr;
        if (s == MenuHighlightSprite) return;
        MenuHighlightSprite = s;
        RefreshOverlay();
    };
    return menu;
}

void CPICT::RunSpriteMenu(int id, CSprite& sprite, wxPoint at) {
    if (!IsDocumentEditable()) return;
    CSprite* s = &sprite;
    switch (id) {
        case IdDeleteSprite: EditStep(kSpriteStep, [&] { RemoveSprite(s); }); break;
        case IdDeletePoint: {
            if (s->Points.size() <= 2) break;
            const CSprite::Point click = FromView(static_cast<float>(at.x), static_cast<float>(at.y));
            size_t nearest = 0;
            float best = 20000;
            for (size_t k = 0; k < s->Points.size(); ++k) {
                const float d = std::hypot(s->Points[k].X - click.X, s->Points[k].Y - click.Y);
                if (d < best) best = d, nearest = k;
            }
            EditStep(kSpriteStep, [&] { s->Points.erase(s->Points.begin() + static_cast<std::ptrdiff_t>(nearest)); });
            break;
        }
        case IdToFront:
        case IdToBack: EditStep(kSpriteStep, [&] { MoveSprite(s, id == IdToFront); }); break;
        case IdOpenPicture: {
            std::wstring path;
            auto& question = PictureFileQuestion();
            if (question ? !question(path) : !AskPictureFile(path)) return;
            OpenSpritePicture(*s, path);
            SetCurrentObject(nullptr);
            return;
        }
        case IdRemovePicture: EditStep(kSpriteStep, [&] { s->OwnPicture.Clear(); }); break;
        default: return;
    }
    Redraw();
}

void CPICT::RunPictureMenu(int id, wxPoint at) {
    CBaseData* element = Table ? Table->GetCurrentObject() : nullptr;
    const CSprite::Point p = FromView(static_cast<float>(at.x), static_cast<float>(at.y));
    float w = 0, h = 0;
    SpriteSpace(w, h);
    const CSprite::Point q{p.X + (w > 0 ? 100 / w : 0), p.Y + (h > 0 ? 100 / h : 0)};
    auto create = [&](int shape, std::vector<CSprite::Point> points) {
        if (!IsLinkable(element) || w <= 0 || h <= 0) return;
        EditStep(kSpriteStep, [&] { NewSprite(shape, element, std::move(points)); });
    };
    if (id >= IdShowSpriteBase && id < IdShowSpriteBase + 1000) {
        const size_t i = static_cast<size_t>(id - IdShowSpriteBase);
        if (i < DrawnSprites.size()) ShowInProperties(DrawnSprites[i]);
        return;
    }
    if (!IsDocumentEditable() && id != IdResetPlacement) return;
    if (id >= IdRemoveSpriteBase && id < IdRemoveSpriteBase + 1000) {
        const size_t i = static_cast<size_t>(id - IdRemoveSpriteBase);
        if (i < DrawnSprites.size()) {
            CSprite* s = DrawnSprites[i];
            EditStep(kSpriteStep, [&] { RemoveSprite(s); });
        }
    } else if (id >= IdFadeBase && id <= IdFadeBase + 100) {
        EditStep(kFadeCaption, [&] {
            PictureFade = id - IdFadeBase;
            PictureChanged();
        });
    } else {
        switch (id) {
            case IdNewPolyline: create(CSprite::Polyline, {p, q}); break;
            case IdNewRectangle: create(CSprite::Rectangle, {p, q}); break;
            case IdNewEllipse: create(CSprite::Ellipse, {p, q}); break;
            case IdNewPolygon: create(CSprite::Polygon, {p, q, CSprite::Point{q.X, p.Y}}); break;
            case IdOpenPicture: OpenPicture(); return;
            case IdRemovePicture:
                EditStep(IdRemovePicture, [&] {
                    Picture.Clear();
                    PictureChanged();
                });
                break;
            case IdResetPlacement:
                EditStep(IdResetPlacement, [&] {
                    ScrollX = ScrollY = 0;
                    SetZoom(1.0f);
                });
                break;
            default: return;
        }
    }
    Redraw();
}

// --- Pictures from files ---

bool CPICT::AskPictureFile(std::wstring& path) {
    wxFileDialog dialog(this, wxString(LoadResString(IdOpenPicture).c_str()), wxEmptyString, wxEmptyString,
                        "Picture Files (*.bmp;*.jpg;*.jpeg;*.gif;*.tiff;*.png)|*.bmp;*.jpg;*.jpeg;*.gif;*.tiff;*.png|"
                        "All Files (*.*)|*.*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return false;
    path = dialog.GetPath().ToStdWstring();
    return true;
}

bool CPICT::OpenPicture() {
    if (!IsDocumentEditable()) return false;
    std::wstring path;
    auto& question = PictureFileQuestion();
    if (question ? !question(path) : !AskPictureFile(path)) return false;
    return OpenPictureFile(path);
}

bool CPICT::OpenPictureFile(const std::wstring& path) {
    CStoredPicture read;
    std::wstring error;
    if (!ReadPictureFile(path, read, error)) {
        ShowMessage(error, Msg::Ok);
        return false;
    }
    EditStep(IdOpenPicture, [&] {
        PictureRect = {0, 0, read.Width, read.Height};
        Picture = std::move(read);
        PictureChanged();
    });
    Redraw();
    return true;
}

bool CPICT::OpenSpritePicture(CSprite& sprite, const std::wstring& path) {
    CStoredPicture read;
    std::wstring error;
    if (!ReadPictureFile(path, read, error)) {
        ShowMessage(error, Msg::Ok);
        return false;
    }
    EditStep(kSpriteStep, [&] { sprite.OwnPicture = std::move(read); });
    Redraw();
    return true;
}

// --- Zoom ---

void CPICT::SetZoom(float zoom) {
    Zoom = zoom;
    if (ZoomSlider) ZoomSlider->SetValue(std::clamp(static_cast<int>(std::lround(zoom * 100)), 10, 800));
}

void CPICT::OnZoomSlider() {
    if (!ZoomSlider) return;
    Zoom = static_cast<float>(ZoomSlider->GetValue()) / 100.0f;
    Redraw();
}

}  // namespace lumora
