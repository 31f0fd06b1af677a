#include "erp/ServiceExport.h"

#include <exception>
#include <limits>

#include "document/VexoDoc.h"
#include "erp/ProjectToModel.h"
#include "erp/ServiceConnection.h"
#include "erp/model/ProjectPayload.h"
#include "erp/model/ReadJson.h"
#include "erp/model/Resource.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora::erp {

namespace {

constexpr int kNoCodeText = 34974;
constexpr int kExportedText = 34977;

// The service's number in an answer: a whole number above 0 within the
// document's ids; 0 for anything else.
int32_t IdIn(const std::string& answer) {
    web::json::value value;
    if (!ParseJson(answer, value).parsed || !value.is_object() || !value.has_field("id")) return 0;
    const web::json::value& id = value.at("id");
    if (!id.is_number() || !id.as_number().is_int64()) return 0;
    const int64_t n = id.as_number().to_int64();
    return n > 0 && n <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(n) : 0;
}

bool NamedIn(const std::vector<std::wstring>& names, const std::wstring& name) {
    for (const std::wstring& n : names)
        if (EqualsNoCase(n, name)) return true;
    return false;
}

}  // namespace

bool MirvoExport(CVexoDoc& doc) {
    CProject* project = doc.GetProject(-1);
    if (!project) return false;
    if (project->Code.empty()) {
        ShowErrorMessage(LoadResString(kNoCodeText));
        return false;
    }
    try {
        ConnectOptions options;
        options.AskTenant = true;
        std::unique_ptr<CServiceSession> session = MirvoConnect(options);
        if (!session) return false;
        CRestConnection& api = session->Api();
        if (!api.AddHeader("content-type", "application/json")) return false;

        std::shared_ptr<ProjectPayload> body = BeginProjectBody(doc, *project);

        // The service's resources, matched to the document's by plain name.
        const std::string list = api.FullRequestNoBody("GET", "/api/resources");
        if (session->LogResponse(api, list)) return false;
        std::vector<std::shared_ptr<Resource>> known;
        const JsonReadResult read = ReadJson(list, known);
        if (!read.ok()) {
            session->ShowError(session->ParseFailure("The service's resources cannot be read: " + read.error, list));
            return false;
        }
        std::vector<std::wstring> names;
        CResourcePoolArray& pools = doc.ResourcePools();
        for (const auto& r : known) {
            if (!r) continue;
            const std::wstring name = FromUtf8(r->getName());
            names.push_back(name);
            if (!r->idIsSet() || r->getId() <= 0 || r->getId() > std::numeric_limits<int32_t>::max()) continue;
            for (CBaseData* d : pools) {
                auto* pool = static_cast<CResourcePool*>(d);
                if (EqualsNoCase(pool->Name, name)) {
                    pool->MirvoId = static_cast<int32_t>(r->getId());
                    break;
                }
            }
        }

        // Each missing resource, created; its assignments need its number.
        bool stopped = false;
        pools.ForEachInOutline([&](CBaseHier* h) {
            if (stopped) return;
            auto* pool = static_cast<CResourcePool*>(h);
            if (NamedIn(names, pool->Name)) return;
            auto model = std::make_shared<Resource>();
            MirvoResourceToModel(*pool, model);
            const std::string answer = api.FullRequestString("POST", "/api/resources", model->toJson().serialize());
            if (session->LogResponse(api, answer)) {
                stopped = true;
                return;
            }
            const int32_t id = IdIn(answer);
            if (id <= 0) {
                session->ShowError("The service gave the new resource \"" + ToUtf8(pool->Name) +
                                   "\" no number; the project was not exported.\r\nResponse Body:\r\n" + answer +
                                   "\r\n");
                stopped = true;
                return;
            }
            pool->MirvoId = id;
        });
        if (stopped) return false;

        FinishProjectBody(doc, *project, *body);
        const std::string answer = api.FullRequestString("POST", "/api/projects", body->toJson().serialize());
        if (session->LogResponse(api, answer)) return false;
        session->RememberLogin();
        ShowMessage(LoadResString(kExportedText));
        return true;
    } catch (const std::exception& e) {
        WriteLog(L"Mirvo: " + FromUtf8(e.what()));
        ShowMessage(L"ExceptionError!");
        return false;
    }
}

}  // namespace lumora::erp
