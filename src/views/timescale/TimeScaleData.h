// The appearance settings of a time-based view: the rows of its time axis
// and their labels, the grid lines and marks it draws, row lines, period
// bands and the styles of the axis and the element-info band. A model
// object, so that the settings tree and the properties pane edit it field
// by field; it is stored inside the view settings.
#pragma once

#include <cstdint>
#include <vector>
#include <string>

#include "model/records/BaseData.h"
#include "model/records/Styles.h"
#include "views/timescale/SettingsTreeItem.h"

namespace lumora {

class CTimeScale;
class CVexoArchive;

// One row of the header band: its unit, label format and the choice of the
// settings that produced the pair.
class TimeScaleRow {
public:
    TimeScaleRow() = default;
    TimeScaleRow(int unit, int format, int option) : Unit(unit), Format(format), Option(option) {}
    virtual ~TimeScaleRow() = default;
    TimeScaleRow(const TimeScaleRow&) = default;
    TimeScaleRow& operator=(const TimeScaleRow&) = default;
    // Stores or loads unit, label format and option index.
    virtual void Serialize(CVexoArchive& ar);
    bool operator==(const TimeScaleRow& o) const { return Unit == o.Unit && Format == o.Format && Option == o.Option; }

    // 0 none, 1 automatic, 2 year, 3 quarter, 4 month, 5 fortnight, 6 week,
    // 7 day, 8 hour, 11 calendar exceptions, 12 milestones, 13 holidays,
    // 18 period values.
    int32_t Unit = 0;
    int32_t Format = 1;
    int32_t Option = 0;
};

// The display flags of the time-based views.
namespace TimeScaleFlag {
constexpr uint32_t AutoLines = 0x1;
constexpr uint32_t YearLines = 0x2;
constexpr uint32_t QuarterLines = 0x4;
constexpr uint32_t MonthLines = 0x8;
constexpr uint32_t FortnightLines = 0x10;
constexpr uint32_t WeekLines = 0x20;
constexpr uint32_t DayLines = 0x40;
constexpr uint32_t HourLines = 0x100;
constexpr uint32_t Exceptions = 0x800;
constexpr uint32_t PresentLine = 0x1000;
constexpr uint32_t Holidays = 0x2000;
constexpr uint32_t ProgressLine = 0x4000;
constexpr uint32_t Milestones = 0x8000;
constexpr uint32_t HideExceptionNames = 0x10000;
constexpr uint32_t ProjectStartLine = 0x20000;
constexpr uint32_t ProjectFinishLine = 0x40000;
constexpr uint32_t BottomAxis = 0x80000;
constexpr uint32_t FreeDays = 0x200000;
constexpr uint32_t TargetProgressLine = 0x1000000;
constexpr uint32_t SnapshotLines = 0x2000000;
constexpr uint32_t SnapshotSecondLines = 0x4000000;
constexpr uint32_t Notes = 0x8000000;
constexpr uint32_t RowBackgrounds = 0x10000000;
}  // namespace TimeScaleFlag

class CTimeScaleData : public CBaseData {
public:
    static constexpr int kRowCount = 6;
    static constexpr int kFieldCount = 23;
    // Fields of the settings.
    enum Field : int {
        FieldRangeStart = 9,
        FieldRangeEnd = 10,
        FieldFirstAxisRow = 11,
        FieldLastAxisRow = 16,
        FieldVerticalLines = 17,
        FieldRowLineInterval = 18,
        FieldRowLine = 19,
        FieldAxisText = 20,
        FieldAxisBackground = 21,
        FieldLegendBackground = 22,
    };

    CTimeScaleData();
    CTimeScaleData(const CTimeScaleData& other);
    // Copies everything but the band mode and the owner window.
    CTimeScaleData& operator=(const CTimeScaleData& other);
    ~CTimeScaleData() override;

    // Counts the rows in use among all six and stores the count.
    int CountAxisRows();
    // Applies axis-row choice 0 to 24 to a row (0 to 5).
    void ApplyAxisChoice(int row, int choice);
    // The choice that a row's settings field shows.
    int GetAxisChoice(int row) const;

    // --- Model object slots ---
    void Serialize(CVexoArchive& ar) override;
    int GetFieldCount() override { return kFieldCount; }
    void GetFieldDef(int field, CFieldDef* def) override;
    std::wstring& GetFieldCaptionRef(int field) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    bool SetDateValue(int field, TimeValue time) override;
    int DrawFieldSample(BaseGraphics& g, int field, const RectF& cell) override;
    // Fields 19 to 22: the row line, the axis text, the axis and the
    // information band fills.
    const CDrawing* GetFieldStyle(int field) const override;

    // --- Members ---
    int32_t AxisRowCount = 0;
    TimeScaleRow Rows[kRowCount];
    uint32_t DisplayFlags = 0x482E;
    int32_t RowLineInterval = 5;
    CLine RowLine;
    CText AxisText{11.0f, L"Arial"};
    uint8_t ReservedFlag = 1;
    CFill AxisBackground;
    CLine AxisFrameLine;
    CFill LegendBackground;
    // The window whose settings these are; gives fields 9 and 10 its view.
    CTimeScale* Owner = nullptr;
    // Every element of a chart row is its own bar, and rows take the
    // layout's row height; else grouped rows lay their elements out in lanes.
    uint8_t SeparateBars = 1;
    // Alternating period bands: 0 none, 1 days, 2 weeks, 3 months,
    // 4 quarters, 5 years.
    uint8_t BandMode = 0;
};

}  // namespace lumora
