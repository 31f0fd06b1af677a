// The column layout of a table window: per data-type code 0 .. 46 a list of
// sheets, the row heights, frozen columns, styles, the current sheet, type
// and scroll position, the ten sort and grouping keys and the grouping
// options. It is stored inside every view's settings, in table layout files
// and in the default layout files, always through Serialize.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/records/BaseData.h"
#include "model/records/Styles.h"
#include "views/grid/GridColumn.h"
#include "views/grid/QGroup.h"

namespace lumora {

class CBaseArray;
class CVexoDocBase;

// What a layout asks of the table that owns it.
class IGridLayoutOwner {
public:
    virtual ~IGridLayoutOwner() = default;
    // Called when a data type has no sheet yet; creates its default sheets.
    virtual void LoadDefaultLayout() = 0;
    // The collection the table shows (its explicit one, else the view part's).
    virtual CBaseArray* GetLayoutDataArray() = 0;
    // The collection of another data type, for the sheets of that type while
    // a layout is read; null when the table cannot name it.
    virtual CBaseArray* GetLayoutDataArrayOf(int /*type*/) { return nullptr; }
    // The sheet names changed: the table's tabs are refilled.
    virtual void SheetsRenamed() {}
};

constexpr int kGridDataTypes = 47;
constexpr int kGridKeys = 10;

class CGridLayout : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CGridLayout)
public:
    CGridLayout();
    ~CGridLayout() override;

    // A negative type is the current data type, a negative set the current
    // sheet; the asked type becomes current. A type without sheets first
    // has its default layout made by the owner. A set outside the list
    // raises the invalid-argument exception.
    CGridColumnArray& GetColumnArray(int type, int set);
    CArrayOfGridColumnArrays& GetTypeSheets(int type);
    const CArrayOfGridColumnArrays& GetTypeSheets(int type) const;

    // Frozen count, heights, styles, switches, fills, date settings,
    // location-task flag, the two switches and grouping option 1; then the
    // sheets of all types (copy scope 0) or of the scope's type.
    void CopyFrom(const CGridLayout& other);
    // Scrolls the current sheet's columns; the step taken.
    int ScrollColumns(int step);
    int GetKeyCount() const;
    // The first key in use whose field is that of the column of the current
    // sheet; -1 when none.
    int FindKeyOfColumn(int column);
    CBaseArray* GetDataArray() const;
    // At least 5.0; the alternative height while the location-task flag is set.
    void SetRowHeight(float height);
    float CurrentRowHeight() const { return LocationTask ? AltRowHeight : RowHeight; }
    void ClearKeys();

    void Serialize(CVexoArchive& ar) override;

    // --- Settings fields (the properties pane) ---
    static constexpr int kSettingsFields = 14;
    int GetFieldCount() override { return kSettingsFields; }
    void GetFieldDef(int field, CFieldDef* def) override;
    void GetFieldName(int field, std::wstring& text) override;
    std::wstring& GetFieldCaptionRef(int field) override;
    int GetValueCount(int) override { return 0; }
    bool GetValueText(int, int, std::wstring& text) override {
        text.clear();
        return false;
    }
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    void GetStyleOf(int field, CDrawing& style) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    // The style object of a style field (10 text, 11 and 13 fills, 12 line).
    CDrawing* GetSettingStyle(int field);

    // --- Members, in declared order ---
    int32_t CopyScope = 0;
    IGridLayoutOwner* Owner = nullptr;
    int32_t ColumnCount = 8;
    int32_t FrozenColumns = 1;
    float HeaderHeight = 40.0f;
    float RowHeight = 18.0f;
    float AltRowHeight = 18.0f;
    CText HeaderText{11.0f, L"Arial"};
    CLine GridLine;
    std::array<CArrayOfGridColumnArrays, kGridDataTypes> Types;
    int32_t CurrentSheet = 0;
    int32_t FirstScrolledColumn = 0;
    int32_t TopRow = 0;
    int32_t CurrentType = 0;
    std::array<CQGroup, kGridKeys> Keys;
    uint8_t LevelStyles = 0;
    uint8_t Wrap = 0;
    uint8_t StyleBits = 0;  // 1 object colours, 2 banded rows
    CFill InfoFill;
    CFill HeaderFill;
    int32_t DatePattern = 0;
    std::wstring DateText;
    int32_t DateSeparator = 0;
    int32_t WeekdayPart = 0;
    int32_t TimePart = 0;
    uint8_t GroupOption1 = 1;
    uint8_t LocationTask = 0;
    uint8_t GroupOption2 = 0;
    uint8_t GroupOption3 = 0;
    int32_t GroupLevel = -1;
    int32_t GroupOption4 = 0;
    uint8_t HideRowHeader = 0;
    uint8_t NoElementInfo = 0;

    static constexpr uint8_t ObjectColours = 1;
    static constexpr uint8_t BandedRows = 2;

private:
    // Stores the collections of each type into its sheets before a pass.
    void BindSheets(int firstType, int lastType, bool loading);
    void SerializeTypes(CVexoArchive& ar, int firstType, int lastType);
};

// The date separators of the display format (index 0 .. 7).
const wchar_t* DateSeparatorText(int index);

}  // namespace lumora
