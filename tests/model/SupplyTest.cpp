#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/core/Globals.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/options/VexoData.h"
#include "platform/Log.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr int64_t kDay = 28800;  // a working day of the fixture's week
constexpr int64_t kHour = 3600;

// 4 March 2024 is a Monday; 29 February is the Thursday before.
TimeValue On(int month, int day, int hour = 0) { return TIME::MakeTime(2024, month, day, hour, 0, 0); }
TimeValue Mar(int day, int hour = 0) { return On(3, day, hour); }

// A task whose calendar cannot be had: the supply calculation fails on it.
class CFailingTask : public CTask {
public:
    CCalendarRecord* GetCalendarRecord() override { throw CInvalidArgException("no calendar"); }
};

class SupplyTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        project->DurationUnit = DurationUnit::Day;
    }

    CTask* TaskAt(const std::wstring& name, TimeValue start) {
        CTask* t = AddTask(name);
        t->Plan.Start = start;
        t->Plan.Finish = start + 8 * kHour;
        return t;
    }
    CSupply* AddSupply(CTask* t, int64_t lead = 0, CProject* p = nullptr) {
        CSupplyArray& list = (p ? p : project)->Supplies;
        CSupply* s = list.CreateElement();
        s->Task = t;
        s->Lead = CPeriod(lead);
        list.Add(s);
        return s;
    }
    CSupplyPool* AddPool(const std::wstring& code, const std::wstring& name, int64_t lead,
                         CSupplyPool* parent = nullptr) {
        CSupplyPool* p = doc.SupplyPools().CreateElement();
        p->Code = code;
        p->Name = name;
        p->Lead = CPeriod(lead);
        p->Parent = parent;
        doc.SupplyPools().Insert(p, nullptr, nullptr, false);
        return p;
    }
    // A group "G" of three members with leads of one, two and three days.
    CSupplyPool* Group() {
        CSupplyPool* g = AddPool(L"G", L"Group", 0);
        for (int k = 1; k <= 3; ++k) {
            CSupplyPool* m = AddPool(Format(L"M%d", k), Format(L"Member %d", k), k * kDay, g);
            m->Symbol.Shape = k;
            m->Symbol.Size = 10 + k;
        }
        doc.SupplyPools().RenumberOutline();
        return g;
    }
    std::vector<CSupply*> SuppliesOf(CTask* t) {
        std::vector<CSupply*> out;
        for (CBaseData* d : project->Supplies) {
            if (static_cast<CSupply*>(d)->Task == t) out.push_back(static_cast<CSupply*>(d));
        }
        return out;
    }
};

}  // namespace

TEST_F(SupplyTest, SuppliesChainBackFromTheTaskStartByTheirLeads) {
    struct Expect {
        TimeValue date;
        int64_t lead, toTask;
    };
    struct Case {
        const char* what;
        std::vector<Expect> expected;
        std::function<void(CTask*)> build;
    };
    const std::vector<Case> cases = {
        {"two leads of a day each",
         {{Mar(1, 8), kDay, -kDay}, {On(2, 29, 8), kDay, -2 * kDay}},
         [&](CTask* t) {
             AddSupply(t, kDay);
             AddSupply(t, kDay);
         }},
        {"a locked supply keeps its date and the next one is placed before it",
         {{On(2, 27, 10), 30 * kHour, -30 * kHour}, {On(2, 26, 10), kDay, -30 * kHour - kDay}},
         [&](CTask* t) {
             CSupply* locked = AddSupply(t, 5 * kDay);
             locked->Locked = true;
             locked->Date = On(2, 27, 10);
             AddSupply(t, kDay);
         }},
        {"a finished supply keeps its date as well",
         {{On(2, 28, 8), 3 * kDay, -3 * kDay}},
         [&](CTask* t) {
             CSupply* done = AddSupply(t);
             done->Finished = true;
             done->Date = On(2, 28, 8);
         }},
        {"a lead to the task without a lead places the supply from the task start",
         {{Mar(1, 8), kDay, -kDay}},
         [&](CTask* t) { AddSupply(t)->LeadToTask = CPeriod(int64_t(-kDay)); }},
        {"a lead to the task is measured from the task start, the lead from the supply after it",
         {{Mar(1, 8), kDay, -kDay}, {On(2, 27, 8), 3 * kDay, -4 * kDay}},
         [&](CTask* t) {
             AddSupply(t, kDay);
             AddSupply(t)->LeadToTask = CPeriod(int64_t(-4 * kDay));
         }},
        {"without lead or date the supply stands at the task start",
         {{Mar(4, 8), 0, 0}},
         [&](CTask* t) { AddSupply(t); }},
    };
    std::vector<CTask*> tasks;
    for (const Case& c : cases) {
        tasks.push_back(TaskAt(FromUtf8(c.what), Mar(4, 8)));
        c.build(tasks.back());
    }
    // Every task at once, then each task alone: the same dates.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0) project->CalcSupplies(nullptr);
        else
            for (CTask* t : tasks) project->CalcSupplies(t);
        for (size_t k = 0; k < cases.size(); ++k) {
            const Case& c = cases[k];
            std::vector<CSupply*> got = SuppliesOf(tasks[k]);
            ASSERT_EQ(got.size(), c.expected.size()) << c.what;
            ASSERT_EQ(tasks[k]->Supplies.size(), c.expected.size()) << c.what;
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(tasks[k]->Supplies[i], got[i]) << c.what;
                EXPECT_EQ(got[i]->Position, static_cast<int>(i)) << c.what;
                EXPECT_EQ(got[i]->Date, c.expected[i].date) << c.what << " #" << i << " pass " << pass;
                EXPECT_EQ(got[i]->Lead.Seconds, c.expected[i].lead) << c.what << " #" << i;
                EXPECT_EQ(got[i]->LeadToTask.Seconds, c.expected[i].toTask) << c.what << " #" << i;
            }
        }
    }
}

