// The refresh rule of a document view: which change rebuilds its rows,
// which only repaints it, and when a hidden view waits for its tab.
#include "ui/frame/FrameView.h"

#include "model/records/EditCommit.h"

namespace lumora {

void IFrameView::ListenTo(CVexoDoc& doc, IViewRefreshHost& host) {
    m_host = &host;
    m_changes.Follow(&doc);
}

void IFrameView::StopListening() {
    m_changes.Follow(nullptr);
    m_host = nullptr;
    m_stale = false;
}

void IFrameView::CatchUp() {
    if (!m_stale) return;
    m_stale = false;
    RefreshViewParts(false);
}

void IFrameView::OnChange(CVexoDoc& doc, const CChangeNotice& notice) {
    // The window's own word is no change of the document: no hold keeps
    // it back.
    switch (notice.Kind) {
        case ChangeKind::ViewSettings: ApplyViewSettings(notice.Redraw); return;
        case ChangeKind::PartsRepaint: RepaintParts(); return;
        case ChangeKind::ItemTrees: RefreshViewParts(true); return;
        default: break;
    }
    if (!IsChange(notice.Kind) || !m_host || m_host->RefreshHeld(doc)) return;
    const int flags = notice.Flags;
    if (flags & Refresh::NoViews) return;
    const bool visible = IsViewVisible();
    if ((flags & Refresh::RebuildAllViews) || (!(flags & Refresh::NoVisibleRebuild) && visible)) {
        // An open's later refreshes keep the rows its first show built.
        if ((flags & Refresh::KeepFreshRows) && !notice.Recalculated && !TreeRebuildRequested() && RowsFresh()) {
            m_host->LogStep(L"rows kept");
        } else {
            RefreshViewParts(TreeRebuildRequested());
            ClearTreeRebuildRequest();
        }
    } else if (!visible) {
        // A hidden view is rebuilt when its tab is chosen.
        m_stale = true;
    }
    if (visible) RedrawViewParts(notice.Object);
}

}  // namespace lumora
