#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "model/records/BaseArray.h"
#include "model/options/ConfigFiles.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/options/VexoData.h"
#include "platform/FilePath.h"
#include "platform/EmptyProfile.h"
#include "platform/Profile.h"
#include "platform/SecretStore.h"
#include "platform/Text.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

// A folder of configuration files and an options object that reads them.
class ConfigFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("lumora-config-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        data.ConfigFolder = TextOf(folder) + L"/";
        data.LanguageTag = L"[Eng]";
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream out(folder / name, std::ios::binary);
        out << bytes;
    }

    fs::path folder;
    CVexoData data;
};

std::vector<std::wstring> FilterNames(const CVexoData& data) {
    std::vector<std::wstring> names;
    for (const CStringData3& f : data.Filters) names.push_back(f.Text1);
    return names;
}

TEST_F(ConfigFilesTest, TheLanguagesSectionIsReadAndTheDefaultOnlyWhenNothingCameBefore) {
    struct Case {
        std::string file;
        std::wstring tag;
        std::vector<std::wstring> names;
    };
    const std::vector<Case> cases = {
        {"[Eng]\nEnglish;a\n[Def]\nDefault;b\n", L"[Eng]", {L"English"}},
        {"[Eng]\nEnglish;a\n[Def]\nDefault;b\n", L"[Fin]", {L"Default"}},
        {"[Def]\nDefault;b\n[Eng]\nEnglish;a\n", L"[Eng]", {L"Default", L"English"}},
        {"[eng]\r\nEnglish;a\r\n[Sve]\r\nSwedish;c\r\n", L"[Eng]", {L"English"}},
        // Lines before any section are not read.
        {"Loose;x\n[Eng]\nEnglish;a\n", L"[Eng]", {L"English"}},
    };
    for (const Case& c : cases) {
        Write("Filters_3_5.txt", c.file);
        data.LanguageTag = c.tag;
        data.LoadFilters();
        EXPECT_EQ(FilterNames(data), c.names) << c.file;
    }
}

TEST_F(ConfigFilesTest, FiltersMakeHeadingsAndFallBackToTheOldFileOnlyWhenTheNewOneIsMissing) {
    Write("Filters.txt", "Old;[Code]=1\n");
    data.LoadFilters();
    ASSERT_EQ(data.Filters.size(), 1u);
    EXPECT_EQ(data.Filters[0].Text2, L"[Code]=1");

    Write("Filters_3_5.txt", "[Eng]\nGroup\nLate;[Late]>0\n;;Open; [Done]=0\n");
    data.LoadFilters();
    ASSERT_EQ(data.Filters.size(), 3u);
    EXPECT_EQ(data.Filters[0].Text1, L"Group");
    EXPECT_EQ(data.Filters[0].Text2, L"") << "a line without \";\" is a heading";
    EXPECT_EQ(data.Filters[1].Text2, L"[Late]>0");
    EXPECT_EQ(data.Filters[2].Text1, L"Open") << "leading separators are skipped";
    EXPECT_EQ(data.Filters[2].Text2, L" [Done]=0") << "the definition is taken untrimmed";
}

TEST_F(ConfigFilesTest, UserGroupKeysFillOnlyTheirSlots) {
    data.UserFieldGroups[0] = StringData(L"User1", L"kept");
    Write("Fields.txt", "User2 = Site data\nUSER5=Costs\nUser=Nothing\nUser9=Nothing\nUserX=No\nSupplier=User2\n\n");
    data.LoadFieldNames();
    EXPECT_EQ(data.UserFieldGroups[0].Value, L"kept") << "slots keep what the file does not name";
    EXPECT_EQ(data.UserFieldGroups[1].Name.Str(), L"User2 ");
    EXPECT_EQ(data.UserFieldGroups[1].Value, L" Site data");
    EXPECT_EQ(data.UserFieldGroups[4].Value, L"Costs");
    EXPECT_EQ(data.UserGroupNames[4], L"Costs");
    ASSERT_EQ(data.FieldNames.size(), 2u) << "keys of User without a slot reach nothing";
    EXPECT_EQ(data.FieldNames[0].Name.Str(), L"Supplier");
    EXPECT_EQ(data.FieldNames[0].Value, L"User2");
    EXPECT_EQ(data.FieldNames[1].Name.Str(), L"") << "a blank line appends an empty pair";
}

