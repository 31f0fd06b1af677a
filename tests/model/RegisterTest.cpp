// Register collections: catalogues, field switches, choice lists, default
// columns and the row operations of the task-shaped registers.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/registers/Registers.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/options/VexoData.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test {
namespace {

enum class Kind { Task, Project, Res, Place };

std::unique_ptr<CBaseArray> MakeRegister(Kind kind) {
    switch (kind) {
        case Kind::Task: return std::make_unique<CRegArray>();
        case Kind::Project: return std::make_unique<CProjRegArray>();
        case Kind::Res: return std::make_unique<CResRegArray>();
        case Kind::Place: return std::make_unique<CPlaceRegArray>();
    }
    return nullptr;
}

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Task: return "task";
        case Kind::Project: return "project";
        case Kind::Res: return "resource";
        case Kind::Place: return "place";
    }
    return "";
}

class RegisterTest : public ::testing::Test {
protected:
    void SetUp() override { ResetOptions(); }
    void TearDown() override { ResetOptions(); }
    static void ResetOptions() {
        Options().HiddenFields.clear();
        Options().HiddenGroups.clear();
    }
    static void HideField(int type, int field) {
        auto& rows = Options().HiddenFields;
        if (rows.size() <= static_cast<size_t>(type)) rows.resize(static_cast<size_t>(type) + 1);
        rows[static_cast<size_t>(type)].assign(512, 0);
        rows[static_cast<size_t>(type)][static_cast<size_t>(field)] = 1;
    }
};

TEST_F(RegisterTest, FieldSwitchesFollowEachFamilysRules) {
    struct Case {
        Kind kind;
        int field;
        bool shown;
    } cases[] = {
        // Grouping texts and flags are never offered.
        {Kind::Task, 207, false}, {Kind::Task, 236, false}, {Kind::Task, 267, false}, {Kind::Task, 330, false},
        {Kind::Project, 207, false}, {Kind::Project, 300, false},
        {Kind::Place, 205, false}, {Kind::Place, 234, false}, {Kind::Place, 265, false}, {Kind::Place, 328, false},
        {Kind::Res, 135, false}, {Kind::Res, 164, false},
        // A task register offers the name but not the code; a project
        // register offers both.
        {Kind::Task, 14, true}, {Kind::Task, 13, false}, {Kind::Project, 13, true}, {Kind::Project, 14, true},
        {Kind::Task, 237, true}, {Kind::Task, 431, true}, {Kind::Task, 460, true}, {Kind::Task, 487, true},
        {Kind::Task, 24, false}, {Kind::Task, 27, false}, {Kind::Task, 22, true}, {Kind::Task, 206, true},
        {Kind::Task, 334, false}, {Kind::Task, 342, true},
        // The place texts and the outline fields stay out of a place register.
        {Kind::Place, 25, false}, {Kind::Place, 26, false}, {Kind::Place, 27, false}, {Kind::Place, 28, false},
        {Kind::Place, 9, false}, {Kind::Place, 12, false}, {Kind::Place, 21, false}, {Kind::Place, 14, true},
        {Kind::Place, 57, true},
        // The outline classification of a resource register never shows.
        {Kind::Res, 179, false}, {Kind::Res, 184, false}, {Kind::Res, 12, true}, {Kind::Res, 75, true},
    };
    for (Kind kind : {Kind::Task, Kind::Project, Kind::Res, Kind::Place}) {
        auto reg = MakeRegister(kind);
        for (const Case& c : cases) {
            if (c.kind != kind) continue;
            EXPECT_EQ(reg->IsFieldShown(c.field, nullptr), c.shown) << KindName(kind) << " field " << c.field;
            CFieldDef def;
            reg->GetFieldDef(c.field, &def);
            EXPECT_EQ((def.Flags & FieldBit::Shown) != 0, c.shown) << KindName(kind) << " field " << c.field;
        }
    }
}

