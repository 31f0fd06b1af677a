#include <filesystem>

#include "AppFixture.h"
#include "document/RecentFileList.h"
#include "app/CommandLineInfo.h"
#include "model/schedule/project/Project.h"
#include "platform/Process.h"
#include "platform/Resources.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;
using Shell = CVexoCommandLineInfo::Shell;

TEST(CommandLine, SwitchesAndTheDocumentNameAreTakenAsTheShellGivesThem) {
    struct Pair {
        std::wstring name, value;
    };
    struct Case {
        std::vector<std::wstring> args;
        std::wstring fileName;
        Shell shell;
        bool reset;
        bool procurement;
        std::vector<Pair> named;
        std::wstring savePath;
    };
    const std::vector<Case> cases = {
        {{L"/reset"}, L"", Shell::FileNew, true, false, {}, L""},
        // Without its "/" the switch still counts and also names the
        // document, which start-up then ignores as no file.
        {{L"RESET"}, L"RESET", Shell::FileOpen, true, false, {}, L""},
        {{L"-N=\"/tmp/my plan.vxd\""}, L"", Shell::FileNew, false, false, {}, L"/tmp/my plan.vxd"},
        {{L"L=eng"}, L"L=eng", Shell::FileOpen, false, false, {}, L""},
        {{L"plan.vxd", L"Cfg=other.cfg"}, L"plan.vxd", Shell::FileOpen, false, false, {}, L""},
        {{L"V:Code=P-12", L"/V:Name=Tower", L"V:Code==P-13"},
         L"V:Code=P-12",
         Shell::FileOpen,
         false,
         false,
         {{L"Code", L"P-12"}, {L"Name", L"Tower"}, {L"Code", L"P-13"}},
         L""},
        {{L"/V:a=b=c", L"/V:single"}, L"", Shell::FileNew, false, false, {}, L""},
        {{L"plan.vxd", L"/KelvatoriCode=77"}, L"plan.vxd", Shell::FileOpen, false, true, {}, L""},
        {{L"/V:KelvatoriCode=5"}, L"", Shell::FileNew, false, false, {{L"KelvatoriCode", L"5"}}, L""},
        // An absolute path is no switch, a switch's value may be one.
        {{L"/tmp/plan.vxd"}, L"/tmp/plan.vxd", Shell::FileOpen, false, false, {}, L""},
        {{L"/tmp/plan.vxd", L"/N=/tmp/out.vxd"}, L"/tmp/plan.vxd", Shell::FileOpen, false, false, {}, L"/tmp/out.vxd"},
    };
    for (const Case& c : cases) {
        StubApp stub;
        CVexoCommandLineInfo info(stub.app.get());
        info.ParseCommandLine(c.args);
        const std::string what = ToUtf8(c.args.front());
        EXPECT_EQ(info.m_strFileName, c.fileName) << what;
        EXPECT_EQ(info.m_nShellCommand, c.shell) << what;
        EXPECT_EQ(info.m_bResetLayout, c.reset) << what;
        EXPECT_EQ(stub.app->m_bResetLayout, c.reset) << what;
        EXPECT_EQ(stub.app->m_bKelvatoriCode, c.procurement) << what;
        ASSERT_EQ(info.NamedValues.size(), c.named.size()) << what;
        for (size_t i = 0; i < c.named.size(); ++i) {
            EXPECT_EQ(info.NamedValues[i].Name, c.named[i].name) << what;
            EXPECT_EQ(info.NamedValues[i].Value, c.named[i].value) << what;
        }
        EXPECT_EQ(info.SavePath, c.savePath) << what;
        // The save path is shown while the line is parsed.
        EXPECT_EQ(stub.messages.shown.size(), c.savePath.empty() ? 0u : 1u) << what;
        if (!c.savePath.empty()) {
            EXPECT_EQ(stub.messages.shown[0].text, c.savePath);
        }
    }
}