TEST_F(SupplyTest, TheTaskStartOfAnAlapTaskOutsideARunIsItsLateStart) {
    CTask* t = TaskAt(L"Late", Mar(4, 8));
    t->ALAP = true;
    t->LateStart = Mar(6, 8);
    CSupply* s = AddSupply(t, kDay);
    project->CalcSupplies(t);
    EXPECT_EQ(s->Date, Mar(5, 8));
}

TEST_F(SupplyTest, DateEditsKeepTheDateAndDeriveTheLeads) {
    CTask* t = TaskAt(L"Walls", Mar(4, 8));
    CSupply* s = AddSupply(t);
    std::wstring text = L"29.02.24";
    s->SetFieldText(CSupply::DateField, text);
    EXPECT_EQ(s->Date, On(2, 29));
    EXPECT_EQ(s->Lead.Seconds, 2 * kDay);
    EXPECT_EQ(s->LeadToTask.Seconds, -2 * kDay);
    EXPECT_EQ(s->FieldText(CSupply::DateField), L"29.02.24");

    // A date given as a time value is kept the same way, also over a lead
    // to the task that the supply had.
    EXPECT_TRUE(s->SetDateValue(CSupply::DateField, Mar(1, 12)));
    EXPECT_EQ(s->Date, Mar(1, 12));
    EXPECT_EQ(s->Lead.Seconds, 4 * kHour);
    EXPECT_EQ(s->LeadToTask.Seconds, -4 * kHour);

    project->Supplies.ArrayFlags |= CBaseData::FlagLocked;
    EXPECT_FALSE(s->SetDateValue(CSupply::DateField, Mar(1, 8)));
    EXPECT_EQ(s->Date, Mar(1, 12));
}

TEST_F(SupplyTest, LeadEditsMoveTheLeadToTaskUntilTheNextCalculation) {
    CTask* t = TaskAt(L"Roof", Mar(4, 8));
    CSupply* s = AddSupply(t, kDay);
    project->CalcSupplies(nullptr);
    ASSERT_EQ(s->Date, Mar(1, 8));
    std::wstring text = L"+2";
    s->SetFieldText(CSupply::LeadField, text);
    EXPECT_EQ(s->Lead.Seconds, 3 * kDay);
    EXPECT_EQ(s->LeadToTask.Seconds, -3 * kDay);
    EXPECT_EQ(s->Date, Mar(1, 8));
    project->CalcSupplies(nullptr);
    EXPECT_EQ(s->Date, On(2, 28, 8));
}

