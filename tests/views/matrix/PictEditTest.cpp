// Editing the picture view shown in a view part: each gesture (a point or
// a sprite dragged, the picture panned, a right drag's zoom, a Ctrl+click
// that makes a sprite) and each menu command is one step that Ctrl+Z takes
// back; files that are no picture leave picture and steps alone; the
// view's commands each have one effect.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "views/MessageRecorder.h"
#include "views/viewpart/SampleView.h"
#include "ScriptedStyleEditor.h"
#include "SpriteSamples.h"
#include "TempFolder.h"
#include "model/options/VexoData.h"
#include "views/CommandTable.h"
#include "views/MenuModel.h"
#include "views/ViewGlobals.h"
#include "views/matrix/MatrixOptions.h"
#include "views/timescale/TimeScaleData.h"
#include "views/grid/VexoGrid.h"
#include "views/matrix/Pict.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/TaskReads.h"

namespace lumora::test {
namespace {

constexpr int kUndo = 57643;

struct PictEdit : SampleViewTest {
    void SetUp() override {
        SampleViewTest::SetUp();
        part = view->GetViewPart(0);
        ASSERT_EQ(part->DataType, 1);
        CProject* project = doc.GetProject(0);
        a = project->Tasks.GetAt(0);
        b = project->Tasks.GetAt(1);
        c = project->Tasks.GetAt(2);
        CPICT& p = part->GetPicture();
        p.Picture = {true, Jpeg(400, 200), 400, 200};
        p.PictureRect = {0, 0, 400, 200};
        rect = AddSprite(p, CSprite::Rectangle, a, {{0.1f, 0.1f}, {0.3f, 0.5f}});
        poly = AddSprite(p, CSprite::Polygon, b, {{0.5f, 0.2f}, {0.9f, 0.2f}, {0.7f, 0.8f}});
        part->ShowPictureView();
        pict = part->PictureViewIfMade();
        ASSERT_EQ(pict, &p);
        Paint();
        ASSERT_EQ(pict->DrawnSprites.size(), 2u);
        steps = doc.UndoStack.size();
    }
    void Paint() {
        pict->Snapshot();
        pict->DrawnSprites.clear();
        pict->Update();
        (void)pict->Snapshot();
    }
    // Client pixels of a sprite point (the picture is 400 x 200 at zoom 1).
    wxPoint At(float x, float y) const {
        return {static_cast<int>(std::lround(x * 400 * pict->Zoom)) + pict->ScrollX,
                static_cast<int>(std::lround(y * 200 * pict->Zoom)) + pict->ScrollY};
    }
    void Drag(wxPoint from, wxPoint to, bool ctrl = false) {
        pict->MoveAt(from, false, false, false);
        pict->PressAt(from, ctrl);
        for (int k = 1; k <= 4; ++k)
            pict->MoveAt(from + (to - from) * k / 4, true, false, false);
        pict->ReleaseAt(to);
    }
    void Undo() { ASSERT_TRUE(view->RunViewCommand(kUndo)); }
    std::vector<CSprite::Point> PointsOf(int i) { return pict->Sprites.GetSprite(i)->Points; }