TEST(CommandLine, WithoutAnApplicationResetAndProcurementAreNotTaken) {
    CVexoCommandLineInfo info(nullptr);
    info.ParseCommandLine({L"/Reset", L"/KelvatoriCode=1"});
    EXPECT_FALSE(info.m_bResetLayout);
    EXPECT_FALSE(info.m_bKelvatoriCode);
}

TEST(CommandLine, AConfigurationFileMustBeAPlainName) {
    struct Case {
        std::wstring name, plain;
    };
    for (const Case& c : std::vector<Case>{{L"Cfg=site.cfg", L"site.cfg"},
                                           {L"Cfg=../../etc/passwd", L""},
                                           {L"Cfg=/etc/passwd", L""},
                                           {L"Cfg=sub\\x.cfg", L""},
                                           {L"Cfg=..", L""},
                                           {L"Cfg=", L""},
                                           {L"cfg=site.cfg", L""}})
        EXPECT_EQ(PlainConfigName(c.name), c.plain) << ToUtf8(c.name);
}

// A document file with one named project, written where the test says.
void WriteDocument(const std::wstring& path, const std::wstring& projectName) {
    CVexoDoc doc;
    doc.OnNewDocument();
    doc.CreateDefaultProject();
    doc.GetProject(-1)->Name = projectName;
    doc.SaveToPath(path, nullptr);
    CVexoLockList::Instance().Release(path);
}

TEST(ShellCommand, OpensTheGivenFileInItsOwnWindowAndNothingElse) {
    StubApp stub;
    const std::wstring path = stub.folders.Folders.DataRoot + L"Plan.vxd";
    WriteDocument(path, L"Bridge");
    stub.app->CommandLine = {path};
    ASSERT_TRUE(stub.app->InitInstance());
    ASSERT_EQ(stub.ui.Frames.size(), 1u);
    CVexoDoc* doc = stub.ui.Frames[0]->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CanonicalPath(doc->PathName), CanonicalPath(path));
    EXPECT_EQ(doc->GetProject(-1)->Name, L"Bridge");
    const auto& log = stub.app->StartLog();
    EXPECT_NE(std::find(log.begin(), log.end(), L"40 new document"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), L"40 new document: no window"), log.end());
    // The frame is asked to refresh and fit once it runs.
    EXPECT_EQ(stub.ui.Frames[0]->Posted, std::vector<int>{FrameMsg::Refresh});
    EXPECT_EQ(stub.profile.GetString(L"Recent File List", L"File1", L""), CanonicalPath(path));
    stub.app->ExitInstance();
}

TEST(ShellCommand, ANameThatIsNoFileStartsOnANewDocument) {
    for (const std::wstring& arg : {std::wstring(L"Reset"), std::wstring(L"L=eng"), std::wstring(L"/nowhere/x.vxd")}) {
        StubApp stub;
        stub.app->CommandLine = {arg};
        ASSERT_TRUE(stub.app->InitInstance()) << ToUtf8(arg);
        ASSERT_EQ(stub.ui.Frames.size(), 1u) << ToUtf8(arg);
        EXPECT_TRUE(stub.ui.Frames[0]->GetActiveDocument()->PathName.empty());
        // A missing file is not reported; the reset switch asks its question
        // even without its "/".
        if (arg == L"Reset") {
            ASSERT_EQ(stub.messages.shown.size(), 1u);
            EXPECT_EQ(stub.messages.shown[0].text, LoadResString(34933));
        } else {
            EXPECT_TRUE(stub.messages.shown.empty()) << ToUtf8(arg);
        }
        stub.app->ExitInstance();
    }
}

TEST(ShellCommand, AConfigurationSwitchNamesAFileOfTheCommonFolderOnly) {
    {
        StubApp stub;
        stub.app->CommandLine = {L"Cfg=site.cfg"};
        ASSERT_TRUE(stub.app->InitInstance());
        EXPECT_EQ(stub.app->m_strCfgPath, stub.app->CommonFolder() + L"site.cfg");
        EXPECT_EQ(stub.ui.Frames.size(), 1u);
        stub.app->ExitInstance();
    }
    {
        StubApp stub;
        stub.app->CommandLine = {L"Cfg=../../secret.cfg"};
        ASSERT_TRUE(stub.app->InitInstance());
        EXPECT_TRUE(stub.app->m_strCfgPath.empty());
        ASSERT_EQ(stub.messages.shown.size(), 1u);
        EXPECT_NE(stub.messages.shown[0].text.find(L"../../secret.cfg"), std::wstring::npos);
        stub.app->ExitInstance();
    }
}

