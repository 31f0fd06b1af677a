// The outlook bar's filter page on a real frame: a model read on its first
// expansion lists its saved filters; a double click on one filters the
// active table by it, taken over by the table's own collection; one that
// names the model's elements or a field the table lacks leaves it as it was.
#include <gtest/gtest.h>

#include <memory>

#include "TempFolder.h"
#include "model/records/Filter.h"
#include "platform/Text.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/lists/VexoFilterList.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct FilterPage : FrameWithSample {
    void SetUp() override {
        FrameWithSample::SetUp();
        part = view->GetActiveViewPart();
        {
            CVexoDoc made;
            made.OnNewDocument();
            made.CreateDefaultProject();
            auto set = [&](const wchar_t* name, int field, int op, const wchar_t* text) {
                auto filter = std::make_unique<CQFilterArray>();
                filter->Name = name;
                CQFilter c;
                c.Field = field;
                c.Operator = op;
                c.Value = text;
                c.ValueKind = CQFilter::TypeText;
                c.Number = 1;
                filter->Add(c);
                made.NamedFilters.push_back(std::move(filter));
            };
            set(L"Concrete work", TaskField::Name, CQFilter::ContainsText, L"Concrete");
            // One names a task of the model, one a field no task has.
            set(L"Model task", TaskField::Name, CQFilter::Linked, L"");
            set(L"No such field", 100000, CQFilter::ContainsText, L"Formwork");
            made.RelinkData(0);
            ASSERT_TRUE(made.OnSaveDocument(folder.File("Filters.vxd")));
            made.OnCloseDocument();
        }
        page = CVexoFilterList::InBar(frame->OutlookBar());
        ASSERT_NE(page, nullptr);
        page->ModelNames = [] { return std::vector<std::wstring>{L"Filters.vxd"}; };
        page->Model = [this](const std::wstring& name, bool load) -> CVexoDoc* {
            if (name != L"Filters.vxd") return nullptr;
            if (!model && load) {
                ++reads;
                model = std::make_unique<CVexoDoc>();
                model->ReadOnly = model->InternalDocument = model->RecoveryExcluded = model->ModelDocument = true;
                if (!model->OnOpenDocument(folder.File("Filters.vxd"))) model.reset();
            }
            return model.get();
        };
        page->FillList();
    }
    void TearDown() override {
        if (model) model->OnCloseDocument();
        FrameWithSample::TearDown();
    }
    std::vector<std::wstring> Rows() {
        std::vector<std::wstring> names;
        for (int r = 0; r < grid->GetRowCount(); ++r)
            if (auto* t = AsTask(grid->GetRowObject(r))) names.push_back(TaskName(*t));
        return names;
    }
    void DoubleClick(const wxTreeItemId& item) {
        wxTreeEvent event(wxEVT_TREE_ITEM_ACTIVATED, page, item);
        page->ProcessWindowEvent(event);
    }
    TempFolder folder{"lumora_filters"};
    CVexoViewPart* part = nullptr;
    CVexoFilterList* page = nullptr;
    std::unique_ptr<CVexoDoc> model;
    int reads = 0;
};

TEST_F(FilterPage, AModelsFilterFiltersTheActiveTableAndOneNamingTheModelsElementsChangesNothing) {
    const wxTreeItemId item = page->Child({}, L"Filters.vxd");
    ASSERT_TRUE(item.IsOk());
    EXPECT_EQ(page->GetChildrenCount(item, false), 1u) << "unread: one placeholder";
    page->Expand(item);
    page->Collapse(item);
    page->Expand(item);
    EXPECT_EQ(reads, 1) << "read once";
    ASSERT_EQ(page->GetChildrenCount(item, false), 3u);

    const std::vector<std::wstring> all = Rows();
    size_t concrete = 0;
    for (const std::wstring& name : all) concrete += name.find(L"Concrete") != std::wstring::npos ? 1 : 0;
    ASSERT_GT(concrete, 0u);
    ASSERT_LT(concrete, all.size());
    const int position = doc->UndoPosition;

    DoubleClick(page->Child(item, L"Concrete work"));
    const std::vector<std::wstring> shown = Rows();
    EXPECT_EQ(shown.size(), concrete);
    for (const std::wstring& name : shown) EXPECT_NE(name.find(L"Concrete"), std::wstring::npos) << ToUtf8(name);
    ASSERT_EQ(part->Filters.GetSize(), 1);
    EXPECT_EQ(part->Filters.GetAt(0).Collection, part->GetDataArray()) << "the table's collection, not the model's";
    EXPECT_EQ(doc->UndoPosition, position) << "a display change of the table";

    for (const wchar_t* refused : {L"Model task", L"No such field"}) {
        DoubleClick(page->Child(item, refused));
        EXPECT_EQ(Rows(), shown) << ToUtf8(refused) << " is not applied";
        ASSERT_EQ(part->Filters.GetSize(), 1);
        EXPECT_EQ(part->Filters.GetAt(0).Value, L"Concrete");
    }

    // The model goes (a reload of the models); the table still filters.
    model->OnCloseDocument();
    model.reset();
    part->RefreshGrid();
    EXPECT_EQ(Rows(), shown);
}

}  // namespace
}  // namespace lumora::test
