// The commands that change how a time view looks: the display flags, the
// row-line interval, the six axis rows and the presets that fill them, the
// period bands, the view's date format and period names, and the styles of
// the settings. Every derived view inherits them. A command records its one
// view step before it changes anything; a read-only document refuses them
// in the handlers as well, since a key reaches a handler without a menu.
#include <algorithm>
#include <array>
#include <utility>

#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/records/Styles.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/LinkArray.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/BarStyleDialogs.h"
#include "views/StyleDialogs.h"
#include "views/ValueQuestions.h"
#include "views/ViewGlobals.h"
#include "views/timescale/ChartLooks.h"
#include "views/timescale/RowSwitches.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {

constexpr int kCaptionView = 39, kCaptionDate = 465;
constexpr int kFirstPreset = 20000, kNoTimeNames = 20200, kFirstTimeName = 20201, kLastTimeName = 20300;

// The flag each toggle command inverts.
struct FlagCommand {
    int Id;
    uint32_t Bit;
    // 1: not in the place diagram (view kind 8).
    bool NotInPlaceDiagram;
};
constexpr FlagCommand kFlagCommands[] = {
    {32975, TimeScaleFlag::AutoLines, false},        {32976, TimeScaleFlag::YearLines, false},
    {32977, TimeScaleFlag::QuarterLines, false},     {32978, TimeScaleFlag::MonthLines, false},
    {32979, TimeScaleFlag::FortnightLines, false},   {32980, TimeScaleFlag::WeekLines, false},
    {32981, TimeScaleFlag::DayLines, false},         {32982, TimeScaleFlag::HourLines, false},
    {32996, TimeScaleFlag::Exceptions, false},       {32997, TimeScaleFlag::PresentLine, false},
    {32998, TimeScaleFlag::Holidays, false},         {33916, TimeScaleFlag::Milestones, false},
    {34306, TimeScaleFlag::HideExceptionNames, false}, {905, TimeScaleFlag::ProjectStartLine, false},
    {906, TimeScaleFlag::ProjectFinishLine, false},  {34421, TimeScaleFlag::BottomAxis, false},
    {34437, TimeScaleFlag::FreeDays, false},         {34438, 0x800000u, false},
    {34439, 0x400000u, false},                       {34543, TimeScaleFlag::ProgressLine, false},
    {34544, TimeScaleFlag::TargetProgressLine, true}, {34545, TimeScaleFlag::SnapshotLines, false},
    {34546, TimeScaleFlag::SnapshotSecondLines, true}, {33920, TimeScaleFlag::Notes, false},
    {34712, TimeScaleFlag::RowBackgrounds, false},
};

// The date-format codes that the custom format shows by name, in the order
// they are replaced.
constexpr std::pair<const wchar_t*, int> kDateTokens[] = {
    {L"%d", 34745}, {L"%b", 34747}, {L"%m", 34748}, {L"%Y", 34749}, {L"%y", 34750},
    {L"%W", 34751}, {L"%H", 34752}, {L"%M", 34753}, {L"%s", 34754},
};

std::function<bool(CDrawing&)>& StyleQuestionSlot() {
    static std::function<bool(CDrawing&)> question;
    return question;
}

}  // namespace

// --- The option list of the axis rows ---

const AxisEntry& AxisListEntry(int entry) {
    // Unit, label format (-1 keeps the row's) and the stored option index;
    // entry 25 is the document holidays, which the list itself lacks.
    static const std::array<AxisEntry, 26> kEntries = {{
        {0, -1, 0},  {1, -1, 1},  {2, -1, 2},  {3, 2, 3},   {3, 3, 4},   {4, 1, 5},   {4, 2, 6},
        {4, 3, 7},   {4, 4, 8},   {6, 1, 8},   {6, 3, 9},   {7, 1, 10},  {7, 3, 11},  {7, 2, 12},
        {8, -1, 13}, {4, 5, 14},  {4, 6, 15},  {6, 5, 16},  {6, 6, 17},  {7, 5, 18},  {7, 6, 19},
        {7, 4, 20},  {11, 4, 21}, {12, 4, 22}, {18, 4, 25}, {13, 4, 23},
    }};
    return kEntries[static_cast<size_t>(std::clamp(entry, 0, 25))];
}