TEST(ShellCommand, UnsupportedSwitchesAreToldAndStartUpGoesOn) {
    StubApp stub;
    stub.app->CommandLine = {L"/Embedding"};
    ASSERT_TRUE(stub.app->InitInstance());
    ASSERT_EQ(stub.messages.shown.size(), 1u);
    EXPECT_NE(stub.messages.shown[0].text.find(L"/Embedding"), std::wstring::npos);
    EXPECT_EQ(stub.ui.Frames.size(), 1u);
    stub.app->ExitInstance();
}

TEST(ShellCommand, NamedValuesSetProjectFieldsAndTheSavePathSavesThem) {
    StubApp stub;
    const std::wstring source = stub.folders.Folders.DataRoot + L"Plan.vxd";
    const std::wstring target = stub.folders.Folders.DataRoot + L"Out.vxd";
    WriteDocument(source, L"Bridge");
    stub.app->CommandLine = {source, L"/V:Name=Tower", L"/V:NoSuchField=1", L"/N=" + target};
    ASSERT_TRUE(stub.app->InitInstance());
    ASSERT_EQ(stub.ui.Frames.size(), 1u);
    EXPECT_EQ(stub.ui.Frames[0]->GetActiveDocument()->GetProject(-1)->Name, L"Tower");
    ASSERT_TRUE(fs::exists(PathOf(target)));
    stub.app->ExitInstance();
    CVexoDoc saved;
    saved.ReadOnly = true;
    ASSERT_TRUE(saved.OnOpenDocument(target));
    EXPECT_EQ(saved.GetProject(-1)->Name, L"Tower");
}

TEST(FileNew, AModifiedDocumentIsKeptOrLeftToASecondProgram) {
    std::vector<std::vector<std::wstring>> spawned;
    SetProcessSpawner([&spawned](const std::vector<std::wstring>& argv) {
        spawned.push_back(argv);
        return true;
    });
    StubApp stub;
    ASSERT_TRUE(stub.app->InitInstance());
    ASSERT_EQ(stub.ui.Frames.size(), 1u);
    CVexoDoc* doc = stub.ui.Frames[0]->GetActiveDocument();
    doc->GetProject(-1)->Name = L"Changed";
    doc->Modified = true;

    stub.messages.Push(Msg::IdCancel);
    stub.app->OnFileNew();
    EXPECT_EQ(doc->GetProject(-1)->Name, L"Changed");
    EXPECT_TRUE(doc->Modified);
    EXPECT_TRUE(spawned.empty());

    stub.messages.Push(Msg::IdNo);
    stub.app->OnFileNew();
    EXPECT_EQ(doc->GetProject(-1)->Name, L"Changed");
    EXPECT_TRUE(doc->Modified);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], std::vector<std::wstring>{stub.folders.Folders.ModulePath});

    // An unchanged document is replaced in its frame without a question.
    doc->Modified = false;
    const size_t asked = stub.messages.shown.size();
    stub.app->OnFileNew();
    EXPECT_EQ(stub.messages.shown.size(), asked);
    ASSERT_EQ(stub.ui.Frames.size(), 1u);
    EXPECT_EQ(stub.ui.Frames[0]->Replaced, 1);
    CVexoDoc* fresh = stub.ui.Frames[0]->GetActiveDocument();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->GetProject(-1)->Name, L"Changed");
    EXPECT_FALSE(fresh->Modified);
    SetProcessSpawner(nullptr);
    stub.app->ExitInstance();
}

