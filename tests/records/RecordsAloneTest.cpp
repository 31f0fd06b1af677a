// The records with no room above them: a document, a project and a
// collection as the records' own faces of them. The edit commit's levels and
// the one refresh of a gesture, a collection that reaches its document
// through its project's list, an element outside every collection that
// takes its calendar from the active document, and calendars held by the
// records' face of them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/core/Types.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/records/RecordDocument.h"
#include "platform/Exceptions.h"

namespace lumora::test {
namespace {

class CItem : public CBaseHier {
public:
    explicit CItem(int type) : m_type(type) {}
    int GetTypeCode(std::wstring* name) override {
        if (name) *name = L"Item";
        return m_type;
    }

private:
    int m_type;
};

class CItems : public CHierArray {
public:
    explicit CItems(int type) : CHierArray(11), m_type(type) {}
    int GetTypeCode() override { return m_type; }
    CBaseData* NewElement() override {
        auto* e = new CItem(m_type);
        e->pArray = this;
        return e;
    }

private:
    int m_type;
};

// A document of the records alone: its lists, and the refreshes it is
// asked for.
class CFaceDocument : public CRecordDocument {
public:
    CBaseArray* GetDataArray(int, int) override { return nullptr; }
    CBaseArray& CalendarList() override { return calendars; }
    CHierArray& ProjectList() override { return projects; }
    void RefreshAfterChange(int, CBaseData*, int flags) override { refreshes.push_back(flags); }
    CItems calendars{DataType::Calendar};
    CItems projects{DataType::Project};
    std::vector<int> refreshes;
};

// One refresh per gesture, after its outermost push, and only when the
// gesture declared something; the run is asked for unless the push says
// not to.
TEST(RecordsAlone, AGestureAsksOneRefreshAfterItsOutermostPushAndTheRunUnlessTold) {
    struct Case {
        const char* name;
        bool declare;
        int flags;
        size_t refreshes;
        bool run;
    };
    const std::vector<Case> cases = {
        {"declared", true, 0, 1, true},
        {"declared, no run", true, Refresh::NoRecalc, 1, false},
        {"nothing declared", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFaceDocument doc;
        CItems list(DataType::Task);
        CBaseData* item = list.NewElement();
        list.Add(item);
        {
            CEditCommit outer(&doc);
            {
                CEditCommit inner(&doc);
                EXPECT_TRUE(inner.IsOpen());
                if (c.declare) inner.Field(item, 9);
                inner.Push(-1, c.flags);
            }
            EXPECT_TRUE(doc.refreshes.empty()) << "an inner push refreshes nothing";
            outer.Push(-1, c.flags);
        }
        EXPECT_EQ(doc.refreshes.size(), c.refreshes);
        if (!doc.refreshes.empty()) EXPECT_EQ(doc.refreshes[0], c.flags);
        EXPECT_EQ(doc.RecalcNeeded, c.run);
        // The levels are closed again: the next gesture is an outermost one.
        doc.refreshes.clear();
        CEditCommit next(&doc);
        next.Field(item, 9);
        next.Push();
        EXPECT_EQ(doc.refreshes.size(), 1u);
    }
}

// A project's list reaches the document through the project's own list, and
// the document hears of a field renamed there. No room above sees a document
// or a project in them.
TEST(RecordsAlone, AProjectsListReachesTheDocumentThroughTheProjectsList) {
    CFaceDocument doc;
    doc.projects.Document = CDocumentLink::RecordsOnly(&doc);
    auto* project = new CProjectRecord;
    doc.projects.Add(project);
    CItems tasks(DataType::Task);
    tasks.Project = CProjectLink::RecordsOnly(project);

    EXPECT_EQ(RecordOf(tasks.GetReachableDoc()), &doc);
    EXPECT_EQ(tasks.GetReachableDoc().Get(), nullptr);
    EXPECT_EQ(RecordOf(project->GetDoc()), &doc);
    CItems loose(DataType::Task);
    EXPECT_EQ(RecordOf(loose.GetReachableDoc()), nullptr);

    tasks.InitFieldDefs();
    doc.SettingsChanged = false;
    tasks.MakeUniqueName(9, L"Own name");
    EXPECT_EQ(tasks.FieldName(9), L"Own name");
    EXPECT_TRUE(doc.SettingsChanged);
}

// An element outside every collection asks the active document: none gives
// no calendar, one without calendars is an error that names it.
TEST(RecordsAlone, AnElementOutsideEveryCollectionAsksTheActiveDocumentForItsCalendar) {
    CItem loose(DataType::Task);
    const CDocumentLink before = ActiveDocument();
    SetActiveDocument(nullptr);
    EXPECT_EQ(loose.GetCalendarRecord(), nullptr);
    CFaceDocument doc;
    SetActiveDocument(CDocumentLink::RecordsOnly(&doc));
    EXPECT_THROW(loose.GetCalendarRecord(), CInvalidArgException);
    SetActiveDocument(before);
}

// A calendar as the records alone know it: every other second works. No
// calendar class stands above it here.
class CHalfCalendar : public CCalendarRecord {
public:
    CHalfCalendar() : CCalendarRecord(nullptr) {}
    int GetTypeCode(std::wstring* name) override {
        if (name) *name = L"Calendar";
        return DataType::Calendar;
    }
    int64_t WorkTimeBetween(TimeValue from, TimeValue to) const override { return (to - from) / 2; }
    int64_t WeekWorkSeconds() const override { return 5 * DayWorkSeconds(); }
    int64_t DayWorkSeconds() const override { return 8 * 3600; }
};

// An element of a project's list takes its own calendar by id, else the
// document's first, and works by that calendar's face; a calendar answers
// as one, any other element not.
TEST(RecordsAlone, AnElementWorksByTheCalendarItNamesOrTheDocumentsFirst) {
    CFaceDocument doc;
    doc.projects.Document = CDocumentLink::RecordsOnly(&doc);
    auto* standard = new CHalfCalendar;
    auto* night = new CHalfCalendar;
    doc.calendars.Add(standard);
    doc.calendars.Add(night);
    ASSERT_NE(standard->Id, night->Id);
    auto* project = new CProjectRecord;
    doc.projects.Add(project);
    CItems tasks(DataType::Task);
    tasks.Project = CProjectLink::RecordsOnly(project);
    CBaseData* own = tasks.NewElement();
    CBaseData* plain = tasks.NewElement();
    tasks.Add(own);
    tasks.Add(plain);
    own->CalendarId = night->Id;

    EXPECT_EQ(own->GetCalendarRecord(), night);
    EXPECT_EQ(own->CalendarCache.load(), night) << "found by id, then kept";
    EXPECT_EQ(plain->GetCalendarRecord(), standard);
    EXPECT_EQ(plain->GetCalendar(), nullptr) << "no calendar class stands above this face";
    const TimeValue start = 1000, finish = 5000;
    EXPECT_EQ(own->GetOverlap(0, 10000, own->GetCalendarRecord(), nullptr, &start, &finish), 2000);

    EXPECT_EQ(CalendarRecordOf(night), night);
    EXPECT_EQ(CalendarRecordOf(own), nullptr);
    EXPECT_EQ(CalendarRecordOf(nullptr), nullptr);
    EXPECT_EQ(plain->SetCalendarPtr(night), nullptr);
    EXPECT_EQ(plain->CalendarId, night->Id);
    EXPECT_EQ(plain->GetCalendarRecord(), night);
    EXPECT_EQ(plain->SetCalendarPtr(own), nullptr) << "an element that is no calendar";
    EXPECT_EQ(plain->CalendarCache.load(), nullptr);
}

}  // namespace
}  // namespace lumora::test
