#include <gtest/gtest.h>

#include <omp.h>

#include <bit>
#include <cmath>
#include <functional>
#include <vector>

#include "TaskFixture.h"
#include "model/core/Globals.h"
#include "model/options/VexoData.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class TaskFieldTextTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        // Two decimals everywhere, zeros shown, units after quantities.
        for (int f = 0; f < TaskField::Count; ++f) project->Tasks.SetFieldDecimals(f, 2);
        Options().HideZeroValues = false;
        Options().ShowQuantityUnits = true;
        Options().ShowPriceUnits = true;
        summary = AddTask(L"Frame");
        summary->OutlineNumber = L"1";
        wall = AddTask(L"Wall", summary);
        wall->OutlineNumber = L"1.1";
        roof = AddTask(L"Roof", summary);
        roof->OutlineNumber = L"1.2";
        wall->Code = L"A1";
        project->Tasks.RenumberOutline(nullptr, L"", 0);
    }
    void TearDown() override { Options().ShowQuantityUnits = true; }
    std::wstring Text(CTask* t, int f) { return t->FieldText(f); }
    std::wstring Number(double v) {
        std::wstring s;
        CNumber(v).Format(s, 2);
        return s;
    }

    CTask* summary = nullptr;
    CTask* wall = nullptr;
    CTask* roof = nullptr;
};

TEST_F(TaskFieldTextTest, QuantitiesCarryTheirUnits) {
    wall->Plan.Amount = 12.5;
    wall->Plan.DayCapac = 4;
    wall->ExtraForWrite().Unit = L"m2";
    EXPECT_EQ(Text(wall, TaskField::PlanAmount), Number(12.5) + L" m2");
    EXPECT_EQ(Text(wall, TaskField::PlanDayCapac), Number(4) + L" m2/" + LoadResString(55));
    {
        TextFormScope numeric(&TextForm::Numeric, true);
        EXPECT_EQ(Text(wall, TaskField::PlanAmount), Number(12.5));
    }
    Options().ShowQuantityUnits = false;
    EXPECT_EQ(Text(wall, TaskField::PlanAmount), Number(12.5));
    Options().ShowQuantityUnits = true;
    wall->ExtraForWrite().Unit.clear();
    EXPECT_EQ(Text(wall, TaskField::PlanAmount), Number(12.5));
}

TEST_F(TaskFieldTextTest, OwnMembersByForm) {
    const TimeValue start = At(2024, 3, 4, 8), late = At(2024, 3, 6, 8);
    wall->EditAct().Start = start;
    wall->LateStart = late;
    summary->LateStart = late;
    summary->EditAct().Start = start;
    // A leaf with an actual start shows it; a summary its late start.
    EXPECT_EQ(Text(wall, TaskField::LateStart), TIME::Format(start, L"%d.%m.%y"));
    EXPECT_EQ(Text(summary, TaskField::LateStart), TIME::Format(late, L"%d.%m.%y"));
    // The date value gives the late start in both cases.
    EXPECT_EQ(wall->GetDateValue(TaskField::LateStart), late);

    // Outline marks, except in exports.
    summary->IsCollapsed = true;
    EXPECT_EQ(Text(summary, TaskField::Hier), L"+ 1");
    summary->IsCollapsed = false;
    EXPECT_EQ(Text(summary, TaskField::Hier), L"- 1");
    EXPECT_EQ(Text(wall, TaskField::Hier), L"1.1");
    {
        TextFormScope exporting(&TextForm::Exchange, true);
        EXPECT_EQ(Text(summary, TaskField::Hier), L"1");
    }

    wall->Type = 3;
    EXPECT_EQ(Text(wall, TaskField::Type), L"");
    {
        TextFormScope numeric(&TextForm::Numeric, true);
        EXPECT_EQ(Text(wall, TaskField::Type), L"3");
    }
    wall->Type = 0;
    EXPECT_EQ(Text(wall, TaskField::Type), LoadResString(34142));

    EXPECT_EQ(Text(wall, TaskField::HierLevel), L"2");
    EXPECT_EQ(Text(wall, TaskField::Master), L"Frame");
    EXPECT_EQ(Text(wall, TaskField::Level1), L"Frame");
    EXPECT_EQ(Text(wall, TaskField::Level2), L"Wall");
    EXPECT_EQ(Text(wall, TaskField::Level3), L"");
    wall->Bits.Value = 1ULL << 4;
    EXPECT_EQ(Text(wall, TaskField::Bool1 + 4), BoolToText(true));
    EXPECT_EQ(Text(wall, TaskField::Bool1), BoolToText(false));
    // Fields without a text of their own.
    for (int f : std::initializer_list<int>{TaskField::Schedule, TaskField::TaskCurrency, TaskField::EffortDur, TaskField::EffCostType1,
                  TaskField::Status, TaskField::StartPole, 415, 600})
        EXPECT_EQ(Text(wall, f), L"") << f;
}

