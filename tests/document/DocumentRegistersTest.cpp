// The document's registers: built from the value lists of their source
// collections, summed over every project's tasks and assignments and over
// the places, on one thread or many, and reached by bookmarks of a file.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "DocumentFixture.h"
#include "UndoFixture.h"
#include "model/registers/Registers.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/core/Time.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

// The register texts the generated documents use. "V1" joins no value
// list, which holds "v1" already (the lists ignore case), and is counted in
// no row, whose texts compare with case.
const std::vector<std::wstring> kValues = {L"v0", L"v1", L"v2", L"V1"};
const std::vector<std::wstring> kListed = {L"v0", L"v1", L"v2"};
constexpr int kTexts[] = {0, 1, 29};

// Sets the thread limit of the program's loops while it lives.
struct ThreadSetting {
    explicit ThreadSetting(int threads) : saved(omp_get_max_threads()) { omp_set_num_threads(threads); }
    ~ThreadSetting() { omp_set_num_threads(saved); }
    int saved;
};

class DocumentRegistersTest : public DocumentTest {
protected:
    void TearDown() override {
        CVexoLockList::Instance().ReleaseAll();
        DocumentTest::TearDown();
    }

    // Three projects of tasks with an assignment each, and places, whose
    // texts 1, 2 and 30 cycle through the values in different steps.
    static void Generate(CVexoDoc& doc) {
        Fill(doc);
        auto* resource = static_cast<CResourcePool*>(doc.ResourcePools().GetAt(0));
        CPlace* top = static_cast<CPlace*>(doc.GetPlaceArray().GetAt(0));
        std::vector<CPlace*> places;
        for (int i = 0; i < 6; ++i) {
            auto* place = static_cast<CPlace*>(doc.GetPlaceArray().NewElement());
            place->Code = Format(L"P%d", i);
            place->Name = Format(L"Place %d", i);
            place->Plan.Amount = 10.0 * (i + 1);
            place->Plan.CostTask = 100.0 * (i + 1);
            for (int k : kTexts) place->Text[static_cast<size_t>(k)] = kValues[static_cast<size_t>((i + k) % 4)];
            doc.GetPlaceArray().Insert(place, nullptr, i == 0 ? top : nullptr, false);
            places.push_back(place);
        }
        for (int k : kTexts)
            for (const auto& v : kValues) doc.GetPlaceArray().AddToValueList(k, v);
        const wchar_t* codes[3] = {L"N1", L"S2", L"E3"};
        for (int p = 0; p < 3; ++p) {
            CProject* project = p == 0 ? doc.GetProject(0) : new CProject;
            if (p > 0) doc.AddProject(project);
            project->Code = codes[p];
            project->Name = Format(L"Project %d", p);
            for (int i = 0; i < 12; ++i) {
                auto* t = static_cast<CTask*>(project->Tasks.NewElement());
                t->Name = Format(L"%ls task %d", codes[p], i);
                t->Plan.Start = TIME::MakeTime(2026, 3, 2 + i % 5, 8);
                t->Plan.Dur = (1 + i % 3) * 8 * 3600;
                t->Plan.CostTask = 1000.0 * (p + 1) + 10.0 * i;
                t->Plan.Hour = 8.0 * (1 + i % 4);
                // Texts only: the load gives them to the value lists.
                for (int k : kTexts)
                    t->ExtraForWrite().Text[static_cast<size_t>(k)] =
                        kValues[static_cast<size_t>((i * (k + 1) + p) % 4)];
                project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
                // The places take their values from their tasks.
                t->SetPlace(places[static_cast<size_t>((i + p) % 6)], false);
                auto* a = static_cast<CRes*>(project->Assignments.NewElement());
                a->Code = resource->Code;
                a->Name = resource->Name;
                a->Plan.Hour = 4.0 + i;
                a->Plan.Cost = 50.0 * (i + 1);
                for (int k : kTexts) a->Text[k] = kValues[static_cast<size_t>((i + 2 * p + k) % 4)];
                project->Assignments.Add(a);
                t->AttachAssignment(a);
            }
        }
        doc.RelinkData(0);
        doc.RecalcAll();
    }

