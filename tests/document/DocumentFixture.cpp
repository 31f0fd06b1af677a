// The fixture's pieces that walk the tasks, out of line (see
// DocumentFixture.h), so that a test that does not name a task does not
// compile the task with its fixture.
#include "DocumentFixture.h"

#include "model/schedule/tasks/Task.h"

namespace lumora::test {

std::wstring Describe(CVexoDoc& doc) {
    std::wostringstream s;
    s << L"calendar images " << StoredImage(doc, [&](CVexoArchive& ar) { doc.Calendars().SerializeAll(ar); }) << L"\n";
    s << L"place images " << StoredImage(doc, [&](CVexoArchive& ar) { doc.GetPlaceArray().SerializeAll(ar); }) << L"\n";
    s << L"task pool images " << StoredImage(doc, [&](CVexoArchive& ar) { doc.TaskPools().SerializeAll(ar); }) << L"\n";
    s << L"milestone images " << StoredImage(doc, [&](CVexoArchive& ar) { doc.SerializeMilestones(ar); }) << L"\n";
    for (CBaseData* d : doc.Projects()) {
        s << L"project image " << StoredImage(doc, [&](CVexoArchive& ar) { d->Serialize(ar); }) << L"\n";
        auto* p = static_cast<CProject*>(d);
        s << L"assignments " << StoredImage(doc, [&](CVexoArchive& ar) { p->Assignments.SerializeAll(ar); }) << L"\n";
        s << L"tasks " << StoredImage(doc, [&](CVexoArchive& ar) { p->Tasks.SerializeAll(ar); }) << L"\n";
        s << L"links " << StoredImage(doc, [&](CVexoArchive& ar) { p->Links.SerializeAll(ar); }) << L"\n";
        s << L"actuals " << StoredImage(doc, [&](CVexoArchive& ar) { p->Actuals.SerializeAll(ar); }) << L"\n";
        s << L"efforts " << StoredImage(doc, [&](CVexoArchive& ar) { p->Efforts.SerializeAll(ar); }) << L"\n";
        s << L"week tasks " << StoredImage(doc, [&](CVexoArchive& ar) { p->WeekTasks.SerializeAll(ar); }) << L"\n";
        s << L"task count " << p->Tasks.GetSize() << L" assignment count " << p->Assignments.GetSize()
          << L" link count " << p->Links.GetSize() << L" actuals " << p->Actuals.GetSize() << L" efforts "
          << p->Efforts.GetSize() << L" week tasks " << p->WeekTasks.GetSize() << L"\n";
        for (int i = 0; i < p->Tasks.GetSize(); ++i) {
            CTask* t = p->Tasks.GetTask(i);
            s << L"  task " << t->Id << L" " << t->Name << L" calendar " << t->CalendarId << L" place "
              << (t->GetPlace() ? t->GetPlace()->Code : L"-") << L" links " << t->Links.size() << L" first res "
              << (t->FirstRes ? t->FirstRes->Name : L"-") << L"\n";
        }
    }
    s << L"resource images " << StoredImage(doc, [&](CVexoArchive& ar) { doc.ResourcePools().SerializeAll(ar); })
      << L" count " << doc.ResourcePools().GetSize() << L"\n";
    s << L"document calendar " << StoredImage(doc, [&](CVexoArchive& ar) { doc.DocCalendar.Serialize(ar); }) << L"\n";
    for (CBaseData* d : doc.Calendars()) s << L"calendar " << static_cast<CCalendar*>(d)->Name << L"\n";
    s << L"projects " << doc.Projects().GetSize() << L" master " << (doc.MasterProject != nullptr) << L"\n";
    for (CBaseData* d : doc.Projects()) {
        auto* p = static_cast<CProject*>(d);
        s << L" project id " << p->Id << L" created " << p->Created << L" changed " << p->Changed << L" calendar "
          << p->CalendarId << L" outline " << p->OutlineNumber << L"\n";
        for (const auto& prop : p->Properties) s << L"  " << prop.Name.Str() << L"=" << prop.Value << L"\n";
    }
    s << L"calendars " << doc.Calendars().GetSize() << L"\n";
    s << L"milestones " << doc.Milestones().GetSize() << L"\n";
    s << L"properties\n";
    for (const auto& prop : doc.PropertyRecord.Properties) s << L"  " << prop.Name.Str() << L"=" << prop.Value << L"\n";
    s << L"references\n";
    for (const auto& r : doc.DocumentRefs) s << L"  " << r.Text << L" " << int(r.Flag) << L" " << r.Number << L"\n";
    s << L"key " << doc.KeyText << L"\n";
    s << L"locks " << doc.LockedHours << doc.LockedCosts << doc.LockedPcs << doc.LockedUnitHour << doc.UpdateActual
      << L"\n";
    s << L"password " << doc.Password << L" " << doc.PasswordFlags << L"\n";
    for (size_t t = 0; t < doc.FormTabNames.size(); ++t) {
        if (doc.FormTabNames[t].empty()) continue;
        s << L"tabs " << t << L":";
        for (const auto& n : doc.FormTabNames[t]) s << L" " << n;
        s << L"\n";
    }
    return s.str();
}

void DocumentTest::FillProjectMembers(CVexoDoc& doc) {
    CProject* p = doc.GetProject(0);
    auto addTask = [&](const std::wstring& name) {
        auto* t = static_cast<CTask*>(p->Tasks.NewElement());
        t->Name = name;
        t->Code = name;
        t->Plan.Start = 1700000000;
        t->Plan.Finish = 1700086400;
        // A typed text joins its field's choice list, as a loaded one does.
        t->ExtraForWrite().Text[0] = L"user text";
        p->Tasks.AddToValueList(0, t->Extra().Text[0]);
        t->ExtraForWrite().Number[1].Value = 12.5;
        p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
        return t;
    };
    CTask* dig = addTask(L"Dig");
    CTask* pour = addTask(L"Pour");
    pour->CalendarId = doc.Calendars().GetCalendar(1)->Id;
    auto* link = static_cast<CLink*>(p->Links.NewElement());
    link->Pred = dig;
    link->Succ = pour;
    link->Type = LinkType::FinishStart;
    p->AddLink(link);
    auto* res = static_cast<CRes*>(p->Assignments.NewElement());
    res->Name = L"Crane";
    res->Code = L"CR1";
    p->Assignments.Add(res);
    dig->AttachAssignment(res);
    auto* actual = static_cast<CActuals*>(p->Actuals.NewElement());
    actual->ActualOwnerKind = CActuals::KindTask;
    actual->TaskID = dig->Id;
    actual->ResID = -1;
    p->Actuals.Add(actual);
    auto* effort = static_cast<CEffort*>(p->Efforts.NewElement());
    effort->Task = pour;
    p->Efforts.AddEffort(effort);
    pour->Efforts.push_back(effort);
    auto* week = static_cast<CWeekTask*>(p->WeekTasks.NewElement());
    week->Task = dig;
    p->WeekTasks.Add(week);
    if (doc.GetPlaceArray().GetSize() > 0) dig->SetPlace(static_cast<CPlace*>(doc.GetPlaceArray().GetAt(0)), false);
}

}  // namespace lumora::test