TEST_F(TaskFieldTextTest, VariancesAgainstTheTarget) {
    wall->Plan.Start = At(2024, 3, 4, 8);
    EXPECT_EQ(Text(wall, TaskField::StartVariance), L"");
    wall->TgtForWrite().Start = At(2024, 3, 5, 8);  // one working day later
    const std::wstring early = Text(wall, TaskField::StartVariance);
    ASSERT_FALSE(early.empty());
    EXPECT_EQ(early[0], L'-');
    wall->TgtForWrite().Start = At(2024, 3, 1, 8);  // the Friday before
    EXPECT_NE(Text(wall, TaskField::StartVariance)[0], L'-');
    wall->Plan.Amount = 10;
    wall->TgtForWrite().Amount = 4;
    EXPECT_EQ(Text(wall, TaskField::AmountVariance), Number(6));
}

TEST_F(TaskFieldTextTest, LinksAndPlaceChains) {
    CPlace* place = AddPlace(3, L"Floor 1");
    // Buffered tasks join their place's chain.
    wall->BufferFlags = roof->BufferFlags = 1;
    wall->SetPlace(place, true);
    roof->SetPlace(place, true);
    ASSERT_EQ(roof->PlacePred, wall);
    std::wstring wallLabel;
    wall->GetLabel(wallLabel, 19);
    // A place predecessor alone, in parentheses.
    EXPECT_EQ(Text(roof, TaskField::Predecessors), L"(" + wallLabel + L")");
    EXPECT_EQ(Text(wall, TaskField::PlaceOrder), L"1");
    EXPECT_EQ(Text(roof, TaskField::PlaceOrder), L"2");
    EXPECT_EQ(Text(summary, TaskField::PlaceOrder), L"");

    CTask* other = AddTask(L"Scaffold");
    ASSERT_NE(Link(other, roof, LinkType::StartStart), nullptr);
    std::wstring otherLabel;
    other->GetLabel(otherLabel, 3);
    const std::wstring links = LoadResString(34252) + L" " + otherLabel;
    EXPECT_EQ(Text(roof, TaskField::Predecessors), L"(" + wallLabel + L");" + links);
    EXPECT_EQ(Text(other, TaskField::Successors), LoadResString(34252) + L" " + [&] {
                  std::wstring l;
                  roof->GetLabel(l, 3);
                  return l;
              }());
    // The link alone when there is no place neighbour.
    wall->ClearPlace();
    roof->ClearPlace();
    EXPECT_EQ(Text(roof, TaskField::Predecessors), links);
}

TEST_F(TaskFieldTextTest, MappedAndRolledUpFields) {
    CTaskArray& list = project->Tasks;
    summary->Changed = At(2024, 2, 1, 9);
    // Text5 shows the parent's field 7 (its change time).
    ASSERT_EQ(list.SetMasterFieldOption(TaskField::Text1 + 4, 5000 + BaseField::Changed), 5007);
    EXPECT_EQ(Text(wall, TaskField::Text1 + 4), summary->FieldText(BaseField::Changed));
    EXPECT_FALSE(Text(wall, TaskField::Text1 + 4).empty());

    // The distinct texts of the sub-tasks, in order.
    CTask* third = AddTask(L"Door", summary);
    CTask* fourth = AddTask(L"Sill", summary);
    wall->ExtraForWrite().Text[0] = L"a";
    roof->ExtraForWrite().Text[0] = L"b";
    third->ExtraForWrite().Text[0] = L"a";
    fourth->ExtraForWrite().Text[0] = L"";
    list.SetMasterFieldSetting(TaskField::Text1, 1);
    EXPECT_EQ(Text(summary, TaskField::Text1), L"a;b");
    list.SetMasterFieldSetting(TaskField::Text1, 0);
    EXPECT_EQ(Text(summary, TaskField::Text1), L"");

    // A summed number reads the sub-tasks; the refresh stores the sum.
    wall->ExtraForWrite().Number[2].Value = 2;
    roof->ExtraForWrite().Number[2].Value = 5;
    EXPECT_EQ(Text(summary, TaskField::Number1 + 2), Number(7));
    EXPECT_EQ(summary->Extra().Number[2].Value, 0.0);  // reading wrote nothing
    list.RefreshStoredNumbers();
    EXPECT_EQ(summary->Extra().Number[2].Value, 7.0);
}

