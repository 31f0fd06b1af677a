// Week tasks: the weekly plan of a task on a place. A week task divides its
// work into day periods (a named set of working intervals per weekday) and
// records progress per period as actuals that it owns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"
#include "model/records/Styles.h"
#include "model/core/TextUtil.h"
#include "model/core/Values.h"
#include "model/calendars/WorkWeek.h"

namespace lumora {

class CActuals;
class CQFilter;
class CPlace;
class CTask;
class CWeekTaskPool;

class CWeekTask : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CWeekTask)
public:
    static constexpr int kTexts = 30;
    static constexpr int kDates = 10;
    static constexpr int kNumbers = 10;
    enum Field : int {
        TypeField = 12,
        TaskField = 13,
        PlaceField = 14,
        OnScheduleField = 102,
        PlaceTypeField = 139,
        PlaceTextField = 141,
    };

    // Starts on the Monday of the current week and ends with that week, in
    // the first day-period preset of the options.
    CWeekTask();
    ~CWeekTask() override;

    int GetTypeCode(std::wstring* name = nullptr) override;
    const wchar_t* GetXmlName() override { return L"WeekTask"; }
    // The week task's record in its project's week-task list.
    void Serialize(CVexoArchive& ar) override;
    // The whole span, as the period-derived start and finish give it.
    TimeValue GetStart() override { return PeriodStart; }
    TimeValue GetFinish() override { return PeriodFinish; }
    int GetProgressState() override;
    CText* GetTextStyle() override { return &Font; }
    CFill* GetFillStyle() override { return &Bar; }
    CLine* GetLineStyle() override { return &Line; }
    // Style kinds 8 (the fill), 17 (bar), 18 (font) and 19 (line; 138 too
    // when setting).
    void GetStyleOf(int field, CDrawing& style) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    const CDrawing* GetFieldStyle(int field) const override;
    bool CopyStyleFrom(CBaseData* other, int field) override;
    void GetMapText(std::wstring& text) override { text = MapText; }
    // The numeric value of a field: with recorded periods the sum of all of
    // them, else the member.
    double GetFieldValue(int field, double* out = nullptr) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    // Field 119 only: the periods of field 102 judged to plan (numerator)
    // and judged at all (denominator) with that start and finish.
    bool GetRatioTerms(int field, double& yes, double& total, TimeValue start, TimeValue finish) override;

    // --- The field interface ---
    // Without a collection the catalogue itself answers.
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override;
    // The pick lists of the collection, for this week task.
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text) override;
    // Not for locked and calculated fields, fields recorded by periods, the
    // hours while a crew is named, nor the dates of recorded durations.
    bool IsFieldEditable(int field) override;
    // A week task of type 1 shows only its descriptive fields.
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    // False for a locked week task.
    bool SetDateValue(int field, TimeValue time) override;
    bool SetFieldValue(int field, double value) override;
    void GetLabel(std::wstring& text, int style) override;
    // The place type from a caption of any of the program's languages, the
    // interface's captions or, while exchanging, a number.
    void ParsePlaceType(const std::wstring& text);
    // The captions of the choices of fields 12, 102, 139 and 141.
    static int ChoiceIndexOf(int field, const std::wstring& text);
    static std::wstring ChoiceText(int field, int index);

    // Related to itself (40), its task (1), its place (7) and the resources of
    // its crew (4); otherwise as its task is.
    bool IsRelatedTo(int kind, CBaseData* other, int depth = 0, int flag = 0) override;
    // The cached place, else the own place by id, else the task's place;
    // null without a task.
    CPlace* GetPlace();

    // Copies another week task into this one, keeping the own id.
    CWeekTask& CopyFrom(const CWeekTask& other);

    // --- Dates ---
    // The start of the first day period of the time's day; the finish follows
    // from the planned duration.
    void SetStart(TimeValue t);
    // The end of the last day period of the time's day.
    void SetFinish(TimeValue t);
    void CalcDuration();
    void CalcFinish();
    // The whole span: the planned and actual dates, widened by the user dates
    // and the recorded periods when the options say so.
    void CalcStartFromPeriods();
    void CalcFinishFromPeriods();

    // --- Periods: the week task's own actuals ---
    // Whether an actual is a period of this week task.
    bool IsOwnPeriod(const CActuals* actual) const;
    // The period of the field with exactly that span (a finish one second
    // later counts), else with exactOnly false the only one on the same
    // days; null when there is none.
    CActuals* FindPeriod(TimeValue from, TimeValue to, int field, bool exactOnly);
    // The sum of the actuals of the field within [from, to] (all of them when
    // both are 0), an actual that overlaps the span in part by its share of
    // working time in the day periods. state goes from 0 to 1 when the field
    // has actuals and to 2 when one of them counted.
    double CalcPeriodValue(int field, double& sum, TimeValue from, TimeValue to, int& state, int& flag);
    double CalcPeriodValue(int field, TimeValue from, TimeValue to) {
        double sum = 0;
        int state = 0, flag = 0;
        return CalcPeriodValue(field, sum, from, to, state, flag);
    }
    // Rewrites the short periods as actuals of the current day periods, one
    // value per day and field.
    void RecalcPeriods();
    // Takes the preset of that name (ignoring case) and rebuilds the periods;
    // an unknown name changes nothing.
    void SetPeriods(const std::wstring& presetName);
    // Gives this week task copies of another one's actuals.
    void CopyPeriodsFrom(const CWeekTask& other);

    // --- Values over a span ---
    // The value of a field over [from, to]; week tasks that gave a value are
    // appended to the collector.
    double CalcValue(int field, double& value, TimeValue from, TimeValue to, CBaseDataList* collector = nullptr);
    // The views' value of a field over [from, to]: 0 for a week task that the
    // conditions reject; recorded periods where the field has them; else the
    // field's value shared by the working time of its span (the actual span
    // for actual fields).
    double GetSpanValue(int field, double& value, TimeValue from, TimeValue to,
                        const std::vector<CQFilter*>* conditions = nullptr, CBaseDataList* collector = nullptr);
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int a = 0,
                            int b = -1) override;

    // --- Crew ---
    int CountResources() const;
    void GetResourceNames(CSortStringArray& names) const;
    bool HasResource(const std::wstring& name) const;
    bool RemoveResource(const std::wstring& name);
    void CalcPlanHours();
    void CalcActHours();

    // --- Members, in declared order ---
    std::wstring Code;
    std::wstring Name;
    std::wstring TaskMemo;
    std::wstring Unit;
    uint8_t Type = 0;
    CTask* Task = nullptr;  // not owned
    int32_t TaskId = 0;
    CPlace* Place = nullptr;  // not owned; a cache
    int32_t PlaceId = 0;      // -1: the task's place
    CNumber PlanAmount;
    CNumber ActAmount;
    CPeriod PlanDuration;
    CPeriod ActDuration;
    CNumber PlanHours;
    CNumber ActHours;
    CCurrency PlanCost;
    CCurrency ActCost;
    TimeValue EarlyStart = 0;
    TimeValue EarlyFinish = 0;
    TimeValue ActStart = 0;
    TimeValue ActMoment = 0;
    TimeValue ActFinish = 0;
    int64_t Reserved1[2] = {0, 0};
    CNumber StartPos;
    CNumber EndPos;
    WorkWeekData DayPeriodSet;
    CText Font{11.0f, L"Arial"};
    CBar Bar;
    CLine Line;
    std::wstring Text[kTexts];  // Text[0] is Text1
    TimeValue Start[kDates] = {};
    TimeValue Finish[kDates] = {};
    CNumber Number[kNumbers];
    CBits Bools;  // bit n-1 is Bool n
    bool Finished = false;
    // 0 no period judged, 1 some periods off plan, 2 all judged periods to
    // plan.
    int32_t OnSchedule = 0;
    uint8_t Reserved2[32] = {};
    std::vector<CActuals*> CActualsList;  // not owned
    CNumber TT;  // share of judged periods that went to plan, 0..1
    int32_t OnScheduleYes = 0;
    int32_t OnScheduleNo = 0;
    uint8_t PlannedByPeriods = 0;
    uint8_t ActualByPeriods = 0;
    TimeValue PeriodStart = 0;
    TimeValue PeriodFinish = 0;
    CNumber ForecastAmount;
    CNumber ForecastRemAmount;
    CNumber RemPlanAmount;
    CPeriod RemPlanDuration;
    std::wstring Res;  // crew: resource names separated by ";"
    // 0 not shown, 1 upward line, 2 downward line, 3 area.
    int32_t PlaceType = 0;
    bool BarText = true;
    uint8_t PlaceText = 0;
    std::wstring MapData;
    std::wstring MapText;
    CWeekTaskPool* WeekTaskPool = nullptr;  // not owned
    // Whether the last distribution of actuals found actual-duration or
    // planned-duration periods (fields 18 and 17).
    uint8_t HadActDurActuals = 0;
    uint8_t HadPlanDurActuals = 0;

