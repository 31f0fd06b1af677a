#include "ui/frame/CommandRouter.h"

namespace lumora {

namespace {

using Outcome = CCommandRouter::Outcome;
using Hooks = CCommandRouter::Hooks;
using Claim = CCommandRouter::Claim;

bool In(int id, int first, int last) { return id >= first && id <= last; }

// A row that calls the import hook and passes on.
CCommandRouter::PreRow ImportRow(int id) {
    return {id, id, [](CCommandRouter& r, int command) {
                if (r.Handlers.Import) r.Handlers.Import(command);
                return Outcome::PassOn;
            }};
}

}  // namespace

const std::vector<CCommandRouter::PreRow>& CCommandRouter::PreHandling() {
    static const std::vector<PreRow> rows = {
        {Cmd::ResetLayout, Cmd::ResetLayout,
         [](CCommandRouter& r, int) {
             if (r.Handlers.ResetLayout) r.Handlers.ResetLayout();
             return Outcome::PassOn;
         },
         Claim::IfHooked, [](const Hooks& h) { return static_cast<bool>(h.ResetLayout); }},
        ImportRow(Cmd::ImportTaskPools),
        ImportRow(Cmd::ImportResourcePools),
        ImportRow(Cmd::ImportPlaces),
        ImportRow(Cmd::ImportSupplyPools),
        ImportRow(Cmd::ImportMilestones),
        ImportRow(Cmd::ImportCalendars),
        ImportRow(Cmd::ImportCalendarsToo),
        ImportRow(Cmd::ImportAll),
        {Cmd::StorePreviousProgress, Cmd::StorePreviousProgress,
         [](CCommandRouter& r, int) {
             if (r.Handlers.StorePreviousProgress) r.Handlers.StorePreviousProgress();
             return Outcome::PassOn;
         }},
        {Cmd::ProjectDialog, Cmd::ProjectDialog,
         [](CCommandRouter& r, int) {
             if (r.Now().TargetEditable && r.Handlers.ProjectDialog &&
                 r.Handlers.ProjectDialog() == Outcome::NotHandled)
                 return Outcome::NotHandled;
             return Outcome::PassOn;
         }},
        {Cmd::CheckOutMark, Cmd::CheckOutMark,
         [](CCommandRouter& r, int) {
             if (r.Handlers.CheckOutMark && r.Handlers.CheckOutMark() == Outcome::NotHandled)
                 return Outcome::NotHandled;
             return Outcome::PassOn;
         }},
        {Cmd::StoredViewFirst, Cmd::StoredViewLast,
         [](CCommandRouter& r, int id) {
             if (r.Handlers.StoredView) r.Handlers.StoredView(id - Cmd::StoredViewFirst);
             return Outcome::PassOn;
         }},
        {Cmd::RecentViewsFirst, Cmd::RecentViewsLast,
         [](CCommandRouter& r, int id) {
             return r.Handlers.RecentViews ? r.Handlers.RecentViews(id - Cmd::RecentViewsFirst) : Outcome::NotHandled;
         }},
        {Cmd::ChooseModelFolder, Cmd::ChooseModelFolder,
         [](CCommandRouter& r, int) {
             if (r.Handlers.ChooseModelFolder && r.Handlers.ChooseModelFolder() == Outcome::Handled)
                 return Outcome::Handled;
             return Outcome::PassOn;
         },
         Claim::IfHooked, [](const Hooks& h) { return static_cast<bool>(h.ChooseModelFolder); }},
        {Cmd::ChooseImportTransportFolder, Cmd::ChooseImportTransportFolder,
         [](CCommandRouter& r, int id) {
             if (r.Handlers.ChooseTransportFolder) r.Handlers.ChooseTransportFolder(id);
             return Outcome::PassOn;
         },
         Claim::IfHooked, [](const Hooks& h) { return static_cast<bool>(h.ChooseTransportFolder); }},
        {Cmd::ChooseExportTransportFolder, Cmd::ChooseExportTransportFolder,
         [](CCommandRouter& r, int id) {
             if (r.Handlers.ChooseTransportFolder) r.Handlers.ChooseTransportFolder(id);
             return Outcome::PassOn;
         },
         Claim::IfHooked, [](const Hooks& h) { return static_cast<bool>(h.ChooseTransportFolder); }},
        {Cmd::ModelDocumentFirst, Cmd::ModelDocumentLast,
         [](CCommandRouter& r, int id) {
             return r.Handlers.ModelDocument ? r.Handlers.ModelDocument(id - Cmd::ModelDocumentFirst)
                                             : Outcome::NotHandled;
         },
         Claim::Hook, [](const Hooks& h) { return static_cast<bool>(h.ModelDocument); }},
        {Cmd::ImportTransportFirst, Cmd::ImportTransportLast,
         [](CCommandRouter& r, int id) {
             if (r.Handlers.Transport) r.Handlers.Transport(id - Cmd::ImportTransportFirst, true);
             return Outcome::PassOn;
         },
         Claim::Hook, [](const Hooks& h) { return static_cast<bool>(h.Transport); }},
        {Cmd::ExportTransportFirst, Cmd::ExportTransportLast,
         [](CCommandRouter& r, int id) {
             if (r.Handlers.Transport) r.Handlers.Transport(id - Cmd::ExportTransportFirst, false);
             return Outcome::PassOn;
         },
         Claim::Hook, [](const Hooks& h) { return static_cast<bool>(h.Transport); }},
        {Cmd::GridCommand, Cmd::GridCommand,
         [](CCommandRouter& r, int) {
             if (r.Handlers.GridCommand) r.Handlers.GridCommand();
             return Outcome::PassOn;
         },
         Claim::IfHooked, [](const Hooks& h) { return static_cast<bool>(h.GridCommand); }},
        {Cmd::FileClose, Cmd::FileClose,
         [](CCommandRouter& r, int) {
             if (r.Handlers.FileClose) r.Handlers.FileClose();
             return Outcome::Handled;
         },
         Claim::Hook, [](const Hooks& h) { return static_cast<bool>(h.FileClose); }},
        {Cmd::FileSaveAs, Cmd::FileSaveAs,
         [](CCommandRouter& r, int) {
             if (r.Handlers.FileSaveAs) r.Handlers.FileSaveAs();
             return Outcome::Handled;
         },
         Claim::Hook, [](const Hooks& h) { return static_cast<bool>(h.FileSaveAs); }},
        {Cmd::Nothing1, Cmd::Nothing2, [](CCommandRouter&, int) { return Outcome::Handled; }},
        {Cmd::Nothing3, Cmd::Nothing3, [](CCommandRouter&, int) { return Outcome::Handled; }},
        {Cmd::ShowSelectedView, Cmd::ShowSelectedView,
         [](CCommandRouter& r, int) {
             if (r.Handlers.ShowSelectedView) r.Handlers.ShowSelectedView();
             return Outcome::Handled;
         },
         Claim::Hook, [](const Hooks& h) { return static_cast<bool>(h.ShowSelectedView); }},
        // The project code and name boxes are left alone while the print
        // preview shows.
        {Cmd::ProjectCode, Cmd::ProjectName,
         [](CCommandRouter& r, int) { return r.Now().PreviewShown ? Outcome::Handled : Outcome::PassOn; }},
        {Cmd::RecentFileFirst, Cmd::RecentFileLast,
         [](CCommandRouter& r, int id) {
             return r.Handlers.RecentFile ? r.Handlers.RecentFile(id - Cmd::RecentFileFirst) : Outcome::NotHandled;
         },
         Claim::Hook, [](const Hooks& h) { return static_cast<bool>(h.RecentFile); }},
    };
    return rows;
}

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

    for (const PreRow& row : PreHandling()) {
        if (!In(id, row.First, row.Last)) continue;
        const Outcome outcome = row.Run(*this, id);
        if (outcome != Outcome::PassOn) return outcome;
    }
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
    for (const PreRow& row : PreHandling()) {
        if (!In(id, row.First, row.Last) || row.Has == Claim::None) continue;
        const bool hooked = row.Hooked && row.Hooked(Handlers);
        if (row.Has == Claim::Hook || hooked) return hooked;
    }
    if (!Chain) return false;
    for (ICommandTarget* target : Chain())
        if (target && target->HasCommand(id)) return true;
    return false;
}

}  // namespace lumora
