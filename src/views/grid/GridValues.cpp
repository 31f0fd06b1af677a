// Values that the table stores from outside its cell editor: a day picked
// in the drop-down calendar, and the free days that calendar shows in bold.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "views/grid/GridCaptions.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr CFieldDefBits kFinishDate = 0x400000;
}  // namespace

void CGridTable::OnCalendarDatePicked(TimeValue t) {
    if (!IsRowDataRow(CurrentRow)) {
        if (Part) Part->InsertElementAtCurrentRow();
        if (!IsRowDataRow(CurrentRow)) return;
    }
    CGridColumnArray& set = GetColumns();
    if (set.IsEmpty()) return;
    if (CurrentColumn < 0 || CurrentColumn >= set.GetSize()) CurrentColumn = set.GetSize() - 1;
    CGridColumn& col = set.GetAt(CurrentColumn);
    const int field = col.FieldId, sub = col.SubField;
    CBaseArray* a = GetDataArray();
    CVexoDoc* doc = GetDocument();
    CBaseData* element = GetRowObject(CurrentRow);
    const bool supplyColumn = field < 0 && GetDataType() == DataType::Task && set.GroupOn(2) && sub >= 0;
    CFieldDef def;
    if (field >= 0 && a) a->GetFieldDef(field, &def);
    else if (supplyColumn && doc) doc->SupplyPools().GetFieldDef(sub, &def);
    if (def.Flags & kFinishDate) t += 86399;

    // The picked day is one step with its refresh.
    CEditCommit step(doc);
    std::wstring caption;
    int captionId = -1;
    if (field >= 0 || sub < 0) {
        // The element's state for a column without a field or a field that
        // changes more than itself, else the one field.
        if (field < 0) {
            step.Collection(element);
            captionId = kCaptionCellEdit;
        } else if (step.Cell(element, field, a ? *a->GetFieldBits(field) & FieldBit::WholeObjectUndo : 0)) {
            // The picked day widens the step only for a field that changes
            // more of its element, as it always did.
            caption = LoadResString(kCaptionCellEdit);
        }
        element->SetDateValue(field, t);
    } else if (supplyColumn && doc) {
        auto* task = dynamic_cast<CTask*>(element);
        auto* pool = dynamic_cast<CSupplyPool*>(doc->SupplyPools().FindById(-field));
        CProject* p = task ? task->Proj() : nullptr;
        if (task && pool && p && sub >= 1) {
            // The supply path records its undo step like any other cell.
            step.Collection(&p->Supplies);
            captionId = kCaptionCellEdit;
            CSupply* supply = nullptr;
            for (CBaseData* d : task->Supplies) {
                auto* s = dynamic_cast<CSupply*>(d);
                if (s && s->Name == pool->Name) {
                    supply = s;
                    break;
                }
            }
            if (!supply) {
                supply = new CSupply;
                supply->Task = task;
                supply->pArray = &p->Supplies;
                std::wstring name = pool->Name;
                supply->SetFieldText(11, name);
                p->Supplies.Insert(supply, 0);
                task->Supplies.push_back(supply);
            }
            supply->SetDateValue(sub, t);
        }
    }
    HideMonthCalendar();
    if (doc) doc->RefreshNeeded = true;
    // A picked day asks for no run of its own.
    if (caption.empty()) step.Push(captionId, Refresh::NoRecalc);
    else step.Push(caption, Refresh::NoRecalc);
    if (Standalone) RedrawTable();
    if (Companion) Companion->RedrawChart();
}

std::vector<uint32_t> CGridTable::GetFreeDayStates(int year, int month, int months) {
    std::vector<uint32_t> states(static_cast<size_t>(std::max(0, months)), 0);
    CCalendar* calendar = nullptr;
    if (CBaseData* o = GetCurrentObject()) calendar = o->GetCalendar();
    if (!calendar)
        if (CVexoDoc* doc = GetDocument()) calendar = doc->Calendars().GetCalendar(0);
    for (int k = 0; k < months; ++k) {
        const int m0 = month - 1 + k;
        const int y = year + m0 / 12, m = m0 % 12 + 1;
        const int days = TIME::DaysInMonth(y, m);
        uint32_t bits = 0;
        for (int d = 1; d <= days; ++d) {
            const TimeValue start = TIME::MakeTime(y, m, d);
            if (!calendar || calendar->GetWorkTime(start, start + 86400) <= 0) bits |= 1u << (d - 1);
        }
        states[static_cast<size_t>(k)] = bits;
    }
    return states;
}

}  // namespace lumora
