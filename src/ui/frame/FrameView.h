// What the main window's refresh asks of a document view in its client
// area; the document view implements it, tests use stand-ins.
#pragma once

#include <string>

namespace lumora {

class CBaseData;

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
    // The status bar's zoom slider moved to `position` of 0..`maximum`:
    // the view's visible span follows it.
    virtual void ApplyTimeSlider(int /*position*/, int /*maximum*/) {}
    // The status bar's Value box: its text goes into the active table's
    // current cell, as typed there.
    virtual void StoreCellValue(const std::wstring& /*text*/) {}
};

}  // namespace lumora