TEST_F(RegisterTest, OptionsHideFieldsByTheFamilysDataType) {
    struct Case {
        Kind kind;
        int hiddenType;  // the options' table that hides the field
        int field;
    } cases[] = {
        {Kind::Task, 1, 14},
        {Kind::Project, 9, 13},
        // A field hidden for assignments is hidden in resource registers.
        {Kind::Res, DataType::Assignment, 12},
        {Kind::Place, DataType::Place, 57},
    };
    for (const Case& c : cases) {
        auto reg = MakeRegister(c.kind);
        ASSERT_TRUE(reg->IsFieldShown(c.field, nullptr)) << KindName(c.kind);
        HideField(c.hiddenType, c.field);
        EXPECT_FALSE(reg->IsFieldShown(c.field, nullptr)) << KindName(c.kind);
        // Another family's table leaves it alone.
        ResetOptions();
        HideField(c.hiddenType == 1 ? 9 : 1, c.field);
        EXPECT_TRUE(reg->IsFieldShown(c.field, nullptr)) << KindName(c.kind);
        ResetOptions();
    }
    // A hidden group hides a definition of that group.
    auto reg = MakeRegister(Kind::Task);
    CFieldDef def;
    reg->GetFieldDef(58, &def);
    ASSERT_EQ(def.Group, 8);
    Options().HiddenGroups.assign(23, 0);
    Options().HiddenGroups[8] = 1;
    EXPECT_FALSE(reg->IsFieldShown(58, &def));
    EXPECT_TRUE(reg->IsFieldShown(58, nullptr));
}

TEST_F(RegisterTest, CataloguesGiveEachFieldItsRow) {
    struct Case {
        Kind kind;
        int field;
        const wchar_t* name;
        int captionId;  // -1: a formatted caption
        uint64_t flags;  // without the shown bit
        int group;
        int width;       // -1: not checked
    } cases[] = {
        {Kind::Task, 9, L"UniqueID", 62, 0x10000011, 0, 32},
        {Kind::Task, 14, L"Name", 57645, 0x10002111, 0, 255},
        {Kind::Task, 29, L"Successors", 73, 0x10000010, 3, 255},
        {Kind::Task, 49, L"ActAmountPct", 176, 0x10008205, 6, 255},
        {Kind::Task, 61, L"", 196, 0x10000225, 8, -1},
        {Kind::Task, 70, L"", 205, 0x10000225, 8, -1},
        {Kind::Task, 139, L"", 270, 0x10000225, 8, -1},
        {Kind::Task, 206, L"TgtUnitHour", 333, 0x10000204, 5, 255},
        {Kind::Task, 207, L"Text1", -1, 0x10800411, 11, 255},
        {Kind::Task, 266, L"Number30", -1, 0x10000245, 12, 255},
        {Kind::Task, 330, L"Logical64", -1, 0x10000a01, 14, 255},
        {Kind::Task, 431, L"Number31", -1, 0x10000245, 12, 255},
        {Kind::Task, 350, L"Level5", 797, 0x10000010, 0, 255},
        {Kind::Task, 487, L"Tasks", 770, 0x4, 0, 255},
        // Fields only the task register knows.
        {Kind::Project, 431, L"", -1, 0x0, 0, -1},
        {Kind::Project, 487, L"", -1, 0x0, 0, -1},
        {Kind::Project, 351, L"", -1, 0x0, 0, -1},
        {Kind::Place, 10, L"Hier", 63, 0x10004010, 0, 32},
        {Kind::Place, 57, L"PlanCostSUBPLACE", 186, 0x10000265, 8, 255},
        {Kind::Place, 82, L"", 215, 0x10000225, 9, -1},
        {Kind::Place, 265, L"Bool1", -1, 0x90000a01, 14, 255},
        {Kind::Place, 340, L"Tasks", 770, 0x4, 0, 255},
        {Kind::Place, 21, L"", -1, 0x0, 0, -1},
        {Kind::Res, 12, L"Name", 57645, 0x10002011, 0, 255},
        {Kind::Res, 20, L"SolidCost", 193, 0x10000a01, 3, 255},
        {Kind::Res, 22, L"CalcHours", 195, 0x10000411, 4, 20},
        {Kind::Res, 28, L"PlanDur", -2, 0x10001205, -2, 255},
        {Kind::Res, 32, L"PlanUnitCost", 219, 0x10000225, -2, 255},
        {Kind::Res, 33, L"PlanHourCost", 220, 0x10000225, -2, 255},
        {Kind::Res, 55, L"", -2, 0x10000225, -2, 0},
        {Kind::Res, 74, L"TgtFinish", -2, 0x1040020b & ~0x2ull, -2, 255},
        {Kind::Res, 104, L"Text30", -1, 0x10800411, 11, 255},
        {Kind::Res, 185, L"TaskID", 658, 0x10, 0, 255},
        {Kind::Res, 200, L"", -1, 0x0, 0, -1},
    };
    for (const Case& c : cases) {
        auto reg = MakeRegister(c.kind);
        CFieldDef def;
        reg->GetFieldDef(c.field, &def);
        SCOPED_TRACE(std::string(KindName(c.kind)) + " field " + std::to_string(c.field));
        EXPECT_EQ(def.CodeName, c.name);
        if (c.captionId != -2) { EXPECT_EQ(def.CaptionId, c.captionId); }
        EXPECT_EQ(def.Flags & ~FieldBit::Shown, c.flags);
        if (c.group != -2) { EXPECT_EQ(def.Group, c.group); }
        if (c.width >= 0) { EXPECT_EQ(def.TextLength, c.width); }
        if (c.captionId == -1 && !std::wstring(c.name).empty()) { EXPECT_FALSE(def.Caption.empty()); }
    }
}

