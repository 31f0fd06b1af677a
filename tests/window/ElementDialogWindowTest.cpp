// The element dialogs in the real program: a double click on a task row
// opens the task dialog laid out from the shipped forms; its amount and a
// predecessor typed into its predecessors table go into the task, the table
// and the chart show them, and one Undo takes both back. A link row of that
// table opens the link dialog, whose type and lag are one step as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "AppMenuFiles.h"
#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::window {
namespace {

constexpr int kPageList = 20000, kPredecessors = 20004, kOk = 5100;
constexpr int kLinkType = 10, kLinkLag = 13;


std::optional<WindowInfo> WaitForDialog(Program& lumora, const std::string& cls, const std::wstring& title = {}) {
    return WaitForShown(
        [&] { return lumora.FindWindow(cls, title, [](const WindowInfo& w) { return w.depth == 0; }); });
}

std::optional<WindowInfo> Control(Program& lumora, const std::string& dialogClass, int id) {
    auto dialog = lumora.FindWindow(dialogClass, {}, [](const WindowInfo& w) { return w.depth == 0; });
    if (!dialog) return std::nullopt;
    return lumora.FindWindow("", {}, [&](const WindowInfo& w) {
        return w.id == id && w.depth > 0 && w.rect.Inside(dialog->rect);
    });
}

int ColumnX(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

std::vector<CLink*> PredecessorsOf(CVexoDoc& doc, CTask* task) {
    std::vector<CLink*> out;
    CProject* p = doc.GetProject(0);
    for (int i = 0; i < p->Links.GetSize(); ++i) {
        auto* l = static_cast<CLink*>(p->Links.GetAt(i));
        if (l->Succ == task) out.push_back(l);
    }
    return out;
}

bool WaitForUndo(Program& lumora, int steps) {
    return WaitUntil([&] { return lumora.State().undo == steps; }, std::chrono::seconds(20));
}

// Opens the task dialog of a row by a double click on its name; the
// dialog's title is the task's name.
std::optional<WindowInfo> OpenTaskDialog(Program& lumora, const std::wstring& name) {
    const PartInfo part = lumora.Part(0);
    const Row row = lumora.RowOf(name);
    const int x = ColumnX(part, TaskField::Name);
    if (x < 0) return std::nullopt;
    lumora.DoubleClick({x, row.MidY()});
    return WaitForDialog(lumora, "CTaskDlg", name);
}

// Shows the predecessors table: the page list's entry after the form's
// two pages.
std::optional<WindowInfo> ShowPredecessors(Program& lumora) {
    auto list = Control(lumora, "CTaskDlg", kPageList);
    if (!list) return std::nullopt;
    lumora.Click({list->rect.x + 20, list->rect.y + 8});
    lumora.Key("Down");
    lumora.Key("Down");
    return Control(lumora, "CTaskDlg", kPredecessors);
}

TEST(ElementDialogWindow, TaskAmountAndAPredecessorAreOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "task-dialog");
    const fs::path file = lumora.CopyOfSample();
    auto original = ReadDocument(file);
    ASSERT_TRUE(original);
    CTask* target = TaskNamed(*original, L"Concrete B3");
    CTask* added = TaskNamed(*original, L"Formwork A1");
    ASSERT_TRUE(target && added);
    const double amount = target->FieldValue(TaskField::PlanAmount);
    const size_t preds = PredecessorsOf(*original, target).size();
    const int addedId = added->Id;
    ASSERT_TRUE(lumora.Start(file));
    const Bar before = lumora.BarOf(L"Concrete B3");

    auto dlg = OpenTaskDialog(lumora, L"Concrete B3");
    ASSERT_TRUE(dlg) << "the double click opens the task dialog";
    lumora.Screenshot("task-dialog-opened");
    auto amountBox = Control(lumora, "CTaskDlg", TaskField::PlanAmount);
    ASSERT_TRUE(amountBox);
    EXPECT_TRUE(amountBox->rect.Inside(dlg->rect));
    lumora.Click(amountBox->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type("75");
    lumora.Key("Tab");
    EXPECT_TRUE(Control(lumora, "CTaskDlg", kOk)) << "OK stays";
    EXPECT_FALSE(lumora.FindWindow("wxButton", L"Cancel", [&](const WindowInfo& w) { return w.rect.Inside(dlg->rect); }))
        << "the first change hides Cancel";

    // A predecessor typed (by its id) into the table's empty last row.
    auto table = ShowPredecessors(lumora);
    ASSERT_TRUE(table) << "the predecessors table shows";
    lumora.Screenshot("task-dialog-predecessors");
    const int rowHeight = 14, header = 14;
    const Point empty{table->rect.x + 22 + 60, table->rect.y + header + static_cast<int>(preds) * rowHeight + rowHeight / 2};
    lumora.Click(empty);
    lumora.Type(std::to_string(addedId));
    lumora.Key("Return");
    lumora.Screenshot("task-dialog-predecessor-typed");
    auto close = lumora.FindWindow("wxButton", L"Close", [&](const WindowInfo& w) { return w.rect.Inside(dlg->rect); });
    ASSERT_TRUE(close) << "OK is named Close after the change";
    lumora.Click(close->rect.Centre());
    ASSERT_TRUE(WaitForUndo(lumora, 1)) << "one step";
    EXPECT_FALSE(lumora.FindWindow("CTaskDlg"));
    const Image shot = lumora.Screenshot("task-dialog-after");

    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    CTask* t = TaskNamed(*saved, L"Concrete B3");
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->FieldValue(TaskField::PlanAmount), 75.0);
    const std::vector<CLink*> after = PredecessorsOf(*saved, t);
    ASSERT_EQ(after.size(), preds + 1);
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](CLink* l) { return l->Pred && l->Pred->Id == addedId; }));
    // The chart shows the task after its new predecessor.
    const Bar moved = lumora.BarOf(L"Concrete B3");
    const Bar pred = lumora.BarOf(L"Formwork A1");
    EXPECT_GE(moved.start, pred.finish);
    EXPECT_GE(moved.start, before.start);

    // One Undo takes both back.
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForUndo(lumora, 0));
    lumora.Screenshot("task-dialog-undone");
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    t = TaskNamed(*saved, L"Concrete B3");
    EXPECT_DOUBLE_EQ(t->FieldValue(TaskField::PlanAmount), amount);
    EXPECT_EQ(PredecessorsOf(*saved, t).size(), preds);
    EXPECT_EQ(lumora.BarOf(L"Concrete B3").start, before.start);
    (void)shot;
}

