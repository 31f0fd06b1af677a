// The chart's commands that change how it draws: which bar layers a task
// row shows, how high and where in the row, links, colour legend, options,
// summary bars, the snap step of mouse editing and the filter buttons. None
// changes the schedule. A command of a view step records it before the
// change; the tables say which do.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/options/VexoData.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/ValueQuestions.h"
#include "views/gantt/Gantt.h"
#include "views/timescale/ChartOptions.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {

constexpr int kCaptionView = 39, kCaptionBars = 720, kCaptionLinks = 585, kCaptionSnap = 34948;
constexpr int kWeekTaskType = 40;
// A typed snap step is taken from a minute to a year of days.
constexpr double kMinSnapMinutes = 1, kMaxSnapMinutes = 366.0 * 24 * 60;

// The snap steps of the fixed commands, in working seconds.
constexpr std::pair<int, int> kSnapSteps[] = {{33548, 0},      {33417, 3600},   {33418, 7200},
                                              {33419, 14400},  {33420, 28800},  {33421, 57600},
                                              {33422, 144000}, {33423, 288000}, {33424, 576000}};

bool IsFixedSnapStep(int step) {
    return std::any_of(std::begin(kSnapSteps), std::end(kSnapSteps), [step](auto p) { return p.second == step; });
}

// The eleven size commands of each bar position (7: the user bar).
struct SizeRange {
    int First, Position;
};
constexpr SizeRange kSizeRanges[] = {{33192, 1}, {33203, 2}, {33214, 3}, {33314, 4},
                                     {33343, 5}, {34367, 6}, {34776, 7}};
// The commands that place a bar position at the top, the middle and the
// bottom of its row (the float bar's run 33234, 33236, 33235).
struct PlaceIds {
    int Ids[3], Position;
};
constexpr PlaceIds kPlaceIds[] = {{{33228, 33229, 33230}, 1}, {{33231, 33232, 33233}, 2}, {{33234, 33236, 33235}, 3},
                                  {{33325, 33326, 33327}, 4}, {{33354, 33355, 33356}, 5}, {{34378, 34379, 34380}, 6},
                                  {{34787, 34788, 34789}, 7}};
constexpr float kPlaces[3] = {0, 50, 100};
// Legend modes with a step of 720, and the older ids with a step of 39.
constexpr std::pair<int, int> kLegendModes[] = {{33283, 0}, {33284, 1}, {33285, 2}, {33286, 3},
                                                {33958, 4}, {33965, 5}, {34621, 6}};
constexpr std::pair<int, int> kPlainLegendModes[] = {{33681, 0}, {33682, 1}, {33683, 2}, {33684, 3}};

}  // namespace

int CGANTT::SnapAxisUnit(int step) {
    switch (step) {
        case 3600:
        case 7200:
        case 14400: return 14;
        case 28800:
        case 57600: return 11;
        case 144000:
        case 288000: return 9;
        case 576000: return 8;
        default: return 0;
    }
}

CBarPos& CGANTT::BarPosition(int position) {
    return position >= 7 ? Data.UserBar.Pos : Data.BarPos[static_cast<size_t>(std::clamp(position, 0, 6))];
}

uint8_t& CGANTT::BarShownFlag(int position) { return Data.ShownFlag(position); }

