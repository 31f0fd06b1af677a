// Window commands do what their names say: the Edit ribbon's link buttons
// make the link type their labels name, each as one undo step.
#include <gtest/gtest.h>

#include <sstream>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

int NameX(const PartInfo& part) {
    for (const Column& c : part.columns)
        if (c.field == 14) return c.x + c.w / 2;
    return -1;
}

// The shown ribbon button of that label; its id is 0 when there is none.
RibbonElement ButtonLabelled(Program& lumora, const std::wstring& label) {
    for (const RibbonElement& e : lumora.Ribbon())
        if (e.kind == "button" && e.label == label) return e;
    return {};
}

// Two tasks on no place and without links, after the sample's last task.
const std::wstring kFirst = L"Crane up", kSecond = L"Crane down";

void AddLooseTasks(const fs::path& file) {
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    CTask* anchor = TaskNamed(*doc, L"Formwork A1");
    ASSERT_TRUE(anchor);
    CTaskArray& tasks = doc->GetProject(0)->Tasks;
    for (const std::wstring& name : {kFirst, kSecond}) {
        auto* t = static_cast<CTask*>(tasks.NewElement());
        t->Name = name;
        t->Plan.Start = anchor->GetStart();
        t->Plan.Dur = 16 * 3600;
        tasks.InsertTask(t, nullptr, tasks.GetLastRoot(), false, false);
    }
    ASSERT_TRUE(SaveDocument(*doc, file));
}

// "pred>succ:type;" for every link between the two loose tasks.
std::wstring LooseLinks(CVexoDoc& doc) {
    std::wstringstream out;
    for (CBaseData* d : doc.GetProject(0)->Links) {
        auto* l = static_cast<CLink*>(d);
        if (!l->Pred || !l->Succ) continue;
        const bool a = l->Pred->Name == kFirst || l->Pred->Name == kSecond;
        const bool b = l->Succ->Name == kFirst || l->Succ->Name == kSecond;
        if (a && b) out << l->Pred->Name << L">" << l->Succ->Name << L":" << l->Type << L";";
    }
    return out.str();
}

TEST(CommandNamesWindow, EachLinkButtonMakesTheTypeItsLabelNames) {
    Screen screen(1600, 1000);
    Program lumora(screen, "link-kinds");
    const fs::path file = lumora.CopyOfSample();
    AddLooseTasks(file);
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const int x = NameX(lumora.Part(0));
    ASSERT_GT(x, 0);
    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
    lumora.Screenshot("link-kinds-edit");

    // Link types as stored: 1 start-start, 2 finish-start, 3 start-finish,
    // 4 finish-finish.
    struct Case {
        const wchar_t* label;
        int type;
    };
    for (const Case& c : {Case{L"Finish to Start", 2}, {L"Start to Start", 1}, {L"Start to Finish", 3},
                          {L"Finish to Finish", 4}}) {
        SCOPED_TRACE(ToUtf8(c.label));
        lumora.Click({x, lumora.RowOf(kFirst).MidY()});
        lumora.Key("Escape");
        lumora.ClickWith("Control_L", {x, lumora.RowOf(kSecond).MidY()});
        lumora.Key("Escape");
        const RibbonElement button = ButtonLabelled(lumora, c.label);
        ASSERT_NE(button.id, 0) << "a button of that label";
        ASSERT_TRUE(button.enabled);
        lumora.Click(button.rect.Centre());
        EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
        ASSERT_TRUE(lumora.Save());
        {
            auto doc = ReadDocument(file);
            ASSERT_TRUE(doc);
            EXPECT_EQ(LooseLinks(*doc), kFirst + L">" + kSecond + L":" + std::to_wstring(c.type) + L";");
            if (c.type == 2) {
                // Finish to start: the second starts when the first is done.
                CTask* first = TaskNamed(*doc, kFirst);
                CTask* second = TaskNamed(*doc, kSecond);
                ASSERT_TRUE(first && second);
                EXPECT_GE(second->GetStart(), first->GetFinish());
            }
        }
        lumora.Key("ctrl+z");
        EXPECT_EQ(lumora.State().undo, steps);
    }
    ASSERT_TRUE(lumora.Save());
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    EXPECT_EQ(LooseLinks(*doc), L"") << "Ctrl+Z took each link away";
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