TEST_F(ConfigFilesTest, SkinsSkipCommentsAndLinesNamingThemselves) {
    Write("Skins.txt", "// colours\n\"Dark\" = \"1;2;3;4;5;6;7;8;9;10;11;12\"\nsame=SAME\n\n");
    data.LoadSkins();
    ASSERT_EQ(data.Skins.size(), 1u);
    EXPECT_EQ(data.Skins[0].Name.Str(), L"Dark ");
    EXPECT_EQ(data.Skins[0].Value, L" 1;2;3;4;5;6;7;8;9;10;11;12");
}

TEST_F(ConfigFilesTest, AMissingImportMapGivesTheBuiltInLines) {
    data.LoadImportMap();
    ASSERT_EQ(data.BrintaImportMap.size(), 6u);
    EXPECT_EQ(data.BrintaImportMap[0], L"TaskPool=JWAKTKAT.TXT;Code;Name");
    EXPECT_EQ(data.BrintaImportMap[5], L"Resource=JWHAN.TXT;ID;TASK_ID;Code;Name;PlanAmount;Unit;PlanCost;Text1;Number2;CalcHours;CalcDur");
    Write("Brinta.txt", "  Task=T.TXT;Code  \n\n");
    data.LoadImportMap();
    EXPECT_EQ(std::vector<std::wstring>(data.BrintaImportMap.begin(), data.BrintaImportMap.end()),
              (std::vector<std::wstring>{L"Task=T.TXT;Code", L""}));
}

TEST_F(ConfigFilesTest, CalendarAreasKeepTheirLineEndsAndHelpTopicsAreTrimmed) {
    Write("CalendarArea_3_5.txt", "[Eng]\nNorth;1;2\nSouth;3;4");
    Write("Help.txt", "[Eng]\n  Manual;https://example.org/manual  \n");
    data.LoadCalendarAreas();
    data.LoadHelpTopics();
    EXPECT_EQ(std::vector<std::wstring>(data.CalendarAreas.begin(), data.CalendarAreas.end()),
              (std::vector<std::wstring>{L"North;1;2\n", L"South;3;4"}));
    ASSERT_EQ(data.HelpTopics.size(), 1u);
    EXPECT_EQ(data.HelpTopics[0], L"Manual;https://example.org/manual");
}

TEST_F(ConfigFilesTest, DefaultsAreTrimmedPairsOfTheirSection) {
    Write("Defaults.txt", "Task.Name=old\n");
    Write("Defaults_3_5.txt", "[Def]\n Task.Code = T-{year} \nPlace.Name=Floor\n");
    data.LoadDefaults();
    ASSERT_EQ(data.ConfiguredDefaults.size(), 2u);
    EXPECT_EQ(data.ConfiguredDefaults[0].Name.Str(), L"Task.Code");
    EXPECT_EQ(data.ConfiguredDefaults[0].Value, L"T-{year}");
}

TEST_F(ConfigFilesTest, PanelFieldsFillTheListsOfTheDocumentsCollections) {
    CVexoDocBase doc;
    doc.AddProject(new CProject);
    CBaseArray* calendars = doc.GetDataArray(DataType::Calendar, -1);
    ASSERT_NE(calendars, nullptr);
    const std::wstring type = calendars->GetTypeName();
    const std::wstring field = calendars->FieldName(10);
    ASSERT_FALSE(field.empty());
    data.TypeFieldLists[30] = {7};
    data.TypeFieldLists[DataType::Calendar] = {99};
    Write("PanelFields_3_5.txt", ToUtf8(type + L" . " + field + L"\nNoType.Name\n" + type + L".NoSuchField\n"));
    data.LoadPanelFields(nullptr);
    EXPECT_EQ(data.TypeFieldLists[DataType::Calendar], (CVexoUIntArray{99})) << "nothing happens without a document";
    data.LoadPanelFields(&doc);
    EXPECT_EQ(data.TypeFieldLists[DataType::Calendar], (CVexoUIntArray{10}));
    EXPECT_EQ(data.TypeFieldLists[30], (CVexoUIntArray{7})) << "lists above 21 stay";
}

