// The options object: the program-wide settings that the model reads. The
// application fills it from the configuration at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/BaseData.h"
#include "model/ConfigFiles.h"
#include "model/Styles.h"
#include "model/WorkWeek.h"
#include "model/core/TextUtil.h"
#include "model/core/Values.h"

namespace lumora {

class CVexoDocBase;
class IProfile;
class ISecretStore;

// The options of value texts are its own (CValueOptions).
class CVexoData : public CValueOptions {
public:
    CVexoData();

    // Copied into every new calendar and into public-holiday exceptions.
    CFill CalendarFill;
    // Copied into exceptions added by the calendar's add operations.
    CFill ExceptionFill;
    // Captions of the user-defined field groups 18 to 22.
    std::wstring UserGroupNames[5];
    // The field-group configuration's assignments: a field's column name and
    // the name of the user group it belongs to.
    std::vector<std::pair<std::wstring, std::wstring>> FieldGroupAssignments;
    // The progress fields of tasks (Progress, PrevProgress) are offered.
    bool ProgressFields = true;
    // A task's resources text shows each assignment's units before its name.
    bool ShowAmountsInResources = true;
    // Replaces "{year}" (the year text of the document's first project, else
    // CurrentYear, else the current year), "{user}" and "[UserName]" (the
    // user's name) in the text.
    void ExpandPlaceholders(std::wstring& text, CVexoDocBase* doc) const;
    // Configured defaults: "type name.field name" = value.
    std::vector<StringData> ConfiguredDefaults;
    bool CheckMissingPools = true;      // option field 57
    bool CheckProjectBounds = false;    // option field 58
    bool OfferScheduleFixesCheck = false;  // option field 87
    uint8_t HideErrors = 0;
    bool ActualsWidenDates = false;  // option field 65: recorded actuals widen spans
    bool MoveActualsWithTask = false;  // option field 74: recorded actuals follow a moved task
    bool ShowQuantityUnits = true;   // option field 68: the unit follows quantities
    bool ShowPriceUnits = true;      // option field 69: the unit follows prices
    // Undo: no step is recorded while DisableUndo is set (option field 48
    // shows its inverse); at most UndoDepth + 1 steps stay on the stack, none
    // below 1 (option field 49).
    bool DisableUndo = false;
    int32_t UndoDepth = 30;

    // The user-level gate of the menu, panel and field-group keys
    // ("Show...Fields"); the application installs it. Without one every key
    // is visible.
    std::function<bool(const std::wstring& key)> UserLevelGate;
    bool IsUserLevelVisible(const std::wstring& key) const { return !UserLevelGate || UserLevelGate(key); }

    // Field groups whose fields are not offered (one flag per group), and
    // the fields not offered per data type (512 flags per type).
    std::vector<uint8_t> HiddenGroups;
    std::vector<std::vector<uint8_t>> HiddenFields;
    bool IsGroupHidden(int group) const {
        return group >= 0 && static_cast<size_t>(group) < HiddenGroups.size() && HiddenGroups[static_cast<size_t>(group)] != 0;
    }
    bool IsFieldHidden(int type, int field) const {
        if (type < 0 || static_cast<size_t>(type) >= HiddenFields.size() || field < 0) return false;
        const auto& row = HiddenFields[static_cast<size_t>(type)];
        return static_cast<size_t>(field) < row.size() && row[static_cast<size_t>(field)] != 0;
    }
    // The day-period presets of "DayPeriods.txt": a name and a work week each.
    std::vector<WorkWeekData> DayPeriodPresets;
    // The program-wide holidays that every document takes over: a name and
    // a work day each.
    struct GlobalHoliday {
        std::wstring Name;
        CWorkDay Day;
    };
    std::vector<GlobalHoliday> GlobalHolidays;
    // The line style that links made from text or in sequence get.
    CLine DefaultLinkLine;
    // Tasks are put on places by their three path texts.
    bool PlaceByPath = false;
    // What a task's overall span takes in besides the task's own dates.
    bool OverallWithTarget = false;
    // Sums over time leave out what the view part's item tree hides (on
    // after start-up).
    bool FilteredSums = true;
    bool OverallWithAssignments = false;
    bool OverallWithUserDates = false;
    bool OverallWithRelated = false;
    bool OverallWithSupplies = false;
    bool OverallWithWeekTasks = false;
    // The highest supply number that the procurement exchange accepts
    // (profile value "KelvatoriMaxSupply").
    int32_t KelvatoriMaxSupply = 10;
    // The document views ("DocViews.txt"): a document path and the file
    // whose views that document takes when it is opened.
    struct DocViewEntry {
        std::wstring DocumentPath;
        std::wstring FilePath;
    };
    std::vector<DocViewEntry> DocViews;
    // --- Folders (each answered with a trailing slash, which the member keeps) ---
    std::wstring ModelDir, SampleDir, TransportDir, ICalendarDir, MapDir, MultiProjDir;
    const std::wstring& GetModelDir() { return WithTrailingSlash(ModelDir); }
    const std::wstring& GetSampleDir() { return WithTrailingSlash(SampleDir); }
    const std::wstring& GetTransportDir() { return WithTrailingSlash(TransportDir); }
    const std::wstring& GetMultiProjDir() { return WithTrailingSlash(MultiProjDir); }
    static const std::wstring& WithTrailingSlash(std::wstring& folder) {
        if (!folder.empty() && folder.back() != L'/') folder.push_back(L'/');
        return folder;
    }