TEST_F(TaskFieldTextTest, ManySummariesStoreTheSumsOfTheirLeavesOnAnyThreadCount) {
    CTaskArray& list = project->Tasks;
    const int n3 = TaskField::Number1 + 2;
    list.SetMasterFieldSetting(n3, 1);
    // Three hundred summaries of three leaves, every tenth with a summary of
    // two more inside: values whose sums show their order.
    std::vector<CTask*> summaries;
    int made = 0;
    auto leaf = [&](CTask* parent) {
        CTask* t = AddTask(L"Leaf", parent);
        t->ExtraForWrite().Number[2].Value = 0.1 * (made % 7) + 1e-9 * made;
        ++made;
    };
    for (int s = 0; s < 300; ++s) {
        CTask* top = AddTask(L"Summary");
        summaries.push_back(top);
        for (int k = 0; k < 3; ++k) leaf(top);
        if (s % 10 == 0) {
            CTask* inner = AddTask(L"Inner", top);
            summaries.push_back(inner);
            leaf(inner);
            leaf(inner);
        }
    }
    list.RenumberOutline(nullptr, L"", 0);
    // The sum over the leaves, depth first, as the summary's field reads it.
    std::function<double(CTask*)> leaves = [&](CTask* t) {
        double sum = 0;
        for (CBaseHier* c = t->FirstChild; c; c = c->NextSibling())
            sum += c->HasChildren() ? leaves(static_cast<CTask*>(c)) : static_cast<CTask*>(c)->Extra().Number[2].Value;
        return sum;
    };
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        for (CTask* t : summaries) t->ExtraForWrite().Number[2].Value = -1;
        const int saved = omp_get_max_threads();
        omp_set_num_threads(threads);
        list.RefreshStoredNumbers();
        omp_set_num_threads(saved);
        for (CTask* t : summaries)
            ASSERT_EQ(std::bit_cast<int64_t>(t->Extra().Number[2].Value), std::bit_cast<int64_t>(leaves(t))) << t->Name;
    }
    // A formula on another number: every task is refreshed in turn, with
    // the same sums.
    list.GetFormulaRef(TaskField::Number1) = L"[53]+1";
    for (CTask* t : summaries) t->ExtraForWrite().Number[2].Value = -1;
    list.RefreshStoredNumbers();
    for (CTask* t : summaries) ASSERT_EQ(t->Extra().Number[2].Value, leaves(t)) << t->Name;
}

TEST_F(TaskFieldTextTest, TextOnlyTaskAndRecordedActuals) {
    wall->Type = 1;
    wall->Plan.Amount = 3;
    wall->ExtraForWrite().Text[1] = L"note";
    std::wstring kept = L"caller's";
    EXPECT_EQ(wall->GetFieldText(TaskField::PlanAmount, kept), 1);
    EXPECT_EQ(kept, L"caller's");
    EXPECT_EQ(Text(wall, TaskField::Name), L"Wall");
    EXPECT_EQ(Text(wall, TaskField::Text1 + 1), L"note");
    {
        TextFormScope numeric(&TextForm::Numeric, true);
        EXPECT_EQ(Text(wall, TaskField::PlanAmount), Number(3));
    }
}