    // Saved with a file for each project, and opened again.
    std::unique_ptr<CVexoDoc> SavedAndOpened() {
        std::wstring path;
        {
            CVexoDoc doc;
            Generate(doc);
            doc.SaveProjectsToOwnFiles = true;
            host.Push(Msg::IdYes);
            path = dir.File("Site.vxd");
            EXPECT_TRUE(doc.DoSave(&path, true));
            doc.OnCloseDocument();
        }
        auto doc = std::make_unique<CVexoDoc>();
        EXPECT_TRUE(doc->OnOpenDocument(path)) << ToUtf8(doc->LastLoadError);
        return doc;
    }

    // Every row of every register, with what it sums, as text.
    static std::wstring Rows(CVexoDoc& doc) {
        std::wostringstream s;
        s.precision(17);
        for (int k = 0; k < 30; ++k) {
            for (CBaseData* d : *doc.GetTaskReg(k)) {
                auto* t = static_cast<CTask*>(d);
                s << L"T" << k << L" " << t->Name << L" " << t->Plan.CostAll << L" " << t->Plan.CostTask << L" "
                  << t->Plan.Hour << L" " << t->Plan.Start << L" " << t->Plan.Finish << L" " << t->Plan.Dur << L"\n";
            }
            for (CBaseData* d : *doc.GetResReg(k)) {
                auto* r = static_cast<CRes*>(d);
                s << L"R" << k << L" " << r->Name << L" " << r->Plan.Cost << L" " << r->Plan.Hour << L" "
                  << r->RegisterStart << L" " << r->RegisterFinish << L"\n";
            }
            for (CBaseData* d : *doc.GetProjReg(k)) {
                auto* t = static_cast<CTask*>(d);
                s << L"J" << k << L" " << t->Name << L" " << t->Plan.CostAll << L" " << t->Plan.Hour << L"\n";
            }
            for (CBaseData* d : *doc.GetPlaceReg(k)) {
                auto* p = static_cast<CPlace*>(d);
                s << L"P" << k << L" " << p->Name << L" " << p->Plan.Amount << L" " << p->Plan.CostTask << L"\n";
            }
        }
        return s.str();
    }

    static std::vector<std::wstring> Names(CBaseArray& reg) {
        std::vector<std::wstring> names;
        for (CBaseData* d : reg) {
            if (auto* t = dynamic_cast<CTask*>(d)) names.push_back(t->Name);
            else if (auto* r = dynamic_cast<CRes*>(d)) names.push_back(r->Name);
            else if (auto* p = dynamic_cast<CPlace*>(d)) names.push_back(p->Name);
        }
        return names;
    }
};