TEST_F(SupplyTest, LeadToTaskEditPlacesTheSupplyAndTheOthersKeepTheirDates) {
    CTask* t = TaskAt(L"Floor", Mar(4, 8));
    CSupply* first = AddSupply(t, kDay);
    CSupply* second = AddSupply(t, kDay);
    project->CalcSupplies(nullptr);
    ASSERT_EQ(second->Date, On(2, 29, 8));
    // A sign in front changes the lead to the task that the supply has.
    std::wstring text = L"-2";
    second->SetFieldText(CSupply::LeadToTaskField, text);
    EXPECT_EQ(first->Date, Mar(1, 8));
    EXPECT_EQ(first->Lead.Seconds, kDay);
    EXPECT_EQ(second->Date, On(2, 27, 8));
    EXPECT_EQ(second->Lead.Seconds, 3 * kDay);
    EXPECT_EQ(second->LeadToTask.Seconds, -4 * kDay);

    // Without a task the value is only stored.
    CSupply* loose = AddSupply(nullptr);
    text = L"-4";
    loose->SetFieldText(CSupply::LeadToTaskField, text);
    EXPECT_EQ(loose->LeadToTask.Seconds, -4 * kDay);
    EXPECT_EQ(loose->Date, 0);
}

TEST_F(SupplyTest, CodeOrNameOfAPoolLinksTheSupplyToIt) {
    CSupplyPool* steel = AddPool(L"ST", L"Steel", 2 * kDay);
    steel->Symbol.Shape = 4;
    steel->Symbol.Color = 0xFF00FF00u;
    CTask* t = TaskAt(L"Frame", Mar(4, 8));
    CSupply* s = AddSupply(t);
    std::wstring text = L"steel";
    s->SetFieldText(CSupply::NameField, text);
    EXPECT_EQ(s->Master, steel);
    EXPECT_EQ(s->Code, L"ST");
    EXPECT_EQ(s->Name, L"Steel");
    EXPECT_EQ(s->Lead.Seconds, 2 * kDay);
    EXPECT_EQ(s->Symbol.Shape, 4);
    EXPECT_EQ(s->Symbol.Color, 0xFF00FF00u);
    EXPECT_TRUE(s->IsRelatedTo(DataType::SupplyPool, steel, 0, 0));
    EXPECT_TRUE(s->IsRelatedTo(DataType::Task, t, 0, 0));
    EXPECT_TRUE(s->IsRelatedTo(DataType::Project, project, 0, 0));

    // A text that no pool has changes only the text.
    text = L"Wood";
    s->SetFieldText(CSupply::CodeField, text);
    EXPECT_EQ(s->Code, L"Wood");
    EXPECT_EQ(s->Master, steel);

    // In the exchanges a pool without members still gives its values.
    TextFormScope xml(&TextForm::Numeric, true);
    CSupply* other = AddSupply(t);
    text = L"ST";
    other->SetFieldText(CSupply::CodeField, text);
    EXPECT_EQ(other->Master, steel);
    EXPECT_EQ(other->Name, L"Steel");
}

TEST_F(SupplyTest, GroupCodeGivesOneSupplyPerMember) {
    Group();
    CTask* t = TaskAt(L"Facade", Mar(4, 8));
    CSupply* s = AddSupply(t);
    s->Finished = true;
    s->PlanAmount.Value = 7;
    std::wstring text = L"g";
    s->SetFieldText(CSupply::CodeField, text);
    std::vector<CSupply*> got = SuppliesOf(t);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(project->Supplies.GetSize(), 3);
    EXPECT_EQ(got[0], s);
    for (int k = 0; k < 3; ++k) {
        CSupply* g = got[static_cast<size_t>(k)];
        ASSERT_NE(g->Master, nullptr);
        EXPECT_EQ(g->Code, Format(L"M%d", k + 1));
        EXPECT_EQ(g->Name, Format(L"Member %d", k + 1));
        EXPECT_EQ(g->Master->Code, g->Code);
        EXPECT_EQ(g->Lead.Seconds, (k + 1) * kDay);
        EXPECT_EQ(g->Symbol.Shape, k + 1);
        EXPECT_EQ(g->Symbol.Size, 11 + k);
        EXPECT_EQ(g->Task, t);
        // The new ones take over the values of the one given the group.
        EXPECT_TRUE(g->Finished);
        EXPECT_EQ(g->PlanAmount.Value, 7);
    }
    EXPECT_NE(got[1]->Id, got[2]->Id);
    EXPECT_NE(got[1]->Id, s->Id);
    project->CalcSupplies(nullptr);
    ASSERT_EQ(t->Supplies.size(), 3u);
    EXPECT_EQ(static_cast<CSupply*>(t->Supplies[2])->Position, 2);

    // In the exchanges the members are linked but give no values.
    TextFormScope xml(&TextForm::Numeric, true);
    CTask* u = TaskAt(L"Plinth", Mar(4, 8));
    CSupply* x = AddSupply(u, kHour);
    text = L"G";
    x->SetFieldText(CSupply::CodeField, text);
    got = SuppliesOf(u);
    ASSERT_EQ(got.size(), 3u);
    for (CSupply* g : got) {
        ASSERT_NE(g->Master, nullptr);
        EXPECT_EQ(g->Lead.Seconds, kHour);
        EXPECT_EQ(g->Symbol.Shape, 0);
    }
    EXPECT_EQ(got[0]->Code, L"G");
    EXPECT_EQ(got[1]->Master->Code, L"M2");
}