    // --- Values kept in the settings store (read at start-up, written at exit) ---
    int32_t AutoSavePeriod = 300;  // seconds
    bool EnableAutoSave = false;
    bool HideErrorValues = true;
    bool GridZoom = true;
    int32_t PDFSharpness = 4;
    bool ShowResPcs = true;
    bool ResPcsByHoursInGraph = false;
    bool ElementName = true;
    bool ElementInfo = true;
    bool ElementTabs = true;
    std::wstring BrintaASCIIDir;
    std::wstring CurrentYear;
    std::wstring DefaultDoc;
    std::wstring BAKDir;
    double BAKPeriod = 7;  // days
    bool RemoveBackup = true;
    bool EnableBackup = true;
    std::wstring QumoHost, QumoLogin, QumoPassword, QumoDomain;
    bool QumoSaveLogin = true;
    bool QumoUseWinLogin = false;
    bool QumoUseProxy = false;
    std::wstring QumoProxyServer, QumoProxyPort, QumoProxyLogin, QumoProxyPassword;
    std::wstring MirvoLogin, MirvoPassword, MirvoCompany;
    bool MirvoSaveLogin = true;
    int32_t FilterListLen = 500;
    std::wstring DataFolder;  // the common data folder ("CommonFiles")
    std::wstring MapFile;
    std::wstring DbConnectionWork, DbConnection;
    std::wstring LanguageLibrary;
    std::wstring UserLevelNames;
    int32_t UserLevelCount = 3;

    // --- Configuration text files ---
    // The folder that holds them (with its trailing slash) and the tag of
    // the interface language ("[Eng]"), which picks their sections. Each
    // reader leaves its list as it was when its file cannot be opened.
    std::wstring ConfigFolder;
    std::wstring LanguageTag = L"[Eng]";
    // Named filters: name, definition (a heading without one).
    std::vector<CStringData3> Filters;
    // Field names and the user field groups they belong to; the five slots
    // hold the keys User1 to User5 and the groups' captions.
    std::vector<StringData> FieldNames;
    StringData UserFieldGroups[5];
    // Visual themes: a name and a list of colours.
    std::vector<StringData> Skins;
    // The column mapping of the text import, and the folder of its files.
    CSortStringArray BrintaImportMap;
    std::wstring ImportFolder;
    CSortStringArray CalendarAreas;
    CSortStringArray HelpTopics;
    // The fields that the panels show, one list per data type.
    static constexpr size_t kTypeFieldListCount = 47;
    std::vector<CVexoUIntArray> TypeFieldLists = std::vector<CVexoUIntArray>(kTypeFieldListCount);
    std::vector<CConfigTimeNames> TimeNames;
    std::vector<CVisibleTime> VisibleTimes;
    // The user-level table (keys ascending, case ignored).
    std::vector<StringData> UserLevels;
    // The day periods that the work weeks (DayPeriodPresets) are built of.
    std::vector<WorkDayData> DayPeriods;
    // The procurement connection; the password is held in memory only.
    std::wstring KelvatoriConnStr, KelvatoriLogin, KelvatoriPassword;
    // Style palettes of the galleries that new elements pick from.
    std::vector<CFill> FillPalette;
    std::vector<CLine> LinePalette;
    // Option field 59: new elements take a random palette style.
    bool RandomStyles = true;
    // The random numbers (0 to 32767) of the style pick; null: the C
    // library's generator.
    std::function<int()> RandomSource;

