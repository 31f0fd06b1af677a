// The sheet tabs' popup offers the sheets of the parts of this document's
// views (18000 on) and of the base document's (17000 on) that show the same
// data type; a choice copies that sheet into the current one as one layout
// step of this part, which undo takes back, also when the sheet came from
// the base document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SampleView.h"
#include "platform/Resources.h"
#include "views/MenuModel.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridColumn.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

// The ids and texts of a menu's items under the submenu titled `title`.
std::vector<std::pair<int, std::wstring>> Offered(const CMenuNode& menu, const std::wstring& title) {
    std::vector<std::pair<int, std::wstring>> out;
    for (const CMenuNode& n : menu.Items) {
        if (!n.Submenu || n.Text != title) continue;
        for (const CMenuNode& view : n.Items)
            for (const CMenuNode& item : view.Items) out.emplace_back(item.Id, item.Text);
    }
    return out;
}

struct SheetTakeover : SampleViewTest {
    void SetUp() override {
        SampleViewTest::SetUp();
        view->AddViewPart();
        tasks = view->GetViewPart(0);
        other = view->GetViewPart(1);
        ASSERT_NE(other, nullptr);
        other->RunPartCommand(403);  // tasks
        ASSERT_EQ(other->DataType, tasks->DataType);
        // The other part's first sheet: its own name, fewer columns, a width.
        CGridColumnArray& costs = other->Grid->GetLayout().GetColumnArray(other->DataType, 0);
        costs.Name = L"Costs";
        ASSERT_GT(costs.GetSize(), 3);
        costs.RemoveAt(costs.GetSize() - 1);
        costs.GetAt(1).SetWidth(173);
        costsColumns = costs.GetSize();
    }
    void TearDown() override {
        doc.BaseDocument = nullptr;
        SetBaseDocumentQuery(nullptr);
        SampleViewTest::TearDown();
    }
    CGridColumnArray& Current() { return tasks->Grid->GetLayout().GetColumnArray(tasks->DataType, -1); }
    // The offer of the other part's "Costs" in the list from `first`.
    int CostsOffer(const std::wstring& title, int first) {
        for (const auto& [id, text] : Offered(tasks->BuildSheetMenu(), title))
            if (text.size() >= 5 && text.compare(text.size() - 5, 5, L"Costs") == 0 && id >= first && id < first + 101)
                return id;
        return -1;
    }
    CVexoViewPart* tasks = nullptr;
    CVexoViewPart* other = nullptr;
    int costsColumns = 0;
};

TEST_F(SheetTakeover, ASheetOfThisDocumentsViewsIsTakenOverInOneStep) {
    ASSERT_FALSE(doc.Views.empty()) << "the view is one of the document's";
    const std::wstring before = Current().Name;
    const int columns = Current().GetSize();
    ASSERT_NE(columns, costsColumns);
    const int id = CostsOffer(LoadResText(34423), 18000);
    ASSERT_GE(id, 18000) << "this document's views offer the other part's sheet";
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(tasks->RunPartCommand(id));
    EXPECT_EQ(Current().Name, L"Costs");
    EXPECT_EQ(Current().GetSize(), costsColumns);
    EXPECT_EQ(Current().GetAt(1).Width, 173);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "one layout step";
    ASSERT_TRUE(view->RunViewCommand(57643));
    EXPECT_EQ(Current().Name, before);
    EXPECT_EQ(Current().GetSize(), columns);
    // An id past the offers changes nothing.
    EXPECT_FALSE(tasks->TakeOverOffer(&doc, 100));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
}

TEST_F(SheetTakeover, ABaseDocumentsSheetIsTakenOverAsAStepOfThisDocument) {
    EXPECT_EQ(CostsOffer(LoadResText(618), 17000), -1) << "no base document, no models list";
    // The base document: this one as saved, its views stored, never shown.
    std::vector<uint8_t> bytes;
    doc.SaveToMemory(bytes);
    std::unique_ptr<CVexoDoc> base = OpenStored(bytes);
    doc.BaseDocument = base.get();
    // Changed here after the save: the base still holds the old one.
    other->Grid->GetLayout().GetColumnArray(other->DataType, 0).Name = L"Later";

    const int id = CostsOffer(LoadResText(618), 17000);
    ASSERT_GE(id, 17000) << "the base document's stored part offers its sheet";
    const std::wstring before = Current().Name;
    const size_t steps = doc.UndoStack.size();
    const size_t baseSteps = base->UndoStack.size();
    ASSERT_TRUE(tasks->RunPartCommand(id));
    EXPECT_EQ(Current().Name, L"Costs");
    EXPECT_EQ(Current().GetSize(), costsColumns);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "the step is this document's";
    EXPECT_EQ(base->UndoStack.size(), baseSteps) << "and not the base document's";
    ASSERT_TRUE(view->RunViewCommand(57643));
    EXPECT_EQ(Current().Name, before);
}

TEST_F(SheetTakeover, ADocumentWithoutABaseOfItsOwnIsOfferedTheApplicationsBase) {
    std::vector<uint8_t> bytes;
    doc.SaveToMemory(bytes);
    std::unique_ptr<CVexoDoc> base = OpenStored(bytes);
    ASSERT_EQ(doc.BaseDocument, nullptr) << "an opened file names no base";
    // The application's base being this document itself offers nothing.
    SetBaseDocumentQuery([this] { return &doc; });
    EXPECT_EQ(CostsOffer(LoadResText(618), 17000), -1);
    SetBaseDocumentQuery([&base] { return base.get(); });
    const int id = CostsOffer(LoadResText(618), 17000);
    ASSERT_GE(id, 17000) << "the application's base document offers its sheets";
    const std::wstring before = Current().Name;
    const size_t steps = doc.UndoStack.size(), baseSteps = base->UndoStack.size();
    ASSERT_TRUE(tasks->RunPartCommand(id));
    EXPECT_EQ(Current().Name, L"Costs");
    EXPECT_EQ(Current().GetSize(), costsColumns);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(base->UndoStack.size(), baseSteps);
    ASSERT_TRUE(view->RunViewCommand(57643));
    EXPECT_EQ(Current().Name, before);
}

}  // namespace
}  // namespace lumora::test