TEST_F(SupplyTest, PoolsAreNumberedInOutlineOrder) {
    CSupplyPool* loose = AddPool(L"L", L"Loose", 0);
    CSupplyPool* g = Group();
    project->CalcSupplies(nullptr);
    EXPECT_EQ(loose->RunningNumber, 0);
    EXPECT_EQ(g->RunningNumber, 1);
    EXPECT_EQ(static_cast<CSupplyPool*>(g->FirstChild)->RunningNumber, 2);
    EXPECT_EQ(g->FieldText(CSupplyPool::HierField).substr(0, 2), L"- ");
}

TEST_F(SupplyTest, PoolDatesSpanTheSuppliesThatNameThem) {
    CSupplyPool* p = AddPool(L"P", L"Panels", 0);
    CSupplyPool* idle = AddPool(L"I", L"Idle", 0);
    idle->EarlyStart = Mar(1);
    idle->EarlyFinish = Mar(2);
    CSupplyPool* hidden = AddPool(L"H", L"Hidden", 0);
    hidden->Hidden = 1;
    hidden->EarlyStart = Mar(1);
    hidden->EarlyFinish = Mar(2);
    CSupplyPool* both = AddPool(L"B", L"Both", 0);

    auto supply = [&](CSupplyPool* pool, TimeValue date, CProject* in = nullptr) {
        CSupply* s = AddSupply(nullptr, 0, in);
        s->Master = pool;
        s->Date = date;
    };
    supply(p, Mar(10));
    supply(p, Mar(3));
    supply(p, 0);  // a supply without a date widens nothing
    supply(hidden, Mar(5));
    auto* second = new CProject;
    doc.AddProject(second);
    supply(both, Mar(6));
    supply(both, Mar(20), second);

    doc.SupplyPools().RecalcDates();
    EXPECT_EQ(p->EarlyStart, Mar(3));
    EXPECT_EQ(p->EarlyFinish, Mar(10));
    EXPECT_EQ(p->FieldText(CSupplyPool::EarlyStartField), L"03.03.24");
    EXPECT_EQ(p->FieldText(CSupplyPool::EarlyFinishField), L"10.03.24");
    EXPECT_EQ(idle->FieldText(CSupplyPool::EarlyStartField), L"");
    EXPECT_EQ(idle->FieldText(CSupplyPool::EarlyFinishField), L"");
    EXPECT_EQ(hidden->EarlyStart, Mar(1));
    EXPECT_EQ(hidden->EarlyFinish, Mar(5));
    EXPECT_EQ(both->EarlyStart, Mar(6));
    EXPECT_EQ(both->EarlyFinish, Mar(20));

    // Text set on the date fields goes into the pool's two numbers.
    std::wstring text = L"12.5";
    p->SetFieldText(CSupplyPool::EarlyStartField, text);
    EXPECT_EQ(p->Number1.Value, 12.5);
    EXPECT_EQ(p->EarlyStart, Mar(3));
}

TEST_F(SupplyTest, RemovedPoolsLeaveNoPointerInSupplies) {
    CSupplyPool* g = Group();
    CSupply* s = AddSupply(TaskAt(L"T", Mar(4, 8)));
    s->Master = static_cast<CSupplyPool*>(g->FirstChild);
    doc.SupplyPools().RemoveItem(g, false);
    EXPECT_EQ(s->Master, nullptr);
    EXPECT_EQ(doc.SupplyPools().GetSize(), 0);
}