    void LoadFilters();
    void LoadFieldNames();
    void LoadDocViews();
    void LoadSkins();
    // The given file, else "Brinta.txt"; a missing file gives the built-in
    // mapping.
    void LoadImportMap(const std::wstring* path = nullptr);
    static const std::vector<std::wstring>& BuiltInImportMap();
    void LoadCalendarAreas();
    void LoadHelpTopics();
    void LoadDefaults();
    void LoadPanelFields(CVexoDocBase* doc);
    void LoadTimeNames();
    void LoadVisibleTimes();
    // Reads "UserLevel.txt"; the setting's level names serve unless the
    // file names the language's levels.
    void LoadUserLevels(const std::wstring& levelNamesSetting);
    // Whether an element key is shown at a user level.
    bool IsUserLevelVisibleAt(int userLevel, const std::wstring& key) const;
    void LoadWorkTimes();
    void LoadDayPeriods();
    // The connection string of "KelvaTori.txt" (without its login and
    // password) and the login and password of the settings.
    void LoadProcurementConnection(IProfile& profile, ISecretStore& secrets);
    void PickRandomStyle(CFill& fill, CLine& line);
    void PickRandomFill(CFill& fill);

    // Replaces DocViews with the lines of the file's text: each trimmed and
    // split at its first ";" (leading ones skipped), double quotes removed;
    // blank lines and lines naming the document itself are skipped.
    void ReadDocViews(std::wstring_view text);

    // --- Styles of the time-based views ---
    // Vertical lines of the time axis (option fields 0 to 6).
    CLine YearLine = MakeLine(3.0f, 0xFFFF0000u);
    CLine QuarterLine = MakeLine(2.0f, 0xFF0000FFu);
    CLine MonthLine = MakeLine(1.0f, 0xFF0000FFu);
    CLine FortnightLine;
    CLine WeekLine;
    CLine DayLine;
    CLine HourLine;
    // Progress lines and the present line (option fields 7 to 10).
    CLine ProgressLine = MakeLine(3.0f, 0xFFFF0000u);
    CLine TgtProgressLine = MakeLine(3.0f, 0xFF0000FFu);
    CLine PrevProgressLine;
    CLine PresentLine;
    // The project start and finish lines (option fields 11 and 12).
    CLine ProjectStartLine;
    CLine ProjectFinishLine;
    // Days the shown calendar leaves free (option field 41).
    CFill FreeFill = MakeFreeFill();
    // Bands of every second period (option field 44).
    CFill PeriodBandFill;
    // New calendar exceptions (option field 40) and milestones (field 42).
    CFill HolidayFill;
    CFill VerticalAreaFill;
    // Bars of period values on the time axis (option field 33).
    CBar PeriodValueBar;
    // Font of the panes and of many dialogs (option field 23).
    CText PanelFont{11.0f, L"Arial"};

private:
    std::wstring ConfigPath(const wchar_t* name) const;
    size_t RandomIndex(size_t n);
    static CLine MakeLine(float width, Argb color) {
        CLine l;
        l.Width = width;
        l.Color = color;
        return l;
    }
    static CFill MakeFreeFill() {
        CFill f;
        f.Color1 = 0xFFD3D3D3u;
        f.Color2 = 0xFFA9A9A9u;
        f.Outline.Width = 0;
        return f;
    }
public:
};

// The options object of the running program.
CVexoData& Options();

}  // namespace lumora
