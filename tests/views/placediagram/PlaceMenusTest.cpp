// The place diagram's menus beyond the task's own: the assignment menu of
// an assignment part, the band popup of an area, the program's bar styles,
// another open diagram's settings, and the note menu's look shown over the
// note while a style is under the pointer.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include "PlaceDragFixture.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "platform/Resources.h"
#include "platform/gui/BaseGraphics.h"
#include "views/MenuModel.h"
#include "views/NoteBoxes.h"
#include "views/OpenViews.h"
#include "views/TaskCommands.h"
#include "views/docview/VexoView.h"
#include "views/gantt/NotePaint.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/resources/ResArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class PlaceMenusTest : public PlaceDragTest {
protected:
    void TearDown() override {
        chart->PopupAnswer = nullptr;
        PlaceDragTest::TearDown();
    }
    // Answers the next menu with `id` and keeps what it showed.
    void Answer(int id) {
        chart->PopupAnswer = [this, id](const CMenuNode& menu) {
            shown = menu;
            return id;
        };
    }
    CMenuNode shown;
};

// An assignment part draws its rows' tasks; the right release on a line makes
// the row's assignment current and offers the resources, its own checked;
// a choice gives the assignment that resource in one step.
TEST_F(PlaceMenusTest, TheAssignmentMenuGivesTheRowsAssignmentAnotherResourceInOneStep) {
    // Without place rows a line lies on no place's band: a task without a
    // place spans the chart below the first row.
    CTask* task = AppendDefaultTask(*sample);
    task->Name = L"Site fence";
    task->Plan.Start = TIME::MakeTime(2026, 11, 9, 8);
    task->Plan.Dur = 3 * 8 * 3600;
    task->PlaceType = 1;
    auto* assignment = static_cast<CRes*>(sample->Assignments.NewElement());
    assignment->Code = L"CAR";
    sample->Assignments.Add(assignment);
    task->AttachAssignment(assignment);
    sample->Tasks.RenumberOutline();
    part.DataType = DataType::Assignment;
    table.Objects.clear();
    for (int i = 0; i < sample->Assignments.GetSize(); ++i) table.Objects.push_back(sample->Assignments.GetAt(i));
    Paint();
    ASSERT_EQ(doc.ResourcePools().GetSize(), 3);
    // The resource the assignment does not have.
    int other = -1;
    for (int i = 0; i < 3 && other < 0; ++i) {
        std::wstring code;
        doc.ResourcePools().GetAt(i)->GetFieldText(10, code);
        if (code != assignment->Code) other = i;
    }
    const std::wstring before = assignment->Code;
    // What a load gives the sample: outline numbers for the resources and
    // each assignment bound to the resource of its code.
    doc.ResourcePools().RenumberOutline();
    for (int i = 0; i < sample->Assignments.GetSize(); ++i) {
        auto* a = static_cast<CRes*>(sample->Assignments.GetAt(i));
        std::wstring code = a->Code;
        a->SetFieldText(11, code);
    }
    const std::vector<uint8_t> image = SettledImage();
    doc.ClearUndoStack();
    undoBefore = 0;
    const PointF p = On(assignment->Task, 0.5f);
    Answer(CPlaceDiag::kFirstAssignChoice + other);
    ASSERT_TRUE(chart->ShowElementMenu(wxPoint(static_cast<int>(p.X), static_cast<int>(p.Y))));
    EXPECT_EQ(chart->GetCurrentAssignment(), assignment);
    ASSERT_EQ(shown.Count() > 0 ? shown.Items[0].Count() : 0, 3) << "the resources come first";
    for (int i = 0; i < 3; ++i) {
        std::wstring code;
        doc.ResourcePools().GetAt(i)->GetFieldText(10, code);
        EXPECT_EQ(shown.Items[0].Items[static_cast<size_t>(i)].Checked, code == before) << i;
    }
    std::wstring chosen;
    doc.ResourcePools().GetAt(other)->GetFieldText(10, chosen);
    EXPECT_EQ(assignment->Code, chosen);
    ExpectOneStepRestoring(image);
    // Past the offered resources nothing changes.
    doc.ClearUndoStack();
    chart->SetCurrentObject(table.Objects.back());
    chart->RunChartCommand(CPlaceDiag::kFirstAssignChoice + 3);
    EXPECT_EQ(doc.UndoStack.size(), 0u);
}

