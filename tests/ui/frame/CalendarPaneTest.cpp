// The calendar page of the outlook bar: its tree lists the calendars with
// their exceptions, exception days of a range are added and removed as one
// step each, the working times open on a copy that Cancel throws away, and
// the tree walk runs depth first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>

#include "document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/panes/CalendarView.h"
#include "views/CalendarDialogs.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTableFixture.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct ScriptedTimes : ICalendarDialogs {
    bool EditCalendarTimes(const CCalendarTimesRequest& request) override {
        ++calls;
        exceptions = request.Calendar->GetExceptionCount();
        preselected = request.Preselected;
        if (!ok) return false;
        request.Calendar->Name = L"Edited";
        return true;
    }
    bool HidePeriods(wxWindow*, CVexoDoc&) override { return false; }
    int calls = 0, exceptions = 0, preselected = -2;
    bool ok = true;
};

struct CalendarPane : FrameWithViews {
    void SetUp() override {
        FrameWithViews::SetUp();
        BuildSampleProject(*doc);
        auto* second = static_cast<CCalendar*>(doc->Calendars().NewElement());
        second->Name = L"Site";
        doc->Calendars().Add(second);
        doc->SetRecalcFlag();
        doc->RefreshAfterChange(0, nullptr, 0);
        auto* view = dynamic_cast<CVexoView*>(frame->ClientView());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetActiveViewPart(), nullptr);
        view->GetActiveViewPart()->RefreshGrid();
        doc->ClearUndoStack();
        pane = CCalendarView::InBar(frame->OutlookBar());
        ASSERT_NE(pane, nullptr);
        pane->FillCalendarTree(nullptr, -1);
        SetCalendarDialogs(&times);
    }
    void TearDown() override {
        SetCalendarDialogs(nullptr);
        FrameWithViews::TearDown();
    }
    CCalendar* Site() { return doc->Calendars().GetCalendar(doc->Calendars().GetSize() - 1); }
    // Texts of the top items and of the children of the item named `under`.
    std::vector<std::wstring> Texts(const std::wstring& under = L"") {
        std::vector<std::wstring> out;
        wxTreeCtrl* tree = pane->Tree();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId i = tree->GetFirstChild(tree->GetRootItem(), cookie); i.IsOk(); i = tree->GetNextSibling(i)) {
            if (under.empty()) {
                out.push_back(tree->GetItemText(i).ToStdWstring());
            } else if (tree->GetItemText(i).ToStdWstring() == under) {
                wxTreeItemIdValue inner;
                for (wxTreeItemId c = tree->GetFirstChild(i, inner); c.IsOk(); c = tree->GetNextSibling(c)) {
                    out.push_back(tree->GetItemText(c).ToStdWstring());
                    EXPECT_EQ(tree->GetItemImage(c), CCalendarView::kExceptionImage);
                }
            }
        }
        return out;
    }
    void SelectSite() {
        pane->FillCalendarTree(nullptr, Site()->Id);
        ASSERT_EQ(pane->SelectedCalendar(), Site());
    }
    size_t Steps() const { return doc->UndoCaptions().size(); }
    TableSettingsGuard settings;
    ScriptedTimes times;
    CCalendarView* pane = nullptr;
    const TimeValue may4 = TIME::MakeTime(2026, 5, 4), may5 = TIME::MakeTime(2026, 5, 5),
                    may6 = TIME::MakeTime(2026, 5, 6);
};

TEST(CalendarPaneNames, TheRangeNamesItsDaysWhenLongerThanADay) {
    struct Case {
        TimeValue start, end;
        std::wstring days;
    };
    const TimeValue d = TIME::MakeTime(2026, 5, 4);
    const Case cases[] = {
        {d, 0, L"04.05.26"},
        {d, d, L"04.05.26"},
        {d, d + 86400, L"04.05.26"},  // exactly a day
        {d, d + 86401, L"04.05.26-05.05.26"},
        {d, d + 3 * 86400, L"04.05.26-07.05.26"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCalendarView::ExceptionName(c.start, c.end, 810), c.days + L" " + LoadResString(810)) << c.end - d;
}

TEST(CalendarPaneTreeWalk, DepthFirstAndNothingAfterTheDeepestLast) {
    auto* top = new wxFrame(nullptr, wxID_ANY, "walk");
    auto* tree = new wxTreeCtrl(top, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS);
    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId a = tree->AppendItem(root, "a");
    tree->AppendItem(a, "a1");
    const wxTreeItemId a2 = tree->AppendItem(a, "a2");
    tree->AppendItem(a2, "a2x");
    const wxTreeItemId b = tree->AppendItem(root, "b");
    const wxTreeItemId b1 = tree->AppendItem(b, "b1");
    const wxTreeItemId deepest = tree->AppendItem(b1, "b1x");
    std::vector<std::string> order;
    for (wxTreeItemId i = root; i.IsOk(); i = GetNextTreeItem(*tree, i)) order.push_back(tree->GetItemText(i).ToStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "a1", "a2", "a2x", "b", "b1", "b1x"}));
    EXPECT_FALSE(GetNextTreeItem(*tree, deepest).IsOk());
    EXPECT_FALSE(GetNextTreeItem(*tree, wxTreeItemId()).IsOk());
    top->Destroy();
}