    CVexoViewPart* part = nullptr;
    CPICT* pict = nullptr;
    CBaseData *a = nullptr, *b = nullptr, *c = nullptr;
    CSprite *rect = nullptr, *poly = nullptr;
    size_t steps = 0;
};

bool Near(const CSprite::Point& p, float x, float y) { return std::abs(p.X - x) < 0.01f && std::abs(p.Y - y) < 0.01f; }

// Each drag is one step whatever the number of moves, and Ctrl+Z gives the
// state from before it back.
TEST_F(PictEdit, EachDragIsOneStepThatCtrlZTakesBack) {
    struct Case {
        const char* what;
        wxPoint from, to;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a point of the polygon follows the pointer", At(0.9f, 0.2f), At(0.95f, 0.6f),
         [&] {
             EXPECT_TRUE(Near(PointsOf(1)[1], 0.95f, 0.6f));
             EXPECT_TRUE(Near(PointsOf(1)[0], 0.5f, 0.2f)) << "the others stay";
         }},
        {"the rectangle moves whole by a drag inside it", At(0.25f, 0.2f), At(0.35f, 0.3f),
         [&] {
             EXPECT_TRUE(Near(PointsOf(0)[0], 0.2f, 0.2f));
             EXPECT_TRUE(Near(PointsOf(0)[1], 0.4f, 0.6f));
         }},
        {"a drag beside the sprites pans the picture", At(0.05f, 0.9f), At(0.05f, 0.9f) + wxPoint(30, -20),
         [&] {
             EXPECT_EQ(pict->ScrollX, 30);
             EXPECT_EQ(pict->ScrollY, -20);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto before0 = PointsOf(0), before1 = PointsOf(1);
        Drag(k.from, k.to);
        k.check();
        EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "one step";
        Undo();
        EXPECT_EQ(PointsOf(0), before0);
        EXPECT_EQ(PointsOf(1), before1);
        EXPECT_EQ(pict->ScrollX, 0);
        EXPECT_EQ(pict->ScrollY, 0);
        EXPECT_EQ(pict->Sprites.GetSprite(1)->Link, b) << "the sprites come back bound";
        Paint();
    }
}

TEST_F(PictEdit, ARightDragZoomsWithinItsBoundsAsOneStep) {
    struct Case {
        int dx;
        float zoom;
    };
    const Case cases[] = {{100, 2.0f}, {-100, 0.05f}, {5000, 20.0f}, {50, 1.5f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dx);
        pict->SetZoom(1.0f);
        const wxPoint from{200, 150};
        pict->RightPressAt(from);
        pict->MoveAt(from + wxPoint(k.dx, 0), false, true, false);
        pict->RightReleaseAt(from + wxPoint(k.dx, 0));
        EXPECT_FLOAT_EQ(pict->Zoom, k.zoom);
        EXPECT_EQ(doc.UndoStack.size(), steps + 1);
        Undo();
        EXPECT_FLOAT_EQ(pict->Zoom, 1.0f);
    }
}

// A release outside the window never reaches the view: the next move
// without a button ends the zoom's step, so a later edit is a step of its own.
TEST_F(PictEdit, AMoveWithoutAButtonEndsAGestureWhoseReleaseWasLost) {
    pict->SetZoom(1.0f);
    const wxPoint from{200, 150};
    pict->RightPressAt(from);
    pict->MoveAt(from + wxPoint(100, 0), false, true, false);
    pict->MoveAt(from + wxPoint(300, 0), false, false, false);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "the zoom's step";
    EXPECT_FLOAT_EQ(pict->Zoom, 2.0f);
    pict->RightPressAt(from);
    pict->MoveAt(from + wxPoint(-50, 0), false, true, false);
    pict->RightReleaseAt(from + wxPoint(-50, 0));
    EXPECT_EQ(doc.UndoStack.size(), steps + 2) << "a second gesture, a second step";
    Undo();
    EXPECT_FLOAT_EQ(pict->Zoom, 2.0f);
    Undo();
    EXPECT_FLOAT_EQ(pict->Zoom, 1.0f);
}

// With C current in the table, a Ctrl+click on the empty picture makes a
// polygon of three points there bound to C; the held button drags its
// second point; the whole gesture is one step.
TEST_F(PictEdit, ACtrlClickMakesASpriteOnTheCurrentTaskAsOneStep) {
    auto* grid = part->Grid;
    ASSERT_NE(grid, nullptr);
    const int row = grid->FindRowOfObject(c);
    ASSERT_GE(row, 0);
    grid->MakeRowCurrent(row);
    ASSERT_EQ(grid->GetCurrentObject(), c);
    const wxPoint at = At(0.5f, 0.9f), to = At(0.6f, 0.95f);
    pict->MoveAt(at, false, false, false);
    pict->PressAt(at, true);
    ASSERT_EQ(pict->Sprites.GetSize(), 3);
    CSprite* made = pict->Sprites.GetSprite(2);
    EXPECT_EQ(made->Link, c);
    EXPECT_EQ(made->ShapeKind, CSprite::Polygon);
    EXPECT_FLOAT_EQ(made->ShapeFill.Opacity, 0.7f);
    ASSERT_EQ(made->Points.size(), 3u);
    EXPECT_EQ(pict->SelectedPoint, 1);
    pict->MoveAt(to, true, false, false);
    pict->ReleaseAt(to);
    EXPECT_TRUE(Near(made->Points[0], 0.5f, 0.9f));
    EXPECT_TRUE(Near(made->Points[1], 0.6f, 0.95f)) << "the second point followed";
    EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "made and dragged: one step";
    Undo();
    EXPECT_EQ(pict->Sprites.GetSize(), 2);
    EXPECT_TRUE(pict->DrawnSprites.size() <= 2u);
}

// Ctrl+click on a hovered edge puts a point between its ends; on the last
// point it appends one.
TEST_F(PictEdit, ACtrlClickOnAnEdgeOrTheLastPointAddsAPoint) {
    const wxPoint edge = At(0.7f, 0.2f);
    pict->MoveAt(edge, false, false, false);
    ASSERT_EQ(pict->HoverEdge, 0);
    pict->PressAt(edge, true);
    pict->ReleaseAt(edge);
    ASSERT_EQ(PointsOf(1).size(), 4u);
    EXPECT_TRUE(Near(PointsOf(1)[1], 0.7f, 0.2f));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    Paint();
    const wxPoint last = At(0.7f, 0.8f);
    pict->MoveAt(last, false, false, false);
    ASSERT_EQ(pict->SelectedPoint, 3);
    pict->PressAt(last, true);
    pict->ReleaseAt(last);
    ASSERT_EQ(PointsOf(1).size(), 5u);
    EXPECT_TRUE(Near(PointsOf(1)[4], 0.7f, 0.8f));
    Undo();
    Undo();
    EXPECT_EQ(PointsOf(1).size(), 3u);
}

TEST_F(PictEdit, TheMenusListTheDrawnSpritesAndEachCommandIsOneStep) {
    CMenuNode menu = pict->BuildPictureMenu();
    for (int id : {11000, 11001, 12000, 12001, int(CPICT::IdNewPolygon), int(CPICT::IdResetPlacement)})
        EXPECT_NE(menu.Find(id), nullptr) << id;
    EXPECT_EQ(menu.Find(11002), nullptr);
    EXPECT_EQ(pict->BuildSpriteMenu(*rect).Find(CPICT::IdDeletePoint), nullptr) << "a rectangle has no point to spare";
    EXPECT_NE(pict->BuildSpriteMenu(*poly).Find(CPICT::IdDeletePoint), nullptr);

    struct Case {
        const char* what;
        std::function<void()> run;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"removed from the list", [&] { pict->RunPictureMenu(12000, {0, 0}); },
         [&] { EXPECT_EQ(pict->Sprites.GetSize(), 1); }},
        {"faded by 30 %", [&] { pict->RunPictureMenu(13030, {0, 0}); },
         [&] {
             EXPECT_EQ(pict->PictureFade, 30);
             EXPECT_TRUE(pict->BuildPictureMenu().Find(13030)->Checked);
         }},
        {"a new rectangle on the current task", [&] { pict->RunPictureMenu(CPICT::IdNewRectangle, At(0.5f, 0.5f)); },
         [&] {
             ASSERT_EQ(pict->Sprites.GetSize(), 3);
             EXPECT_EQ(pict->Sprites.GetSprite(2)->ShapeKind, CSprite::Rectangle);
             EXPECT_TRUE(Near(pict->Sprites.GetSprite(2)->Points[1], 0.75f, 1.0f));
         }},
        {"the polygon to the back", [&] { pict->RunSpriteMenu(CPICT::IdToBack, *poly, {0, 0}); },
         [&] { EXPECT_EQ(pict->Sprites.GetSprite(0)->Link, b); }},
        {"the polygon's point nearest the click goes",
         [&] { pict->RunSpriteMenu(CPICT::IdDeletePoint, *poly, At(0.88f, 0.22f)); },
         [&] {
             ASSERT_EQ(PointsOf(1).size(), 2u);
             EXPECT_TRUE(Near(PointsOf(1)[1], 0.7f, 0.8f));
         }},
        {"the rectangle deleted", [&] { pict->RunSpriteMenu(CPICT::IdDeleteSprite, *rect, {0, 0}); },
         [&] { EXPECT_EQ(pict->Sprites.GetSize(), 1); }},
    };
    part->Grid->MakeRowCurrent(part->Grid->FindRowOfObject(c));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.run();
        k.check();
        EXPECT_EQ(doc.UndoStack.size(), steps + 1);
        Undo();
        EXPECT_EQ(pict->Sprites.GetSize(), 2);
        EXPECT_EQ(pict->PictureFade, 0);
        rect = pict->Sprites.GetSprite(0);
        poly = pict->Sprites.GetSprite(1);
        EXPECT_EQ(rect->Link, a);
        EXPECT_EQ(poly->Points.size(), 3u);
        Paint();
    }
}

std::vector<uint8_t> Png(int width, int height) {
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 10, 200, 30);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<uint8_t> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// A PNG's header claiming a size, with nothing behind it.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) {
    std::vector<uint8_t> b = Png(1, 1);
    for (int k = 0; k < 4; ++k) {
        b[16 + static_cast<size_t>(k)] = static_cast<uint8_t>(width >> (24 - 8 * k));
        b[20 + static_cast<size_t>(k)] = static_cast<uint8_t>(height >> (24 - 8 * k));
    }
    return b;
}

