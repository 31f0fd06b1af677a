// One gesture, one commit.
//
// Every change a planner makes (a cell typed, a paste, a drag from press to
// release, a dialog's OK, a ribbon command) and every edit operation of the
// model runs inside one commit of its document. The gesture opens the
// commit, says what it is about to touch, changes the model and pushes:
//
//     CEditCommit commit(doc);
//     commit.Field(task, TaskField::PlanDur);    // before the change
//     task->SetFieldText(TaskField::PlanDur, text);
//     commit.Push(kCaptionCellEdit);             // one step, upkeep, notice
//
// A declaration records the state it names at once, so that the step holds
// the state from before the change; the commit picks the kind of undo step
// from what is declared (a field, an element, a collection, the model), the
// caller never does. Push then stores the one undo step, asks for the
// scheduling run when the model was touched (unless Refresh::NoRecalc),
// runs the document's upkeep (the model's steps of the central refresh, with
// the flags given) and publishes one change notice to every subscriber.
//
// - Nothing declared, or all that was declared reads the same after the
//   change: Push does nothing at all (no step, no upkeep, no notice). So a
//   gesture declares right before its first real change, not on the press.
// - Left without Push: when an exception leaves the commit, the declared
//   state is put back and no step stays; otherwise the gesture found nothing
//   to change and the commit ends quietly. Revert puts the state back on
//   purpose (a cancelled drag).
// - Opened while another commit of the same document is open, a commit
//   joins it and its Push ends only itself; the outermost Push makes the
//   step. So an edit operation of the model that opens its own commit
//   becomes part of the gesture that calls it: its declarations stand for
//   the gesture while the gesture has recorded nothing yet, and add nothing
//   once it has (the gesture's own declarations hold what it has its inner
//   operations change).
// - A declaration that an earlier one of the gesture holds adds nothing (a
//   field of a task in a collection declared before).
// - Declarations none of which holds the others (two collections) make one
//   step of several parts, applied in turn.
// - While undo is off (the options, or a depth below 1) declarations record
//   nothing: Push still runs the upkeep and the notice, and a failed gesture
//   cannot be put back. With `record` false the same holds for one commit
//   (a table that keeps no history).
// - While an undo step is being applied, commits do nothing.
//
// Without a document a commit does nothing. Only the document's thread
// (the user interface's) opens commits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records/RoomLink.h"

namespace lumora {

class CBaseArray;
class CBaseData;
class CHierArray;
class CObject;
class CRecordDocument;
class CVexoDocBase;

// Flag bits of the central refresh (Push, CVexoDoc::RefreshAfterChange and
// the main window's): a set bit skips its step (0x800 forces one).
namespace Refresh {
constexpr int NoPanels = 0x1;
constexpr int NoProperties = 0x2;
constexpr int NoDateButtons = 0x4;
constexpr int NoRerun = 0x8;
constexpr int NoViews = 0x10;
constexpr int NoLookupIndexes = 0x20;
constexpr int NoLinkPreparation = 0x40;
constexpr int NoVisibleRebuild = 0x80;
constexpr int NoWaitCursor = 0x100;
constexpr int NoRecalc = 0x200;
constexpr int NotModified = 0x400;
constexpr int RebuildAllViews = 0x800;
// The refreshes of an open and of a new size: views whose rows are still
// fresh from their first show keep them.
constexpr int KeepFreshRows = 0x1000;
// No model upkeep at all: a change of the views alone (the commit sets it
// when it touched nothing else).
constexpr int NoUpkeep = 0x2000;
// No review of the run's result (CProject::OfferScheduleFixes): the
// planner did not make this change here (an import, a load from a
// service), so the questions would be about someone else's plan.
constexpr int NoReview = 0x4000;
// What an edit in a table asks: no panels, properties, date buttons, rerun
// or wait cursor.
constexpr int TableEdit = NoPanels | NoProperties | NoDateButtons | NoRerun | NoWaitCursor;
}  // namespace Refresh

// What one declaration names.
struct CEditTouch {
    enum class What : uint8_t {
        Field,          // one field of an element
        Object,         // an element with its dependents
        Collection,     // a whole collection (or an element's state image)
        Items,          // the listed items of a collection
        Elements,       // listed elements that stay, go or are added, with the collection's order
        Outline,        // the outline codes and collapsed marks of a collection
        FieldSettings,  // a collection's field settings
        Model,          // every collection and project of the document
        Document,       // the whole document, views and settings included
        Settings,       // the settings record
        Forms,          // the form definitions
        Views,          // the document's views
        View,           // one view, by its index
        ViewPart,       // one part of a view, by the view's index and its own
        ViewSettings,   // a view window's settings, by their state image
    };
    What Kind = What::Model;
    CObject* Target = nullptr;
    int Field = -1;
    int View = -1, Part = -1;
    const std::vector<int>* Ids = nullptr;
};

// The caption a commit is pushed with: a string of the language resources,
// or a text of its own.
struct CEditCaption {
    int Id = -1;
    const std::wstring* Text = nullptr;
};

class CEditCommit {
public:
    explicit CEditCommit(CRecordDocument* doc, bool record = true);
    // A collection's or an archive's document (RoomLink.h).
    explicit CEditCommit(const CDocumentLink& doc, bool record = true);
    ~CEditCommit();
    CEditCommit(const CEditCommit&) = delete;
    CEditCommit& operator=(const CEditCommit&) = delete;

