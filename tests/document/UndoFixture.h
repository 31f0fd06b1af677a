// What the undo tests share: a listener that plays the main frame (it
// counts the document's refreshes and keeps the undo lists and message-bar
// texts), and the document's bytes with the change stamps left out.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "DocumentFixture.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "model/records/EditCommit.h"
#include "model/options/VexoData.h"

namespace lumora::test {

// A subscriber that keeps every notice's kind, and the change notices.
struct NoticeLog : IDocumentListener {
    void OnDocumentChanged(CVexoDoc&, const CChangeNotice& notice) override {
        kinds.push_back(notice.Kind);
        if (IsChange(notice.Kind)) changes.push_back(notice);
    }
    void Clear() {
        kinds.clear();
        changes.clear();
    }
    std::vector<ChangeKind> kinds;
    std::vector<CChangeNotice> changes;
};

class FrameStandIn : public IDocumentListener, public IViewTabs {
public:
    // Subscribes to the document and answers its view-tab question.
    void Attach(CVexoDoc& doc) {
        doc.Subscribe(this);
        doc.Tabs = this;
    }
    void Detach(CVexoDoc& doc) {
        doc.Unsubscribe(this);
        doc.Tabs = nullptr;
    }
    void OnDocumentChanged(CVexoDoc& doc, const CChangeNotice& notice) override {
        switch (notice.Kind) {
            case ChangeKind::Edit:
            case ChangeKind::Undo:
            case ChangeKind::Redo:
            case ChangeKind::Refresh:
                // The document ran its upkeep (the recalculation it asked
                // for among it) before it told the frame.
                ++refreshes;
                lastFlags = notice.Flags;
                break;
            case ChangeKind::Message:
                // An undo clears the bar first; only texts tell something.
                if (!notice.Text.empty()) bar.push_back(notice.Text);
                break;
            case ChangeKind::UndoLists:
                undo = doc.UndoCaptions();
                redo = doc.RedoCaptions();
                ++listChanges;
                break;
            case ChangeKind::ViewsRestored: restoredTabs.push_back(notice.ActiveTab); break;
            case ChangeKind::Repaint: ++repaints; break;
            default: break;
        }
    }
    int ActiveViewIndex(CVexoDoc&) override { return activeTab; }

    int refreshes = 0;
    int lastFlags = -1;
    int repaints = 0;
    int listChanges = 0;
    int activeTab = 0;
    std::vector<int> restoredTabs;
    std::vector<std::wstring> bar, undo, redo;
};

// One gesture through the edit commit: `declare` names what it touches
// (the step's state is taken there), `change` changes it, and the push ends
// it with the caption (no run: these tests look at the steps, and call the
// run where they want it). Answers the step the push stored, from its
// change notice: null when there was none (nothing changed, undo off).
inline CUndo* CommitStep(CVexoDoc& doc, const std::function<void(CEditCommit&)>& declare,
                      const std::function<void()>& change = {}, const CEditCaption& caption = {},
                      int flags = Refresh::NoRecalc) {
    struct StepCatch : IDocumentListener {
        void OnDocumentChanged(CVexoDoc&, const CChangeNotice& notice) override {
            if (notice.Kind == ChangeKind::Edit) step = notice.Step;
        }
        const CUndo* step = nullptr;
    } caught;
    CDocumentSubscription subscription(doc, caught);
    {
        CEditCommit commit(&doc);
        declare(commit);
        if (change) change();
        if (caption.Text) commit.Push(*caption.Text, flags);
        else commit.Push(caption.Id, flags);
    }
    for (auto& step : doc.UndoStack)
        if (step.get() == caught.step) return step.get();
    return nullptr;
}

// Options of one test: the depth and the switch go back afterwards.
// The undo depth and switch, and no offer of missing pools: the document's
// upkeep now runs at every refresh, and a pool made from a task outside the
// step is the pools' tests' concern, not the undo tests'.
struct UndoOptions {
    UndoOptions(int depth = 30, bool disabled = false)
        : depth(Options().UndoDepth, depth), disabled(Options().DisableUndo, disabled),
          pools(Options().CheckMissingPools, false) {}
    ValueGuard<int32_t> depth;
    ValueGuard<bool> disabled;
    ValueGuard<bool> pools;
};

// The clock stands still while the guard lives: saves stamp the projects
// with the time, and two saves compare only at one time.
struct PinnedClock {
    explicit PinnedClock(TimeValue t = TIME::MakeTime(2026, 3, 2, 9)) { TIME::SetFixedNow(t); }
    ~PinnedClock() { TIME::SetFixedNow(0); }
};

// Clears the change stamps of every element of the document: edits stamp
// them with the time of day, which no undo gives back.
void ClearStamps(CVexoDoc& doc);

// The streams of the document's file as a save writes them before it
// deflates them (the main stream and the seven revision streams), with the
// change stamps left out.
using DocumentImage = std::array<std::vector<uint8_t>, CVexoArchive::kLinkCount + 1>;

inline DocumentImage Bytes(CVexoDoc& doc) {
    ClearStamps(doc);
    auto set = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
    set->SetDocument(&doc);
    doc.SerializeDocument(set->Main());
    DocumentImage image;
    image[0] = set->Main().Bytes();
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) image[static_cast<size_t>(k) + 1] = set->Stream(k).Bytes();
    return image;
}

// Reads those streams into a document that holds nothing yet.
inline void ReadBytes(const DocumentImage& image, CVexoDoc& into) {
    std::array<std::optional<std::vector<uint8_t>>, CVexoArchive::kLinkCount> streams;
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) streams[static_cast<size_t>(k)] = image[static_cast<size_t>(k) + 1];
    auto set = CVexoArchiveSet::ForLoad(image[0], streams, CVexoVersion::CurrentRevision);
    set->SetDocument(&into);
    // As the opening does: a pass that refuses the image clears the mark.
    into.LoadAccepted = true;
    into.SerializeDocument(set->Main());
    EXPECT_TRUE(into.LoadAccepted);
}

// The same of the document that those streams read back into: the values
// that the model only widens between loads (the spans of pools, resources
// and places) and the marks that a load tidies are then those of a fresh
// load, so that documents with the same content compare equal whatever
// their histories.
inline DocumentImage Canonical(CVexoDoc& doc) {
    CVexoDoc scratch;
    ReadBytes(Bytes(doc), scratch);
    // The first save of a read project adds its entry to the save log.
    Bytes(scratch);
    return Bytes(scratch);
}

}  // namespace lumora::test