int AxisCommandId(int row, int entry) {
    if (row < 0 || row >= CTimeScaleData::kRowCount || entry < 0 || entry > kAxisHolidayEntry) return 0;
    const bool low = row < 3;
    const int r = low ? row : row - 3;
    if (entry == 8) return (low ? 33803 : 32682) + r;
    if (entry == 24) return (low ? 34327 : 32694) + r;
    if (entry == 22 || entry == 23 || entry == kAxisHolidayEntry) {
        const int j = entry == 22 ? 0 : entry == 23 ? 1 : 2;
        return (low ? 33933 : 32685) + 3 * r + j;
    }
    const int k = entry < 8 ? entry : entry - 1;
    return (low ? 33019 : 32619) + 21 * r + k;
}

bool DecodeAxisCommand(int id, int& row, int& entry) {
    for (int r = 0; r < CTimeScaleData::kRowCount; ++r)
        for (int e = 0; e <= kAxisHolidayEntry; ++e)
            if (AxisCommandId(r, e) == id) {
                row = r;
                entry = e;
                return true;
            }
    return false;
}

bool IsAxisEntryChecked(const TimeScaleRow& row, int entry) {
    const bool monthNameYear = row.Unit == 4 && row.Format == 4;
    switch (entry) {
        case 8: return monthNameYear;
        case 22: return row.Unit == 11;
        case 23: return row.Unit == 12;
        case kAxisHolidayEntry: return row.Unit == 13;
        case 24: return row.Unit == 18;
        default: return !monthNameYear && row.Option == AxisListEntry(entry).Option;
    }
}

void SetAxisEntry(TimeScaleRow& row, int entry) {
    const AxisEntry& e = AxisListEntry(entry);
    row.Unit = e.Unit;
    if (e.Format >= 0) row.Format = e.Format;
    row.Option = e.Option;
}

namespace {
std::wstring ReplaceDateTokens(const std::wstring& text, bool toNames) {
    std::wstring out = text;
    for (const auto& [code, id] : kDateTokens) {
        const std::wstring name = LoadResString(id);
        if (name.empty()) continue;
        if (toNames) ReplaceAll(out, code, name);
        else ReplaceAll(out, name, code);
    }
    return out;
}
}  // namespace

std::wstring DateFormatToNames(const std::wstring& format) { return ReplaceDateTokens(format, true); }

std::wstring DateNamesToFormat(const std::wstring& text) { return ReplaceDateTokens(text, false); }

// --- The commands ---

void CTimeScale::SetStyleQuestion(std::function<bool(CDrawing&)> question) {
    StyleQuestionSlot() = std::move(question);
}

bool CTimeScale::AskStyle(CDrawing& style) {
    if (StyleQuestionSlot()) return StyleQuestionSlot()(style);
    return EditDrawingStyle(GetHandle() ? this : nullptr, style, true);
}

bool CTimeScale::EditProgramLinkLine(int id) {
    if (!IsDocumentEditable()) return false;
    CLine line;
    if (!ProgramLinkLine(id, line) || !AskStyle(line)) return false;
    SetProgramLinkLine(id, line);
    InvalidateContent();
    if (GetHandle()) Redraw();
    return true;
}

void CTimeScale::AddProgramLinkLineCommands(CCommandTable& t) {
    for (int id : {709, 33686, 33687})
        t.On(id, [this, id] { EditProgramLinkLine(id); }, [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); });
}

int CTimeScale::LinkDecimals() {
    CProject* project = GetCurrentProject();
    if (!project || project->Links.GetFieldCount() <= 13) return 0;
    return project->Links.GetFieldDecimals(13);
}