TEST_F(TaskFieldTextTest, ExchangeTextsAndStyles) {
    wall->Plan.Hour = 2.5;
    std::wstring text;
    wall->GetFieldTextPlain(TaskField::PlanHour, text);
    EXPECT_EQ(text, L"PT2H30M0S");
    wall->Plan.CostAll = 12.34;
    {
        TextFormScope xml(&TextForm::ProjectXml, true);
        wall->GetFieldTextPlain(TaskField::PlanCostAll, text);
        EXPECT_EQ(text, L"1234");
    }
    wall->GetFieldTextPlain(TaskField::PlanCostAll, text);
    EXPECT_EQ(text, L"12.34");
    wall->GetFieldTextPlain(TaskField::Name, text);
    EXPECT_EQ(text, L"Wall");

    wall->ExtraForWrite().Line.Width = 3;
    wall->ExtraForWrite().Symbol.Size = 17;
    CLine line;
    wall->GetStyleOf(TaskField::Line, line);
    EXPECT_EQ(line.Width, 3);
    roof->CopyStyleFrom(wall, TaskField::Symbol);
    EXPECT_EQ(roof->Extra().Symbol.Size, 17);
    roof->CopyStyleFrom(wall, TaskField::Line);
    EXPECT_EQ(roof->Extra().Line.Width, 3);
}

TEST_F(TaskFieldTextTest, ResourcesText) {
    CRes* carpenter = AddAssignment(wall);
    carpenter->Name = L"Carpenter";
    carpenter->Plan.Pcs = 2;
    CRes* crane = AddAssignment(wall);
    crane->Name = L"Crane";
    crane->Plan.Pcs = 1;
    project->Tasks.SetFieldDecimals(TaskField::Resources, 0);
    EXPECT_EQ(Text(wall, TaskField::Resources), L"2 Carpenter;Crane");
    Options().ShowAmountsInResources = false;
    EXPECT_EQ(Text(wall, TaskField::Resources), L"Carpenter;Crane");
    Options().ShowAmountsInResources = true;
}

TEST_F(TaskFieldTextTest, TooltipsAndDisplayForms) {
    wall->EditAct().Amount = 100;
    wall->Plan.Amount = 100;
    wall->Rem.Amount = 40;
    std::wstring tip;
    wall->GetFieldComment(TaskField::ActAmount, tip);
    EXPECT_EQ(tip, L"Plan amount: " + Text(wall, TaskField::PlanAmount) + L" \n Rem. amount: " +
                       Text(wall, TaskField::RemAmount));
    wall->GetFieldComment(TaskField::PlanCostRes, tip);
    EXPECT_EQ(std::count(tip.begin(), tip.end(), L'\n'), 1);
    CRes* r = AddAssignment(wall);
    r->Name = L"Mason";
    wall->GetFieldComment(TaskField::PlanCostRes, tip);
    EXPECT_EQ(std::count(tip.begin(), tip.end(), L'\n'), 2);
    EXPECT_NE(tip.find(L"\nMason:"), std::wstring::npos);
    // Other fields: the recorded comment, else the text.
    wall->GetFieldComment(TaskField::Name, tip);
    EXPECT_EQ(tip, L"Wall");
    wall->SetComment(CComment(TaskField::Name, L"check"));
    wall->GetFieldComment(TaskField::Name, tip);
    EXPECT_EQ(tip, L"check");

    std::wstring label;
    wall->GetLabel(label, 0);
    EXPECT_EQ(label.rfind(L"A1  Wall  ", 0), 0u) << label;
    wall->GetLabel(label, 10);
    // Two separators of two blanks stand before the resources text.
    EXPECT_NE(label.find(L"    Mason"), std::wstring::npos) << label;
    wall->GetLabel(label, 20);
    EXPECT_NE(label.find(L"\r\n"), std::wstring::npos);
    EXPECT_NE(label.substr(label.size() - 2), L"\r\n");
    // Display texts show weekdays only while they are built.
    wall->Plan.Start = At(2024, 3, 4, 8);
    wall->GetLabel(label, 1);
    EXPECT_NE(label.find(TIME::Format(wall->Plan.Start, L"%a")), std::wstring::npos) << label;
    EXPECT_EQ(Text(wall, TaskField::EarlyStart), TIME::Format(wall->Plan.Start, L"%d.%m.%y"));
}

