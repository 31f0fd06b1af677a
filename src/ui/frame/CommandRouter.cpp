#include "ui/frame/CommandRouter.h"

namespace lumora {

namespace {

bool In(int id, int first, int last) { return id >= first && id <= last; }

}  // namespace

bool CCommandRouter::Route(int id, int code) {
    switch (PreHandle(id, code)) {
    case Outcome::Handled:
        return true;
    case Outcome::NotHandled:
        return false;
    case Outcome::PassOn:
        break;
    }
    return RouteToChain(id);
}

CCommandRouter::Outcome CCommandRouter::PreHandle(int id, int code) {
    const Hooks& h = Handlers;
    // The project code and name boxes commit when they lose the focus; the
    // cell value box is only a display.
    if (code == EditCode::KillFocus && (id == Cmd::ProjectCode || id == Cmd::ProjectName)) {
        const auto& commit = id == Cmd::ProjectCode ? h.CommitProjectCode : h.CommitProjectName;
        if (commit) commit();
        EditChanged = false;
    } else if (code == EditCode::Change && (id == Cmd::ProjectCode || id == Cmd::ProjectName)) {
        EditChanged = true;
    }
    // Notifications of the edit boxes are no commands of their own.
    if (code != 0) return Outcome::NotHandled;

    if (id == Cmd::ResetLayout && h.ResetLayout) h.ResetLayout();

    switch (id) {
    case 730:
    case 731:
    case 733:
    case 34590:
    case 34794:
    case 732:
    case 34513:
    case 34322:
        if (h.Import) h.Import(id);
        break;
    default:
        break;
    }

    if (id == Cmd::StorePreviousProgress && h.StorePreviousProgress) h.StorePreviousProgress();

    if (id == Cmd::ProjectDialog && Now().TargetEditable && h.ProjectDialog) {
        if (h.ProjectDialog() == Outcome::NotHandled) return Outcome::NotHandled;
    }

    if (id == Cmd::CheckOutMark && h.CheckOutMark) {
        if (h.CheckOutMark() == Outcome::NotHandled) return Outcome::NotHandled;
    }

    if (In(id, 17000, 17050) && h.StoredView) h.StoredView(id - 17000);

    if (In(id, 7000, 7015)) return h.RecentViews ? h.RecentViews(id - 7000) : Outcome::NotHandled;

    if (id == Cmd::ChooseModelFolder && h.ChooseModelFolder) {
        if (h.ChooseModelFolder() == Outcome::Handled) return Outcome::Handled;
    }

    if ((id == 49408 || id == 49664) && h.ChooseTransportFolder) h.ChooseTransportFolder(id);

    if (In(id, 49153, 49407)) return h.ModelDocument ? h.ModelDocument(id - 49153) : Outcome::NotHandled;

    if (In(id, 49409, 49663) && h.Transport) h.Transport(id - 49409, true);
    if (In(id, 49665, 49919) && h.Transport) h.Transport(id - 49665, false);

    if (id < Cmd::RecentFileFirst) {
        switch (id) {
        case Cmd::GridCommand:
            if (h.GridCommand) h.GridCommand();
            break;
        case Cmd::FileClose:
            if (h.FileClose) h.FileClose();
            return Outcome::Handled;
        case Cmd::FileSaveAs:
            if (h.FileSaveAs) h.FileSaveAs();
            return Outcome::Handled;
        case 33790:
        case 33791:
        case 33802:
            return Outcome::Handled;
        case Cmd::ShowSelectedView:
            if (h.ShowSelectedView) h.ShowSelectedView();
            return Outcome::Handled;
        case Cmd::ProjectCode:
        case Cmd::ProjectName:
            if (Now().PreviewShown) return Outcome::Handled;
            break;
        default:
            break;
        }
    }

    if (In(id, Cmd::RecentFileFirst, Cmd::RecentFileLast))
        return h.RecentFile ? h.RecentFile(id - Cmd::RecentFileFirst) : Outcome::NotHandled;

    return Outcome::PassOn;
}

bool CCommandRouter::RouteToChain(int id) {
    if (!Chain) return false;
    const std::vector<ICommandTarget*> chain = Chain();
    for (ICommandTarget* target : chain) {
        CCmdUI ui;
        if (!target || !target->OnUpdateCommand(id, ui)) continue;
        if (!ui.Enabled) return false;
        break;
    }
    for (ICommandTarget* target : chain)
        if (target && target->OnCommand(id)) return true;
    return false;
}

bool CCommandRouter::UpdateCommand(int id, CCmdUI& ui) {
    if (!Chain) return false;
    for (ICommandTarget* target : Chain())
        if (target && target->OnUpdateCommand(id, ui)) return true;
    return false;
}

bool CCommandRouter::HasHandler(int id) {
    const Hooks& h = Handlers;
    switch (id) {
    case Cmd::FileClose: return static_cast<bool>(h.FileClose);
    case Cmd::FileSaveAs: return static_cast<bool>(h.FileSaveAs);
    case Cmd::ShowSelectedView: return static_cast<bool>(h.ShowSelectedView);
    case Cmd::ResetLayout: if (h.ResetLayout) return true; break;
    case Cmd::GridCommand: if (h.GridCommand) return true; break;
    default: break;
    }
    if (In(id, Cmd::RecentFileFirst, Cmd::RecentFileLast)) return static_cast<bool>(h.RecentFile);
    if (In(id, 49153, 49407)) return static_cast<bool>(h.ModelDocument);
    if (In(id, 49409, 49663) || In(id, 49665, 49919)) return static_cast<bool>(h.Transport);
    if ((id == 49408 || id == 49664) && h.ChooseTransportFolder) return true;
    if (id == Cmd::ChooseModelFolder && h.ChooseModelFolder) return true;
    if (!Chain) return false;
    for (ICommandTarget* target : Chain())
        if (target && target->HasCommand(id)) return true;
    return false;
}

void CCommandTable::On(int id, std::function<void()> run, std::function<void(CCmdUI&)> update) {
    m_entries.push_back({id, id, run ? std::function<void(int)>([run](int) { run(); }) : nullptr,
                         update ? std::function<void(int, CCmdUI&)>([update](int, CCmdUI& ui) { update(ui); })
                                : nullptr});
}

void CCommandTable::OnRange(int first, int last, std::function<void(int)> run,
                            std::function<void(int, CCmdUI&)> update) {
    m_entries.push_back({first, last, std::move(run), std::move(update)});
}

bool CCommandTable::OnCommand(int id) {
    for (const Entry& e : m_entries)
        if (id >= e.First && id <= e.Last && e.Run) {
            e.Run(id);
            return true;
        }
    return false;
}

bool CCommandTable::HasCommand(int id) {
    for (const Entry& e : m_entries)
        if (id >= e.First && id <= e.Last && e.Run) return true;
    return false;
}

bool CCommandTable::OnUpdateCommand(int id, CCmdUI& ui) {
    for (const Entry& e : m_entries)
        if (id >= e.First && id <= e.Last && e.Update) {
            e.Update(id, ui);
            return true;
        }
    return false;
}

}  // namespace lumora
