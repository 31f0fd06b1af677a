#include <gtest/gtest.h>

#include <set>

#include "TaskFixture.h"
#include "model/core/Globals.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/options/VexoData.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class TaskFieldCatalogueTest : public TaskTest {
protected:
    void TearDown() override {
        Options().UserLevelGate = nullptr;
        Options().FieldGroupAssignments.clear();
        for (auto& name : Options().UserGroupNames) name.clear();
    }
    CFieldDef Def(int field) {
        CFieldDef def;
        project->Tasks.GetFieldDef(field, &def);
        return def;
    }
    // Hides the fields of the keys given, shows all others.
    static void HideKeys(std::set<std::wstring> keys) {
        Options().UserLevelGate = [keys](const std::wstring& key) { return keys.count(key) == 0; };
    }
};

TEST_F(TaskFieldCatalogueTest, SpotRows) {
    struct Row {
        int field;
        const wchar_t* column;
        int captionId;
        const wchar_t* caption;  // expected caption text where the id is -1
        CFieldDefBits flags;     // with the shown bit
        int group;
        int width;
        const wchar_t* exportName;
        const wchar_t* altName;
        int aux;
    } rows[] = {
        {0, L"QumoID", -1, L"Qumo ID", 0x10000012, 0, 32, L"", L"", 0},
        {1, L"ID", 57671, nullptr, 0x14000206, 0, 255, L"UID", L"", 0},
        {14, L"Name", 57645, nullptr, 0x80210002113ULL, 0, 4095, L"Name", L"Name", 0},
        {27, L"Place", 71, nullptr, 0x200050000413ULL, 1, 255, L"Place", L"LocationID", 1},
        {44, L"ActDurPct", 171, nullptr, 0x14008207, 6, 255, L"PercentComplete", L"CompletionRate", 0},
        {90, L"ActStart", 334, nullptr, 0x4001020020BULL, 6, 255, L"ActualStart", L"Begin", 1},
        {415, L"", -1, L"", 0, 0, 0, L"", L"", 0},
        {430, L"RATU", -1, L"RATU", 0x30000412, 0, 255, L"", L"RATU", 0},
        {516, L"ProgLine", 923, nullptr, 0x40004000403ULL, 6, 255, L"ProgLine", L"", 0},
    };
    for (const Row& r : rows) {
        CFieldDef def = Def(r.field);
        EXPECT_EQ(def.CodeName, r.column) << r.field;
        EXPECT_EQ(def.CaptionId, r.captionId) << r.field;
        if (r.caption) {
            EXPECT_EQ(def.GetCaption(), r.caption) << r.field;
        }
        EXPECT_EQ(def.Flags, r.flags) << r.field;
        EXPECT_EQ(def.Group, r.group) << r.field;
        EXPECT_EQ(def.TextLength, r.width) << r.field;
        EXPECT_EQ(def.ProjectXmlName, r.exportName) << r.field;
        EXPECT_EQ(def.ModelExchangeName, r.altName) << r.field;
        EXPECT_EQ(def.Position, r.aux) << r.field;
    }
    // Every catalogue row gets a column name and a caption; the ten numbers
    // after Start10 and the numbers beyond the catalogue get none.
    for (int f = 0; f < 600; ++f) {
        CFieldDef def = Def(f);
        const bool undefined = (f >= 411 && f <= 420) || f > 516;
        EXPECT_EQ(def.CodeName.empty(), undefined) << f;
        EXPECT_EQ(def.GetCaption().empty(), undefined) << f;
    }
}