// An area's menu offers its band in the row, top, middle or bottom half;
// each is one step of the task's look; a line's menu has no such popup.
TEST_F(PlaceMenusTest, AnAreasMenuPlacesItsBandInTheRowInOneStep) {
    CTask* line = Named(L"Formwork A2");
    CTask* area = Named(L"Concrete A2");
    ASSERT_TRUE(line && area);
    EXPECT_EQ(chart->BuildElementMenu(*line).Find(33226), nullptr);
    area->PlaceType = 3;
    const CMenuNode menu = chart->BuildElementMenu(*area);
    const CMenuNode* band = nullptr;
    for (const CMenuNode& i : menu.Items)
        if (i.Submenu && i.Text == LoadResString(817)) band = &i;
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(band->Count(), 3);
    const std::vector<uint8_t> image = SettledImage();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        doc.ClearUndoStack();
        undoBefore = 0;
        chart->SetCurrentObject(Named(L"Concrete A2"));
        chart->RunChartCommand(band->Items[static_cast<size_t>(k)].Id);
        CTask* t = Named(L"Concrete A2");
        EXPECT_DOUBLE_EQ(t->PlaceBarHgt.GetValue(), 0.5);
        EXPECT_DOUBLE_EQ(t->PlaceBarPos.GetValue(), 0.25 * k);
        CCmdUI ui;
        ASSERT_TRUE(chart->UpdateChartCommand(band->Items[static_cast<size_t>(k)].Id, ui));
        EXPECT_TRUE(ui.Checked);
        ExpectOneStepRestoring(image);
    }
}

// "Own style" stands in every task's menu, an area's band popup just before
// it; it opens an area's fill or a line's pen on a copy: OK is one step of
// the task's look that Ctrl+Z takes back, Cancel none.
TEST_F(PlaceMenusTest, ATasksOwnStyleIsEditedOnACopyAndOKIsOneStep) {
    constexpr Argb kPicked = 0xFF12AB34u;
    struct Case {
        const wchar_t* name;
        int placeType;
        bool ok;
    } cases[] = {{L"Formwork A2", 1, true}, {L"Concrete A2", 3, true}, {L"Formwork A2", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placeType << " " << c.ok);
        CTask* task = Named(c.name);
        ASSERT_TRUE(task);
        task->PlaceType = c.placeType;
        const CMenuNode menu = chart->BuildElementMenu(*task);
        int style = -1, band = -1;
        for (int i = 0; i < menu.Count(); ++i) {
            const CMenuNode& item = menu.Items[static_cast<size_t>(i)];
            if (item.Id == 33565) style = i;
            if (item.Submenu && item.Text == LoadResString(817)) band = i;
        }
        ASSERT_GE(style, 0) << "the task's own style is offered";
        EXPECT_EQ(band, c.placeType == 3 ? style - 1 : -1) << "an area's band popup just before it";
        int asked = 0;
        CTimeScale::SetStyleQuestion([&](CDrawing& drawn) {
            ++asked;
            if (auto* bar = dynamic_cast<CBar*>(&drawn)) bar->SetColor(kPicked);
            else if (auto* line = dynamic_cast<CLine*>(&drawn)) line->Color = kPicked;
            return c.ok;
        });
        Paint();
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        chart->SetCurrentObject(task);
        chart->RunChartCommand(33565);
        EXPECT_EQ(asked, 1);
        task = Named(c.name);
        const bool areaTaken = task->Extra().Bar.Color1 == kPicked || task->Extra().Bar.Color2 == kPicked;
        const bool lineTaken = task->Extra().Line.Color == kPicked;
        if (!c.ok) {
            EXPECT_FALSE(lineTaken || areaTaken) << "Cancel changes nothing";
            EXPECT_EQ(doc.UndoStack.size(), 0u);
            continue;
        }
        EXPECT_EQ(c.placeType == 3 ? areaTaken : lineTaken, true) << "the task takes the style";
        EXPECT_FALSE(c.placeType == 3 ? lineTaken : areaTaken) << "and only the style its kind draws";
        ExpectOneStepRestoring(image);
    }
    CTimeScale::SetStyleQuestion(nullptr);
}

