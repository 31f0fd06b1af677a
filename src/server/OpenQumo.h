// What every server operation shares, and the three operations that stand
// on their own: the connection test of the login dialog, the time stamp
// that a document asks for while it loads a server project's file, and the
// release of a document's reservation when it is closed or saved as a local
// file. Each operation makes its own session, logs in, works, logs out and
// lets the session go; it reads the settings as they are when it starts.
// An error raised inside an operation is shown once, where the operation
// ends, and never passes out of it.
#pragma once

#include <memory>
#include <string>

#include "document/ServerProjectLink.h"
#include "server/QumoSession.h"
#include "server/QumoSettings.h"

namespace lumora {

class CVexoDoc;

// Makes a session in the holder (what it held goes first); answers the
// result code, below 0 with an empty holder.
int32_t CreateQumoSession(std::unique_ptr<CQumoSession>& holder, const QumoSettings& settings);

// Servers from 1.0.35 on are accepted: major, minor and build are compared
// in that order.
bool IsQumoVersionAccepted(const QumoVersion& version);

// Steps 1 to 4 of every login: a session as a required step (a failure is
// raised), the proxy when the settings use one, the login with the host,
// the session user name and the password. Answers the login's call.
QumoCall<std::wstring> RunQumoLogin(std::unique_ptr<CQumoSession>& holder, const QumoSettings& settings);
// Step 6: logs out and lets the session go.
void EndQumoLogin(std::unique_ptr<CQumoSession>& holder);

// Whether a login with the settings works on a server of an accepted
// version. A server it cannot read the version of, an old server and a
// proxy in the settings are shown; a refused login is not (the caller
// says so).
bool TestQumoConnection(const QumoSettings& settings);
bool TestQumoConnection();
// The login dialog's test button: whether a server answers at the address
// as typed, over TLS with the settings' authorities; no login, no proxy.
// Shows what it found; false for an empty address without a message.
bool TestQumoAddress(const std::wstring& host, const QumoSettings& settings);

// The time stamp that the server lists for the project whose id text is
// exactly `projectId`; empty when there is none or the server cannot say.
void GetQumoProjectTimeStamp(const std::wstring& projectId, std::wstring& stamp, const QumoSettings& settings);
void GetQumoProjectTimeStamp(const std::wstring& projectId, std::wstring& stamp);

// Ends on the server the reservation of the document's project. A release
// that fails is not reported.
void ReleaseQumoProject(CVexoDoc& document, const QumoSettings& settings);
void ReleaseQumoProject(CVexoDoc& document);

// The documents' link to the server, with the program's settings.
class CQumoDocumentLink : public IServerProjectLink {
public:
    std::wstring TimeStampOf(const std::wstring& projectId) override;
    void Release(CVexoDoc& document) override;
};

}  // namespace lumora