TEST_F(TaskFieldTextTest, ConditionalValuesAndFormulas) {
    CTaskArray& list = project->Tasks;
    const int n1 = TaskField::Number1, n2 = TaskField::Number1 + 1;
    wall->Plan.Amount = 4;
    // The first entry whose condition holds; "formula(" in any case.
    auto& entries = list.GetFieldConditions(n1);
    entries.push_back({L"[14]=Wall", L"FORMULA([53]*2)"});
    entries.push_back({L"[53]=0", L"none"});
    EXPECT_EQ(Text(wall, n1), Number(8));
    EXPECT_EQ(Text(roof, n1), L"none");
    EXPECT_EQ(wall->GetFieldValue(n1), 8.0);
    // Reading wrote nothing; the refresh stores what the field shows.
    EXPECT_EQ(wall->Extra().Number[0].Value, 0.0);
    list.RefreshStoredNumbers();
    EXPECT_EQ(wall->Extra().Number[0].Value, 8.0);
    EXPECT_EQ(roof->Extra().Number[0].Value, 0.0);  // "none" reads as no number
    // No entry holds: the stored number shows.
    CTask* door = AddTask(L"Door");
    door->Plan.Amount = 1;
    door->ExtraForWrite().Number[0].Value = 3;
    EXPECT_EQ(Text(door, n1), Number(3));

    // A calculated field: numeric, over the task's own values.
    list.GetFormulaRef(n2) = L"[53]+1";
    EXPECT_EQ(Text(wall, n2), Number(5));
    EXPECT_EQ(wall->GetFieldValue(n2), 5.0);
    list.RefreshStoredNumbers();
    EXPECT_EQ(wall->Extra().Number[1].Value, 5.0);
    {
        ValueGuard<bool> off(FormulasOff, true);
        EXPECT_EQ(Text(wall, n2), Number(5));  // the stored number
        wall->ExtraForWrite().Number[1].Value = 0;
        EXPECT_EQ(Text(wall, n2), Number(0));
    }

    // A date field whose conditional value is a formula gives its number as
    // the time; a plain value leaves the date its own.
    const int start1 = TaskField::Start1;
    wall->ExtraForWrite().UserDates[0] = At(2024, 5, 1, 8);
    list.GetFieldConditions(start1).push_back({L"[53]>3", L"formula([51]+3600)"});
    wall->Plan.Start = At(2024, 3, 4, 8);
    EXPECT_EQ(wall->GetDateValue(start1), At(2024, 3, 4, 9));
    list.GetFieldConditions(start1).front().Value = L"soon";
    EXPECT_EQ(wall->GetDateValue(start1), At(2024, 5, 1, 8));
}

// The refresh visits only the numbers whose settings give something, in
// field order: a sum for a summary alone, formulas for every task, reading
// the numbers stored before them; the rest keep what they hold.
TEST_F(TaskFieldTextTest, RefreshStoresSumsAndFormulasInFieldOrderAndKeepsTheRest) {
    CTaskArray& list = project->Tasks;
    const int n1 = TaskField::Number1, n2 = TaskField::Number1 + 1;
    const int n31 = TaskField::Number31;
    const auto ref = [](int f) { return L"[" + std::to_wstring(f) + L"]"; };
    // Numbers sum their sub-tasks unless told otherwise.
    list.SetMasterFieldSetting(n1, 1);
    list.SetMasterFieldSetting(n2, 0);
    list.SetMasterFieldSetting(TaskField::Number1 + 2, 0);
    list.GetFormulaRef(n2) = ref(n1) + L"*10";
    list.GetFormulaRef(n31) = ref(n2) + L"+1";
    wall->ExtraForWrite().Number[0].Value = 2;
    roof->ExtraForWrite().Number[0].Value = 5;
    wall->ExtraForWrite().Number[2].Value = 9;
    summary->ExtraForWrite().Number[2].Value = 4;
    list.RefreshStoredNumbers();
    EXPECT_EQ(summary->Extra().Number[0].Value, 7.0);
    EXPECT_EQ(summary->Extra().Number[1].Value, 70.0);
    EXPECT_EQ(summary->Extra().Number2[0].Value, 71.0);
    EXPECT_EQ(wall->Extra().Number[0].Value, 2.0);  // a leaf keeps its own
    EXPECT_EQ(wall->Extra().Number[1].Value, 20.0);
    EXPECT_EQ(wall->Extra().Number2[0].Value, 21.0);
    EXPECT_EQ(roof->Extra().Number2[0].Value, 51.0);
    EXPECT_EQ(wall->Extra().Number[2].Value, 9.0);
    EXPECT_EQ(summary->Extra().Number[2].Value, 4.0);
    // One task alone refreshes the same way.
    wall->ExtraForWrite().Number[0].Value = 3;
    wall->RefreshStoredNumbers();
    EXPECT_EQ(wall->Extra().Number2[0].Value, 31.0);
    // Without the sum setting a summary's number is its own.
    list.SetMasterFieldSetting(n1, 0);
    summary->ExtraForWrite().Number[0].Value = 1;
    list.RefreshStoredNumbers();
    EXPECT_EQ(summary->Extra().Number[0].Value, 1.0);
    EXPECT_EQ(summary->Extra().Number2[0].Value, 11.0);
}

