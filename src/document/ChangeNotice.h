// What a document tells the windows that show it.
//
// Any number of listeners subscribe to a document (the main frame, views,
// panes, the status bar, tests); every notice goes to each of them, by their
// listening order and within it in the order they subscribed. A change reaches them as one notice after the
// document's upkeep has run: the gesture's commit, an undo or redo, or a
// refresh asked for without a change (after an open, a new size). The
// listener reacts (repaints, refills its pane) and never writes the model.
//
// The progress bar with the wait cursor, and the question which view tab is
// active, are no notices: each document has one window that answers them,
// through interfaces of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

class CBaseData;
class CDocView;
class CUndo;
class CVexoDoc;

enum class ChangeKind : uint8_t {
    // A change, after the upkeep: a pushed commit, an undo, a redo, a
    // refresh asked for (with or without a change before it).
    Edit,
    Undo,
    Redo,
    Refresh,
    // The side notices.
    UndoLists,         // the undo and redo lists changed
    Message,           // a text for the message bar (the model's too)
    Properties,        // the properties pane is to show its element again (the model's too)
    Recalculated,      // the scheduling run finished (RecalcAll)
    Repaint,           // an undo step changed collections the views show
    ViewsRestored,     // an undo step replaced the views: rebuild the tabs
    ViewRestored,      // an undo step put back one view's state
    RegistersRebuilt,  // the registers were built again
    // The model's word (ModelNotice::NoCurrentElement): elements go, none
    // is current.
    NoCurrentElement,
    // The window's word to its views, each of which acts on it alone:
    ViewSettings,  // the options' view settings changed: the parts lay out again (Redraw: and repaint)
    PartsRepaint,  // a file brought in collections: the shown views repaint their parts
    ItemTrees,     // the language changed: every view builds its rows and item trees again
};

// Whether a notice kind is a change (the views' refresh follows it).
inline bool IsChange(ChangeKind kind) { return kind <= ChangeKind::Refresh; }

struct CChangeNotice {
    ChangeKind Kind = ChangeKind::Refresh;
    // The changed element when one is known (the refresh's object), else null.
    CBaseData* Object = nullptr;
    // The refresh's flag bits (Refresh:: in EditCommit.h) and its hint.
    int Flags = 0;
    int64_t Hint = 0;
    // Edit: the step the commit stored (null when undo is off); Undo, Redo:
    // the steps applied.
    const CUndo* Step = nullptr;
    int Steps = 0;
    // Whether the upkeep ran the scheduling run.
    bool Recalculated = false;
    // The upkeep's steps in the order they ran (the frame's refresh log
    // shows them).
    std::vector<const wchar_t*> UpkeepSteps;
    // Message: the text. ViewsRestored, ViewRestored: the tab to activate
    // and the view put back.
    std::wstring Text;
    int ActiveTab = 0;
    CDocView* View = nullptr;
    // ViewSettings: the parts repaint once laid out.
    bool Redraw = false;
};

class IDocumentListener {
public:
    virtual ~IDocumentListener() = default;
    virtual void OnDocumentChanged(CVexoDoc& doc, const CChangeNotice& notice) = 0;
};

// When a listener hears a notice. The views rebuild their rows before the
// panes read the current element from them; the frame's own steps that come
// before the views (the palettes' marks, the date buttons) hear first.
enum class ListenOrder : uint8_t {
    BeforeViews,
    Views,
    Panes,
};

// The progress bar of the document's window, and its wait cursor: shown
// with a range, moved to a position, hidden. Opening moves it once per
// project of a multi-project file and once per view, saving the project
// files once per project; never per task.
class IDocumentProgress {
public:
    virtual ~IDocumentProgress() = default;
    virtual void ShowProgress(CVexoDoc& /*doc*/, int /*lower*/, int /*upper*/) {}
    virtual void SetProgress(CVexoDoc& /*doc*/, int /*position*/) {}
    virtual void HideProgress(CVexoDoc& /*doc*/) {}
    // The wait cursor around a refresh.
    virtual void BeginWait(CVexoDoc& /*doc*/) {}
    virtual void EndWait(CVexoDoc& /*doc*/) {}
};

// The document's window's view tabs.
class IViewTabs {
public:
    virtual ~IViewTabs() = default;
    // The index of the active view tab.
    virtual int ActiveViewIndex(CVexoDoc& doc) = 0;
};

// A listener's subscription for its lifetime: subscribes on construction
// and ends with it (or with the document, whichever goes first).
class CDocumentSubscription {
public:
    CDocumentSubscription() = default;
    CDocumentSubscription(CVexoDoc& doc, IDocumentListener& listener);
    ~CDocumentSubscription() { Reset(); }
    CDocumentSubscription(const CDocumentSubscription&) = delete;
    CDocumentSubscription& operator=(const CDocumentSubscription&) = delete;
    void Reset();

private:
    CVexoDoc* m_doc = nullptr;
    IDocumentListener* m_listener = nullptr;
    std::weak_ptr<bool> m_alive;
};

// A subscription that is a member of the window it serves: it hands each
// notice to its handler, follows the document it is pointed at, and ends
// with its owner, so that a closed window hears nothing. Every view's hold
// on its document is one of these.
class CChangeSubscription : public IDocumentListener {
public:
    using Handler = std::function<void(CVexoDoc&, const CChangeNotice&)>;
    explicit CChangeSubscription(Handler handler, ListenOrder order = ListenOrder::Views)
        : m_handler(std::move(handler)), m_order(order) {}
    ~CChangeSubscription() override { Follow(nullptr); }
    CChangeSubscription(const CChangeSubscription&) = delete;
    CChangeSubscription& operator=(const CChangeSubscription&) = delete;
    // Listens to `doc` from now on (null: to none); the same document again
    // changes nothing.
    void Follow(CVexoDoc* doc);
    // The document listened to; null once it is gone.
    CVexoDoc* Document() const { return m_alive.expired() ? nullptr : m_doc; }
    void OnDocumentChanged(CVexoDoc& doc, const CChangeNotice& notice) override {
        if (m_handler) m_handler(doc, notice);
    }

private:
    Handler m_handler;
    ListenOrder m_order;
    CVexoDoc* m_doc = nullptr;
    std::weak_ptr<bool> m_alive;
};

}  // namespace lumora
