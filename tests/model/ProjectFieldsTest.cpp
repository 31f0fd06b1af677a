// The project's field interface: its own values, and the summary task's
// fields that it hands on.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// A document that records the refreshes it is asked for.
class CRefreshDoc : public CNotesDoc {
public:
    void RefreshAfterChange(int hint, CBaseData* object, int) override { refreshes.push_back({hint, object}); }
    std::vector<std::pair<int, CBaseData*>> refreshes;
};

class ProjectFieldsTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        doc.Projects().InitFieldDefs();
        project->Tasks.InitFieldDefs();
    }
    std::wstring Text(int field) { return project->FieldText(field); }
    bool Set(int field, std::wstring text) { return project->SetFieldText(field, text); }
};

}  // namespace

TEST_F(ProjectFieldsTest, NameAndCodeAreTheProjectsAndTheSummarysOwn) {
    EXPECT_TRUE(Set(TaskField::Name, L"Tower B"));
    EXPECT_TRUE(Set(TaskField::Code, L"TB"));
    EXPECT_EQ(Text(BaseField::ProjName), L"Tower B");
    EXPECT_EQ(Text(TaskField::Name), L"Tower B");
    EXPECT_EQ(Text(TaskField::Code), L"TB");
    EXPECT_EQ(project->SummaryTask.Name, L"Tower B");
    EXPECT_EQ(project->SummaryTask.Code, L"TB");
    EXPECT_TRUE(doc.Modified);
}

TEST_F(ProjectFieldsTest, RenameReachesTheDocumentsListeners) {
    CRefreshDoc other;
    auto* p = new CProject;
    other.AddProject(p);
    std::wstring name = L"Bridge";
    p->SetFieldText(TaskField::Name, name);
    ASSERT_EQ(other.refreshes.size(), 1u);
    EXPECT_EQ(other.refreshes[0].first, CProject::kRenamedHint);
    EXPECT_EQ(other.refreshes[0].second, p);
    // A code change is no rename.
    std::wstring code = L"BR";
    p->SetFieldText(TaskField::Code, code);
    EXPECT_EQ(other.refreshes.size(), 1u);
}

TEST_F(ProjectFieldsTest, MustStartIsTheActualStartOnceThereIsOne) {
    CTask& s = project->SummaryTask;
    s.MustStart = At(2026, 3, 2, 8);
    EXPECT_EQ(project->GetDateValue(TaskField::MustStart), s.GetDateValue(TaskField::MustStart));
    EXPECT_EQ(Text(TaskField::MustStart), s.FieldText(TaskField::MustStart));
    EXPECT_FALSE(Text(TaskField::MustStart).empty());
    s.EditAct().Start = At(2026, 3, 9, 8);
    EXPECT_EQ(project->GetDateValue(TaskField::MustStart), At(2026, 3, 9, 8));
    EXPECT_EQ(Text(TaskField::MustStart), s.FieldText(TaskField::ActStart));
    EXPECT_NE(Text(TaskField::MustStart), s.FieldText(TaskField::MustStart));
}

TEST_F(ProjectFieldsTest, ScheduleChoiceInBothModes) {
    struct Case {
        bool xml;
        const wchar_t* text;
        int expected;
    };
    const std::wstring one = LoadResString(642), zero = LoadResString(641);
    ASSERT_FALSE(one.empty());
    const Case cases[] = {
        {false, L"1", 1},         // not a caption: read as a yes/no word
        {false, L"0", 0},
        {true, L"1", 1},          // the number matches directly
        {true, L"0", 0},
        {false, L"Yes", 1},
    };
    for (const Case& c : cases) {
        TextFormScope xml(&TextForm::Numeric, c.xml);
        project->SummaryTask.Schedule = static_cast<uint8_t>(1 - c.expected);
        EXPECT_TRUE(Set(TaskField::Schedule, c.text));
        EXPECT_EQ(project->SummaryTask.Schedule, c.expected) << c.text << " xml " << c.xml;
        EXPECT_EQ(Text(TaskField::Schedule), c.xml ? Format(L"%d", c.expected) : (c.expected ? one : zero));
    }
    // The captions themselves, in any case, outside the exchange.
    EXPECT_TRUE(Set(TaskField::Schedule, ToUpper(one)));
    EXPECT_EQ(project->SummaryTask.Schedule, 1);
    EXPECT_TRUE(Set(TaskField::Schedule, zero));
    EXPECT_EQ(project->SummaryTask.Schedule, 0);
}

