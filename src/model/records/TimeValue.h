// Period values: one period of time as a model element, the cell of a value
// series that the time views fill. Its element list receives the objects
// that contribute to the cell; the series it belongs to may restrict which
// objects count, by a condition list and by value filters on user texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"

namespace lumora {

class CQFilter;

// A value filter of a series: objects of one data type (1 tasks, 2
// assignments) count only when their user text `TextIndex` (0..29) equals
// one of the filter texts given for that text.
class CVexoFieldFilter : public CObject {
public:
    CVexoFieldFilter() = default;
    CVexoFieldFilter(int kind, int textIndex, std::wstring text) : Kind(kind), TextIndex(textIndex), Text(std::move(text)) {}

    int32_t Kind = 0;
    int32_t TextIndex = -1;
    std::wstring Text;
    int32_t Extra = 0;
};

// Whether the texts pass the filters of one data type: a text index named by
// a filter passes when its text equals one of that index's filter texts,
// without case; filters of other types, and no filters, pass.
bool PassesFieldFilters(const std::vector<CVexoFieldFilter>& filters, int kind, const std::wstring* texts, int count);

// What a series restricts its cells to. Not owned by the cells.
class CSeriesFilters {
public:
    std::vector<CQFilter*> Conditions;  // not owned
    std::vector<CVexoFieldFilter> ValueFilters;
    bool HasConditions() const { return !Conditions.empty(); }
    bool HasValueFilters() const { return !ValueFilters.empty(); }
};

class CTimeValue : public CBaseHier, public CBaseDataList {
    LUMORA_DECLARE_DYNCREATE(CTimeValue)
public:
    static constexpr int kFieldCount = 4;

    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldCount() override { return kFieldCount; }
    // 0 the id, 1 the start, 2 the finish; others empty.
    int GetFieldText(int field, std::wstring& text) override;
    // A period's texts are not edited.
    bool SetFieldText(int, std::wstring&) override { return true; }
    TimeValue GetStart() override { return Start; }
    TimeValue GetFinish() override { return Finish; }
    // Whether the object's span overlaps the period (touching counts).
    bool IsRelatedTo(int kind, CBaseData* other, int index, int flag) override;
    const wchar_t* GetXmlName() override { return L"PERIOD"; }

    // The series filters of the cell, when a cell is given; null otherwise.
    static const CSeriesFilters* FiltersOf(const CBaseDataList* cell);

    TimeValue Start = 0;
    TimeValue Finish = 0;
    double Values[2] = {0, 0};
    int32_t Numbers[2] = {0, 0};
    // The series the cell belongs to; not owned.
    const CSeriesFilters* Series = nullptr;
    CBaseData* Reference = nullptr;  // not owned
};

// The periods of a view part (data type 20): owned, shown in tables with
// their id, start and finish.
class CPeriodArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CPeriodArray)
public:
    CPeriodArray();
    int GetTypeCode() override { return 20; }
    std::wstring GetTableName() override { return L"PERIOD"; }
    // Field 0; unless brief, then fields 0, 1 and 2, each 40 wide.
    static void GetGridColumns(std::vector<DefaultColumn>& columns, bool brief);
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetGridColumns(columns, false); }
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override { return CTimeValue::kFieldCount; }
    // A period of this list, not added to it.
    CBaseData* NewElement() override;
    void GetClassName(std::wstring& text) override;
};

}  // namespace lumora
