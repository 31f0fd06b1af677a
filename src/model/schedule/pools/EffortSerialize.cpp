// The stored record of an effort inside its project's effort list.
#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "model/schedule/pools/Effort.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/StoredTime.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

constexpr int kId1Field = 50;
constexpr int kId2Field = 51;
constexpr int64_t kLongest = 0x7fffffff;

int64_t Clamp(int64_t seconds) { return std::clamp<int64_t>(seconds, 0, kLongest); }

}  // namespace

void CEffort::Serialize(CVexoArchive& ar) {
    const bool storing = ar.IsStoring();
    if (storing) {
        // The two identifiers travel as properties named by their fields;
        // the other properties stay.
        SetProperty(Format(L"%d", kId1Field), ID1);
        SetProperty(Format(L"%d", kId2Field), ID2);
        if (TaskId < 0 && Task) TaskId = Task->Id;
    }
    CBaseHier::Serialize(ar);
    ar.Io(EffortCode).Io(EffortName);
    IoNumber(ar, Amount);
    ar.Io(Unit);
    IoNumber(ar, Hours);
    IoNumber(ar, WorkUnitHour);
    IoNumber(ar, DayCapac);
    IoNumber(ar, HourCapac);
    IoNumber(ar, HourCost);
    IoNumber(ar, UnitCost);
    IoNumber(ar, Cost);
    IoPeriod(ar, PlanDur);
    IoPeriod(ar, Lead);
    IoTime(ar, EarlyStart);
    IoTime(ar, EarlyFinish);
    IoTime(ar, LateStart);
    IoTime(ar, LateFinish);
    int32_t placeId = -1;
    if (storing) {
        if (CPlace* p = GetPlace()) placeId = p->Id;
    }
    ar.Io(placeId);
    const int32_t storedPlaceId = placeId;
    ar.Io(EffortMemo);
    ar.Io(TaskId).Io(SecondId);

    int64_t movedLead = 0;
    if (storing) {
        ar << static_cast<int32_t>(Splits.size());
        for (CEffortSplit& s : Splits) {
            ar << s.Start << s.Finish << Clamp(s.Offset.Seconds) << std::min(s.Work.Seconds, kLongest);
        }
    } else {
        Splits.clear();
        int32_t n = 0;
        ar >> n;
        if (n < 0) n = 0;
        ar.CheckCount(n, 32);
        // Splits measure their offsets from the effort's start: a stored
        // lead moves into them.
        if (n > 0 && Lead.Seconds > 0) {
            movedLead = Lead.Seconds;
            Lead = CPeriod(0);
        }
        for (int32_t i = 0; i < n; ++i) {
            CEffortSplit s;
            int64_t offset = 0, work = 0;
            ar >> s.Start >> s.Finish >> offset >> work;
            s.Start = ClampStoredTime(s.Start);
            s.Finish = ClampStoredTime(s.Finish);
            s.SetOffset(Clamp(movedLead + offset));
            s.SetWork(std::min(work, kLongest));
            if (s.Finish > s.Start) AddSplit(s);
        }
    }

    if (ar.Above(163)) {
        Bar.SerializeStyle(ar);
        Font.SerializeStyle(ar);
        Line.SerializeStyle(ar);
        Symbol.SerializeStyle(ar);
        ar.Io(BarType).Io(PlaceType);
        IoBool(ar, BarText);
        IoBool(ar, PlaceText);
        IoNumber(ar, UnitHour);
        ar.Io(SumAmounts);
        ar.Io(CompClass).Io(CompCode).Io(CompName).Io(Class);
    }
    if (ar.Above(164)) ar.Io(EffortSpace);
    if (ar.Above(167)) ar.Io(EffortSubTarget);
    if (ar.Above(174)) ar.Io(EffortSpaceGroup);
    if (!storing && ar.GetRevision() == 181) ar.Io(ID1).Io(ID2);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev275, 278)) a->Io(EffortGroup);
    if (storing) return;

    // Properties named by a field number set that field (the two
    // identifiers among them).
    const CPropertyBag bag = Properties;
    for (const auto& p : bag) {
        const std::wstring name = p.Name;
        if (name.empty() || name.size() > 2 || !std::all_of(name.begin(), name.end(), iswdigit)) continue;
        const int field = static_cast<int>(LeadingInteger(name));
        if (field < 9 || field >= CEffortArray::kFieldCount || field == FieldPlace || field == FieldTask) continue;
        std::wstring value = p.Value;
        SetFieldText(field, value);
    }
    CProject* project = pArray ? pArray->Project : nullptr;
    if (TaskId >= 0 && project) Task = static_cast<CTask*>(project->Tasks.FindById(TaskId));
    else if (Task) TaskId = Task->Id;
    // An effort on a place of its own keeps it; one on its task's place
    // follows the task.
    Place = nullptr;
    if (storedPlaceId > -1) {
        CVexoDocBase* doc = GetDoc();
        CPlaceArray* places = doc ? &doc->GetPlaceArray() : nullptr;
        CPlace* own = places ? places->FindPlaceById(places->MapLoadedId(storedPlaceId)) : nullptr;
        if (own && (!Task || Task->GetPlace() != own)) Place = own;
    }
    SortSplits();
    if (ar.UndoImageFlag) {
        Recalc();
        if (Amount.Value != 0) UnitCost.Value = Cost.Value / Amount.Value;
        if (Hours.Value != 0) HourCost.Value = Cost.Value / Hours.Value;
        RecalcDates(false);
    }
    if (EarlyStart > EarlyFinish) {
        EarlyFinish = EarlyStart;
        PlanDur = CPeriod(0);
        Recalc();
    }
}

}  // namespace lumora
