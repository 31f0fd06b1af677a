#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "AppFixture.h"
#include "app/BannerDlg.h"
#include "document/RecentFileList.h"
#include "model/schedule/project/Project.h"
#include "platform/Resources.h"
#include "views/timescale/TimeTableData.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AppFolders, FollowTheBaseDirectoryVariables) {
    const char* names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "HOME"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* n : names) saved.emplace_back(n, std::getenv(n) ? std::getenv(n) : "\x01");
    setenv("HOME", "/home/tester", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    setenv("XDG_DATA_HOME", "/tmp/data/", 1);
    setenv("XDG_STATE_HOME", "relative/state", 1);
    AppFolders f = AppFolders::FromEnvironment(L"/opt/lumora");
    EXPECT_EQ(f.UserSettingsFile(), L"/tmp/cfg/KarvoLumora/Settings.bin");
    EXPECT_EQ(f.DataRoot, L"/tmp/data/KarvoLumora/");
    EXPECT_EQ(f.StateFolder, L"/home/tester/.local/state/KarvoLumora/") << "a relative value is ignored";
    EXPECT_EQ(f.MachineSettingsFile(), L"/etc/KarvoLumora/Settings.bin");
    EXPECT_EQ(f.ProgramFolder, L"/opt/lumora/") << "the test program's folder holds no program files";
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(AppFolders::FromEnvironment().UserConfigFolder, L"/home/tester/.config/KarvoLumora/");
    for (const auto& [n, v] : saved) {
        if (v == "\x01") unsetenv(n.c_str());
        else setenv(n.c_str(), v.c_str(), 1);
    }
}

TEST(CommonFolder, ComesFromTheSettingOrTheDataFolder) {
    struct Case {
        const wchar_t* commonFiles;
        const wchar_t* expected;  // with {data} for the data root
    };
    const Case cases[] = {
        {L"", L"{data}Karvo Lumora 3.5/"},
        {L"/srv/plans", L"/srv/plans/Karvo Lumora 3.5/"},
        {L"/srv/plans/", L"/srv/plans/Karvo Lumora 3.5/"},
        {L"//server/share/plans", L"//server/share/plans/Karvo Lumora 3.5/"},
        {L"/srv//plans", L"/srv/plans/Karvo Lumora 3.5/"},
        {L"/srv/{year}", L"/srv/2031/Karvo Lumora 3.5/"},
    };
    for (const Case& c : cases) {
        StubApp s;
        if (*c.commonFiles) s.profile.SetText(L"CommonFiles", c.commonFiles);
        s.profile.SetText(L"year", L"2031");
        Options().CurrentYear = L"2031";
        ASSERT_TRUE(s.app->InitInstance());
        std::wstring expected = c.expected;
        ReplaceAll(expected, L"{data}", s.folders.Folders.DataRoot);
        EXPECT_EQ(s.app->CommonFolder(), expected) << ToUtf8(c.commonFiles);
    }
}

TEST(DocFrames, TheFirstEntryOfAPathIsTheOneFoundAndRemoved) {
    StubApp s;
    FakeFrame a(nullptr), b(nullptr);
    s.app->AddDocFrameInfo(L"/p/Site.vxd", &a);
    s.app->AddDocFrameInfo(L"/p/Site.vxd", &b);
    EXPECT_FALSE(s.app->FindDocFrame(L"/p/site.vxd")) << "paths are compared exactly";
    EXPECT_TRUE(s.app->FindDocFrame(L"/p/Site.vxd"));
    EXPECT_EQ(a.Raised, 1);
    EXPECT_EQ(b.Raised, 0);
    s.app->RemoveDocFrameInfo(L"/p/Site.vxd");
    ASSERT_EQ(s.app->DocFrames().size(), 1u);
    EXPECT_EQ(s.app->DocFrames()[0].Frame, &b);
    EXPECT_TRUE(s.app->RenameDocFrameInfo(L"/p/Other.vxd", &b));
    EXPECT_EQ(s.app->DocFrames()[0].Path, L"/p/Other.vxd");
}