// A style field's button shows the element's own style: the task dialog's
// bar button draws the task's blue bar, not an empty button face. The
// dialog's own tables leave the properties pane on the task.
TEST(ElementDialogWindow, TheTaskDialogsBarButtonShowsTheTasksBarAndThePaneKeepsTheTask) {
    Screen screen(1600, 1000);
    Program lumora(screen, "task-dialog-bar");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(OpenTaskDialog(lumora, L"Concrete B3")) << "the double click opens the task dialog";
    const std::optional<WindowInfo> button = Control(lumora, "CTaskDlg", TaskField::Bar);
    ASSERT_TRUE(button) << "the bar button";
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Image shot = lumora.Screenshot("task-dialog-bar");
            int blue = 0;
            for (int y = button->rect.y + 4; y < button->rect.Bottom() - 4; ++y)
                for (int x = button->rect.x + 6; x < button->rect.Right() - 6; ++x) {
                    const Rgb c = shot.At(x, y);
                    if (c.b > c.r + 80) ++blue;
                }
            return blue * 3 > (button->rect.w - 12) * (button->rect.h - 8);
        },
        std::chrono::seconds(10)))
        << "a third of the button or more is the bar's blue";
    // The properties pane shows the task all the while, and after the
    // dialog has gone too, not rows without values.
    auto paneName = [&] {
        const std::optional<PropertyRow> row = PaneRowOf(lumora, TaskField::Name);
        return row ? row->value : std::wstring(L"(no row)");
    };
    EXPECT_EQ(paneName(), L"Concrete B3");
    lumora.Key("Escape");
    ASSERT_TRUE(WaitUntil(
        [&] { return !lumora.FindWindow("CTaskDlg", {}, [](const WindowInfo& w) { return w.depth == 0; }); },
        std::chrono::seconds(10)))
        << "Escape closes the dialog";
    EXPECT_TRUE(WaitUntil([&] { return paneName() == L"Concrete B3"; }, std::chrono::seconds(10))) << paneName();
    lumora.Kill();
}

