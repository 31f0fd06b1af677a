#include <filesystem>
#include <fstream>
#include <iterator>

#include "AppFixture.h"
#include "app/SettingsCatalogue.h"
#include "views/docview/PageExport.h"
#include "erp/ServiceConnection.h"
#include "model/schedule/project/Project.h"
#include "platform/FileSecretStore.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

// An application over stand-ins and the real settings files of a folder
// tree.
struct FileApp {
    explicit FileApp(TempFolders& t)
        : profile(t.Folders.UserSettingsFile(), t.Folders.DefaultsSettingsFile(), t.Folders.MachineSettingsFile()) {
        ResetOptions();
        CVexoApp::Services s;
        s.Profile = &profile;
        s.Ui = &ui;
        s.Messages = &messages;
        s.Secrets = &secrets;
        s.Folders = t.Folders;
        app = std::make_unique<CVexoApp>(s);
        ui.App = app.get();
    }
    CFileProfile profile;
    FakeUi ui;
    ScriptedMessageHost messages;
    MarkingSecretStore secrets;
    std::unique_ptr<CVexoApp> app;
};

void WriteSettingsFile(const std::wstring& path, const std::vector<std::pair<std::wstring, uint32_t>>& ints) {
    CSettingsTable table(path);
    CLocalSettingsStore store(table);
    store.CreateKey(CFileProfile::kProductKey);
    for (const auto& [name, value] : ints) store.Write(name, value);
}

std::vector<std::wstring> StepsWith(const std::wstring& store, bool levelAsked) {
    return {L"1 crash filter",
            L"2 program folder",
            L"4 settings store: " + store,
            L"6 scale factor",
            L"7 user level",
            L"8 fonts",
            L"9 filter list length",
            L"11 restart identifier",
            L"12 splash",
            L"13 common folder",
            L"14 log file",
            L"15 user files",
            L"16 autosave folder",
            L"17 options file",
            L"18 map file",
            L"25 configuration files",
            L"26 managers",
            L"27 version values",
            L"28 settings",
            L"30 document template",
            L"31 base documents",
            L"33 command line",
            L"34 connection string",
            L"37 recent files",
            L"38 shell command",
            L"40 new document",
            L"41 models",
            L"42 number marks",
            L"43 splash closed",
            L"44 autosave recovery",
            L"46 settings store: user",
            L"48 named values",
            L"49 panel fields and work times",
            levelAsked ? L"50 user level question: asked" : L"50 user level question: not asked",
            L"51 layout reset"};
}

TEST(Startup, RunsItsStepsInOrderForEachKindOfFirstAndLaterStart) {
    struct Case {
        const char* what;
        bool userFile;
        bool defaultsFile;
        std::wstring store;
    };
    const Case cases[] = {
        {"first start without files", false, false, L"defaults"},
        {"only the defaults file", false, true, L"defaults"},
        {"normal start", true, false, L"user"},
    };
    for (const Case& c : cases) {
        TempFolders t;
        TempFolders::WriteText(t.Common() + L"UserLevel.txt", "UserLevelsEng=Beginner;Planner;Expert\n");
        if (c.userFile) WriteSettingsFile(t.Folders.UserSettingsFile(), {{L"Skin", 4}, {L"UserLevel", 0}});
        if (c.defaultsFile) WriteSettingsFile(t.Folders.DefaultsSettingsFile(), {{L"Skin", 3}, {L"ShowDevTab", 1}});
        FileApp a(t);
        ASSERT_TRUE(a.app->InitInstance()) << c.what;
        // Without a level of the user's, the question comes while the
        // configuration names several levels.
        EXPECT_EQ(a.app->StartLog(), StepsWith(c.store, !c.userFile)) << c.what;
        EXPECT_EQ(a.app->m_nSkin, c.userFile ? 4 : c.defaultsFile ? 3 : -1) << c.what;
        ASSERT_EQ(a.ui.Frames.size(), 1u) << c.what;
        EXPECT_TRUE(a.ui.Frames[0]->Shown) << c.what;
        EXPECT_FALSE(a.ui.Splash) << c.what;
        EXPECT_EQ(a.ui.Frames[0]->Commands, std::vector<int>{9995}) << c.what;
        // What start-up wrote while the defaults served stayed in memory.
        EXPECT_EQ(fs::exists(PathOf(t.Folders.UserSettingsFile())), c.userFile) << c.what;
        EXPECT_EQ(fs::exists(PathOf(t.Folders.DefaultsSettingsFile())), c.defaultsFile) << c.what;
        a.app->ExitInstance();
        // The exit writes the user's own file, which later starts use.
        CFileProfile later(t.Folders.UserSettingsFile(), t.Folders.DefaultsSettingsFile(),
                           t.Folders.MachineSettingsFile());
        EXPECT_TRUE(later.UserKeyExists()) << c.what;
        EXPECT_EQ(later.GetInt(L"ShowDevTab", -1), c.defaultsFile ? 1 : 0) << c.what;
        EXPECT_EQ(later.GetString(L"RestartId", L"?"), L"") << c.what;
    }
}

