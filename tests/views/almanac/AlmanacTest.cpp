// The almanac: its range model, the time at a point, period bounds, the
// settings archive and its refusal of bad records, task blocks at their
// working hours with the overlap rule, place rows, the edge drag under a
// quarter-hour snap as one undo step, the calendar sheet's layouts and a
// press there recording an actual as one step.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include <algorithm>
#include <set>

#include "GuiTestEnvironment.h"
#include "views/MessageRecorder.h"
#include "views/MouseEvents.h"
#include "model/ArchiveFixture.h"
#include "model/core/Time.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Exceptions.h"
#include "views/ElementDialogs.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/almanac/Almanac.h"
#include "views/grid/CellEditPress.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

TimeValue At(int m, int d, int h = 0, int min = 0) { return TIME::MakeTime(2026, m, d, h, min); }

class CurrentTable : public FakeTable {
public:
    CBaseData* Current = nullptr;
    CBaseData* GetCurrentObject() override { return Current; }
};

class MenuAlmanac : public CAlmanac {
public:
    int TrackPopup(const CMenuNode& menu, wxPoint) override {
        Menus.push_back(menu);
        return 0;
    }
    std::vector<CMenuNode> Menus;
};

class AlmanacTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "almanac", wxDefaultPosition, wxSize(1000, 700));
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.DataType = 1;
        part.ViewKind = 9;
        almanac = new MenuAlmanac;
        almanac->ViewPart = &part;
        almanac->Table = &rows;
        ASSERT_TRUE(almanac->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(Width, Height)));
        almanac->SetSize(Width, Height);
        almanac->Data.DisplayFlags = 0;
        for (auto& r : almanac->Data.Rows) r.Unit = 0;
        almanac->Data.Rows[0] = TimeScaleRow(7, 1, 9);
        rows.RowHeight = 30;
        project = CTimeScale::ProjectAt(&doc, -1);
        // The run starts the project at its status date: the first morning.
        TIME::SetFixedNow(At(3, 2, 8));
        project->StatusTime = At(3, 2, 8);
        // Monday 2 March to Monday 9 March 2026.
        view.Start = At(3, 2);
        view.End = At(3, 9);
    }
    void TearDown() override {
        TIME::SetFixedNow(0);
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    CTask* AddTask(TimeValue s, TimeValue f) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Id = ++nextId;
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        t->Plan.Start = s;
        t->Plan.Finish = f;
        t->Plan.Dur = doc.DocCalendar.GetWorkTime(s, f);
        return t;
    }
    wxImage Paint(const char* screenshot = nullptr) {
        wxImage img = almanac->Snapshot().ConvertToImage();
        if (screenshot) KeepScreenshot(img, screenshot);
        return img;
    }
    std::vector<CAlmanacArea> AreasOf(CBaseData* e) {
        std::vector<CAlmanacArea> out;
        for (const auto& a : almanac->Areas)
            if (a.Element == e) out.push_back(a);
        return out;
    }

    int Width = 900, Height = 500;
    CVexoDoc doc;
    CProject* project = nullptr;
    FakeView view;
    FakeViewPart part;
    CurrentTable rows;
    wxFrame* frame = nullptr;
    MenuAlmanac* almanac = nullptr;
    int nextId = 0;
};

TEST_F(AlmanacTest, ANewAlmanacShowsTheWorkingHoursByRowBands) {
    CAlmanac fresh;
    EXPECT_EQ(fresh.RangeStart, 28800);
    EXPECT_EQ(fresh.RangeEnd, 57600);
    EXPECT_EQ(fresh.RulerStep, 3600);
    EXPECT_TRUE(fresh.RowBands);
    EXPECT_FALSE(fresh.SelectedOnly);
    EXPECT_EQ(fresh.CurrentField, 0);
    EXPECT_EQ(fresh.Settings.PeriodUnit, 6);
    EXPECT_EQ(fresh.Settings.FieldCount(), 0);
}

TEST_F(AlmanacTest, TheButtonsStandAtTheBottomAndTheResourceBoxOnlyInTheSheet) {
    almanac->PositionToolButtons();
    const float s = GetScreenScaleFactor();
    const int y = static_cast<int>(Height - 20 * s);
    EXPECT_EQ(almanac->SecondButton->GetPosition(), wxPoint(static_cast<int>(22 * s), y));
    EXPECT_EQ(almanac->SelectedOnlyButton->GetPosition(), wxPoint(static_cast<int>(42 * s), y));
    EXPECT_FALSE(almanac->ResourceCombo->IsShown());
    part.DataType = 9;
    almanac->PositionToolButtons();
    EXPECT_TRUE(almanac->ResourceCombo->IsShown());
}

