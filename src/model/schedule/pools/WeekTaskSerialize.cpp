// The stored record of a week task inside its project's week-task list.
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/tasks/Task.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

constexpr int64_t kLongest = 0x7fffffff;

void IoCappedPeriod(CVexoArchive& ar, CPeriod& p) {
    if (ar.IsStoring() && p.Seconds > kLongest) p = CPeriod(kLongest);
    IoPeriod(ar, p);
}

}  // namespace

void CWeekTask::Serialize(CVexoArchive& ar) {
    const bool storing = ar.IsStoring();
    // Members of later versions ride in the property bag.
    if (storing) {
        SetProperty(L"ForecastAmount", StoredNumberText(ForecastAmount.Value));
        SetProperty(L"Res", Res);
        SetProperty(L"MapData", MapData);
        SetProperty(L"MapText", MapText);
        SetProperty(L"PlaceType", StoredNumberText(PlaceType));
        SetProperty(L"PlaceText", StoredNumberText(PlaceText));
        SetProperty(L"Line", Line.ToString());
    }
    CBaseHier::Serialize(ar);
    if (!storing) {
        ForecastAmount.Value = StoredTextToDouble(PropertyView(*this, L"ForecastAmount"));
        Res = PropertyText(*this, L"Res");
        MapData = PropertyText(*this, L"MapData");
        MapText = PropertyText(*this, L"MapText");
        PlaceType = static_cast<int32_t>(StoredTextToDouble(PropertyView(*this, L"PlaceType")));
        PlaceText = static_cast<uint8_t>(static_cast<int32_t>(StoredTextToDouble(PropertyView(*this, L"PlaceText"))));
        Line.FromString(PropertyText(*this, L"Line"));
    }

    int32_t placeId = PlaceId;
    if (storing) {
        TaskId = Task ? Task->Id : -1;
        CPlace* p = GetPlace();
        placeId = p ? p->Id : -1;
        PlaceId = placeId;
    }
    ar.Io(TaskId).Io(placeId);
    ar.Io(Code).Io(Name).Io(TaskMemo);
    IoTime(ar, EarlyStart);
    IoTime(ar, EarlyFinish);
    IoNumber(ar, PlanAmount);
    IoNumber(ar, ActAmount);
    IoCappedPeriod(ar, PlanDuration);
    IoCappedPeriod(ar, ActDuration);
    IoNumber(ar, PlanHours);
    IoNumber(ar, ActHours);
    IoNumber(ar, PlanCost);
    IoNumber(ar, ActCost);
    for (TimeValue* t : {&ActStart, &ActMoment, &ActFinish}) IoTime(ar, *t);
    ar.Io(Type);
    IoNumber(ar, StartPos);
    IoNumber(ar, EndPos);
    ar.Io(Reserved1[0]).Io(Reserved1[1]);
    if (!storing) {
        PlaceId = placeId;
        CProject* project = pArray ? pArray->Project : nullptr;
        Task = TaskId >= 0 && project ? static_cast<CTask*>(project->Tasks.FindById(TaskId)) : nullptr;
        CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
        if (!doc) doc = ar.Document;
        Place = placeId >= 0 && doc ? doc->GetPlaceArray().FindPlaceById(placeId) : nullptr;
    }
    for (auto& text : Text) ar.Io(text);
    for (auto& t : Start) ar.Io(t);
    if (storing) ar.Write(Reserved2, sizeof Reserved2);
    else ar.Read(Reserved2, sizeof Reserved2);

    CVexoArchive* a300 = ar.GetLink(CVexoArchive::Rev300);
    if (a300 && ar.Above(303)) {
        a300->Io(Unit).Io(OnSchedule);
        IoBool(*a300, Finished);
    }
    if (a300 && ar.Above(304)) {
        for (auto& n : Number) IoNumber(*a300, n);
    }
    if (a300 && ar.Above(305)) {
        for (auto& t : Finish) a300->Io(t);
    }
    ar.Io(Bools.Value);
    Font.SerializeStyle(ar);
    Bar.SerializeStyle(ar);
    if (a300 && ar.Above(306)) {
        DayPeriodSet.Serialize(*a300);
    } else if (a300 && ar.GetRevision() == 306) {
        // Revision 306 holds one day record of an older form; a file written
        // in that revision carries an empty one, so that it reads back.
        WorkDayData older;
        older.Serialize(*a300);
        if (!storing) {
            if (CCalendar* c = GetCalendar()) DayPeriodSet.Week = c->WorkWeek;
        }
    }
}

}  // namespace lumora
