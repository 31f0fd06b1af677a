// The model page on a real frame and its sample table: a model read on its
// first expansion, a task with its sub-tasks and their link copied in as
// one undo step, a calendar copied from any table, a model opened as a new
// project that starts today at 08:00.
#include <gtest/gtest.h>

#include <time.h>

#include <memory>

#include "TempFolder.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/lists/VexoModelList.h"
#include "views/CommandIds.h"
#include "views/grid/VexoGrid.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test {
namespace {

struct ModelPage : FrameWithSample {
    void SetUp() override {
        FrameWithSample::SetUp();
        doc->ClearUndoStack();
        grid->SetCurrentRow(0);
        {
            CVexoDoc made;
            made.OnNewDocument();
            made.CreateDefaultProject();
            CProject* p = made.GetProject(0);
            auto add = [&](const wchar_t* name, CTask* parent, int day) {
                auto* t = static_cast<CTask*>(p->Tasks.NewElement());
                t->Name = name;
                t->Plan.Start = TIME::MakeTime(2025, 3, 3 + day, 8);
                t->Plan.Dur = 8 * 3600;
                t->Parent = parent;
                p->Tasks.InsertTask(t, nullptr, parent ? nullptr : p->Tasks.GetLastRoot(), false, false);
                return t;
            };
            CTask* frame = add(L"Frame", nullptr, 0);
            CTask* walls = add(L"Walls", frame, 0);
            CTask* roof = add(L"Roof", frame, 1);
            add(L"Other", nullptr, 2);
            auto* link = static_cast<CLink*>(p->Links.NewElement());
            link->Pred = walls;
            link->Succ = roof;
            p->AddLink(link);
            auto* night = static_cast<CCalendar*>(made.CalendarList().NewElement());
            night->Name = L"Night shift";
            made.CalendarList().Add(night);
            p->Tasks.RenumberOutline();
            made.RelinkData(0);
            made.RecalcAll();
            ASSERT_TRUE(made.OnSaveDocument(folder.File("House.vxd")));
            made.OnCloseDocument();
        }
        modelDir = Options().ModelDir;
        Options().ModelDir = folder.path.wstring();
        page = frame->ModelPage();
        ASSERT_NE(page, nullptr);
        page->ModelNames = [] { return std::vector<std::wstring>{L"House.vxd"}; };
        page->Model = [this](const std::wstring& name, bool load) -> CVexoDoc* {
            if (name != L"House.vxd") return nullptr;
            if (!model && load) {
                ++reads;
                model = std::make_unique<CVexoDoc>();
                model->ReadOnly = model->InternalDocument = model->RecoveryExcluded = model->ModelDocument = true;
                if (!model->OnOpenDocument(folder.File("House.vxd"))) model.reset();
            }
            return model.get();
        };
        page->List->FillList();
    }
    void TearDown() override {
        if (model) model->OnCloseDocument();
        Options().ModelDir = modelDir;
        FrameWithSample::TearDown();
    }
    wxTreeItemId Item(std::initializer_list<const wchar_t*> path) {
        CVexoModelList& list = *page->List;
        wxTreeItemId at = list.GetRootItem();
        for (const wchar_t* text : path) at = list.Child(at, text);
        return at;
    }
    std::string Dump(const wxTreeItemId& at) {
        std::string out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId it = page->List->GetFirstChild(at, cookie); it.IsOk(); it = page->List->GetNextChild(at, cookie))
            out += page->List->GetItemText(it).ToStdString() + "|";
        return out;
    }
    TempFolder folder{"lumora_models"};
    std::wstring modelDir;
    CVexoModelList2* page = nullptr;
    std::unique_ptr<CVexoDoc> model;
    int reads = 0;
};

