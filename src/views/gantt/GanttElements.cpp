// Where an element's bar lies in the chart.
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "views/gantt/Gantt.h"

namespace lumora {

namespace {

void Narrow(RectF& r, const CBarPos& pos) { r = BarBand(r, pos); }

}  // namespace

void ElementBarSpan(CBaseData* e, TimeValue& s, TimeValue& f) {
    if (e->GetTypeCode() == DataType::Task) {
        auto* t = static_cast<CTask*>(e);
        s = t->GetStartConstraintTime();
        f = t->GetFinishConstraintTime();
    } else {
        s = e->GetStart();
        f = e->GetFinish();
    }
}

bool CGANTT::GetElementRect(CBaseData* element, RectF& out, const CBarPos* pos, int row) {
    if (!element) return false;
    if (!Data.SeparateBars && !BarAreas.empty()) {
        for (const auto& a : BarAreas)
            if (a.Object == element && (row < 0 || a.Row == row)) {
                out = a.Rect;
                return true;
            }
    }
    if (!Table) return false;
    int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    int first = row >= 0 ? row : 0, last = row >= 0 ? row : Table->GetRowCount() - 1;
    if (row < 0) {
        // The object's own row first: the index answers without a scan.
        int r = m_layout.RowOf(element);
        if (r >= 0) first = last = r;
    }
    for (int r = first; r <= last && r < Table->GetRowCount(); ++r) {
        if (!Data.SeparateBars) {
            const auto& lanes = m_layout.GetLanes(*this, r);
            if (!lanes.Elements.empty() || !Table->GetRowObject(r)) {
                for (size_t k = 0; k < lanes.Elements.size(); ++k) {
                    if (lanes.Elements[k] != element) continue;
                    TimeValue s = 0, f = 0;
                    ElementBarSpan(element, s, f);
                    float top = 0, h = 0;
                    Table->GetRowRect(r, top, h);
                    float laneH = Table->GetLayoutRowHeight() * (Table ? Table->GetZoom() : 1);
                    out.X = TimeToX(s);
                    out.Width = TimeToX(f) - out.X;
                    out.Y = top + lanes.Lane[k] * laneH;
                    out.Height = laneH;
                    if (out.Width == 0) {
                        out.X -= 2;
                        out.Width = 4;
                    }
                    return true;
                }
                continue;
            }
        }
        CBaseData* o = Table->GetRowObject(r);
        if (!o) continue;
        bool found = false;
        if (type == DataType::Task) {
            auto* t = dynamic_cast<CTask*>(o);
            found = o == element ||
                    (t && t->IsCollapsed && t->BarSubRows && element->GetTypeCode() == DataType::Task &&
                     static_cast<CTask*>(element)->IsWithin(t) && OwnerProject(element) == OwnerProject(t));
        } else {
            found = o == element || element->IsRelatedTo(type, o, ViewPart ? ViewPart->GetRegisterIndex() : 0, 0);
        }
        if (!found) continue;
        TimeValue s = 0, f = 0;
        ElementBarSpan(element, s, f);
        out = GetRowCellRect(r);
        out.Y += static_cast<float>(GetOffset(element));
        out.X = TimeToX(s);
        out.Width = TimeToX(f) - out.X;
        if (pos) {
            bool narrow = element->GetTypeCode() != DataType::Task || static_cast<CTask*>(element)->BarType == 3;
            if (narrow) Narrow(out, *pos);
        }
        return true;
    }
    return false;
}

}  // namespace lumora
