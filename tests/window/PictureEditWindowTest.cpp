// The picture view shown in the real program: a site picture with a red
// rectangle on an unstarted task A and a blue polygon on a started task B.
// Both show; with only "show finished" left on neither shows; a point of
// B dragged moves and one Ctrl+Z puts it back; with task C current in the
// table a Ctrl+click makes a sprite bound to C, which Ctrl+Z takes away.
// The saved document holds the two sprites as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "ProbeWaits.h"
#include "SpriteSamples.h"
#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test::window {
namespace {

struct Drawn {
    int id = 0, kind = 0, link = 0;
    std::vector<Point> points;
};
struct PictureState {
    bool shown = false;
    int sprites = 0;
    Rect rect;
    std::vector<Rect> filters;
    std::vector<Drawn> drawn;
    const Drawn* Linked(int link) const {
        for (const Drawn& d : drawn)
            if (d.link == link) return &d;
        return nullptr;
    }
};

PictureState AskPicture(Program& lumora, const std::string& request = "picture 0") {
    PictureState p;
    for (const std::string& line : lumora.Ask(request)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "picture") {
            p.shown = line.find("shown=1") != std::string::npos;
            if (const size_t at = line.find("sprites="); at != std::string::npos) p.sprites = std::stoi(line.substr(at + 8));
            // The window's rectangle ends the line.
            std::istringstream tail(line.substr(line.rfind("drawn=")));
            std::string drawn;
            tail >> drawn >> p.rect.x >> p.rect.y >> p.rect.w >> p.rect.h;
        } else if (word == "filter") {
            int i = 0;
            Rect r;
            in >> i >> r.x >> r.y >> r.w >> r.h;
            p.filters.push_back(r);
        } else if (word == "sprite") {
            Drawn d;
            std::string kind, link, point;
            in >> d.id >> kind >> link;
            d.kind = std::stoi(kind.substr(5));
            d.link = std::stoi(link.substr(5));
            while (in >> point) {
                const size_t comma = point.find(',');
                d.points.push_back({std::stoi(point.substr(0, comma)), std::stoi(point.substr(comma + 1))});
            }
            p.drawn.push_back(d);
        }
    }
    return p;
}

bool Reddish(Rgb c) { return c.r > 180 && c.g < 90 && c.b < 90; }
bool Bluish(Rgb c) { return c.b > 180 && c.r < 90 && c.g < 90; }

template <class F>
bool WaitFor(F done, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    return WaitUntil(done, timeout);
}