// The task dialog's dates read day, month, year, the order of the table
// and of the interface, not month/day/year.
TEST(ElementDialogWindow, TheTaskDialogsDatesReadInTheInterfacesOrder) {
    Screen screen(1600, 1000);
    Program lumora(screen, "task-dialog-dates");
    const fs::path file = lumora.CopyOfSample();
    auto original = ReadDocument(file);
    ASSERT_TRUE(original);
    CTask* task = TaskNamed(*original, L"Concrete B3");
    ASSERT_TRUE(task);
    auto dayText = [](TimeValue t) {
        const time_t seconds = static_cast<time_t>(t);
        tm local{};
        localtime_r(&seconds, &local);
        wchar_t text[16];
        std::swprintf(text, 16, L"%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
        return std::wstring(text);
    };
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(OpenTaskDialog(lumora, L"Concrete B3")) << "the double click opens the task dialog";
    for (const auto& [field, date] : {std::pair{int(TaskField::EarlyStart), task->Plan.Start}, std::pair{int(TaskField::EarlyFinish), task->Plan.Finish}}) {
        SCOPED_TRACE(field);
        const std::optional<WindowInfo> box = Control(lumora, "CTaskDlg", field);
        ASSERT_TRUE(box) << "the date box";
        // The text the box shows is its entry's, inside it.
        const std::optional<WindowInfo> shown = lumora.FindWindow("", {}, [&](const WindowInfo& w) {
            return w.depth > box->depth && w.rect.Inside(box->rect) && w.cls.find("Text") != std::string::npos;
        });
        ASSERT_TRUE(shown) << "the date box's entry";
        EXPECT_EQ(shown->value, dayText(date));
    }
    lumora.Key("Escape");
    lumora.Kill();
}

TEST(ElementDialogWindow, ALinksTypeAndLagAreOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "link-dialog");
    const fs::path file = lumora.CopyOfSample();
    auto original = ReadDocument(file);
    ASSERT_TRUE(original);
    CTask* target = TaskNamed(*original, L"Concrete B3");
    ASSERT_TRUE(target);
    const std::vector<CLink*> preds = PredecessorsOf(*original, target);
    ASSERT_FALSE(preds.empty()) << "the sample links the task";
    const int linkId = preds[0]->Id;
    const int type = preds[0]->Type;
    const std::wstring lag = preds[0]->FieldText(kLinkLag);
    ASSERT_TRUE(lumora.Start(file));

    auto dlg = OpenTaskDialog(lumora, L"Concrete B3");
    ASSERT_TRUE(dlg);
    auto table = ShowPredecessors(lumora);
    ASSERT_TRUE(table);
    // A press on the current cell opens its editor: the double click goes
    // to a row that is not current.
    lumora.Click({table->rect.x + 22 + 60, table->rect.y + 14 + static_cast<int>(preds.size()) * 14 + 7});
    lumora.DoubleClick({table->rect.x + 22 + 60, table->rect.y + 14 + 7});
    auto linkDlg = WaitForDialog(lumora, "CLinkDlg");
    ASSERT_TRUE(linkDlg) << "the link row opens the link dialog";
    lumora.Screenshot("link-dialog-opened");
    auto typeBox = Control(lumora, "CLinkDlg", kLinkType);
    auto lagBox = Control(lumora, "CLinkDlg", kLinkLag);
    ASSERT_TRUE(typeBox && lagBox);
    lumora.Click(lagBox->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type("2");
    lumora.Key("Tab");
    lumora.Click(typeBox->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type("SS");
    lumora.Key("Tab");
    lumora.Screenshot("link-dialog-changed");
    auto ok = Control(lumora, "CLinkDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    // Back in the task dialog: its OK (nothing of the task changed).
    ASSERT_TRUE(WaitForDialog(lumora, "CTaskDlg"));
    auto taskOk = Control(lumora, "CTaskDlg", kOk);
    ASSERT_TRUE(taskOk);
    lumora.Click(taskOk->rect.Centre());
    ASSERT_TRUE(WaitForUndo(lumora, 1)) << "one step for both dialogs";
    lumora.Screenshot("link-dialog-after");

    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    auto* link = static_cast<CLink*>(saved->GetProject(0)->Links.FindById(linkId));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Type, LinkType::StartStart);
    EXPECT_NE(link->FieldText(kLinkLag), lag);

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForUndo(lumora, 0));
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    link = static_cast<CLink*>(saved->GetProject(0)->Links.FindById(linkId));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Type, type);
    EXPECT_EQ(link->FieldText(kLinkLag), lag);
}

