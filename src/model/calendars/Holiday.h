// Calendar exceptions and milestone lines. One class serves both: in a
// calendar's exception list a span of whole days whose intervals replace the
// weekday pattern, in the milestone list a line at exact times whose ends may
// follow dates of the project or of tasks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/records/RecordDocument.h"
#include "model/records/Styles.h"
#include "model/calendars/WorkWeek.h"

namespace lumora {

class CCalendar;
class CProject;
class CVexoDocBase;

// The bar and text kinds (StyleKind) of an object's own fill and font, in
// the style given; false for other kinds.
bool GetFillOrTextStyle(int kind, CDrawing& style, const CFill& fill, const CText& text);
bool SetFillOrTextStyle(int kind, const CDrawing& style, CFill& fill, CText& text);

class CHoliday : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CHoliday)
public:
    CHoliday();
    // Copies every own field except the link kinds (0) and the project.
    CHoliday(const CHoliday& other);
    // Copies every own field and the owning calendar, not the rest of the
    // model-object part.
    CHoliday& operator=(const CHoliday& other);
    ~CHoliday() override;

    // Link kinds of StartInd and FinishInd.
    enum LinkKind : uint8_t {
        LinkFixed = 0,
        LinkProjectStart = 1,
        LinkStatusDate = 2,
        LinkProjectFinish = 3,
        LinkNow = 4,
        LinkStartOfStartTask = 5,
        LinkFinishOfStartTask = 6,
        LinkStartOfEndTask = 7,
        LinkFinishOfEndTask = 8,
    };
    static constexpr int kFieldCount = 28;

    // The effective dates: a milestone's linked date (also stored), else the
    // stored date.
    TimeValue GetLinkedStart();
    TimeValue GetLinkedFinish();
    // Sets the start (a day start unless a milestone) unless that would put
    // it after a non-zero finish; answers the start.
    TimeValue ClampStart(TimeValue t);
    // Sets the finish (23:59:59 of its day unless a milestone); a finish
    // before the start becomes the start; answers the finish.
    TimeValue ClampFinish(TimeValue t);

    // The calendar this exception belongs to (the model object's calendar
    // pointer), or null.
    CCalendar* OwnerCalendar() const {
        CCalendarRecord* owner = CalendarCache.load();
        return owner ? owner->Calendar() : nullptr;
    }

    // --- Model-object slots ---
    void Serialize(CVexoArchive& ar) override;
    bool IsFieldEditable(int field) override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldCount() override { return kFieldCount; }
    void GetFieldDef(int field, CFieldDef* def) override;
    std::wstring& GetFieldCaptionRef(int field) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text) override;
    void GetStyleOf(int field, CDrawing& style) override;
    int GetFieldText(int field, std::wstring& text) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    bool SetDateValue(int field, TimeValue time) override;
    bool SetFieldText(int field, std::wstring& text) override;
    TimeValue GetStart() override { return StartDate; }
    TimeValue GetFinish() override { return FinishDate; }
    CText* GetTextStyle() override { return &Text; }
    bool SetStyleFromText(const std::wstring& text, int field) override;
    void GetLabel(std::wstring& text, int mode) override;
    void AppendSqlColumns(std::wstring& columns, std::wstring& values) override;

    // The choice texts of fields 16, 18, 19, 21, 22, 23 and 24.
    static bool IsChoiceField(int field);
    static bool ChoiceText(int field, int index, std::wstring& text);
    // The definitions of the milestone list's fields (no object-dependent
    // bits).
    static void FillListFieldDef(int field, CFieldDef* def);

    // --- Members, in stored order ---
    CDocumentLink Document;
    uint8_t Field20Flag = 0;
    TimeValue StartDate = 0;
    TimeValue FinishDate = 0;
    CWorkDay WorkDay;
    CFill Fill;
    std::wstring Name;
    std::wstring Memo;
    uint8_t IsMilestone = 0;
    int32_t Field16Choice = 0;
    int32_t Field21Choice = 0;
    CText Text{11.0f, L"Arial"};
    int32_t Field18Choice = 0;
    int32_t Box[4] = {0, 0, 100, 100};
    int32_t Field19Choice = 0;
    int32_t Scale[2] = {100, 100};
    int32_t Setting1 = 0;
    int32_t Setting2 = -1;
    int32_t Setting3 = 0;
    uint8_t StartInd = 0;
    uint8_t FinishInd = 0;
    int32_t Angle = 90;
    int32_t StartTask = -1;
    int32_t EndTask = 0;
    CProjectLink Project;
    uint8_t FullVertArea = 0;
    int32_t RepeatCount = 0;
    int32_t RepeatMonth = 0;
    int32_t RepeatDay = 0;
    int32_t RepeatKind = 0;

private:
    friend class CCalendar;
    friend class CHolidayArray;
    TimeValue LinkedOrStored(uint8_t kind, TimeValue& stored);
    // The date of a link kind; false when the kind gives no linked date.
    bool LinkedDate(uint8_t kind, TimeValue& date);
    // The calendar whose exception list holds this object (set by the list).
    CCalendar* m_list = nullptr;
    // Tells the calendar that holds this exception that its dates or its day
    // changed.
    void NotifyList();
};

// The exception list of a calendar: CHoliday records in list order, owned.
// Every change of membership raises the version, which the calendar's lookup
// tables compare against.
class CHolidayArray {
public:
    CHolidayArray() = default;
    CHolidayArray(const CHolidayArray&) = delete;
    CHolidayArray& operator=(const CHolidayArray&) = delete;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    CHoliday& operator[](int i) { return *m_items[static_cast<size_t>(i)]; }
    const CHoliday& operator[](int i) const { return *m_items[static_cast<size_t>(i)]; }
    // An index outside the list raises CInvalidArgException.
    CHoliday& GetAt(int i);
    const CHoliday& GetAt(int i) const;
    // Appends a copy made by assignment; answers its index.
    int Add(const CHoliday& h);
    void InsertAt(int i, const CHoliday& h);
    void RemoveAt(int i);
    void RemoveAll();
    uint64_t Version() const { return m_version; }

private:
    friend class CCalendar;
    std::vector<std::unique_ptr<CHoliday>> m_items;
    CCalendar* m_owner = nullptr;
    uint64_t m_version = 1;
};

// The milestone lines of a document or project (data type 44).
class CMilestoneArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CMilestoneArray)
public:
    CMilestoneArray();
    ~CMilestoneArray() override;

    void SerializeAll(CVexoArchive& ar) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override;
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override { return CHoliday::kFieldCount; }
    CBaseData* NewElement() override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    int GetTypeCode() override { return DataType::Milestone; }
    int RemoveAll() override;
    std::wstring GetTypeName() override { return L"Milestone"; }
    void GetClassName(std::wstring& text) override;
    std::wstring GetTableName() override { return L"VertArea"; }

    // Makes the line's name unique among the lines (exact comparison), then
    // inserts it into the outline.
    CHoliday* InsertNamed(CHoliday* line);
    // Appends a copy (by assignment, with a new id) of each line.
    void CopyFrom(const CBaseDataList& lines);

    CHoliday* GetLine(int i) const { return static_cast<CHoliday*>(GetAt(i)); }
};

}  // namespace lumora
