// The base of every model object. Its virtual table is the common interface
// of the whole model: views, tables, forms, filters, formulas, importers and
// exporters read and write objects only through the numbered field interface
// and the other slots declared here.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/records/PropertyName.h"
#include "model/records/RoomLink.h"
#include "model/records/Styles.h"
#include "model/core/TextUtil.h"
#include "model/core/Types.h"
#include "model/core/Values.h"
#include "platform/Object.h"

namespace lumora {

class CBaseArray;
class CBaseDataList;
class CCalendar;
class CCalendarRecord;
class CFieldDef;
class CEditCommit;
class CProject;
class CQFilter;
class CVexoArchive;
struct CRangedRead;
class CVexoDocBase;
class CViewPartQuery;
class CActuals;

// A hyperlink attached to one field (-1: the object as a whole).
class CHyperLink : public CObject {
    LUMORA_DECLARE_DYNCREATE(CHyperLink)
public:
    CHyperLink() = default;
    CHyperLink(int field, const std::wstring& text) : Field(field), Text(text) {}
    virtual void Serialize(CVexoArchive& ar);
    int32_t Field = -1;
    std::wstring Text;
};

// A comment attached to one field (-1: the object as a whole).
class CComment : public CObject {
    LUMORA_DECLARE_DYNCREATE(CComment)
public:
    CComment() = default;
    CComment(int field, const std::wstring& text) : Field(field), Text(text) {}
    virtual void Serialize(CVexoArchive& ar);
    int32_t Field = -1;
    std::wstring Text;
};

// One entry of a named string property bag.
class StringData : public CObject {
    LUMORA_DECLARE_DYNCREATE(StringData)
public:
    StringData() = default;
    StringData(std::wstring_view name, const std::wstring& value) : Name(name), Value(value) {}
    virtual void Serialize(CVexoArchive& ar);
    CPropertyName Name;
    std::wstring Value;
};

class CStringData3 : public CObject {
    LUMORA_DECLARE_DYNCREATE(CStringData3)
public:
    virtual void Serialize(CVexoArchive& ar);
    std::wstring Text1, Text2, Text3;
};

using CPropertyBag = std::vector<StringData>;

// The members that few objects set, in a block made on the first write (see
// CBaseData::BaseExtra): the run walks tasks and links without them.
struct CBaseExtra {
    std::vector<CHyperLink> HyperLinks;
    std::vector<CComment> Comments;
    std::wstring QumoId;
    CVexoUIntArray ActualFields;
    // The spare numbers of the record: only Extra18 is stored, and nothing
    // but a copy sets Extra16.
    int64_t Extra16 = 0;
    int32_t Extra15 = 0;
    int32_t Extra18 = 0;
    int32_t Extra24 = 0;
    bool IsEmpty() const {
        return HyperLinks.empty() && Comments.empty() && QumoId.empty() && ActualFields.empty() && Extra16 == 0 &&
               Extra15 == 0 && Extra18 == 0 && Extra24 == 0;
    }
};

// Base field numbers shared by every collection.
namespace BaseField {
enum : int { QumoID = 0, ID = 1, RN = 2, CalendarUID = 3, ProjName = 4, DurUnit = 5, Created = 6, Changed = 7, BGStyle = 8 };
constexpr int Count = 9;
}  // namespace BaseField

class CBaseData : public CObject {
    LUMORA_DECLARE_DYNCREATE(CBaseData)
public:
    CBaseData();
    CBaseData(const CBaseData&) = delete;
    CBaseData& operator=(const CBaseData&) = delete;
    ~CBaseData() override;