TEST_F(ConfigFilesTest, TimeNamesTakeLinesOfExactlyTwentyOneParts) {
    auto line = [](const std::wstring& name, int parts) {
        std::wstring text = name + L";5";
        for (int k = 2; k < parts; ++k) text += L";n" + std::to_wstring(k);
        return text;
    };
    const std::wstring text = line(L"Short", 20) + L"\r\n" + line(L"Finnish", 21) + L"\r\n" + line(L"Long", 22) + L"\r\n";
    // A Unicode text file: UTF-16 with its byte-order mark.
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    Write("TimeNames.txt", bytes);
    data.LoadTimeNames();
    ASSERT_EQ(data.TimeNames.size(), 1u);
    EXPECT_EQ(data.TimeNames[0].Name, L"Finnish");
    EXPECT_EQ(data.TimeNames[0].Number, 5);
    EXPECT_EQ(data.TimeNames[0].DayNames[0], L"n2");
    EXPECT_EQ(data.TimeNames[0].MonthNames[11], L"n20");
}

TEST_F(ConfigFilesTest, VisibleTimesReadTokensAndClockTexts) {
    Write("Visible.txt", "Day shift;1;07:30;16:00\nWeek,5,8,17:15:30\nGap;;08:30;16:00\nOnly\n");
    data.VisibleTimes.push_back({L"old", 1, 2, 3});
    data.LoadVisibleTimes();
    ASSERT_EQ(data.VisibleTimes.size(), 4u) << "a file without sections is read whole";
    EXPECT_EQ(data.VisibleTimes[0].Days, 1);
    EXPECT_EQ(data.VisibleTimes[0].Start, 7 * 3600 + 30 * 60);
    EXPECT_EQ(data.VisibleTimes[0].End, 16 * 3600);
    EXPECT_EQ(data.VisibleTimes[1].Start, 8 * 3600);
    EXPECT_EQ(data.VisibleTimes[1].End, 17 * 3600 + 15 * 60 + 30);
    // Separators in a row count as one: the start time becomes the day token.
    EXPECT_EQ(data.VisibleTimes[2].Days, 8);
    EXPECT_EQ(data.VisibleTimes[2].Start, 16 * 3600);
    EXPECT_EQ(data.VisibleTimes[2].End, 0);
    EXPECT_EQ(data.VisibleTimes[3].Name, L"Only");
    fs::remove(folder / "Visible.txt");
    data.LoadVisibleTimes();
    EXPECT_TRUE(data.VisibleTimes.empty()) << "the list is emptied also without a file";
}