TEST_F(SupplyTest, RepeatedSupplyNumbersOfATaskAreNamed) {
    struct Case {
        std::vector<std::wstring> codes;
        int named;  // times the task is named
    };
    const Case cases[] = {
        {{L"3", L"3"}, 1},  {{L"3", L"4", L"3", L"3"}, 2}, {{L"0", L"0"}, 0},
        {{L"11", L"11"}, 0}, {{L"10", L"10"}, 1},          {{L"", L"abc"}, 0},
    };
    for (const Case& c : cases) {
        project->Supplies.RemoveAll();
        project->Tasks.RemoveAllItems(true);
        CTask* t = TaskAt(L"Stairs", Mar(4, 8));
        TaskAt(L"Other", Mar(4, 8));
        for (const auto& code : c.codes) AddSupply(t)->Code = code;
        project->CalcSupplies(nullptr);
        messages.shown.clear();
        EXPECT_EQ(project->CheckSupplyCodes(), c.named == 0);
        if (c.named == 0) {
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        std::wstring label;
        t->GetLabel(label, 19);
        const std::wstring& text = messages.shown[0].text;
        EXPECT_EQ(text.rfind(LoadResString(34970), 0), 0u);
        int count = 0;
        for (size_t at = text.find(label + L"\r\n"); at != std::wstring::npos; at = text.find(label + L"\r\n", at + 1))
            ++count;
        EXPECT_EQ(count, c.named) << c.codes.size();
    }
}

TEST_F(SupplyTest, SortingPutsTheLatestSupplyFirstAndKeepsEqualDatesInOrder) {
    const TimeValue dates[] = {Mar(1), Mar(3), Mar(2), Mar(3), 0, Mar(2)};
    std::vector<CSupply*> made;
    for (TimeValue d : dates) {
        made.push_back(AddSupply(nullptr));
        made.back()->Date = d;
    }
    project->SortSupplies();
    const int order[] = {1, 3, 2, 5, 0, 4};
    ASSERT_EQ(project->Supplies.GetSize(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(project->Supplies.GetAt(i), made[static_cast<size_t>(order[i])]) << i;
        EXPECT_EQ(project->Supplies.GetAt(i)->Index, i);
    }
}

TEST_F(SupplyTest, ACalculationFailureIsReportedAndLogged) {
    std::vector<std::wstring> log;
    SetLogWriter([&](std::wstring_view line) { log.emplace_back(line); });
    auto* bad = new CFailingTask;
    project->Tasks.InsertTask(bad, nullptr, project->Tasks.GetLastRoot(), false, false);
    CTask* good = TaskAt(L"Later", Mar(4, 8));
    AddSupply(bad, kDay);
    CSupply* after = AddSupply(good, kDay);
    EXPECT_NO_THROW(project->CalcSupplies(nullptr));
    SetLogWriter({});
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(L"no calendar"), std::wstring::npos);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::wstring& l) { return l.find(L"no calendar") != std::wstring::npos; }));
    // The failure ends the whole calculation.
    EXPECT_EQ(after->Date, 0);
}