    // --- Virtual slots ---
    // Stores or loads the object.
    virtual void Serialize(CVexoArchive& ar);
    // The state image used by undo; nothing in the base.
    virtual void SerializeState(CVexoArchive& ar);
    virtual void SerializeWith(CVexoArchive& ar, bool flag);
    // Called on the calling thread before a large collection is stored on
    // several: what storing adds to the element is made here, in the heap
    // of the thread that frees the element, where a later load can reuse it.
    virtual void PrepareThreadedStore() {}
    // After a read on a helper thread (CVexoArchive::Ranged), on the loading
    // thread and in the elements' order: what the read left over; `ar` is
    // the loading archive.
    // Before such a read, on the loading thread: room the read fills, made in
    // that thread's heap, where the element's next load finds it again.
    virtual void PrepareRangedRead() {}
    virtual void FinishRangedRead(CVexoArchive& ar, CRangedRead& r) {
        (void)ar;
        (void)r;
    }
    virtual bool IsFieldEditable(int field);
    // Called after the field interface changed the calendar.
    virtual void ReapplyDuration() {}
    // 0 not started, 1 started, 2 finished.
    virtual int GetProgressState() { return 0; }
    // Sets the modified flag and the change stamp (0 = now); answers the stamp.
    virtual TimeValue SetModifiedTime(TimeValue time = 0);
    // The element's calendar as the records see it (RecordDocument.h):
    // classes that take their calendar elsewhere answer it here.
    virtual CCalendarRecord* GetCalendarRecord();
    // The calendar that this element is, as the records see it; null for
    // any other element.
    virtual CCalendarRecord* AsCalendar() { return nullptr; }
    // The data-type code; also its name when a text is given.
    virtual int GetTypeCode(std::wstring* name = nullptr);
    virtual int GetFieldCount();
    virtual void GetFieldDef(int field, CFieldDef* def);
    virtual void GetFieldName(int field, std::wstring& text);
    virtual std::wstring& GetFieldCaptionRef(int field);
    virtual int GetValueCount(int field);
    virtual bool GetValueText(int field, int index, std::wstring& text);
    // A style field's style: field 8 is the object's fill; classes answer
    // their own style kinds (fills, lines, fonts) in the style given.
    virtual void GetStyleOf(int field, CDrawing& style);
    virtual TimeValue GetDateValue(int field, TimeValue* out = nullptr);
    virtual double GetFieldValue(int field, double* out = nullptr);
    virtual int GetFieldText(int field, std::wstring& text);
    // The numerator and denominator of a ratio field over a span.
    virtual bool GetRatioTerms(int field, double& numerator, double& denominator, TimeValue from, TimeValue to);
    virtual bool SetFieldTextPlain(int field, std::wstring& text);
    virtual int GetFieldTextPlain(int field, std::wstring& text);
    virtual void SetStyleOf(int field, const CDrawing& style);
    virtual bool SetDateValue(int field, TimeValue time);
    virtual bool SetFieldValue(int field, double value);
    // Sets a field from its text; some read-only fields write their current
    // text back into the argument.
    virtual bool SetFieldText(int field, std::wstring& text);
    virtual TimeValue GetStart() { return 0; }
    virtual TimeValue GetFinish() { return 0; }
    // Paints a sample of a style field into a table cell; 0 = nothing drawn.
    // Paints a sample of a style field into a table cell; answers the width
    // used (0: nothing drawn).
    virtual int DrawFieldSample(BaseGraphics& /*g*/, int /*field*/, const RectF& /*cell*/) { return 0; }
    virtual bool IsShownInViewPart(const std::vector<CQFilter*>* conditions, CViewPartQuery* viewPart, int treeMode,
                                   bool skipOutline, bool progressTest);
    virtual bool MatchesCondition(const CQFilter* condition);
    virtual CPeriod GetDuration();
    virtual bool GetFieldComment(int field, std::wstring& text);
    virtual CText* GetTextStyle() { return nullptr; }
    virtual CFill* GetFillStyle() { return nullptr; }
    virtual CLine* GetLineStyle() { return nullptr; }
    // The object's fill to write (its block made); ReadFill reads it
    // without making one.
    virtual CFill* GetFill() { return &FillForWrite(); }
    virtual const CFill* ReadFill() const { return &Fill(); }
    virtual CDrawing* GetStyleObject() { return nullptr; }
    // The same styles for readers (painters, copy sources): they never make
    // a side block. The base reads the writers above, which classes without
    // side blocks answer with their members.
    virtual const CText* ReadTextStyle() const { return const_cast<CBaseData*>(this)->GetTextStyle(); }
    virtual const CFill* ReadFillStyle() const { return const_cast<CBaseData*>(this)->GetFillStyle(); }
    virtual const CLine* ReadLineStyle() const { return const_cast<CBaseData*>(this)->GetLineStyle(); }
    virtual const CDrawing* ReadStyleObject() const { return const_cast<CBaseData*>(this)->GetStyleObject(); }