TEST(PictureEditWindow, SpritesShowFollowTheFiltersAndEachEditIsOneStepThatCtrlZTakesBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "picture-edit");
    const fs::path file = lumora.CopyOfSample();
    int idA = 0, idB = 0, idC = 0;
    std::wstring nameC;
    std::vector<CSprite::Point> polygon{{0.5f, 0.2f}, {0.9f, 0.2f}, {0.7f, 0.8f}};
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        if (doc->Views.empty()) doc->Views.push_back(CVexoView::MakeStoredView(*doc));
        auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
        ASSERT_NE(view, nullptr);
        view->ViewPartCount = 1;
        CVexoViewPart* part = view->GetViewPart(0);
        part->DataType = 1;
        part->ViewKind = 1;
        CPICT& pict = part->GetPicture();
        pict.Picture = {true, Jpeg(400, 300), 400, 300};
        pict.PictureRect = {0, 0, 400, 300};
        // Three tasks without children: A not started, B started, C any.
        std::vector<CTask*> leaves;
        CProject* project = doc->GetProject(0);
        for (int i = 0; i < project->Tasks.GetSize() && leaves.size() < 3; ++i)
            if (CTask* t = project->Tasks.GetTask(i); t && !t->HasChildren()) leaves.push_back(t);
        ASSERT_EQ(leaves.size(), 3u);
        CTask *a = leaves[0], *b = leaves[1], *c = leaves[2];
        a->EditAct().Start = a->EditAct().Finish = 0;
        b->EditAct().Start = b->Plan.Start;
        b->EditAct().Finish = 0;
        idA = a->Id;
        idB = b->Id;
        idC = c->Id;
        c->GetFieldText(14, nameC);
        CSprite* r = AddSprite(pict, CSprite::Rectangle, a, {{0.1f, 0.1f}, {0.3f, 0.5f}});
        CSprite* p = AddSprite(pict, CSprite::Polygon, b, polygon);
        for (CSprite* s : {r, p}) {
            s->ShapeFill.SetColor(s == r ? 0xFFFF0000u : 0xFF0000FFu);
            s->ShapeFill.Outline.Width = 0;
        }
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    PictureState pict = AskPicture(lumora, "showpicture 0");
    lumora.Sync();
    pict = AskPicture(lumora);
    ASSERT_TRUE(pict.shown) << "the part's binding shows the picture view";
    ASSERT_EQ(pict.drawn.size(), 2u);
    ASSERT_TRUE(pict.Linked(idA) && pict.Linked(idB));
    const Drawn a = *pict.Linked(idA), b = *pict.Linked(idB);
    const Drawn* rectA = &a;
    const Drawn* polyB = &b;
    const Image shot = lumora.Screenshot("picture-edit-1-shown");
    const Point insideA{(rectA->points[0].x + rectA->points[1].x) / 2, (rectA->points[0].y + rectA->points[1].y) / 2};
    const Point insideB{(polyB->points[0].x + polyB->points[1].x + polyB->points[2].x) / 3,
                        (polyB->points[0].y + polyB->points[1].y + polyB->points[2].y) / 3};
    EXPECT_TRUE(Reddish(shot.At(insideA.x, insideA.y))) << "A's rectangle is painted";
    EXPECT_TRUE(Bluish(shot.At(insideB.x, insideB.y))) << "B's polygon is painted";

    // Not started and started off: only "show finished" is left.
    ASSERT_EQ(pict.filters.size(), 3u) << "the state filters on the bottom row";
    lumora.Click(pict.filters[0].Centre());
    lumora.Click(pict.filters[1].Centre());
    ASSERT_TRUE(WaitFor([&] { return AskPicture(lumora).Linked(idA) == nullptr; })) << "A's sprite hides";
    const Image filtered = lumora.Screenshot("picture-edit-2-finished-only");
    EXPECT_FALSE(Reddish(filtered.At(insideA.x, insideA.y)));
    lumora.Click(pict.filters[0].Centre());
    lumora.Click(pict.filters[1].Centre());
    ASSERT_TRUE(WaitFor([&] { return AskPicture(lumora).drawn.size() == 2; })) << "both show again";

    // B's second point dragged 40 pixels right and 50 down.
    const int steps = lumora.State().undo;
    const Point from = polyB->points[1], to{from.x + 40, from.y + 50};
    lumora.MoveTo(from);
    lumora.Drag(from, to, 6);
    lumora.Sync();
    pict = AskPicture(lumora);
    ASSERT_NE(pict.Linked(idB), nullptr);
    EXPECT_NEAR(pict.Linked(idB)->points[1].x, to.x, 2);
    EXPECT_NEAR(pict.Linked(idB)->points[1].y, to.y, 2);
    EXPECT_EQ(pict.Linked(idB)->points[0].x, polyB->points[0].x) << "the other points stay";
    EXPECT_EQ(lumora.State().undo, steps + 1) << "the drag is one step";
    lumora.Screenshot("picture-edit-3-dragged");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitFor([&] {
        const PictureState now = AskPicture(lumora);
        return now.Linked(idB) && now.Linked(idB)->points[1].x == from.x && now.Linked(idB)->points[1].y == from.y;
    })) << "one Ctrl+Z puts the point back";

    // C current in the table, then a Ctrl+click on the empty picture.
    const Row rowC = lumora.RowOf(nameC);
    lumora.Click({lumora.Part(0).grid.x + 40, rowC.MidY()});
    lumora.Sync();
    const Point empty{pict.rect.x + pict.rect.w / 2 + 0, insideA.y + 120};
    lumora.MoveTo(empty);
    lumora.ClickWith("Control_L", empty);
    ASSERT_TRUE(WaitFor([&] {
        pict = AskPicture(lumora);
        return pict.sprites == 3 && pict.Linked(idC);
    })) << "a third sprite, bound to C";
    EXPECT_EQ(pict.Linked(idC)->points.size(), 3u);
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step (the drag's was undone)";
    lumora.Screenshot("picture-edit-4-made");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitFor([&] { return AskPicture(lumora).sprites == 2; })) << "Ctrl+Z takes the new sprite away";
    lumora.Screenshot("picture-edit-5-undone");

    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    auto* view = dynamic_cast<CVexoView*>(saved->Views[0].get());
    ASSERT_NE(view, nullptr);
    CPICT& stored = view->GetViewPart(0)->GetPicture();
    ASSERT_EQ(stored.Sprites.GetSize(), 2);
    EXPECT_EQ(stored.Sprites.GetSprite(1)->Points, polygon) << "B's polygon as it was";
    ASSERT_NE(stored.Sprites.GetSprite(1)->Link, nullptr);
    EXPECT_EQ(stored.Sprites.GetSprite(1)->Link->Id, idB);
    lumora.Kill();
}