    // --- What the gesture touches, each declared before it changes ---
    // One field of an element: its old text and exact value (for a field
    // whose text changes more of a task, the task's state).
    CEditCommit& Field(CBaseData* element, int field);
    // A cell's field, widened by the field's bits: the element's collection
    // (FieldBit::WholeCollectionUndo), the element with its dependents
    // (FieldBit::WholeObjectUndo), else the one field. True when it declared
    // more than the field, whose step then is not named after the field.
    bool Cell(CBaseData* element, int field, uint64_t bits);
    // An element with what hangs on it: a task with its assignments,
    // efforts and supplies; a project with its tasks.
    CEditCommit& Object(CBaseData* element);
    // A whole collection, its items each with their dependents; given an
    // element, that element's state image.
    CEditCommit& Collection(CObject* collection);
    // The listed items of a collection.
    CEditCommit& Items(CBaseArray* collection, const std::vector<int>& ids);
    // Elements of a collection that the gesture deletes or changes, with what
    // hangs on them, and any it adds: the step holds those and the order and
    // outline of the collection, not every element (else the collection).
    CEditCommit& Elements(CBaseArray* collection, const std::vector<int>& ids);
    // The outline of a collection: codes and collapsed marks.
    CEditCommit& Outline(CHierArray* collection);
    // A collection's field settings: captions, options, formats.
    CEditCommit& FieldSettings(CBaseArray* collection);
    // The whole model: every collection and project, not the views.
    CEditCommit& Model();
    // The whole document, views and settings included.
    CEditCommit& Document();
    CEditCommit& Settings();
    CEditCommit& Forms();
    // The document's views; one view; one part of a view (indexes in the
    // document's view list and in the view).
    CEditCommit& Views();
    CEditCommit& View(int view);
    CEditCommit& ViewPart(int view, int part);
    // The settings of one view window, held by the state image of an
    // object that stands for them (its SerializeState): a change of the
    // views, so the model is neither recalculated nor marked.
    CEditCommit& ViewSettings(CObject* state);

    // --- The end ---
    // Ends the gesture (see above). The caption: a single field's step takes
    // the field's caption; a string id names a collection's or an element's
    // step after it ("Insert Tasks"); -1 or an empty text takes the kind's
    // own (whole-document kinds: string 110).
    void Push(int captionId = -1, int flags = 0);
    void Push(const std::wstring& caption, int flags = 0);
    // Puts back what the commit declared and ends it without a step.
    void Revert();
    // Whether the commit is open on a document and not yet ended.
    bool IsOpen() const { return m_level >= 0; }

private:
    CEditCommit& Touch(const CEditTouch& touch);
    void Close(bool revert);

    CRecordDocument* m_doc = nullptr;
    int m_level = -1;
    size_t m_firstPart = 0;
    int m_exceptions = 0;
};

}  // namespace lumora
