// Period lists: a time range cut into ascending periods of one unit, whose
// items the value operations fill with the values of element fields.
#pragma once

#include <memory>
#include <vector>

#include "model/records/TimeValue.h"

namespace lumora {

// One period: its span (the end is the last second for the calendar units,
// the next boundary for the milestone cut), its value and second value (the
// denominator of ratio fields) and the elements that gave a nonzero value.
class CPeriodItem : public CTimeValue {
public:
    double Value = 0;
    double SecondValue = 0;
    // The series or caller that filled the period; not owned.
    const void* Owner = nullptr;
    // value / second value when the second value is not 0, else value.
    double ShownValue() const { return SecondValue != 0 ? Value / SecondValue : Value; }
};

class CPeriodList {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // Bounds-checked: an index outside raises the invalid-argument exception.
    CPeriodItem& operator[](int i);
    const CPeriodItem& operator[](int i) const;
    CPeriodItem& Add(TimeValue start, TimeValue end);
    void RemoveAll() { m_items.clear(); }
    // The index of the last period that the value operations fill: the one
    // before the closing period, or the last of a cut without one.
    int LastFilledPeriod() const { return HasClosingPeriod ? GetSize() - 2 : GetSize() - 1; }

    // Calendar units end in a closing period that holds the running total;
    // cuts between milestones do not.
    bool HasClosingPeriod = true;

private:
    std::vector<std::unique_ptr<CPeriodItem>> m_items;
};

// The sort order of the milestone cut: a full 64-bit comparison.
int ComparePeriodBounds(const TimeValue* a, const TimeValue* b);

}  // namespace lumora