TEST(Startup, TakesTheFilterListLengthAndTheUserLevelAsTheyAreGiven) {
    struct Case {
        const char* what;
        int filterListLen;  // -2: not in the profile
        int profileLevel;   // -2: not in the profile
        int machineLevel;   // -2: no machine value
        int expectedFilterListLen;
        int expectedLevel;
        bool asked;
    };
    const Case cases[] = {
        {"absent", -2, -2, -2, 500, -1, true},
        {"-1 keeps the default", -1, -1, -1, 500, -1, true},
        {"10000 is ignored", 10000, 1, -2, 500, 1, false},
        {"9999 is taken", 9999, 2, -2, 9999, 2, false},
        {"0 is taken", 0, 2, 0, 0, 0, false},
        {"machine level replaces the profile's", 12, 2, 0, 12, 0, false},
        {"negative machine level is no level", 12, 1, -1, 12, 1, false},
    };
    for (const Case& c : cases) {
        StubApp a;
        RecordingProfile& profile = a.profile;
        if (c.filterListLen != -2) profile.SetInt(L"FilterListLen", c.filterListLen);
        if (c.profileLevel != -2) profile.SetInt(L"UserLevel", c.profileLevel);
        if (c.machineLevel != -2) profile.MachineInts[L"UserLevel"] = c.machineLevel;
        FakeUi& ui = a.ui;
        CVexoApp& app = *a.app;
        // The level names of the interface language come from the settings.
        profile.SetText(L"UserLevelsEng", L"Expert;Basic;Novice");
        ui.LevelAnswer = 1;
        ASSERT_TRUE(app.InitInstance()) << c.what;
        EXPECT_EQ(Options().FilterListLen, c.expectedFilterListLen) << c.what;
        EXPECT_EQ(ui.AskedLevels.size(), c.asked ? 1u : 0u) << c.what;
        EXPECT_EQ(app.UserLevel(), c.asked ? 1 : c.expectedLevel) << c.what;
        // The start-up does not write a level it did not ask for.
        EXPECT_EQ(profile.IntOr(L"UserLevel", -2), c.asked ? 1 : c.profileLevel) << c.what;
        if (c.asked) {
            EXPECT_EQ(ui.Frames[0]->UserLevelText, L"Basic") << c.what;
        }
    }
}

TEST(Startup, OneLevelNameAsksNothing) {
    for (const wchar_t* names : {L"", L"Everyone"}) {
        StubApp a;
        a.profile.SetText(L"UserLevelsEng", names);
        ASSERT_TRUE(a.app->InitInstance());
        EXPECT_TRUE(a.ui.AskedLevels.empty());
        EXPECT_EQ(Options().UserLevelCount, 1);
    }
}

TEST(Startup, TheUserLevelFileGatesKeysAtTheUsersLevel) {
    StubApp a;
    TempFolders::WriteText(a.folders.Common() + L"UserLevel.txt",
                           "ShowGridFilterButton;0\nUserLevelsEng=Expert;Basic;Novice\n");
    a.profile.SetInt(L"UserLevel", 1);
    ASSERT_TRUE(a.app->InitInstance());
    EXPECT_FALSE(Options().IsUserLevelVisible(L"ShowGridFilterButton"));
    EXPECT_TRUE(Options().IsUserLevelVisible(L"ShowGridPaletteButton"));
    a.app->ExitInstance();
}

