// One gesture, one undo step. A command, a drag from mouse-down to
// mouse-up, a paste or a dialog's OK opens a scope: the scope records the
// gesture's step before anything changes and keeps the operations it calls
// from recording steps of their own until it closes. A scope opened inside
// another records nothing, so an operation that records its own step when
// called alone joins the step of the gesture that calls it.
#pragma once

#include <string>
#include <utility>

#include "model/schedule/project/DocumentBase.h"

namespace lumora {

class CUndoScope {
public:
    // Records through `record(doc)` when this is the outermost scope of the
    // document, then suppresses recording. Without a document it does
    // nothing.
    template <class Record>
    CUndoScope(CVexoDocBase* doc, Record&& record) : m_doc(doc) {
        if (!m_doc || m_doc->UndoSuppressed) return;
        std::forward<Record>(record)(*m_doc);
        m_doc->UndoSuppressed = true;
        m_outer = true;
    }
    // The step of a collection's (or an item's) state image.
    CUndoScope(CVexoDocBase* doc, CObject* target, int captionId, const std::wstring* name = nullptr)
        : CUndoScope(doc, [&](CVexoDocBase& d) { d.AddNamedUndo(target, captionId, name); }) {}
    ~CUndoScope() { Close(); }
    CUndoScope(const CUndoScope&) = delete;
    CUndoScope& operator=(const CUndoScope&) = delete;

    // Ends the gesture before the scope goes (a drag's mouse-up).
    void Close() {
        if (m_outer) m_doc->UndoSuppressed = false;
        m_outer = false;
    }
    // Whether this scope recorded the step.
    bool IsOuter() const { return m_outer; }

private:
    CVexoDocBase* m_doc;
    bool m_outer = false;
};

// Work that records no steps of its own while it runs: undo is suspended
// for the guard's lifetime and resumed on every way out. A guard taken
// while recording was already off leaves it off.
class CUndoSuspension {
public:
    explicit CUndoSuspension(CVexoDocBase* doc) : m_doc(doc && !doc->UndoSuppressed ? doc : nullptr) {
        if (m_doc) m_doc->SuspendUndo();
    }
    ~CUndoSuspension() {
        if (m_doc) m_doc->ResumeUndo();
    }
    CUndoSuspension(const CUndoSuspension&) = delete;
    CUndoSuspension& operator=(const CUndoSuspension&) = delete;

private:
    CVexoDocBase* m_doc;
};

}  // namespace lumora
