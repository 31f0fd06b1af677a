// What the grouping dialog edits, apart from its window: five levels of a
// table's sort and grouping keys (a field or a time period each, with its
// sort, grouping and heading choices and its heading styles), the four
// grouping options and the collapse level. Apply writes them into the
// layout and rebuilds the rows; Cancel gives the layout back as it was when
// the dialog opened, and OK makes that whole change one step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records/Styles.h"

namespace lumora {

class CGridTable;

constexpr int kGroupingLevels = 5;
// The field menu's "no field" entry and the base of its field entries.
constexpr int kGroupingNoField = 10000;

struct CGroupingLevel {
    // The field's display name or the period's name; empty: unused.
    std::wstring ButtonText;
    // The time period's kind (0: the level holds a field).
    int PeriodKind = 0;
    // Selector indexes: sort (0 none, 1 and 2 the directions), grouping
    // (0 sort only, 1 by value, 2 .. 8 the intervals 1 .. 7), heading.
    int Sort = 0;
    int Grouping = 0;
    int Heading = 0;
    CText Text{11.0f, L"Arial"};
    CFill FillA;
    CFill FillB;
};

class CGroupingLevels {
public:
    // Reads the first five keys and the options of the table's layout and
    // keeps an image of the layout.
    CGroupingLevels(CGridTable& table, bool full);

    // The field menu's entries (kGroupingNoField, kGroupingNoField + field)
    // and the period commands, for a level.
    void Choose(int level, int command);
    void ClearAll();
    // The keys from the used levels, in order without gaps; the options;
    // the rows rebuilt and collapsed to the chosen level.
    void Apply();
    // The layout as it was at opening, the rows rebuilt.
    void Cancel();
    // Apply as one layout step from the state at opening.
    void Ok();

    // The name a period kind shows on a level's button.
    static std::wstring PeriodName(int kind);
    // The kind of a period command; 0 for other commands.
    static int PeriodKindOfCommand(int command);

    std::array<CGroupingLevel, kGroupingLevels> Levels;
    bool OptionA = false, OptionB = false, OptionC = false;
    int OptionD = 0;
    // The collapse selector: 0 none, 1 .. 5 the levels 0 .. 4.
    int Collapse = 0;
    const bool Full;

private:
    void WriteKeys();
    CGridTable& m_table;
    std::vector<uint8_t> m_image;
};

}  // namespace lumora
