// The captions of the undo and redo lists read as a planner's words: every
// target the document holds is named by a noun, never by a code name, and
// the commands' captions joined to them say what was done ("Insert task",
// "Link tasks").
#include <gtest/gtest.h>

#include <set>

#include "UndoFixture.h"
#include "document/DocumentMemo.h"
#include "document/UndoNames.h"
#include "model/records/EditCommit.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/resources/Target.h"

namespace lumora::test {
namespace {

class UndoCaptionTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        Fill(doc);
        FillProjectMembers(doc);
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        doc.ClearUndoStack();
    }
    // Every collection the document holds: its own lists and each project's.
    std::vector<CBaseArray*> Lists() {
        std::vector<CBaseArray*> lists = {&doc.Projects(), &doc.Calendars(), &doc.Milestones(),
                                          doc.CVexoDocBase::GetDataArray(DataType::ProgressRow, -1)};
        for (int code : {DataType::TaskPool, DataType::Resource, DataType::Place, DataType::Area,
                         DataType::SupplyPool, DataType::WeekTaskPool})
            lists.push_back(doc.CVexoDocBase::GetDataArray(code, -1));
        CProject& p = *doc.GetProject(0);
        for (CBaseArray* list : std::initializer_list<CBaseArray*>{
                 &p.Tasks, &p.Assignments, &p.Links, &p.Actuals, &p.Efforts, &p.Supplies, &p.WeekTasks, &p.Places,
                 &p.Targets, &p.Budget, &p.CalculationRows, &p.Progress, &p.Notes})
            lists.push_back(list);
        return lists;
    }

    PinnedClock clock;
    UndoOptions options;
    CVexoDoc doc;
};

// The captions that commands name after their target.
const int kNamedCaptions[] = {544,   484,   621,   106,   729,   619,   711,   712,   925,   755,   602,
                              882,   539,   829,   1276,  856,   34630, 837,   461,   462,   463,   475,
                              476,   538,   644,   33758, 34284, 34288, 34390, 34404, 34423, 34458, 34614,
                              33880, 34548, 34932, 57645, 66,    603,   157,   923,   716,   464};

TEST_F(UndoCaptionTest, EveryCaptionOfEveryTargetReadsWithoutACodeName) {
    std::set<std::wstring> nouns;
    size_t captions = 0;
    for (CBaseArray* list : Lists()) {
        ASSERT_NE(list, nullptr);
        std::vector<CObject*> targets = {list};
        for (int k = 0; k < list->GetSize(); ++k) targets.push_back(list->GetAt(k));
        const std::wstring noun = DisplayNameOf(list);
        // Each kind of list has a noun of its own, not the generic one.
        EXPECT_NE(noun, NounOf(nullptr, true)) << list->GetRuntimeClassName();
        nouns.insert(noun);
        for (CObject* target : targets) {
            for (bool one : {true, false}) {
                for (int id : kNamedCaptions) {
                    const std::wstring caption = NamedStepCaption(LoadResString(id), target, one);
                    ++captions;
                    EXPECT_FALSE(caption.empty()) << id;
                    EXPECT_FALSE(HasClassName(caption)) << caption;
                    EXPECT_EQ(caption.find(L"Default"), std::wstring::npos) << caption;
                }
                EXPECT_FALSE(HasClassName(NamedStepCaption(L"", target, one)));
            }
        }
    }
    EXPECT_GT(captions, 1000u);
    EXPECT_GE(nouns.size(), 18u) << "lists of different kinds share a noun";
}

struct CaptionCase {
    const char* what;
    std::wstring verb;
    bool one;
    std::wstring expected;
};

TEST_F(UndoCaptionTest, ACommandsCaptionJoinsItsTargetAsAPlannerSaysIt) {
    CProject& p = *doc.GetProject(0);
    const CaptionCase cases[] = {
        {"insert one task", LoadResString(544), true, L"Insert task"},
        {"delete several tasks", LoadResString(484), false, L"Delete tasks"},
        {"a caption that is the noun", LoadResString(106), true, L"Edit task"},
        {"a caption that names its object", LoadResString(882), true, L"Split task"},
        {"the targets' caption", LoadResString(711), false, L"Set targets"},
        {"the actuals' caption", LoadResString(712), false, L"Edit actuals"},
    };
    for (const CaptionCase& c : cases) EXPECT_EQ(NamedStepCaption(c.verb, &p.Tasks, c.one), c.expected) << c.what;
    EXPECT_EQ(NamedStepCaption(LoadResString(621), &p.Links, false), L"Link tasks");
    EXPECT_EQ(NamedStepCaption(LoadResString(484), &p.Links, true), L"Delete link");
    EXPECT_EQ(NamedStepCaption(LoadResString(544), &doc.Calendars(), true), L"Insert calendar");
}