TEST_F(ProjectFieldsTest, TurningSaveCommentsOffAsksWhetherToEmptyTheLog) {
    struct Case {
        bool before, after;
        int answer;  // 0: no question expected
        bool logKept;
    };
    const Case cases[] = {
        {true, false, Msg::IdYes, false},
        {true, false, Msg::IdNo, true},
        {false, true, 0, true},
        {false, false, 0, true},
        {true, true, 0, true},
    };
    for (const Case& c : cases) {
        project->AskSaveComment = c.before;
        project->SaveLog = L"12.03.26 saved";
        const size_t asked = messages.shown.size();
        if (c.answer) messages.Push(c.answer);
        EXPECT_TRUE(Set(ProjectField::SaveLogComments, BoolToText(c.after)));
        EXPECT_EQ(project->AskSaveComment, c.after);
        EXPECT_EQ(messages.shown.size() - asked, c.answer ? 1u : 0u);
        EXPECT_EQ(project->SaveLog.empty(), !c.logKept);
        EXPECT_EQ(Text(ProjectField::SaveLogComments), BoolToText(c.after));
    }
    // An exchange that writes the switch asks nobody.
    project->AskSaveComment = true;
    const size_t asked = messages.shown.size();
    {
        TextFormScope xml(&TextForm::Numeric, true);
        EXPECT_TRUE(Set(ProjectField::SaveLogComments, L"0"));
    }
    EXPECT_EQ(messages.shown.size(), asked);
    EXPECT_FALSE(project->SaveLog.empty());
}

TEST_F(ProjectFieldsTest, UserNumbersShowTheProjectListsDecimals) {
    doc.Projects().SetFieldDecimals(TaskField::Number1, 3);
    project->Tasks.SetFieldDecimals(TaskField::Number1, 1);
    EXPECT_TRUE(Set(TaskField::Number1, L"2.71828"));
    EXPECT_DOUBLE_EQ(project->SummaryTask.Extra().Number[0].Value, 2.71828);
    EXPECT_EQ(Text(TaskField::Number1), L"2.718");
    doc.Projects().SetFieldDecimals(TaskField::Number1, 0);
    EXPECT_EQ(Text(TaskField::Number1), L"3");
}

TEST_F(ProjectFieldsTest, OwnValuesAndTheirTexts) {
    if (doc.Projects().ValueLists.empty()) doc.Projects().InitValueLists();
    struct Case {
        int field;
        const wchar_t* typed;
        const wchar_t* shown;  // null: as typed
    };
    const Case cases[] = {
        {ProjectField::Import, L"Site import", nullptr},
        {ProjectField::Export, L"Ledger", nullptr},
        {ProjectField::Hankekoodi, L"H-77", nullptr},
        {ProjectField::Hankenimi, L"North yard", nullptr},
        {ProjectField::SaveLog, L"first entry", nullptr},
        {TaskField::Text1 + 4, L"phase 2", nullptr},
        {TaskField::Bool1 + 40, L"Yes", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Set(c.field, c.typed));
        EXPECT_EQ(Text(c.field), c.shown ? c.shown : c.typed) << c.field;
    }
    EXPECT_EQ(project->SummaryTask.Extra().Text[4], L"phase 2");
    EXPECT_EQ(project->SummaryTask.Bits.Value, uint64_t{1} << 40);
    std::wstring log;
    EXPECT_TRUE(project->SummaryTask.FindProperty(L"SaveLog", log));
    EXPECT_EQ(log, L"first entry");
    // A project text joins the project list's value list of that field.
    ASSERT_GT(doc.Projects().ValueLists.size(), 4u);
    const auto& values = doc.Projects().ValueLists[4];
    EXPECT_NE(std::find(values.begin(), values.end(), L"phase 2"), values.end());
    EXPECT_EQ(Text(ProjectField::Revision), L"408");
}

TEST_F(ProjectFieldsTest, StatusDateIsTheProjectsOwn) {
    const TimeValue t = At(2026, 5, 4, 8);
    EXPECT_TRUE(project->SetDateValue(ProjectField::TimeNow, t));
    EXPECT_EQ(project->StatusTime, t);
    EXPECT_EQ(project->GetDateValue(ProjectField::TimeNow), t);
    EXPECT_EQ(Text(ProjectField::TimeNow), L"04.05.26");
    // The summary task's dates are left alone.
    EXPECT_NE(project->SummaryTask.GetDateValue(ProjectField::TimeNow), t);
}

TEST_F(ProjectFieldsTest, LabelStyles) {
    project->Code = L"P1";
    project->Name = L"Tower";
    std::wstring label;
    project->GetLabel(label, 11);
    EXPECT_EQ(label, L"P1  Tower");
    project->GetLabel(label, 19);
    EXPECT_EQ(label, L"P1  Tower");
    project->Code.clear();
    project->GetLabel(label, 11);
    EXPECT_EQ(label, L"Tower");
    label = L"kept";
    project->GetLabel(label, 7);
    EXPECT_EQ(label, L"kept");
    project->Code = L"P1";
    project->GetLabel(label, 10);
    EXPECT_EQ(label, Trim(L"P1  Tower  " + Text(TaskField::EarlyStart) + L"  " + Text(TaskField::EarlyFinish)));
}