bool CTimeScale::SetLinkDecimals(int decimals) {
    CVexoDoc* doc = GetDocument();
    CProject* project = GetCurrentProject();
    if (!doc || !project || !IsDocumentEditable() || decimals < 0 || decimals > 3) return false;
    CEditCommit commit(doc);
    commit.FieldSettings(&project->Links);
    for (int field : {13, 14})
        if (project->Links.GetFieldCount() > field) project->Links.SetFieldDecimals(field, decimals);
    commit.Push(kCaptionView);
    InvalidateContent();
    if (GetHandle()) Redraw();
    return true;
}

void CTimeScale::AddLinkDecimalCommands(CCommandTable& t) {
    for (int d = 0; d <= 3; ++d)
        t.On(33843 + d, [this, d] { SetLinkDecimals(d); }, [this, d](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable() && GetCurrentProject();
            ui.Checked = LinkDecimals() == d;
        });
}

bool CTimeScale::ChangeDisplay(int captionId, const std::function<void(CTimeScaleData&)>& change) {
    CTimeScaleData* data = GetTimeScaleData();
    if (!data || !IsDocumentEditable()) return false;
    RecordUndo(static_cast<unsigned>(captionId), [&] { change(*data); });
    InvalidateContent();
    if (GetHandle()) Redraw();
    return true;
}

bool CTimeScale::ToggleDisplayFlag(int id) {
    for (const FlagCommand& f : kFlagCommands) {
        if (f.Id != id) continue;
        const uint32_t bit = f.Bit;
        const bool fixedLines = id >= 32976 && id <= 32982;
        const bool done = ChangeDisplay(kCaptionView, [&](CTimeScaleData& d) {
            d.DisplayFlags ^= bit;
            // A fixed kind of grid line ends the automatic density.
            if (fixedLines) d.DisplayFlags &= ~TimeScaleFlag::AutoLines;
        });
        // The repeated axis takes a header's height from the rows.
        if (done && id == 34421 && ViewPart && ViewPart->IsLocationTaskView() && Table) Table->Redraw();
        return done;
    }
    return false;
}

bool CTimeScale::SetAxisRowEntry(int row, int entry) {
    if (row < 0 || row >= CTimeScaleData::kRowCount) return false;
    return ChangeDisplay(kCaptionView, [&](CTimeScaleData& d) {
        SetAxisEntry(d.Rows[static_cast<size_t>(row)], entry);
        d.CountAxisRows();
    });
}

bool CTimeScale::ApplyAxisPreset(int index) {
    const CSortStringArray& presets = Options().CalendarAreas;
    if (index < 0 || static_cast<size_t>(index) >= presets.size()) return false;
    // Empty parts are dropped; a text without ";" is one part.
    const CSortStringArray parts(presets[static_cast<size_t>(index)]);
    if (parts.size() < 2) {
        if (GetHandle()) Redraw();
        return false;
    }
    // The name comes first; the rows follow, numbered from 1 (25: period
    // values). One step for the whole preset.
    return ChangeDisplay(kCaptionView, [&](CTimeScaleData& d) {
        for (TimeScaleRow& r : d.Rows) r = TimeScaleRow(0, 0, 0);
        for (size_t p = 1; p < parts.size() && p <= static_cast<size_t>(CTimeScaleData::kRowCount); ++p) {
            const long long e = LeadingInteger(parts[p]);
            if (e >= 1 && e <= 25) SetAxisEntry(d.Rows[p - 1], static_cast<int>(e - 1));
        }
        d.CountAxisRows();
    });
}

void CTimeScale::RebuildDateFormat() {
    std::wstring text;
    DateFormat.Build(text, DateFormat.FormatIndex, DateFormat.Separator, DateFormat.WeekdayPosition,
                     DateFormat.TimePart);
}

