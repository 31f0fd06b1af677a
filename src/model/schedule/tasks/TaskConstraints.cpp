// Effective constraints, effective start and finish, the fixed-date setters
// and the texts of the scheduling direction, bar type and line type.
#include <algorithm>
#include <initializer_list>

#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/calendars/WorkTime.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

// A constraint of a leaf task on a leaf place is the place's own when the
// place sets it. The override is read afresh on every call: a place that
// gains sub-places, or a task that moves, changes it at once.
TimeValue Effective(CTask& task, TimeValue CTask::*own, TimeValue CPlace::*onPlace, bool placeFromOne) {
    if (CPlace* place = task.GetPlace()) {
        if (!place->HasChildren()) {
            const TimeValue v = place->*onPlace;
            if (placeFromOne ? v >= 1 : v != 0) return v;
        }
    }
    return task.IsLeaf() ? task.*own : 0;
}

// The fixed start (finish) together with the late and early start (finish).
void PinStart(CTask& t, TimeValue v) { t.MustStart = t.LateStart = t.Plan.Start = v; }
void PinFinish(CTask& t, TimeValue v) { t.MustFinish = t.LateFinish = t.Plan.Finish = v; }

bool OutsideRun(CTask& task) {
    CProject* p = OwnerProject(&task);
    return p && !p->InCalculation;
}

// A text of a string table by value; in numeric mode the number itself.
std::wstring TableText(int value, std::initializer_list<int> ids) {
    if (TextMode->Numeric) return Format(L"%d", value);
    if (value < 0 || value >= static_cast<int>(ids.size())) return std::wstring();
    return LoadResString(*(ids.begin() + value));
}

bool MatchesAny(const std::wstring& text, std::initializer_list<const wchar_t*> words) {
    for (const wchar_t* w : words) {
        if (EqualsNoCase(text, w)) return true;
    }
    return false;
}

}  // namespace

// --- Effective constraints ---

TimeValue CTask::GetMustStart(bool moveToWorkTime) {
    TimeValue t = Effective(*this, &CTask::MustStart, &CPlace::MustStart, true);
    if (t < 1) return 0;
    if (moveToWorkTime) {
        if (CCalendar* cal = GetCalendar(); cal && !cal->IsWorkingTime(t + 1)) t = cal->AddWorkTime(t, 0);
    }
    return t;
}

TimeValue CTask::GetMustFinish() {
    const TimeValue t = Effective(*this, &CTask::MustFinish, &CPlace::MustFinish, true);
    return t < 1 ? 0 : t;
}

bool schedule::HasDateBounds(CTask& task) {
    if (CPlace* place = task.GetPlace(); place && !place->HasChildren()) {
        if (place->MustStart >= 1 || place->MustFinish >= 1 || place->StartNoEarlier != 0 || place->StartNoLater != 0 ||
            place->FinishNoEarlier != 0 || place->FinishNoLater != 0) {
            return true;
        }
    }
    return task.IsLeaf() && (task.MustStart >= 1 || task.MustFinish >= 1 || task.StartNoEarlier != 0 || task.StartNoLater != 0 ||
                             task.FinishNoEarlier != 0 || task.FinishNoLater != 0);
}

TimeValue CTask::GetStartNoEarlier() { return Effective(*this, &CTask::StartNoEarlier, &CPlace::StartNoEarlier, false); }
TimeValue CTask::GetStartNoLater() { return Effective(*this, &CTask::StartNoLater, &CPlace::StartNoLater, false); }
TimeValue CTask::GetFinishNoEarlier() { return Effective(*this, &CTask::FinishNoEarlier, &CPlace::FinishNoEarlier, false); }
TimeValue CTask::GetFinishNoLater() { return Effective(*this, &CTask::FinishNoLater, &CPlace::FinishNoLater, false); }

TimeValue CProject::GetFinishLimit(bool moveToWorkTime) {
    TimeValue t = std::max(FinishLimit, GetSummaryTask()->GetMustFinish());
    if (moveToWorkTime && t > 0) {
        if (CCalendar* cal = GetSummaryTask()->GetCalendar()) t = cal->SubtractWorkTime(t, 0);
    }
    return t;
}

// --- Start and finish ---

TimeValue CTask::GetStart(bool subTasks) {
    if (subTasks && HasChildren()) {
        TimeValue earliest = OpenEndTime;
        ForEachChild([&](CTask* c) {
            if (!c->IsSkippedKind()) earliest = std::min(earliest, c->GetStart(false));
        });
        if (earliest < OpenEndTime) return earliest;
    }
    if (ALAP && OutsideRun(*this)) return ReadAct().Start >= 1 && IsLeaf() ? ReadAct().Start : LateStart;
    return Plan.Start;
}

TimeValue CTask::GetFinish() {
    if (ALAP && OutsideRun(*this)) return ReadAct().Finish >= 1 && IsLeaf() ? ReadAct().Finish : LateFinish;
    return Plan.Finish;
}

TimeValue CTask::GetStartConstraintTime() {
    if (TimeValue ms = GetMustStart(true); ms >= 1) return ms;
    if (ALAP) return ReadAct().Start >= 1 && IsLeaf() ? ReadAct().Start : LateStart;
    return Plan.Start;
}

TimeValue CTask::GetFinishConstraintTime() {
    if (TimeValue mf = GetMustFinish(); mf > 0) return mf;
    if (ALAP) return ReadAct().Finish >= 1 && IsLeaf() ? ReadAct().Finish : LateFinish;
    return Plan.Finish;
}

TimeValue CTask::GetBarStart() {
    if (ReadAct().Finish > 0) ActMoment = ReadAct().Finish;
    return ActMoment;
}

// --- Setters ---

