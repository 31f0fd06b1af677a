// The task's element of the desktop scheduler's project XML.
#include <algorithm>
#include <cmath>
#include <string>

#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/schedule/ProjectXmlText.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/XmlWriter.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

CProject* ProjectOf(CTask& task) {
    return task.pArray ? dynamic_cast<CProject*>(task.pArray->GetTopProject()) : nullptr;
}

bool TakesPartInLink(CTask& task, CProject* project) {
    if (!project) return false;
    if (project->XmlLinkIndex) return project->XmlLinkIndex->Linked.count(&task) != 0;
    return project->HasLinks(&task);
}

}  // namespace

bool CTask::IsUnconstrained() {
    if (HasChildren()) return false;
    if (ReadAct().Start >= 1) return false;
    if (TakesPartInLink(*this, ProjectOf(*this))) return false;
    if (GetMustStart() > 0) return false;
    return GetMustFinish() == 0 && GetStartNoEarlier() == 0 && GetStartNoLater() == 0 && GetFinishNoEarlier() == 0 &&
           GetFinishNoLater() == 0;
}

bool CTask::WriteMSPDI(void* writer, int number) {
    auto* w = static_cast<IXmlWriter*>(writer);
    if (!w) return false;
    using projxml::DurationText;
    using projxml::NonZero;
    std::wstring text;
    auto field = [&](int f) {
        text.clear();
        GetFieldText(f, text);
        return text;
    };
    auto plain = [&](int f) {
        text.clear();
        GetFieldTextPlain(f, text);
        return text;
    };
    CProject* project = ProjectOf(*this);
    CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;

    // The elements in the order of the published schema; Active and Manual,
    // which later editions added, where those put them.
    w->WriteElementString(L"UID", field(TaskField::ID));
    w->WriteElementString(L"ID", Format(L"%d", number));
    CPlace* place = GetPlace();
    if (place && !(doc && doc->PlainTaskNames)) {
        std::wstring full;
        place->GetFullText(full, 1);
        w->WriteElementString(L"Name", Name + L" / " + full);
    } else {
        w->WriteElementString(L"Name", field(TaskField::Name));
    }
    w->WriteElementString(L"Active", L"1");
    w->WriteElementString(L"Manual", IsUnconstrained() ? L"1" : L"0");
    w->WriteElementString(L"Type", L"1");
    w->WriteElementString(L"IsNull", L"0");
    w->WriteElementString(L"CreateDate", field(TaskField::Created));
    std::wstring outline = field(TaskField::Hier);
    std::erase_if(outline, [](wchar_t c) { return c == L'-' || c == L'+' || c == L' '; });
    w->WriteElementString(L"OutlineNumber", outline);
    w->WriteElementString(L"OutlineLevel", field(TaskField::HierLevel));
    w->WriteElementString(L"Priority", L"750");
    w->WriteElementString(L"Start", field(TaskField::EarlyStart));
    w->WriteElementString(L"Finish", field(TaskField::EarlyFinish));
    w->WriteElementString(L"Duration", DurationText(Plan.Dur));
    w->WriteElementString(L"DurationFormat", L"53");
    if (NonZero(Plan.Hour)) w->WriteElementString(L"Work", plain(TaskField::PlanHour));
    w->WriteElementString(L"Estimated", L"1");
    w->WriteElementString(L"Milestone", L"0");
    w->WriteElementString(L"Summary", HasChildren() ? L"1" : L"0");
    w->WriteElementString(L"EarlyStart", field(TaskField::EarlyStart));
    w->WriteElementString(L"EarlyFinish", field(TaskField::EarlyFinish));
    w->WriteElementString(L"LateStart", field(TaskField::LateStart));
    w->WriteElementString(L"LateFinish", field(TaskField::LateFinish));
    if (NonZero(Plan.CostTask)) w->WriteElementString(L"FixedCost", plain(TaskField::PlanCostTask));
    if (ReadAct().Dur != 0) {
        // A whole percent, as the schema has it.
        const double pct = ActDurPct.Value;
        const long long whole = std::isfinite(pct) ? std::llround(std::clamp(pct, 0.0, 100.0)) : 0;
        w->WriteElementString(L"PercentComplete", Format(L"%lld", whole));
    }
    if (NonZero(Plan.CostAll)) w->WriteElementString(L"Cost", plain(TaskField::PlanCostAll));
    if (ReadAct().Start > 0) w->WriteElementString(L"ActualStart", field(TaskField::ActStart));
    if (ReadAct().Finish > 0) w->WriteElementString(L"ActualFinish", field(TaskField::ActFinish));
    if (ReadAct().Dur != 0) w->WriteElementString(L"ActualDuration", DurationText(ReadAct().Dur));
    if (NonZero(ReadAct().CostTask)) w->WriteElementString(L"ActualCost", plain(TaskField::ActCostTask));
    if (NonZero(ReadAct().Hour)) w->WriteElementString(L"ActualWork", plain(TaskField::ActHour));
    if (Rem.Dur > 0) w->WriteElementString(L"RemainingDuration", DurationText(Rem.Dur));
    if (Rem.Hour > 0) w->WriteElementString(L"RemainingWork", plain(TaskField::RemHour));

    // The first constraint that is set, and only that one.
    struct Constraint {
        TimeValue value;
        int field;
        const wchar_t* type;
    };
    const Constraint constraints[] = {
        {GetMustStart(), TaskField::MustStart, L"2"},           {GetMustFinish(), TaskField::MustFinish, L"3"},
        {GetStartNoEarlier(), TaskField::StartNoEarlier, L"4"}, {GetStartNoLater(), TaskField::StartNoLater, L"5"},
        {GetFinishNoEarlier(), TaskField::FinishNoEarlier, L"6"}, {GetFinishNoLater(), TaskField::FinishNoLater, L"7"},
    };
    const Constraint* constraint = nullptr;
    for (const Constraint& c : constraints) {
        if (c.value <= 0) continue;
        constraint = &c;
        break;
    }
    if (constraint) w->WriteElementString(L"ConstraintType", constraint->type);
    // The task's own calendar; -1 for the project's.
    CCalendar* own = CalendarId >= 0 ? GetCalendar() : nullptr;
    w->WriteElementString(L"CalendarUID", own ? Format(L"%d", own->Id) : std::wstring(L"-1"));
    if (constraint) w->WriteElementString(L"ConstraintDate", field(constraint->field));
    w->WriteElementString(L"IgnoreResourceCalendar", L"1");
    if (!Extra().TaskMemo.empty()) w->WriteElementString(L"Notes", Extra().TaskMemo);

    auto writeLink = [&](CLink* l) {
        if (l->DeletedMark || l->Succ != this || !l->IsActive()) return;
        w->WriteStartElement(L"PredecessorLink");
        w->WriteElementString(L"PredecessorUID", l->Pred ? Format(L"%d", l->Pred->Id) : std::wstring(L"-1"));
        switch (l->Type) {
            case LinkType::StartStart: w->WriteElementString(L"Type", L"3"); break;
            case LinkType::FinishStart: w->WriteElementString(L"Type", L"1"); break;
            case LinkType::StartFinish: w->WriteElementString(L"Type", L"2"); break;
            case LinkType::FinishFinish: w->WriteElementString(L"Type", L"0"); break;
            default: break;
        }
        w->WriteElementString(L"LinkLag", Format(L"%lld", static_cast<long long>(l->GetLag().Seconds / 6)));
        w->WriteElementString(L"LagFormat", L"7");
        w->WriteEndElement();
    };
    if (project && project->XmlLinkIndex) {
        auto it = project->XmlLinkIndex->Incoming.find(this);
        if (it != project->XmlLinkIndex->Incoming.end()) {
            for (CLink* l : it->second) writeLink(l);
        }
    } else if (project) {
        for (CBaseData* d : project->Links) writeLink(static_cast<CLink*>(d));
    }

    static const struct {
        const wchar_t* id;
        int field;
    } kExtended[] = {{L"188776448", TaskField::PlanAmount},   {L"188776449", TaskField::ActAmount},
                     {L"188776450", TaskField::RemAmount},    {L"188776451", TaskField::PlanDayCapac},
                     {L"188776452", TaskField::ActDayCapac},  {L"188776453", TaskField::RemDayCapac}};
    for (const auto& e : kExtended) {
        // An empty amount is a 0, never an empty element.
        if (field(e.field).empty()) text = L"0";
        w->WriteStartElement(L"ExtendedAttribute");
        w->WriteElementString(L"FieldID", e.id);
        w->WriteElementString(L"Value", text);
        w->WriteEndElement();
    }

    const BASECALC& target = Tgt();
    if (target.Start > 0 && target.Finish > 0) {
        w->WriteStartElement(L"Baseline");
        w->WriteElementString(L"Number", L"0");
        w->WriteElementString(L"Start", field(TaskField::TgtStart));
        w->WriteElementString(L"Finish", field(TaskField::TgtFinish));
        w->WriteElementString(L"Duration", DurationText(target.Dur));
        if (target.Hour > 0) w->WriteElementString(L"Work", projxml::HoursText(target.Hour));
        w->WriteEndElement();
    }

    return true;
}

}  // namespace lumora