    // --- Style fields ---
    // The member a style field shows, edits and copies, by the class's own
    // field numbers (GetStyleOf takes style kinds, which differ); null for a
    // field that is no style. The base knows field 8, the object's fill.
    virtual const CDrawing* GetFieldStyle(int field) const { return field == 8 ? &Fill() : nullptr; }
    // The same member to write; classes whose styles live in a side block
    // make it here, and the base makes the fill's block for a field that
    // shows the fill.
    virtual CDrawing* GetFieldStyleForWrite(int field);
    // Takes a style of the member's kind into the field's member, drops its
    // cached pen or brush and stamps the object; false when the field has no
    // style of that kind or the object is locked.
    virtual bool SetFieldStyle(int field, const CDrawing& style);
    // The field's style through the editor on a copy; OK (the editor answers
    // true) takes it back as one undo step of the object. False when the
    // field has no style, the object is locked or the editor cancels.
    bool EditFieldStyle(int field, const std::function<bool(CDrawing&)>& editor, bool record = true);
    // Declares what a change of the field's style touches: the object, and
    // where the class passes the style on, those elements too.
    virtual void DeclareStyleChange(CEditCommit& step, int field);
    // The field's style taken from the other object's style of the same kind
    // (its fill for field 8); false when the other has none.
    bool CopyFieldStyleFrom(const CBaseData& other, int field);
    // which 0: start, 1: finish, otherwise 0.
    virtual TimeValue GetStartOrFinish(int which);
    // The date the element answers for a date; the date itself here.
    virtual TimeValue AdjustDate(TimeValue date) { return date; }
    // Whether the object stands in that relation to the other object.
    virtual bool IsRelatedTo(int /*kind*/, CBaseData* /*other*/, int /*depth*/, int /*flag*/) { return false; }
    virtual bool ApplyRelation(int /*kind*/, CBaseData* /*other*/, int /*depth*/, int /*flag*/) { return false; }
    virtual void GetStartFinish(TimeValue& start, TimeValue& finish);
    virtual CProjectLink Proj();
    virtual const wchar_t* GetXmlName() { return L"Object"; }
    virtual bool SetStyleFromText(const std::wstring& /*text*/, int /*field*/) { return true; }
    virtual bool CopyStyleFrom(CBaseData* /*other*/, int /*field*/) { return true; }
    // The point that a progress (target) line passes through for the status
    // date; the base answers the status date itself.
    virtual TimeValue& GetProgressPoint(TimeValue& out, TimeValue statusDate, int /*kind*/ = 0, int /*flag*/ = 0) {
        out = statusDate;
        return out;
    }
    virtual TimeValue& GetTargetPoint(TimeValue& out, TimeValue statusDate, int /*kind*/ = 0, int /*flag*/ = 0) {
        out = statusDate;
        return out;
    }
    virtual bool IsVisible() { return Hidden == 0; }
    virtual void GetLabel(std::wstring& text, int mode);
    virtual void GetStyle(CStyleRecord& record, int direction);
    virtual void UpdatePercentages() {}
    virtual void GetPlaceText(std::wstring& text) { text.clear(); }
    // A percentage field as a fraction.
    virtual double GetPercentValue(int /*field*/) { return 0.0; }
    // Extra columns and values of the relational insert statement.
    virtual void AppendSqlColumns(std::wstring& /*columns*/, std::wstring& /*values*/) {}
    // Writes the object's element of project XML; false when it has none.
    virtual bool WriteMSPDI(void* /*writer*/, int /*number*/) { return false; }
    // Pools answer their own in-use mark.
    virtual bool IsInUse() { return true; }
    virtual void ShiftTimes(TimeValue /*delta*/) {}
    virtual void AddDuration(int64_t /*seconds*/) {}
    // Appends the elements that stand in that relation to this one.
    virtual void CollectRelated(int /*kind*/, CBaseDataList& /*list*/) {}
    virtual bool IsSummableField(int /*field*/) { return true; }
    virtual bool CountsInSum() { return true; }
    virtual void GetRollUpText(std::wstring& text) { text.clear(); }
    virtual void GetMapText(std::wstring& text) { text.clear(); }

