#include <gtest/gtest.h>

#include <algorithm>

#include "DocumentFixture.h"
#include "platform/PasswordVerifier.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "DocumentImage.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

class DocumentPassTest : public DocumentTest {
protected:
    std::vector<uint8_t> Protected(const std::wstring& password, int32_t flags) {
        CVexoDoc doc;
        Fill(doc);
        doc.SetPassword(password);
        doc.PasswordFlags = flags;
        std::vector<uint8_t> bytes;
        test::SaveImage(doc, bytes);
        return bytes;
    }
    void Answer(bool ok, const std::wstring& text) {
        SetPasswordPrompt([=, this](const std::wstring& prompt, std::wstring& entered) {
            prompts.push_back(prompt);
            entered = text;
            return ok;
        });
    }
    static std::vector<uint8_t> Saved(CVexoDoc& doc) {
        std::vector<uint8_t> bytes;
        test::SaveImage(doc, bytes);
        return bytes;
    }
    std::vector<std::wstring> prompts;
};

TEST_F(DocumentPassTest, OnlyAVerifierOfThePasswordIsStored) {
    for (bool cipher : {true, false}) {
        if (!cipher) SetPasswordCipher({});
        CVexoDoc doc;
        Fill(doc);
        doc.SetPassword(L"Secret");
        doc.PasswordFlags = 0x2001;
        std::vector<uint8_t> image;
        test::SaveImage(doc, image);
        std::wstring stored, verifier, flag;
        ASSERT_TRUE(doc.PropertyRecord.FindProperty(L"Password", stored));
        EXPECT_TRUE(stored.empty());
        ASSERT_TRUE(doc.PropertyRecord.FindProperty(L"PasswordVerifier", verifier));
        EXPECT_TRUE(MatchesPasswordVerifier(ToUtf8(verifier), "Secret"));
        EXPECT_FALSE(MatchesPasswordVerifier(ToUtf8(verifier), "secret"));
        ASSERT_TRUE(doc.PropertyRecord.FindProperty(L"PasswordFlag", flag));
        EXPECT_EQ(flag, L"8193");
        // Neither the password nor its old stored form is in the file.
        for (const std::string& word : {std::string("Secret"), std::string("093f39283f2e")}) {
            const std::u16string wide(word.begin(), word.end());
            const auto* w = reinterpret_cast<const uint8_t*>(wide.data());
            EXPECT_EQ(std::search(image.begin(), image.end(), w, w + 2 * wide.size()), image.end()) << word;
            EXPECT_EQ(std::search(image.begin(), image.end(), word.begin(), word.end()), image.end()) << word;
        }
    }
}

TEST_F(DocumentPassTest, TheExactPasswordOpensTheDocument) {
    const auto bytes = Protected(L"Secret", 0x2001);
    Answer(true, L"Secret");
    CVexoDoc doc;
    doc.LoadFromMemory(bytes);
    EXPECT_TRUE(doc.LoadAccepted);
    EXPECT_TRUE(doc.PasswordGiven);
    EXPECT_TRUE(doc.PasswordChecked);
    EXPECT_FALSE(doc.IsWriteProtected());
    EXPECT_TRUE(doc.HasPassword());
    EXPECT_TRUE(doc.Password.empty());
    EXPECT_EQ(doc.KeyText, L"key-ö");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_TRUE(host.shown.empty());
    // Another case is another password.
    for (const wchar_t* wrong : {L"sECRET", L"Secret ", L""}) {
        host.shown.clear();
        Answer(true, wrong);
        CVexoDoc other;
        other.LoadFromMemory(bytes);
        EXPECT_FALSE(other.LoadAccepted);
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].text, LoadResString(34877));
    }
}