TEST(Settings, TheExitWritesEveryValueInItsOrder) {
    StubApp a;
    ASSERT_TRUE(a.app->InitInstance());
    a.profile.Writes.clear();
    a.app->ExitInstance();
    const std::vector<std::wstring> expected = {
        L"DefaultDoc", L"BAKFolder", L"BAKRemoveTime", L"RemoveBAKFile", L"BAKBackupOn", L"year", L"HideErrors",
        L"ShowFloaty", L"ShowDevTab", L"ApplicationLook", L"ShowToolTips", L"ShowKeyTips", L"bShowToolTipDescr",
        L"IsRTL", L"QumoHost", L"QumoLogin", L"QumoPasswordEncrypt", L"QumoDomain", L"QumoSaveLogin",
        L"QumoUseWinLogin", L"QumoProxyServer", L"QumoProxyLogin", L"QumoProxyPasswordEncrypt", L"QumoProxyPassword",
        L"QumoProxyPort", L"QumoUseProxy", L"MirvoCompany", L"MirvoLogin", L"MirvoPasswordEncrypt", L"ElementName",
        L"ElementInfo", L"ElementTabs", L"ResDlgField", L"TaskDlgField", L"GridZoom", L"RestartId",
        L"AutoSaveInterval", L"AutoSaveOn", L"PDFSharpness", L"ShowResPcs", L"DisableUndo", L"Brinta ASCII",
        L"PrintPageNotes"};
    std::vector<std::wstring> written;
    for (const auto& w : a.profile.Writes) written.push_back(w.Name);
    EXPECT_EQ(written, expected);
}

TEST(Settings, LoginsAndPasswordsAreWrittenOnlyAsAskedAndNeverInTheClear) {
    struct Case {
        const char* what;
        int saveLogin;
        std::wstring expectedLogin, expectedPassword;
    };
    const Case cases[] = {
        {"kept", 1, L"anna", L"sealed:SECRET"},
        {"cleared by QumoSaveLogin 0", 0, L"", L""},
    };
    for (const Case& c : cases) {
        StubApp a;
        RecordingProfile& profile = a.profile;
        profile.SetText(L"QumoLogin", L"anna");
        profile.SetText(L"QumoPasswordEncrypt", L"sealed:SECRET");
        profile.SetInt(L"QumoSaveLogin", c.saveLogin);
        profile.SetText(L"QumoProxyPassword", L"proxyword");
        profile.SetText(L"MirvoPasswordEncrypt", L"garbage");
        ASSERT_TRUE(a.app->InitInstance());
        EXPECT_EQ(Options().QumoLogin, L"anna") << c.what;
        EXPECT_EQ(Options().QumoPassword, L"secret") << c.what;
        EXPECT_EQ(Options().QumoProxyPassword, L"proxyword") << "a plain value of earlier versions is read";
        EXPECT_EQ(Options().MirvoPassword, L"") << "an unreadable stored form gives no password";
        a.app->ExitInstance();
        EXPECT_EQ(profile.TextOr(L"QumoLogin", L"?"), c.expectedLogin) << c.what;
        EXPECT_EQ(profile.TextOr(L"QumoPasswordEncrypt", L"?"), c.expectedPassword) << c.what;
        EXPECT_EQ(profile.TextOr(L"QumoProxyPassword", L"?"), L"") << "no plain copy remains";
        EXPECT_EQ(profile.TextOr(L"QumoProxyPasswordEncrypt", L"?"), L"sealed:PROXYWORD");
        for (const auto& w : profile.Writes) {
            EXPECT_EQ(w.Value.find(L"proxyword"), std::wstring::npos) << "written in the clear: " << ToUtf8(w.Name);
            EXPECT_EQ(w.Value.find(L"secret"), std::wstring::npos) << "written in the clear: " << ToUtf8(w.Name);
        }
    }
}

TEST(Settings, APasswordThatCannotBeSealedIsNotWritten) {
    CNoSecretStore none;
    StubApp a(&none);
    a.profile.SetText(L"QumoPasswordEncrypt", L"old stored form");
    ASSERT_TRUE(a.app->InitInstance());
    Options().QumoPassword = L"typed";
    a.app->ExitInstance();
    EXPECT_EQ(a.profile.TextOr(L"QumoPasswordEncrypt"), L"old stored form");
}

