#include "views/ElementDialogs.h"

#include <vector>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"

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

namespace {
// A dialog that wrote anything tells the dialog around it, as above.
CElementDialogResult RunNested(const std::function<CElementDialogResult()>& run) {
    bool nestedChanged = false;
    g_open.push_back(&nestedChanged);
    CElementDialogResult result;
    try {
        result = run();
    } catch (...) {
        g_open.pop_back();
        throw;
    }
    g_open.pop_back();
    result.Changed = result.Changed || nestedChanged;
    if (result.Changed && !g_open.empty()) *g_open.back() = true;
    return result;
}
}  // namespace

bool OpenProjectDialog(const CElementDialogRequest& request, int caption) {
    if (!g_dialogs || !request.Document || !request.Element) return false;
    CEditCommit commit(request.Document);
    commit.Object(request.Element);
    CElementDialogRequest inner = request;
    inner.Commit = &commit;
    const CElementDialogResult result = RunNested([&] { return g_dialogs->EditProject(inner); });
    if (!result.Ok) {
        // What the dialog wrote while open goes again.
        if (result.Changed) {
            commit.Revert();
            request.Document->RefreshAfterChange(0, nullptr, 0);
        }
        return false;
    }
    commit.Push(caption);
    return true;
}

bool OpenTaskPoolDialog(const CElementDialogRequest& request, bool newPool,
                        const std::function<CBaseData*(CEditCommit&)>& before) {
    constexpr int kPoolCaption = 108;
    if (!g_dialogs || !request.Document) return false;
    if (request.ReadOnly) {
        // Nothing can change: no step.
        if (!request.Element || request.Element->GetTypeCode() != 3) return false;
        return RunNested([&] { return g_dialogs->EditTaskPool(request, newPool); }).Ok;
    }
    const bool wasModified = request.Document->Modified;
    CEditCommit commit(request.Document);
    CElementDialogRequest inner = request;
    inner.Commit = &commit;
    if (before) inner.Element = before(commit);
    if (!inner.Element || inner.Element->GetTypeCode() != 3) {
        commit.Revert();
        return false;
    }
    // The dialog's library button adds sub-pools: the step holds the whole
    // pool collection, not the pool alone.
    if (!before) commit.Collection(&request.Document->TaskPools());
    if (CProject* project = request.Document->GetProject(-1)) commit.Collection(&project->Tasks);
    const CElementDialogResult result = RunNested([&] { return g_dialogs->EditTaskPool(inner, newPool); });
    // Cancel keeps what was written, as for the other element dialogs;
    // a new pool left by Cancel before anything was written goes again, so
    // that Cancel leaves the document as it was.
    if (newPool && before && !result.Ok && !result.Changed) {
        commit.Revert();
        request.Document->SetModifiedFlag(wasModified);
        return false;
    }
    commit.Push(kPoolCaption);
    return result.Ok;
}

}  // namespace lumora