TEST_F(RegisterTest, RegisterIndexesAndDefaultColumns) {
    CResRegArray res;
    res.RegisterNumber = 75 + 7;
    EXPECT_EQ(res.GetRegisterIndex(), 7);
    CRegArray task;
    task.RegisterField = 207 + 29;
    EXPECT_EQ(task.GetRegisterIndex(), 29);
    CPlaceRegArray place;
    place.RegisterField = 205 + 3;
    EXPECT_EQ(place.GetRegisterIndex(), 3);
    EXPECT_EQ(task.GetTypeCode(), 1);
    EXPECT_EQ(CProjRegArray().GetTypeCode(), 9);

    std::vector<DefaultColumn> columns;
    place.GetDefaultColumns(columns);
    std::vector<int> fields;
    for (const DefaultColumn& c : columns) fields.push_back(c.field);
    EXPECT_EQ(fields, (std::vector<int>{0, 14, 51, 52, 53, 56, 88, 57, 71}));
    CProjRegArray::GetGridColumns(columns, true);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].field, 0);
    res.GetDefaultColumns(columns);
    fields.clear();
    for (const DefaultColumn& c : columns) fields.push_back(c.field);
    EXPECT_EQ(fields, (std::vector<int>{0, 12, 34, 35, 25, 28, 24, 29, 30}));
}

class RegisterChoiceTest : public RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        for (const wchar_t* code : {L"P1", L"P2"}) {
            auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
            pool->Code = code;
            pool->Name = std::wstring(L"Pool ") + code;
            doc.TaskPools().Add(pool);
        }
        doc.TaskPools().InitValueLists();
        doc.TaskPools().ValueLists[2] = {L"North", L"South"};
        doc.GetPlaceArray().InitValueLists();
        doc.GetPlaceArray().ValueLists[0] = {L"Roof"};
        task.Document = &doc;
        task.RegisterField = 207 + 2;
        task.BorrowedLists = &doc.TaskPools();
        place.Document = &doc;
        place.BorrowedLists = &doc.GetPlaceArray();
    }
    CVexoDocBase doc;
    CRegArray task;
    CPlaceRegArray place;
};