    // --- Non-virtual operations ---
    CBaseData& CopyBase(const CBaseData& other);
    CDocumentLink GetDoc();
    CProject* GetTopProject();
    CBaseArray* GetFieldArray();
    CBaseArray* GetFieldArrayOwner() { return GetFieldArray(); }
    int GetDurationUnit();
    // A duration as its text shows it in the object's unit, with 8 decimals.
    double GetDurationInUnit(int64_t seconds);
    void SetDurationUnitByName(const std::wstring& name);
    CCalendar* SetCalendarPtr(CObject* calendar);
    // The element's calendar as the calendars name it (GetCalendarRecord's
    // calendar). Taken where the record's class is known (RecordDocument.h),
    // so that a run's look-up stays one virtual call.
    template <class Record = CCalendarRecord>
    CCalendar* GetCalendar() {
        Record* record = GetCalendarRecord();
        return record ? record->Calendar() : nullptr;
    }

    bool SetProperty(const std::wstring& name, const std::wstring& value);
    bool RemoveProperty(const std::wstring& name);
    bool FindProperty(const std::wstring& name, std::wstring& value, bool trim = false) const;

    int FindHyperLink(int field, CHyperLink* out = nullptr) const;
    int FindComment(int field, CComment* out = nullptr) const;
    void SetComment(const CComment& comment);
    void RemoveComment(int field);

    int FindFieldIndexByText(int field, const std::wstring& text);
    bool IsFieldZero(int field);
    bool HasActualsRecord(int field, TimeValue start, TimeValue finish);
    // Collects the fields with recorded actuals for this object from the
    // given records, or from the project's list when none are given.
    void CollectActualFields(const std::vector<CActuals*>* records = nullptr);
    bool IsInIdList(int field) const { return ActualFields().ContainsValue(static_cast<uint32_t>(field)); }
    void ExpandText(std::wstring& text, int excludedField = -1, bool noFieldReferences = false);
    // Working time of the object's span inside [from, to].
    int64_t GetOverlap(TimeValue from, TimeValue to, CCalendarRecord* calendar, bool* overlaps, const TimeValue* start = nullptr,
                       const TimeValue* finish = nullptr);

    // A field with a formula in the collection that defines the object's
    // fields answers the formula's result (unless formulas are switched
    // off): the text with the field's decimals (at most 16), the value with
    // 6, the date as the value's whole seconds. False for other fields, which
    // are left as they were.
    bool GetFormulaText(int field, std::wstring& text);
    bool GetFormulaValue(int field, double& value);
    bool GetFormulaDate(int field, TimeValue& value);

    // Conveniences over the text slots.
    std::wstring FieldText(int field) {
        std::wstring t;
        GetFieldText(field, t);
        return t;
    }
    bool SetText(int field, std::wstring text) { return SetFieldText(field, text); }
    double FieldValue(int field) { return GetFieldValue(field); }

    // The message shown when Proj is called on an object outside a collection.
    static constexpr const wchar_t* kProjWithoutArray = L"CBaseData::Proj() called with pArray==NULL";