TEST_F(SupplyTest, CopiedPoolsKeepTheirCodesAndGroups) {
    CSupplyPool* g = Group();
    g->Type = 5;
    g->Finished = true;
    g->Date = Mar(2);
    CVexoDocBase other;
    CSupplyPoolArray& copies = other.SupplyPools();
    copies.CopyFrom(doc.SupplyPools());
    ASSERT_EQ(copies.GetSize(), 4);
    auto* cg = static_cast<CSupplyPool*>(copies.FindByFieldText(L"G", CSupplyPool::CodeField));
    ASSERT_NE(cg, nullptr);
    EXPECT_EQ(cg->Name, L"Group");
    EXPECT_EQ(cg->Type, 5);
    EXPECT_TRUE(cg->Finished);
    EXPECT_EQ(cg->Date, Mar(2));
    ASSERT_TRUE(cg->HasChildren());
    auto* first = static_cast<CSupplyPool*>(cg->FirstChild);
    EXPECT_EQ(first->Code, L"M1");
    EXPECT_EQ(first->Lead.Seconds, kDay);
    EXPECT_EQ(first->Symbol.Shape, 1);
    std::vector<int> ids;
    for (CBaseData* d : copies) ids.push_back(d->Id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_GT(ids.front(), 0);
}

TEST_F(SupplyTest, SaveAndLoadKeepEveryEditableField) {
    CSupplyPool* g = Group();
    CSupplyPool* m2 = static_cast<CSupplyPool*>(g->FirstChild->NextSibling());
    g->Type = 3;
    g->InUse = false;
    m2->Date = Mar(2);
    m2->Finished = true;
    int field = CSupplyPool::EarlyStartField;
    for (const wchar_t* v : {L"1.5", L"2.25", L"3", L"4", L"5", L"6", L"7"}) {
        std::wstring text = v;
        m2->SetFieldText(field, text);
        field = field == CSupplyPool::EarlyFinishField ? CSupplyPool::DurField : field + 1;
    }
    m2->SetProperty(L"Note", L"kept");

    CTask* t = TaskAt(L"Walls", Mar(4, 8));
    CSupply* s = AddSupply(t, kDay);
    s->Code = L"7";
    s->Name = L"Member 2";
    s->Master = m2;
    s->Locked = true;
    s->Date = Mar(1, 10);
    s->Finished = true;
    s->Symbol.Shape = 2;
    s->Symbol.Color = 0xFF123456u;
    s->Symbol.Size = 14;
    s->Symbol.LineWidth = 2;
    s->Type = 9;
    const wchar_t* numbers[] = {L"1.25", L"2.5", L"3.75", L"4", L"5.5", L"6", L"7.125"};
    for (int k = 0; k < 7; ++k) {
        std::wstring text = numbers[k];
        s->SetFieldText(CSupply::StartPosField + k, text);
    }
    s->Font.FaceName = L"Courier New";
    s->Font.Size = 9;
    CSupply* plain = AddSupply(t, 2 * kDay);
    plain->Code = L"1";
    project->CalcSupplies(nullptr);

    auto texts = [](CBaseData* d, int from, int to) {
        std::vector<std::wstring> out;
        for (int f = from; f <= to; ++f) out.push_back(d->FieldText(f));
        return out;
    };
    std::vector<std::vector<std::wstring>> supplies, pools;
    for (CBaseData* d : project->Supplies) supplies.push_back(texts(d, 10, 29));
    for (CBaseData* d : doc.SupplyPools()) pools.push_back(texts(d, 10, 26));
    ASSERT_EQ(supplies[0][CSupply::FontField - 10], s->Font.ToString());

    for (int revision : {406, 274, 273}) {
        const Image img = SaveImage(revision, [&](CVexoArchive& ar) {
            doc.SupplyPools().SerializeAll(ar);
            project->Supplies.SerializeState(ar);
        });
        // Nothing of the stored values stays behind in the property bags.
        std::wstring value;
        EXPECT_FALSE(s->FindProperty(L"Type", value));
        EXPECT_FALSE(m2->FindProperty(L"InUse", value));
        LoadImage(img, [&](CVexoArchive& ar) {
            doc.SupplyPools().SerializeAll(ar);
            project->Supplies.SerializeState(ar);
        });
        ASSERT_EQ(project->Supplies.GetSize(), 2) << revision;
        ASSERT_EQ(doc.SupplyPools().GetSize(), 4) << revision;
        for (int i = 0; i < 2; ++i) {
            std::vector<std::wstring> now = texts(project->Supplies.GetAt(i), 10, 29);
            // Locked travels in a revision stream of later documents only.
            if (revision <= 277) now[CSupply::LockedField - 10] = supplies[static_cast<size_t>(i)][CSupply::LockedField - 10];
            EXPECT_EQ(now, supplies[static_cast<size_t>(i)]) << "supply " << i << " revision " << revision;
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(texts(doc.SupplyPools().GetAt(i), 10, 26), pools[static_cast<size_t>(i)])
                << "pool " << i << " revision " << revision;
        }
        auto* loaded = static_cast<CSupply*>(project->Supplies.GetAt(0));
        EXPECT_EQ(loaded->Task, t);
        ASSERT_NE(loaded->Master, nullptr);
        EXPECT_EQ(loaded->Master->Code, L"M2");
        EXPECT_EQ(loaded->Font.FaceName, L"Courier New");
        EXPECT_EQ(loaded->Locked, revision > 277);
        EXPECT_FALSE(loaded->FindProperty(L"Dur", value));
        auto* pool = static_cast<CSupplyPool*>(loaded->Master);
        EXPECT_FALSE(pool->FindProperty(L"Hier", value));
        EXPECT_TRUE(pool->FindProperty(L"Note", value));
        EXPECT_EQ(pool->Number1.Value, 1.5);
        s = loaded;
        m2 = pool;
        if (revision > 277) continue;
        s->Locked = true;
    }
}

TEST_F(SupplyTest, ASupplyOfAnOlderFileHasTheDefaults) {
    CTask* t = TaskAt(L"Walls", Mar(4, 8));
    CSupply* s = AddSupply(t, kDay);
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { project->Supplies.SerializeState(ar); });
    s->Type = 4;
    s->Dur.Value = 2;
    s->Font.FaceName = L"Courier New";
    // The same record read again: values it does not hold are the defaults.
    LoadImage(img, [&](CVexoArchive& ar) { project->Supplies.SerializeState(ar); });
    auto* loaded = static_cast<CSupply*>(project->Supplies.GetAt(0));
    EXPECT_EQ(loaded->Type, 0);
    EXPECT_EQ(loaded->Dur.Value, 0);
    EXPECT_EQ(loaded->Font.FaceName, L"Arial");
}

