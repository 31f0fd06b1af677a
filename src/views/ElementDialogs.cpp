#include "views/ElementDialogs.h"

#include <vector>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"

namespace lumora {

namespace {
IElementDialogs* g_dialogs = nullptr;
// The "something written" marks of the dialogs open, innermost last.
std::vector<bool*> g_open;
constexpr int kLinkType = 8, kTaskType = 1;
constexpr int kLinkCaption = 621, kTaskCaption = 106;
}  // namespace

IElementDialogs* ElementDialogs() { return g_dialogs; }
void SetElementDialogs(IElementDialogs* dialogs) { g_dialogs = dialogs; }

bool OpenElementDialog(const CElementDialogRequest& request) {
    if (!g_dialogs || !request.Document || !request.Element) return false;
    const int type = request.Element->GetTypeCode();
    if (type != kLinkType && type != kTaskType) return false;
    CEditCommit commit(request.Document);
    CProject* project = type == kTaskType && request.Element->pArray ? request.Element->Proj() : nullptr;
    // A task's image holds its links: the task list holds both.
    if (project) commit.Collection(&project->Tasks);
    else commit.Object(request.Element);
    CElementDialogRequest inner = request;
    inner.Commit = &commit;
    // A dialog opened from this one (a link row of its table) writes into
    // this one's step.
    bool nestedChanged = false;
    g_open.push_back(&nestedChanged);
    CElementDialogResult result;
    try {
        result = type == kLinkType ? g_dialogs->EditLink(inner) : g_dialogs->EditTask(inner);
    } catch (...) {
        g_open.pop_back();
        throw;
    }
    g_open.pop_back();
    const bool changed = result.Changed || nestedChanged;
    if (changed && !g_open.empty()) *g_open.back() = true;
    // Nothing written: the commit ends without a step.
    if (changed) commit.Push(type == kLinkType ? kLinkCaption : kTaskCaption);
    return result.Ok;
}

}  // namespace lumora
