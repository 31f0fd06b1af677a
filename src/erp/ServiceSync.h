// The changes of a document loaded from the ERP service, sent back to its
// project in one request: the tasks and links added, changed and removed
// since the load (or since the last synchronisation the service took) and
// the project's name and code.
//
// A task or link is sent while it carries its mark; the marks are cleared
// and the lists of removed ids emptied only when the service answered with
// a 2xx status, so a failed run sends the same changes again and a second
// run without edits sends none. A task the service has not numbered goes
// under its phantom id, and links name it by that id, until the answer
// gives its number ("phantomId" and "id" in the answer's rows).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumora {
class CVexoDoc;
class CTask;
class CLink;
}  // namespace lumora

namespace lumora::erp {

class SyncRequest;

// The text by which the service knows a link's end: its number, else the
// phantom id under which it went to the service (made when it has none).
std::string ServiceTaskKey(CTask& task);

// One run's request and what it was built from.
struct SyncBatch {
    std::shared_ptr<SyncRequest> request;
    std::vector<CTask*> tasks;
    // The links sent, each with the phantom id it went under ("" for a
    // link the service has numbered).
    std::vector<std::pair<CLink*, std::string>> links;
};

// Builds the request of the document's first project from the marks and
// the lists of removed ids (only ids above 0 are sent).
SyncBatch BuildSyncRequest(CVexoDoc& doc);

// After the service took the request: marks cleared, the lists of removed
// ids emptied, and the numbers that the answer gives to phantom ids taken
// over. An answer without such rows is fine.
void TakeSyncAnswer(CVexoDoc& doc, const SyncBatch& batch, const std::string& answer);

enum class SyncMode {
    // Command 34967: dialogs as needed, failures in the error dialog.
    Command,
    // After a refresh: no dialog, Ctrl not read, everything told in the
    // message bar.
    Automatic,
};

// One synchronisation of the document; true when the service took it.
bool MirvoSync(CVexoDoc& doc, SyncMode mode);

}  // namespace lumora::erp