TEST_F(TaskFieldCatalogueTest, FamiliesByRule) {
    CFieldDef text1 = Def(TaskField::Text1);
    EXPECT_EQ(text1.GetCaption(), Format(LoadResString(59), 1));
    EXPECT_EQ(text1.CodeName, L"Text1");
    EXPECT_EQ(text1.Flags, 0x10800013u);
    EXPECT_EQ(text1.Group, 11);
    project->Tasks.AddToValueList(0, L"red");
    EXPECT_EQ(Def(TaskField::Text1).Flags, 0x10800413u);
    EXPECT_EQ(Def(TaskField::Text1 + 1).Flags, 0x10800013u);

    CFieldDef start5 = Def(TaskField::Start1 + 4);
    EXPECT_EQ(start5.CodeName, L"Start5");
    EXPECT_EQ(start5.ProjectXmlName, L"Start5");
    EXPECT_EQ(start5.GetCaption(), LoadResString(34476) + L"5");
    EXPECT_EQ(start5.Group, 16);

    CFieldDef number31 = Def(TaskField::Number31);
    EXPECT_EQ(number31.CodeName, L"Number31");
    EXPECT_EQ(number31.GetCaption(), Format(LoadResString(60), 31));
    EXPECT_EQ(Def(TaskField::Number60).CodeName, L"Number60");
    EXPECT_EQ(Def(TaskField::Bool64).CodeName, L"Bool64");
    EXPECT_EQ(Def(TaskField::Bool64).Flags, 0x90000A03u);
    EXPECT_EQ(Def(TaskField::PlanCostType1 + 9).CodeName, L"PlanCostType10");
    EXPECT_EQ(Def(TaskField::PlanCostType1 + 9).CaptionId, 205);
    // Every column name is unique, so look-ups by name find one field.
    std::set<std::wstring> names;
    for (int f = 0; f < TaskField::Count; ++f) {
        const std::wstring n = Def(f).CodeName;
        if (!n.empty()) {
            EXPECT_TRUE(names.insert(n).second) << n;
        }
    }
}

TEST_F(TaskFieldCatalogueTest, VisibilityByUserLevelAndRanges) {
    struct Case {
        int field;
        std::set<std::wstring> hidden;
        bool shown;
    } cases[] = {
        {TaskField::Name, {}, true},
        {TaskField::Schedule, {}, false},
        {TaskField::TaskCurrency, {}, false},
        {TaskField::SumAmounts, {}, false},
        {TaskField::EffortDur, {}, false},
        {TaskField::EffortCostAll, {}, true},
        {TaskField::EffortCostAll, {L"ShowTaskEffortFields"}, false},
        {TaskField::EffortCostAll, {L"ShowTaskCostFields"}, false},
        {TaskField::EffortIncomeAll, {}, false},
        {TaskField::EffortHour, {}, true},
        {TaskField::DRAG, {}, false},
        {TaskField::Name, {L"ShowTaskIDFields"}, false},
        {TaskField::Text1, {L"ShowTaskTextFields"}, false},
        {TaskField::Text1, {L"ShowTaskIDFields"}, true},
        {TaskField::ActStart, {L"ShowTaskActualFields"}, false},
        {TaskField::ActCostPct, {L"ShowTaskCostFields"}, false},
        {TaskField::CV, {L"ShowTaskIncomeFields"}, false},
        {TaskField::TgtStart, {L"ShowTaskTargetFields"}, false},
        {TaskField::StartBuffer, {L"ShowTaskBufferFields"}, false},
        {TaskField::Start1 + 2, {L"ShowTaskMiscFields"}, false},
        {413, {}, false},
    };
    for (const Case& c : cases) {
        HideKeys(c.hidden);
        EXPECT_EQ((Def(c.field).Flags & FieldBit::Shown) != 0, c.shown) << c.field;
    }
    Options().UserLevelGate = nullptr;
    Options().HiddenFields.assign(2, {});
    Options().HiddenFields[DataType::Task].assign(512, 0);
    Options().HiddenFields[DataType::Task][TaskField::Code] = 1;
    EXPECT_FALSE(Def(TaskField::Code).Flags & FieldBit::Shown);
    Options().HiddenFields.clear();
    Options().HiddenGroups.assign(24, 0);
    Options().HiddenGroups[12] = 1;
    EXPECT_FALSE(Def(TaskField::Number1 + 3).Flags & FieldBit::Shown);
    Options().HiddenGroups.clear();
}