TEST(Settings, SealedPasswordsRoundTripAndNeverStandInTheSettingsFile) {
    TempFolders t;
    const std::wstring keyFile = t.Folders.UserConfigFolder + L"Secrets.key";
    auto run = [&](const std::function<void()>& between) {
        ResetOptions();
        CFileProfile profile(t.Folders.UserSettingsFile(), t.Folders.DefaultsSettingsFile(),
                             t.Folders.MachineSettingsFile());
        FakeUi ui;
        ScriptedMessageHost messages;
        CFileSecretStore secrets(keyFile);
        CVexoApp app(CVexoApp::Services{&profile, &ui, &messages, &secrets, t.Folders});
        ui.App = &app;
        EXPECT_TRUE(app.InitInstance());
        between();
        app.ExitInstance();
    };
    run([] {
        Options().QumoLogin = L"anna";
        Options().QumoPassword = L"Tiger-Lily 9";
        Options().MirvoPassword = L"erp secret";
    });
    std::ifstream in(PathOf(t.Folders.UserSettingsFile()), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(bytes.empty());
    for (const std::wstring& secret : {std::wstring(L"Tiger-Lily 9"), std::wstring(L"erp secret")}) {
        std::string utf16;
        for (wchar_t c : secret) utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        EXPECT_EQ(bytes.find(utf16), std::string::npos) << ToUtf8(secret);
        EXPECT_EQ(bytes.find(ToUtf8(secret)), std::string::npos) << ToUtf8(secret);
    }
    run([] {
        EXPECT_EQ(Options().QumoPassword, L"Tiger-Lily 9");
        EXPECT_EQ(Options().MirvoPassword, L"erp secret");
    });
}

TEST(Settings, TheServiceSettingsReachTheErpCommandsAndAreNeverWrittenBack) {
    StubApp a;
    a.profile.SetText(L"MirvoURL", L"id.site.example");
    a.profile.SetText(L"MirvoRealm", L"site");
    a.profile.SetText(L"MirvoCAFile", L"/etc/site/ca.pem");
    ASSERT_TRUE(a.app->InitInstance());
    const erp::ServiceSettings s = erp::GetServiceSettings();
    EXPECT_EQ(s.IdentityHost, L"id.site.example");
    EXPECT_EQ(s.ApiHost, L"api.mirvo.example");
    EXPECT_EQ(s.Realm, L"site");
    EXPECT_EQ(s.ClientId, L"ytmib-jefrpr-crzowkzdyna");
    EXPECT_EQ(s.Origin, L"http://localhost:8080");
    EXPECT_EQ(s.Transport.CaFile, "/etc/site/ca.pem");
    a.profile.Writes.clear();
    a.app->ExitInstance();
    for (const auto& w : a.profile.Writes) {
        EXPECT_NE(w.Name.rfind(L"MirvoURL", 0), 0u);
        for (const wchar_t* name : {L"MirvoTenantURL", L"MirvoRealm", L"MirvoClientId", L"MirvoOrigin", L"MirvoCAFile"})
            EXPECT_NE(w.Name, name);
    }
    erp::SetServiceSettings({});
}

TEST(Settings, ValuesWithRulesOfTheirOwn) {
    StubApp a;
    RecordingProfile& profile = a.profile;
    CVexoApp& app = *a.app;
    TempFolders& t = a.folders;
    profile.SetText(L"DlgDateFmt", L"");
    profile.SetInt(L"FirstRun", 1);
    profile.SetInt(L"BAKRemoveTime", 12);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.m_strDlgDateFmt, L"dd.MM.yy");
    EXPECT_EQ(app.m_bFirstRun, 1);
    EXPECT_EQ(profile.IntOr(L"FirstRun", -1), 0) << "written back as 0 at once";
    EXPECT_EQ(Options().BAKDir, t.Common() + L"AUTOSAVE/BAK/");
    EXPECT_EQ(profile.TextOr(L"LastVersion"), L"3.5.406.0");
    EXPECT_EQ(profile.IntOr(L"Revisio", 0), 406);
    EXPECT_FALSE(profile.TextOr(L"RestartId").empty());
    Options().BAKPeriod = 12.9;
    app.ExitInstance();
    EXPECT_EQ(profile.IntOr(L"BAKRemoveTime", 0), 12) << "truncated";
    EXPECT_EQ(profile.TextOr(L"RestartId", L"?"), L"");
}


// The preview's Page notes switch is read at the start (on when never
// stored) and written back at the exit as the run left it.
TEST(Settings, ThePageNotesSwitchIsKeptFromOneRunToTheNext) {
    struct Case {
        int stored;  // -1: never stored
        bool read;
        bool flipped;
        int written;
    };
    const Case cases[] = {{-1, true, false, 1}, {0, false, false, 0}, {1, true, true, 0}, {0, false, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << (c.flipped ? " flipped" : ""));
        StubApp a;
        if (c.stored >= 0) a.profile.SetInt(L"PrintPageNotes", c.stored);
        SetPrintPageNotes(!c.read);
        ASSERT_TRUE(a.app->InitInstance());
        EXPECT_EQ(PrintPageNotes(), c.read);
        if (c.flipped) SetPrintPageNotes(!PrintPageNotes());
        a.app->ExitInstance();
        EXPECT_EQ(a.profile.IntOr(L"PrintPageNotes", -1), c.written);
    }
    SetPrintPageNotes(true);
}