private:
    // Dates and times in the collection's date-and-time form, else its date
    // form; empty below 1.
    std::wstring DateTimeText(TimeValue t);
    void StampChange();
    // A new planned amount; the planned duration scales with it.
    void SetPlanAmount(double amount);
    // A duration typed in the record's unit through the task's calendar.
    int64_t ParseDurationText(const std::wstring& text, int64_t current);
    // Working time under the record's calendar, plain seconds without one.
    int64_t WorkTime(TimeValue from, TimeValue to);
    // Lists this week task's actuals of its project again and the fields
    // they record.
    void RelinkPeriods();
};

class CWeekTaskArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CWeekTaskArray)
public:
    static constexpr int kFieldCount = 146;

    CWeekTaskArray();
    ~CWeekTaskArray() override;
    int GetTypeCode() override { return DataType::WeekTask; }
    int GetFieldCount() override { return kFieldCount; }
    CBaseData* NewElement() override;
    void GetFieldDef(int field, CFieldDef* def) override;
    // Every field but the outline text and the day-period week.
    bool IsFieldShown(int field, CFieldDef* def) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    // The pick lists for one week task (the positions of its place's poles);
    // an index outside a list raises the invalid-argument exception.
    int GetValueCountOf(int field, CBaseData* record);
    bool GetValueTextOf(int field, int index, std::wstring& text, CBaseData* record, bool flag = false);

    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, false); }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm);
    std::wstring GetTypeName() override { return L"WeekTask"; }
    std::wstring GetTableName() override { return L"WeekTask"; }
    void GetClassName(std::wstring& text) override;
    // The image of the week tasks and of the project's actuals; loading
    // rebuilds the tasks' lists and distributes the actuals again.
    void SerializeState(CVexoArchive& ar) override;
    // A new week task of the collection with the next id, not yet added.
    CWeekTask* CreateElement();
    // Removes and deletes the week task with its actuals and notes; false,
    // and nothing changed, for a protected one.
    bool RemoveWeekTask(CWeekTask* w);
    // Whether the week task's positions lie on its place.
    bool IsPositionInPlace(CWeekTask* w);

    // Set while labels are built: dates show with weekday and time.
    std::wstring DateTimeFormat;
};

}  // namespace lumora
