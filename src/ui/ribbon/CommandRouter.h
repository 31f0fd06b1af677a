// The routing of every command of a main window: the frame first handles a
// fixed set of ids and id ranges itself, from one table in one order, then
// offers the command to the chain of targets (active view, document, frame,
// application), each a command table of its own. A command whose update
// handler disables it is refused, so that a key cannot run what the ribbon
// shows greyed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "views/CommandIds.h"
#include "views/CommandTable.h"

namespace lumora {

// Notification codes of the status bar's edit boxes.
namespace EditCode {
constexpr int Change = 0x300;
constexpr int KillFocus = 0x200;
}  // namespace EditCode

class CCommandRouter {
public:
    // What a pre-handling branch tells the routing.
    enum class Outcome {
        PassOn,     // go on with the next test and the chain
        Handled,    // stop: the command was handled (1)
        NotHandled  // stop with 0
    };

    // The frame's work behind each branch; an empty hook is a branch whose
    // work is not available here and passes on (or stops as the branch
    // does).
    struct Hooks {
        std::function<void()> CommitProjectCode, CommitProjectName;
        std::function<void()> ResetLayout;
        std::function<void(int id)> Import;
        std::function<void()> StorePreviousProgress;
        std::function<Outcome()> ProjectDialog;
        std::function<Outcome()> CheckOutMark;
        std::function<void(int index)> StoredView;
        std::function<Outcome(int index)> RecentViews;
        std::function<Outcome()> ChooseModelFolder;
        std::function<void(int id)> ChooseTransportFolder;
        std::function<Outcome(int index)> ModelDocument;
        std::function<void(int index, bool import)> Transport;
        std::function<void()> GridCommand;
        std::function<void()> FileClose;
        std::function<void()> FileSaveAs;
        std::function<void()> ShowSelectedView;
        std::function<Outcome(int index)> RecentFile;
    };

    // The frame's state that the branches test.
    struct State {
        bool PreviewShown = false;
        // The target document exists and may be edited.
        bool TargetEditable = false;
    };

    Hooks Handlers;
    std::function<State()> CurrentState;
    // The standard chain in its order; null entries are skipped.
    std::function<std::vector<ICommandTarget*>()> Chain;

    // Set by a change of the project code or name box, cleared by their
    // commit.
    bool EditChanged = false;

    // Routes a command: the pre-handling, then the chain. Answers whether
    // it was handled.
    bool Route(int id, int code = 0);
    // The pre-handling alone: Handled or NotHandled end the routing.
    Outcome PreHandle(int id, int code);
    // The chain alone: refused when an update handler disables the
    // command, else the first target that handles it.
    bool RouteToChain(int id);
    // The update state of a command from the first target with an update
    // handler for it; false when none has one.
    bool UpdateCommand(int id, CCmdUI& ui);
    // Whether a pre-handling branch or a target of the chain carries the
    // command out.
    bool HasHandler(int id);

    // What a row of the pre-handling tells HasHandler: nothing (the chain
    // answers), yes when its hook is set (else the chain answers), or its
    // hook alone answers.
    enum class Claim { None, IfHooked, Hook };
    // One row of the pre-handling: the ids it takes and its work.
    struct PreRow {
        int First, Last;
        Outcome (*Run)(CCommandRouter& router, int id);
        Claim Has = Claim::None;
        bool (*Hooked)(const Hooks& hooks) = nullptr;
    };
    // The pre-handling's rows in the order they are tested.
    static const std::vector<PreRow>& PreHandling();

    // --- The update conditions of the frame's own commands ---
    // What a condition tests, as the frame finds it when asked.
    struct Facts {
        bool Editable = false;      // E: the document exists and may be edited
        bool PreviewShown = false;  // not P
        bool ActivePart = false;    // A: the active view part has its window
        bool Hierarchical = false;  // H: A, and its data type is hierarchical
        bool Target = false;        // G: an edit target exists
        bool TargetEditable = false;
        bool TargetOneCell = false;      // its selection is one cell
        bool TargetPlainTable = false;   // it shows neither an explicit list nor a form
        int TargetColumns = 0;
        int TargetDataType = 0;
        bool PartInFormMode = false;
        bool PartCanMoveRows = false;
        bool ProjectRowsInMulti = false;  // project rows in a multi-project document
        bool MessageBarShown = false;
        bool PickedFormat = false, PickedTask = false;
    };
    enum Need : uint16_t {
        E = 1,
        P = 2,
        A = 4,
        H = 8,
        // The grid's document may be edited (needs an edit target).
        GridEditable = 16,
        // Enabled whatever holds (the check mark alone is the row's).
        Always = 32,
    };
    // How a row decides beyond its needs.
    enum class Extra : uint8_t {
        None,
        // Without an edit target the command keeps the default state.
        NeedsTarget,
        // 33646 and 33647: enabled while the preview shows or without a part,
        // else by the rows' kind.
        MoveRows,
        PlainTableWideEnough,  // 32784: more than 2 columns too
        PlainTable,            // 32783
        OneCell,               // 33982
        PartNotForm,           // 34504
        TaskTarget,            // 34578
        MessageBarCheck,       // 1998
        PickedFormatCheck,     // 33782
    };
    struct UpdateRule {
        int First, Last;
        uint16_t Needs;
        Extra More = Extra::None;
        // A user-level key whose item leaves its menu when off (empty: none).
        const wchar_t* Key = nullptr;
    };
    static const std::vector<UpdateRule>& UpdateRules();
    static const UpdateRule* FindUpdateRule(int id);
    // The state of a command by its row; false when no row names it.
    static bool ApplyUpdateRule(int id, const Facts& facts, CCmdUI& ui);

private:
    State Now() const { return CurrentState ? CurrentState() : State{}; }
};

}  // namespace lumora