TEST_F(DocumentRegistersTest, RowsOfALoadedDocumentSumWhatTheyStandFor) {
    auto doc = SavedAndOpened();
    ASSERT_EQ(doc->Projects().GetSize(), 3);
    doc->RebuildLookupIndexes(0, -1);
    for (int k : kTexts) {
        SCOPED_TRACE(k);
        const size_t uk = static_cast<size_t>(k);
        // The tasks' and assignments' texts reached the lists the registers
        // are built from.
        // In the order the texts were met.
        auto sorted = [](std::vector<std::wstring> names) {
            std::sort(names.begin(), names.end());
            return names;
        };
        ASSERT_EQ(sorted(Names(*doc->GetTaskReg(k))), kListed);
        ASSERT_EQ(sorted(Names(*doc->GetResReg(k))), kListed);
        ASSERT_EQ(sorted(Names(*doc->GetPlaceReg(k))), kListed);
        double placeTotal = 0;
        for (size_t j = 0; j < kListed.size(); ++j) {
            SCOPED_TRACE(j);
            auto* row = static_cast<CTask*>(doc->GetTaskReg(k)->GetAt(static_cast<int>(j)));
            const std::wstring v = row->Name;
            auto* res = static_cast<CRes*>(doc->GetResReg(k)->GetAt(static_cast<int>(j)));
            const std::wstring resValue = res->Name;
            auto* placeRow = static_cast<CPlace*>(doc->GetPlaceReg(k)->GetAt(static_cast<int>(j)));
            const std::wstring placeValue = placeRow->Name;
            double cost = 0, hours = 0;
            TimeValue start = 0, finish = 0;
            int tasks = 0;
            double resCost = 0, resHours = 0;
            TimeValue resStart = 0, resFinish = 0;
            for (CBaseData* pd : doc->Projects()) {
                auto* p = static_cast<CProject*>(pd);
                for (CBaseData* td : p->Tasks) {
                    auto* t = static_cast<CTask*>(td);
                    if (t->Extra().Text[uk] != v) continue;
                    ++tasks;
                    cost += t->Plan.CostAll;
                    hours += t->Plan.Hour;
                    if (t->Plan.Start > 0 && (start == 0 || t->Plan.Start < start)) start = t->Plan.Start;
                    finish = std::max(finish, t->Plan.Finish);
                }
                for (CBaseData* ad : p->Assignments) {
                    auto* a = static_cast<CRes*>(ad);
                    if (a->Text[k] != resValue) continue;
                    resCost += a->Plan.Cost;
                    resHours += a->Plan.Hour;
                    if (resStart == 0 || a->GetStart() < resStart) resStart = a->GetStart();
                    resFinish = std::max(resFinish, a->GetFinish());
                }
            }
            ASSERT_GT(tasks, 0);
            EXPECT_DOUBLE_EQ(row->Plan.CostAll, cost);
            EXPECT_DOUBLE_EQ(row->Plan.Hour, hours);
            EXPECT_EQ(row->Plan.Start, start);
            EXPECT_EQ(row->Plan.Finish, finish);
            EXPECT_DOUBLE_EQ(res->Plan.Cost, resCost);
            EXPECT_DOUBLE_EQ(res->Plan.Hour, resHours);
            EXPECT_EQ(res->RegisterStart, resStart);
            EXPECT_EQ(res->RegisterFinish, resFinish);
            double amount = 0, placeCost = 0;
            doc->GetPlaceArray().ForEachInOutline([&](CBaseHier* h) {
                auto* place = static_cast<CPlace*>(h);
                if (place->Text[uk] != placeValue) return;
                amount += place->Plan.Amount;
                // A register place takes the resources' cost as its own.
                placeCost += place->Plan.CostTask + place->Plan.CostRes;
            });
            placeTotal += placeCost;
            EXPECT_DOUBLE_EQ(placeRow->Plan.Amount, amount);
            EXPECT_DOUBLE_EQ(placeRow->Plan.CostTask, placeCost);
        }
        EXPECT_GT(placeTotal, 0);
    }
    // One thread and eight sum the same rows.
    std::wstring one, eight;
    {
        ThreadSetting threads(1);
        doc->RecalcRegisters();
        one = Rows(*doc);
    }
    {
        ThreadSetting threads(8);
        doc->RecalcRegisters();
        eight = Rows(*doc);
    }
    EXPECT_FALSE(one.empty());
    EXPECT_EQ(one, eight);
    doc->OnCloseDocument();
}