TEST_F(AlmanacTest, TheRangeFollowsTheUnitAndTheVisibleSpan) {
    struct Case {
        int unit;
        int days;
        int start, end, step, mode;
    } cases[] = {
        {1, 27, 28800, 57600, 3600, 0}, {1, 59, 0, 604800, 86400, 1}, {1, 60, 0, 2678400, 86400, 2},
        {7, 300, 28800, 57600, 3600, 0}, {6, 3, 0, 604800, 86400, 1}, {4, 3, 0, 2678400, 86400, 2},
    };
    for (const Case& c : cases) {
        almanac->Settings.PeriodUnit = c.unit;
        view.End = view.Start + static_cast<TimeValue>(c.days) * 86400;
        almanac->SetRangeFromUnit();
        EXPECT_EQ(almanac->RangeStart, c.start) << c.unit << " " << c.days;
        EXPECT_EQ(almanac->RangeEnd, c.end) << c.unit << " " << c.days;
        EXPECT_EQ(almanac->RulerStep, c.step) << c.unit << " " << c.days;
        EXPECT_EQ(almanac->RangeMode, c.mode) << c.unit << " " << c.days;
    }
}

TEST_F(AlmanacTest, PeriodBoundsEndExclusiveAndOtherUnitsLeaveThem) {
    struct Case {
        int unit;
        TimeValue t, start, end;
    } cases[] = {
        {4, TIME::MakeTime(2024, 2, 10), TIME::MakeTime(2024, 2, 1), TIME::MakeTime(2024, 3, 1)},
        {2, At(5, 5), At(1, 1), TIME::MakeTime(2027, 1, 1)},
        {3, At(5, 5), At(4, 1), At(7, 1)},
        {6, At(3, 4, 15), At(3, 2), At(3, 9)},
        {7, At(3, 4), 11, 22},
        {5, At(3, 4), 11, 22},
    };
    for (const Case& c : cases) {
        almanac->Settings.PeriodUnit = c.unit;
        TimeValue s = 11, e = 22;
        almanac->GetPeriodBounds(c.t, s, e);
        EXPECT_EQ(s, c.start) << c.unit;
        EXPECT_EQ(e, c.end) << c.unit;
    }
}

TEST_F(AlmanacTest, ATimeAtTheEdgesOfAnHourBand) {
    part.DataType = 7;
    auto* place = static_cast<CPlace*>(doc.GetPlaceArray().NewElement());
    rows.Objects = {static_cast<CBaseData*>(place)};
    almanac->Settings.PeriodUnit = 7;
    Paint();
    EXPECT_TRUE(almanac->RowBands);
    float top = 0, height = 0;
    almanac->GetRowPosition(0, top, height);
    const int x = static_cast<int>(almanac->TimeToX(At(3, 4, 12)));
    const TimeValue day = At(3, 4);
    EXPECT_EQ(almanac->PointToTime(wxPoint(x, static_cast<int>(top))), day + 28800);
    EXPECT_NEAR(static_cast<double>(almanac->PointToTime(wxPoint(x, static_cast<int>(top + height - 0.01f)))),
                static_cast<double>(day + 57600), 28800.0 / height + 1);
    // Outside any band: the visible start.
    EXPECT_EQ(almanac->PointToTime(wxPoint(x, Height - 5)), view.Start);
}

TEST_F(AlmanacTest, TasksBecomeBlocksOfTheirWorkingHoursAndTheSecondOfTwoMovesRight) {
    almanac->Settings.PeriodUnit = 7;
    // Wednesday 08:00 to 16:00 (the default week works 08:00 to 16:00).
    CTask* a = AddTask(At(3, 4, 8), At(3, 4, 16));
    CTask* b = AddTask(At(3, 4, 8), At(3, 4, 16));
    rows.Objects = {a, b};
    Paint("almanac-hours");
    const auto blocksA = AreasOf(a), blocksB = AreasOf(b);
    ASSERT_EQ(blocksA.size(), 1u);
    ASSERT_EQ(blocksB.size(), 1u);
    const RectF body = almanac->BodyRect();
    EXPECT_NEAR(blocksA[0].Rect.Y, body.Y, 0.5);
    EXPECT_NEAR(blocksA[0].Rect.Y + blocksA[0].Rect.Height, body.Y + body.Height, 0.5);
    EXPECT_NEAR(blocksA[0].Rect.X, almanac->TimeToX(At(3, 4)), 0.5);
    EXPECT_NEAR(blocksB[0].Rect.X, blocksA[0].Rect.X + 10, 0.01);
    EXPECT_NEAR(blocksB[0].Rect.X + blocksB[0].Rect.Width, blocksA[0].Rect.X + blocksA[0].Rect.Width, 0.01);
    // A task of two days: a block a day; a summary draws none.
    CTask* c = AddTask(At(3, 5, 12), At(3, 6, 12));
    rows.Objects = {c};
    Paint();
    ASSERT_EQ(AreasOf(c).size(), 2u);
    EXPECT_NEAR(AreasOf(c)[0].Rect.Y, body.Y + body.Height / 2, 0.5);
}