TEST_F(PictEdit, AFileThatIsNoPictureGivesAMessageAndChangesNothing) {
    TempFolder folder;
    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = folder.path / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
        return path.wstring();
    };
    const std::string text = "not a picture at all\n";
    const std::pair<const char*, std::wstring> bad[] = {
        {"empty", write("empty.png", {})},
        {"a text renamed", write("notes.jpg", std::vector<uint8_t>(text.begin(), text.end()))},
        {"60,000 x 60,000 pixels", write("huge.png", PngHeader(60000, 60000))},
        {"no such file", (folder.path / "missing.png").wstring()},
    };
    const CStoredPicture kept = pict->Picture;
    for (const auto& [what, path] : bad) {
        SCOPED_TRACE(what);
        Messages messages;
        EXPECT_FALSE(pict->OpenPictureFile(path));
        ASSERT_EQ(messages.Texts.size(), 1u) << "a message";
        EXPECT_TRUE(pict->Picture == kept) << "the picture stays";
        EXPECT_EQ(doc.UndoStack.size(), steps) << "no step";
    }
    // A picture that reads: one step, its place its size, decoded anew.
    ASSERT_TRUE(pict->OpenPictureFile(write("site.png", Png(320, 240))));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(pict->Picture.Width, 320);
    EXPECT_EQ(pict->PictureRect, (std::array<int32_t, 4>{0, 0, 320, 240}));
    EXPECT_EQ(pict->DecodedPicture().GetWidth(), 320);
    Undo();
    EXPECT_TRUE(pict->Picture == kept);
    EXPECT_EQ(pict->DecodedPicture().GetWidth(), 400) << "the old picture is drawn again";
}