TEST_F(UndoCaptionTest, TheStepsOfRealGesturesCarryThePlannersCaptions) {
    CProject& p = *doc.GetProject(0);
    {
        CEditCommit commit(&doc);
        commit.Elements(&p.Tasks, {});
        auto* t = AsTask(p.Tasks.NewElement());
        TaskName(*t) = L"Roof";
        p.Tasks.InsertTask(t, nullptr, p.Tasks.GetLastRoot(), false, false);
        commit.Push(544);
    }
    {
        CEditCommit commit(&doc);
        commit.Collection(&p.Links);
        auto* link = static_cast<CLink*>(p.Links.NewElement());
        link->Pred = p.Tasks.GetTask(1);
        link->Succ = p.Tasks.GetTask(2);
        link->Type = LinkType::FinishStart;
        p.AddLink(link);
        commit.Push(621);
    }
    // The model's own operation: it opens a commit of its own.
    ASSERT_TRUE(doc.AddMilestoneSpan(TIME::MakeTime(2026, 3, 4), 0));
    const std::vector<std::wstring> captions = doc.UndoCaptions();
    ASSERT_EQ(captions.size(), 3u);
    std::set<std::wstring> got(captions.begin(), captions.end());
    EXPECT_EQ(got, (std::set<std::wstring>{L"Insert task", L"Link tasks", L"Edit milestones"}));
    for (const std::wstring& c : captions) EXPECT_FALSE(HasClassName(c)) << c;
}

TEST(UndoCaptionNames, ACodeNameIsFoundWhereverItStands) {
    const std::pair<std::wstring, bool> cases[] = {
        {L"Insert CTaskArray", true}, {L"Link CLinkArray", true}, {L"CTask", true},  {L"Task (CRes)", true},
        {L"Insert task", false},      {L"CPM", false},            {L"CO2 level", false}, {L"Crane", false},
        {L"", false},
    };
    for (const auto& [text, has] : cases) EXPECT_EQ(HasClassName(text), has) << text;
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// Steps of the whole document, its model, its settings or its forms that a
// command gives no caption of its own each say which they hold.
TEST_F(UndoCaptionTest, WholeDocumentStepsWithoutACaptionSayWhatTheyHold) {
    struct Case {
        const char* what;
        std::function<void(CEditCommit&)> declare;
        std::function<void()> change;
        std::wstring caption;
    };
    const Case cases[] = {
        {"document", [](CEditCommit& c) { c.Document(); }, [] {}, L"Edit document"},
        {"model", [](CEditCommit& c) { c.Model(); }, [] {}, L"Edit model"},
        {"settings", [](CEditCommit& c) { c.Settings(); }, [&] { SetDocumentMemo(doc, L"Ask the crane firm"); },
         L"Edit settings"},
        {"forms", [](CEditCommit& c) { c.Forms(); }, [&] { doc.FormTabNames[0].push_back(L"Costs"); }, L"Edit forms"},
    };
    std::set<std::wstring> seen;
    for (const Case& c : cases) {
        doc.ClearUndoStack();
        CommitStep(doc, c.declare, c.change);
        const std::vector<std::wstring> captions = doc.UndoCaptions();
        ASSERT_EQ(captions.size(), 1u) << c.what;
        EXPECT_EQ(captions[0], c.caption) << c.what;
        EXPECT_NE(captions[0], LoadResString(110)) << c.what;
        seen.insert(captions[0]);
    }
    EXPECT_EQ(seen.size(), std::size(cases));
    // A caption given is kept.
    doc.ClearUndoStack();
    const std::wstring given = L"Import places";
    CommitStep(doc, [](CEditCommit& c) { c.Model(); }, {}, {-1, &given});
    EXPECT_EQ(doc.UndoCaptions(), std::vector<std::wstring>{given});
}

}  // namespace
}  // namespace lumora::test