TEST_F(AlmanacTest, PlaceRowsShowTheirOwnTasksInTheirBands) {
    part.DataType = 7;
    auto* p1 = static_cast<CPlace*>(doc.GetPlaceArray().NewElement());
    auto* p2 = static_cast<CPlace*>(doc.GetPlaceArray().NewElement());
    doc.GetPlaceArray().Add(p1);
    doc.GetPlaceArray().Add(p2);
    CTask* a = AddTask(At(3, 3, 8), At(3, 3, 16));
    CTask* b = AddTask(At(3, 4, 8), At(3, 4, 12));
    a->SetPlace(p1, false);
    b->SetPlace(p2, false);
    rows.Objects = {static_cast<CBaseData*>(p1), static_cast<CBaseData*>(p2)};
    almanac->Settings.PeriodUnit = 7;
    Paint("almanac-places");
    ASSERT_EQ(AreasOf(a).size(), 1u);
    ASSERT_EQ(AreasOf(b).size(), 1u);
    float top = 0, height = 0;
    almanac->GetRowPosition(1, top, height);
    EXPECT_NEAR(AreasOf(b)[0].Rect.Y, top, 0.5);
    EXPECT_NEAR(AreasOf(b)[0].Rect.Height, height / 2, 0.5);
}

TEST_F(AlmanacTest, AFinishEdgeDraggedAnHourUpUnderAQuarterHourSnapIsOneStep) {
    almanac->Settings.PeriodUnit = 7;
    // At the project's start: a schedule the run keeps where it is.
    CTask* t = AddTask(At(3, 2, 8), At(3, 2, 16));
    project->Recalculate();
    rows.Objects = {t};
    almanac->RunChartCommand(34767);
    EXPECT_EQ(almanac->SnapStep, 900);
    CCmdUI ui{false, false};
    almanac->UpdateChartCommand(34767, ui);
    EXPECT_TRUE(ui.Checked);
    Paint();
    const auto blocks = AreasOf(t);
    ASSERT_EQ(blocks.size(), 1u);
    const RectF r = blocks[0].Rect;
    const float hour = almanac->BodyRect().Height / 8;
    const float x = r.X + r.Width / 2, y = r.Y + r.Height - 2;
    const size_t before = doc.UndoStack.size();
    const TimeValue finish = t->Plan.Finish;
    SendMouse(almanac, wxEVT_MOTION, x, y, false);
    EXPECT_EQ(almanac->AlmanacDrag, 2);
    SendMouse(almanac, wxEVT_LEFT_DOWN, x, y, true);
    for (int k = 1; k <= 4; ++k) SendMouse(almanac, wxEVT_MOTION, x, y - hour * static_cast<float>(k) / 4, true);
    SendMouse(almanac, wxEVT_LEFT_UP, x, y - hour, false);
    EXPECT_EQ(t->Plan.Finish, finish - 3600);
    EXPECT_EQ(doc.UndoStack.size(), before + 1);
    doc.Undo(1);
    // The undo replaces the task: the rows take the new one.
    t = static_cast<CTask*>(project->Tasks.GetAt(0));
    EXPECT_EQ(t->Plan.Finish, finish);
    rows.Objects = {t};
    // A press and release on a block without a move records nothing.
    Paint();
    const size_t kept = doc.UndoStack.size();
    SendMouse(almanac, wxEVT_MOTION, x, r.Y + r.Height / 2, false);
    SendMouse(almanac, wxEVT_LEFT_DOWN, x, r.Y + r.Height / 2, true);
    SendMouse(almanac, wxEVT_LEFT_UP, x, r.Y + r.Height / 2, false);
    EXPECT_EQ(doc.UndoStack.size(), kept);
}

// A task dialog that renames on OK, or answers Cancel.
class RenamingDialogs : public IElementDialogs {
public:
    bool Ok = true;
    int Opened = 0;
    CElementDialogResult EditLink(const CElementDialogRequest&) override { return {}; }
    CElementDialogResult EditTask(const CElementDialogRequest& request) override {
        ++Opened;
        if (!Ok) return {false, false};
        static_cast<CTask*>(request.Element)->Name = L"Renamed";
        return {true, true};
    }
};

TEST_F(AlmanacTest, ADoubleClickOnABlockOpensTheTaskDialogOneStepOnOkOnly) {
    almanac->Settings.PeriodUnit = 7;
    CTask* t = AddTask(At(3, 2, 8), At(3, 2, 16));
    project->Recalculate();
    rows.Objects = {t};
    Paint();
    ASSERT_EQ(AreasOf(t).size(), 1u);
    const RectF r = AreasOf(t)[0].Rect;
    RenamingDialogs dialogs;
    SetElementDialogs(&dialogs);
    const size_t before = doc.UndoStack.size();
    dialogs.Ok = false;
    SendMouse(almanac, wxEVT_LEFT_DCLICK, r.X + r.Width / 2, r.Y + r.Height / 2, false);
    EXPECT_EQ(dialogs.Opened, 1);
    EXPECT_EQ(doc.UndoStack.size(), before) << "Cancel leaves no step";
    dialogs.Ok = true;
    SendMouse(almanac, wxEVT_LEFT_DCLICK, r.X + r.Width / 2, r.Y + r.Height / 2, false);
    EXPECT_EQ(dialogs.Opened, 2);
    EXPECT_EQ(doc.UndoStack.size(), before + 1);
    EXPECT_EQ(t->Name, L"Renamed");
    // Off the blocks nothing opens.
    SendMouse(almanac, wxEVT_LEFT_DCLICK, r.X + r.Width + 40, r.Y + r.Height / 2, false);
    EXPECT_EQ(dialogs.Opened, 2);
    SetElementDialogs(nullptr);
}