// The register sums against the per-addition sums of a row: on a generated
// document with sub-tasks, assignments summing and not summing their hours,
// missing values, negative and zero amounts and durations, every value the
// sums write must come out bit for bit as AddValuesOf and AddFrom leave it,
// under each setting of the number and amount sums and the unit-hour lock,
// and for rows that are not group rows.
TEST_F(DocumentRegistersTest, RowsSumAsAddingTheElementsOneByOne) {
    struct Case {
        const char* name;
        bool everyNumberSummed;
        bool amountsSummed;
        bool unitHoursLocked;
        bool groupRows;
    };
    const Case cases[] = {
        {"every number and amount summed", true, true, false, true},
        {"some numbers and the plan amount not summed", false, false, false, true},
        {"unit hours locked", true, true, true, true},
        // Rows made by hand sum as ordinary tasks.
        {"rows that are not group rows", false, true, false, false},
    };
    const std::vector<std::wstring> texts = {L"a", L"b", L"c", L"A", L""};
    const std::vector<std::wstring> listed = {L"a", L"b", L"a", L"c", L""};
    const int registers[] = {0, 5, 29};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVexoDoc doc;
        std::mt19937 random(7);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // Values with the missing-value mark, zero and negative among them.
        auto number = [&] {
            const int r = pick(10);
            return r == 0 ? NoValue : r == 1 ? 0.0 : r == 2 ? -2.5 * pick(40) : 0.25 * pick(4000);
        };
        auto moment = [&] { return pick(4) == 0 ? TimeValue(0) : TimeValue(1767225600) + 3600 * pick(5000); };
        auto fillBlock = [&](BASECALC& b) {
            b.Start = moment();
            b.Finish = b.Start ? b.Start + 3600 * pick(200) : moment();
            b.Amount = number();
            b.DayCapac = number();
            b.HourCapac = number();
            b.Dur = pick(3) == 0 ? 0 : 1800 * pick(400);
            for (double* v : {&b.CostAll, &b.CostTask, &b.CostSubTask, &b.CostRes, &b.IncomeAll, &b.IncomeTask,
                              &b.IncomeSubTask, &b.IncomeRes, &b.Profit, &b.Hour, &b.UnitCost, &b.HourCost}) *v = number();
            for (int k = 0; k < BASECALC::kTypes; ++k) b.CostType[k] = number(), b.IncomeType[k] = number();
        };
        auto fillResBlock = [&](BASECALC_RES& b) {
            for (double* v : {&b.Pcs, &b.Hour, &b.Amount, &b.Cost, &b.Income, &b.Profit, &b.UnitHour}) *v = number();
            b.Dur = pick(3) == 0 ? 0 : 1800 * pick(400);
            b.Start = moment();
            b.Finish = pick(5) == 0 ? -1 : moment();
        };
        CBaseArray* fields = doc.GetDataArray(DataType::Task);
        ASSERT_NE(fields, nullptr);
        for (int i = 0; i < kTaskUserFields; ++i) {
            fields->SetMasterFieldSetting(TaskField::Number1 + i, c.everyNumberSummed || i % 4 != 1 ? 1 : 0);
            fields->SetMasterFieldSetting(TaskField::Number31 + i, c.everyNumberSummed || i % 5 != 2 ? 1 : 0);
        }
        fields->SetMasterFieldSetting(TaskField::PlanAmount, c.amountsSummed ? 1 : 0);
        fields->SetMasterFieldSetting(TaskField::ActAmount, 1);
        doc.LockedUnitHour = c.unitHoursLocked;
        int parents = 0, summing = 0;
        for (int p = 0; p < 2; ++p) {
            CProject* project = p == 0 ? doc.GetProject(0) : new CProject;
            if (p > 0) doc.AddProject(project);
            CTask* parent = nullptr;
            for (int i = 0; i < 90; ++i) {
                auto* t = static_cast<CTask*>(project->Tasks.NewElement());
                for (BASECALC* b : {&t->Plan, &t->EditAct(), &t->Rem, &t->TgtForWrite()}) fillBlock(*b);
                for (size_t k = 0; k < kTaskUserFields; ++k)
                    t->ExtraForWrite().Number[k].Value = number(), t->ExtraForWrite().Number2[k].Value = number();
                t->CommCost.Value = number();
                t->ActMoment = moment();
                for (TimeValue* d : {&t->LateStart, &t->LateFinish, &t->MustStart, &t->MustFinish, &t->StartNoEarlier,
                                     &t->StartNoLater, &t->FinishNoEarlier, &t->FinishNoLater}) *d = moment();
                for (int k : registers)
                    t->ExtraForWrite().Text[static_cast<size_t>(k)] = texts[static_cast<size_t>(pick(5))];
                // Every eighth task heads the next ones.
                project->Tasks.CBaseArray::Add(t);
                project->Tasks.LinkAt(i % 8 == 0 ? nullptr : parent, t, nullptr);
                if (i % 8 == 0) parent = t;
                for (int n = pick(3); n > 0; --n) {
                    auto* a = static_cast<CRes*>(project->Assignments.NewElement());
                    for (BASECALC_RES* b : {&a->Plan, &a->Act, &a->Rem, &a->Tgt}) fillResBlock(*b);
                    for (int k = 0; k < CRes::kUserFields; ++k) a->Number[k].Value = number();
                    a->ActMoment = moment();
                    a->CalcHours = pick(3);
                    for (int k : registers) a->Text[k] = texts[static_cast<size_t>(pick(5))];
                    project->Assignments.Add(a);
                    t->AttachAssignment(a);
                    summing += i % 8 == 0 && a->CalcHours == HourMode::SumHoursToTask;
                }
            }
        }
        for (CBaseData* pd : doc.Projects())
            for (CBaseData* td : static_cast<CProject*>(pd)->Tasks) parents += static_cast<CTask*>(td)->HasChildren();
        ASSERT_GT(parents, 0);
        ASSERT_GT(summing, 0);
        for (int k : registers) {
            doc.TaskPools().ValueLists[static_cast<size_t>(k)] = listed;
            doc.ResourcePools().ValueLists[static_cast<size_t>(k)] = listed;
        }
        doc.RegisterRebuildPending = true;
        doc.RebuildLookupIndexes(0, -1);
        if (!c.groupRows) {
            for (int k : registers)
                for (CBaseData* d : *doc.GetTaskReg(k)) static_cast<CTask*>(d)->IsGroupRow = 0;
            doc.RecalcRegisters();
        }

        // A task's block keeps its types behind a pointer; an assignment's is plain.
        auto same = [](const auto& a, const auto& b) {
            if constexpr (requires { a.SameBits(b); }) return a.SameBits(b);
            else return std::memcmp(&a, &b, sizeof(a)) == 0;
        };
        // A task reads its target block through Tgt(), an assignment holds it.
        auto targetOf = [](const auto& x) -> const auto& {
            if constexpr (requires { x.Tgt(); }) return x.Tgt();
            else return x.Tgt;
        };
        auto actualOf = [](const auto& x) -> const auto& {
            if constexpr (requires { x.ReadAct(); }) return x.ReadAct();
            else return x.Act;
        };
        auto sameBlocks = [&](const auto& a, const auto& b) {
            EXPECT_TRUE(same(a.Plan, b.Plan));
            EXPECT_TRUE(same(actualOf(a), actualOf(b)));
            EXPECT_TRUE(same(a.Rem, b.Rem));
            EXPECT_TRUE(same(targetOf(a), targetOf(b)));
            EXPECT_EQ(a.ActMoment, b.ActMoment);
        };
        auto sameNumbers = [&](const CTask& a, const CTask& b) {
            EXPECT_TRUE(same(a.Extra().Number, b.Extra().Number));
        };
        auto sameNumbersOf = [&](const CRes& a, const CRes& b) { EXPECT_TRUE(same(a.Number, b.Number)); };
        int summed = 0;
        for (int k : registers) {
            SCOPED_TRACE(k);
            const size_t uk = static_cast<size_t>(k);
            CRegArray* reg = doc.GetTaskReg(k);
            ASSERT_EQ(reg->GetSize(), static_cast<int>(listed.size()));
            for (int r = 0; r < reg->GetSize(); ++r) {
                SCOPED_TRACE(r);
                auto* row = static_cast<CTask*>(reg->GetAt(r));
                std::unique_ptr<CTask> plain(static_cast<CTask*>(reg->NewElement()));
                plain->IsGroupRow = c.groupRows;
                plain->ClearSums();
                for (CBaseData* pd : doc.Projects()) {
                    for (CBaseData* td : static_cast<CProject*>(pd)->Tasks) {
                        auto* t = static_cast<CTask*>(td);
                        if (t->Extra().Text[uk] == row->Extra().Text[uk]) plain->AddValuesOf(*t), ++summed;
                    }
                }
                sameBlocks(*row, *plain);
                sameNumbers(*row, *plain);
                EXPECT_TRUE(same(row->EffortValues(), plain->EffortValues()));
                EXPECT_TRUE(same(row->Extra().Number2, plain->Extra().Number2));
                EXPECT_TRUE(same(row->CommCost.Value, plain->CommCost.Value));
                EXPECT_EQ(row->OverallStart, plain->OverallStart);
                EXPECT_EQ(row->OverallFinish, plain->OverallFinish);
                EXPECT_EQ(row->LateStart, plain->LateStart);
                EXPECT_EQ(row->LateFinish, plain->LateFinish);
                EXPECT_EQ(row->MustStart, plain->MustStart);
                EXPECT_EQ(row->MustFinish, plain->MustFinish);
                EXPECT_EQ(row->StartNoEarlier, plain->StartNoEarlier);
                EXPECT_EQ(row->StartNoLater, plain->StartNoLater);
                EXPECT_EQ(row->FinishNoEarlier, plain->FinishNoEarlier);
                EXPECT_EQ(row->FinishNoLater, plain->FinishNoLater);
            }
            CResRegArray* resReg = doc.GetResReg(k);
            ASSERT_EQ(resReg->GetSize(), static_cast<int>(listed.size()));
            for (int r = 0; r < resReg->GetSize(); ++r) {
                SCOPED_TRACE(r);
                auto* row = static_cast<CRes*>(resReg->GetAt(r));
                std::unique_ptr<CRes> plain(static_cast<CRes*>(resReg->NewElement()));
                plain->IsRegister = true;
                plain->ClearValues();
                for (CBaseData* pd : doc.Projects()) {
                    for (CBaseData* ad : static_cast<CProject*>(pd)->Assignments) {
                        auto* a = static_cast<CRes*>(ad);
                        if (a->Text[k] == row->Text[k]) plain->AddFrom(*a), ++summed;
                    }
                }
                sameBlocks(*row, *plain);
                sameNumbersOf(*row, *plain);
                EXPECT_EQ(row->RegisterStart, plain->RegisterStart);
                EXPECT_EQ(row->RegisterFinish, plain->RegisterFinish);
                for (auto pct : {&CRes::ActDurPct, &CRes::ActCostPct, &CRes::ActIncomePct, &CRes::ActProfitPct,
                                 &CRes::ActHourPct, &CRes::ActAmountPct})
                    EXPECT_TRUE(same((row->*pct).Value, (plain.get()->*pct).Value));
            }
        }
        EXPECT_GT(summed, 500);
        doc.OnCloseDocument();
    }
}

