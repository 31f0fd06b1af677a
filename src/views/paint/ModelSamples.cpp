#include "views/paint/ModelSamples.h"

#include <cmath>

#include "model/options/VexoData.h"
#include "model/records/ViewPartQuery.h"
#include "model/schedule/places/Area.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "views/ViewGlobals.h"
#include "views/paint/StylePaint.h"

namespace lumora {

namespace {

constexpr Argb kOutlineMarkBlue = 0xFF0000FFu;

// The options' late-start symbol one unit below the cell's top, when the
// task has not started but its start lies before the status date.
void DrawLateStart(CTask& task, BaseGraphics& g, const RectF& c) {
    if (task.ReadAct().Start >= 1) return;
    CProject* project = task.pArray ? task.Proj() : nullptr;
    if (!project || project->StatusTime <= 0) return;
    if (task.GetStart(false) >= project->StatusTime) return;
    CDrawingSymbol symbol = Options().DefaultSymbol;
    symbol.Size = static_cast<int>(std::lround(symbol.Size * GetScreenScaleFactor()));
    symbol.Draw(g, c.X, c.Y + 1, c.Width, c.Height);
}

bool HasOutlineMark(const CBaseData& object, int field) {
    if (field == 10)
        return dynamic_cast<const CTask*>(&object) || dynamic_cast<const CTaskPool*>(&object) ||
               dynamic_cast<const CWeekTaskPool*>(&object) || dynamic_cast<const CArea*>(&object);
    return field == ResField::Hier && dynamic_cast<const CResourcePool*>(&object);
}

}  // namespace

int DrawStyleSample(const CDrawing& style, BaseGraphics& g, const RectF& c) {
    const float x = c.X, y = c.Y, w = c.Width, h = c.Height;
    if (const auto* own = dynamic_cast<const CFill*>(&style)) {
        // A copy: the brush is made for this cell, not the element's bars.
        CFill fill = *own;
        fill.DeleteBrush();
        RectF area = c;
        fill.CreateBrush(&area);
        fill.FillRect(g, static_cast<int>(std::floor(x + 4)), static_cast<int>(std::floor(y + 4)),
                      static_cast<int>(std::floor(x + w - 4)), static_cast<int>(std::floor(y + h - 4)));
        fill.Outline.DrawRectangle(g, x + 4, y + 4, w - 8, h - 8);
        return static_cast<int>(w);
    }
    if (const auto* text = dynamic_cast<const CText*>(&style)) return std::max(1, text->DrawSample(g, c));
    if (const auto* line = dynamic_cast<const CLine*>(&style)) {
        line->DrawLine(g, x + 4, y + h / 2, x + w - 8, y + h / 2);
        return static_cast<int>(w);
    }
    if (const auto* symbol = dynamic_cast<const CDrawingSymbol*>(&style)) {
        symbol->DrawSample(g, c);
        return 1;
    }
    return 0;
}

int DrawModelFieldSample(CBaseData& object, BaseGraphics& g, int field, const RectF& cell) {
    if (const CDrawing* style = object.GetFieldStyle(field)) return DrawStyleSample(*style, g, cell);
    if (field == TaskField::Status)
        if (auto* task = dynamic_cast<CTask*>(&object)) {
            DrawLateStart(*task, g, cell);
            return 1;
        }
    return object.DrawFieldSample(g, field, cell);
}

float DrawOutlineMark(CBaseData& object, BaseGraphics& g, int field, const RectF& cell, const CText& text,
                      CViewPartQuery* view) {
    if (!HasOutlineMark(object, field)) return 0;
    const auto* hier = dynamic_cast<const CBaseHier*>(&object);
    if (hier && hier->HasChildren()) {
        CText mark = text;
        mark.Color = kOutlineMarkBlue;
        mark.Font.Reset();
        mark.Alignment = CText::Near;
        mark.LineAlignment = CText::Center;
        const bool collapsed = view && view->ContainsElementId(&object);
        mark.DrawString(g, collapsed ? L"+" : L"-", RectF{cell.X + 2, cell.Y, 8, cell.Height});
    }
    return 10;
}

}  // namespace lumora