TEST_F(AlmanacTest, SheetLayoutsByUnit) {
    part.DataType = 9;
    rows.Objects = {static_cast<CBaseData*>(project)};
    struct Case {
        int unit;
        TimeValue start;
        int columns, weekRows;
    } cases[] = {{6, At(3, 4), 7, 1}, {5, At(3, 4), 14, 1}, {4, TIME::MakeTime(2027, 3, 1), 7, 6}};
    for (const Case& c : cases) {
        almanac->Settings.PeriodUnit = c.unit;
        view.Start = c.start;
        view.End = c.start + 7 * 86400;
        Paint(c.unit == 4 ? "almanac-month-sheet" : nullptr);
        EXPECT_EQ(almanac->DaysPerRow, c.columns) << c.unit;
        EXPECT_EQ(almanac->WeekRows, c.weekRows) << c.unit;
    }
}

TEST_F(AlmanacTest, APressInTheSheetRecordsAnActualOfThePressedHourAsOneStep) {
    part.DataType = 13;
    almanac->Settings.PeriodUnit = 6;
    CTask* element = AddTask(At(3, 2, 8), At(3, 6, 16));
    rows.Objects = {element};
    rows.Current = element;
    Paint("almanac-sheet");
    ASSERT_EQ(almanac->DaysPerRow, 7);
    // Wednesday 10:20.
    const float x = almanac->ColumnWidth * 2.5f;
    const float y = almanac->GetHeaderHeight() + almanac->HourHeight * (4 + 20.0f / 60);
    const size_t before = doc.UndoStack.size();
    const int actuals = project->Actuals.GetSize();
    SendMouse(almanac, wxEVT_LEFT_DOWN, x, y, true);
    ASSERT_NE(almanac->NewActual, nullptr);
    SendMouse(almanac, wxEVT_LEFT_UP, x, y, false);
    EXPECT_EQ(almanac->NewActual, nullptr);
    ASSERT_EQ(project->Actuals.GetSize(), actuals + 1);
    auto* a = static_cast<CActuals*>(project->Actuals.GetAt(actuals));
    EXPECT_EQ(a->ActStartDate, At(3, 4, 10));
    EXPECT_EQ(a->ActFinishDate, At(3, 5, 10));
    EXPECT_EQ(a->Task, element);
    EXPECT_EQ(a->Field, 17);
    EXPECT_DOUBLE_EQ(a->Value.GetValue(), 1);
    EXPECT_EQ(doc.UndoStack.size(), before + 1);
    doc.Undo(1);
    EXPECT_EQ(project->Actuals.GetSize(), actuals);
    // Without a current element nothing is made.
    rows.Current = nullptr;
    SendMouse(almanac, wxEVT_LEFT_DOWN, x, y, true);
    SendMouse(almanac, wxEVT_LEFT_UP, x, y, false);
    EXPECT_EQ(project->Actuals.GetSize(), actuals);
}

