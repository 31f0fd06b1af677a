#include "erp/ServiceSync.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <unordered_map>

#include "document/VexoDoc.h"
#include "erp/ServiceConnection.h"
#include "erp/TaskToModel.h"
#include "erp/model/ReadJson.h"
#include "erp/model/SyncRequest.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace lumora::erp {

namespace {

// A link's lag goes in days of eight hours.
constexpr double kLagDaySeconds = 28800.0;
// So much of a failure fits the message bar; the log has all of it.
constexpr size_t kBarChars = 240;

std::string Digits(int64_t n) { return std::to_string(n); }

std::shared_ptr<Dependency> DependencyOf(CLink& link, int64_t projectId) {
    auto d = std::make_shared<Dependency>();
    if (link.ErpId > 0) d->setId(link.ErpId);
    d->setProjectId(projectId);
    d->setExternalId(Digits(link.Id));
    if (link.Pred) d->setFrom(ServiceTaskKey(*link.Pred));
    if (link.Succ) d->setTo(ServiceTaskKey(*link.Succ));
    d->setType(link.GetErpLinkType());
    const int64_t lag = std::min<int64_t>(link.GetDuration().Seconds, std::numeric_limits<int32_t>::max());
    d->setLag(static_cast<double>(lag) / kLagDaySeconds);
    d->setLagUnit("day");
    d->setFromSide("top");
    d->setToSide("top");
    d->setActive(link.IsActive());
    return d;
}

// The service's number in an answer's row: a whole number above 0 that
// fits the document's ids, as a number or as its digits.
int32_t NumberOf(const web::json::value& v) {
    int64_t n = 0;
    if (v.is_number() && v.as_number().is_int64()) {
        n = v.as_number().to_int64();
    } else if (v.is_string()) {
        const std::string& s = v.as_string();
        if (s.empty() || s.size() > 10 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 0;
        n = std::stoll(s);
    }
    return n > 0 && n <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(n) : 0;
}

// phantom id -> number, from the rows of one change set of the answer.
std::unordered_map<std::string, int32_t> NumbersIn(const web::json::value& answer, const char* key) {
    std::unordered_map<std::string, int32_t> out;
    if (!answer.is_object() || !answer.has_field(key)) return out;
    const web::json::value& set = answer.at(key);
    if (!set.is_object() || !set.has_field("rows") || !set.at("rows").is_array()) return out;
    for (const auto& row : set.at("rows").as_array()) {
        if (!row.is_object() || !row.has_field("phantomId") || !row.has_field("id")) continue;
        if (!row.at("phantomId").is_string()) continue;
        if (const int32_t n = NumberOf(row.at("id")); n > 0) out.emplace(row.at("phantomId").as_string(), n);
    }
    return out;
}

std::wstring ForTheBar(const std::wstring& text) {
    std::wstring line;
    for (wchar_t c : text) {
        if (c == L'\r') continue;
        if (c == L'\n') {
            if (!line.empty() && line.back() != L' ') line += L' ';
            continue;
        }
        line += c;
    }
    while (!line.empty() && line.back() == L' ') line.pop_back();
    if (line.size() > kBarChars) line = line.substr(0, kBarChars) + L"...";
    return line;
}

}  // namespace

std::string ServiceTaskKey(CTask& task) {
    if (task.MirvoId > 0) return Digits(task.MirvoId);
    if (task.MirvoPhantomId.empty()) task.MirvoPhantomId = NewPhantomId();
    return ToUtf8(task.MirvoPhantomId);
}

SyncBatch BuildSyncRequest(CVexoDoc& doc) {
    SyncBatch batch;
    batch.request = std::make_shared<SyncRequest>();
    CProject* project = doc.GetProject(-1);
    auto meta = std::make_shared<ProjectMetadata>();
    meta->setId(doc.MirvoProjectId);
    auto tasks = std::make_shared<TaskChanges>();
    auto dependencies = std::make_shared<DependencyChanges>();
    std::vector<std::shared_ptr<Dependency>> addedLinks, updatedLinks;
    if (project) {
        meta->setName(ToUtf8(project->Name));
        meta->setCode(ToUtf8(project->Code));
        // The service's number of the project, which the load does not give
        // the document's own project.
        const int64_t projectId = doc.MirvoProjectId;
        std::vector<std::shared_ptr<Task>> added, updated;
        project->Tasks.ForEachInOutline([&](CBaseHier* h) {
            auto* t = static_cast<CTask*>(h);
            if (!t->MirvoAdded && !t->MirvoChanged) return;
            auto model = std::make_shared<Task>();
            MirvoTaskToModel(*t, model, false);
            model->setProjectId(projectId);
            (t->MirvoAdded ? added : updated).push_back(model);
            batch.tasks.push_back(t);
        });
        if (!updated.empty()) tasks->setUpdated(updated);
        if (!added.empty()) tasks->setAdded(added);
        std::vector<std::shared_ptr<Task>> removed;
        for (uint32_t id : project->Tasks.MirvoDeletedTaskIds) {
            if (id == 0 || id > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) continue;
            auto r = std::make_shared<Task>();
            r->setId(id);
            removed.push_back(r);
        }
        if (!removed.empty()) tasks->setRemoved(removed);

        for (CBaseData* d : project->Links) {
            auto* link = static_cast<CLink*>(d);
            if (!link->ErpAdded && !link->ErpChanged) continue;
            auto dep = DependencyOf(*link, projectId);
            std::string phantom;
            if (link->ErpAdded && link->ErpId <= 0) {
                phantom = ToUtf8(NewPhantomId());
                dep->setPhantomId(phantom);
            }
            (link->ErpAdded ? addedLinks : updatedLinks).push_back(dep);
            batch.links.emplace_back(link, phantom);
        }
        std::vector<std::shared_ptr<Dependency>> removedLinks;
        for (uint32_t id : project->MirvoDeletedLinkIds) {
            if (id == 0 || id > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) continue;
            auto r = std::make_shared<Dependency>();
            r->setId(id);
            removedLinks.push_back(r);
        }
        if (!removedLinks.empty()) dependencies->setRemoved(removedLinks);
    }
    dependencies->setAdded(addedLinks);
    dependencies->setUpdated(updatedLinks);
    batch.request->setProject(meta);
    batch.request->setTasks(tasks);
    batch.request->setDependencies(dependencies);
    return batch;
}

void TakeSyncAnswer(CVexoDoc& doc, const SyncBatch& batch, const std::string& answer) {
    web::json::value value;
    std::unordered_map<std::string, int32_t> taskNumbers, linkNumbers;
    if (!answer.empty() && ParseJson(answer, value).parsed) {
        taskNumbers = NumbersIn(value, "tasks");
        linkNumbers = NumbersIn(value, "dependencies");
    }
    for (CTask* t : batch.tasks) {
        t->MirvoAdded = t->MirvoChanged = false;
        if (t->MirvoId > 0 || t->MirvoPhantomId.empty()) continue;
        if (auto it = taskNumbers.find(ToUtf8(t->MirvoPhantomId)); it != taskNumbers.end()) {
            t->MirvoId = it->second;
            t->MirvoPhantomId.clear();
        }
    }
    for (const auto& [link, phantom] : batch.links) {
        link->ErpAdded = link->ErpChanged = 0;
        if (phantom.empty()) continue;
        if (auto it = linkNumbers.find(phantom); it != linkNumbers.end()) link->ErpId = it->second;
    }
    if (CProject* project = doc.GetProject(-1)) {
        project->Tasks.MirvoDeletedTaskIds.clear();
        project->MirvoDeletedLinkIds.clear();
    }
}

bool MirvoSync(CVexoDoc& doc, SyncMode mode) {
    if (!doc.MirvoLinked) return false;
    const bool automatic = mode == SyncMode::Automatic;
    doc.ShowMessageBar(L"Mirvo päivitys!");
    try {
        ConnectOptions options;
        options.Tenant = ToUtf8(doc.MirvoTenantId);
        options.Interactive = !automatic;
        if (automatic) options.Report = [&doc](const std::wstring& text) { doc.ShowMessageBar(ForTheBar(text)); };
        std::unique_ptr<CServiceSession> session = MirvoConnect(options);
        if (!session) return false;
        CRestConnection& api = session->Api();
        if (!api.AddHeader("content-type", "application/json")) return false;
        SyncBatch batch = BuildSyncRequest(doc);
        const std::string body = batch.request->toJson().serialize();
        const std::string path = "/api/projects/" + std::to_string(doc.MirvoProjectId) + "/sync";
        const std::string answer = api.FullRequestString("POST", path, body);
        if (session->LogResponse(api, answer)) return false;
        TakeSyncAnswer(doc, batch, answer);
        doc.ShowMessageBar(L"Mirvo päivitys valmis!");
        return true;
    } catch (const std::exception& e) {
        WriteLog(L"Mirvo: " + FromUtf8(e.what()));
        if (automatic) doc.ShowMessageBar(L"ExceptionError!");
        else ShowMessage(L"ExceptionError!");
        return false;
    }
}

}  // namespace lumora::erp