TEST_F(ProjectFieldsTest, RelationsByKind) {
    CTask* t = AddTask(L"Walls");
    t->Code = L"CONC";
    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
    pool->Name = L"conc";
    doc.TaskPools().Insert(pool, nullptr, nullptr, false);
    auto* other = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
    other->Name = L"steel";
    doc.TaskPools().Insert(other, nullptr, nullptr, false);
    EXPECT_TRUE(project->IsRelatedTo(DataType::TaskPool, pool, 0, 0));
    EXPECT_FALSE(project->IsRelatedTo(DataType::TaskPool, other, 0, 0));
    EXPECT_TRUE(project->IsRelatedTo(DataType::Task, t, 0, 0));
    CProject stranger;
    stranger.Id = project->Id + 5;
    auto* foreign = static_cast<CTask*>(stranger.Tasks.NewElement());
    stranger.Tasks.Add(foreign);
    EXPECT_FALSE(project->IsRelatedTo(DataType::Task, foreign, 0, 0));
    // A project register row of register 2 compares text 3, with case.
    CTask row;
    row.ExtraForWrite().Text[2] = L"North";
    project->SummaryTask.ExtraForWrite().Text[2] = L"North";
    EXPECT_TRUE(project->IsRelatedTo(DataType::ProjectRegister, &row, 2, 0));
    row.ExtraForWrite().Text[2] = L"north";
    EXPECT_FALSE(project->IsRelatedTo(DataType::ProjectRegister, &row, 2, 0));
    EXPECT_FALSE(project->IsRelatedTo(DataType::Place, &row, 2, 0));
}

TEST_F(ProjectFieldsTest, UnknownUnitStoresMinusOneAndShowsUnitFour) {
    EXPECT_TRUE(Set(BaseField::DurUnit, L"fortnights"));
    EXPECT_EQ(project->DurationUnit, -1);
    std::wstring unitFour;
    DurationUnitText(4, unitFour);
    EXPECT_EQ(Text(BaseField::DurUnit), unitFour);
    std::wstring unitTwo;
    DurationUnitText(2, unitTwo);
    EXPECT_TRUE(Set(BaseField::DurUnit, unitTwo));
    EXPECT_EQ(project->DurationUnit, 2);
}

TEST_F(ProjectFieldsTest, SettersStampTheChangeExceptWhileAServerProjectOpens) {
    project->Changed = 0;
    project->SummaryTask.Changed = 0;
    EXPECT_TRUE(Set(ProjectField::Import, L"a"));
    EXPECT_GT(project->Changed, 0);
    EXPECT_EQ(project->SummaryTask.Changed, project->Changed);
    project->Changed = 0;
    {
        ValueGuard<bool> server(ServerOpenMode, true);
        EXPECT_TRUE(project->SetDateValue(ProjectField::TimeNow, At(2026, 1, 5)));
        EXPECT_TRUE(project->SetFieldValue(TaskField::Number1, 3));
    }
    EXPECT_EQ(project->Changed, 0);
}

TEST_F(ProjectFieldsTest, ALockedProjectRefusesEditsAndReportsNothingEditable) {
    project->Flags |= CBaseData::FlagLocked;
    EXPECT_FALSE(Set(TaskField::Name, L"changed"));
    EXPECT_EQ(project->Name, L"Site");
    EXPECT_FALSE(project->IsFieldEditable(TaskField::Name));
    project->Flags &= ~CBaseData::FlagLocked;
    EXPECT_TRUE(project->IsFieldEditable(TaskField::Name));
    // A formula in the project list makes the field read-only.
    doc.Projects().GetFormulaRef(TaskField::Number1) = L"1+1";
    EXPECT_FALSE(project->IsFieldEditable(TaskField::Number1));
}

TEST_F(ProjectFieldsTest, SymbolStylesAndSqlColumns) {
    CDrawingSymbol s;
    s.Shape = 33;
    s.Size = 14;
    project->SetStyleOf(ProjectField::FirstSymbol + 12, s);
    EXPECT_EQ(project->SecondSymbols[2].Shape, 33);
    EXPECT_EQ(project->SecondSymbols[2].Size, 14);
    CDrawingSymbol out;
    project->GetStyleOf(ProjectField::FirstSymbol, out);
    EXPECT_EQ(out.Shape, 109);
    project->ProjType = 3;
    std::wstring columns = L"ID", values = L"7";
    project->AppendSqlColumns(columns, values);
    EXPECT_EQ(columns, L"ID,PROJ_TYPE");
    EXPECT_EQ(values, L"7,3");
    EXPECT_STREQ(project->GetXmlName(), L"Project");
}