// In the hour grid a task's assignments are blocks at their hours in the
// colour of their resources, the resource box narrows them to its resource,
// and strips stand only for an element without assignments on the sheet.
TEST_F(AlmanacTest, TheHourGridShowsAnElementsAssignmentsAsBlocksAtTheirHours) {
    part.DataType = 13;
    almanac->Settings.PeriodUnit = 6;
    CTask* worked = AddTask(At(3, 2, 8), At(3, 6, 16));
    CTask* bare = AddTask(At(3, 2, 8), At(3, 6, 16));
    rows.Objects = {worked, bare};
    CResourcePoolArray& resources = doc.ResourcePools();
    auto resource = [&](const wchar_t* name, Argb colour) {
        auto* r = static_cast<CResourcePool*>(resources.NewElement());
        r->Id = resources.GetSize() + 1;
        r->Code = r->Name = name;
        r->FillForWrite().Kind = 0;
        r->FillForWrite().SetColor(colour);
        r->FillForWrite().Color2 = colour;
        resources.Add(r);
        return r;
    };
    CResourcePool* crew = resource(L"Crew", 0xFFFF0000u);
    CResourcePool* crane = resource(L"Crane", 0xFF0000FFu);
    auto assign = [&](CResourcePool* who, TimeValue s, TimeValue f) {
        auto* a = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(a);
        worked->AttachAssignment(a);
        a->SetResourceLink(who);
        a->Plan.Start = s;
        a->Plan.Finish = f;
        return a;
    };
    // Tuesday 09:00-12:00, Thursday 14:00-15:00, and one of the week after.
    CRes* morning = assign(crew, At(3, 3, 9), At(3, 3, 12));
    CRes* afternoon = assign(crane, At(3, 5, 14), At(3, 5, 15));
    CRes* later = assign(crew, At(3, 10, 9), At(3, 10, 12));
    ASSERT_EQ(morning->GetStart(), At(3, 3, 9));
    const wxImage img = Paint("almanac-sheet-assignments");
    ASSERT_EQ(almanac->DaysPerRow, 7);
    const float hh = almanac->GetHeaderHeight(), hour = almanac->HourHeight, column = almanac->ColumnWidth;
    struct Case {
        CRes* assignment;
        int day, fromHour, hours;
        Argb colour;
    } cases[] = {{morning, 1, 9, 3, 0xFFFF0000u}, {afternoon, 3, 14, 1, 0xFF0000FFu}};
    for (const Case& c : cases) {
        const auto areas = AreasOf(c.assignment);
        ASSERT_EQ(areas.size(), 1u) << c.day;
        const RectF& r = areas[0].Rect;
        // The first listed element: the block at the left of its day.
        EXPECT_NEAR(r.X, c.day * column, 0.5f);
        EXPECT_NEAR(r.Y, hh + (c.fromHour - 6) * hour, 0.5f);
        EXPECT_NEAR(r.Height, c.hours * hour, 0.5f);
        EXPECT_FLOAT_EQ(r.Width, almanac->StripWidth);
        const wxColour px(img.GetRed(static_cast<int>(r.X + 3), static_cast<int>(r.Y + r.Height - 3)),
                          img.GetGreen(static_cast<int>(r.X + 3), static_cast<int>(r.Y + r.Height - 3)),
                          img.GetBlue(static_cast<int>(r.X + 3), static_cast<int>(r.Y + r.Height - 3)));
        EXPECT_EQ(px.GetRGB() & 0xFFFFFF, ((c.colour & 0xFF) << 16) | (c.colour & 0xFF00) | ((c.colour >> 16) & 0xFF))
            << c.day;
    }
    EXPECT_TRUE(AreasOf(later).empty());
    // The element with blocks has no strips; the other keeps its strips.
    EXPECT_TRUE(AreasOf(worked).empty());
    EXPECT_FALSE(AreasOf(bare).empty());
    // The box names the crane: only its block is left.
    ASSERT_NE(almanac->ResourceCombo, nullptr);
    std::wstring craneLabel;
    crane->GetLabel(craneLabel, 10);
    const auto it = std::find(almanac->ComboTexts.begin(), almanac->ComboTexts.end(), craneLabel);
    ASSERT_NE(it, almanac->ComboTexts.end());
    almanac->ResourceCombo->SetSelection(static_cast<int>(it - almanac->ComboTexts.begin()));
    Paint();
    EXPECT_TRUE(AreasOf(morning).empty());
    EXPECT_EQ(AreasOf(afternoon).size(), 1u);
    // Longer periods show strips only.
    almanac->ResourceCombo->SetSelection(0);
    almanac->Settings.PeriodUnit = 4;
    Paint();
    EXPECT_TRUE(AreasOf(afternoon).empty());
    EXPECT_FALSE(AreasOf(worked).empty());
}

TEST_F(AlmanacTest, TheResourceBoxFollowsTheDocumentsResources) {
    part.DataType = 9;
    rows.Objects = {static_cast<CBaseData*>(project)};
    CResourcePoolArray& resources = doc.ResourcePools();
    auto add = [&](const wchar_t* name) {
        auto* r = static_cast<CResourcePool*>(resources.NewElement());
        r->Id = resources.GetSize() + 1;
        r->Code = r->Name = name;
        resources.Add(r);
        return r;
    };
    CResourcePool* crew = add(L"Crew");
    add(L"Crane");
    Paint();
    ASSERT_EQ(almanac->ComboTexts.size(), 3u);
    const std::wstring all = almanac->ComboTexts[0];
    std::wstring crewLabel;
    crew->GetLabel(crewLabel, 10);
    EXPECT_NE(std::find(almanac->ComboTexts.begin(), almanac->ComboTexts.end(), crewLabel), almanac->ComboTexts.end());
    crew->Code = crew->Name = L"Gang";
    std::wstring renamed;
    crew->GetLabel(renamed, 10);
    Paint();
    EXPECT_EQ(almanac->ComboTexts[0], all);
    EXPECT_EQ(almanac->ComboTexts.size(), 3u);
    EXPECT_EQ(std::find(almanac->ComboTexts.begin(), almanac->ComboTexts.end(), crewLabel), almanac->ComboTexts.end());
    EXPECT_NE(std::find(almanac->ComboTexts.begin(), almanac->ComboTexts.end(), renamed), almanac->ComboTexts.end());
}