// The verifier read from a file is written back as it was, a password set
// anew gets a new one, and a password taken away leaves none.
TEST_F(DocumentPassTest, TheVerifierSurvivesSaveAndLoad) {
    Answer(true, L"Secret");
    CVexoDoc doc;
    doc.LoadFromMemory(Protected(L"Secret", 0x2000));
    std::wstring first, again;
    ASSERT_TRUE(doc.PropertyRecord.FindProperty(L"PasswordVerifier", first));
    std::vector<uint8_t> bytes = Saved(doc);
    CVexoDoc reread;
    reread.LoadFromMemory(bytes);
    EXPECT_TRUE(reread.PasswordGiven);
    ASSERT_TRUE(reread.PropertyRecord.FindProperty(L"PasswordVerifier", again));
    EXPECT_EQ(again, first);

    reread.SetPassword(L"Other");
    bytes = Saved(reread);
    Answer(true, L"Other");
    CVexoDoc changed;
    changed.LoadFromMemory(bytes);
    EXPECT_TRUE(changed.PasswordGiven);
    EXPECT_TRUE(changed.MatchesPassword(L"Other"));
    EXPECT_FALSE(changed.MatchesPassword(L"Secret"));

    changed.SetPassword(L"");
    bytes = Saved(changed);
    prompts.clear();
    CVexoDoc open;
    open.LoadFromMemory(bytes);
    EXPECT_FALSE(open.HasPassword());
    EXPECT_TRUE(prompts.empty());
    EXPECT_FALSE(open.IsWriteProtected());
}

// A file of an older version holds the password in the cipher's form, as
// its property record reads.
TEST_F(DocumentPassTest, AnOldStoredPasswordOpensAndBecomesAVerifier) {
    struct Doc : CVexoDoc {
        using CVexoDoc::CheckPassword;
    };
    Answer(true, L"sEcReT");
    Doc doc;
    Fill(doc);
    doc.PropertyRecord.SetProperty(L"Password", L"093f39283f2e");  // "Secret"
    doc.PropertyRecord.SetProperty(L"PasswordFlag", L"8193");
    doc.CheckPassword(doc, true);
    EXPECT_TRUE(doc.PasswordGiven);
    EXPECT_EQ(doc.Password, L"Secret");
    EXPECT_TRUE(host.shown.empty());
    const std::vector<uint8_t> bytes = Saved(doc);
    std::wstring stored, verifier;
    ASSERT_TRUE(doc.PropertyRecord.FindProperty(L"Password", stored));
    EXPECT_TRUE(stored.empty());
    ASSERT_TRUE(doc.PropertyRecord.FindProperty(L"PasswordVerifier", verifier));
    EXPECT_TRUE(MatchesPasswordVerifier(ToUtf8(verifier), "Secret"));
    // From now on the password is compared exactly.
    CVexoDoc later;
    later.LoadFromMemory(bytes);
    EXPECT_FALSE(later.LoadAccepted);
    Answer(true, L"Secret");
    CVexoDoc right;
    right.LoadFromMemory(bytes);
    EXPECT_TRUE(right.LoadAccepted);
    EXPECT_EQ(right.KeyText, L"key-ö");
    // Without the cipher an old password reads as none.
    SetPasswordCipher({});
    Doc plain;
    plain.PropertyRecord.SetProperty(L"Password", L"093f39283f2e");
    plain.PropertyRecord.SetProperty(L"PasswordFlag", L"8193");
    prompts.clear();
    plain.CheckPassword(plain, true);
    EXPECT_FALSE(plain.HasPassword());
    EXPECT_TRUE(prompts.empty());
}