TEST_F(ConfigFilesTest, UserLevelsGateKeysByTheirLevelAndTheLevelCount) {
    Write("UserLevel.txt",
          "// levels\n"
          "showgridfilterbutton;2\n"
          "ShowRATUPanelInRibbonHome;1;only planners\n"
          "ShowTaskCostFields\n"
          "\"ShowGraphCumulative\";\"0\"\n"
          "UserLevelsEng=Beginner;Planner;Expert\n"
          "UserLevelsFin=Aloittelija;Suunnittelija\n");
    data.LoadUserLevels(L"");
    EXPECT_EQ(data.UserLevelNames, L"Beginner;Planner;Expert");
    EXPECT_EQ(data.UserLevelCount, 3);
    EXPECT_EQ(data.UserLevels.size(), 4u);
    struct Case {
        int level;
        const wchar_t* key;
        bool visible;
    };
    for (const Case& c : std::vector<Case>{{2, L"ShowGridFilterButton", true},
                                           {3, L"ShowGridFilterButton", false},
                                           {1, L"ShowRATUPanelInRibbonHome", true},
                                           {2, L"ShowRATUPanelInRibbonHome", false},
                                           {0, L"ShowTaskCostFields", true},
                                           {1, L"ShowTaskCostFields", false},
                                           {-1, L"ShowGraphCumulative", true},
                                           {2, L"ShowUnnamedKey", true},
                                           {3, L"ShowUnnamedKey", false}})
        EXPECT_EQ(data.IsUserLevelVisibleAt(c.level, c.key), c.visible) << ToUtf8(c.key) << " at " << c.level;

    data.LanguageTag = L"[Fin]";
    Write("UserLevel.txt", "userlevelsfin=Aloittelija;Suunnittelija\nUserLevelsEng=A;B;C;D\n");
    data.LoadUserLevels(L"");
    EXPECT_EQ(data.UserLevelNames, L"Aloittelija;Suunnittelija");
    EXPECT_EQ(data.UserLevelCount, 2);

    fs::remove(folder / "UserLevel.txt");
    data.UserLevels.clear();
    data.LoadUserLevels(L"");
    EXPECT_EQ(data.UserLevelCount, 1) << "without names one level";
    EXPECT_TRUE(data.IsUserLevelVisibleAt(0, L"ShowAnything"));
    EXPECT_FALSE(data.IsUserLevelVisibleAt(1, L"ShowAnything"));
    data.LoadUserLevels(L"One;Two");
    EXPECT_EQ(data.UserLevelCount, 2) << "the setting names the levels";
}

TEST_F(ConfigFilesTest, WorkTimesAreWorkingDaysWithTheirWorkingTime) {
    Write("WorkTimes.txt", "Short day;07:00;11:00;11:30;15:30\nEvening;18:00;22:00;23:00\nBroken;x;09:00\n");
    data.LoadWorkTimes();
    ASSERT_EQ(data.GlobalHolidays.size(), 3u);
    const CWorkDay& day = data.GlobalHolidays[0].Day;
    EXPECT_EQ(data.GlobalHolidays[0].Name, L"Short day");
    EXPECT_EQ(day.Start[0], 25200);
    EXPECT_EQ(day.End[0], 39600);
    EXPECT_EQ(day.Start[1], 41400);
    EXPECT_EQ(day.End[1], 55800);
    EXPECT_EQ(day.WorkSeconds, 28800) << "exception days need their working time";
    // An unpaired last start is dropped, the pair before it stays.
    EXPECT_EQ(data.GlobalHolidays[1].Day.WorkSeconds, 4 * 3600);
    EXPECT_EQ(data.GlobalHolidays[1].Day.Start[1], 0);
    EXPECT_EQ(data.GlobalHolidays[2].Day.WorkSeconds, 0) << "a pair with no start time is skipped";
}

TEST_F(ConfigFilesTest, DayPeriodsBuildWeeksFromTheDaysBeforeTheSection) {
    Write("DayPeriods.txt",
          "Day;07:00;11:00;11:30;15:30\n"
          "Odd;07:00;11:00;12:00\n"
          "[Eng]\n"
          "Office;1;1;1;1;1;0;0\n"
          "Strange;3;-1;x;2;1;1;1;1;1\n"
          "[Def]\n"
          "Never;1\n");
    data.LoadDayPeriods();
    ASSERT_EQ(data.DayPeriods.size(), 2u);
    EXPECT_EQ(data.DayPeriods[0].Day.WorkSeconds, 28800);
    EXPECT_EQ(data.DayPeriods[1].Day.WorkSeconds, 0) << "an odd number of times gives no work";
    ASSERT_EQ(data.DayPeriodPresets.size(), 2u) << "the second section line ends the file";
    const CWorkWeek& office = data.DayPeriodPresets[0].Week;
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(office.Days[d].WorkSeconds, d <= 5 ? 28800 : 0) << d;
    const CWorkWeek& strange = data.DayPeriodPresets[1].Week;
    EXPECT_EQ(strange.Days[1].WorkSeconds, 0) << "period 3 does not exist";
    EXPECT_EQ(strange.Days[2].WorkSeconds, 0);
    EXPECT_EQ(strange.Days[3].WorkSeconds, 0);
    EXPECT_EQ(strange.Days[4].WorkSeconds, 0) << "period 2 has no work";
    EXPECT_EQ(strange.Days[7].WorkSeconds, 28800) << "numbers after the seventh are ignored";

    Write("DayPeriods.txt", "Day;07:00;15:00\n[def]\nOffice;1;1;1;1;1\n");
    data.LoadDayPeriods();
    EXPECT_EQ(data.DayPeriods.size(), 2u) << "\"[def]\" in lower case is skipped and the weeks stay days";
    EXPECT_TRUE(data.DayPeriodPresets.empty());
}