TEST(FileNew, ANewWindowHoldsAFreshDocumentAndLeavesTheOtherAlone) {
    StubApp stub;
    ASSERT_TRUE(stub.app->InitInstance());
    ASSERT_EQ(stub.ui.Frames.size(), 1u);
    CVexoDoc* first = stub.ui.Frames[0]->GetActiveDocument();
    first->GetProject(-1)->Name = L"Changed";
    first->Modified = true;
    ASSERT_TRUE(stub.app->AppCommands()->OnCommand(57613));
    ASSERT_EQ(stub.ui.Frames.size(), 2u);
    EXPECT_EQ(stub.ui.Frames[0]->GetActiveDocument(), first);
    EXPECT_EQ(first->GetProject(-1)->Name, L"Changed");
    CVexoDoc* fresh = stub.ui.Frames[1]->GetActiveDocument();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh->GetProject(-1)->Name, L"Changed");
    EXPECT_FALSE(fresh->Modified);
    EXPECT_GE(fresh->Calendars().GetSize(), 2);

    // No frame to be had: the user is told, and nothing is left behind.
    stub.ui.RefuseFrames = true;
    const size_t shown = stub.messages.shown.size();
    EXPECT_FALSE(stub.app->OnFileNewFrame());
    EXPECT_EQ(stub.ui.Frames.size(), 2u);
    ASSERT_EQ(stub.messages.shown.size(), shown + 1);
    EXPECT_NE(stub.messages.shown.back().text.find(L"create"), std::wstring::npos);
    stub.app->ExitInstance();
}

TEST(FileNew, TheDefaultDocumentFillsTheNewDocumentWithoutItsPathOrLock) {
    StubApp stub;
    const std::wstring path = stub.folders.Folders.DataRoot + L"Template.vxd";
    WriteDocument(path, L"From the template");
    stub.profile.SetText(L"DefaultDoc", path);
    ASSERT_TRUE(stub.app->InitInstance());
    ASSERT_EQ(stub.ui.Frames.size(), 1u);
    CVexoDoc* doc = stub.ui.Frames[0]->GetActiveDocument();
    EXPECT_EQ(doc->GetProject(-1)->Name, L"From the template");
    EXPECT_TRUE(doc->PathName.empty());
    EXPECT_FALSE(doc->Modified);
    EXPECT_FALSE(CVexoLockList::Instance().Holds(path));
    stub.app->ExitInstance();
}

TEST(FileOpen, TheChosenFileOpensInTheMainWindowUnlessTheShownOneIsKept) {
    std::vector<std::vector<std::wstring>> spawned;
    SetProcessSpawner([&spawned](const std::vector<std::wstring>& argv) {
        spawned.push_back(argv);
        return true;
    });
    StubApp stub;
    const std::wstring bridge = stub.folders.Folders.DataRoot + L"Bridge.vxd";
    const std::wstring tower = stub.folders.Folders.DataRoot + L"Tower.vxd";
    const std::wstring damaged = stub.folders.Folders.DataRoot + L"Damaged.vxd";
    WriteDocument(bridge, L"Bridge");
    WriteDocument(tower, L"Tower");
    TempFolders::WriteText(damaged, "not a project file");
    ASSERT_TRUE(stub.app->InitInstance());
    ASSERT_EQ(stub.ui.Frames.size(), 1u);
    FakeFrame& frame = *stub.ui.Frames[0];
    auto shown = [&] { return frame.GetActiveDocument()->GetProject(-1)->Name; };

    // An unchanged new document gives way without a question.
    const size_t asked = stub.messages.shown.size();
    ASSERT_NE(stub.app->OpenInMainWindow(bridge), nullptr);
    EXPECT_EQ(stub.messages.shown.size(), asked);
    EXPECT_EQ(stub.ui.Frames.size(), 1u) << "no second window";
    EXPECT_EQ(shown(), L"Bridge");
    EXPECT_TRUE(CVexoLockList::Instance().Holds(bridge));

    // A changed document: Cancel keeps it, No leaves the file to a second
    // program, both without reading the file here.
    CVexoDoc* changed = frame.GetActiveDocument();
    changed->GetProject(-1)->Name = L"Changed";
    changed->Modified = true;
    stub.messages.Push(Msg::IdCancel);
    EXPECT_EQ(stub.app->OpenInMainWindow(tower), nullptr);
    stub.messages.Push(Msg::IdNo);
    EXPECT_EQ(stub.app->OpenInMainWindow(tower), nullptr);
    EXPECT_EQ(frame.GetActiveDocument(), changed);
    EXPECT_EQ(shown(), L"Changed");
    EXPECT_TRUE(changed->Modified);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::wstring>{stub.folders.Folders.ModulePath, tower}));
    EXPECT_FALSE(CVexoLockList::Instance().Holds(tower));

    // A file that does not read leaves the shown document as it was.
    changed->Modified = false;
    EXPECT_EQ(stub.app->OpenInMainWindow(damaged), nullptr);
    EXPECT_EQ(frame.GetActiveDocument(), changed);
    EXPECT_EQ(shown(), L"Changed");

    // The next file takes the window and its lock (the window closes the
    // old document as it takes the new one).
    ASSERT_NE(stub.app->OpenInMainWindow(tower), nullptr);
    EXPECT_EQ(shown(), L"Tower");
    EXPECT_TRUE(CVexoLockList::Instance().Holds(tower));
    EXPECT_EQ(frame.Replaced, 2);
    EXPECT_EQ(frame.Posted.back(), FrameMsg::Refresh);
    SetProcessSpawner(nullptr);
    stub.app->ExitInstance();
}

