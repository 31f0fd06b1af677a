// The document, its projects and its calendars as the records see them.
//
// They lie in rooms above the records, which know them only by name and reach
// them through faces of their own: the document implements CRecordDocument, a
// project is a CProjectRecord and a calendar a CCalendarRecord. A collection
// and an archive hold their document and project by links that keep both
// faces (RoomLink.h); a calendar's record knows its calendar, and an
// element answers whether it is a calendar (CBaseData::AsCalendar), so the
// records convert nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/core/Types.h"
#include "model/core/Values.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"

namespace lumora {

class CBaseArray;
class CBaseData;
class CHierArray;
class CObject;
class CVexoDocBase;
class CProject;
class CCalendar;

// What the model tells the windows of its document, which sends it on as a
// change notice of the same kind: the model names no window.
enum class ModelNotice : uint8_t {
    NoCurrentElement,  // elements go, or a project changed wholesale: none is current
    Properties,        // the properties pane is to read its element again
    Message,           // a text for the message bar
};

// What the records of a document ask of it: the edit commit, the refresh
// notices, the current element, the collections by type code, the calendar
// and project lists, and the flags that storing and loading read.
class CRecordDocument {
public:
    CRecordDocument() = default;
    virtual ~CRecordDocument() = default;
    CRecordDocument(const CRecordDocument&) = delete;
    CRecordDocument& operator=(const CRecordDocument&) = delete;

    // The collection of a data type, of the document or of a project (index
    // -1: the current project); null when there is none. Never fails.
    virtual CBaseArray* GetDataArray(int typeCode, int projectIndex = -1) = 0;
    // The document's calendar list and project list as collections.
    virtual CBaseArray& CalendarList() = 0;
    virtual CHierArray& ProjectList() = 0;

    // --- Undo ---
    // Steps are the document layer's: the model's edits declare what they
    // change to a commit (EditCommit.h), which the document records.
    //
    // Set while a gesture's commit is open (its inner operations record no
    // steps of their own) and while an undo step is applied.
    bool UndoSuppressed = false;
    // The same switch for a piece of work that records no steps of its own
    // (a bool, not a counter: one resume ends any number of suspends).
    void SuspendUndo() { UndoSuppressed = true; }
    void ResumeUndo() { UndoSuppressed = false; }

    // --- The edit commit (EditCommit.h): the document keeps the open
    // gesture, a commit is its handle ---
    // Opens a commit: its level in the open gesture (0: the outermost), or
    // -1 when the document takes no commit now. Without `record` the
    // commit's declarations record nothing.
    // The model's base records nothing: it counts the levels, and the
    // outermost push of a gesture that declared anything asks for the
    // scheduling run (unless Refresh::NoRecalc) and one refresh.
    virtual int OpenCommit(bool /*record*/) { return m_commitLevels++; }
    // How many parts the open gesture holds (a failed commit puts back
    // those it added).
    virtual size_t CommitParts() const { return 0; }
    virtual void TouchCommit(int /*level*/, const CEditTouch& /*touch*/) { m_commitTouched = true; }
    virtual void PushCommit(int level, const CEditCaption& /*caption*/, int flags) {
        if (level != 0 || !m_commitTouched) return;
        m_commitTouched = false;
        if (!(flags & Refresh::NoRecalc)) SetRecalcFlag();
        RefreshAfterChange(0, nullptr, flags);
    }
    // Ends the commit of that level; with `revert` the parts from
    // `firstPart` on are put back first.
    virtual void CloseCommit(int level, size_t /*firstPart*/, bool /*revert*/) {
        m_commitLevels = level;
        if (level == 0) m_commitTouched = false;
    }
    // Forgets the cached pointer of every element to the calendar (null:
    // to any calendar), so that the next access looks it up again by id;
    // run before a calendar goes and when a collection is emptied.
    virtual void RecalcTaskPools(CCalendar* /*calendar*/) {}
    // The central refresh after a change (the frame's side).
    virtual void RefreshAfterChange(int /*hint*/, CBaseData* /*object*/, int /*flags*/) {}
    // Tells the document's windows (`text`: the message bar's).
    virtual void Tell(ModelNotice /*notice*/, const std::wstring& /*text*/ = {}) {}