// Settings of the procurement exchange; the password is stored sealed.
class ConnectionProfile : public EmptyProfile {
public:
    using IProfile::GetString;
    std::wstring GetString(std::wstring_view, std::wstring_view entry, const std::wstring& def) override {
        auto it = values.find(std::wstring(entry));
        return it == values.end() ? def : it->second;
    }
    std::map<std::wstring, std::wstring> values;
};

class ReversingSecrets : public ISecretStore {
public:
    bool Seal(const std::wstring& plain, std::wstring& stored) override {
        stored.assign(plain.rbegin(), plain.rend());
        return true;
    }
    std::wstring Unseal(const std::wstring& stored) override { return std::wstring(stored.rbegin(), stored.rend()); }
};

TEST_F(ConfigFilesTest, TheConnectionTakesLoginAndPasswordFromTheSettingsOnly) {
    ConnectionProfile profile;
    ReversingSecrets secrets;
    profile.values[L"KelvatoriLogin"] = L"planner";
    profile.values[L"KelvatoriPassword"] = L"terces";
    Write("KelvaTori.txt", "Provider=SQLOLEDB;Data Source=db1;user id=sa;Password=plain;UserID=x\nsecond line\n");
    data.LoadProcurementConnection(profile, secrets);
    EXPECT_EQ(data.KelvatoriConnStr, L"UserID=x;Data Source=db1;Provider=SQLOLEDB;");
    EXPECT_EQ(data.KelvatoriLogin, L"planner");
    EXPECT_EQ(data.KelvatoriPassword, L"secret");

    profile.values[L"KelvatoriConnStr"] = L"Data Source=db2;";
    data.LoadProcurementConnection(profile, secrets);
    EXPECT_EQ(data.KelvatoriConnStr, L"Data Source=db2;");
}

// Empty settings keep the file's login; the file's password is never
// taken, only the user's stored one.
TEST_F(ConfigFilesTest, EmptySettingsKeepTheFilesLoginAndTheFilesPasswordIsNotTaken) {
    ConnectionProfile profile;
    ReversingSecrets secrets;
    Write("KelvaTori.txt", "Provider=SQLOLEDB;Data Source=db1;User ID=site;Password=plain\n");
    data.KelvatoriPassword.clear();
    data.LoadProcurementConnection(profile, secrets);
    EXPECT_EQ(data.KelvatoriConnStr, L"Data Source=db1;Provider=SQLOLEDB;");
    EXPECT_EQ(data.KelvatoriLogin, L"site");
    EXPECT_EQ(data.KelvatoriPassword, L"") << "the shared file's password is not used";
    profile.values[L"KelvatoriPassword"] = L"terces";
    data.LoadProcurementConnection(profile, secrets);
    EXPECT_EQ(data.KelvatoriLogin, L"site");
    EXPECT_EQ(data.KelvatoriPassword, L"secret");
}