// A double click off the sprites opens the picture opener; on a sprite
// bound to an assignment it does nothing.
TEST_F(PictEdit, ADoubleClickOffTheSpritesOpensAPictureAndOnAnAssignmentsSpriteNothing) {
    TempFolder folder;
    const std::filesystem::path png = folder.path / "site.png";
    const std::vector<uint8_t> bytes = Png(200, 100);
    std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
    int asked = 0;
    CPICT::SetPictureFileQuestion([&](std::wstring& path) {
        ++asked;
        path = png.wstring();
        return true;
    });
    AddSprite(*pict, CSprite::Rectangle, doc.GetProject(0)->Assignments.GetRes(0), {{0.6f, 0.85f}, {0.8f, 0.95f}});
    Paint();
    ASSERT_EQ(pict->DrawnSprites.size(), 3u);
    pict->DoubleClickAt(At(0.7f, 0.9f));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(doc.UndoStack.size(), steps);
    pict->DoubleClickAt(At(0.05f, 0.95f));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pict->Picture.Width, 200);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    CPICT::SetPictureFileQuestion(nullptr);
}

// Each id runs one effect: a preset only sets the value fields, a
// value-field change only the current field, an index outside the
// tolerances leaves the tolerance.
TEST_F(PictEdit, EachCommandIdHasOneEffect) {
    pict->AddValueField(88);
    pict->CurrentField = 0;
    pict->SnapStep = 7200;
    const auto levels = pict->LevelFields;
    EXPECT_TRUE(pict->OnPictureCommand(14201));
    ASSERT_EQ(pict->GraphData.FieldCount(), 1);
    EXPECT_EQ(pict->GraphData.GetField(0)->FieldNo, 88);
    EXPECT_EQ(pict->ColumnOrder, 2);
    EXPECT_EQ(pict->LevelFields, levels) << "a preset sets no key level";

    pict->CurrentField = 0;
    EXPECT_TRUE(pict->OnPictureCommand(11105));
    EXPECT_EQ(pict->GraphData.GetField(0)->FieldNo, 505);
    EXPECT_EQ(pict->LevelFields, levels) << "a value-field change sets no key level";

    EXPECT_TRUE(pict->OnPictureCommand(CPICT::IdTolerance, 9));
    EXPECT_EQ(pict->SnapStep, 7200);
    EXPECT_TRUE(pict->OnPictureCommand(CPICT::IdTolerance, 3));
    EXPECT_EQ(pict->SnapStep, 14400);

    EXPECT_TRUE(pict->OnPictureCommand(CPICT::IdKeyFieldBase + 500 * 5 + 7));
    EXPECT_EQ(pict->LevelFields[4][1], 7) << "levels above 4 are level 4";

    // The follow-selection button, as the ribbon and its button send it:
    // one toggle a press.
    const int follow = pict->GraphData.SelectionOnly;
    EXPECT_TRUE(pict->RunChartCommand(CPICT::IdFollowSelectionButton));
    EXPECT_EQ(pict->GraphData.SelectionOnly, follow == 0 ? 1 : 0);
    EXPECT_TRUE(pict->RunChartCommand(CPICT::IdFollowSelectionButton));
    EXPECT_EQ(pict->GraphData.SelectionOnly, follow);
}