TEST(RecentFiles, BaseDocumentsStayOutAndTheListIsWrittenAtOnce) {
    StubApp s;
    ASSERT_TRUE(s.app->InitInstance());
    CRecentFileList::Instance().Clear();
    const std::wstring common = s.app->CommonFolder();
    s.app->AddToRecentFileList(common + s.app->m_strBaseDoc);
    s.app->AddToRecentFileList(common + s.app->m_strQumoBaseDoc);
    EXPECT_TRUE(CRecentFileList::Instance().Entries().empty());
    const std::wstring differentCase = common + ToUpper(s.app->m_strBaseDoc);
    s.app->AddToRecentFileList(differentCase);
    ASSERT_EQ(CRecentFileList::Instance().Entries().size(), 1u);
    EXPECT_EQ(s.profile.GetString(L"Recent File List", L"File1", L""), CRecentFileList::Instance().Entries()[0]);
    CRecentFileList::Instance().Clear();
}

TEST(LogFile, AppendsUtf16LinesAfterWhatTheFileHeld) {
    StubApp s;
    const fs::path log = PathOf(s.folders.Folders.StateFolder + L"QumoPlanner.LOG");
    fs::create_directories(log.parent_path());
    { std::ofstream(log, std::ios::binary) << std::string("o\0l\0d\0\r\0\n\0", 10); }
    s.profile.SetInt(L"CreateLog", 1);
    ASSERT_TRUE(s.app->InitInstance());
    s.app->WriteLog(L"Päivä");
    const std::string bytes = ReadBytes(log);
    ASSERT_EQ(bytes.size() % 2, 0u);
    std::u16string units;
    for (size_t k = 0; k < bytes.size(); k += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) |
                                              (static_cast<unsigned char>(bytes[k + 1]) << 8)));
    const std::wstring text = FromUtf16(units);
    EXPECT_EQ(text.substr(0, 5), L"old\r\n");
    EXPECT_NE(text.find(L": " L"      ----------------------------   Log file created !  "), std::wstring::npos);
    EXPECT_GE(text.size(), 7u);
    EXPECT_EQ(text.substr(text.size() - 7), L"Päivä\r\n");
    // The time stamp: "dd.mm.yy hh:mm:ss: ".
    const size_t second = text.find(L"\r\n") + 2;
    EXPECT_EQ(text[second + 2], L'.');
    EXPECT_EQ(text.substr(second + 17, 2), L": ");
}

TEST(LogFile, NothingIsWrittenWithoutTheSetting) {
    StubApp s;
    ASSERT_TRUE(s.app->InitInstance());
    s.app->WriteLog(L"quiet");
    EXPECT_FALSE(fs::exists(PathOf(s.folders.Folders.StateFolder + L"QumoPlanner.LOG")));
}

TEST(UserFiles, AreCopiedOnceAndNeverOverAChangedFile) {
    StubApp s;
    const std::wstring source = s.folders.Folders.ProgramFolder + L"User_3_5/";
    TempFolders::WriteText(source + L"KarvoLumora_3_5.cfg", "shipped options");
    TempFolders::WriteText(source + L"Filters_3_5.txt", "shipped filters");
    TempFolders::WriteText(source + L"Mallit_3_5/Model.vxd", "model");
    // A first start: the common folder and its parents are made.
    ASSERT_TRUE(s.app->InitInstance());
    const std::wstring common = s.app->CommonFolder();
    EXPECT_EQ(ReadBytes(PathOf(common + L"Filters_3_5.txt")), "shipped filters");
    EXPECT_EQ(ReadBytes(PathOf(common + L"Mallit_3_5/Model.vxd")), "model");
    EXPECT_NE(std::find(s.ui.SplashTexts.begin(), s.ui.SplashTexts.end(), L"Copying user files..."),
              s.ui.SplashTexts.end());
    // A later start: the user's changes stay, new files are added.
    TempFolders::WriteText(common + L"KarvoLumora_3_5.cfg", "changed by the user");
    TempFolders::WriteText(common + L"Filters_3_5.txt", "own filters");
    TempFolders::WriteText(source + L"Help.txt", "help");
    s.app->CopyUserFiles(s.folders.Folders.ProgramFolder, common);
    EXPECT_EQ(ReadBytes(PathOf(common + L"KarvoLumora_3_5.cfg")), "changed by the user");
    EXPECT_EQ(ReadBytes(PathOf(common + L"Filters_3_5.txt")), "own filters");
    EXPECT_EQ(ReadBytes(PathOf(common + L"Help.txt")), "help");
}

