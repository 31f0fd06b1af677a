// A table of commands: each row names an id (or a range of ids), its
// handler and the update handler that gives its enable and check state.
// Every target of the frame's routing (the view, its active part, the
// document, the frame, the application) keeps one; a new command is one row.
#pragma once

#include <functional>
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

// A target of single ids and id ranges with handlers and update handlers.
// A row whose update handler disables its command refuses to run it, and
// the command counts as handled.
class CCommandTable : public ICommandTarget {
public:
    void On(int id, std::function<void()> run, std::function<void(CCmdUI&)> update = nullptr);
    void OnRange(int first, int last, std::function<void(int id)> run,
                 std::function<void(int id, CCmdUI&)> update = nullptr);
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI& ui) override;
    bool HasCommand(int id) override;
    // Whether a row (with or without a handler) names the id.
    bool Names(int id) const;

private:
    struct Entry {
        int First, Last;
        std::function<void(int)> Run;
        std::function<void(int, CCmdUI&)> Update;
    };
    std::vector<Entry> m_entries;
};

}  // namespace lumora
