// What a document asks of the project server, filled by the layer above
// (the application installs it). Without a link a document asks nothing:
// it knows no server time stamp and has no reservation to end.
#pragma once

#include <string>

namespace lumora {

class CVexoDoc;

class IServerProjectLink {
public:
    virtual ~IServerProjectLink() = default;
    // The time stamp that the server lists for a project ("%Y-%m-%dT%H:%M:%S");
    // empty when the server cannot say.
    virtual std::wstring TimeStampOf(const std::wstring& projectId) = 0;
    // Ends on the server the reservation of the document's project.
    virtual void Release(CVexoDoc& document) = 0;
    // File Save of a document linked to its server project; answers
    // whether it was saved (to the server, or as a file when the user
    // chose so).
    virtual bool SaveToServer(CVexoDoc& /*document*/) { return false; }
};

// The link in use, or null.
IServerProjectLink* ServerProjectLink();
// Installs a link (not owned); null removes it.
void SetServerProjectLink(IServerProjectLink* link);

}  // namespace lumora