TEST_F(AlmanacTest, FieldPeriodCommandsClearAProjectsBudgetAsOneStepEach) {
    part.DataType = 9;
    rows.Objects = {static_cast<CBaseData*>(project)};
    almanac->Settings.PeriodUnit = 4;
    almanac->OnAlmanacCommand(CAlmanac::IdAddFieldBase + 518);
    project->SetPeriodValue(518, 100, At(3, 1), At(4, 1));
    project->SetPeriodValue(518, 200, At(4, 1), At(5, 1));
    project->SetPeriodValue(519, 50, At(3, 1), At(4, 1));
    view.Start = At(3, 1);
    view.End = At(6, 1);
    Paint();
    float top = 0, height = 0;
    almanac->GetRowPosition(0, top, height);
    const int y = static_cast<int>(top + height / 2);
    // The project sheet draws days, no time axis: the press is on a
    // February day of the sheet, where the view's time at that x is in March.
    project->SetPeriodValue(518, 300, At(2, 1), At(3, 1));
    int x = -1;
    for (int c = 0; c < almanac->DaysPerRow && x < 0; ++c) {
        const int at = static_cast<int>((static_cast<float>(c) + 0.5f) * almanac->ColumnWidth);
        TimeValue day = 0;
        int column = 0;
        if (almanac->SheetDayAt(wxPoint(at, y), day, column) && day >= At(2, 1) && day < At(3, 1) &&
            almanac->XToTime(static_cast<float>(at)) >= At(3, 1))
            x = at;
    }
    ASSERT_GE(x, 0);
    auto value = [&](int field, TimeValue s, TimeValue f) {
        double v = 0;
        int origin = 0;
        bool money = true;
        project->SumFieldInPeriod(field, v, s, f, origin, money);
        return v;
    };
    const size_t before = doc.UndoStack.size();
    // The header: nothing.
    almanac->ContextPoint = wxPoint(x, 2);
    EXPECT_FALSE(almanac->FieldPeriodCommand(33263));
    almanac->ContextPoint = wxPoint(x, y);
    ASSERT_TRUE(almanac->FieldPeriodCommand(33263));
    EXPECT_DOUBLE_EQ(value(518, At(2, 1), At(3, 1)), 0) << "the pressed day's period";
    EXPECT_DOUBLE_EQ(value(518, At(3, 1), At(4, 1)), 100);
    EXPECT_DOUBLE_EQ(value(519, At(3, 1), At(4, 1)), 50);
    EXPECT_DOUBLE_EQ(value(518, At(4, 1), At(5, 1)), 200);
    ASSERT_TRUE(almanac->FieldPeriodCommand(33261));
    EXPECT_DOUBLE_EQ(value(518, At(3, 1), At(4, 1)), 0);
    EXPECT_DOUBLE_EQ(value(519, At(3, 1), At(4, 1)), 50);
    EXPECT_DOUBLE_EQ(value(518, At(4, 1), At(5, 1)), 0);
    ASSERT_TRUE(almanac->FieldPeriodCommand(33262));
    EXPECT_EQ(project->Budget.GetSize(), 0);
    EXPECT_EQ(doc.UndoStack.size(), before + 3);
    doc.Undo(3);
    EXPECT_DOUBLE_EQ(value(518, At(2, 1), At(3, 1)), 300);
    EXPECT_DOUBLE_EQ(value(518, At(3, 1), At(4, 1)), 100);
    EXPECT_DOUBLE_EQ(value(518, At(4, 1), At(5, 1)), 200);
}

