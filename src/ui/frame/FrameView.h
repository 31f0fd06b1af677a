// A document view in the main window's client area, as the frame's tabs see
// it, and its own hold on the document's change notices. The view rebuilds
// and repaints itself after a change (a hidden one when its tab is chosen
// again); the frame keeps only its own panes. The document view implements
// it, tests use stand-ins.
#pragma once

#include <string>

#include "document/ChangeNotice.h"

namespace lumora {

class CBaseData;
class CVexoDoc;

// What a view asks of the window that holds it when a change arrives.
class IViewRefreshHost {
public:
    virtual ~IViewRefreshHost() = default;
    // Whether the refreshes of `doc` are held: while the window closes,
    // while several undo steps run, while it shows another document.
    virtual bool RefreshHeld(CVexoDoc& doc) = 0;
    // The window's refresh log.
    virtual void LogStep(const wchar_t* /*step*/) {}
};

class IFrameView {
public:
    virtual ~IFrameView() = default;
    // The tab's label.
    virtual std::wstring ViewName() const = 0;
    // The lowest user level that sees the view; -1 for every level.
    virtual int ViewUserLevel() const { return -1; }
    virtual bool IsViewVisible() const = 0;
    // Rebuilds the rows of the shown view parts; `rebuildTrees` also
    // refills their item trees.
    virtual void RefreshViewParts(bool rebuildTrees) = 0;
    // A tree rebuild was asked for this view (after it was loaded).
    virtual bool TreeRebuildRequested() const { return false; }
    // Whether the rows the view built on its first show are still those of
    // the document; the refreshes of an open then keep them.
    virtual bool RowsFresh() { return false; }
    virtual void ClearTreeRebuildRequest() {}
    // Repaints the shown view parts, each window once, the charts' time
    // slider with them.
    virtual void RedrawViewParts(CBaseData* object) = 0;
    // The options' view settings changed: the parts take them and, with
    // `redraw`, repaint.
    virtual void ApplyViewSettings(bool /*redraw*/) {}
    // The shown view repaints its parts as they stand (no rows rebuilt).
    virtual void RepaintParts() {}
    // The status bar's zoom slider moved to `position` of 0..`maximum`:
    // the view's visible span follows it.
    virtual void ApplyTimeSlider(int /*position*/, int /*maximum*/) {}
    // The planner let go of the slider's thumb at `position`: the view's
    // range keeps its span and moves to where the thumb stands.
    virtual void ReleaseTimeSlider(int /*position*/, int /*maximum*/) {}
    // The status bar's Value box: its text goes into the active table's
    // current cell, as typed there.
    virtual void StoreCellValue(const std::wstring& /*text*/) {}

    // Hears `doc`'s changes from now on, held back by `host`; the hold ends
    // with the view, or with StopListening when the view leaves its window.
    void ListenTo(CVexoDoc& doc, IViewRefreshHost& host);
    void StopListening();
    bool IsListening() const { return m_changes.Document() != nullptr; }
    // The view is shown again: a change that passed it by while it was
    // hidden rebuilds its rows now, once.
    void CatchUp();

private:
    void OnChange(CVexoDoc& doc, const CChangeNotice& notice);
    IViewRefreshHost* m_host = nullptr;
    bool m_stale = false;
    CChangeSubscription m_changes{[this](CVexoDoc& doc, const CChangeNotice& notice) { OnChange(doc, notice); }};
};

}  // namespace lumora