// The program's bar styles open from the diagram: on OK the options and the
// painters take them, with no step of the document; Cancel keeps them.
TEST_F(PlaceMenusTest, TheProgramsBarStylesChangeTheOptionsAndNoDocumentStep) {
    const CBar keptOption = Options().TargetBar, keptPainted = ChartOptions().TargetBar;
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        chart->BarStylesAnswer = [ok](std::array<CBar, 7>& bars) {
            bars[0].SetColor(0xFF102030u);
            return ok;
        };
        const size_t steps = doc.UndoStack.size();
        chart->RunChartCommand(33009);
        EXPECT_EQ(Options().TargetBar.Color2 == 0xFF102030u, ok);
        EXPECT_EQ(ChartOptions().TargetBar.Color2 == 0xFF102030u, ok);
        EXPECT_EQ(doc.UndoStack.size(), steps);
    }
    chart->BarStylesAnswer = nullptr;
    Options().TargetBar = keptOption;
    ChartOptions().TargetBar = keptPainted;
}

// The diagram paints its links with the program's three link lines; its
// Bars and links menu edits each as the Gantt chart's does: OK gives the
// options and the painters the line, Cancel keeps it, no document step,
// greyed in a read-only document.
TEST_F(PlaceMenusTest, TheProgramsLinkLinesAreEditedFromTheDiagramsMenu) {
    const std::pair<int, CLine COptionValues::*> lines[] = {{709, &COptionValues::CriticalLinkLine},
                                                            {33686, &COptionValues::AdjustingLinkLine},
                                                            {33687, &COptionValues::NonCriticalLinkLine}};
    const CLine kept[] = {Options().CriticalLinkLine, Options().AdjustingLinkLine, Options().NonCriticalLinkLine};
    CMenuNode menu = chart->BuildChartMenu();
    bool ok = false;
    CTimeScale::SetStyleQuestion([&ok](CDrawing& style) {
        auto* line = dynamic_cast<CLine*>(&style);
        if (line) line->Width = 7;
        return ok && line;
    });
    for (const auto& [id, line] : lines) {
        SCOPED_TRACE(id);
        CMenuNode* entry = menu.Find(id);
        ASSERT_NE(entry, nullptr) << "the diagram's menu offers it";
        EXPECT_TRUE(entry->Enabled);
        (Options().*line).Width = 1;
        const size_t steps = doc.UndoStack.size();
        for (bool answer : {false, true}) {
            ok = answer;
            EXPECT_TRUE(chart->RunChartCommand(id));
            EXPECT_FLOAT_EQ((Options().*line).Width, answer ? 7.0f : 1.0f);
        }
        EXPECT_EQ(doc.UndoStack.size(), steps);
        doc.ReadOnly = true;
        CCmdUI ui;
        EXPECT_TRUE(chart->UpdateChartCommand(id, ui));
        EXPECT_FALSE(ui.Enabled);
        doc.ReadOnly = false;
    }
    EXPECT_FLOAT_EQ(ChartOptions().NonCriticalLinkLine.Width, 7.0f) << "the painters' copy";
    CTimeScale::SetStyleQuestion(nullptr);
    Options().CriticalLinkLine = kept[0];
    Options().AdjustingLinkLine = kept[1];
    Options().NonCriticalLinkLine = kept[2];
    ChartOptions().CriticalLinkLine = kept[0];
    ChartOptions().AdjustingLinkLine = kept[1];
    ChartOptions().NonCriticalLinkLine = kept[2];
}