bool CGANTT::ChangeChart(int captionId, const std::function<void()>& change) {
    if (!IsDocumentEditable()) return false;
    if (captionId >= 0) RecordUndo(static_cast<unsigned>(captionId), change);
    else change();
    InvalidateContent();
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::ToggleBarShown(int id) {
    // The flag, the position judged by its size, the size it takes when it
    // comes on with none.
    int position = 0;
    uint8_t* flag = nullptr;
    float raise = 0;
    int caption = kCaptionView;
    switch (id) {
        case Cmd::MainBars: flag = &Data.ShowBar0, position = 0, caption = kCaptionBars; break;
        case Cmd::ProgressBars: flag = &Data.ShowBar1, position = 1, raise = 10; break;
        case Cmd::TargetBars: flag = &Data.ShowBar2, position = 2, raise = 10; break;
        case Cmd::FreeFloatBars: flag = &Data.ShowBar3, position = 3; break;
        case Cmd::TargetProgress:
            flag = &Data.ShowBar1Second, position = 1, raise = Data.ShowBar1 ? 10.0f : 0.0f;
            break;
        default: return false;
    }
    return ChangeChart(caption, [&] {
        CBarPos& pos = Data.BarPos[static_cast<size_t>(position)];
        *flag = *flag && BarSize(pos) > 0 ? 0 : 1;
        if (*flag && raise > 0 && BarSize(pos) <= 0) SetBarSize(pos, raise);
    });
}

bool CGANTT::SetBarPositionSize(int position, int n) {
    return ChangeChart(kCaptionBars, [&] {
        SetBarSize(BarPosition(position), static_cast<float>(10 * n));
        BarShownFlag(position) = n != 0 ? 1 : 0;
    });
}

bool CGANTT::SetPickedBarSize(int n) {
    return ChangeChart(kCaptionBars, [&] {
        if (PickedBarPos) {
            SetBarSize(*PickedBarPos, static_cast<float>(10 * n));
            for (int k : {1, 2, 3, 5, 6})
                if (PickedBarPos == &Data.BarPos[static_cast<size_t>(k)] && n > 0) BarShownFlag(k) = 1;
            PickedBarPos = nullptr;
        } else if (CUserDefBar* bar = PickedUserBarRecord()) {
            SetBarSize(bar->Pos, static_cast<float>(10 * n));
        } else {
            SetBarSize(Data.BarPos[0], static_cast<float>(10 * n));
            Data.ShowBar0 = n != 0 ? 1 : 0;
        }
    });
}

bool CGANTT::SetPickedBarPlace(float place) {
    return ChangeChart(kCaptionBars, [&] {
        if (PickedBarPos) {
            PickedBarPos->Height = place;
            PickedBarPos = nullptr;
        } else if (CUserDefBar* bar = PickedUserBarRecord()) {
            bar->Pos.Height = place;
        } else {
            Data.BarPos[0].Height = place;
        }
    });
}

CUserDefBar* CGANTT::PickedUserBarRecord() {
    CVexoDoc* doc = GetDocument();
    if (!doc || PickedUserBar < 0 || PickedUserBar >= static_cast<int>(doc->UserBars.size())) return nullptr;
    return &doc->UserBars[static_cast<size_t>(PickedUserBar)];
}

bool CGANTT::SetSnapStep(int step) {
    return ChangeChart(kCaptionBars, [&] { SnapStep = step; });
}

bool CGANTT::AskSnapStep() {
    if (!IsDocumentEditable()) return false;
    CValueQuestion question;
    question.Parent = GetHandle() ? this : nullptr;
    question.HideCheck = true;
    question.Caption = LoadResString(kCaptionSnap);
    question.Prompt = question.Caption;
    if (!IsFixedSnapStep(SnapStep)) question.Value = Format(L"%d", SnapStep / 60);
    // Cancel changes nothing and records no step.
    if (!AskValue(question)) return false;
    const std::wstring typed = Trim(question.Value);
    const double minutes = TextToDouble(typed);
    // A step the window cannot hold (no number, none, below a minute or
    // past a year) is told and changes nothing.
    if (typed.empty() || !IsNumericText(typed) || !(minutes >= kMinSnapMinutes) || !(minutes <= kMaxSnapMinutes)) {
        ShowMessageBox(Format(L"%ls\n\"%ls\": 1 ... %d", LoadResString(kCaptionSnap).c_str(), question.Value.c_str(),
                              static_cast<int>(kMaxSnapMinutes)),
                       Msg::Ok | Msg::IconWarning);
        return false;
    }
    return SetSnapStep(static_cast<int>(std::floor(minutes * 60)));
}

bool CGANTT::ToggleFilter(int buttonId) {
    int32_t* setting = buttonId == IdNotStartedButton ? &Data.NotStarted
                       : buttonId == IdStartedButton  ? &Data.Started
                       : buttonId == IdFinishedButton ? &Data.Finished
                                                      : nullptr;
    if (!setting) return false;
    RecordUndo(kCaptionBars, [&] { *setting = *setting ? 0 : 1; });
    InvalidateContent();
    PositionToolButtons();
    if (GetHandle()) Redraw();
    return true;
}

void CGANTT::BuildGanttDisplayCommands(CCommandTable& t) {
    auto editable = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); };
    auto notWeekTasks = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && GetDataType() != kWeekTaskType; };
    auto shown = [this](int position) {
        return BarShownFlag(position) != 0 && BarSize(BarPosition(position)) / 100 > 0;
    };

    // --- Bar layers shown ---
    t.On(32971, [this] { ChangeChart(kCaptionView, [this] { Data.ShowLinks = Data.ShowLinks ? 0 : 1; }); },
         [this, editable](CCmdUI& ui) {
             editable(ui);
             ui.Checked = Data.ShowLinks != 0;
         });
    for (auto [id, position] : {std::pair{33178, 0}, std::pair{32972, 1}, std::pair{32973, 2}, std::pair{33117, 3}}) {
        const int p = position;
        t.On(id, [this, id] { ToggleBarShown(id); }, [=](CCmdUI& ui) {
            editable(ui);
            ui.Checked = shown(p);
        });
    }
    t.On(34565, [this] { ToggleBarShown(34565); }, [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && !(ViewPart && ViewPart->GetViewKind() == 8);
        ui.Checked = Data.TargetProgressShown();
    });

    // --- Bar sizes and places ---
    auto tenths = [](const CBarPos& pos) { return static_cast<int>(BarSize(pos) / 100 * 10); };
    t.OnRange(33181, 33191, [this](int id) { SetPickedBarSize(id - 33181); }, [=, this](int id, CCmdUI& ui) {
        editable(ui);
        const CBarPos* pos = PickedBarPos ? PickedBarPos : &Data.BarPos[0];
        if (!PickedBarPos)
            if (CUserDefBar* bar = PickedUserBarRecord()) pos = &bar->Pos;
        ui.Checked = tenths(*pos) == id - 33181;
    });
    for (const SizeRange& r : kSizeRanges) {
        const SizeRange range = r;
        t.OnRange(range.First, range.First + 10, [this, range](int id) { SetBarPositionSize(range.Position, id - range.First); },
                  [=, this](int id, CCmdUI& ui) {
                      editable(ui);
                      ui.Checked = tenths(BarPosition(range.Position)) == id - range.First;
                  });
    }
    for (int k = 0; k < 3; ++k) {
        const float place = kPlaces[k];
        t.On(33225 + k, [this, place] { SetPickedBarPlace(place); }, [=, this](CCmdUI& ui) {
            editable(ui);
            ui.Checked = BarPlace(PickedBarPos ? *PickedBarPos : Data.BarPos[0]) == place;
        });
    }
    for (const PlaceIds& p : kPlaceIds)
        for (int k = 0; k < 3; ++k) {
            const int position = p.Position;
            const float place = kPlaces[k];
            t.On(p.Ids[k], [this, position, place] {
                ChangeChart(kCaptionBars, [this, position, place] { BarPosition(position).Height = place; });
            }, [=, this](CCmdUI& ui) {
                editable(ui);
                // A picked legend entry ticks only the first three.
                ui.Checked = !(PickedBarPos && position <= 3) && BarPlace(BarPosition(position)) == place;
            });
        }
    t.On(34791, [this] { ChangeChart(-1, [this] { Data.ShowUserBar = Data.ShowUserBar ? 0 : 1; }); },
         [this](CCmdUI& ui) {
             ui.Enabled = true;
             ui.Checked = Data.ShowUserBar != 0;
         });
    for (int v : {1, 0})
        t.On(v ? 34792 : 34793, [this, v] { ChangeChart(-1, [this, v] { Data.UserBarMode = static_cast<uint8_t>(v); }); },
             [this, v](CCmdUI& ui) {
                 ui.Enabled = true;
                 ui.Checked = (Data.UserBarMode != 0) == (v != 0);
             });

    // --- Links, legend and options ---
    for (auto [id, bit] : {std::pair{33237, 1}, std::pair{33238, 4}, std::pair{33239, 2}}) {
        const auto b = static_cast<uint8_t>(bit);
        t.On(id, [this, b] { ChangeChart(kCaptionLinks, [this, b] { Data.LinkShowBits ^= b; }); },
             [this, b, editable](CCmdUI& ui) {
                 editable(ui);
                 ui.Checked = (Data.LinkShowBits & b) != 0;
             });
    }
    for (int v : {0, 1})
        t.On(33240 + v, [this, v] {
            if (!IsDocumentEditable()) return;
            const bool changes = Data.MarkLinkConflicts != v;
            RecordUndo(kCaptionView, [this, v] { Data.MarkLinkConflicts = static_cast<uint8_t>(v); });
            if (changes && GetHandle()) Redraw();
        }, [this, v, editable](CCmdUI& ui) {
            editable(ui);
            ui.Checked = Data.MarkLinkConflicts == v;
        });
    for (bool stepped : {true, false}) {
        const auto& modes = stepped ? std::vector<std::pair<int, int>>(std::begin(kLegendModes), std::end(kLegendModes))
                                    : std::vector<std::pair<int, int>>(std::begin(kPlainLegendModes),
                                                                       std::end(kPlainLegendModes));
        for (auto [id, mode] : modes) {
            const int m = mode;
            const int caption = stepped ? kCaptionBars : kCaptionView;
            t.On(id, [this, m, caption] { ChangeChart(caption, [this, m] { Data.LegendMode = m; }); },
                 [this, m, stepped](CCmdUI& ui) {
                     ui.Enabled = IsDocumentEditable() && !(stepped && (m == 3 || m == 5) && GetDataType() == kWeekTaskType);
                     ui.Checked = Data.LegendMode == m;
                 });
        }
    }
    for (int v : {0, 1, 2})
        t.On(33620 + v, [this, v] { ChangeChart(kCaptionView, [this, v] { Data.ThreeWayOption = v; }); },
             [this, v, editable](CCmdUI& ui) {
                 editable(ui);
                 ui.Checked = Data.ThreeWayOption == v;
             });
    t.On(33623, [this] { ChangeChart(kCaptionView, [this] { Data.YesNoOption = Data.YesNoOption == 1 ? 0 : 1; }); },
         [this, editable](CCmdUI& ui) {
             editable(ui);
             ui.Checked = Data.YesNoOption == 1;
         });
    // Switches without a step.
    auto flip = [this, &t, editable](int id, auto member) {
        t.On(id, [this, member] { ChangeChart(-1, [this, member] { Data.*member = Data.*member ? 0 : 1; }); },
             [this, member, editable](CCmdUI& ui) {
                 editable(ui);
                 ui.Checked = Data.*member != 0;
             });
    };
    flip(33648, &CGANTTData::ToggleOption);
    flip(34277, &CGANTTData::ShowDateMarks);
    flip(34631, &CGANTTData::ExtraSwitch);
    auto bits = [this, &t](int id, uint8_t CGANTTData::*member, uint8_t bit, std::function<bool()> extraTick,
                           std::function<bool()> enable) {
        t.On(id, [this, member, bit] { ChangeChart(-1, [this, member, bit] { Data.*member ^= bit; }); },
             [this, member, bit, extraTick, enable](CCmdUI& ui) {
                 ui.Enabled = IsDocumentEditable() && (!enable || enable());
                 ui.Checked = (Data.*member & bit) != 0 || (extraTick && extraTick());
             });
    };
    bits(34551, &CGANTTData::SupplyBits, 1, [this] { return GetDataType() == 24; }, nullptr);
    bits(34673, &CGANTTData::SupplyBits, 2, nullptr, nullptr);
    bits(33730, &CGANTTData::ResourceSymbolBits, 1, nullptr, nullptr);
    bits(106, &CGANTTData::ResourceSymbolBits, 2, nullptr, [this] { return GetDataType() != 2; });
    bits(586, &CGANTTData::SumBarsDrawn, 4, nullptr, nullptr);
    for (int v : {0, 1, 2, 3})
        t.On(34011 + v, [this, v] { ChangeChart(-1, [this, v] { Data.SecondTextValue2 = v; }); },
             [this, v, editable](CCmdUI& ui) {
                 editable(ui);
                 ui.Checked = Data.SecondTextValue2 == v;
             });
    // The two summary switches, each shown as a pair of choices.
    for (auto [id, bit, whenSet] : {std::tuple{34714, 1, false}, std::tuple{34715, 1, true},
                                    std::tuple{34716, 2, false}, std::tuple{34717, 2, true}}) {
        const auto b = static_cast<uint8_t>(bit);
        const bool set = whenSet;
        t.On(id, [this, b] { ChangeChart(-1, [this, b] { Data.SumBarsDrawn ^= b; }); },
             [this, b, set, editable](CCmdUI& ui) {
                 editable(ui);
                 ui.Checked = ((Data.SumBarsDrawn & b) != 0) == set;
             });
    }
    t.On(34853, [this] { ChangeChart(-1, [this] { Data.OverLoads = Data.OverLoads ? 0 : 1; }); }, [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && (GetDataType() == 2 || GetDataType() == 4);
        ui.Checked = Data.OverLoads != 0;
    });

    // --- Time axis and snapping ---
    t.On(34422, [this] { ChangeChart(-1, [this] { Data.DisplayFlags ^= 0x100000u; }); }, [=, this](CCmdUI& ui) {
        notWeekTasks(ui);
        ui.Checked = (Data.DisplayFlags & 0x100000u) != 0;
    });
    for (auto [id, step] : kSnapSteps) {
        const int s = step;
        t.On(id, [this, s] { SetSnapStep(s); }, [=, this](CCmdUI& ui) {
            notWeekTasks(ui);
            ui.Checked = SnapStep == s;
        });
    }
    t.On(34947, [this] { AskSnapStep(); }, [=, this](CCmdUI& ui) {
        notWeekTasks(ui);
        ui.Checked = !IsFixedSnapStep(SnapStep);
    });

    // --- Filter buttons: enabled in every document ---
    for (auto [id, member] : {std::pair{33457, &CGANTTData::NotStarted}, std::pair{33458, &CGANTTData::Started},
                              std::pair{33459, &CGANTTData::Finished}}) {
        const auto m = member;
        t.On(id, [this, id] { ToggleFilter(id); }, [this, m](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = Data.*m != 0;
        });
    }

    // --- The window style from the options ---
    t.On(33085, [this] {
        BackgroundFill = Options().ChartFill;
        BackgroundFill.DeleteBrush();
        if (GetHandle()) Redraw();
    }, [](CCmdUI& ui) { ui.Enabled = true; });
}

}  // namespace lumora