// A link double-clicked in the chart opens its dialog; the line button
// there opens the line style dialog, and a dashed line of width 3 is one
// step that the chart paints: three pixels thick, with gaps.
TEST(ElementDialogWindow, TheLinkDialogsLineButtonGivesTheLinkADashedWideLine) {
    Screen screen(1600, 1000);
    Program lumora(screen, "link-line");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    // The drawn pixels of a column about a level stretch (-1 where the
    // chart six pixels above or below is not light: something crosses).
    auto drawnAt = [](const Image& shot, int x, int y) {
        auto light = [](Rgb c) { return c.r + c.g + c.b > 350; };
        const Rgb above = shot.At(x, y - 6), below = shot.At(x, y + 6);
        if (!light(above) || !light(below)) return -1;
        int drawn = 0;
        for (int k = y - 3; k <= y + 3; ++k)
            if (shot.At(x, k).DistanceTo(above) > 100) ++drawn;
        return drawn;
    };
    const Image plain = lumora.Screenshot("link-line-0-before");
    const std::vector<LinkPath> before = lumora.Links(0);
    // The longest level stretch of any link, to double-click.
    Point a{}, b{};
    int longest = 0;
    for (const LinkPath& l : before)
        for (size_t k = 1; k < l.points.size(); ++k)
            if (l.points[k].y == l.points[k - 1].y && std::abs(l.points[k].x - l.points[k - 1].x) > longest) {
                longest = std::abs(l.points[k].x - l.points[k - 1].x);
                a = l.points[k - 1];
                b = l.points[k];
            }
    ASSERT_GT(longest, 40) << "a link runs level for a while";

    lumora.DoubleClick({(a.x + b.x) / 2, a.y});
    ASSERT_TRUE(WaitForDialog(lumora, "CLinkDlg")) << "the link's dialog";
    auto button = Control(lumora, "CLinkDlg", 16);
    ASSERT_TRUE(button) << "the line button";
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"", std::chrono::seconds(10))) << "the line style dialog";
    auto control = [&](int id) {
        std::optional<WindowInfo> w = lumora.FindControl("wxDialog", id);
        EXPECT_TRUE(w) << id;
        return w ? w->rect : Rect{};
    };
    const Rect width = control(1014);
    lumora.Click({width.x + 10, width.Centre().y});
    lumora.Key("ctrl+a");
    lumora.Type("3");
    lumora.Key("Tab");
    lumora.Click(control(1055).Centre());
    lumora.Sync();
    lumora.Key("Home");
    lumora.Key("Down");
    lumora.Key("Return");
    lumora.Screenshot("link-line-1-dialog");
    lumora.Click(control(5100).Centre());
    ASSERT_TRUE(WaitForDialog(lumora, "CLinkDlg"));
    auto ok = Control(lumora, "CLinkDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForUndo(lumora, 1)) << "one step";
    ASSERT_TRUE(lumora.Save());
    // One link took the line: width 3, the first dash style.
    std::wstring pred, succ;
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        int changed = 0;
        for (CBaseData* d : saved->GetProject(0)->Links) {
            auto* l = static_cast<CLink*>(d);
            const auto* line = dynamic_cast<const CLine*>(l->GetFieldStyle(16));
            ASSERT_TRUE(line);
            if (line->Width == 1.0f && line->DashStyle == 0) continue;
            ++changed;
            EXPECT_FLOAT_EQ(line->Width, 3.0f);
            EXPECT_EQ(line->DashStyle, 1);
            ASSERT_TRUE(l->Pred && l->Succ);
            pred = l->Pred->Name;
            succ = l->Succ->Name;
        }
        ASSERT_EQ(changed, 1);
    }
    // Away from the current link's marks, the changed link's level
    // stretches: where the chart showed a thin line, it is three pixels
    // thick now, or a gap between dashes.
    lumora.Click({a.x, lumora.Part(0).chart.Bottom() - 40});
    lumora.Sync();
    int thin = 0, thick = 0, gaps = 0;
    // Pictures until the new line shows: it may be painted after the sync.
    WaitUntil([&] {
        const Image after = lumora.Screenshot("link-line-2-after");
        thin = thick = gaps = 0;
        for (const LinkPath& l : before) {
            if (l.pred != pred || l.succ != succ) continue;
            for (size_t k = 1; k < l.points.size(); ++k) {
                Point p = l.points[k - 1], q = l.points[k];
                if (p.y != q.y) continue;
                if (p.x > q.x) std::swap(p, q);
                for (int x = p.x + 12; x < q.x - 12; ++x) {
                    const int was = drawnAt(plain, x, p.y);
                    if (was < 1 || was > 2) continue;
                    ++thin;
                    const int now = drawnAt(after, x, p.y);
                    if (now >= 3) ++thick;
                    if (now == 0) ++gaps;
                }
            }
        }
        return thick > 5 && gaps > 2;
    }, std::chrono::seconds(20), std::chrono::milliseconds(100));
    EXPECT_GT(thin, 20) << "the link ran clear as a thin line";
    EXPECT_GT(thick, 5) << "three pixels thick: " << thin << " " << thick << " " << gaps;
    EXPECT_GT(gaps, 2) << "dashed: " << thin << " " << thick << " " << gaps;
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForUndo(lumora, 0));
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