// How many times the restart notice of a new user level was shown.
int LevelNotices(const ScriptedMessageHost& messages) {
    int n = 0;
    for (const MessageRequest& r : messages.shown)
        if (r.text == LoadResString(34732)) ++n;
    return n;
}

TEST(Startup, TheFirstStartsLevelTellsOfTheRestartUnlessItIsLevelZero) {
    struct Case {
        int answer;
        int notices;
    };
    for (const Case c : {Case{2, 1}, Case{0, 0}, Case{-1, 0}}) {
        StubApp a;
        a.profile.SetText(L"UserLevelsEng", L"Expert;Basic;Novice");
        a.ui.LevelAnswer = c.answer;
        ASSERT_TRUE(a.app->InitInstance()) << c.answer;
        ASSERT_EQ(a.ui.FirstStartAsks, std::vector<bool>{true}) << c.answer;
        EXPECT_EQ(LevelNotices(a.messages), c.notices) << c.answer;
        EXPECT_EQ(a.profile.IntOr(L"UserLevel", -2), c.answer >= 0 ? c.answer : -2) << c.answer;
    }
    // Asked again later: the notice comes only for another level.
    StubApp a;
    a.profile.SetText(L"UserLevelsEng", L"Expert;Basic;Novice");
    a.profile.SetInt(L"UserLevel", 1);
    ASSERT_TRUE(a.app->InitInstance());
    for (const int answer : {1, 0}) {
        a.ui.LevelAnswer = answer;
        a.app->OnUserLevel();
    }
    EXPECT_EQ(a.ui.FirstStartAsks, (std::vector<bool>{false, false}));
    EXPECT_EQ(LevelNotices(a.messages), 1);
    EXPECT_EQ(a.app->UserLevel(), 0);
    EXPECT_EQ(a.profile.IntOr(L"UserLevel", -2), 0);
}

TEST(Startup, AProtectedDocumentAsksItsPasswordInTheProgramsDialog) {
    struct Case {
        std::vector<std::wstring> answers;  // none: Cancel
        bool opens;
    };
    const Case cases[] = {{{L"Secret"}, true}, {{L"secret"}, false}, {{}, false}};
    for (const Case& c : cases) {
        StubApp a;
        a.profile.SetInt(L"UserLevel", 0);
        const std::wstring path = TextOf(a.folders.Root / "Locked.vxd");
        {
            CVexoDoc doc;
            doc.OnNewDocument();
            doc.GetProject(-1)->Name = L"Locked site";
            doc.SetPassword(L"Secret");
            doc.PasswordFlags = 0x1;
            doc.SaveToPath(path, nullptr);
        }
        ASSERT_TRUE(a.app->InitInstance());
        a.ui.PasswordAnswers = c.answers;
        CVexoDoc* doc = a.app->OpenDocumentFile(path);
        EXPECT_EQ(a.ui.PasswordCaptions.size(), 1u);
        const bool opened = doc && doc->GetProject(-1) && doc->GetProject(-1)->Name == L"Locked site";
        EXPECT_EQ(opened, c.opens);
    }
}

TEST(Startup, AnAutosavedLinkIsNeitherOfferedNorFollowed) {
    StubApp s;
    s.profile.SetInt(L"UserLevel", 0);
    const std::wstring autosave = s.folders.Common() + L"AutoSave/";
    fs::create_directories(PathOf(autosave));
    const fs::path outside = s.folders.Root / "Elsewhere.vxd";
    {
        CVexoDoc doc;
        doc.OnNewDocument();
        doc.SaveToPath(TextOf(outside), nullptr);
    }
    fs::create_symlink(outside, PathOf(autosave) / "x.vxd");
    s.ui.RecoveryChoice = 0;
    ASSERT_TRUE(s.app->InitInstance());
    EXPECT_TRUE(s.ui.RecoveryOffers.empty());
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::is_symlink(PathOf(autosave) / "x.vxd"));
}

}  // namespace
}  // namespace lumora::test