// The ids of a menu and its popups, separators as 0.
void MenuIds(const CMenuNode& menu, std::vector<int>& ids) {
    for (const CMenuNode& item : menu.Items) {
        if (item.Submenu) MenuIds(item, ids);
        else ids.push_back(item.Separator ? 0 : item.Id);
    }
}

bool StraySeparator(const CMenuNode& menu) {
    for (size_t i = 0; i < menu.Items.size(); ++i) {
        const CMenuNode& item = menu.Items[i];
        if (item.Submenu && StraySeparator(item)) return true;
        if (item.Separator && (i == 0 || i + 1 == menu.Items.size() || menu.Items[i - 1].Separator)) return true;
    }
    return false;
}

// The tool menu is the matrix's body menu less the entries on cells the
// picture view has not; every entry it keeps, and every entry of a value
// field's menu, is one the view carries out.
TEST_F(PictEdit, TheToolAndValueFieldMenusHoldOnlyWhatTheViewCarriesOut) {
    pict->AddValueField(88);
    for (const CMenuNode& menu : {pict->BuildToolMenu(), pict->BuildValueFieldMenu(0)}) {
        EXPECT_FALSE(StraySeparator(menu));
        std::vector<int> ids;
        MenuIds(menu, ids);
        for (int id : ids) {
            if (id == 0) continue;
            CCmdUI ui;
            EXPECT_TRUE(pict->ChartMenuState(id, ui)) << id << " has no handler";
        }
    }
    std::vector<int> tool;
    MenuIds(pict->BuildToolMenu(), tool);
    for (int id : {34873, 34275, 463, 34874, 33794, 33792, 57634, 33773})
        EXPECT_EQ(std::count(tool.begin(), tool.end(), id), 0) << id << " is the matrix's alone";
    for (int id : {33426, 33434, 33446, 33479, 33488, 33415, 33873, 33486, 33540, 33594, 32884})
        EXPECT_EQ(std::count(tool.begin(), tool.end(), id), 1) << id;
}