TEST_F(CalendarPane, TheTreeListsTheCalendarsAndTheirExceptions) {
    Site()->AddException(may4, may5, L"Strike");
    pane->FillCalendarTree(nullptr, Site()->Id);
    const std::vector<std::wstring> top = Texts();
    ASSERT_EQ(top.size(), static_cast<size_t>(doc->Calendars().GetSize()));
    EXPECT_EQ(top.back(), L"Site");
    EXPECT_EQ(Texts(L"Site"), (std::vector<std::wstring>{L"Strike"}));
    EXPECT_EQ(pane->SelectedCalendar(), Site());
    EXPECT_TRUE(pane->Tree()->IsExpanded(pane->Tree()->GetSelection()));
    // An exception stands for its calendar.
    wxTreeItemIdValue cookie;
    const wxTreeItemId child = pane->Tree()->GetFirstChild(pane->Tree()->GetSelection(), cookie);
    pane->Tree()->SelectItem(child);
    EXPECT_EQ(pane->SelectedCalendar(), Site());
    // A refill keeps the chosen exception selected and its calendar open.
    pane->FillCalendarTree(nullptr, -1);
    EXPECT_EQ(pane->Tree()->GetItemText(pane->Tree()->GetSelection()), "Strike");
}

TEST_F(CalendarPane, AddingAndRemovingExceptionDaysIsOneStepEach) {
    SelectSite();
    const int before = Site()->GetExceptionCount();
    pane->AddExceptionDays(may4, may6);
    ASSERT_EQ(Site()->GetExceptionCount(), before + 1);
    EXPECT_EQ(Steps(), 1u);
    const int at = Site()->FindException(may5, 0);
    ASSERT_GE(at, 0);
    EXPECT_EQ(Site()->GetException(at).Name, CCalendarView::ExceptionName(may4, may6, 810));
    EXPECT_TRUE(Site()->IsFreeDay(may5));
    EXPECT_EQ(Texts(L"Site").size(), static_cast<size_t>(before + 1)) << "the tree shows the new exception";
    // The middle day out: the days either side stay exceptions.
    pane->RemoveExceptionDays(may5, may5);
    EXPECT_EQ(Steps(), 2u);
    EXPECT_LT(Site()->FindException(may5, 0), 0);
    EXPECT_GE(Site()->FindException(may4, 0), 0);
    EXPECT_GE(Site()->FindException(may6, 0), 0);
    frame->OnCommand(Cmd::EditUndo, 0);
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(Site()->GetExceptionCount(), before);
    EXPECT_EQ(Texts(L"Site").size(), static_cast<size_t>(before)) << "the tree follows the undo";
    EXPECT_EQ(pane->SelectedCalendar(), Site());
}

TEST_F(CalendarPane, NothingHappensWithoutACalendarOrOnAReadOnlyDocument) {
    pane->Tree()->UnselectAll();
    pane->AddExceptionDays(may4, may6);
    EXPECT_EQ(Steps(), 0u);
    SelectSite();
    doc->ReadOnly = true;
    pane->AddExceptionDays(may4, may6);
    pane->EditCalendarTimes(may4, may6);
    doc->ReadOnly = false;
    EXPECT_EQ(Site()->GetExceptionCount(), 0);
    EXPECT_EQ(times.calls, 0);
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(CalendarPane, WorkingTimesOpenOnTheRangesExceptionAndCancelLeavesTheCalendar) {
    SelectSite();
    times.ok = false;
    pane->EditCalendarTimes(may4, may6);
    EXPECT_EQ(times.calls, 1);
    EXPECT_EQ(times.exceptions, 1) << "the dialog shows the range as an exception";
    EXPECT_EQ(times.preselected, 0);
    EXPECT_EQ(Site()->GetExceptionCount(), 0);
    EXPECT_EQ(Steps(), 0u);
    times.ok = true;
    pane->EditCalendarTimes(may4, may6);
    EXPECT_EQ(Site()->Name, L"Edited");
    ASSERT_EQ(Site()->GetExceptionCount(), 1);
    EXPECT_EQ(Site()->GetException(0).Name, CCalendarView::ExceptionName(may4, may6, 811));
    EXPECT_EQ(Steps(), 1u);
    // A start day already covered adds no second exception.
    pane->EditCalendarTimes(may5, may5);
    EXPECT_EQ(times.exceptions, 1);
    EXPECT_EQ(Site()->GetExceptionCount(), 1);
    EXPECT_EQ(Texts().back(), L"Edited") << "the tree shows the new name";
}

}  // namespace
}  // namespace lumora::test