TEST_F(DocumentPassTest, AWrongPasswordWithholdsTheDocument) {
    struct Case {
        int32_t flags;
        bool ok;
        const wchar_t* entry;
        int message;  // 0: none
        bool opens;
        int32_t flagsAfter;
    };
    const Case cases[] = {
        {0x201, true, L"wrong", 34877, false, 0},
        {0x201, false, L"", 0, false, 0},
        {0x200, true, L"wrong", 34878, true, 0x202},
        {0x2000, false, L"", 0, true, 0x2000},
    };
    for (const Case& c : cases) {
        host.shown.clear();
        Answer(c.ok, c.entry);
        CVexoDoc doc;
        const std::wstring before = Describe(doc);
        doc.LoadFromMemory(Protected(L"Secret", c.flags));
        EXPECT_EQ(doc.LoadAccepted, c.opens) << c.flags;
        if (c.message) {
            ASSERT_EQ(host.shown.size(), 1u);
            EXPECT_EQ(host.shown[0].text, LoadResString(c.message));
        } else {
            EXPECT_TRUE(host.shown.empty());
        }
        EXPECT_EQ(doc.PasswordFlags, c.flagsAfter) << c.flags;
        if (c.opens) {
            EXPECT_FALSE(doc.PasswordGiven);
            EXPECT_EQ(doc.KeyText, L"key-ö");

        } else {
            // Nothing of the file is left: the document is the new one it was.
            EXPECT_EQ(Describe(doc), before);
        }
    }
    // Write protection follows the flag while the password is not given.
    Answer(false, L"");
    CVexoDoc doc;
    doc.LoadFromMemory(Protected(L"Secret", 0x2000));
    EXPECT_TRUE(doc.IsWriteProtected());
}

// Pools and resources withheld for want of the password leave no task or
// assignment pointing at them.
TEST_F(DocumentPassTest, WithheldPoolsAndResourcesAreLetGoOf) {
    CVexoDoc source;
    Fill(source);
    CProject* p = source.GetProject(0);
    auto* pool = static_cast<CTaskPool*>(source.TaskPools().NewElement());
    pool->Code = pool->Name = L"EW";
    pool->OutlineNumber = L"1";
    source.TaskPools().Add(pool);
    auto* crane = static_cast<CResourcePool*>(source.ResourcePools().NewElement());
    crane->Code = crane->Name = L"CR";
    source.ResourcePools().Add(crane);
    auto* t = static_cast<CTask*>(p->Tasks.NewElement());
    t->Name = L"Dig";
    t->Code = L"EW";
    t->Plan.Start = 1700000000;
    t->Plan.Finish = 1700086400;
    p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
    auto* a = static_cast<CRes*>(p->Assignments.NewElement());
    a->Code = a->Name = L"CR";
    p->Assignments.Add(a);
    t->AttachAssignment(a);
    source.SetPassword(L"Secret");
    std::vector<uint8_t> plain;
    test::SaveImage(source, plain);
    for (const int32_t flags : {0x400, 0x800, 0x400 | 0x800}) {
        SCOPED_TRACE(flags);
        {
            // Unprotected, the links are made on loading.
            CVexoDoc open;
            Answer(true, L"Secret");
            source.PasswordFlags = flags;
            open.LoadFromMemory(Saved(source));
            ASSERT_TRUE(open.LoadAccepted);
            EXPECT_NE(open.GetProject(0)->Tasks.GetTask(0)->TaskPool, nullptr);
            EXPECT_NE(static_cast<CRes*>(open.GetProject(0)->Assignments.GetAt(0))->Resource, nullptr);
        }
        Answer(true, L"wrong");
        host.shown.clear();
        CVexoDoc doc;
        doc.LoadFromMemory(Saved(source));
        ASSERT_TRUE(doc.LoadAccepted);
        ASSERT_TRUE(doc.ProtectedDataWithheld);
        CProject* q = doc.GetProject(0);
        ASSERT_EQ(q->Tasks.GetSize(), 1);
        ASSERT_EQ(q->Assignments.GetSize(), 1);
        EXPECT_EQ(doc.TaskPools().IsEmpty(), (flags & 0x400) != 0);
        EXPECT_EQ(doc.ResourcePools().IsEmpty(), (flags & 0x800) != 0);
        const CTask* task = q->Tasks.GetTask(0);
        const auto* assignment = static_cast<CRes*>(q->Assignments.GetAt(0));
        if (flags & 0x400) {
            EXPECT_EQ(task->TaskPool, nullptr);
        }
        if (flags & 0x800) {
            EXPECT_EQ(assignment->Resource, nullptr);
        }
        // The document runs and saves without them.
        doc.RecalcAll();
        std::vector<uint8_t> again;
        test::SaveImage(doc, again);
        EXPECT_FALSE(again.empty());
    }
}