// The refresh that a read runs at every task stores the conditional values
// alone, in both ranges of user numbers; a number with a formula but no
// condition, a number with nothing, and a task whose conditions all fail
// keep what they hold.
TEST_F(TaskFieldTextTest, ConditionsOnlyRefreshStoresConditionalValuesAndKeepsTheRest) {
    CTaskArray& list = project->Tasks;
    const int n1 = TaskField::Number1, n2 = TaskField::Number1 + 1, n32 = TaskField::Number31 + 1;
    ASSERT_LT(n32, list.GetFieldCount());
    wall->Plan.Amount = 4;
    list.GetFieldConditions(n1).push_back({L"[53]>0", L"formula([53]*2)"});
    list.GetFieldConditions(n32).push_back({L"[53]>0", L"7"});
    list.GetFormulaRef(n2) = L"[53]+1";
    wall->ExtraForWrite().Number[1].Value = 6;
    wall->ExtraForWrite().Number[2].Value = 9;
    roof->ExtraForWrite().Number[0].Value = 5;
    for (CTask* t : {wall, roof}) t->RefreshStoredNumbers(true);
    EXPECT_EQ(wall->Extra().Number[0].Value, 8.0);
    EXPECT_EQ(wall->Extra().Number2[1].Value, 7.0);
    EXPECT_EQ(wall->Extra().Number[1].Value, 6.0) << "a formula alone is not a condition";
    EXPECT_EQ(wall->Extra().Number[2].Value, 9.0);
    EXPECT_EQ(roof->Extra().Number[0].Value, 5.0) << "no condition holds";
    EXPECT_EQ(roof->Extra().Number2[1].Value, 0.0);
}

TEST_F(TaskFieldTextTest, ConditionsThatReferRoundEndWithAValue) {
    CTaskArray& list = project->Tasks;
    const int a = TaskField::Number1 + 4, b = a + 1, c = a + 2;
    const auto ref = [](int f) { return L"[" + std::to_wstring(f) + L"]"; };
    wall->Plan.Amount = 2;
    // a reads b, b reads c, c reads a again; and a second ring b → c → b.
    list.GetFieldConditions(a).push_back({ref(b) + L">=0", L"formula(" + ref(b) + L"+1)"});
    list.GetFieldConditions(b).push_back({ref(c) + L">=0", L"formula(" + ref(c) + L"+1)"});
    list.GetFieldConditions(c).push_back({ref(a) + L">=0", L"formula(" + ref(a) + L"+[53])"});
    for (int f : {a, b, c}) {
        const std::wstring t = Text(wall, f);
        EXPECT_FALSE(t.empty()) << f;
        EXPECT_TRUE(std::isfinite(wall->GetFieldValue(f))) << f;
        (void)wall->GetDateValue(f);
    }
    // Entering at a: c reads a's stored number (0) and adds the amount, so
    // b is 3 and a is 4.
    EXPECT_EQ(Text(wall, a), Number(4));
    list.GetFieldConditions(c).front() = {ref(b) + L">=0", L"formula(" + ref(b) + L"+1)"};
    EXPECT_FALSE(Text(wall, a).empty());
    list.RefreshStoredNumbers();
    EXPECT_TRUE(std::isfinite(wall->Extra().Number[4].Value));
}

}  // namespace
