// The grouping dialog of a table: five levels of a field or time period,
// each with its sort, grouping and heading selectors and the styles of its
// headings, the four grouping options and the collapse level. Apply writes
// the levels into the table's layout; Cancel gives back the layout of the
// opening; OK is one step from there.
#pragma once

#include <array>
#include <memory>

#include "ui/dialogs/VexoDlg.h"
#include "views/grid/GroupingLevels.h"

class wxButton;
class wxCheckBox;
class wxChoice;

namespace lumora {

class CGridTable;

class CGroupDlg : public CVexoDlg {
public:
    static constexpr int kTemplate = 192;
    // Controls per level: field button, sort, grouping, heading, text
    // style, fill A, fill B.
    static constexpr int kFieldButtons[kGroupingLevels] = {1003, 1005, 1019, 1027, 1035};
    static constexpr int kSortChoices[kGroupingLevels] = {1022, 1012, 1020, 1028, 1036};
    static constexpr int kGroupChoices[kGroupingLevels] = {1030, 1016, 3, 1032, 1040};
    static constexpr int kHeadingChoices[kGroupingLevels] = {1038, 1013, 1021, 1029, 1037};
    static constexpr int kTextButtons[kGroupingLevels] = {1008, 1015, 1023, 1031, 1039};
    static constexpr int kFillAButtons[kGroupingLevels] = {1053, 1054, 1055, 1056, 1057};
    static constexpr int kFillBButtons[kGroupingLevels] = {1007, 1063, 1065, 1064, 1066};
    enum : int { IdOptionA = 1047, IdOptionB = 1043, IdOptionC = 1044, IdOptionD = 1045, IdCollapse = 1046,
                 IdClearAll = 1049, IdApply = 1051 };

    CGroupDlg(wxWindow* parent, CGridTable& table, bool full);
    ~CGroupDlg() override;

    CGroupingLevels& Levels() { return *m_levels; }
    // The field menu of a level at its button; the chosen command applies.
    void ShowFieldMenu(int level);
    void RunLevelCommand(int level, int command);

private:
    void Build();
    // The controls show the levels and options, and back.
    void ShowLevels();
    void ReadControls();
    void EditLevelStyle(int level, int which);
    // The level's text style (0) or fill A (1) or B (2) drawn on its button.
    void ShowSample(wxButton& button, const CGroupingLevel& level, int which);

    CGridTable& m_table;
    std::unique_ptr<CGroupingLevels> m_levels;
    std::array<wxButton*, kGroupingLevels> m_fields{};
    std::array<wxChoice*, kGroupingLevels> m_sort{}, m_group{}, m_heading{};
    std::array<std::array<wxButton*, 3>, kGroupingLevels> m_styles{};
    wxCheckBox *m_a = nullptr, *m_b = nullptr, *m_c = nullptr, *m_d = nullptr;
    wxChoice* m_collapse = nullptr;
};

}  // namespace lumora
