#include "server/QumoOpen.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <unordered_set>
#include <vector>

#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/places/PlacePathIndex.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Base64.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "server/OpenQumo.h"
#include "server/QumoLog.h"
#include "server/QumoPlanService.h"
#include "server/QumoTime.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

constexpr int64_t kMaxSeconds = 0x7fffffff;

int64_t CapSeconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return seconds >= static_cast<double>(kMaxSeconds) ? kMaxSeconds : static_cast<int64_t>(seconds);
}

// A call that failed on the way (the server gone, a broken connection)
// ends the open: what was read so far cannot be trusted to be whole.
template <class T>
void RequireReached(const QumoCall<T>& call, const wchar_t* what) {
    if (call.Failed())
        throw CQumoError(call.Code, std::wstring(what) + L": " + call.Message, L"OpenQumo");
}

void MergeRun(std::vector<QumoPlace>& v, std::vector<QumoPlace>& scratch, size_t first, size_t last) {
    if (last - first < 2) return;
    const size_t middle = (first + last) / 2;
    MergeRun(v, scratch, first, middle);
    MergeRun(v, scratch, middle, last);
    if (last - first >= 4 && v[middle - 1].Order < v[middle].Order) return;
    scratch.clear();
    size_t i = first, j = middle;
    while (i < middle && j < last) {
        // On a tie the right one first: equal orders come out reversed.
        if (v[i].Order >= v[j].Order) scratch.push_back(std::move(v[j++]));
        else scratch.push_back(std::move(v[i++]));
    }
    while (i < middle) scratch.push_back(std::move(v[i++]));
    while (j < last) scratch.push_back(std::move(v[j++]));
    std::move(scratch.begin(), scratch.end(), v.begin() + static_cast<std::ptrdiff_t>(first));
}

void Bar(const std::function<void(const std::wstring&)>& bar, const std::wstring& text) {
    if (bar) bar(text);
}

// Every place's server id becomes its full name path, each made from its
// parent's rather than by walking up from every place.
void SetQumoIdsToNamePaths(CPlaceArray& places) {
    std::unordered_set<const CPlace*> done;
    done.reserve(static_cast<size_t>(places.GetSize()));
    struct Frame {
        CPlace* place;
        size_t length;  // of the parent's path in `path`
    };
    std::wstring path;
    std::vector<Frame> stack;
    if (CPlace* first = places.FirstPlace()) stack.push_back({first, 0});
    const size_t cap = static_cast<size_t>(places.GetSize()) + 1;
    while (!stack.empty() && done.size() <= cap) {
        const Frame f = stack.back();
        stack.pop_back();
        if (!done.insert(f.place).second) continue;
        if (auto* next = static_cast<CPlace*>(f.place->NextSibling())) stack.push_back({next, f.length});
        path.resize(f.length);
        if (f.place->ParentPlace()) path += L'>';
        path += f.place->Name;
        f.place->SetQumoId(path);
        if (f.place->HasChildren()) stack.push_back({static_cast<CPlace*>(f.place->FirstChild), path.size()});
    }
    // Places outside the outline, if any, walk up.
    for (CBaseData* d : places) {
        auto* p = static_cast<CPlace*>(d);
        if (!done.count(p)) p->SetQumoId(p->FullText(1));
    }
}

}  // namespace

void SortQumoPlaces(std::vector<QumoPlace>& places) {
    std::vector<QumoPlace> scratch;
    scratch.reserve(places.size());
    MergeRun(places, scratch, 0, places.size());
}

