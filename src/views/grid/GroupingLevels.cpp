#include "views/grid/GroupingLevels.h"

#include <algorithm>

#include "model/records/BaseArray.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kSortCaption = 462;

struct PeriodCommand {
    int command, kind, name;
};
constexpr PeriodCommand kPeriods[] = {
    {32813, 2, 577},  {32814, 3, 578},  {32815, 4, 579},      {32816, 5, 580},      {32817, 6, 36},
    {32818, 7, 581},  {32820, 8, 582},  {34204, 14, 34207},   {34205, 15, 34678},   {34206, 16, 34679},
};

std::vector<uint8_t> LayoutImage(CGridLayout& layout) {
    CVexoArchive ar;
    ar.SetRevision(CVexoVersion::CurrentRevision);
    ar.LinkAllToSelf();
    layout.Serialize(ar);
    return ar.Bytes();
}

void ReadLayoutImage(CGridLayout& layout, const std::vector<uint8_t>& image) {
    CVexoArchive ar(image.data(), image.size());
    ar.SetRevision(CVexoVersion::CurrentRevision);
    ar.LinkAllToSelf();
    layout.Serialize(ar);
}
}  // namespace

int CGroupingLevels::PeriodKindOfCommand(int command) {
    for (const PeriodCommand& p : kPeriods)
        if (p.command == command) return p.kind;
    return 0;
}

std::wstring CGroupingLevels::PeriodName(int kind) {
    for (const PeriodCommand& p : kPeriods)
        if (p.kind == kind) return LoadResString(p.name);
    return std::wstring();
}

CGroupingLevels::CGroupingLevels(CGridTable& table, bool full) : Full(full), m_table(table) {
    CGridLayout& layout = table.GetLayout();
    m_image = LayoutImage(layout);
    OptionA = layout.GroupOption1 != 0;
    OptionB = layout.GroupOption2 != 0;
    OptionC = layout.GroupOption3 != 0;
    OptionD = layout.GroupOption4;
    Collapse = std::clamp(layout.GroupLevel + 1, 0, 5);
    CBaseArray* data = table.GetDataArray();
    for (int k = 0; k < kGroupingLevels; ++k) {
        const CQGroup& key = layout.Keys[static_cast<size_t>(k)];
        CGroupingLevel& level = Levels[static_cast<size_t>(k)];
        if (key.Field < 0) continue;
        if (key.Field < 1001) {
            if (data) data->GetFieldName(key.Field, level.ButtonText);
        } else {
            level.PeriodKind = key.Field - 1000;
            level.ButtonText = PeriodName(level.PeriodKind);
        }
        level.Sort = std::clamp(key.Descending + 1, 0, 2);
        level.Heading = std::clamp(key.Option, 0, 2);
        level.Grouping = key.SortOnly ? 0 : std::clamp(key.Interval + 1, 0, 8);
        level.Text = key.HeadingText;
        level.FillA = key.Fill();
        level.FillB = key.SecondFill;
    }
}

void CGroupingLevels::Choose(int level, int command) {
    if (level < 0 || level >= kGroupingLevels) return;
    CGroupingLevel& l = Levels[static_cast<size_t>(level)];
    if (command == kGroupingNoField) {
        l.ButtonText.clear();
        l.PeriodKind = 0;
        l.Sort = 0;
        l.Grouping = 0;
        return;
    }
    if (const int kind = PeriodKindOfCommand(command)) {
        l.PeriodKind = kind;
        l.ButtonText = PeriodName(kind);
        return;
    }
    CBaseArray* data = m_table.GetDataArray();
    const int field = command - kGroupingNoField;
    if (!data || field < 1 || field >= std::min(data->GetFieldCount(), 1000)) return;
    data->GetFieldName(field, l.ButtonText);
    // A new level sorts ascending under a heading of its values.
    if (l.Sort < 1) {
        l.Sort = 1;
        l.Heading = 2;
    }
    if (l.Grouping < 1) l.Grouping = 1;
    l.PeriodKind = 0;
}

void CGroupingLevels::ClearAll() {
    for (int k = 0; k < kGroupingLevels; ++k) Choose(k, kGroupingNoField);
}

void CGroupingLevels::WriteKeys() {
    CGridLayout& layout = m_table.GetLayout();
    m_table.ClearSortKeys();
    layout.GroupOption1 = OptionA ? 1 : 0;
    layout.GroupOption2 = OptionB ? 1 : 0;
    layout.GroupOption3 = OptionC ? 1 : 0;
    layout.GroupOption4 = OptionD;
    CBaseArray* data = m_table.GetDataArray();
    size_t next = 0;
    for (const CGroupingLevel& l : Levels) {
        if (l.ButtonText.empty()) continue;
        int field = -1;
        if (l.PeriodKind > 0) field = 1000 + l.PeriodKind;
        else if (data) field = data->FindFieldByName(l.ButtonText);
        if (field < 1) continue;
        CQGroup& key = layout.Keys[next++];
        key.Field = field;
        key.Descending = l.Sort - 1;
        key.Option = l.Heading;
        key.HeadingText = l.Text;
        key.SetFill(l.FillA);
        key.SecondFill = l.FillB;
        key.Interval = l.Grouping - 1;
        key.SortOnly = l.Grouping == 0 ? 1 : 0;
    }
    layout.GroupLevel = Collapse - 1;
}

void CGroupingLevels::Apply() {
    WriteKeys();
    m_table.RebuildRowsFromKeys();
    if (Collapse >= 1 && m_table.Part) m_table.Part->CollapseToLevel(Collapse - 1);
}

void CGroupingLevels::Cancel() {
    if (m_image.empty()) return;
    ReadLayoutImage(m_table.GetLayout(), m_image);
    m_table.RebuildRowsFromKeys();
    const int level = m_table.GetLayout().GroupLevel;
    if (level >= 0 && m_table.Part) m_table.Part->CollapseToLevel(level);
}

void CGroupingLevels::Ok() {
    // The step holds the layout as it was when the dialog opened, whatever
    // Apply did since.
    Cancel();
    m_table.ChangeLayout(kSortCaption, [this] { WriteKeys(); });
    m_table.RebuildRowsFromKeys();
    if (Collapse >= 1 && m_table.Part) m_table.Part->CollapseToLevel(Collapse - 1);
}

}  // namespace lumora