// The rules of the families, on a document built in memory.
TEST_F(DocumentRegistersTest, ValueListsAndTextsMakeTheRows) {
    CVexoDoc doc;
    CProject* p = doc.GetProject(0);
    auto addTask = [&](const std::wstring& text, double cost) {
        auto* t = static_cast<CTask*>(p->Tasks.NewElement());
        t->Name = text;
        t->ExtraForWrite().Text[3] = text;
        t->Plan.CostTask = cost;
        t->Plan.CostAll = cost;
        p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
        return t;
    };
    addTask(L"Roof", 10);
    addTask(L"roof", 20);
    addTask(L"Wall", 40);
    // A repeated value gives two rows; an empty list none.
    doc.TaskPools().ValueLists[3] = {L"Roof", L"Wall", L"Roof"};
    doc.TaskPools().ValueLists[4].clear();
    // Projects: the summary texts compare without case.
    auto* second = new CProject;
    doc.AddProject(second);
    p->GetSummaryTask()->ExtraForWrite().Text[2] = L"NORTH";
    p->GetSummaryTask()->Plan.CostTask = 7;
    second->GetSummaryTask()->ExtraForWrite().Text[2] = L"north";
    second->GetSummaryTask()->Plan.CostTask = 5;
    doc.Projects().InitValueLists();
    doc.Projects().ValueLists[2] = {L"North", L"South"};
    // Places compare with case.
    for (const wchar_t* text : {L"Level", L"level"}) {
        auto* place = static_cast<CPlace*>(doc.GetPlaceArray().NewElement());
        place->Name = text;
        place->Text[0] = text;
        place->Plan.Amount = 3;
        doc.GetPlaceArray().Insert(place, nullptr, nullptr, false);
    }
    doc.GetPlaceArray().ValueLists[0] = {L"Level"};
    doc.RegisterRebuildPending = true;
    doc.RebuildLookupIndexes(0, -1);
    EXPECT_FALSE(doc.RegisterRebuildPending);

    CRegArray* tasks = doc.GetTaskReg(3);
    ASSERT_EQ(Names(*tasks), (std::vector<std::wstring>{L"Roof", L"Wall", L"Roof"}));
    auto cost = [](CBaseArray& reg, int i) { return static_cast<CTask*>(reg.GetAt(i))->Plan.CostTask; };
    EXPECT_DOUBLE_EQ(cost(*tasks, 0), 10);  // "roof" is another text
    EXPECT_DOUBLE_EQ(cost(*tasks, 1), 40);
    EXPECT_DOUBLE_EQ(cost(*tasks, 2), 10);
    EXPECT_EQ(doc.GetTaskReg(4)->GetSize(), 0);
    EXPECT_EQ(doc.GetResReg(3)->GetSize(), 0);

    CProjRegArray* projects = doc.GetProjReg(2);
    ASSERT_EQ(Names(*projects), (std::vector<std::wstring>{L"North", L"South"}));
    EXPECT_DOUBLE_EQ(static_cast<CTask*>(projects->GetAt(0))->Plan.CostAll, 12);
    EXPECT_DOUBLE_EQ(static_cast<CTask*>(projects->GetAt(1))->Plan.CostAll, 0);

    CPlaceRegArray* places = doc.GetPlaceReg(0);
    ASSERT_EQ(places->GetSize(), 1);
    auto* levelRow = static_cast<CPlace*>(places->GetAt(0));
    EXPECT_TRUE(levelRow->IsRegisterPlace);
    EXPECT_DOUBLE_EQ(levelRow->Plan.Amount, 3);

    // The collections answer through the document's data-type codes.
    EXPECT_EQ(doc.GetDataArray(DataType::TaskRegister, 3), tasks);
    EXPECT_EQ(doc.GetDataArray(DataType::ProjectRegister, 2), projects);
    EXPECT_EQ(doc.GetDataArray(DataType::PlaceRegister, 0), places);
    EXPECT_EQ(doc.GetDataArray(DataType::ResourceRegister, 7), doc.GetResReg(7));
    EXPECT_EQ(doc.GetDataArray(DataType::ResourceRegister, 30), nullptr);
    EXPECT_EQ(doc.GetDataArray(DataType::TaskRegister, -1), nullptr);
    EXPECT_EQ(tasks->GetRegisterIndex(), 3);
}