TEST_F(ModelPage, AModelTaskComesInWithItsSubTasksAndTheirLinkAsOneStep) {
    CVexoModelList& list = *page->List;
    const wxTreeItemId house = Item({L"House.vxd"});
    ASSERT_TRUE(house.IsOk());
    EXPECT_EQ(list.GetChildrenCount(house, false), 1u) << "unread: one placeholder";
    list.Expand(house);
    list.Collapse(house);
    list.Expand(house);
    EXPECT_EQ(reads, 1) << "read once";
    EXPECT_EQ(list.GetChildrenCount(house, false), 8u) << "the eight categories";
    const wxTreeItemId frameTask = Item({L"House.vxd", LoadResText(106).c_str(), L"Frame"});
    ASSERT_TRUE(frameTask.IsOk());
    EXPECT_EQ(list.GetChildrenCount(frameTask, false), 2u) << "the outline";

    CProject& p = *doc->GetProject(0);
    const int tasks = p.Tasks.GetSize(), links = p.Links.GetSize();
    list.SelectItem(frameTask);
    messages.Push(Msg::IdCancel);
    list.ApplySelected();
    EXPECT_EQ(p.Tasks.GetSize(), tasks) << "Cancel copies nothing";
    messages.Push(Msg::IdNo);
    list.ApplySelected();
    ASSERT_EQ(doc->UndoCaptions().size(), 1u);
    EXPECT_EQ(p.Tasks.GetSize(), tasks + 3);
    ASSERT_EQ(p.Links.GetSize(), links + 1) << "the link between the copied sub-tasks";
    auto* link = static_cast<CLink*>(p.Links.GetAt(p.Links.GetSize() - 1));
    EXPECT_EQ(link->Pred->Name, L"Walls");
    EXPECT_EQ(link->Succ->Name, L"Roof");
    EXPECT_EQ(link->Pred->GetTopProject(), &p) << "the link joins tasks of this document";
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(doc->GetProject(0)->Tasks.GetSize(), tasks);
    EXPECT_EQ(doc->GetProject(0)->Links.GetSize(), links);
}

TEST_F(ModelPage, ACalendarComesInFromAnyTableAndAModelOpensAsANewProjectToday) {
    CVexoModelList& list = *page->List;
    list.LoadItem(Item({L"House.vxd"}));
    const wxTreeItemId night = Item({L"House.vxd", LoadResText(729).c_str(), L"Night shift"});
    ASSERT_TRUE(night.IsOk()) << Dump(Item({L"House.vxd", LoadResText(729).c_str()}));
    const int calendars = doc->CalendarList().GetSize();
    list.SelectItem(night);
    list.ApplySelected();
    ASSERT_EQ(doc->CalendarList().GetSize(), calendars + 1);
    auto* copy = static_cast<CCalendar*>(doc->CalendarList().GetAt(calendars));
    EXPECT_EQ(copy->Name, L"Night shift");
    EXPECT_FALSE(copy->IsDefault);
    EXPECT_EQ(doc->UndoCaptions().size(), 1u);

    doc->Modified = false;
    list.SelectItem(Item({L"House.vxd"}));
    messages.Push(Msg::IdNo);
    list.ApplySelected();
    CVexoDoc* made = frame->GetActiveDocument();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->PathName, LoadResText(714) + L".vxd") << "an untitled document";
    const time_t now = ::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    const TimeValue eight = TIME::MakeTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 8);
    CProject* p = made->GetProject(0);
    ASSERT_NE(p, nullptr);
    // Today 08:00, or the first working time after it (a weekend moves it).
    const TimeValue must = p->GetSummaryTask()->GetMustStart();
    EXPECT_GE(must, eight);
    EXPECT_LT(must, eight + 4 * 86400);
    EXPECT_EQ(must % 3600, eight % 3600) << "08:00 of a working day";
    EXPECT_GE(p->ProjectStart, eight) << "today 08:00 or the next working time";
    EXPECT_LT(p->ProjectStart, eight + 4 * 86400);
    made->Modified = false;
    made->OnCloseDocument();
}

}  // namespace
}  // namespace lumora::test