// Opened from its file, a document refused for its password says only
// that: no second message calls the file damaged.
TEST_F(DocumentPassTest, ARefusedPasswordIsNoDamagedFile) {
    const std::wstring path = dir.File("Locked.vxd");
    {
        CVexoDoc doc;
        Fill(doc);
        doc.SetPassword(L"Secret");
        doc.PasswordFlags = 0x1;
        doc.SaveToPath(path, nullptr);
    }
    for (const bool ok : {true, false}) {
        host.shown.clear();
        Answer(ok, L"wrong");
        CVexoDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path)) << ok;
        ASSERT_EQ(host.shown.size(), ok ? 1u : 0u) << ok;
        if (ok) {
            EXPECT_EQ(host.shown[0].text, LoadResString(34877));
        }
    }
    Answer(true, L"Secret");
    CVexoDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path));
}

// The data of the tasks that the password flags protect.
TEST_F(DocumentPassTest, WithheldTaskData) {
    struct Doc : CVexoDoc {
        using CVexoDoc::WithholdTaskData;
    };
    struct Case {
        uint32_t flags;
        bool assignments, plan, actual, costs, incomes, texts, numbers;
    };
    for (const Case& c : {Case{0x200, false, true, true, true, true, true, true},
                          Case{0x20, true, false, true, true, true, true, true},
                          Case{0x10, true, true, false, true, true, true, true},
                          Case{0x4, true, true, true, false, true, true, true},
                          Case{0x8, true, true, true, true, false, true, true},
                          Case{0x80, true, true, true, true, true, false, true},
                          Case{0x100, true, true, true, true, true, true, false}}) {
        Doc doc;
        CProject* p = doc.GetProject(0);
        auto* task = static_cast<CTask*>(p->Tasks.NewElement());
        p->Tasks.Add(task);
        auto* res = static_cast<CRes*>(p->Assignments.NewElement());
        p->Assignments.Add(res);
        task->AttachAssignment(res);
        task->Plan.Amount = 10;
        task->EditAct().Amount = 5;
        // The task's own costs, so that a roll-up after a withheld
        // assignment keeps the totals.
        task->Plan.CostTask = task->Plan.CostAll = 100;
        task->EditAct().CostTask = task->EditAct().CostAll = 50;
        task->TgtForWrite().IncomeAll = 70;
        res->Plan.Cost = 30;
        res->Plan.Income = 40;
        task->ExtraForWrite().Text[4] = L"note";
        task->ExtraForWrite().Number[2].Value = 3;
        task->ExtraForWrite().Number2[29].Value = 4;
        doc.WithholdTaskData(*p, c.flags);
        EXPECT_EQ(p->Tasks.GetSize(), 1);
        EXPECT_EQ(p->Assignments.GetSize(), c.assignments ? 1 : 0) << c.flags;
        EXPECT_EQ(task->GetFirstRes() != nullptr, c.assignments) << c.flags;
        EXPECT_EQ(task->Plan.Amount, c.plan ? 10 : 0) << c.flags;
        EXPECT_EQ(task->ReadAct().Amount, c.actual ? 5 : 0) << c.flags;
        EXPECT_EQ(task->Plan.CostAll, c.plan && c.costs ? 100 : 0) << c.flags;
        EXPECT_EQ(task->ReadAct().CostAll, c.actual && c.costs ? 50 : 0) << c.flags;
        EXPECT_EQ(task->Tgt().IncomeAll, c.incomes ? 70 : 0) << c.flags;
        if (c.assignments) {
            EXPECT_EQ(res->Plan.Cost, c.costs ? 30 : 0) << c.flags;
            EXPECT_EQ(res->Plan.Income, c.incomes ? 40 : 0) << c.flags;
            // The profit follows what is left.
            if (!c.costs) {
                EXPECT_EQ(res->Plan.Profit, 40) << c.flags;
            }
            if (!c.incomes) {
                EXPECT_EQ(res->Plan.Profit, -30) << c.flags;
            }
        }
        EXPECT_EQ(task->Extra().Text[4].empty(), !c.texts) << c.flags;
        EXPECT_EQ(task->Extra().Number[2].Value, c.numbers ? 3 : 0) << c.flags;
        EXPECT_EQ(task->Extra().Number2[29].Value, c.numbers ? 4 : 0) << c.flags;
    }
}

