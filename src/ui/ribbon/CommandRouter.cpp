#include "ui/ribbon/CommandRouter.h"

#include <initializer_list>
#include <utility>

namespace lumora {

namespace {

using Outcome = CCommandRouter::Outcome;
using Hooks = CCommandRouter::Hooks;
using Claim = CCommandRouter::Claim;

bool In(int id, int first, int last) { return id >= first && id <= last; }

// A row that calls the import hook; a hooked import ends there, since a
// table hands the same id back to the frame.
CCommandRouter::PreRow ImportRow(int id) {
    return {id, id, [](CCommandRouter& r, int command) {
                if (!r.Handlers.Import) return Outcome::PassOn;
                r.Handlers.Import(command);
                return Outcome::Handled;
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

// --- Update conditions ---

const std::vector<CCommandRouter::UpdateRule>& CCommandRouter::UpdateRules() {
    using X = Extra;
    static const std::vector<UpdateRule> rows = [] {
        std::vector<UpdateRule> r;
        // E alone.
        for (auto [first, last] : std::initializer_list<std::pair<int, int>>{
                 {33290, 33290}, {33298, 33301}, {33304, 33307}, {33363, 33364}, {33367, 33368}, {33409, 33410},
                 {33479, 33485}, {33549, 33555}, {33255, 33256}, {33820, 33820}, {33879, 33879}, {548, 548},
                 {32884, 32885}, {32894, 32895}, {33735, 33736}, {32897, 32898}, {33097, 33098}, {33635, 33635},
                 {33026, 33026}, {33809, 33809}, {33800, 33800}, {33792, 33792}, {33794, 33794}, {33788, 33788},
                 {33910, 33910}, {34047, 34051}, {34081, 34081}, {34411, 34411}, {34505, 34505}, {34512, 34514},
                 {34601, 34601}, {34675, 34676}, {34932, 34932}, {34961, 34961}, {34964, 34966}, {491, 491},
                 {38, 38}, {35, 35}, {13000, 13299}, {34425, 34425}, {32900, 32900}})
            r.push_back({first, last, E});
        for (int id : {32799, 32800, 32867, 33829, 33291}) r.push_back({id, id, E | P | H});
        r.push_back({34504, 34504, E | P | A, X::PartNotForm});
        r.push_back({33646, 33647, E, X::MoveRows});
        r.push_back({32784, 32784, E, X::PlainTableWideEnough, L"ShowHideFieldInTableHeaderPopup"});
        r.push_back({32783, 32783, E, X::PlainTable});
        for (int id : {33786, 33793, 33799, 33795, 33810, 34074, 33847, 33737, 33739, 33763})
            r.push_back({id, id, GridEditable, X::NeedsTarget});
        r.push_back({33982, 33982, GridEditable, X::OneCell, L"ShowClipboardPanelInRibbonHome"});
        for (int id : {33271, 33272, 33273, 33274, 33727, 34534, 33814, 33904, 33778, 33828, 33943})
            r.push_back({id, id, Always});
        r.push_back({1998, 1998, Always, X::MessageBarCheck});
        r.push_back({1210, 1219, Always});
        r.push_back({1310, 1410, Always});
        r.push_back({33691, 33691, Always, X::None, L"ShowDuplicateViewInViewTabControl"});
        r.push_back({33742, 33742, Always, X::None, L"ShowLoadViewsInViewTabControl"});
        r.push_back({33782, 33782, E, X::PickedFormatCheck});
        r.push_back({34578, 34578, E, X::TaskTarget});
        return r;
    }();
    return rows;
}

const CCommandRouter::UpdateRule* CCommandRouter::FindUpdateRule(int id) {
    for (const UpdateRule& row : UpdateRules())
        if (In(id, row.First, row.Last)) return &row;
    return nullptr;
}

bool CCommandRouter::ApplyUpdateRule(int id, const Facts& f, CCmdUI& ui) {
    const UpdateRule* row = FindUpdateRule(id);
    if (!row) return false;
    ui = CCmdUI{};
    if (row->Needs & Always) {
        if (row->More == Extra::MessageBarCheck) ui.Checked = f.MessageBarShown;
        return true;
    }
    // A row that needs an edit target keeps the default state without one.
    const bool needsTarget = row->More == Extra::NeedsTarget || row->More == Extra::OneCell ||
                             row->More == Extra::PlainTable || row->More == Extra::PlainTableWideEnough;
    if (needsTarget && !f.Target) return true;
    bool on = true;
    if (row->Needs & E) on = on && f.Editable;
    if (row->Needs & P) on = on && !f.PreviewShown;
    if (row->Needs & A) on = on && f.ActivePart;
    if (row->Needs & H) on = on && f.Hierarchical;
    if (row->Needs & GridEditable) on = on && f.TargetEditable;
    switch (row->More) {
        case Extra::MoveRows:
            if (on && !f.PreviewShown && f.ActivePart) on = f.ProjectRowsInMulti || f.PartCanMoveRows;
            break;
        case Extra::PlainTableWideEnough: on = on && f.TargetPlainTable && f.TargetColumns > 2; break;
        case Extra::PlainTable: on = on && f.TargetPlainTable; break;
        case Extra::OneCell: on = on && f.TargetOneCell; break;
        case Extra::PartNotForm: on = on && !f.PartInFormMode; break;
        case Extra::TaskTarget:
            on = on && f.Target && f.TargetDataType == 1;
            ui.Checked = f.PickedTask;
            break;
        case Extra::PickedFormatCheck: ui.Checked = f.PickedFormat; break;
        default: break;
    }
    ui.Enabled = on;
    return true;
}

}  // namespace lumora