TEST_F(SupplyTest, StoredTextListsBeyondThePoolCollectionsOwnAreDropped) {
    CSupplyPoolArray& pools = doc.SupplyPools();
    AddPool(L"P", L"Panels", 0);
    pools.InitValueLists();
    pools.ValueLists.resize(32);
    pools.ValueListCount = 32;
    pools.ValueLists[0] = {L"first"};
    pools.ValueLists[29] = {L"last"};
    pools.ValueLists[31] = {L"beyond", L"more"};
    pools.DateFormat = L"%Y-%m-%d";
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { pools.SerializeAll(ar); });
    pools.InitValueLists();
    pools.DateFormat.clear();
    LoadImage(img, [&](CVexoArchive& ar) { pools.SerializeAll(ar); });
    EXPECT_EQ(pools.ValueListCount, 30);
    ASSERT_EQ(pools.ValueLists.size(), 30u);
    EXPECT_EQ(pools.ValueLists[0], std::vector<std::wstring>{L"first"});
    EXPECT_EQ(pools.ValueLists[29], std::vector<std::wstring>{L"last"});
    // What follows the lists is read in step.
    EXPECT_EQ(pools.DateFormat, L"%Y-%m-%d");
    EXPECT_EQ(pools.GetSize(), 1);
}

TEST_F(SupplyTest, XmlNumbersAreStoredSixfold) {
    CSupply* s = AddSupply(nullptr);
    std::wstring text = L"5";
    s->SetFieldTextPlain(CSupply::PlanAmountField, text);
    EXPECT_EQ(s->PlanAmount.Value, 30);
    CSupplyPool* p = AddPool(L"P", L"", 0);
    p->SetFieldTextPlain(CSupplyPool::ActHourField, text);
    EXPECT_EQ(p->ActHour.Value, 30);
    std::wstring label;
    p->GetLabel(label, 12);
    EXPECT_EQ(label, L"P ");
    // A number text without a value stores 0.
    text = L"";
    s->SetFieldText(CSupply::DurField, text);
    EXPECT_EQ(s->Dur.Value, 0);
}

TEST_F(SupplyTest, LabelWithoutATaskReadsNameDateAndLead) {
    CSupply* s = AddSupply(nullptr, kDay);
    s->Name = L"Glass";
    s->Date = Mar(1);
    std::wstring label;
    s->GetLabel(label, 0);
    EXPECT_EQ(label, L"Glass  01.03.24  " + s->FieldText(CSupply::LeadField));
}

TEST_F(SupplyTest, CollectionsAnswerTheirCataloguesAndColumns) {
    CFieldDef def;
    project->Supplies.GetFieldDef(CSupply::DateField, &def);
    EXPECT_EQ(def.CodeName, L"Date");
    EXPECT_EQ(def.Position, 1);
    EXPECT_EQ(def.Flags & FieldBit::Shown, FieldBit::Shown);
    project->Supplies.GetFieldDef(CSupply::DurField, &def);
    EXPECT_EQ(def.CodeName, L"Dur");
    EXPECT_EQ(def.Position, 0);
    EXPECT_EQ(def.Flags & FieldBit::Shown, 0u);
    doc.SupplyPools().GetFieldDef(CSupplyPool::InUseField, &def);
    EXPECT_EQ(def.CodeName, L"InUse");
    EXPECT_EQ(def.Flags & FieldBit::Shown, 0u);
    std::vector<DefaultColumn> columns;
    project->Supplies.GetDefaultColumns(columns, false);
    ASSERT_EQ(columns.size(), 9u);
    EXPECT_EQ(columns[4].field, 29);
    doc.SupplyPools().GetDefaultColumns(columns, true);
    EXPECT_EQ(columns.size(), 1u);
    EXPECT_EQ(doc.GetDataArray(DataType::Supply, 0), &project->Supplies);
    EXPECT_EQ(doc.GetDataArray(DataType::SupplyPool, -1), &doc.SupplyPools());
    std::wstring sql;
    doc.SupplyPools().GetCreateTableSql(sql);
    EXPECT_EQ(sql.rfind(L"CREATE TABLE", 0), 0u);
    EXPECT_NE(sql.find(L"SupplyPool"), std::wstring::npos);
}