void BuildQumoPlaces(CVexoDoc& doc, const CQumoList<QumoLocation>& locations, const std::wstring& rootLocation,
                     CQumoLog* log, const std::function<void(const std::wstring&)>& messageBar) {
    CPlaceArray& places = doc.GetPlaceArray();
    std::vector<QumoPlace> records;
    WriteQumoLog(log, L"LocationList !\r\n");
    for (const QumoLocation& l : locations) {
        QumoPlace r;
        r.Order = l.Order.value_or(0);
        r.Name = TrimRight(l.Name);
        r.RawName = l.Name;
        r.Memo = l.Memo;
        Bar(messageBar, r.Name + L" (Location)");
        WriteQumoLog(log, r.Name + L" (Location)\r\n");
        records.push_back(std::move(r));
    }
    SortQumoPlaces(records);
    {
        // Paths are found through the index, and the place texts are made
        // once below: per place, either walks the whole list.
        CPlacePathIndex index(places);
        for (const QumoPlace& r : records) {
            if (r.Name == rootLocation) continue;
            auto* place = static_cast<CPlace*>(places.NewElement());
            place->SetCodeAndPropagate(r.Name, true);
            place->UniqueID = std::to_wstring(r.Order);
            // A path that is there already (in any letter case) is dropped.
            if (!index.InsertByPath(place, r.Name, true)) {
                delete place;
                continue;
            }
            place->Name = place->Code;
            place->Extent.Value = 1.0;
            place->PlaceMemo = r.Memo;
        }
    }
    places.UpdatePlaceTexts();
    SetQumoIdsToNamePaths(places);
    WriteQumoLog(log, L"Build location hierarchy !\r\n");
    places.OutlineChanged = true;
    places.RenumberOutline();
}

std::wstring QumoRecentEntry(int32_t projectId, const std::wstring& name) {
    std::wstring entry = L"Qumo://" + std::to_wstring(projectId) + L":" + name;
    // The list takes entries below 260 characters: a long name is cut.
    if (entry.size() > 259) entry.resize(259);
    return entry;
}

bool ParseQumoRecentEntry(const std::wstring& entry, int32_t& projectId) {
    static const std::wstring prefix = L"Qumo://";
    if (entry.size() <= prefix.size() || !EqualsNoCase(std::wstring_view(entry).substr(0, prefix.size()), prefix))
        return false;
    // Every digit up to the ":".
    const size_t colon = entry.find(L':', prefix.size());
    const std::wstring digits = entry.substr(prefix.size(), colon == std::wstring::npos ? std::wstring::npos
                                                                                         : colon - prefix.size());
    return ParseQumoProjectId(digits, projectId);
}

namespace {

// The open's work, one object per open.
class CQumoOpen {
public:
    CQumoOpen(CVexoDoc& doc, int32_t id, const QumoOpenContext& c) : m_doc(doc), m_id(id), m_c(c) {
        m_idText = std::to_wstring(id);
    }

    QumoOpenOutcome Run();

private:
    void Log(const std::wstring& text) { WriteQumoLog(&m_log, text); }
    void Show(const std::wstring& text) { Bar(m_c.MessageBar, text); }
    void Step(const char* name) {
        if (m_c.StepProbe) m_c.StepProbe(name);
    }
    bool CtrlHeld() const { return m_c.CtrlHeld ? m_c.CtrlHeld() : MessageHost().IsCtrlDown(); }

    void StoredSchedule();
    void ChooseTarget();
    void UseStoredSchedule();
    void ProjectEntry();
    void Reserve();
    void Locations();
    void ResourcePools(CQumoPlanService* service);
    void TaskPools(CQumoPlanService* service);
    void ScheduleTasks(CQumoPlanService* service);
    void ScheduleTask(const QumoScheduleTask& st);
    void TieUp();
    void Finish();

