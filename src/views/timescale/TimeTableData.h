// The settings of value series over period lists: one series (a graph
// field), the time table's record and the graph's, with their stored forms.
// New views copy these records from the options object's defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/records/BaseData.h"
#include "model/records/Styles.h"
#include "model/records/TimeValue.h"
#include "views/timescale/PeriodList.h"

namespace lumora {

class CBaseArray;
class CQFilter;
class CVexoArchive;
class CVexoFieldBtn;

// One series of the time-based views.
class CGraphField : public CBaseData {
public:
    CGraphField() = default;
    CGraphField(const CGraphField& other) : CBaseData() { *this = other; }
    // Copies the settings; the values, the base part, the title and the two
    // colouring switches stay this field's.
    CGraphField& operator=(const CGraphField& other);

    void Serialize(CVexoArchive& ar) override;

    // --- Field interface: 18 fields; 9 the title, 10 the fill, 11 to 14
    // the switches, 15 the kind, 17 the properties as lines ---
    static constexpr int kFieldCount = 18;
    int GetFieldCount() override { return kFieldCount; }
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    int DrawFieldSample(BaseGraphics& g, int field, const RectF& cell) override;
    CFill* GetFillStyle() override { return &Fill; }
    // Replaces the property bag by the "name;value" lines of the text;
    // other lines are dropped.
    void ParseProperties(const std::wstring& text);

    int32_t FieldNo = 0;
    CFill Fill;
    int32_t Flag11 = 1;  // shown
    int32_t Flag12 = 0;  // stacked on the fields before it
    int32_t Flag13 = 0;  // bars split by rows
    int32_t Flag14 = 0;  // a values row under the chart
    double Number1 = 0.0;
    double Number2 = 0.0;  // largest stacked total of the last paint
    int32_t Kind = 0;      // graph: 0 bars, 1 step line, 2 area; time table: own period unit
    uint8_t Mark = 0;      // the last paint found a value other than 0
    CText Text;
    int32_t Option = 1;
    // Value filters: kind (the value list's source), list, value and a
    // fourth int.
    std::vector<CVexoFieldFilter> FieldFilters;
    CBaseArray* FieldArray = nullptr;  // not owned
    std::wstring Title;
    bool OverLoads = false;
    bool OnSchedule = false;
    int32_t Scheduling = -1;  // a user-defined bar's id; -1 none

    // Elements of resource, week-task and task rows must pass these (empty:
    // no filter); not owned.
    std::vector<CQFilter*> Conditions;
    // The number of the target whose values the series shows; -1 the
    // current values.
    int32_t Target = -1;
    // The series' values widen the value range of the graph.
    bool WidensRange = true;
    // The period values of the last paint; never stored or copied.
    CPeriodList Values;
    // The legend button that a view made for the field; not owned and
    // never copied.
    CVexoFieldBtn* Button = nullptr;

private:
    void SerializeProperties(CVexoArchive& ar, CVexoArchive& rev200);
};

class CTimeTableData : public CBaseData {
public:
    CTimeTableData() = default;
    CTimeTableData(const CTimeTableData& other) : CBaseData() { *this = other; }
    ~CTimeTableData() override = default;
    // Takes the other's styles, unit, options and copies of its fields; the
    // value range, the run-time flags and the graph's own members stay.
    CTimeTableData& operator=(const CTimeTableData& other);

    void Serialize(CVexoArchive& ar) override;

    // Raise the invalid-argument exception for indexes outside the list.
    CGraphField* GetField(int index) const;
    void MoveFieldUp(int index);
    void MoveFieldDown(int index);
    void RemoveAllFields() { Fields.clear(); }
    int FieldCount() const { return static_cast<int>(Fields.size()); }

    double ValueMin = 0.0;
    double ValueMax = 100.0;
    int32_t PeriodUnit = 6;  // 2 year .. 7 day, 8 hour, 9 milestone spans, 14..16
    std::vector<std::unique_ptr<CGraphField>> Fields;
    int32_t DisplayMode = 0;
    int32_t LayoutMode = 0;
    int32_t CumulativeMode = 0;  // 0 per period, 1 and 2 running sums
    int32_t ChartMode = 0;
    int32_t SelectionOnly = 0;
    int32_t MatrixOption1 = 1;  // copied, not stored
    int32_t MatrixOption2 = 1;
    CLine Line;
    CText Text;
    uint8_t Rebuild = 1;
    uint8_t ValueFlags = 0;  // bit 0 hide negative values, bit 1 exact values
    uint8_t UnitAxis = 0;
    // Running sums restart after each period of the unit: 0 never, 1 year,
    // 2 half year, 3 quarter, 4 month.
    int32_t ValuesMode = 0;
    int32_t MatrixSwitch = 0;
    uint8_t PendingRefresh = 0;

    // Names the value builder uses for the same members.
    int32_t& Cumulative = CumulativeMode;
    int32_t& SelectedRowsOnly = SelectionOnly;
    int32_t& ResetUnit = ValuesMode;
};

class CGraphData : public CTimeTableData {
public:
    CGraphData() = default;
    CGraphData(const CGraphData& other) : CTimeTableData(other) {}
    CGraphData& operator=(const CGraphData& other) {
        CTimeTableData::operator=(other);
        return *this;
    }

    void Serialize(CVexoArchive& ar) override;

    int32_t GraphOption = 1;  // 0: resource bars instead of the series
    int32_t GraphMode = 0;    // 1: one graph per row
    int32_t GraphStyle = 2;   // decimals of the fixed value axis labels
    double ScaleMax = 0.0;
    double ScaleMin = 0.0;
    double ScaleStep = 0.0;
    CFill GraphFill;
    CLine GraphLine;
    CText GraphText;
    uint8_t SideBySide = 0;
    uint8_t FixedScale = 0;
    uint8_t OnEachRow = 0;
};

}  // namespace lumora