TEST_F(RegisterChoiceTest, ChoicesComeFromTheBorrowedListsAndTheDocument) {
    // The register reads its source's lists and owns none.
    EXPECT_EQ(task.ValueListCount, -1);
    EXPECT_EQ(task.GetValueCount(209), 2);
    std::wstring text;
    EXPECT_TRUE(task.GetValueText(209, 1, text));
    EXPECT_EQ(text, L"South");
    EXPECT_THROW(task.GetValueText(209, 2, text), std::invalid_argument);
    EXPECT_EQ(task.GetValueCount(207), 0);
    EXPECT_EQ(place.GetValueCount(205), 1);
    EXPECT_THROW(place.GetValueText(205, -1, text), std::invalid_argument);

    // Codes and names of the task pools in outline order.
    EXPECT_EQ(task.GetValueCount(13), 2);
    EXPECT_TRUE(task.GetValueText(13, 1, text));
    EXPECT_EQ(text, L"P2");
    EXPECT_TRUE(task.GetValueText(22, 0, text));
    EXPECT_EQ(text, L"Pool P1");
    // A place register's code offers the task pools' codes.
    EXPECT_EQ(place.GetValueCount(13), 2);
    EXPECT_TRUE(place.GetValueText(13, 0, text));
    EXPECT_EQ(text, L"P1");
    // Past the end of the walk: the base's answer.
    EXPECT_FALSE(task.GetValueText(13, 2, text));

    EXPECT_EQ(task.GetValueCount(24), 2);
    EXPECT_TRUE(task.GetValueText(24, 1, text));
    EXPECT_EQ(text, L"ALAP");
    EXPECT_EQ(task.GetValueCount(20), 5);
    EXPECT_EQ(task.GetValueCount(333), 5);
    EXPECT_EQ(place.GetValueCount(20), 5);
    // The schedule texts are filled while the call answers false.
    for (int j : {0, 1}) {
        text.clear();
        EXPECT_FALSE(task.GetValueText(25, j, text));
        EXPECT_EQ(text, CTask::GetScheduleText(j));
        EXPECT_FALSE(text.empty());
    }
    EXPECT_EQ(task.GetValueCount(21), 0);
}

// A project register of its own rows, with a project for its links.
class ProjRegRowsTest : public RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        project.AttachToDocument(&doc);
        reg.Document = &doc;
        reg.Project = &project;
        reg.BuildRows({L"A", L"B", L"C"}, true);
    }
    CTask* Row(int i) { return static_cast<CTask*>(reg.GetAt(i)); }
    std::vector<std::wstring> OutlineNames() {
        std::vector<std::wstring> names;
        reg.ForEachInOutline([&](CBaseHier* h) { names.push_back(static_cast<CTask*>(h)->Name); });
        return names;
    }
    CVexoDocBase doc;
    CProject project;
    CProjRegArray reg;
};

TEST_F(ProjRegRowsTest, RowsAreProjectRowsInListOrder) {
    ASSERT_EQ(reg.GetSize(), 3);
    EXPECT_EQ(OutlineNames(), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Row(i)->IsGroupRow);
        EXPECT_TRUE(Row(i)->IsProjectSummary);
        EXPECT_EQ(Row(i)->Extra().Text[0], Row(i)->Name);
    }
    reg.BuildRows({}, true);
    EXPECT_EQ(reg.GetSize(), 0);
    EXPECT_EQ(reg.FirstRoot.get(), nullptr);
}