TEST_F(DocumentRegistersTest, ARebuildOfOneRegisterStillTotalsThemAll) {
    CVexoDoc doc;
    CProject* p = doc.GetProject(0);
    auto* t = static_cast<CTask*>(p->Tasks.NewElement());
    t->ExtraForWrite().Text[4] = L"a";
    t->Plan.CostTask = 1;
    p->Tasks.InsertTask(t, nullptr, nullptr, false, false);
    auto* a = static_cast<CRes*>(p->Assignments.NewElement());
    a->Text[4] = L"a";
    a->Text[5] = L"a";
    a->Plan.Cost = 2;
    p->Assignments.Add(a);
    doc.TaskPools().ValueLists[4] = {L"a"};
    doc.ResourcePools().ValueLists[4] = {L"a"};
    doc.ResourcePools().ValueLists[5] = {L"a"};
    doc.RegisterRebuildPending = true;
    doc.RebuildLookupIndexes(0, -1);
    ASSERT_EQ(doc.GetResReg(4)->GetSize(), 1);
    ASSERT_EQ(doc.GetResReg(5)->GetSize(), 1);

    // New values everywhere, but only resource register 4 is built again.
    doc.TaskPools().ValueLists[4].push_back(L"b");
    doc.ResourcePools().ValueLists[4].push_back(L"b");
    doc.ResourcePools().ValueLists[5].push_back(L"b");
    t->Plan.CostTask = 5;
    a->Plan.Cost = 6;
    doc.RegisterRebuildPending = true;
    doc.RebuildLookupIndexes(DataType::ResourceRegister, 4);
    EXPECT_EQ(Names(*doc.GetResReg(4)), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(doc.GetResReg(5)->GetSize(), 1);
    EXPECT_EQ(doc.GetTaskReg(4)->GetSize(), 1);
    // Every register was totalled again.
    EXPECT_DOUBLE_EQ(static_cast<CTask*>(doc.GetTaskReg(4)->GetAt(0))->Plan.CostTask, 5);
    EXPECT_DOUBLE_EQ(static_cast<CRes*>(doc.GetResReg(5)->GetAt(0))->Plan.Cost, 6);
    EXPECT_DOUBLE_EQ(static_cast<CRes*>(doc.GetResReg(4)->GetAt(0))->Plan.Cost, 6);
    // Without a pending rebuild the rows stay and only the totals change.
    doc.ResourcePools().ValueLists[5].push_back(L"c");
    a->Plan.Cost = 9;
    doc.RebuildLookupIndexes(0, -1);
    EXPECT_EQ(doc.GetResReg(5)->GetSize(), 1);
    EXPECT_DOUBLE_EQ(static_cast<CRes*>(doc.GetResReg(5)->GetAt(0))->Plan.Cost, 9);
}

TEST_F(DocumentRegistersTest, BookmarksOfRegistersLoadTiedToThem) {
    const std::wstring path = dir.File("Marks.vxd");
    {
        CVexoDoc doc;
        for (auto [code, reg] : {std::pair{DataType::ResourceRegister, 4}, {DataType::PlaceRegister, 2}}) {
            auto b = std::make_unique<CVexoBookMark>();
            b->DataType = code;
            b->Register = reg;
            doc.Bookmarks.push_back(std::move(b));
        }
        ASSERT_TRUE(doc.SaveToPath(path, nullptr));
    }
    CVexoDoc loaded;
    loaded.PathName = path;
    loaded.LoadFromStorage();
    ASSERT_TRUE(loaded.LoadAccepted);
    ASSERT_EQ(loaded.Bookmarks.size(), 2u);
    EXPECT_EQ(loaded.Bookmarks[0]->Collection, loaded.GetResReg(4));
    EXPECT_EQ(loaded.Bookmarks[1]->Collection, loaded.GetPlaceReg(2));
    EXPECT_NE(loaded.Bookmarks[0]->Collection, nullptr);
}

TEST_F(DocumentRegistersTest, DeletingARegisterRowLeavesEveryProjectLink) {
    CVexoDoc doc;
    CProject* p = doc.GetProject(0);
    std::vector<CTask*> tasks;
    for (int i = 0; i < 4; ++i) {
        auto* t = static_cast<CTask*>(p->Tasks.NewElement());
        t->Name = Format(L"T%d", i);
        t->Plan.Start = TIME::MakeTime(2026, 3, 2, 8);
        t->Plan.Dur = 8 * 3600;
        p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
        tasks.push_back(t);
    }
    for (int i = 0; i + 1 < 4; ++i) {
        auto* l = static_cast<CLink*>(p->Links.NewElement());
        l->Pred = tasks[static_cast<size_t>(i)];
        l->Succ = tasks[static_cast<size_t>(i + 1)];
        l->Type = LinkType::FinishStart;
        p->AddLink(l);
    }
    ASSERT_EQ(p->Links.GetSize(), 3);
    doc.Projects().InitValueLists();
    doc.Projects().ValueLists[0] = {L"A", L"B", L"C", L"D"};
    doc.RegisterRebuildPending = true;
    doc.RebuildLookupIndexes(DataType::ProjectRegister, 0);
    CProjRegArray* reg = doc.GetProjReg(0);
    ASSERT_EQ(reg->GetSize(), 4);
    // The rows' ids are the register's own, the same numbers as the tasks'.
    std::vector<CTask*> rows;
    for (CBaseData* d : *reg) rows.push_back(static_cast<CTask*>(d));
    for (CTask* row : rows) {
        EXPECT_TRUE(std::any_of(tasks.begin(), tasks.end(), [&](CTask* t) { return t->Id == row->Id; }));
        EXPECT_TRUE(reg->DeleteItem(row));
    }
    EXPECT_EQ(reg->GetSize(), 0);
    EXPECT_EQ(reg->FirstRoot.get(), nullptr);
    EXPECT_EQ(p->Links.GetSize(), 3);
}

// A run and the register sums on a document just read, whose elements have
// found no calendar yet, come out the same on one thread and on eight: half
// the tasks name a calendar of their own, which the parallel loops look up
// first.
TEST_F(DocumentRegistersTest, AFreshlyReadDocumentRunsAndSumsAlikeOnOneAndEightThreads) {
    std::wstring path;
    {
        CVexoDoc doc;
        Generate(doc);
        CProject* project = doc.GetProject(0);
        const int32_t ownCalendar = doc.Calendars().GetCalendar(1)->Id;
        CTask* previous = nullptr;
        for (int i = 0; i < 3000; ++i) {
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Name = Format(L"Bulk %d", i);
            t->Plan.Start = TIME::MakeTime(2026, 4, 1 + i % 20, 8);
            t->Plan.Dur = (1 + i % 5) * 8 * 3600;
            t->Plan.CostTask = 10.0 * i;
            t->ExtraForWrite().Text[0] = kValues[static_cast<size_t>(i % 4)];
            if (i % 2) t->CalendarId = ownCalendar;
            project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
            if (previous && i % 7) {
                auto* link = static_cast<CLink*>(project->Links.NewElement());
                link->Pred = previous;
                link->Succ = t;
                link->Type = LinkType::FinishStart;
                project->AddLink(link);
            }
            previous = t;
        }
        doc.RelinkData(0);
        doc.RecalcAll();
        path = dir.File("Bulk.vxd");
        ASSERT_TRUE(doc.DoSave(&path, true));
        doc.OnCloseDocument();
    }
    // Reading stamps a project that has no creation time with the time it
    // runs in; both reads run at one pinned second.
    auto runOn = [&](int threads, std::vector<uint8_t>& image, std::wstring& rows) {
        ThreadSetting setting(threads);
        PinnedClock clock;
        CVexoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path)) << ToUtf8(doc.LastLoadError);
        doc.RecalcAll();
        doc.RecalcRegisters();
        rows = Rows(doc);
        doc.SaveToMemory(image);
        doc.OnCloseDocument();
        CVexoLockList::Instance().ReleaseAll();
    };
    std::vector<uint8_t> one, eight;
    std::wstring oneRows, eightRows;
    runOn(1, one, oneRows);
    runOn(8, eight, eightRows);
    EXPECT_FALSE(oneRows.empty());
    EXPECT_EQ(oneRows, eightRows);
    EXPECT_EQ(one, eight);
}

}  // namespace
}  // namespace lumora::test