TEST_F(SupplyTest, AProcurementRowFillsTheSupplyOfItsTask) {
    AddPool(L"5", L"Windows", 3 * kDay);
    CTask* t = TaskAt(L"Glazing", Mar(11, 8));
    CSupplyProcurementRecord row;
    row.TaskNumber = t->Id + 0.7;
    row.Code = L"5";
    row.LeadDays = 2;
    row.Planned = {2024, 3, 6, 8, 0, 0};
    row.Done = {1970, 1, 1, 0, 0, 0};
    row.Created = {2024, 1, 2, 9, 30, 0};
    row.IdNumber = 77.9;
    CSupply* s = AddSupply(nullptr);
    s->CreateFromProcurementRecord(row);
    EXPECT_EQ(s->Task, t);
    EXPECT_EQ(s->Code, L"5");
    EXPECT_EQ(s->Name, L"Windows");
    EXPECT_EQ(s->LeadToTask.Seconds, 2 * kDay);
    EXPECT_EQ(s->Date, Mar(6, 8));
    EXPECT_FALSE(s->Finished);
    EXPECT_EQ(s->Created, TIME::MakeTime(2024, 1, 2, 9, 30, 0));
    EXPECT_EQ(s->Id, 77);

    row.Done = {2024, 3, 7, 12, 0, 0};
    CSupply* done = AddSupply(nullptr);
    done->CreateFromProcurementRecord(row);
    EXPECT_EQ(done->Date, Mar(7, 12));
    EXPECT_TRUE(done->Finished);

    // A row of a task the project lacks changes nothing.
    row.TaskNumber = 9999;
    CSupply* none = AddSupply(nullptr);
    none->Name = L"kept";
    none->CreateFromProcurementRecord(row);
    EXPECT_EQ(none->Task, nullptr);
    EXPECT_EQ(none->Name, L"kept");
    EXPECT_EQ(none->Code, L"");
}

TEST_F(SupplyTest, LockedSuppliesRefuseEditsThroughTheirFieldFlags) {
    CSupply* s = AddSupply(nullptr);
    EXPECT_TRUE(s->IsFieldEditable(CSupply::CodeField));
    EXPECT_TRUE(s->IsFieldEditable(-1));
    s->Flags |= CBaseData::FlagLocked;
    EXPECT_FALSE(s->IsFieldEditable(CSupply::CodeField));
    EXPECT_TRUE(s->IsFieldEditable(-1));
    EXPECT_FALSE(s->SetDateValue(CSupply::DateField, Mar(1)));
    CSupplyPool* p = AddPool(L"P", L"Pipes", 0);
    doc.SupplyPools().ArrayFlags |= CBaseData::FlagLocked;
    EXPECT_FALSE(p->IsFieldEditable(CSupplyPool::NameField));
}

TEST_F(SupplyTest, ASecondaryDocumentKeepsItsPoolsOrDropsTheReadOnes) {
    CVexoDocBase source;
    for (const wchar_t* code : {L"A", L"B"}) {
        CSupplyPool* p = source.SupplyPools().CreateElement();
        p->Code = code;
        source.SupplyPools().Insert(p, nullptr, nullptr, false);
    }
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { source.SupplyPools().SerializeAll(ar); });
    CSupplyPool* own = AddPool(L"OWN", L"Own", 0);

    doc.MergeLoad = true;
    LoadImage(img, [&](CVexoArchive& ar) { doc.SupplyPools().SerializeAll(ar); });
    ASSERT_EQ(doc.SupplyPools().GetSize(), 3);
    EXPECT_EQ(doc.SupplyPools().GetAt(0), own);
    EXPECT_EQ(doc.SupplyPools().GetPool(2)->Code, L"B");
    std::vector<std::wstring> order;
    doc.SupplyPools().ForEachInOutline([&](CBaseHier* h) { order.push_back(static_cast<CSupplyPool*>(h)->Code); });
    EXPECT_EQ(order, (std::vector<std::wstring>{L"OWN", L"A", L"B"}));

    doc.DiscardReading = true;
    LoadImage(img, [&](CVexoArchive& ar) { doc.SupplyPools().SerializeAll(ar); });
    EXPECT_EQ(doc.SupplyPools().GetSize(), 3);
    doc.MergeLoad = doc.DiscardReading = false;

    LoadImage(img, [&](CVexoArchive& ar) { doc.SupplyPools().SerializeAll(ar); });
    ASSERT_EQ(doc.SupplyPools().GetSize(), 2);
    EXPECT_EQ(doc.SupplyPools().GetPool(0)->Code, L"A");
}