// The menu button offers the place diagrams of the other open views of the
// same data type; one of them gives this diagram its settings and window
// fill in one view step.
TEST_F(PlaceMenusTest, AnotherOpenDiagramsSettingsAreTakenInOneViewStep) {
    CVexoDoc other;
    BuildSampleProject(other);
    auto* window = new wxFrame(nullptr, wxID_ANY, "other", wxDefaultPosition, wxSize(900, 500));
    auto* view = new CVexoView;
    ASSERT_TRUE(view->Create(window, &other, wxID_ANY, wxPoint(0, 0), wxSize(880, 460)));
    view->ViewName = L"Site";
    CVexoViewPart* otherPart = view->GetViewPart(0);
    ASSERT_NE(otherPart, nullptr);
    SetOpenViewList([view] { return std::vector<CVexoView*>{view}; });
    // Its part shows another data type, then places without a diagram yet.
    otherPart->DataType = DataType::Task;
    otherPart->GetPlaceDiag();
    EXPECT_TRUE(chart->OtherDiagrams().empty());
    otherPart->DataType = DataType::Place;
    CPlaceDiag* source = otherPart->GetPlaceDiag();
    ASSERT_EQ(chart->OtherDiagrams().size(), 1u);
    EXPECT_EQ(chart->OtherDiagrams()[0].Diagram, source);
    const CMenuNode menu = chart->BuildLayoutMenu();
    const CMenuNode* item = const_cast<CMenuNode&>(menu).Find(CPlaceDiag::kFirstOtherDiagram);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->Text.find(L"Site\\"), std::wstring::npos) << "the view's name, then the part's";
    source->Data.LegendMode = 3;
    source->Data.ShowPlaceLegendLeft = 1;
    source->BackgroundFill.SetColor(kRed);
    chart->Data.LegendMode = 0;
    const size_t steps = doc.UndoStack.size();
    chart->RunChartCommand(CPlaceDiag::kFirstOtherDiagram);
    EXPECT_EQ(chart->Data.LegendMode, 3);
    EXPECT_EQ(chart->Data.ShowPlaceLegendLeft, 1);
    EXPECT_EQ(chart->BackgroundFill.Color2, kRed);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "a step of the view";
    // Past the list nothing happens; without the list nothing is offered.
    chart->RunChartCommand(CPlaceDiag::kFirstOtherDiagram + 1);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    SetOpenViewList(nullptr);
    EXPECT_TRUE(chart->OtherDiagrams().empty());
    window->Destroy();
    wxYield();
}

// While the note menu's pointer rests on a note style, the note shows in
// that style over the picture; the note itself keeps its look, and closing
// the menu takes the preview away.
TEST_F(PlaceMenusTest, TheNoteMenuShowsTheStyleUnderThePointerOverTheNote) {
    constexpr Argb kGreen = 0xFF00C000u;
    std::vector<CNoteStyle>& palette = Options().NoteStylePalette;
    const std::vector<CNoteStyle> keptPalette = palette;
    CNoteStyle green;
    green.Fill.SetColor(kGreen);
    palette = {green};
    chart->Data.DisplayFlags |= 0x8000000;
    chart->SetCurrentObject(Named(L"Formwork B2"));
    ASSERT_TRUE(chart->AddNoteToCurrent());
    Paint();
    CNote* note = LastNoteOf(*sample);
    const RectF box = PaintedNoteBox(chart->NoteAreas, note);
    ASSERT_GT(box.Width, 0);
    const CFill own = note->Fill();
    auto overlayPixel = [&] {
        wxBitmap bitmap(chart->GetClientSize().x, chart->GetClientSize().y, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        {
            BaseGraphics g(dc);
            chart->DrawOverlay(g);
        }
        dc.SelectObject(wxNullBitmap);
        return PixelOf(bitmap.ConvertToImage(), static_cast<int>(box.X + box.Width / 2),
                       static_cast<int>(box.Y + box.Height - 3));
    };
    bool previewed = false, plainUnder = false;
    const size_t areas = chart->NoteAreas.size();
    chart->PopupAnswer = [&](const CMenuNode&) {
        plainUnder = !Near(overlayPixel(), kGreen, 40);
        chart->MenuHighlight(kFirstNoteStyle);
        previewed = Near(overlayPixel(), kGreen, 40);
        EXPECT_TRUE(note->Fill() == own) << "the note keeps its own fill";
        EXPECT_EQ(chart->NoteAreas.size(), areas) << "the preview is no box of the mouse";
        return 0;
    };
    ASSERT_TRUE(chart->ShowNoteMenu(*note, wxPoint(static_cast<int>(box.X + 4), static_cast<int>(box.Y + 4))));
    EXPECT_TRUE(plainUnder) << "nothing green before the pointer rests on the style";
    EXPECT_TRUE(previewed) << "the note in the style's fill";
    EXPECT_EQ(chart->PreviewNote, nullptr);
    EXPECT_FALSE(Near(overlayPixel(), kGreen, 40)) << "the preview goes with the menu";
    palette = keptPalette;
}

}  // namespace
