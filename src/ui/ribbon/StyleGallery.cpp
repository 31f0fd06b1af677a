#include "ui/ribbon/StyleGallery.h"

#include <algorithm>

#include "model/options/VexoData.h"
#include "model/records/BaseData.h"
#include "model/schedule/tasks/Task.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"

namespace lumora {

namespace {

constexpr int kFillBuiltIn = 182, kLineBuiltIn = 40, kLineStyleBuiltIn = 8, kSymbolBuiltIn = 848;

bool IsFill(GalleryKind k) { return k == GalleryKind::ObjectFill || k == GalleryKind::BarFill; }

}  // namespace

CStyleGalleryModel::CStyleGalleryModel(GalleryKind kind) : m_kind(kind) {}

int CStyleGalleryModel::CommandId() const {
    switch (m_kind) {
        case GalleryKind::ObjectFill: return 32884;
        case GalleryKind::BarFill: return 32885;
        case GalleryKind::Line: return 32883;
        case GalleryKind::LineStyle: return 34074;
        case GalleryKind::Text: return 32894;
        case GalleryKind::Symbol: return 32895;
    }
    return -1;
}

int CStyleGalleryModel::Field() const {
    switch (m_kind) {
        case GalleryKind::ObjectFill: return 8;
        case GalleryKind::BarFill: return 17;
        case GalleryKind::Line:
        case GalleryKind::LineStyle: return 19;
        case GalleryKind::Text: return 18;
        case GalleryKind::Symbol: return 332;
    }
    return -1;
}

int CStyleGalleryModel::BuiltInCount() const {
    switch (m_kind) {
        case GalleryKind::ObjectFill:
        case GalleryKind::BarFill: return kFillBuiltIn;
        case GalleryKind::Line: return kLineBuiltIn;
        case GalleryKind::LineStyle: return kLineStyleBuiltIn;
        case GalleryKind::Text: return 0;
        case GalleryKind::Symbol: return kSymbolBuiltIn;
    }
    return 0;
}

int CStyleGalleryModel::ItemCount(const CVexoData& o) const {
    size_t palette = 0;
    switch (m_kind) {
        case GalleryKind::ObjectFill:
        case GalleryKind::BarFill: palette = o.FillPalette.size(); break;
        case GalleryKind::Line: palette = o.LinePalette.size(); break;
        case GalleryKind::LineStyle: break;
        case GalleryKind::Text: palette = o.TextPalette.size(); break;
        case GalleryKind::Symbol: palette = o.SymbolPalette.size(); break;
    }
    return BuiltInCount() + static_cast<int>(palette);
}

int CStyleGalleryModel::ItemsPerRow() const {
    switch (m_kind) {
        case GalleryKind::ObjectFill:
        case GalleryKind::BarFill:
        case GalleryKind::Text: return 12;
        case GalleryKind::Line: return 8;
        case GalleryKind::LineStyle: return 1;
        case GalleryKind::Symbol: return 24;
    }
    return 1;
}

void CStyleGalleryModel::ItemSize(int& width, int& height) const {
    height = 20;
    width = IsFill(m_kind) ? 32 : m_kind == GalleryKind::Symbol ? 20 : 64;
}

std::unique_ptr<CDrawing> CStyleGalleryModel::MakeItem(int i, const CVexoData& o) const {
    if (i < 0 || i >= ItemCount(o)) return nullptr;
    const int palette = i - BuiltInCount();
    switch (m_kind) {
        case GalleryKind::ObjectFill:
        case GalleryKind::BarFill: {
            auto fill = std::make_unique<CFill>();
            if (palette >= 0) {
                *fill = o.FillPalette[static_cast<size_t>(palette)];
                fill->DeleteBrush();
                return fill;
            }
            // Two equal colours would show no pattern: the ribbon's pair.
            const bool same = Primary == Secondary;
            fill->Color2 = same ? kGalleryPrimary : Primary;
            fill->Color1 = same ? kGallerySecondary : Secondary;
            fill->Outline.Width = 1.0f;
            fill->Outline.Color = ArgbBlack;
            fill->CornerRadius = 0;
            fill->Opacity = 1.0f;
            if (i == 0) fill->Kind = 3;
            else if (i == 1) fill->Kind = 4;
            else if (i < 54) fill->Kind = 0, fill->HatchPattern = i;
            else if (i < 62) fill->Kind = 1, fill->GradientMode = i - 54;
            else fill->Kind = 2, fill->TextureIndex = i - 62;
            return fill;
        }
        case GalleryKind::Line:
        case GalleryKind::LineStyle: {
            auto line = std::make_unique<CLine>();
            if (palette >= 0) {
                *line = o.LinePalette[static_cast<size_t>(palette)];
                line->Pen.Reset();
                return line;
            }
            const bool styleOnly = m_kind == GalleryKind::LineStyle;
            line->Width = styleOnly ? 3.0f : static_cast<float>(i / 8 + 1);
            line->DashStyle = styleOnly ? i : i % 8;
            line->SetDashPattern(line->DashStyle);
            line->Color = Primary;
            return line;
        }
        case GalleryKind::Text: {
            auto text = std::make_unique<CText>(11.0f, L"Arial");
            *text = o.TextPalette[static_cast<size_t>(i)];
            text->Font.Reset();
            return text;
        }
        case GalleryKind::Symbol: {
            auto symbol = std::make_unique<CDrawingSymbol>();
            if (palette >= 0) {
                const CDrawingSymbol& p = o.SymbolPalette[static_cast<size_t>(palette)];
                symbol->Shape = p.Shape;
                symbol->Color = p.Color;
                symbol->LineWidth = p.LineWidth;
                symbol->Size = p.Size;
                return symbol;
            }
            symbol->Shape = i;
            symbol->Color = ArgbBlack;
            symbol->LineWidth = 3;
            symbol->Size = static_cast<int>(14 * GetScreenScaleFactor());
            return symbol;
        }
    }
    return nullptr;
}

void CStyleGalleryModel::SetColour(bool primary, Argb colour) {
    (primary ? Primary : Secondary) = colour;
    if (IsFill(m_kind) && Primary == Secondary) {
        Primary = kGalleryPrimary;
        Secondary = kGallerySecondary;
    }
}

void CStyleGalleryModel::DrawItem(BaseGraphics& g, int index, const RectF& r, const CVexoData& o) const {
    std::unique_ptr<CDrawing> item = MakeItem(index, o);
    if (!item) return;
    if (auto* fill = dynamic_cast<CFill*>(item.get())) {
        fill->CreateBrush(&r);
        if (fill->CornerRadius < 2) fill->FillRectF(g, r);
        else fill->FillShape(g, r);
    } else if (auto* line = dynamic_cast<CLine*>(item.get())) {
        const float y = static_cast<float>((static_cast<int>(r.Y) + static_cast<int>(r.GetBottom())) / 2);
        line->DrawLine(g, r.X + 4, y, r.GetRight() - 4, y);
    } else if (auto* text = dynamic_cast<CText*>(item.get())) {
        CText sample(*text);
        sample.LineAlignment = CText::Center;
        sample.DrawString(g, sample.GetFontDescription(), r);
    } else if (auto* symbol = dynamic_cast<CDrawingSymbol*>(item.get())) {
        // Built-in symbols come at the screen's size already; a palette
        // symbol is scaled once.
        if (index < BuiltInCount()) symbol->Draw(g, r.X, r.Y, r.Width, r.Height);
        else symbol->DrawSample(g, r);
    }
}

std::unique_ptr<CDrawing> CStyleGalleryModel::SaveOne(CBaseData& object) {
    std::unique_ptr<CDrawing> saved;
    switch (m_kind) {
        case GalleryKind::ObjectFill:
        case GalleryKind::BarFill: saved = std::make_unique<CBar>(); break;
        case GalleryKind::Line: saved = std::make_unique<CLine>(); break;
        case GalleryKind::LineStyle: {
            auto line = std::make_unique<CLine>();
            if (const CLine* own = object.ReadLineStyle()) *line = *own;
            return line;
        }
        case GalleryKind::Text: saved = std::make_unique<CText>(); break;
        case GalleryKind::Symbol: saved = std::make_unique<CDrawingSymbol>(); break;
    }
    object.GetStyleOf(Field(), *saved);
    return saved;
}

void CStyleGalleryModel::RestoreOne(CBaseData& object, const CDrawing& saved) {
    if (m_kind == GalleryKind::LineStyle) {
        if (CLine* own = object.GetLineStyle()) {
            *own = static_cast<const CLine&>(saved);
            own->Pen.Reset();
        }
        return;
    }
    object.SetStyleOf(Field(), saved);
}

void CStyleGalleryModel::WriteOne(CBaseData& object, const CDrawing& style, bool ownStyle) {
    if (m_kind == GalleryKind::LineStyle) {
        // Only the dash style: width and colour stay.
        CLine* own = object.GetLineStyle();
        if (!own) return;
        own->DashStyle = static_cast<const CLine&>(style).DashStyle;
        own->SetDashPattern(own->DashStyle);
        own->Pen.Reset();
        own->CreatePen();
        return;
    }
    object.SetStyleOf(Field(), style);
    if (m_kind == GalleryKind::Text && ownStyle && object.GetTypeCode() == 1)
        if (auto* task = dynamic_cast<CTask*>(&object)) task->IgnoreHierStyle = 1;
}

void CStyleGalleryModel::Preview(int index, const std::vector<CBaseData*>& objects, const std::function<bool()>& ctrl,
                                 const CVexoData& options, bool ownStyle) {
    const bool fresh = m_objects.empty();
    if (fresh)
        for (CBaseData* object : objects)
            if (object) {
                m_objects.push_back(object);
                m_saved.push_back(SaveOne(*object));
            }
    Write(index, objects, ctrl, options, ownStyle);
}

void CStyleGalleryModel::Write(int index, const std::vector<CBaseData*>& objects, const std::function<bool()>& ctrl,
                               const CVexoData& options, bool ownStyle) {
    const int count = ItemCount(options);
    if (index < 0 || index >= count) return;
    int item = index;
    bool first = true;
    for (CBaseData* object : objects) {
        if (!object) continue;
        if (!first && ctrl && ctrl()) item = (item + 1) % count;
        first = false;
        std::unique_ptr<CDrawing> style = MakeItem(item, options);
        if (style) WriteOne(*object, *style, ownStyle);
    }
}

bool CStyleGalleryModel::Restore() {
    if (m_objects.empty()) return false;
    for (size_t k = 0; k < m_objects.size(); ++k) RestoreOne(*m_objects[k], *m_saved[k]);
    m_objects.clear();
    m_saved.clear();
    return true;
}

void CStyleGalleryModel::Forget(CBaseData* object) {
    for (size_t k = m_objects.size(); k-- > 0;)
        if (m_objects[k] == object) {
            m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(k));
            m_saved.erase(m_saved.begin() + static_cast<std::ptrdiff_t>(k));
        }
}

