// The routing of every command of a main window: the frame first handles a
// fixed set of ids and id ranges itself, in one order, then offers the
// command to the chain of targets (active view, document, frame,
// application). A command whose update handler disables it is refused, so
// that a key cannot run what the ribbon shows greyed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumora {

// The state that an update handler gives a command.
struct CCmdUI {
    bool Enabled = true;
    bool Checked = false;
};

// One element of the routing chain.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    // Runs the command; false when the target has no handler for it.
    virtual bool OnCommand(int id) = 0;
    // Fills the command's state; false when the target has no update
    // handler for it.
    virtual bool OnUpdateCommand(int /*id*/, CCmdUI& /*ui*/) { return false; }
    // Whether the target carries the command out (without running it).
    virtual bool HasCommand(int /*id*/) { return false; }
};

// Command ids that the routing names.
namespace Cmd {
constexpr int ProjectCode = 33875;
constexpr int ProjectName = 33876;
constexpr int ProjectStart = 33672;
constexpr int StatusDate = 33694;
constexpr int CellValue = 33877;
constexpr int ResetLayout = 16910;
constexpr int StorePreviousProgress = 34126;
constexpr int ProjectDialog = 1997;
constexpr int CheckOutMark = 915;
constexpr int ChooseModelFolder = 49152;
constexpr int GridCommand = 33630;
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileClose = 57602;
constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
constexpr int FilePrint = 57607;
constexpr int FilePrintDirect = 57608;
constexpr int RecentFileFirst = 57616;
constexpr int RecentFileLast = 57631;
constexpr int AppExit = 57665;
constexpr int EditUndo = 57643;
constexpr int EditRedo = 57644;
constexpr int ShowSelectedView = 9995;
// The ERP service's button and its load entry.
constexpr int MirvoButton = 34964;
constexpr int MirvoLoad = 34965;
}  // namespace Cmd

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

private:
    State Now() const { return CurrentState ? CurrentState() : State{}; }
};

// A target of single ids with handlers and update handlers.
class CCommandTable : public ICommandTarget {
public:
    void On(int id, std::function<void()> run, std::function<void(CCmdUI&)> update = nullptr);
    void OnRange(int first, int last, std::function<void(int id)> run,
                 std::function<void(int id, CCmdUI&)> update = nullptr);
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI& ui) override;
    bool HasCommand(int id) override;

private:
    struct Entry {
        int First, Last;
        std::function<void(int)> Run;
        std::function<void(int, CCmdUI&)> Update;
    };
    std::vector<Entry> m_entries;
};

}  // namespace lumora