TEST(RecentFiles, ACommandBringsOpensOrOffersToDropItsEntry) {
    StubApp stub;
    const std::wstring bridge = stub.folders.Folders.DataRoot + L"Bridge.vxd";
    const std::wstring gone = stub.folders.Folders.DataRoot + L"Gone.vxd";
    WriteDocument(bridge, L"Bridge");
    ASSERT_TRUE(stub.app->InitInstance());
    int refills = 0;
    stub.app->RecentFilesChanged = [&refills] { ++refills; };
    CRecentFileList::Instance().SetEntries({gone, bridge});
    FakeFrame& frame = *stub.ui.Frames[0];

    EXPECT_FALSE(stub.app->OpenRecentFile(2)) << "past the end";
    // A missing file: No keeps the entry, Yes drops it and refills the pane.
    stub.messages.Push(Msg::IdNo);
    EXPECT_TRUE(stub.app->OpenRecentFile(0));
    EXPECT_EQ(CRecentFileList::Instance().Entries().size(), 2u);
    ASSERT_FALSE(stub.messages.shown.empty());
    EXPECT_EQ(stub.messages.shown.back().text.rfind(gone + L"\n", 0), 0u);
    stub.messages.Push(Msg::IdYes);
    EXPECT_TRUE(stub.app->OpenRecentFile(0));
    EXPECT_EQ(CRecentFileList::Instance().Entries(), std::vector<std::wstring>{bridge});
    EXPECT_EQ(stub.profile.GetString(L"Recent File List", L"File1", L""), bridge);
    EXPECT_EQ(stub.profile.GetString(L"Recent File List", L"File2", L"?"), L"");
    EXPECT_EQ(refills, 1);

    // An existing file opens in the main window; asked again, the window
    // that shows it comes to the front.
    EXPECT_TRUE(stub.app->OpenRecentFile(0));
    EXPECT_EQ(stub.ui.Frames.size(), 1u);
    EXPECT_EQ(frame.GetActiveDocument()->GetProject(-1)->Name, L"Bridge");
    const int raised = frame.Raised;
    const CVexoDoc* shown = frame.GetActiveDocument();
    EXPECT_TRUE(stub.app->OpenRecentFile(0));
    EXPECT_EQ(frame.Raised, raised + 1);
    EXPECT_EQ(frame.GetActiveDocument(), shown);
    stub.app->ExitInstance();
}

}  // namespace
}  // namespace lumora::test