const CColorGroups& RibbonColorGroups() {
    static const CColorGroups groups = [] {
        CColorGroups g;
        g.A = {{255, 255, 255, L"White, Background 1"}, {0, 0, 0, L"Black, Text 1"},
               {238, 236, 225, L"Tan, Background 2"},   {31, 73, 125, L"Dark Blue, Text 2"},
               {79, 129, 189, L"Blue, Accent 1"},       {192, 80, 77, L"Red, Accent 2"},
               {155, 187, 89, L"Olive Green, Accent 3"}, {128, 100, 162, L"Purple, Accent 4"},
               {75, 172, 198, L"Aqua, Accent 5"},       {245, 150, 70, L"Orange, Accent 6"}};
        // Column by column: the variant names and the five colours.
        struct Column {
            const wchar_t* Variants[5];
            uint8_t Rgb[5][3];
        };
        static const Column columns[10] = {
            {{L"Darker 5%", L"Darker 15%", L"Darker 25%", L"Darker 35%", L"Darker 50%"},
             {{242, 242, 242}, {215, 215, 215}, {190, 190, 190}, {163, 163, 163}, {126, 126, 126}}},
            {{L"Lighter 50%", L"Lighter 35%", L"Lighter 25%", L"Lighter 15%", L"Lighter 5%"},
             {{127, 127, 127}, {89, 89, 89}, {65, 65, 65}, {42, 42, 42}, {20, 20, 20}}},
            {{L"Darker 10%", L"Darker 25%", L"Darker 35%", L"Darker 50%", L"Darker 90%"},
             {{214, 212, 202}, {177, 176, 167}, {118, 117, 112}, {61, 61, 59}, {29, 29, 28}}},
            {{L"Lighter 80%", L"Lighter 60%", L"Lighter 40%", L"Darker 25%", L"Darker 50%"},
             {{210, 218, 229}, {161, 180, 201}, {115, 143, 175}, {20, 57, 92}, {17, 40, 64}}},
            {{L"Lighter 80%", L"Lighter 60%", L"Lighter 40%", L"Darker 25%", L"Darker 50%"},
             {{217, 228, 240}, {179, 202, 226}, {143, 177, 213}, {54, 96, 139}, {38, 66, 94}}},
            {{L"Lighter 80%", L"Lighter 60%", L"Lighter 40%", L"Darker 25%", L"Darker 50%"},
             {{244, 219, 218}, {233, 184, 182}, {222, 149, 147}, {149, 63, 60}, {100, 44, 43}}},
            {{L"Lighter 80%", L"Lighter 60%", L"Lighter 40%", L"Darker 25%", L"Darker 50%"},
             {{234, 241, 221}, {213, 226, 188}, {192, 213, 155}, {114, 139, 71}, {77, 93, 49}}},
            {{L"Lighter 80%", L"Lighter 60%", L"Lighter 40%", L"Darker 25%", L"Darker 50%"},
             {{229, 223, 235}, {203, 191, 215}, {177, 160, 197}, {97, 76, 119}, {67, 53, 81}}},
            {{L"Lighter 80%", L"Lighter 60%", L"Lighter 40%", L"Darker 25%", L"Darker 50%"},
             {{216, 237, 242}, {176, 220, 231}, {137, 203, 218}, {41, 128, 146}, {31, 86, 99}}},
            {{L"Lighter 80%", L"Lighter 60%", L"Lighter 40%", L"Darker 25%", L"Darker 50%"},
             {{255, 234, 218}, {255, 212, 181}, {255, 191, 145}, {190, 112, 59}, {126, 77, 42}}}};
        for (int row = 0; row < 5; ++row)
            for (int c = 0; c < 10; ++c) {
                const Column& col = columns[c];
                const std::wstring& base = g.A[static_cast<size_t>(c)].Name;
                g.B.push_back({col.Rgb[row][0], col.Rgb[row][1], col.Rgb[row][2], base + L", " + col.Variants[row]});
            }
        g.C = {{200, 15, 18, L"Dark Red"},    {255, 20, 24, L"Red"},    {255, 191, 40, L"Orange"},
               {255, 255, 49, L"Yellow"},     {138, 207, 87, L"Light Green"}, {0, 175, 84, L"Green"},
               {0, 174, 238, L"Light Blue"},  {0, 111, 189, L"Blue"},   {0, 36, 95, L"Black"},
               {114, 50, 157, L"Purple"}};
        return g;
    }();
    return groups;
}

}  // namespace lumora
