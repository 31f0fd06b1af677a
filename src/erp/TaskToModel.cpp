#include "erp/TaskToModel.h"

#include <uuid/uuid.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "erp/ServiceTime.h"
#include "erp/model/Task.h"
#include "model/calendars/Calendar.h"
#include "model/core/Types.h"
#include "model/core/Values.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"

namespace lumora::erp {

std::wstring NewPhantomId() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37] = {};
    uuid_unparse_lower(id, text);
    return L"_generated" + FromUtf8(text);
}

std::string ServiceUnitText(int code) {
    switch (code) {
        case DurationUnit::Second: return "second";
        case DurationUnit::Minute: return "minute";
        case DurationUnit::Hour:
        case DurationUnit::PlainHours: return "hour";
        case DurationUnit::Week: return "week";
        case DurationUnit::Month: return "month";
        case DurationUnit::Year: return "year";
        default: return "day";
    }
}

void MirvoTaskToModel(CTask& task, const std::shared_ptr<Task>& model, bool withChildren) {
    // Plain digits, whatever the locale.
    model->setExternalId(std::to_string(task.Id));
    if (task.MirvoId > 0) {
        model->setId(task.MirvoId);
    } else {
        if (task.MirvoPhantomId.empty()) task.MirvoPhantomId = NewPhantomId();
        model->setPhantomId(ToUtf8(task.MirvoPhantomId));
    }
    const Argb colour = task.Extra().Bar.Color2;
    char hex[8] = {};
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", (colour >> 16) & 0xFFu, (colour >> 8) & 0xFFu, colour & 0xFFu);
    model->setEventColor(hex);
    model->setName(ToUtf8(task.Name));
    if (const TimeValue start = task.GetStart(false); start > 0) model->setStartDate(ServiceFromLocal(start));
    if (const TimeValue finish = task.GetFinish(); finish > 0) model->setEndDate(ServiceFromLocal(finish));
    // One constraint: a must-start date before a must-finish date.
    if (const TimeValue mustStart = task.GetMustStart(); mustStart > 0) {
        model->setConstraintDate(ServiceFromLocal(mustStart));
        model->setConstraintType("muststarton");
    } else if (const TimeValue mustFinish = task.GetMustFinish(); mustFinish > 0) {
        model->setConstraintDate(ServiceFromLocal(mustFinish));
        model->setConstraintType("mustfinishon");
    }
    if (!IsNoValue(task.Plan.Amount) && std::isfinite(task.Plan.Amount)) model->setQuantity(task.Plan.Amount);
    model->setQuantityUnit(ToUtf8(task.Extra().Unit));
    const double percent = task.ActDurPct.GetValue();
    model->setPercentDone(IsNoValue(percent) || !std::isfinite(percent) ? 0 : static_cast<int32_t>(std::trunc(percent)));
    if (!IsNoValue(task.Plan.Hour) && std::isfinite(task.Plan.Hour)) model->setResourcedHours(task.Plan.Hour);

    // The duration in the task's effective unit, named by that unit.
    const int unit = task.GetDurationUnit();
    CCalendar* calendar = task.GetCalendar();
    model->setDurationUnit(ServiceUnitText(unit));
    const double perUnit = CPeriod::FormatDivisor(unit, calendar);
    const int64_t seconds = std::clamp<int64_t>(task.Plan.Dur, 0, std::numeric_limits<int32_t>::max());
    // A calendar without work days has no day to count in.
    if (perUnit > 0) model->setDuration(static_cast<double>(seconds) / perUnit);
    if (calendar && !calendar->PhantomId.empty()) model->setCalendar(ToUtf8(calendar->PhantomId));

    if (!withChildren || !task.HasChildren()) return;
    std::vector<std::shared_ptr<Task>> children;
    int32_t index = 1;
    for (CBaseHier* c = task.FirstChild; c && c != &task; c = c->NextSibling()) {
        auto child = std::make_shared<Task>();
        child->setParentIndex(index++);
        MirvoTaskToModel(*static_cast<CTask*>(c), child, true);
        children.push_back(std::move(child));
    }
    model->setChildren(children);
}

}  // namespace lumora::erp