// Each option command of the tool and value-field menus changes the
// picture view's record in one step, which the saved document keeps and
// undo takes back.
TEST_F(PictEdit, EachOptionCommandIsOneStepTheSavedFileKeepsAndUndoTakesBack) {
    pict->AddValueField(88);
    pict->AddValueField(57);
    pict->StateColors4 = false;
    steps = doc.UndoStack.size();
    // A style dialog's answer: a line 3 wide, a text of 17, a red fill.
    ScriptedStyleEditor editor([](CDrawing& style) {
        if (auto* line = dynamic_cast<CLine*>(&style)) line->Width = 3.0f;
        else if (auto* text = dynamic_cast<CText*>(&style)) text->Size = 17.0f;
        else if (auto* fill = dynamic_cast<CFill*>(&style)) fill->SetColor(0xFFFF0000u);
        else return false;
        return true;
    });
    struct Case {
        int id;
        int field;  // the current value field, -1 none
        std::function<std::string(CPICT&)> state;
        std::string after;
    };
    auto field = [](int i, auto member) {
        return [i, member](CPICT& p) {
            const CGraphField* f = p.GraphData.GetField(i);
            return f ? std::to_string(f->*member) : std::string("none");
        };
    };
    auto fieldNumbers = [](CPICT& p) {
        std::string s;
        for (int i = 0; i < p.GraphData.FieldCount(); ++i) s += std::to_string(p.GraphData.GetField(i)->FieldNo) + " ";
        return s;
    };
    auto colour = [](uint32_t c) { return std::to_string(c); };
    const Case cases[] = {
        {33429, -1, [](CPICT& p) { return std::to_string(p.StateMeasure); }, "3"},
        {33437, -1, [](CPICT& p) { return std::to_string(p.ClickPercent); }, "30"},
        {33448, -1, [](CPICT& p) { return std::to_string(p.ClickSet[2]); }, "1"},
        {33479, -1, [](CPICT& p) { return std::to_string(static_cast<int>(p.HeaderText.Size)); }, "17"},
        {33480, -1, [](CPICT& p) { return std::to_string(static_cast<int>(p.HeaderLine.Width)); }, "3"},
        {33481, -1, [&](CPICT& p) { return colour(p.HeaderFill.Color2); }, colour(0xFFFF0000u)},
        {33482, -1, [](CPICT& p) { return std::to_string(static_cast<int>(p.GridLine.Width)); }, "3"},
        {33483, -1, [](CPICT& p) { return std::to_string(static_cast<int>(p.CellText.Size)); }, "17"},
        {33488, -1, [](CPICT& p) { return std::to_string(p.ShowEmptyKeys); }, "1"},
        {33873, -1, [](CPICT& p) { return std::to_string(p.ShowProgressBars); }, "1"},
        {33415, -1, [](CPICT& p) { return std::to_string(p.StateColors4) + std::to_string(p.StateColors3); }, "10"},
        {34223, -1, [](CPICT& p) { return std::to_string(p.StateColors4) + std::to_string(p.StateColors3); }, "01"},
        {33493, -1, [](CPICT& p) { return std::to_string(p.ColumnOrder); }, "1"},
        {33747, -1, [](CPICT& p) { return std::to_string(p.ColumnOrder); }, "2"},
        {33148, 1, field(1, &CGraphField::Flag11), "1"},
        {33144, 1, field(1, &CGraphField::Flag12), "1"},
        {33147, 1, field(1, &CGraphField::Flag13), "1"},
        {33161, 1, field(1, &CGraphField::Flag14), "1"},
        {33883, 1, field(1, &CGraphField::Option), "0"},
        {33159, 1, field(1, &CGraphField::Kind), "2"},
        {33369, 1, [](CPICT& p) { return std::to_string(static_cast<int>(p.GraphData.GetField(1)->Text.Size)); }, "17"},
        {33375, 0, [](CPICT& p) { return std::to_string(static_cast<int>(p.GraphData.GetField(0)->Text.Size)); }, "17"},
        {33143, 1, [&](CPICT& p) { return colour(p.GraphData.GetField(1)->Fill.Color2); }, colour(0xFFFF0000u)},
        {33490, 0, [&](CPICT& p) { return colour(p.GraphData.GetField(0)->Fill.Color2); }, colour(0xFFFF0000u)},
        // The commands the matrix's handlers answer for both.
        {32816, -1, [](CPICT& p) { return std::to_string(p.GraphData.PeriodUnit); }, "5"},
        {33454, -1, [](CPICT& p) { return std::to_string(p.GraphData.DisplayMode); }, "2"},
        {33424, -1, [](CPICT& p) { return std::to_string(p.SnapStep); }, "2592000"},
        {32884, -1, [](CPICT& p) { return std::to_string(p.GraphData.LayoutMode); }, "1"},
        {33462, -1, [](CPICT& p) { return std::to_string(p.GraphData.MatrixOption1); }, "2"},
        {33136, 1, fieldNumbers, "57 88 "},
        {33137, 0, fieldNumbers, "57 88 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        pict->CurrentField = c.field;
        const std::string before = c.state(*pict);
        ASSERT_NE(before, c.after);
        const size_t at = doc.UndoCaptions().size();
        CCmdUI ui;
        ASSERT_TRUE(pict->ChartMenuState(c.id, ui));
        EXPECT_TRUE(ui.Enabled);
        ASSERT_TRUE(pict->RunChartCommand(c.id));
        EXPECT_EQ(c.state(*pict), c.after);
        EXPECT_EQ(doc.UndoCaptions().size(), at + 1) << "one step";
        std::vector<uint8_t> bytes;
        doc.SaveToMemory(bytes);
        std::unique_ptr<CVexoDoc> saved = OpenStored(bytes);
        CVexoView* stored = StoredView(*saved);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(c.state(stored->GetViewPart(0)->GetPicture()), c.after) << "the saved file";
        Undo();
        EXPECT_EQ(c.state(*pict), before) << "undo";
    }
}

// Default styles take the options' value fields and header styles in one
// step; Cancel in a style dialog changes nothing and makes no step.
TEST_F(PictEdit, DefaultStylesAreOneStepAndACancelledStyleChangesNothing) {
    pict->AddValueField(88);
    pict->HeaderLine.Width = 5.0f;
    // The options' default value fields: one of 24, the options' own back
    // at the end.
    struct Defaults {
        std::unique_ptr<CBaseData> kept = std::move(Options().MatrixTableData.Record);
        Defaults() {
            auto record = std::make_unique<CTimeTableData>();
            auto field = std::make_unique<CGraphField>();
            field->FieldNo = 24;
            record->Fields.push_back(std::move(field));
            Options().MatrixTableData.Record = std::move(record);
        }
        ~Defaults() { Options().MatrixTableData.Record = std::move(kept); }
    } defaults;
    steps = doc.UndoCaptions().size();
    {
        ScriptedStyleEditor cancel([](CDrawing&) { return false; });
        for (int id : {33479, 33480, 33481, 33482, 33483}) EXPECT_TRUE(pict->RunChartCommand(id));
        pict->CurrentField = 0;
        for (int id : {33369, 33143, 33490}) EXPECT_TRUE(pict->RunChartCommand(id));
    }
    EXPECT_EQ(doc.UndoCaptions().size(), steps);
    EXPECT_EQ(pict->HeaderLine.Width, 5.0f);
    ASSERT_TRUE(pict->RunChartCommand(33486));
    EXPECT_EQ(doc.UndoCaptions().size(), steps + 1);
    EXPECT_EQ(pict->HeaderLine.Width, Options().MatrixScaleLine.Width);
    ASSERT_EQ(pict->GraphData.FieldCount(), 1);
    EXPECT_EQ(pict->GraphData.GetField(0)->FieldNo, 24);
    Undo();
    EXPECT_EQ(pict->HeaderLine.Width, 5.0f);
    ASSERT_EQ(pict->GraphData.FieldCount(), 1);
    EXPECT_EQ(pict->GraphData.GetField(0)->FieldNo, 88);
}

// While comparison colours show, the colour entry edits the options'
// colour the current entry names (1: ahead) to the colour the dialog
// chose: the application's, so no step of the document.
TEST_F(PictEdit, TheColourEntryOfAComparisonColourTakesTheChosenColour) {
    CVexoData& o = Options();
    struct Kept {
        Argb colours[4];
        Kept() : colours{Options().MatrixColor1, Options().MatrixColor2, Options().MatrixColor3, Options().MatrixColor4} {}
        ~Kept() {
            CVexoData& o = Options();
            o.MatrixColor1 = colours[0];
            o.MatrixColor2 = colours[1];
            o.MatrixColor3 = colours[2];
            o.MatrixColor4 = colours[3];
        }
    } kept;
    ScriptedStyleEditor editor([](CDrawing& style) {
        auto* fill = dynamic_cast<CFill*>(&style);
        if (fill) fill->SetColor(0x80123456u);
        return fill != nullptr;
    });
    pict->StateColors4 = true;
    pict->CurrentField = 1;
    ASSERT_TRUE(pict->RunChartCommand(33490));
    EXPECT_EQ(o.MatrixColor3, 0xFF123456u) << "opaque, as chosen";
    EXPECT_EQ(o.MatrixColor1, kept.colours[0]);
    EXPECT_EQ(o.MatrixColor2, kept.colours[1]);
    EXPECT_EQ(doc.UndoCaptions().size(), steps);
}

// The value texts' alignment rides in the chart record's properties: a
// record from before them, or with a value out of range, gives centred.
TEST(TextAlignment, ARecordWithoutItOrWithABadValueGivesCentred) {
    struct Case {
        const wchar_t *h, *v;
        int alignH, alignV;
    };
    const Case cases[] = {{nullptr, nullptr, 1, 1}, {L"2", L"0", 2, 0}, {L"x", L"3", 1, 1}, {L" 0 ", L"22", 0, 1}};
    for (const Case& c : cases) {
        CTimeScaleData record;
        if (c.h) record.SetProperty(L"TextAlignH", c.h);
        if (c.v) record.SetProperty(L"TextAlignV", c.v);
        CGraphData data;
        data.MatrixOption1 = data.MatrixOption2 = 2;
        TakeTextAlignment(record, data);
        EXPECT_EQ(data.MatrixOption1, c.alignH) << (c.h ? c.h : L"none");
        EXPECT_EQ(data.MatrixOption2, c.alignV) << (c.v ? c.v : L"none");
    }
    CTimeScaleData record;
    CGraphData data;
    data.MatrixOption1 = 0;
    data.MatrixOption2 = 2;
    PutTextAlignment(record, data);
    CGraphData back;
    TakeTextAlignment(record, back);
    EXPECT_EQ(back.MatrixOption1, 0);
    EXPECT_EQ(back.MatrixOption2, 2);
}

// The ribbon's matrix boxes act on the picture view as on the matrix: a
// changed box is one step on the view's record, and the view shows its own
// settings in them.
TEST_F(PictEdit, TheRibbonsBoxesSetTheRecordInOneStepAndShowIt) {
    std::map<int, int> boxes{{7000, 4}, {7001, 3}, {7003, 2}, {7004, -1}};
    RibbonControlAccess access;
    access.Selected = [&](int id, int& selected) {
        if (!boxes.count(id)) return false;
        selected = boxes[id];
        return true;
    };
    access.Select = [&](int id, int item) {
        if (!boxes.count(id)) return false;
        boxes[id] = item;
        return true;
    };
    SetRibbonControlAccess(access);
    struct Restore {
        ~Restore() { SetRibbonControlAccess({}); }
    } restore;
    const bool four = pict->StateColors4;
    const struct {
        unsigned id;
        std::function<int()> value;
        int expected;
    } cases[] = {
        {7000, [&] { return pict->SnapStep; }, 86400},
        {7001, [&] { return pict->StateMeasure; }, 3},
        {7003, [&] { return pict->GraphData.DisplayMode; }, 2},
        {7004, [&] { return int(pict->StateColors4); }, int(!four)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const size_t at = doc.UndoCaptions().size();
        pict->InvalidateCommand(c.id);
        EXPECT_EQ(c.value(), c.expected);
        EXPECT_EQ(doc.UndoCaptions().size(), at + 1);
        CCmdUI ui;
        EXPECT_TRUE(pict->UpdateChartCommand(static_cast<int>(c.id), ui));
        EXPECT_TRUE(ui.Enabled);
    }
    pict->SnapStep = 604800;
    pict->StateMeasure = 5;
    pict->GraphData.DisplayMode = 1;
    SyncSharedRibbon(*pict, *pict);
    EXPECT_EQ(boxes[7000], 6);
    EXPECT_EQ(boxes[7001], 5);
    EXPECT_EQ(boxes[7003], 1);
}

}  // namespace
}  // namespace lumora::test
