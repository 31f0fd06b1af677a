#include "document/ServerProjectLink.h"

#include "document/VexoDoc.h"

namespace lumora {

namespace {
IServerProjectLink* g_link = nullptr;
}

IServerProjectLink* ServerProjectLink() { return g_link; }

void SetServerProjectLink(IServerProjectLink* link) { g_link = link; }

std::wstring CVexoDoc::ServerTimeStampOf(const std::wstring& projectId) {
    IServerProjectLink* link = ServerProjectLink();
    return link ? link->TimeStampOf(projectId) : std::wstring();
}

}  // namespace lumora