TEST_F(DocumentPassTest, DamageInsideThePassLeavesTheDocumentAsItWas) {
    CVexoDoc source;
    Fill(source);
    source.DocumentRefs.resize(1001);  // above the limit of a stored count
    std::vector<uint8_t> bytes;
    test::SaveImage(source, bytes);
    CVexoDoc doc;
    Fill(doc);
    doc.KeyText = L"before";
    const std::wstring before = Describe(doc);
    doc.LoadFromMemory(bytes);
    EXPECT_FALSE(doc.LoadAccepted);
    EXPECT_EQ(Describe(doc), before);
    EXPECT_FALSE(doc.LastLoadError.empty());

    // The same into another document: the target stays as it was.
    CVexoDoc target;
    Fill(target);
    const std::wstring targetBefore = Describe(target);
    CVexoDoc reader;
    reader.MergeTarget = &target;
    reader.LoadFromMemory(bytes);
    EXPECT_FALSE(reader.LoadAccepted);
    EXPECT_EQ(Describe(target), targetBefore);
}

TEST_F(DocumentPassTest, MergingAFileIntoAnotherDocument) {
    CVexoDoc source;
    Fill(source);
    source.GetProject(0)->SetProperty(L"From", L"source");
    std::vector<uint8_t> bytes;
    test::SaveImage(source, bytes);

    CVexoDoc target;
    target.DocumentRefs.resize(1);
    CVexoDoc reader;
    reader.MergeTarget = &target;
    reader.LoadFromMemory(bytes);
    EXPECT_TRUE(reader.LoadAccepted);
    ASSERT_EQ(target.Projects().GetSize(), 2);
    std::wstring from;
    EXPECT_TRUE(target.GetProject(1)->FindProperty(L"From", from));
    EXPECT_EQ(from, L"source");
    EXPECT_EQ(target.DocumentRefs.size(), 2u);  // appended
    EXPECT_EQ(target.Milestones().GetSize(), 1);
    // The reading document itself is not changed by the merge.
    EXPECT_EQ(reader.Projects().GetSize(), 1);
    EXPECT_TRUE(reader.DocumentRefs.empty());

    // A file of two projects is not merged.
    auto* second = new CProject;
    second->File = dir.File("B.vxd");
    source.AddProject(second);
    std::vector<uint8_t> two;
    test::SaveImage(source, two);
    CVexoDoc other;
    other.MergeTarget = &target;
    other.LoadFromMemory(two);
    EXPECT_FALSE(other.LoadAccepted);
    EXPECT_EQ(target.Projects().GetSize(), 2);
}

TEST_F(DocumentPassTest, ACombinedDocumentBecomesAMasterProject) {
    CVexoDoc source;
    source.AddProject(new CProject);
    source.PathName = dir.File("combined.vxd");
    source.SaveToStorage();
    CVexoDoc doc;
    doc.PathName = source.PathName;
    doc.LoadFromStorage();
    ASSERT_TRUE(doc.LoadAccepted) << ToUtf8(doc.LastLoadError) << (host.shown.empty() ? std::string() : ToUtf8(host.shown[0].text));
    EXPECT_TRUE(doc.MultiProject);
    ASSERT_NE(doc.MasterProject, nullptr);
    EXPECT_EQ(doc.MasterProject->ProjType, 2);
    // Projects without files of their own are not kept; the list still
    // has its first project.
    EXPECT_EQ(doc.Projects().GetSize(), 1);
    EXPECT_EQ(doc.GetDataArray(DataType::PeriodValue, 0), &doc.MasterProject->Actuals);
    EXPECT_EQ(doc.GetProject(0)->Tasks.Master, &doc.MasterProject->Tasks);
    EXPECT_EQ(doc.GetProject(0)->Assignments.Master, &doc.MasterProject->Assignments);
}

}  // namespace
}  // namespace lumora::test
