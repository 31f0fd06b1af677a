// Reading and writing the procurement database.
//
// A read is one whole-model step taken inside the document's load-or-keep:
// a table that breaks off halfway puts the model back. Rows whose id the
// project already holds (the same site read again) are passed over and
// counted, so that no two tasks or supplies share an id.
#include "exchange/ProcurementDb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "document/VexoDoc.h"
#include "exchange/CalendarXml.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/ExchangeDb.h"
#include "platform/Text.h"

namespace lumora::exchange {

namespace {

constexpr wchar_t kSchema[] = L"dbo";
constexpr wchar_t kSites[] = L"TYOMAA";
constexpr wchar_t kTasks[] = L"HANKINTATEHTAVA";
constexpr wchar_t kEvents[] = L"TAPAHTUMA";
constexpr wchar_t kImport[] = L"HANKINTOJENTUONTI";
constexpr wchar_t kWriter[] = L"KARVO LUMORA";
constexpr double kDaySeconds = 28800.0;
constexpr int kProjectCode = 13;

// Column positions (0-based) of the tables read.
constexpr size_t kSiteId = 0, kSiteName = 6;
constexpr size_t kTaskId = 0, kTaskSite = 1, kTaskCode = 3, kTaskName = 5, kTaskAmount = 7, kTaskUnit = 8,
                 kTaskTargetCost = 12, kTaskPlanCost = 13, kTaskActCost = 14, kTaskDuration = 20, kTaskChangedBy = 23,
                 kTaskChanged = 24, kTaskStart = 25, kTaskFinish = 26, kTaskMemo = 29;
constexpr size_t kEventTask = 0, kEventCode = 1, kEventLead = 2, kEventPlanned = 3, kEventDone = 4, kEventCreated = 6,
                 kEventChanged = 8, kEventId = 9;

const db::Cell& At(const std::vector<db::Cell>& row, size_t i) {
    static const db::Cell none;
    return i < row.size() ? row[i] : none;
}

// A NUMERIC as a double: NULL and what does not read as a number give 0.
double Number(const db::Cell& c) {
    switch (c.kind) {
        case db::Cell::Kind::Integer: return static_cast<double>(c.integer);
        case db::Cell::Kind::Real: return std::isfinite(c.number) ? c.number : 0.0;
        case db::Cell::Kind::Text: {
            const std::string s = ToUtf8(Trim(c.text));
            char* end = nullptr;
            const double v = std::strtod(s.c_str(), &end);
            return end && *end == '\0' && std::isfinite(v) ? v : 0.0;
        }
        default: return 0.0;
    }
}

std::wstring Text(const db::Cell& c) {
    if (c.kind == db::Cell::Kind::Text) return c.text;
    if (c.kind == db::Cell::Kind::Integer) return std::to_wstring(c.integer);
    return {};
}

// A whole number within 32 bits, truncated toward zero.
int32_t Id(double v) { return static_cast<int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

// A timestamp as the program's wall-clock seconds; none at 1970 or before.
TimeValue Stamp(const db::Cell& c) {
    if (c.kind != db::Cell::Kind::Date || c.time.year <= 1970) return 0;
    return db::WallClockSeconds(c.time);
}

CSupplyProcurementRecord::Stamp Fields(const db::Cell& c) {
    CSupplyProcurementRecord::Stamp s;
    if (c.kind != db::Cell::Kind::Date) return s;
    s.Year = c.time.year;
    s.Month = c.time.month;
    s.Day = c.time.day;
    s.Hour = c.time.hour;
    s.Minute = c.time.minute;
    s.Second = c.time.second;
    return s;
}

db::Param TimeParam(TimeValue t) {
    if (t <= 0) return db::Param::Null();
    TIME::Fields f;
    if (!TIME::Split(t, f)) return db::Param::Null();
    return db::Param::Time(db::Timestamp{f.year, f.mon + 1, f.mday, f.hour, f.min, f.sec});
}

int SupplyNumber(const CSupply& s) {
    const long long n = LeadingInteger(s.Code);
    return n < 0 || n > 1000000 ? 0 : static_cast<int>(n);
}

std::wstring DisplayText(CTask& t) {
    std::wstring label;
    t.GetLabel(label, 19);
    return label;
}

}  // namespace

std::wstring ProcurementConnectionString(const ProcurementLogin& login) {
    std::wstring text = login.Connection;
    // Line breaks from the login dialog separate properties as ";" does.
    for (wchar_t& c : text)
        if (c == L'\r' || c == L'\n') c = L';';
    while (!text.empty() && (text.back() == L';' || text.back() == L' ')) text.pop_back();
    if (!login.Login.empty()) {
        if (!text.empty()) text += L';';
        text += db::OdbcProperty(L"UID", login.Login);
    }
    return text;
}

std::unique_ptr<db::CConnection> OpenProcurementDb(const ProcurementLogin& login, std::wstring& error) {
    try {
        return db::OpenOdbc(ProcurementConnectionString(login), false, login.Password);
    } catch (const db::CDbError& e) {
        error = e.Message();
        return nullptr;
    }
}

std::wstring SiteIdText(double id) {
    if (!std::isfinite(id)) return L"0";
    if (id == std::trunc(id) && std::fabs(id) < 1e15) return std::to_wstring(static_cast<long long>(id));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.8f", id);
    std::string s = buffer;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return FromUtf8(s);
}

ProcurementReadResult ReadProcurementSite(CVexoDoc& doc, db::CConnection& db, const std::wstring& preselected,
                                          IProcurementDialogs& dialogs) {
    ProcurementReadResult result;
    CProject* project = doc.GetProject(-1);
    if (!project) {
        result.error = L"the document holds no project";
        return result;
    }
    std::vector<std::pair<std::wstring, std::wstring>> sites;
    try {
        auto rows = db.OpenAny(kSites, kSchema);
        std::vector<db::Cell> row;
        while (rows->Next(row)) sites.emplace_back(SiteIdText(Number(At(row, kSiteId))), Text(At(row, kSiteName)));
    } catch (const db::CDbError& e) {
        result.error = e.Message();
        return result;
    }
    std::wstring site;
    for (const auto& s : sites)
        if (!preselected.empty() && EqualsNoCase(s.first, preselected)) site = s.first;
    if (site.empty() && !dialogs.PickSite(sites, site)) {
        result.cancelled = true;
        return result;
    }
    result.site = site;

    CEditCommit commit(&doc);
    commit.Model();
    std::wstring failure;
    const bool read = doc.LoadOrKeep([&] {
        try {
            // The ids held, looked up once each: the list's own index does
            // not know ids given after an element was added.
            std::unordered_map<int32_t, CTask*> tasksById;
            std::unordered_set<int32_t> supplyIds;
            for (CBaseData* d : project->Tasks) tasksById.emplace(d->Id, static_cast<CTask*>(d));
            for (CBaseData* d : project->Supplies) supplyIds.insert(d->Id);
            auto rows = db.OpenAny(kTasks, kSchema);
            std::vector<db::Cell> row;
            // Found once: a walk per row made a big site's read quadratic.
            CBaseHier* lastRoot = project->Tasks.GetLastRoot();
            while (rows->Next(row)) {
                if (site.empty() || SiteIdText(Number(At(row, kTaskSite))) != site) continue;
                CProcurementRow r;
                r.Id = Id(Number(At(row, kTaskId)));
                // The same row read again would make a second task of the id.
                if (tasksById.count(r.Id)) {
                    ++result.tasksSkipped;
                    continue;
                }
                r.Name = Text(At(row, kTaskName));
                r.Code = Text(At(row, kTaskCode));
                r.Amount = Number(At(row, kTaskAmount));
                r.Unit = Text(At(row, kTaskUnit));
                r.TargetCost = Number(At(row, kTaskTargetCost));
                r.PlanCost = Number(At(row, kTaskPlanCost));
                r.ActCost = Number(At(row, kTaskActCost));
                r.DurationDays = std::max(0.0, Number(At(row, kTaskDuration)));
                r.ChangedBy = Text(At(row, kTaskChangedBy));
                r.ChangedTime = Stamp(At(row, kTaskChanged));
                r.MustStart = Stamp(At(row, kTaskStart));
                r.MustFinish = Stamp(At(row, kTaskFinish));
                r.Memo = Text(At(row, kTaskMemo));
                std::wstring code = site;
                project->SetFieldText(kProjectCode, code);
                auto* t = static_cast<CTask*>(project->Tasks.NewElement());
                project->Tasks.InsertTask(t, nullptr, lastRoot, false, false);
                lastRoot = t;
                t->SetFromDatabaseRow(r);
                tasksById.emplace(t->Id, t);
                ++result.tasks;
            }
            project->CalcEarlyDates();
            // The supplies find their tasks by the ids just given.
            doc.RebuildLookupIndexes(0, -1);
            auto events = db.OpenAny(kEvents, kSchema);
            while (events->Next(row)) {
                auto found = tasksById.find(Id(Number(At(row, kEventTask))));
                CTask* task = found == tasksById.end() ? nullptr : found->second;
                if (!task) {
                    ++result.eventsWithoutTask;
                    continue;
                }
                const int32_t id = Id(Number(At(row, kEventId)));
                if (supplyIds.count(id)) {
                    ++result.suppliesSkipped;
                    continue;
                }
                CSupplyProcurementRecord record;
                record.TaskNumber = Number(At(row, kEventTask));
                record.Code = Text(At(row, kEventCode));
                record.LeadDays = Number(At(row, kEventLead));
                record.Planned = Fields(At(row, kEventPlanned));
                record.Done = Fields(At(row, kEventDone));
                record.Created = Fields(At(row, kEventCreated));
                record.Changed = Fields(At(row, kEventChanged));
                record.IdNumber = Number(At(row, kEventId));
                auto* s = static_cast<CSupply*>(project->Supplies.NewElement());
                project->Supplies.Add(s);
                s->CreateFromProcurementRecord(record);
                supplyIds.insert(s->Id);
                // The supply's date and lead agree with its task's start.
                const TimeValue start = task->GetStart(false);
                CCalendar* calendar = task->GetCalendar();
                if (s->LeadToTask.Seconds != 0 || s->Date == 0) {
                    s->Date = calendar ? calendar->AddWorkTime(start, s->LeadToTask.Seconds) : start + s->LeadToTask.Seconds;
                } else {
                    const int64_t lead = calendar ? calendar->GetWorkTime(start, s->Date) : s->Date - start;
                    s->LeadToTask.Seconds = std::min<int64_t>(lead, MaxDuration);
                }
                ++result.supplies;
            }
            project->SortSupplies();
            project->CalcSupplies(nullptr);
            project->Tasks.RenumberOutline();
        } catch (const db::CDbError& e) {
            failure = e.Message();
            throw;
        }
    });
    if (!read) {
        result.error = failure.empty() ? L"the procurement tables could not be read" : failure;
        result.tasks = result.supplies = 0;
        return result;
    }
    doc.SetRecalcFlag(true);
    doc.SetModifiedFlag(true);
    commit.Push(L"Read procurement data", Refresh::NoReview);
    result.ok = true;
    return result;
}

std::wstring RepeatedSupplyNumbers(CProject& project, int maxSupply) {
    std::wstring list;
    for (CBaseData* d : project.Tasks) {
        auto* t = static_cast<CTask*>(d);
        std::vector<int> seen;
        for (CBaseData* sd : t->Supplies) {
            const int n = SupplyNumber(*static_cast<CSupply*>(sd));
            if (n >= 1 && n <= maxSupply && std::find(seen.begin(), seen.end(), n) != seen.end())
                list += DisplayText(*t) + L"\n";
            seen.push_back(n);
        }
    }
    return list;
}

ProcurementWriteResult WriteProcurementSupplies(CProject& project, db::CConnection& db, int maxSupply) {
    ProcurementWriteResult result;
    const std::wstring repeated = RepeatedSupplyNumbers(project, maxSupply);
    if (!repeated.empty()) {
        result.error = repeated;
        return result;
    }
    // A number past the table's triples would name a column it lacks: the
    // write is refused before the table is emptied.
    for (CBaseData* d : project.Tasks) {
        auto* t = static_cast<CTask*>(d);
        for (CBaseData* sd : t->Supplies) {
            const int n = SupplyNumber(*static_cast<CSupply*>(sd));
            if (n > kProcurementSupplyColumns && n <= maxSupply) {
                result.error = Format(L"%s: supply number %d is beyond the import table's %d supplies", DisplayText(*t), n,
                                      kProcurementSupplyColumns);
                return result;
            }
        }
    }
    try {
        db.Begin();
        db.Execute(L"DELETE FROM " + db.Quote(kImport) + L" WHERE 1=1");
        for (CBaseData* d : project.Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (t->Supplies.empty()) continue;
            ++result.tasks;
            std::wstring columns = db.Quote(L"TEHTAVAID");
            std::vector<db::Param> params{db::Param::Int(t->Id)};
            for (CBaseData* sd : t->Supplies) {
                auto* s = static_cast<CSupply*>(sd);
                const int n = SupplyNumber(*s);
                if (n < 1 || n > maxSupply) continue;
                ++result.supplies;
                columns += L", " + db.Quote(L"SUUNNITELTU_PVM" + std::to_wstring(n)) + L", " +
                           db.Quote(L"VIIVEPVT" + std::to_wstring(n)) + L", " + db.Quote(L"VALMIS" + std::to_wstring(n));
                params.push_back(TimeParam(s->Date));
                params.push_back(db::Param::Real(static_cast<double>(CapDuration(s->LeadToTask.Seconds)) / kDaySeconds));
                params.push_back(db::Param::Str(s->Finished ? L"K" : L"E"));
            }
            columns += L", " + db.Quote(L"TARVE_ALKAA") + L", " + db.Quote(L"TEKIJA");
            params.push_back(TimeParam(t->GetDateValue(TaskField::EarlyStart)));
            params.push_back(db::Param::Str(kWriter));
            std::wstring marks;
            for (size_t i = 0; i < params.size(); ++i) marks += i ? L", ?" : L"?";
            auto insert = db.Prepare(L"INSERT INTO " + db.Quote(kImport) + L" (" + columns + L") VALUES (" + marks + L")");
            insert->Run(params);
        }
        db.Commit();
    } catch (const db::CDbError& e) {
        db.Rollback();
        result.error = e.Message();
        result.tasks = result.supplies = 0;
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace lumora::exchange