bool CTimeScale::SetDateFormatPart(int id) {
    if (!IsDocumentEditable()) return false;
    int* field = nullptr;
    int value = 0;
    bool step = true;
    if (id >= 33503 && id <= 33517) field = &DateFormat.FormatIndex, value = id - 33503;
    else if (id == 34435) field = &DateFormat.FormatIndex, value = 15;
    else if (id == 34733) field = &DateFormat.FormatIndex, value = 16;
    else if (id == 34700) field = &DateFormat.FormatIndex, value = 17;
    else if (id >= 33519 && id <= 33526) field = &DateFormat.Separator, value = id - 33519;
    else if (id >= 33528 && id <= 33530) field = &DateFormat.WeekdayPosition, value = id - 33528, step = false;
    else if (id >= 33532 && id <= 33535) field = &DateFormat.TimePart, value = id - 33532, step = false;
    if (!field) return false;
    auto change = [&] {
        if (DateFormat.Pattern.empty()) RebuildDateFormat();
        *field = value;
        RebuildDateFormat();
    };
    if (step) RecordWindowUndo(kCaptionDate, change);
    else change();
    InvalidateContent();
    if (GetHandle()) Redraw();
    return true;
}

bool CTimeScale::EditCustomDateFormat() {
    if (!IsDocumentEditable()) return false;
    if (DateFormat.Pattern.empty()) RebuildDateFormat();
    CValueQuestion question;
    question.Parent = GetHandle() ? this : nullptr;
    question.HideCheck = true;
    question.Caption = LoadResString(kCaptionDate);
    question.Prompt = question.Caption;
    question.Value = DateFormatToNames(DateFormat.Pattern);
    // Cancel records no step.
    if (!AskValue(question)) return false;
    const std::wstring format = DateNamesToFormat(question.Value);
    // Codes the formatter does not know come out literally; a format whose
    // dates would not fit a label is told and changes nothing.
    if (!format.empty() && TIME::Format(TIME::MakeTime(2026, 12, 31, 23, 59, 59), format).empty()) {
        ShowMessageBox(LoadResString(kCaptionDate) + L"\n" + question.Value.substr(0, 80) + L"...",
                       Msg::Ok | Msg::IconWarning);
        return false;
    }
    RecordWindowUndo(kCaptionDate, [&] {
        DateFormat.Pattern = format;
        DateFormat.FormatIndex = -1;
        DateFormat.Separator = 0;
        DateFormat.WeekdayPosition = 0;
        RebuildDateFormat();
    });
    InvalidateContent();
    if (GetHandle()) Redraw();
    return true;
}

bool CTimeScale::ApplyTimeNames(int id) {
    if (!IsDocumentEditable()) return false;
    if (id == kNoTimeNames) {
        TimeNames.SetName.clear();
    } else {
        const auto& sets = Options().TimeNames;
        const int i = id - kFirstTimeName;
        if (i < 0 || static_cast<size_t>(i) >= sets.size()) return false;
        const CConfigTimeNames& set = sets[static_cast<size_t>(i)];
        TimeNames.SetName = set.Name;
        std::copy(std::begin(set.DayNames), std::end(set.DayNames), std::begin(TimeNames.DayNames));
        std::copy(std::begin(set.MonthNames), std::end(set.MonthNames), std::begin(TimeNames.MonthNames));
        if (set.Number > 0) TimeNames.AbbreviationLength = set.Number;
    }
    InvalidateContent();
    if (GetHandle()) Redraw();
    return true;
}

namespace {
// The dialog works on a copy; only OK brings it back, in one step.
template <class S>
bool EditStyleCopy(CTimeScale& window, S& style) {
    if (!window.IsDocumentEditable()) return false;
    S copy(style);
    if (!window.AskStyle(copy)) return false;
    window.RecordUndo(kCaptionView, [&] { style = copy; });
    window.InvalidateContent();
    if (window.GetHandle()) window.Redraw();
    return true;
}
}  // namespace

bool CTimeScale::EditSettingsStyle(int field) {
    CTimeScaleData* data = GetTimeScaleData();
    if (!data || !IsDocumentEditable() || !data->GetFieldStyle(field)) return false;
    // The settings are the view's, so the step is the view's: the edited
    // copy goes in inside it after OK, and Cancel records nothing.
    bool done = false;
    data->EditFieldStyle(field, [&](CDrawing& style) {
        if (!AskStyle(style)) return false;
        RecordUndo(kCaptionView, [&] { done = data->SetFieldStyle(field, style); });
        return false;
    }, false);
    if (!done) return false;
    InvalidateContent();
    if (GetHandle()) Redraw();
    return true;
}