TEST_F(TaskFieldCatalogueTest, LockFormulaMappingAndUserGroups) {
    ASSERT_TRUE(Def(TaskField::Code).Flags & FieldBit::Editable);
    doc.PasswordFlags = 0x2000;
    for (int f : {0, 13, 53, 267, 401})
        EXPECT_FALSE(Def(f).Flags & FieldBit::Editable) << f;
    doc.PasswordFlags = 0;

    // A calculated field: group 13, numeric, read-only and no check box.
    project->Tasks.GetFormulaRef(TaskField::Bool1 + 1) = L"[53]*2";
    CFieldDef calc = Def(TaskField::Bool1 + 1);
    EXPECT_EQ(calc.Group, 13);
    EXPECT_EQ(calc.Flags & (FieldBit::Editable | FieldBit::YesNo | FieldBit::Number), FieldBit::Number);

    // A field mapped to another takes that field's flag word.
    project->Tasks.SetMasterFieldOption(TaskField::Text1 + 4, 5000 + TaskField::PlanAmount);
    EXPECT_EQ(Def(TaskField::Text1 + 4).Flags, Def(TaskField::PlanAmount).Flags);
    EXPECT_EQ(Def(TaskField::Text1 + 4).CodeName, L"Text5");

    Options().UserGroupNames[2] = L"Site";
    Options().FieldGroupAssignments = {{L"planamount", L"Site"}, {L"Code", L"Nothing"}};
    EXPECT_EQ(Def(TaskField::PlanAmount).Group, 20);
    EXPECT_EQ(Def(TaskField::Code).Group, 0);
    Options().FieldGroupAssignments = {{L"Unit", L"Site"}};
    EXPECT_EQ(Def(TaskField::Unit).Group, 20);
    // User group 2 (the third) is group 20; the first user group is 18.
    Options().UserGroupNames[0] = L"Mine";
    Options().FieldGroupAssignments = {{L"Unit", L"Mine"}, {L"Name", L"Site"}};
    EXPECT_EQ(Def(TaskField::Unit).Group, 18);
    EXPECT_EQ(Def(TaskField::Name).Group, 20);
}

TEST_F(TaskFieldCatalogueTest, ChoiceLists) {
    CTaskArray& list = project->Tasks;
    std::wstring text;
    EXPECT_EQ(list.GetValueCount(TaskField::PlaceBarPos), 11);
    ASSERT_TRUE(list.GetValueText(TaskField::PlaceBarPos, 3, text));
    EXPECT_EQ(text, L"30 %");
    EXPECT_EQ(list.GetValueCount(TaskField::BarType), 7);
    EXPECT_EQ(list.GetValueCount(TaskField::ProgLine), 17);
    ASSERT_TRUE(list.GetValueText(TaskField::ProgLine, 8, text));
    EXPECT_EQ(text, LoadResString(34476) + L"2");
    EXPECT_EQ(list.GetValueCount(TaskField::Type), 2);
    ASSERT_TRUE(list.GetValueText(TaskField::Type, 1, text));
    EXPECT_EQ(text, LoadResString(596));
    {
        TextFormScope numeric(&TextForm::Numeric, true);
        ASSERT_TRUE(list.GetValueText(TaskField::PlaceText, 4, text));
        EXPECT_EQ(text, L"4");
    }
    // Outside the list: false and an empty text, for every field with a list.
    for (int f : {13, 20, 22, 23, 24, 25, 27, 28, 29, 207, 333, 341, 477, 505, 506, 516}) {
        text = L"x";
        EXPECT_FALSE(list.GetValueText(f, list.GetValueCount(f), text)) << f;
        EXPECT_TRUE(text.empty()) << f;
        EXPECT_FALSE(list.GetValueText(f, -1, text)) << f;
    }
    EXPECT_EQ(list.GetValueCount(TaskField::Name), 0);

    // Task pools in outline pre-order.
    auto* a = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
    a->Code = L"A";
    a->Name = L"Walls";
    doc.TaskPools().Insert(a, nullptr, nullptr, false);
    auto* b = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
    b->Code = L"B";
    b->Name = L"Floors";
    b->Parent = a;
    doc.TaskPools().Insert(b, nullptr, nullptr, false);
    EXPECT_EQ(list.GetValueCount(TaskField::Code), 2);
    ASSERT_TRUE(list.GetValueText(TaskField::TaskPoolName, 1, text));
    EXPECT_EQ(text, L"Floors");

    // The link choices follow the task list without a count query first.
    CTask* t1 = AddTask(L"First");
    t1->Code = L"C1";
    EXPECT_EQ(list.GetValueCount(TaskField::Predecessors), 1);
    CTask* t2 = AddTask(L"Second");
    t2->Code = L"C2";
    ASSERT_TRUE(list.GetValueText(TaskField::Successors, 1, text));
    std::wstring label;
    t2->GetLabel(label, 3);
    EXPECT_EQ(text, label);
    EXPECT_NE(text.find(L"Second"), std::wstring::npos);
}