TEST(PreDefElements, AreReadFromTheLanguageSectionAndTheDefaults) {
    struct Case {
        const char* what;
        const char* file;  // Elements_3_5.txt
        std::wstring tag;
        std::vector<std::tuple<int, int, std::wstring>> expected;
    };
    const std::wstring task = LoadResString(106), table = LoadResString(716);
    std::wstring taskTable = task + L" " + table;
    SentenceCase(taskTable);
    const Case cases[] = {
        {"a name built from the codes", "[Eng]\n1;3;\n", L"[Eng]", {{1, 3, taskTable}}},
        {"an empty field vanishes", "[Eng]\n1,,Tasks\n", L"[Eng]", {{1, 0, [] {
             std::wstring n = LoadResString(106) + L" ";
             SentenceCase(n);
             return n;
         }()}}},
        {"default section first, then the language", "[Def]\n1;1;All tasks\n[Eng]\n7;8;\n[Fin]\n3;1;Pools\n",
         L"[Eng]", {{1, 1, L"All tasks"}, {7, 8, LoadResString(550)}}},
        {"default section first with another language", "[Def]\n1;1;All tasks\n[Eng]\n7;8;\n", L"[Fin]",
         {{1, 1, L"All tasks"}}},
        {"a default section after data closes the reading", "[Eng]\n1;1;Mine\n[Def]\n4;1;Res\n", L"[Eng]",
         {{1, 1, L"Mine"}}},
        {"unknown data types are dropped", "[Eng]\n5;1;Nothing\n40;1;Week tasks\n", L"[Eng]", {{40, 1, L"Week tasks"}}},
    };
    for (const Case& c : cases) {
        StubApp s;
        const std::wstring folder = s.app->GetCommonFolder() + L"/Karvo Lumora 3.5/";
        TempFolders::WriteText(folder + L"Elements_3_5.txt", c.file);
        s.app->m_strLanguageTag = c.tag;
        s.app->LoadPreDefElements();
        std::vector<std::tuple<int, int, std::wstring>> got;
        for (const CVexoPreDefElement& e : s.app->PreDefElements()) got.emplace_back(e.DataType, e.ViewKind, e.Name);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(PreDefElements, TheOldFileIsReadWholeAndAMissingFileKeepsTheList) {
    StubApp s;
    const std::wstring folder = s.app->GetCommonFolder() + L"/Karvo Lumora 3.5/";
    TempFolders::WriteText(folder + L"Elements.txt", "x remark\n1;1;Tasks\n0;1;No\n");
    s.app->LoadPreDefElements();
    ASSERT_EQ(s.app->PreDefElements().size(), 1u);
    EXPECT_EQ(s.app->PreDefElements()[0].Name, L"Tasks");
    fs::remove(PathOf(folder + L"Elements.txt"));
    s.app->LoadPreDefElements();
    EXPECT_EQ(s.app->PreDefElements().size(), 1u);
}

TEST(Models, AreTheDocumentFilesOfTheModelFolder) {
    StubApp s;
    const std::wstring models = TextOf(s.folders.Root / "models");
    TempFolders::WriteText(models + L"/Plan.vx1", "x");
    TempFolders::WriteText(models + L"/Site.VXD", "x");
    TempFolders::WriteText(models + L"/notes.txt", "x");
    Options().ModelDir = models;
    FakeFrame frame(nullptr);
    s.app->AddMainFrame(&frame);
    s.app->LoadModels();
    std::vector<std::wstring> names;
    for (const auto& m : s.app->Models()) names.push_back(m->Name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Plan.vx1", L"Site.VXD"}));
    EXPECT_EQ(Options().ModelDir, models + L"/") << "the folder option gets its slash";
    EXPECT_EQ(frame.Messages, (std::vector<std::wstring>{L"Plan.vx1", L"Site.VXD", L""}));
    s.app->RemoveMainFrame(&frame);
}

TEST(Autosave, TheIntervalFollowsTheSwitchAndThePeriod) {
    EXPECT_EQ(CVexoApp::AutosaveInterval(true, 300), 300000);
    EXPECT_EQ(CVexoApp::AutosaveInterval(false, 300), 0) << "off stops the timer";
    EXPECT_EQ(CVexoApp::AutosaveInterval(true, 10), 10000);
    EXPECT_EQ(CVexoApp::AutosaveInterval(true, 3000000), 0x7FFFFFFF) << "no overflow";
    StubApp s;
    s.profile.SetInt(L"AutoSaveOn", 1);
    s.profile.SetInt(L"AutoSaveInterval", 120);
    ASSERT_TRUE(s.app->InitInstance());
    EXPECT_EQ(s.ui.TimerInterval, 120000);
    // Start makes the folder; a tick writes the modified document's copy
    // there and leaves the document modified.
    const fs::path folder = PathOf(s.app->CommonFolder() + L"AutoSave");
    ASSERT_TRUE(fs::is_directory(folder));
    CVexoDoc& doc = *s.ui.Frames[0]->Document;
    doc.Modified = true;
    ASSERT_TRUE(s.ui.Tick);
    s.ui.Tick();
    ASSERT_FALSE(doc.AutoSavePath.empty());
    EXPECT_EQ(PathOf(doc.AutoSavePath).parent_path(), folder);
    EXPECT_GT(fs::file_size(PathOf(doc.AutoSavePath)), 0u);
    EXPECT_TRUE(doc.Modified);
    // Documents that take no copy get none.
    fs::remove(PathOf(doc.AutoSavePath));
    for (bool CVexoDoc::*flag : {&CVexoDoc::MultiProject, &CVexoDoc::RecoveryExcluded, &CVexoDoc::InternalDocument}) {
        doc.*flag = true;
        s.ui.Tick();
        EXPECT_FALSE(fs::exists(PathOf(doc.AutoSavePath)));
        doc.*flag = false;
    }
    s.ui.Tick();
    EXPECT_TRUE(fs::exists(PathOf(doc.AutoSavePath)));
}

struct RecoveryCase {
    const char* what;
    int choice;         // -1: the dialog is cancelled
    bool savePathGiven;  // the Save As question is answered
};

TEST(Autosave, RecoveryOpensTheChosenCopyAndDeletesItOnlyAfterASave) {
    const RecoveryCase cases[] = {
        {"cancelled", -1, false},
        {"recovered and saved", 0, true},
        {"recovered, Save As cancelled", 1, false},
    };
    for (const RecoveryCase& c : cases) {
        StubApp s;
        s.profile.SetInt(L"UserLevel", 0);
        const std::wstring autosave = s.folders.Common() + L"AutoSave/";
        fs::create_directories(PathOf(autosave));
        {
            CVexoDoc doc;
            doc.OnNewDocument();
            doc.GetProject(-1)->Name = L"Autosaved";
            doc.SaveToPath(autosave + L"A.vxd", nullptr);
            doc.SaveToPath(autosave + L"B.vxd", nullptr);
        }
        s.ui.RecoveryChoice = c.choice;
        std::wstring saveTo = TextOf(s.folders.Root / "Recovered.vxd");
        if (c.savePathGiven) s.ui.SavePath = saveTo;
        ASSERT_TRUE(s.app->InitInstance()) << c.what;
        ASSERT_EQ(s.ui.RecoveryOffers.size(), 1u) << c.what;
        EXPECT_EQ(s.ui.RecoveryOffers[0].size(), 2u) << c.what;
        // The offered order is the folder's; find which file was chosen.
        const std::vector<std::wstring> offered = s.ui.RecoveryOffers[0];
        const bool aChosen = c.choice >= 0 && offered[static_cast<size_t>(c.choice)] == autosave + L"A.vxd";
        const bool aStays = c.choice < 0 || !aChosen || !c.savePathGiven;
        const bool bStays = c.choice < 0 || aChosen || !c.savePathGiven;
        EXPECT_EQ(fs::exists(PathOf(autosave + L"A.vxd")), aStays) << c.what;
        EXPECT_EQ(fs::exists(PathOf(autosave + L"B.vxd")), bStays) << c.what;
        CVexoDoc* doc = s.app->ActiveDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetProject(-1)->Name == L"Autosaved", c.choice >= 0) << c.what;
        EXPECT_EQ(fs::exists(PathOf(saveTo)), c.savePathGiven) << c.what;
        EXPECT_FALSE(s.app->m_bRecovering);
        if (c.choice >= 0) {
            EXPECT_FALSE(doc->ReadOnly) << c.what;
            EXPECT_EQ(s.messages.shown.size(), 1u) << c.what;
        }
    }
}

TEST(Splash, TheProgressBarWrapsAfterItsLastStep) {
    CVexoProgress p;
    for (int k = 0; k < 15; ++k) p.StepIt();
    EXPECT_EQ(p.Position, 15);
    EXPECT_EQ(p.DoneWidth(150), 151);
    p.StepIt();
    EXPECT_EQ(p.Position, 0);
    EXPECT_EQ(p.DoneWidth(150), 1);
    p.StepIt();
    EXPECT_EQ(p.Position, 1);
    EXPECT_EQ(p.DoneWidth(150), 150 * 6 / 100 + 1);
    p.Position = 20;
    EXPECT_EQ(p.DoneWidth(150), 0) << "outside the range nothing is painted";
}

TEST(OptionsFile, IsReadWholeAtStartAndWrittenBackAtExitWithTheViewRecords) {
    StubApp s;
    const std::wstring path = s.folders.Common() + L"KarvoLumora_3_5.cfg";
    std::filesystem::create_directories(PathOf(s.folders.Common()));
    // A file of the program's own records, with settings in the graph and
    // time-table records and in groups after them.
    s.app->InstallOptionRecords();
    auto& graph = static_cast<CGraphData&>(*Options().GraphData.Record);
    graph.GraphStyle = 4;
    graph.Fields.push_back(std::make_unique<CGraphField>());
    graph.Fields.back()->FieldNo = 17;
    static_cast<CTimeTableData&>(*Options().BudgetTableData.Record).PeriodUnit = 3;
    Options().TransportDir = L"/srv/transport";
    ASSERT_TRUE(Options().Save(path));
    const std::string written = ReadBytes(PathOf(path));
    ASSERT_FALSE(written.empty());

    ResetOptions();
    ASSERT_TRUE(s.app->InitInstance());
    EXPECT_FALSE(Options().DoNotSave) << "the whole file was read";
    EXPECT_EQ(Options().TransportDir, L"/srv/transport");
    auto& read = static_cast<CGraphData&>(*Options().GraphData.Record);
    EXPECT_EQ(read.GraphStyle, 4);
    ASSERT_EQ(read.FieldCount(), 1);
    EXPECT_EQ(read.GetField(0)->FieldNo, 17);
    EXPECT_EQ(static_cast<CTimeTableData&>(*Options().BudgetTableData.Record).PeriodUnit, 3);
    s.app->ExitInstance();
    // Exit wrote the file as start-up corrected it (folder defaults, type
    // field lists); reading that and writing it again gives the same bytes.
    const std::string atExit = ReadBytes(PathOf(path));
    EXPECT_NE(atExit, written);
    EXPECT_FALSE(fs::exists(PathOf(path + L".tmp")));
    ResetOptions();
    s.app->LoadOptions(path);
    EXPECT_FALSE(Options().DoNotSave);
    EXPECT_EQ(static_cast<CGraphData&>(*Options().GraphData.Record).GraphStyle, 4);
    s.app->SaveConfiguration();
    const std::string again = ReadBytes(PathOf(path));
    EXPECT_EQ(again.size(), atExit.size());
    EXPECT_TRUE(again == atExit) << "the second pass wrote other bytes";

    // The time table's default series are dropped once they are written.
    auto& table = static_cast<CTimeTableData&>(*Options().TimeTableData.Record);
    table.Fields.push_back(std::make_unique<CGraphField>());
    Options().DoNotSave = false;
    ASSERT_TRUE(Options().Save(path));
    EXPECT_EQ(table.FieldCount(), 0);
}

// A first start writes the options file it found missing, so that its
// choices (the language) hold at the next start; a file that is there but
// cannot be read is left as it is.
TEST(OptionsFile, AMissingOneIsWrittenAtExitAndAnUnreadableOneIsKept) {
    struct Case {
        const char* what;
        const char* before;  // null: no file
        bool written;
    };
    for (const Case& c : {Case{"no file yet", nullptr, true}, Case{"a damaged file", "not an options file", false}}) {
        SCOPED_TRACE(c.what);
        StubApp s;
        const std::wstring path = s.folders.Common() + L"KarvoLumora_3_5.cfg";
        std::filesystem::create_directories(PathOf(s.folders.Common()));
        if (c.before) TempFolders::WriteText(path, c.before);
        ASSERT_TRUE(s.app->InitInstance());
        EXPECT_EQ(Options().DoNotSave, !c.written);
        Options().LanguageLibrary = L"Sve";
        s.app->ExitInstance();
        if (!c.written) {
            EXPECT_EQ(ReadBytes(PathOf(path)), c.before) << "the file stays as it was";
            continue;
        }
        ASSERT_TRUE(fs::exists(PathOf(path)));
        ResetOptions();
        s.app->LoadOptions(path);
        EXPECT_EQ(Options().LanguageLibrary, L"Sve") << "the choice is read back";
        EXPECT_FALSE(Options().DoNotSave);
    }
}

}  // namespace
}  // namespace lumora::test