    CVexoDoc& m_doc;
    int32_t m_id;
    std::wstring m_idText;
    const QumoOpenContext& m_c;
    CQumoLog m_log;
    std::unique_ptr<CQumoSession> m_session;
    QumoOpenOutcome m_out;
    std::optional<QumoCall<QumoExternalData>> m_stored;
    CProject* m_target = nullptr;
    // The planning-data project beside a loaded image: owned here, never in
    // the document's list.
    std::unique_ptr<CProject> m_planning;
    size_t m_lines = 0, m_fills = 0;
    std::wstring m_projectName;
};

QumoOpenOutcome CQumoOpen::Run() {
    if (!m_c.LogPath.empty()) m_log.Create(m_c.LogPath);
    Log(L"Log file created !\r\n");
    m_lines = Options().LinePalette.size();
    m_fills = Options().FillPalette.size();
    // Fall back however the open ends.
    ValueGuard<bool> loading(m_doc.Loading, true);
    ValueGuard<bool> ids(ServerIdProtection, false);
    ValueGuard<bool> stamps(ServerOpenMode, true);
    CounterGuard bypass(CalendarCacheBypass);
    try {
        if (m_id != 0) {
            m_doc.ServerProjectId = m_id;
            const QumoCall<std::wstring> login = RunQumoLogin(m_session, m_c.Settings);
            Log(L"Qumo Session created !\r\n");
            Log(L"Login !\r\n");
            if (login.Failed()) throw CQumoError(login.Code, login.Message, L"OpenQumo");
            Step("stored");
            StoredSchedule();
            ChooseTarget();
            UseStoredSchedule();
            Step("entry");
            ProjectEntry();
            Step("locations");
            Locations();
            CQumoPlanService* service = m_session->GetPlanService();
            Step("pools");
            ResourcePools(service);
            TaskPools(service);
            Step("tasks");
            ScheduleTasks(service);
            Step("tie-up");
            TieUp();
            EndQumoLogin(m_session);
            if (m_out.StoredImageLoaded) {
                if (ShowMessageBox(LoadResString(34256), Msg::YesNo | Msg::IconQuestion, LoadResString(34257)) ==
                    Msg::IdYes) {
                    m_doc.GetProject(-1)->MergeFromEstimate(*m_planning, false);
                } else {
                    LoadMessageBox(34261);
                    m_doc.ServerUpdateDeclined = true;
                }
            }
        }
        Finish();
        m_out.Opened = true;
    } catch (const CQumoError& e) {
        m_out.Error = e.Message();
    } catch (const std::exception& e) {
        m_out.Error = FromUtf8(e.what());
    }
    if (!m_out.Opened) {
        // The reservation taken for a document that is thrown away goes.
        if (m_doc.HoldsServerReservation) {
            m_doc.HoldsServerReservation = false;
            ReleaseQumoProject(m_doc, m_c.Settings);
        }
        if (m_out.Error.empty()) m_out.Error = L"The project could not be opened.";
    }
    EndQumoLogin(m_session);
    m_planning.reset();
    m_log.Close();
    return m_out;
}

void CQumoOpen::StoredSchedule() {
    const QumoCall<CQumoList<QumoExternalDataItem>> list = m_session->GetExternalDataList(L"PROJECT", m_idText);
    RequireReached(list, L"The stored schedule could not be listed");
    if (!list.Value) return;
    Log(L"External data list loaded!\r\n");
    // Every item is looked at: the stored schedule need not be the first.
    bool found = false;
    for (const QumoExternalDataItem& item : *list.Value) {
        Log(item.DataType + L" : External data !\r\n");
        if (item.DataType == L"QUMO_PLANNER_SCHEDULE") {
            found = true;
            break;
        }
    }
    if (!found) return;
    m_stored = m_session->GetExternalData(L"PROJECT", m_idText, L"QUMO_PLANNER_SCHEDULE");
    RequireReached(*m_stored, L"The stored schedule could not be read");
    if (!m_stored->Message.empty()) ShowMessage(m_stored->Message);
}

void CQumoOpen::ChooseTarget() {
    CProject* first = m_doc.GetProject(-1);
    if (m_doc.Projects().GetSize() == 1 && first && first->Tasks.GetSize() == 0 && !m_doc.UnsavedContent) {
        m_target = first;
        return;
    }
    auto* p = new CProject;
    p->AttachToDocument(&m_doc);
    m_doc.AddProject(p);
    m_target = p;
}

void CQumoOpen::UseStoredSchedule() {
    if (!m_stored || !m_stored->Value) return;
    const QumoExternalData& data = *m_stored->Value;
    TimeValue stamp = 0;
    ParseQumoTime(data.TimeStamp, stamp);
    m_target->Aikaleima = stamp;
    if (CtrlHeld()) return;
    if (data.Data.empty()) return;
    Log(L"ExternalDataPtr valid !\r\n");
    // Capped before anything is decoded; the archive reader bounds the rest.
    if (data.Data.size() / 4 * 3 > kMaxQumoImageBytes + 3)
        throw CQumoError(QumoCode::Fail, L"The stored schedule is larger than the program reads.", L"OpenQumo");
    std::vector<uint8_t> bytes;
    if (!DecodeBase64Lenient(data.Data, kMaxQumoImageBytes, bytes))
        throw CQumoError(QumoCode::Fail, L"The stored schedule is not a document image.", L"OpenQumo");
    try {
        m_doc.LoadFromMemory(bytes);
    } catch (const std::exception& e) {
        throw CQumoError(QumoCode::Fail, L"The stored schedule is damaged: " + FromUtf8(e.what()), L"OpenQumo");
    }
    if (!m_doc.GetProject(-1))
        throw CQumoError(QumoCode::Fail, L"The stored schedule holds no project.", L"OpenQumo");
    // The planning data goes beside the loaded document.
    m_planning = std::make_unique<CProject>();
    m_planning->AttachToDocument(&m_doc);
    m_planning->Aikaleima = stamp;
    m_target = m_planning.get();
    m_out.StoredImageLoaded = true;
}

void CQumoOpen::ProjectEntry() {
    Log(L"Get Project list !\r\n");
    m_doc.ServerRootLocation = L"*";
    const QumoCall<CQumoList<QumoProjectEntry>> list = m_session->GetProjectList(L"SCHEDULETASKSREADY");
    RequireReached(list, L"The project list could not be read");
    if (!list.Value) return;
    const QumoProjectEntry* entry = nullptr;
    for (const QumoProjectEntry& e : *list.Value) {
        int32_t id = 0;
        if (ParseQumoProjectId(e.Identifier, id) && id == m_id) {
            entry = &e;
            break;
        }
    }
    if (!entry) return;
    Log(L"Project found from list !\r\n");
    m_doc.ServerProjectIdText = entry->Identifier;
    m_doc.PropertyRecord.SetProperty(L"QumoPROJID", entry->Identifier);
    m_doc.PropertyRecord.SetProperty(L"QumoPROJDB", m_c.Settings.Host);
    m_doc.PropertyRecord.SetProperty(L"QumoPROJLogin", m_c.Settings.Login);
    m_doc.ServerDatabase = m_c.Settings.Host;
    m_doc.ServerLogin = m_c.Settings.Login;
    m_doc.ServerRootLocation = entry->RootLocation;
    if (entry->Detail && entry->Reservation) {
        const QumoProjectDetail& d = *entry->Detail;
        TimeValue created = 0;
        ParseQumoTime(d.Fourth, created);
        m_target->Created = created;
        m_projectName = d.Name;
        m_doc.Title = d.Name;
        const std::wstring code = d.First + L"_" + d.Second;
        m_target->Name = m_target->SummaryTask.Name = d.Name;
        m_target->Code = m_target->SummaryTask.Code = code;
        m_target->Hankenimi = d.Name;
        m_target->Hankekoodi = code;
        if (entry->State == L"ReadOnly") {
            m_doc.ServerReadOnly = true;
            LoadMessageBox(861);
        }
        if (m_c.AddRecentEntry) m_c.AddRecentEntry(QumoRecentEntry(m_id, d.Name));
    }
    Reserve();
}

void CQumoOpen::Reserve() {
    CQumoPlanService* service = m_session->GetPlanService();
    if (!service) return;
    const QumoCall<std::wstring> r = service->Reserve(m_idText);
    RequireReached(r, L"The project could not be reserved");
    if (!r.Refused()) {
        m_doc.HoldsServerReservation = true;
        return;
    }
    // Another planner holds it: it opens for reading only, and the server
    // refuses its saves whatever the program does.
    m_doc.ServerReadOnly = true;
    m_out.HeldBy = r.Message;
    ShowMessageBox(r.Message + L"\n" + L"The project opens read-only.");
}

void CQumoOpen::Locations() {
    const QumoCall<CQumoList<QumoLocation>> list = m_session->GetProjectLocations(m_idText);
    RequireReached(list, L"The locations could not be read");
    if (list.Value) BuildQumoPlaces(m_doc, *list.Value, m_doc.ServerRootLocation, &m_log, m_c.MessageBar);
    else {
        m_doc.GetPlaceArray().OutlineChanged = true;
        m_doc.GetPlaceArray().RenumberOutline();
    }
}

void CQumoOpen::ResourcePools(CQumoPlanService* service) {
    Log(L"Resource pools !\r\n");
    if (!service) return;
    const QumoCall<CQumoList<QumoResource>> list = service->GetResources(m_idText);
    RequireReached(list, L"The resources could not be read");
    if (!list.Value) return;
    CResourcePoolArray& pools = m_doc.ResourcePools();
    for (const QumoResource& r : *list.Value) {
        const std::wstring name = Trim(r.Name);
        if (pools.FindByName(name, false)) continue;
        auto* pool = static_cast<CResourcePool*>(pools.NewElement());
        pool->SetQumoId(r.Identifier);
        pool->Code = name;
        pools.Insert(pool, nullptr, nullptr, false);
        Show(name + L" (Resource)");
        Log(name + L" (ResourcePool) !\r\n");
    }
}

void CQumoOpen::TaskPools(CQumoPlanService* service) {
    Log(L"Task pools !\r\n");
    if (!service) return;
    const QumoCall<CQumoList<QumoTaskComponent>> list = service->GetTaskComponents(m_idText, L"SCHEDULING");
    RequireReached(list, L"The task components could not be read");
    if (!list.Value) return;
    CTaskPoolArray& pools = m_doc.TaskPools();
    const std::vector<CLine>& lines = Options().LinePalette;
    const std::vector<CFill>& fills = Options().FillPalette;
    for (int32_t i = 1; i <= list.Value->Count(); ++i) {
        const QumoTaskComponent& c = *list.Value->Item(i);
        const std::wstring code = Trim(c.Text.Code);
        if (pools.FindByName(code, false)) continue;
        auto* pool = static_cast<CTaskPool*>(pools.NewElement());
        pool->SetQumoId(c.Identifier);
        pool->Code = code;
        pool->Name = c.Text.Name;
        pool->Unit = Trim(c.Unit);
        pool->DefaultDayCapac.Value = c.RateUnit && *c.RateUnit == L"HOUR" ? c.Capacity * 8.0 : c.Capacity;
        if (m_lines) pool->Line = lines[static_cast<size_t>(i) % m_lines];
        if (m_fills) pool->SetFill(fills[static_cast<size_t>(i) % m_fills]);
        pool->IsPlace = 1;
        pools.Insert(pool, nullptr, nullptr, false);
        Log(pool->Code + L" (TaskPool) !\r\n");
        int32_t j = 0;
        for (const QumoResourceRow& row : c.ResourceRows) {
            auto entry = std::make_unique<CTaskPoolRes>();
            CTaskPoolRes* e = entry.get();
            e->SetQumoId(row.Identifier);
            pool->InsertResource(std::move(entry), j++);
            std::wstring rowCode = Trim(row.Code);
            e->SetFieldText(10, rowCode);
            e->PlanPcs = static_cast<float>(row.Number1);
            e->PlanPct = static_cast<float>(row.Number2);
            e->PlanUnitHour = static_cast<float>(row.Amount);
            Show(pool->Name + L"/" + rowCode + L" (Resource)");
            Log(pool->Name + L"/" + rowCode + L" (Resource)\r\n");
        }
    }
}

void CQumoOpen::ScheduleTasks(CQumoPlanService* service) {
    Log(L"getScheduleTaskListByLocation !\r\n");
    std::optional<QumoCall<QumoScheduleTaskList>> list;
    if (service) {
        list = service->GetScheduleTaskListByLocation(m_idText);
        RequireReached(*list, L"The schedule tasks could not be read");
    }
    if (!list || !list->Value) {
        ShowMessage(L"Error in getScheduleTaskListByLocation");
        return;
    }
    m_doc.ServerTimeStamp = list->Value->TimeStamp;
    m_doc.PropertyRecord.SetProperty(L"QumoTimeStamp", list->Value->TimeStamp);
    for (const QumoScheduleTask& st : list->Value->Tasks) ScheduleTask(st);
}

void CQumoOpen::ScheduleTask(const QumoScheduleTask& st) {
    if (!st.Component) ThrowQumoMissing(L"The task component of a schedule task");
    const QumoTaskComponent& c = *st.Component;
    CProject& p = *m_target;
    double amountTotal = 0, hoursTotal = 0;

    auto* main = static_cast<CTask*>(p.Tasks.NewElement());
    main->Name = Trim(c.Text.Name);
    main->SetQumoId(c.Identifier);
    main->Code = Trim(c.Text.Code);
    main->ExtraForWrite().Unit = Trim(c.Unit);
    CTaskPool* pool = m_doc.TaskPools().FindByName(main->Code, false);
    if (pool) {
        main->CopyStylesFrom(*pool);
        main->SetTaskPool(pool);
    }
    if (m_c.BaseDocument && m_c.BaseDocument->GetProject(-1))
        main->IsPlace = m_c.BaseDocument->GetProject(-1)->SummaryTask.IsPlace;
    CBaseHier* lastTop = nullptr;
    for (CBaseData* d : p.Tasks)
        if (!static_cast<CBaseHier*>(d)->Parent) lastTop = static_cast<CBaseHier*>(d);
    p.Tasks.InsertTask(main, nullptr, lastTop, false, false);
    TimeValue modified = 0;
    ParseQumoTime(c.Modified, modified);
    main->Changed = modified;
    main->ExtraForWrite().QumoMemo = c.Memo;
    Show(main->Name + L" (Task)");
    Log(main->Name + L" (Task)!\r\n");
    if (st.Schedule) main->SetDuration(CPeriod(CapSeconds(st.Schedule->DurationHours * 3600.0)), false, false);

    CCalendar* calendar = p.GetCalendar();
    TimeValue start = p.GetStart();
    if (calendar && start > 0) start = calendar->AddWorkTime(start, 0);

    if (st.Schedule) {
        for (const QumoLocationEntry& e : st.Schedule->Locations) {
            const std::wstring location = TrimRight(e.Location);
            const double amount = e.Quantity.Amount.value_or(0);
            amountTotal += amount;
            CTask* sub = nullptr;
            if (location != m_doc.ServerRootLocation) {
                sub = static_cast<CTask*>(p.Tasks.NewElement());
                sub->Copy(*main);
                sub->SetQumoId(main->QumoId());
                if (amount == 0) sub->SetDuration(CPeriod(0), false, false);
                sub->Name = main->Name;
                sub->ExtraForWrite().Unit = e.Quantity.Unit;
                CPlaceArray& places = m_doc.GetPlaceArray();
                auto* place = static_cast<CPlace*>(places.FindByText(location, 20));
                if (!place) place = static_cast<CPlace*>(places.FindByText(location, 21));
                sub->ExtraForWrite().QumoMemo = c.Memo;
                sub->IsPlace = main->IsPlace;
                // Among the main task's children by their places' unique ids.
                CBaseHier* before = nullptr;
                if (place) {
                    const int64_t own = LeadingInteger(place->UniqueID);
                    int64_t best = 0;
                    for (CBaseHier* ch = main->FirstChild; ch; ch = ch->NextSibling()) {
                        CPlace* cp = static_cast<CTask*>(ch)->GetPlace();
                        if (!cp) continue;
                        const int64_t u = LeadingInteger(cp->UniqueID);
                        if (u > own && u < 99999999 && (!before || u < best)) {
                            before = ch;
                            best = u;
                        }
                    }
                }
                sub->Parent = main;
                p.Tasks.InsertTask(sub, before, nullptr, false, false);
                if (place) sub->SetPlace(place, false);
                if (start > 0) sub->SetEarlyStart(start);
                sub->UpdateDates(false);
                if (pool) {
                    sub->CopyStylesFrom(*pool);
                    sub->SetTaskPool(pool);
                }
                Show(sub->Name + L" (Task)");
                Log(sub->Name + L" (Task)\r\n");
                // Assignments of the sub-task; the open records no undo.
                for (const QumoResourceRow& row : c.ResourceRows) {
                    auto* a = static_cast<CRes*>(p.Assignments.NewElement());
                    a->SetQumoId(row.Identifier);
                    a->Task = sub;
                    sub->AddAssignment(a, false);
                    a->Code = Trim(row.Code);
                    a->CalcDur = 2;
                    a->SetPlanPcs(row.Number1, false);
                    a->SetPlanPct(row.Number2);
                    a->SetPlanUnitHours(row.Amount);
                    a->Plan.Dur = CapSeconds(e.Hours * 3600.0);
                    a->SetPlanPcs(1, true);
                    a->CalcDurationShare();
                    Show(a->Code + L" (Resource)");
                    Log(a->Name + L"(Res)\r\n");
                }
                sub->Changed = modified;
            } else {
                // The main task's own hours: only its own assignments.
                for (const QumoHourRow& h : e.HourRows) {
                    for (CRes* a = main->FirstRes; a; a = static_cast<CRes*>(a->NextSibling())) {
                        if (a->QumoId() == h.AssignmentIdentifier) {
                            a->SetPlanHours(h.Hours, false);
                            break;
                        }
                    }
                }
            }
            CTask* holder = sub ? sub : main;
            if (sub) {
                for (const QumoAssembly& as : e.Assemblies) {
                    CEffort* effort = p.Efforts.CreateElement();
                    p.Efforts.AddEffort(effort);
                    effort->AttachToTask(sub);
                    const QumoAssemblyComponent& ac = as.Component;
                    const double wuh = ac.HoursPerUnit.value_or(0);
                    const std::optional<double>& qty = as.Schedule.Quantity.Amount;
                    effort->WorkUnitHour.Value = wuh;
                    effort->Amount.Value = qty.value_or(0);
                    effort->Hours.Value = ac.HoursPerUnit && qty ? wuh * *qty : 0;
                    effort->Unit = as.Schedule.Quantity.Unit;
                    effort->EffortName = ac.ResourceType.Name;
                    effort->EffortCode = Trim(ac.ResourceType.Code);
                    effort->CalcPeriods(sub->GetPlanDuration(), false, false);
                    Show(effort->EffortName + L" (Task assembly)");
                    Log(effort->EffortName + L" (Task assembly)\r\n");
                    effort->SetQumoId(ac.Identifier);
                    effort->EffortSubTarget = ac.Note ? *ac.Note : ac.Id1;
                    if (ac.Space) {
                        effort->EffortSpace = ac.Space->Space;
                        effort->EffortSpaceGroup = ac.Space->Group;
                    }
                    effort->ID2 = ac.Id2;
                    effort->Class = ac.ResourceType.Class;
                    effort->SumAmounts = ac.Summing ? 1 : 0;
                    if (ac.ComponentClass) {
                        effort->CompClass = ac.ComponentClass->Class;
                        effort->ID1 = ac.Id1;
                        effort->CompCode = ac.ComponentClass->Code;
                        effort->CompName = ac.ComponentClass->Name;
                    }
                    if (ac.Cost) {
                        effort->UnitCost.Value = ac.Cost->UnitCost.value_or(0);
                        effort->Cost.Value = ac.Cost->UnitCost && qty ? effort->UnitCost.Value * *qty : 0;
                        if (effort->Hours.Value != 0) effort->HourCost.Value = effort->Cost.Value / effort->Hours.Value;
                        if (!ac.Cost->Currency.empty()) m_doc.CurrencySymbolText = ac.Cost->Currency;
                    }
                    for (const QumoProperty& prop : ac.Properties)
                        if (prop.Name == L"UserDefined") {
                            effort->EffortGroup = prop.Value;
                            break;
                        }
                    if (effort->PlanDur.Seconds == 0)
                        effort->SetPlanDur(CapSeconds(effort->WorkUnitHour.Value * effort->Amount.Value * 3600.0));
                    effort->CalcCapacities();
                    hoursTotal += effort->Hours.Value;
                }
                // Close the sub-task.
                const TimeValue keep = holder->Changed;
                p.SumEfforts(sub);
                sub->SetAmount(amount, 1, false);
                sub->SetDuration(CPeriod(CapSeconds(e.Hours * 3600.0)), false, false);
                sub->CalcDates();
                if (c.Capacity > 0) sub->SetPlanHourCapacity(c.Capacity);
                sub->Changed = keep;
            }
        }
    }
    // The main task's own assignments.
    if (c.ResourceRows.Count() > 0 && !main->FirstRes && (!main->Efforts.empty() || !main->HasChildren())) {
        for (const QumoResourceRow& row : c.ResourceRows) {
            auto* a = static_cast<CRes*>(p.Assignments.NewElement());
            a->SetQumoId(row.Identifier);
            a->Task = main;
            main->AddAssignment(a, false);
            a->Code = Trim(row.Code);
            a->CalcDur = 2;
            a->SetPlanPcs(row.Number1, false);
            a->SetPlanPct(row.Number2);
            a->SetPlanUnitHours(row.Amount);
            Show(a->Code + L" (Resource)");
            Log(a->Code + L" (Resource)\r\n");
        }
    }
    // Close the main task.
    const TimeValue keep = main->Changed;
    main->EditEffort([&](BASECALC& b) {
        b.Hour = hoursTotal;
        b.UnitHour = b.Amount != 0 ? hoursTotal / b.Amount : 0;
    });
    main->SetAmount(amountTotal, 1, false);
    main->EditEffort([&](BASECALC& b) { b.Amount = amountTotal; });
    main->Changed = keep;
}

void CQumoOpen::TieUp() {
    CProject& p = *m_target;
    p.Tasks.OutlineChanged = true;
    p.Tasks.RenumberOutline();
    p.SortByOutline(&m_doc.TaskPools());
    p.SortByOutline(&m_doc.ResourcePools());
    p.SortByOutline(&m_doc.GetPlaceArray());
    p.Assignments.LinkToResourcePools(-1);
    p.Tasks.AssignTaskPools();
    if (CProject* first = m_doc.GetProject(-1); first && first != &p) {
        first->Assignments.LinkToResourcePools(-1);
        first->Tasks.AssignTaskPools();
    }
    m_doc.SetRecalcFlag(true);
    m_doc.UnsavedContent = true;
}

void CQumoOpen::Finish() {
    m_doc.ServerLinked = true;
    m_doc.FromServer = true;
    m_doc.ServerDocument = true;
    m_doc.Loading = false;
    m_doc.Modified = false;
    // The open is no step of its own: nothing to undo into.
    m_doc.ClearUndoStack();
}

}  // namespace

QumoOpenOutcome OpenQumoProject(CVexoDoc& doc, int32_t projectId, const QumoOpenContext& context) {
    CQumoOpen open(doc, projectId, context);
    return open.Run();
}

}  // namespace lumora