TEST_F(TaskFieldCatalogueTest, PolePositionChoices) {
    CPlace* place = AddPlace(5, L"P");
    place->StartPos.Value = 0;
    place->EndPos.Value = 40;
    place->PoleStep.Value = 10;
    place->BuildPoleSpaces();
    CTask* t = AddTask(L"T");
    t->SetPlace(place, false);
    ASSERT_EQ(place->PoleSpace.GetSize(), 4);
    EXPECT_EQ(t->GetValueCount(TaskField::StartPos), 5);
    std::wstring text;
    ASSERT_TRUE(t->GetValueText(TaskField::EndPos, 4, text));
    EXPECT_EQ(text, L"40");
    ASSERT_TRUE(t->GetValueText(TaskField::StartPos, 1, text));
    EXPECT_EQ(text, L"10");
    EXPECT_FALSE(t->GetValueText(TaskField::StartPos, 5, text));
    CTask* free = AddTask(L"U");
    EXPECT_EQ(free->GetValueCount(TaskField::StartPos), 0);
}

TEST_F(TaskFieldCatalogueTest, DefaultColumnsAndConditions) {
    std::vector<DefaultColumn> columns;
    project->Tasks.GetGridColumns(columns, true);
    ASSERT_EQ(columns.size(), 1u);
    project->Tasks.GetDefaultColumns(columns);
    ASSERT_EQ(columns.size(), 20u);
    EXPECT_EQ(columns[4].field, TaskField::Name);
    EXPECT_EQ(columns[4].width, 100);
    EXPECT_EQ(columns.back().field, TaskField::PlanUnitHour);

    EXPECT_FALSE(project->Tasks.HasFieldConditions(TaskField::Text1));
    project->Tasks.GetFieldConditions(TaskField::Text1).push_back({L"[53]>1", L"big"});
    EXPECT_TRUE(project->Tasks.HasFieldConditions(TaskField::Text1));
    EXPECT_THROW(project->Tasks.GetFieldConditions(517), CInvalidArgException);
    EXPECT_THROW(project->Tasks.GetFieldConditions(-1), CInvalidArgException);
}

TEST_F(TaskFieldCatalogueTest, ProjectFieldFallsBackToTheTaskRow) {
    // Fields the project catalogue has no row of its own for are described
    // as the task fields of the same number.
    for (int f : {TaskField::Tasks, TaskField::ProgLine, TaskField::Efforts}) {
        CFieldDef projectDef, taskDef;
        doc.Projects().GetFieldDef(f, &projectDef);
        project->Tasks.GetFieldDef(f, &taskDef);
        EXPECT_FALSE(projectDef.CodeName.empty()) << f;
        EXPECT_EQ(projectDef.CodeName, taskDef.CodeName) << f;
        EXPECT_EQ(projectDef.CaptionId, taskDef.CaptionId) << f;
        EXPECT_EQ(projectDef.Flags, taskDef.Flags) << f;
    }
}

}  // namespace