TimeValue CTask::SetMustStart(TimeValue time, bool ask) {
    if (time < 1) return ClearMustStart();
    if (CProject* p = OwnerProject(this)) p->StateFlag = false;
    const TimeValue mf = GetMustFinish();
    if (mf > 0 && time >= mf) return MustStart;
    CCalendar* cal = GetCalendar();
    const TimeValue t = AddWork(cal, time, 0);
    if (!IsGroupRow && !IsProjectSummary && ask && mf > 0 && t > mf) {
        if (LoadMessageBox(34441, Msg::OkCancel) != Msg::IdOk) return GetMustStart();
        PinFinish(*this, AddWork(cal, t, GetPlanDuration()));
    }
    FreeDates = 0;
    PinStart(*this, t);
    return GetMustStart();
}

TimeValue CTask::SetMustFinish(TimeValue time, bool ask) {
    if (time < 1) return ClearMustFinish();
    if (CProject* p = OwnerProject(this)) p->StateFlag = false;
    const TimeValue ms = GetMustStart();
    if (time <= ms) return MustFinish;
    CCalendar* cal = GetCalendar();
    const TimeValue t = SubtractWork(cal, time, 0);
    if (!IsGroupRow && !IsProjectSummary && ask && ms > 0 && t < ms) {
        if (LoadMessageBox(34440, Msg::OkCancel) != Msg::IdOk) return MustFinish;
        PinStart(*this, SubtractWork(cal, t, GetPlanDuration()));
    }
    FreeDates = 0;
    PinFinish(*this, t);
    return GetMustFinish();
}

void CTask::MoveBy(int64_t seconds, bool workTime) {
    if (seconds == 0) return;
    const CCalendar* cal = GetCalendar();
    auto moved = [&](TimeValue t) {
        if (!workTime) return t + seconds;
        return seconds > 0 ? AddWork(cal, t, seconds) : SubtractWork(cal, t, -seconds);
    };
    const TimeValue start = moved(GetStart());
    const TimeValue finish = MustFinish >= 1 ? moved(MustFinish) : 0;
    // The fixed dates never cross: later moves the finish first, earlier
    // the start.
    if (finish >= 1 && seconds > 0) SetDateValue(TaskField::MustFinish, finish);
    if (start >= 1) SetDateValue(TaskField::MustStart, start);
    if (finish >= 1 && seconds < 0) SetDateValue(TaskField::MustFinish, finish);
}

TimeValue CTask::SetStart(TimeValue time) {
    SetModifiedTime(0);
    if (time < 1) return ClearMustStart();
    if (CProject* p = OwnerProject(this)) p->StateFlag = false;
    CCalendar* cal = GetCalendar();
    const TimeValue t = AddWork(cal, time, 0);
    if (!IsGroupRow && !IsProjectSummary) {
        const TimeValue f = AddWork(cal, t, GetPlanDuration());
        if (GetMustFinish() > 0) MustFinish = f;
        LateFinish = f;
        Plan.Finish = f;
    }
    FreeDates = 0;
    PinStart(*this, t);
    return t;
}

TimeValue CTask::ClearMustStart() {
    SetModifiedTime(0);
    MustStart = 0;
    return 0;
}

TimeValue CTask::ClearMustFinish() {
    SetModifiedTime(0);
    MustFinish = 0;
    return 0;
}

// --- Keywords and texts ---

std::wstring CTask::GetScheduleKeyword(int value) {
    if (TextMode->Numeric) return Format(L"%d", value);
    if (value == 0) return L"ASAP";
    if (value == 1) return L"ALAP";
    return std::wstring();
}

std::wstring CTask::GetScheduleText(int value) { return TableText(value, {482, 483}); }

std::wstring CTask::GetBarTypeText(int value) { return TableText(value, {479, 480, 481, 437, 559, 34714, 743}); }

std::wstring CTask::GetPlaceTypeText(int value, bool) { return TableText(value, {479, 480, 481, 437, 559}); }

std::wstring CTask::GetPlaceTextModeText(int value, bool limit) {
    if (limit && !TextMode->Numeric && value > 3) return std::wstring();
    return TableText(value, {479, 34412, 34413, 33245, 34414});
}

void CTask::ParseScheduleKeyword(const std::wstring& text) {
    if (ImportMode) {
        if (MatchesAny(text, {L"Aikaisin", L"Tidigast-ASAP", L"Earliest"})) {
            ALAP = 0;
            return;
        }
        if (MatchesAny(text, {L"Myöhäisin", L"Senast-ALAP", L"Latest"})) {
            ALAP = 1;
            return;
        }
    }
    if (TextMode->Numeric) {
        ALAP = TextToBool(text) ? 1 : 0;
    } else if (EqualsNoCase(text, L"ASAP")) {
        ALAP = 0;
    } else if (EqualsNoCase(text, L"ALAP")) {
        ALAP = 1;
    }
}

void CTask::ParsePlaceType(const std::wstring& text) {
    if (MatchesAny(text, {L"Fallande linje", L"Laskeva viiva", L"Downward line"})) {
        PlaceType = 2;
    } else if (MatchesAny(text, {L"Stigande linje", L"Nouseva viiva", L"Upward line"})) {
        PlaceType = 1;
    } else if (MatchesAny(text, {L"Inte synlig", L"Tehtävä ei näy", L"Task not visible"})) {
        PlaceType = 0;
    } else if (MatchesAny(text, {L"Area", L"Alue"})) {
        PlaceType = 3;
    } else if (TextMode->Numeric) {
        PlaceType = static_cast<int32_t>(LeadingInteger(text));
    } else {
        for (int i = 0; i < 5; ++i) {
            if (EqualsNoCase(text, GetPlaceTypeText(i))) {
                PlaceType = i;
                return;
            }
        }
    }
}

}  // namespace lumora