// The picture view's tool button opens its tool menu, the matrix's less
// the entries on cells: a planner picks "Show empty keys" and, in Progress
// state, "By progress", each one undo step; the saved document keeps both,
// and two Ctrl+Z give the saved file back as it was.
TEST(PictureEditWindow, TheToolMenusOptionsAreOneStepEachAndTheSavedFileKeepsThem) {
    Screen screen(1600, 1000);
    Program lumora(screen, "picture-tools");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    AskPicture(lumora, "showpicture 0");
    lumora.Sync();
    Rect tools;
    for (const std::string& line : lumora.Ask("picture 0")) {
        std::istringstream in(line);
        std::string word;
        if (in >> word && word == "tools") in >> tools.x >> tools.y >> tools.w >> tools.h;
    }
    ASSERT_GT(tools.w, 0) << "the tool button shows";
    // The program saves; the file's first part's picture view as read.
    auto savedPicture = [&](std::unique_ptr<CVexoDoc>& doc) -> const CPICT* {
        if (!lumora.Save() || !(doc = ReadDocument(file)) || doc->Views.empty()) return nullptr;
        auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
        return view ? &view->GetViewPart(0)->GetPicture() : nullptr;
    };
    std::unique_ptr<CVexoDoc> before, saved, undone;
    const CPICT* wasRead = savedPicture(before);
    ASSERT_NE(wasRead, nullptr);
    const CPICT& was = *wasRead;
    ASSERT_FALSE(was.ShowEmptyKeys);
    ASSERT_NE(was.StateMeasure, 1);
    const int steps = lumora.State().undo;

    const struct {
        int id;
        const char* shot;
    } picks[] = {{33488, "picture-tools-1-empty-keys"}, {33427, "picture-tools-2-by-progress"}};
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.id);
        const int at = lumora.State().undo;
        lumora.Click(tools.Centre());
        ASSERT_TRUE(WaitUntil([&] { return lumora.Menus().open > 0; })) << "the tool menu opens";
        ASSERT_TRUE(HighlightCommand(lumora, pick.id));
        lumora.Screenshot(pick.shot);
        lumora.Key("Return");
        ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == at + 1; })) << "one step";
    }
    const CPICT* stored = savedPicture(saved);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->ShowEmptyKeys);
    EXPECT_EQ(stored->StateMeasure, 1);
    EXPECT_EQ(lumora.State().undo, steps + 2);

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; }));
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    lumora.Screenshot("picture-tools-3-undone");
    const CPICT* back = savedPicture(undone);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->ShowEmptyKeys);
    EXPECT_EQ(back->StateMeasure, was.StateMeasure);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