    // --- Members ---
    // Ordered by size, the one-byte members last, so that every object of
    // a large plan carries no padding between them.
    CBaseArray* pArray = nullptr;
    int32_t Id = 0;
    int32_t Index = 0;
    std::atomic<CCalendarRecord*> CalendarCache{nullptr};
    int32_t CalendarId = -1;
    int32_t DurationUnit = 0;
    TimeValue Created = 0;
    TimeValue Changed = 0;
    float RowHeight = 18.0f;
    int32_t Flags = 0;  // 4 locks the object; 2 keeps a task marked for deletion
    CPropertyBag Properties;

    // The rarely set members; an object without its block answers them empty.
    const std::vector<CHyperLink>& HyperLinks() const { return BaseExtra().HyperLinks; }
    const std::vector<CComment>& Comments() const { return BaseExtra().Comments; }
    const std::wstring& QumoId() const { return BaseExtra().QumoId; }
    const CVexoUIntArray& ActualFields() const { return BaseExtra().ActualFields; }
    int64_t Extra16() const { return BaseExtra().Extra16; }
    int32_t Extra18() const { return BaseExtra().Extra18; }
    std::vector<CHyperLink>& HyperLinksForWrite() { return BaseExtraForWrite().HyperLinks; }
    std::vector<CComment>& CommentsForWrite() { return BaseExtraForWrite().Comments; }
    CVexoUIntArray& ActualFieldsForWrite() { return BaseExtraForWrite().ActualFields; }
    // An empty id or list makes no block for an object without one.
    void SetQumoId(const std::wstring& id);
    void SetHyperLinks(std::vector<CHyperLink> links);
    void SetComments(std::vector<CComment> comments);
    void ClearActualFields();
    void SetExtra16(int64_t value);
    void SetExtra18(int32_t value);
    // Takes the other object's rarely set members (none when it has no block).
    void CopyBaseExtra(const CBaseData& other);
    bool HasBaseExtra() const { return m_baseExtra != nullptr; }

    // The object's fill (field 8). Most objects keep the default, kind 4,
    // so the fill lives in a block made on the first write; without one it
    // reads as the default.
    const CFill& Fill() const { return m_fill ? *m_fill : DefaultFill(); }
    CFill& FillForWrite() {
        if (!m_fill) m_fill = std::make_unique<CFill>(DefaultFill());
        return *m_fill;
    }
    // Takes the fill (its brush dropped); one equal to the default in every
    // member gives the block up.
    void SetFill(const CFill& fill);
    // The fill's text form read over the fill as it stands (CFill::FromString).
    void SetFillFromText(const std::wstring& text);
    bool HasFill() const { return m_fill != nullptr; }
    // Stores the fill or reads it over the fill as it stands (older layouts
    // leave members out); a fill read at the default makes no block.
    void SerializeFill(CVexoArchive& ar);
    static const CFill& DefaultFill();

    static constexpr int32_t FlagKeep = 2;
    static constexpr int32_t FlagLocked = 4;

    // The object or its collection is locked against edits.
    bool IsLocked() const;

private:
    const CBaseExtra& BaseExtra() const { return m_baseExtra ? *m_baseExtra : DefaultBaseExtra(); }
    CBaseExtra& BaseExtraForWrite() {
        if (!m_baseExtra) m_baseExtra = std::make_unique<CBaseExtra>();
        return *m_baseExtra;
    }
    // Gives the block up once every member in it is empty again.
    void DropEmptyBaseExtra() {
        if (m_baseExtra && m_baseExtra->IsEmpty()) m_baseExtra.reset();
    }
    static const CBaseExtra& DefaultBaseExtra();

    std::unique_ptr<CBaseExtra> m_baseExtra;
    std::unique_ptr<CFill> m_fill;
    // Raised while ExpandText runs, so that expansions nest at most once.
    static thread_local int s_expandDepth;

public:
    // At the end, where a derived class's first small member shares their
    // word.
    uint8_t Hidden = 0;
    uint8_t State = 0;
    uint8_t Mark = 0;
    bool Extra20 = false;
    bool Extra21 = false;
    uint8_t State2 = 0;
    bool Modified = false;
};

}  // namespace lumora