TEST_F(ConfigFilesTest, RandomStylesPickWithinTheSmallerPalette) {
    data.RandomStyles = true;
    data.FillPalette.resize(3);
    data.LinePalette.resize(5);
    for (size_t i = 0; i < 3; ++i) data.FillPalette[i].Color1 = static_cast<Argb>(0xFF000001u + i);
    for (size_t i = 0; i < 5; ++i) data.LinePalette[i].Color = static_cast<Argb>(0xFF000001u + i);
    for (int r : {0, 10922, 10923, 21845, 32767}) {
        data.RandomSource = [r] { return r; };
        CFill fill;
        CLine line;
        data.PickRandomStyle(fill, line);
        const size_t expected = static_cast<size_t>(r) * 3 / 32767 > 2 ? 2 : static_cast<size_t>(r) * 3 / 32767;
        EXPECT_EQ(fill.Color1, data.FillPalette[expected].Color1) << r;
        EXPECT_EQ(line.Color, data.LinePalette[expected].Color) << r;
    }
    data.RandomStyles = false;
    CFill untouched;
    const Argb before = untouched.Color1;
    data.PickRandomFill(untouched);
    EXPECT_EQ(untouched.Color1, before) << "the option off picks nothing";
}

TEST_F(ConfigFilesTest, NewStylesTakeThePaletteEntryNoNeighbourWears) {
    data.RandomStyles = true;
    data.FillPalette.resize(3);
    data.LinePalette.resize(5);
    for (size_t i = 0; i < 3; ++i) data.FillPalette[i].Color1 = static_cast<Argb>(0xFF000001u + i);
    for (size_t i = 0; i < 5; ++i) data.LinePalette[i].Color = static_cast<Argb>(0xFF000001u + i);
    CFill other;
    other.Color1 = 0xFF123456u;
    const CFill *e0 = &data.FillPalette[0], *e1 = &data.FillPalette[1], *e2 = &data.FillPalette[2];
    struct Case {
        const char* what;
        std::vector<const CFill*> worn;
        size_t entry;
    };
    const std::vector<Case> cases = {
        {"nothing beside it: the first", {}, 0},
        {"a fill of no entry counts for none", {&other}, 0},
        {"the first worn: the second", {e0}, 1},
        {"a gap is filled first", {e0, e2}, 1},
        {"only the second worn: the first", {e1}, 0},
        {"two worn: the third", {e0, e1}, 2},
        {"every entry worn: round by the number worn", {e0, e1, e2}, 0},
        {"one more worn: the next round", {e0, e1, e2, e0}, 1},
        {"worn twice and one free: the free one", {e0, e0, e2, e2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFill fill;
        CLine line;
        data.PickRandomStyle(fill, line, c.worn);
        EXPECT_EQ(fill.Color1, data.FillPalette[c.entry].Color1);
        EXPECT_EQ(line.Color, data.LinePalette[c.entry].Color) << "the line of the same entry";
        CFill alone;
        data.PickRandomFill(alone, c.worn);
        EXPECT_EQ(alone.Color1, data.FillPalette[c.entry].Color1);
    }
    // The same neighbours give the same entry, time after time.
    CFill a, b;
    CLine la, lb;
    data.PickRandomStyle(a, la, {e0});
    data.PickRandomStyle(b, lb, {e0});
    EXPECT_EQ(a, b);
}

TEST(ConfigText, EightBitFilesAreUtf8OrTheWesternCodePage) {
    EXPECT_EQ(config::DecodeText("Ty\xC3\xB6maa"), L"Ty\u00F6maa");
    EXPECT_EQ(config::DecodeText("\xEF\xBB\xBFTy\xC3\xB6"), L"Ty\u00F6");
    EXPECT_EQ(config::DecodeText("Ty\xF6maa"), L"Ty\u00F6maa");
    const auto lines = config::SplitLines(std::wstring(1030, L'x') + L"\nend", 1022, true);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 1022u);
    EXPECT_EQ(lines[1], L"xxxxxxxx\n");
    EXPECT_EQ(lines[2], L"end");
}

}  // namespace
}  // namespace lumora::test