void CTimeScale::BuildDisplayCommands(CCommandTable& t) {
    auto editable = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); };
    auto data = [this] { return GetTimeScaleData(); };
    for (const FlagCommand& f : kFlagCommands) {
        const FlagCommand flag = f;
        t.On(flag.Id, [this, flag] { ToggleDisplayFlag(flag.Id); }, [this, flag, data](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable() && !(flag.NotInPlaceDiagram && ViewPart && ViewPart->GetViewKind() == 8);
            const CTimeScaleData* d = data();
            const bool set = d && (d->DisplayFlags & flag.Bit) != 0;
            ui.Checked = flag.Id == 34306 ? (d && !set) : set;
        });
    }
    t.OnRange(32984, 32994, [this](int id) {
        ChangeDisplay(kCaptionView, [id](CTimeScaleData& d) { d.RowLineInterval = id - 32984; });
    }, [this, data](int id, CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable();
        ui.Checked = data() && data()->RowLineInterval == id - 32984;
    });
    // The axis rows: four id blocks per half of the rows.
    auto axisRun = [this](int id) {
        int row = 0, entry = 0;
        if (DecodeAxisCommand(id, row, entry)) SetAxisRowEntry(row, entry);
    };
    auto axisState = [this, data](int id, CCmdUI& ui) {
        int row = 0, entry = 0;
        ui.Enabled = IsDocumentEditable();
        if (data() && DecodeAxisCommand(id, row, entry))
            ui.Checked = IsAxisEntryChecked(data()->Rows[static_cast<size_t>(row)], entry);
    };
    for (auto [first, last] : {std::pair{33019, 33081}, std::pair{32619, 32696}, std::pair{33803, 33805},
                               std::pair{33933, 33941}, std::pair{34327, 34329}})
        t.OnRange(first, last, axisRun, axisState);
    t.OnRange(kFirstPreset, kFirstPreset + 199, [this](int id) {
        if (IsDocumentEditable()) ApplyAxisPreset(id - kFirstPreset);
    }, [this](int id, CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && static_cast<size_t>(id - kFirstPreset) < Options().CalendarAreas.size();
    });
    t.OnRange(34719, 34724, [this](int id) {
        ChangeDisplay(kCaptionView, [id](CTimeScaleData& d) { d.BandMode = static_cast<uint8_t>(id - 34719); });
    }, [this, data](int id, CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable();
        ui.Checked = data() && data()->BandMode == id - 34719;
    });
    // The date format of the view.
    auto dateState = [this](int id, CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable();
        const CDateFmt& f = DateFormat;
        if (id >= 33503 && id <= 33517) ui.Checked = f.FormatIndex == id - 33503;
        else if (id == 34435) ui.Checked = f.FormatIndex == 15;
        else if (id == 34733) ui.Checked = f.FormatIndex == 16;
        else if (id == 34700) ui.Checked = f.FormatIndex == 17;
        else if (id >= 33519 && id <= 33526) ui.Checked = f.Separator == id - 33519;
        else if (id >= 33528 && id <= 33530) ui.Checked = f.WeekdayPosition == id - 33528;
        else if (id >= 33532 && id <= 33535) ui.Checked = f.TimePart == id - 33532;
    };
    for (auto [first, last] : {std::pair{33503, 33517}, std::pair{34435, 34435}, std::pair{34733, 34733},
                               std::pair{34700, 34700}, std::pair{33519, 33526}, std::pair{33528, 33530},
                               std::pair{33532, 33535}})
        t.OnRange(first, last, [this](int id) { SetDateFormatPart(id); }, dateState);
    t.On(34414, [this] { EditCustomDateFormat(); }, editable);
    // Period names.
    t.OnRange(kNoTimeNames, kLastTimeName, [this](int id) { ApplyTimeNames(id); }, [this](int id, CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable();
        const auto& sets = Options().TimeNames;
        const int i = id - kFirstTimeName;
        ui.Checked = i >= 0 && static_cast<size_t>(i) < sets.size() && !TimeNames.SetName.empty() &&
                     EqualsNoCase(TimeNames.SetName, sets[static_cast<size_t>(i)].Name);
    });
    // The styles of the settings, each through its dialog.
    auto style = [this, data](auto pick) {
        return [this, data, pick] {
            if (CTimeScaleData* d = data()) EditStyleCopy(*this, pick(*d));
        };
    };
    // The time axis lines are the program's options: no step of the document.
    t.On(33007, [this] {
        if (!IsDocumentEditable() || !EditOptionTimeLines(GetHandle() ? this : nullptr)) return;
        InvalidateContent();
        if (GetHandle()) Redraw();
    }, editable);
    t.On(33006, style([](CTimeScaleData& d) -> CLine& { return d.RowLine; }), editable);
    for (int id : {33082, 33306}) t.On(id, style([](CTimeScaleData& d) -> CFill& { return d.AxisBackground; }), editable);
    for (int id : {33089, 33304}) t.On(id, style([](CTimeScaleData& d) -> CText& { return d.AxisText; }), editable);
    for (int id : {33091, 33305}) t.On(id, style([](CTimeScaleData& d) -> CLine& { return d.AxisFrameLine; }), editable);
    t.On(33281, style([](CTimeScaleData& d) -> CFill& { return d.LegendBackground; }), editable);
    t.On(33290, [this, data] {
        if (CTimeScaleData* d = data()) EditStyleCopy(*this, d->LegendBackground);
        // Repainted after Cancel as well.
        if (GetHandle()) Redraw();
    }, editable);
    for (int id : {32857, 33307}) t.On(id, [this] { EditStyleCopy(*this, BackgroundFill); }, editable);
    t.On(33085, [this] {
        if (GetHandle()) Redraw();
    }, [](CCmdUI& ui) { ui.Enabled = true; });
    for (int id : {33008, 33308}) t.On(id, [] {}, [](CCmdUI& ui) { ui.Enabled = true; });
    t.On(33017, [this] { SwitchTimeFilter(*this, std::nullopt); }, [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && ViewPart;
        ui.Checked = ViewPart && ViewPart->HasRangeDependentRows();
    });
    t.On(34547, [this] { ToggleDiagramRows(*this); }, [this](CCmdUI& ui) {
        const bool diagram = ViewPart && ViewPart->GetViewKind() == 8;
        if (ViewPart && !diagram && ViewPart->GetDiagramRowSwitch()) ViewPart->SetDiagramRowSwitch(false);
        ui.Enabled = IsDocumentEditable() && diagram;
        ui.Checked = ViewPart && ViewPart->GetDiagramRowSwitch();
    });
}

bool SwitchTimeFilter(CTimeScale& window, std::optional<bool> on) {
    IViewPartHost* part = window.ViewPart;
    if (!part) return false;
    const bool next = on ? *on : !part->HasRangeDependentRows();
    if (next == part->HasRangeDependentRows()) return false;
    // The switch is no field of the part's record: the window's own state
    // image carries it through undo.
    auto change = [&] { part->SetRangeDependentRows(next); };
    if (window.IsDocumentEditable()) window.RecordWindowUndo(kCaptionView, change);
    else change();
    part->RefreshGrid();
    if (window.Table) window.Table->Redraw();
    window.InvalidateContent();
    if (window.GetHandle()) window.Redraw();
    return true;
}

bool ToggleDiagramRows(CTimeScale& window) {
    IViewPartHost* part = window.ViewPart;
    if (!part || part->GetViewKind() != 8 || !window.IsDocumentEditable()) return false;
    window.RecordUndo(kCaptionView, [&] { part->SetDiagramRowSwitch(!part->GetDiagramRowSwitch()); });
    part->RefreshGrid();
    if (window.Table) window.Table->Redraw();
    window.InvalidateContent();
    if (window.GetHandle()) window.Redraw();
    return true;
}

}  // namespace lumora