// Shown over a project's budget period (a double click in the sheet opens
// it, see the window test) the almanac's editor's Enter stores a number
// there as one step and closes, the arrows close it, and no other key ends
// it.
TEST_F(AlmanacTest, TheEditorsEnterStoresABudgetNumberAndTheArrowsCloseIt) {
    part.DataType = 9;
    rows.Objects = {static_cast<CBaseData*>(project)};
    almanac->Settings.PeriodUnit = 4;
    auto* other = new wxChoice(frame, wxID_ANY, wxPoint(0, Height + 10));
    auto march = [&] {
        double v = 0;
        int origin = 0;
        bool money = true;
        project->SumFieldInPeriod(518, v, At(3, 1), At(4, 1), origin, money);
        return v;
    };
    struct Case {
        const char* what;
        const char* typed;
        EditorAct act;
        int key;
        bool open;
        double stored;
        bool told;
    };
    const Case cases[] = {
        {"Enter stores and closes", "250", EditorAct::Key, WXK_RETURN, false, 250, false},
        {"Enter on a text that is no number tells and keeps the editor", "12x", EditorAct::Key, WXK_RETURN, true, 0, true},
        {"Escape is no key of the almanac's", "250", EditorAct::Key, WXK_ESCAPE, true, 0, false},
        {"Down closes without storing", "250", EditorAct::Key, WXK_DOWN, false, 0, false},
        {"Up closes without storing", "250", EditorAct::Key, WXK_UP, false, 0, false},
        {"Left closes without storing", "250", EditorAct::Key, WXK_LEFT, false, 0, false},
        {"Right closes without storing", "250", EditorAct::Key, WXK_RIGHT, false, 0, false},
        {"Delete stays in the text", "250", EditorAct::Key, WXK_DELETE, true, 0, false},
        {"focus to another window stores as Enter", "250", EditorAct::FocusToOther, 0, false, 250, false},
        {"focus to the almanac takes nothing", "250", EditorAct::FocusToOwner, 0, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        project->Budget.RemoveAll();
        almanac->EditRow = 0;
        almanac->EditField = 518;
        almanac->GetPeriodBounds(At(3, 15), almanac->EditStart, almanac->EditFinish);
        ASSERT_EQ(almanac->EditStart, At(3, 1));
        CCellEdit& editor = *almanac->CellEdit;
        EXPECT_EQ(editor.GetFont(), almanac->ViewFont) << "the view's font";
        editor.Enable();
        editor.Show();
        editor.ChangeValue(c.typed);
        almanac->CellEditOpen = true;
        Messages messages;
        const size_t steps = doc.UndoStack.size();
        EXPECT_EQ(ActOnEditor(editor, *frame, c.act, c.key, false, other, almanac).above, 0);
        EXPECT_EQ(almanac->CellEditOpen, c.open);
        EXPECT_EQ(editor.IsShown(), c.open);
        EXPECT_DOUBLE_EQ(march(), c.stored);
        EXPECT_EQ(doc.UndoStack.size(), steps + (c.stored != 0 ? 1 : 0));
        EXPECT_EQ(messages.Texts.size(), c.told ? 1u : 0u);
        almanac->CloseCellEditor();
    }
    // A closed editor stores nothing, whatever it still holds.
    almanac->CellEdit->ChangeValue("250");
    almanac->HandleEditKey(13);
    EXPECT_DOUBLE_EQ(march(), 0);
    // One Undo takes a stored number back.
    almanac->CellEditOpen = true;
    almanac->CellEdit->Show();
    PressEditorKey(*almanac->CellEdit, WXK_RETURN);
    wxYield();
    ASSERT_DOUBLE_EQ(march(), 250);
    doc.Undo(1);
    EXPECT_DOUBLE_EQ(march(), 0);
}

TEST_F(AlmanacTest, TheSettingsMenuLeavesOutTheLongAndHourUnits) {
    almanac->OnAlmanacCommand(CAlmanac::IdSecondButton);
    ASSERT_EQ(almanac->Menus.size(), 1u);
    std::set<int> ids;
    for (const CMenuNode& item : almanac->Menus[0].Items) ids.insert(item.Id);
    for (int id : {32813, 32814, 32816, 32820, 34204, 34205, 34206}) EXPECT_EQ(ids.count(id), 0u) << id;
    EXPECT_EQ(ids.count(629), 1u);
    almanac->RunChartCommand(32816);
    EXPECT_EQ(almanac->Settings.PeriodUnit, 5);
    almanac->RunChartCommand(32817);
    EXPECT_EQ(almanac->Settings.PeriodUnit, 6);
    almanac->RunChartCommand(32820);
    CCmdUI ui{false, false};
    almanac->UpdateChartCommand(32820, ui);
    EXPECT_TRUE(ui.Checked);
    CCmdUI move{true, false};
    almanac->UpdateChartCommand(33136, move);
    EXPECT_FALSE(move.Enabled);
}

TEST_F(AlmanacTest, SettingsRoundTripAndABadRecordChangesNothing) {
    almanac->Settings.PeriodUnit = 7;
    almanac->OnAlmanacCommand(CAlmanac::IdAddFieldBase + 518);
    almanac->SnapStep = 900;
    const Image saved = SaveImage(406, [&](CVexoArchive& ar) { almanac->SerializeSettings(ar); });
    CAlmanac loaded;
    LoadImage(saved, [&](CVexoArchive& ar) { loaded.SerializeSettings(ar); });
    EXPECT_EQ(loaded.Settings.PeriodUnit, 7);
    ASSERT_EQ(loaded.Settings.FieldCount(), 1);
    EXPECT_EQ(loaded.SnapStep, 900);

    // Cut short at every length, and a field count of 0x7fffffff.
    CAlmanac target;
    target.Settings.PeriodUnit = 4;
    target.SnapStep = 1800;
    const Image good = SaveImage(406, [&](CVexoArchive& ar) { target.SerializeSettings(ar); });
    for (size_t cut : {size_t{0}, saved.main.size() / 3, saved.main.size() / 2, saved.main.size() - 1}) {
        Image shortImage = saved;
        shortImage.main.resize(cut);
        EXPECT_ANY_THROW(LoadImage(shortImage, [&](CVexoArchive& ar) { target.SerializeSettings(ar); })) << cut;
        EXPECT_EQ(target.Settings.PeriodUnit, 4) << cut;
        EXPECT_EQ(target.Settings.FieldCount(), 0) << cut;
        EXPECT_EQ(target.SnapStep, 1800) << cut;
    }
    // The field count: the first byte where the images of one and of two
    // fields differ.
    almanac->OnAlmanacCommand(CAlmanac::IdAddFieldBase + 519);
    const Image twice = SaveImage(406, [&](CVexoArchive& ar) { almanac->SerializeSettings(ar); });
    size_t at = 0;
    while (at < saved.main.size() && at < twice.main.size() && saved.main[at] == twice.main[at]) ++at;
    ASSERT_LT(at + 4, saved.main.size());
    ASSERT_EQ(saved.main[at], 1u) << "the count of one field";
    Image counted = saved;
    counted.main[at] = 0xFF;
    counted.main[at + 1] = 0xFF;
    counted.main[at + 2] = 0xFF;
    counted.main[at + 3] = 0x7F;
    EXPECT_ANY_THROW(LoadImage(counted, [&](CVexoArchive& ar) { target.SerializeSettings(ar); }));
    EXPECT_EQ(target.Settings.PeriodUnit, 4);
    EXPECT_EQ(target.Settings.FieldCount(), 0);
    EXPECT_EQ(target.SnapStep, 1800);
    (void)good;
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// A resource's band shows the tasks it works on; with the item switch on
// assignments (34012) it shows its own assignments at their own hours, and
// back with 34011. An assignment row shows its assignment's hours.
TEST_F(AlmanacTest, ResourceRowsShowTasksOrAssignmentsByTheItemSwitch) {
    almanac->Settings.PeriodUnit = 7;
    CResourcePoolArray& resources = doc.ResourcePools();
    auto* crew = static_cast<CResourcePool*>(resources.NewElement());
    crew->Id = 1;
    crew->Code = crew->Name = L"Crew";
    resources.Add(crew);
    // A whole Wednesday of the task; the crew works only 09:00 to 12:00 of
    // it, the other assignment belongs to nobody on the rows.
    CTask* task = AddTask(At(3, 4, 8), At(3, 4, 16));
    auto* mine = static_cast<CRes*>(project->Assignments.NewElement());
    project->Assignments.Add(mine);
    task->AttachAssignment(mine);
    mine->SetResourceLink(crew);
    mine->Plan.Start = At(3, 4, 9);
    mine->Plan.Finish = At(3, 4, 12);
    auto* other = static_cast<CRes*>(project->Assignments.NewElement());
    project->Assignments.Add(other);
    task->AttachAssignment(other);
    other->Plan.Start = At(3, 4, 8);
    other->Plan.Finish = At(3, 4, 16);
    ASSERT_TRUE(task->IsRelatedTo(DataType::Resource, crew, 0, 0));
    part.DataType = DataType::Resource;
    rows.Objects = {crew};
    float top = 0, height = 0;
    almanac->GetRowPosition(0, top, height);
    const int span = almanac->RangeEnd - almanac->RangeStart;
    auto yOf = [&](int hour) { return top + static_cast<float>(hour * 3600 - almanac->RangeStart) * height / span; };

    Paint();
    ASSERT_EQ(AreasOf(task).size(), 1u) << "tasks by default";
    EXPECT_TRUE(AreasOf(mine).empty());
    ASSERT_TRUE(almanac->RunChartCommand(34012));
    EXPECT_EQ(almanac->ItemSwitch, 1);
    Paint("almanac-resource-assignments");
    EXPECT_TRUE(AreasOf(task).empty()) << "no task blocks while the switch shows assignments";
    EXPECT_TRUE(AreasOf(other).empty()) << "another resource's assignment";
    ASSERT_EQ(AreasOf(mine).size(), 1u);
    almanac->GetRowPosition(0, top, height);
    EXPECT_NEAR(AreasOf(mine)[0].Rect.Y, yOf(9), 0.5);
    EXPECT_NEAR(AreasOf(mine)[0].Rect.Y + AreasOf(mine)[0].Rect.Height, yOf(12), 0.5);
    EXPECT_NEAR(AreasOf(mine)[0].Rect.X, almanac->TimeToX(At(3, 4)), 0.5);
    ASSERT_TRUE(almanac->RunChartCommand(34011));
    Paint();
    EXPECT_EQ(AreasOf(task).size(), 1u);
    EXPECT_TRUE(AreasOf(mine).empty());

    // An assignment part: each row its own assignment over the whole chart.
    part.DataType = DataType::Assignment;
    rows.Objects = {mine, other};
    Paint();
    ASSERT_EQ(AreasOf(mine).size(), 1u);
    ASSERT_EQ(AreasOf(other).size(), 1u);
    const RectF body = almanac->BodyRect();
    const float bodySpan = static_cast<float>(span);
    EXPECT_NEAR(AreasOf(mine)[0].Rect.Y, body.Y + (9 * 3600 - almanac->RangeStart) * body.Height / bodySpan, 0.5);
    EXPECT_NEAR(AreasOf(other)[0].Rect.Y, body.Y + (8 * 3600 - almanac->RangeStart) * body.Height / bodySpan, 0.5);
}

}  // namespace
}  // namespace lumora::test