    void SetRecalcFlag(bool value = true) { RecalcNeeded = value; }
    // The password flags ask for protection that the password has not lifted.
    bool IsWriteProtected() const { return (PasswordFlags & 0x2000) != 0 && !PasswordGiven; }

    bool RecalcNeeded = false;
    bool SettingsChanged = false;
    bool LookupIndexFlag = false;
    CProjectLink MasterProject;
    int32_t PasswordFlags = 0;
    bool PasswordGiven = false;
    // The currency text written after roll-up totals of money fields.
    std::wstring CurrencyText;

    // Load flags that the collections read while they are stored or loaded.
    bool WithoutFieldDefs = false;  // no field records are written or read
    bool DiscardReading = false;    // collections are read into copies that are thrown away
    bool MergeLoad = false;         // lists are not emptied before they load
    bool DiscardCalendars = false;  // calendars read from the file are dropped

private:
    int m_commitLevels = 0;
    bool m_commitTouched = false;
};

// A project as the records of its lists see it.
class CProjectRecord : public CBaseHier {
public:
    bool IsSubProjectOfDocument() const { return SubProjectNo > 0 || !File.empty(); }

    std::wstring Name;
    std::wstring File;
    int32_t SubProjectNo = -1;
    // The deepest outline level found by SortByOutline.
    int32_t MaxOutlineLevel = 0;
};

// A calendar as the records that use it see it: its name, its work lengths
// and the working seconds between two times. The records hold calendars by
// this face and hand them up as the calendar they are.
class CCalendarRecord : public CBaseHier, public IWorkLengths {
public:
    // Working seconds between two times, negative when `from` is later.
    virtual int64_t WorkTimeBetween(TimeValue from, TimeValue to) const = 0;
    CCalendarRecord* AsCalendar() final { return this; }
    // The calendar whose record this is.
    CCalendar* Calendar() const { return m_calendar; }

    std::wstring Name;

protected:
    // The calendar names itself, where its class is known.
    explicit CCalendarRecord(CCalendar* self) : m_calendar(self) {}

private:
    // Records are not copied (CBaseData), so this stays the calendar's own.
    CCalendar* const m_calendar;
};

inline CRecordDocument* RecordOf(const CDocumentLink& document) { return document.Record(); }
inline CProjectRecord* RecordOf(const CProjectLink& project) { return project.Record(); }
// The calendar that the element is, as the records see it and as the
// calendars name it; null for any other element.
inline CCalendarRecord* CalendarRecordOf(CBaseData* element) { return element ? element->AsCalendar() : nullptr; }
inline CCalendar* CalendarOf(CBaseData* element) {
    CCalendarRecord* record = CalendarRecordOf(element);
    return record ? record->Calendar() : nullptr;
}

// The active document of the main window; model objects outside any
// collection take their calendar from it.
CDocumentLink ActiveDocument();
void SetActiveDocument(CDocumentLink doc);

// While one stands, elements of the document that fall back to its default
// calendar (CBaseData::GetCalendar) take the one it found at its start
// instead of looking the list up again. For a scheduling run, which changes
// no calendar list; opened on the calling thread before any parallel loop.
class DefaultCalendarScope {
public:
    explicit DefaultCalendarScope(const CDocumentLink& doc);
    template <class Document>
    explicit DefaultCalendarScope(Document* doc) : DefaultCalendarScope(CDocumentLink(doc)) {}
    ~DefaultCalendarScope();
    DefaultCalendarScope(const DefaultCalendarScope&) = delete;
    DefaultCalendarScope& operator=(const DefaultCalendarScope&) = delete;

    // The calendar that a scope holds for the document, or null.
    static CCalendarRecord* Find(const CVexoDocBase* doc);

private:
    const CVexoDocBase* previousDoc_;
    CCalendarRecord* previousCal_;
};

}  // namespace lumora