TEST_F(ProjRegRowsTest, CopiesGoAfterTheirSourceOrUnderTheNewParent) {
    CTask* a = Row(0);
    CTask* b = Row(1);
    CTask* copy = reg.CopyItem(a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name, L"A");
    EXPECT_NE(copy->Id, a->Id);
    EXPECT_EQ(copy->Parent, nullptr);
    EXPECT_EQ(OutlineNames(), (std::vector<std::wstring>{L"A", L"A", L"B", L"C"}));
    // A row with children: the whole subtree is copied under the new parent.
    CTask* child = reg.CopyItem(Row(2), b);
    CTask* grandChild = reg.CopyItem(Row(2), child);
    grandChild->Name = L"deep";
    EXPECT_EQ(child->Parent, b);
    CTask* whole = reg.CopyItem(b, a);
    EXPECT_EQ(whole->Parent, a);
    ASSERT_TRUE(whole->HasChildren());
    auto* c1 = static_cast<CTask*>(whole->FirstChild);
    EXPECT_EQ(c1->Name, L"C");
    ASSERT_TRUE(c1->HasChildren());
    EXPECT_EQ(static_cast<CTask*>(c1->FirstChild)->Name, L"deep");
    EXPECT_EQ(reg.GetSize(), 4 + 2 + 3);
}

TEST_F(ProjRegRowsTest, TakingOutARootRowLeavesAValidFirstRoot) {
    for (int victim : {0, 1, 2}) {
        SCOPED_TRACE(victim);
        reg.BuildRows({L"A", L"B", L"C"}, true);
        CTask* row = Row(victim);
        reg.CopyItem(Row(2), row);  // a child that goes with it
        reg.RemoveItem(row);
        // Still allocated: the take-out does not destroy the row.
        EXPECT_FALSE(reg.Contains(row));
        EXPECT_EQ(reg.GetSize(), 2);
        ASSERT_NE(reg.FirstRoot.get(), nullptr);
        EXPECT_NE(reg.FirstRoot.get(), row);
        std::vector<std::wstring> names = OutlineNames();
        EXPECT_EQ(names.size(), 2u);
        for (CBaseData* d : reg) EXPECT_TRUE(reg.Contains(d));
        delete row;
    }
}

TEST_F(ProjRegRowsTest, DeletingMarksOnlyOrRemovesTheRowAndItsLinks) {
    CTask* a = Row(0);
    reg.DeleteMarksOnly = true;
    EXPECT_TRUE(reg.DeleteItem(a));
    EXPECT_TRUE(a->DeletedMark);
    EXPECT_EQ(reg.GetSize(), 3);
    reg.DeleteMarksOnly = false;

    // A real task of the project with the row's id keeps its links; a link
    // that ends at the row itself goes.
    auto* task = static_cast<CTask*>(project.Tasks.NewElement());
    project.Tasks.Add(task);
    auto* other = static_cast<CTask*>(project.Tasks.NewElement());
    project.Tasks.Add(other);
    CTask* b = Row(1);
    task->Id = b->Id;
    auto addLink = [&](CTask* pred, CTask* succ) {
        auto* l = static_cast<CLink*>(project.Links.NewElement());
        l->Pred = pred;
        l->Succ = succ;
        l->PredId = pred->Id;
        l->SuccId = succ->Id;
        project.Links.Add(l);
        return l;
    };
    addLink(task, other);
    addLink(other, task);
    addLink(b, other);
    ASSERT_EQ(project.Links.GetSize(), 3);
    EXPECT_TRUE(reg.DeleteItem(b));
    EXPECT_EQ(reg.GetSize(), 2);
    ASSERT_EQ(project.Links.GetSize(), 2);
    for (CBaseData* d : project.Links) {
        auto* l = static_cast<CLink*>(d);
        EXPECT_TRUE(l->Pred == task || l->Succ == task);
    }
    EXPECT_EQ(OutlineNames(), (std::vector<std::wstring>{L"A", L"C"}));
    // Deleting the first root moves it on.
    EXPECT_TRUE(reg.DeleteItem(Row(0)));
    EXPECT_EQ(OutlineNames(), (std::vector<std::wstring>{L"C"}));
}

}  // namespace
}  // namespace lumora::test
