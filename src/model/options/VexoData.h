// The options object: the program-wide settings that the model reads, the
// default styles and view settings that new elements and views take, the
// style palettes of the galleries and the lists of the configuration text
// files. The application fills it at start-up from the options file, the
// settings store and the configuration files, and writes it back at exit.
//
// The values live in COptionValues, a plain copyable record; CVexoData adds
// the field interface (88 option fields), the stored form and the slots of
// the view settings records, which the view layers fill (the model knows
// them only as records that store themselves).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/records/BaseData.h"
#include "model/records/RecordOptions.h"
#include "model/calendars/CalendarOptions.h"
#include "model/options/ConfigFiles.h"
#include "model/records/Styles.h"
#include "model/records/archive/VexoArchive.h"
#include "model/calendars/WorkWeek.h"
#include "model/core/TextUtil.h"
#include "model/core/Values.h"

namespace lumora {

class CRecordDocument;
class CVexoDocBase;
class IProfile;
class ISecretStore;

// What the options ask of the running program when a field changes; the
// application fills it, tests script it. Without one nothing happens.
class IOptionsHost {
public:
    virtual ~IOptionsHost() = default;
    // Posts a message to the main window (0xD907: multi-project folder,
    // 0xD908: model documents and the list panes).
    virtual void PostFrameMessage(unsigned /*message*/) {}
    // Tells the user that the change takes effect after a restart (34732).
    virtual void ShowRestartNote() {}
    virtual void AutosaveChanged() {}
    virtual void RelayoutViews() {}
    // The start and finish of every project of the active document are
    // computed again.
    virtual void ProjectDatesChanged() {}
    virtual int UserLevel() { return -1; }
    virtual void SetUserLevel(int /*level*/) {}
    virtual void DataFolderChanged(const std::wstring& /*folder*/) {}
    // The gallery of a style kind (1 line, 2 fill, 3 text, 6 symbol) is
    // rebuilt with that many items.
    virtual void RefreshGallery(int /*kind*/, size_t /*items*/) {}
    // The settings-store value "CfgToXML".
    virtual int CfgToXml() { return 0; }
    // Keeps a secret outside the options file, and answers it again.
    virtual void SealSecret(const std::wstring& /*name*/, const std::wstring& /*value*/) {}
    virtual std::wstring UnsealSecret(const std::wstring& /*name*/) { return std::wstring(); }
};

// The values of the options object, in the order of their declaration.
struct COptionValues : CValueOptions, CRecordOptions, CCalendarOptions {
    COptionValues();
    COptionValues(const COptionValues&) = delete;
    COptionValues& operator=(const COptionValues&) = default;

    CVexoVersion FileVersion;
    int32_t AutoSavePeriod = 300;  // option field 14, seconds
    bool EnableAutoSave = false;   // option field 13

    // --- Styles of the time-based views ---
    // Vertical lines of the time axis (option fields 0 to 6).
    CLine YearLine = MakeLine(3.0f, 0xFFFF0000u);
    CLine QuarterLine = MakeLine(2.0f, 0xFF0000FFu);
    CLine MonthLine = MakeLine(1.0f, 0xFF0000FFu);
    CLine FortnightLine;
    CLine WeekLine;
    CLine DayLine;
    CLine HourLine;
    // Further defaults; the views that read them decide their roles.
    CText DefaultText1, DefaultText2, DefaultText3, DefaultText4, DefaultText5, DefaultText6;
    CFill DefaultFill1, DefaultFill2, DefaultFill3, DefaultFill4, DefaultFill5, DefaultFill6, DefaultFill7,
        DefaultFill8, DefaultFill9, DefaultFill10, DefaultFill11, DefaultFill12;
    CLine DefaultLine1, DefaultLine2, DefaultLine3, DefaultLine4, DefaultLine5, DefaultLine6;
    CFill GraphFill;  // option field 43
    CFill ElementNameFill;  // option field 45
    CText ElementNameFont;  // option field 46
    // Bars of the Gantt chart (option fields 27 to 33, 35 to 39).
    CBar PlannedBar, ActualBar, TargetBar, RemainingBar, FloatBar, AlarmBar, PeriodValueBar;
    CLine PlaceDiagramLine6;
    CBar CriticalBar, NonCriticalBar;
    CBar OverLoadBar, UnderLoadBar, NoLoadBar;
    // The colours chosen by the state of a painted element.
    Argb ChartColor1 = 0xFF008000u, ChartColor2 = 0xFF0000FFu, ChartColor3 = 0xFFFF0000u;
    CBar DefaultBar1;
    // Link lines (option fields 24 to 26).
    CLine CriticalLinkLine, AdjustingLinkLine, NonCriticalLinkLine;
    Argb MatrixColor1 = 0xFF0000FFu, MatrixColor2 = 0xFFFF0000u, MatrixColor3 = 0xFF008000u,
         MatrixColor4 = 0xFFFFFF00u;
    // Default view fills.
    CFill ChartFill, TimeTableFill, GraphViewFill, FormFill;
    // Bands of every second period (option field 44).
    CFill PeriodBandFill;
    CFill MatrixFill, MatrixScaleFill;
    CLine MatrixScaleLine;
    CText MatrixScaleText;
    CFill MatrixScaleFill2;
    // Non-working periods (option field 40), new calendar exceptions.
    CFill HolidayFill;
    CLine BudgetScaleLine;
    CText BudgetScaleText;
    CFill VerticalAreaFill;  // option field 42
    // The line style that new links get.
    CLine NewLinkLine;
    // HiddenFieldGroups as bits when last stored.
    uint32_t HiddenGroupMask = 0x00C0C0C0u;
    Argb CalendarColor1 = 0xFFFFFFFFu, CalendarColor2 = 0xFFFF4500u, CalendarColor3 = 0xFFFFA0A0u,
         CalendarColor4 = 0xFF90EE90u;
    bool ElementSwitch = true;
    bool ElementName = true;
    bool ElementInfo = true;
    bool ElementTabs = true;
    bool ViewSwitch1 = true;
    bool ViewSwitch2 = false;
    bool ShowResPcs = true;  // option field 84
    CLine PlaceDiagramLine1, PlaceDiagramLine2, PlaceDiagramLine3, PlaceDiagramLine4, PlaceDiagramLine5;
    // Progress lines and the present line (option fields 7 to 10).
    CLine ProgressLine = MakeLine(3.0f, 0xFFFF0000u);
    CLine TgtProgressLine = MakeLine(3.0f, 0xFF0000FFu);
    CLine PrevProgressLine;
    CLine PresentLine;
    // The project start and finish lines (option fields 11 and 12).
    CLine ProjectStartLine;
    CLine ProjectFinishLine;

    // --- Palettes of the style galleries ---
    std::vector<CDrawingSymbol> SymbolPalette;
    std::vector<CBar> BarPalette;
    std::vector<CFill> FillPalette;
    std::vector<CLine> LinePalette;
    std::vector<CText> TextPalette;
    std::vector<CNoteStyle> NoteStylePalette;

    // Fields not offered, per data type (512 flags each), and their stored
    // form (the numbers of the hidden fields).
    static constexpr size_t kDataTypeCount = 47;
    static constexpr size_t kFieldsPerType = 512;
    std::vector<std::vector<uint8_t>> HiddenFields;
    std::vector<std::vector<int32_t>> HiddenFieldLists = std::vector<std::vector<int32_t>>(kDataTypeCount);

    // --- Folders (each answered with a trailing slash, which the member keeps) ---
    std::wstring ModelDir, SampleDir, MapDir, MultiProjDir;
    CText PanelFont{11.0f, L"Arial"};  // option field 23
    std::wstring LanguageLibrary;
    std::wstring TransportDir, ICalendarDir;
    std::wstring ReservedText1, ReservedText2;
    bool ReservedFlag = true;
    std::wstring DbConnectionWork, DbConnection;
    bool HideErrorValues = true;  // option field 50
    std::wstring BrintaDatabaseFile;
    // Units over a span are the average crew (hours per working hour).
    bool ResPcsByHoursInGraph = true;
    bool EnableBackup = true;  // option field 83
    // Field groups whose fields are not offered (one flag per group).
    std::vector<uint8_t> HiddenGroups;
    std::wstring QumoHost, QumoLogin, QumoPassword, QumoDomain;
    bool QumoSaveLogin = true;
    bool QumoUseWinLogin = false;
    bool QumoUseProxy = false;
    std::wstring QumoProxyServer, QumoProxyPort, QumoProxyLogin, QumoProxyPassword;
    // The certificate authorities of the project server's certificate (a
    // file); empty: the system's.
    std::wstring QumoRootCertificate;
    std::wstring MirvoConnection1, MirvoConnection2, MirvoConnection3;
    std::wstring MirvoLogin, MirvoPassword, MirvoCompany;
    bool MirvoSaveLogin = true;
    // The fields that the panels show, one list per data type.
    static constexpr size_t kTypeFieldListCount = kDataTypeCount;
    std::vector<CVexoUIntArray> TypeFieldLists = std::vector<CVexoUIntArray>(kTypeFieldListCount);
    std::wstring LegacyText;
    CDrawingSymbol DefaultSymbol = MakeDefaultSymbol();  // option field 61
    // Undo: no step is recorded while DisableUndo is set (option field 48
    // shows its inverse); at most UndoDepth + 1 steps stay on the stack, none
    // below 1 (option field 49).
    bool DisableUndo = false;
    int32_t UndoDepth = 30;
    std::wstring CurrentYear;  // option field 51
    bool GridZoom = true;      // option field 52
    bool Option53 = true;
    bool Option54 = false;
    // Days the shown calendar leaves free (option field 41).
    CFill FreeFill = MakeFreeFill();
    bool Option55 = true;
    // One byte per flag option (the flag members of CVexoData refer to
    // them); the indexes without an option stay false.
    std::array<bool, 100> OptionFlags{};
    bool Option56 = true;
    int32_t Option60 = 0;  // a choice 0 to 4
    int32_t FilterListLen = 500;
    std::wstring DefaultDoc;  // option field 21
    // Named filters: name, definition (a heading without one).
    std::vector<CStringData3> Filters;
    // Field names and the user field groups they belong to; the five slots
    // hold the keys User1 to User5 and the groups' captions.
    std::vector<StringData> FieldNames;
    StringData UserFieldGroups[5];
    std::wstring BrintaASCIIDir;  // option field 22
    // The column mapping of the text import, and the folder of its files.
    CSortStringArray BrintaImportMap;
    std::wstring ImportFolder;
    CSortStringArray HelpTopics;
    int32_t PDFSharpness = 4;  // option field 71
    // While set, the options file is not written.
    bool DoNotSave = false;
    std::wstring DataFolder;  // the common data folder ("CommonFiles")
    // Configured defaults (ConfiguredDefaults) are CRecordOptions'.
    // The program-wide holidays that every document takes over: a name and
    // a work day each ("WorkTimes.txt").
    struct GlobalHoliday {
        std::wstring Name;
        CWorkDay Day;
    };
    std::vector<GlobalHoliday> GlobalHolidays;
    CSortStringArray CalendarAreas;
    // The day periods that the work weeks are built of.
    std::vector<WorkDayData> DayPeriods;
    // The day-period presets of "DayPeriods.txt": a name and a work week each.
    std::vector<WorkWeekData> DayPeriodPresets;
    std::vector<CConfigTimeNames> TimeNames;
    std::vector<CVisibleTime> VisibleTimes;
    // The document views ("DocViews.txt"): a document path and the file
    // whose views that document takes when it is opened.
    struct DocViewEntry {
        std::wstring DocumentPath;
        std::wstring FilePath;
    };
    std::vector<DocViewEntry> DocViews;
    // The user-level table (keys ascending, case ignored).
    std::vector<StringData> UserLevels;
    // Visual themes: a name and a list of colours.
    std::vector<StringData> Skins;
    std::wstring MapFile;
    int32_t PropertyChoice = -1;
    std::wstring UserLevelNames;
    int32_t UserLevelCount = 3;
    std::wstring BAKDir;     // option field 80
    double BAKPeriod = 7;    // option field 81, days
    bool RemoveBackup = true;  // option field 82
    // The procurement connection; the password is held in memory only.
    std::wstring KelvatoriConnStr, KelvatoriLogin, KelvatoriPassword;

    // --- Settings of the model that the option fields do not show ---
    // The fills of new calendars and exceptions are CCalendarOptions', the
    // captions of the user field groups (UserGroupNames) CRecordOptions'.
    // The field-group configuration's assignments: a field's column name and
    // the name of the user group it belongs to.
    std::vector<std::pair<std::wstring, std::wstring>> FieldGroupAssignments;
    // The progress fields of tasks (Progress, PrevProgress) are offered.
    bool ProgressFields = true;
    // A task's resources text shows each assignment's units before its name.
    bool ShowAmountsInResources = true;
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
    // The folder of the configuration text files (with its trailing slash)
    // and the tag of the interface language ("[Eng]"), which picks their
    // sections. Each reader leaves its list as it was when its file cannot
    // be opened.
    std::wstring ConfigFolder;
    std::wstring LanguageTag = L"[Eng]";
    // The language's forms file of the element dialogs, in ConfigFolder.
    std::wstring BaseFormsFile = L"BaseEng_3_5.forms";
    // The setting "PreviousProgress": option field 9 is offered.
    bool PreviousProgress = false;
    // Numbers (0 to 32767) that choose the palette entry of the style pick
    // in place of the worn fills (below); null: the worn fills choose.
    std::function<int()> RandomSource;
    // The user-level gate of the menu, panel and field-group keys
    // ("Show...Fields"); the application installs it. Without one every key
    // is visible.
    std::function<bool(const std::wstring& key)> UserLevelGate;

    static CLine MakeLine(float width, Argb color) {
        CLine l;
        l.Width = width;
        l.Color = color;
        return l;
    }
    static CFill MakeFreeFill();
    static CDrawingSymbol MakeDefaultSymbol();
};

// Indexes of OptionFlags.
namespace OptionFlag {
enum : int {
    CheckMissingPools = 0,   // option field 57
    WarnOutsideLimits = 1,   // option field 58
    RandomStyles = 2,        // option field 59
    Option62 = 3,
    Option63 = 4,
    Option64 = 5,
    ActualsWidenDates = 6,   // option field 65
    ShowQuantityUnits = 7,   // option field 68
    ShowPriceUnits = 8,      // option field 69
    Option70 = 9,
    Option66 = 10,
    Option72 = 11,
    Option73 = 12,
    MoveActualsWithTask = 13,  // option field 74
    Option67 = 14,
    Option75 = 16,
    Option76 = 17,
    Option77 = 18,
    Option78 = 19,
    Option85 = 21,
    FixUnconstrained = 22,   // option field 87
};
}  // namespace OptionFlag

class CVexoData : public CBaseData, public COptionValues {
public:
    CVexoData();
    CVexoData(const CVexoData& other);
    // Copies the values; the record slots and the host stay this object's.
    CVexoData& operator=(const CVexoData& other);
    ~CVexoData() override;

    // --- Flag options, each fixed to its byte of OptionFlags ---
    bool& CheckMissingPools = OptionFlags[OptionFlag::CheckMissingPools];
    bool& CheckProjectBounds = OptionFlags[OptionFlag::WarnOutsideLimits];
    bool& RandomStyles = OptionFlags[OptionFlag::RandomStyles];
    bool& Option62 = OptionFlags[OptionFlag::Option62];
    bool& Option63 = OptionFlags[OptionFlag::Option63];
    bool& Option64 = OptionFlags[OptionFlag::Option64];
    bool& ActualsWidenDates = OptionFlags[OptionFlag::ActualsWidenDates];  // recorded actuals widen spans
    bool& ShowQuantityUnits = OptionFlags[OptionFlag::ShowQuantityUnits];  // the unit follows quantities
    bool& ShowPriceUnits = OptionFlags[OptionFlag::ShowPriceUnits];        // the unit follows prices
    bool& Option70 = OptionFlags[OptionFlag::Option70];
    bool& Option66 = OptionFlags[OptionFlag::Option66];
    bool& Option72 = OptionFlags[OptionFlag::Option72];
    bool& Option73 = OptionFlags[OptionFlag::Option73];
    bool& MoveActualsWithTask = OptionFlags[OptionFlag::MoveActualsWithTask];  // actuals follow a moved task
    bool& Option67 = OptionFlags[OptionFlag::Option67];
    bool& Option75 = OptionFlags[OptionFlag::Option75];
    bool& Option76 = OptionFlags[OptionFlag::Option76];
    bool& Option77 = OptionFlags[OptionFlag::Option77];
    bool& Option78 = OptionFlags[OptionFlag::Option78];
    bool& Option85 = OptionFlags[OptionFlag::Option85];
    bool& OfferScheduleFixesCheck = OptionFlags[OptionFlag::FixUnconstrained];

    // Names of earlier code for the same members.
    bool& HideNullValues = HideZeroValues;  // option field 47
    bool& HideErrors = HideErrorValues;
    CLine& DefaultLinkLine = NewLinkLine;
    std::vector<uint8_t>& HiddenFieldGroups = HiddenGroups;
    std::vector<StringData>& Defaults = ConfiguredDefaults;
    std::vector<GlobalHoliday>& WorkTimes = GlobalHolidays;
    std::vector<WorkDayData>& DayPeriodList = DayPeriods;
    std::vector<WorkWeekData>& WorkWeeks = DayPeriodPresets;

    // --- View settings records: slots that the view layers fill ---
    // Each record stores itself; `AfterPass` runs after it was written or
    // read (the time tables drop their graph fields).
    struct RecordSlot {
        std::unique_ptr<CBaseData> Record;
        std::function<void(CBaseData&)> AfterPass;
    };
    RecordSlot DefaultGridLayout, GanttData, ChartTimeScale, GraphData, TimeTableData, BudgetTableData,
        MatrixTableData, FormTimeScale;
    // Whether every slot holds its record (the stored form needs them all).
    bool HasAllRecords() const;

    // The program's answers to field changes; not owned.
    IOptionsHost* Host = nullptr;

    // --- Field interface (88 option fields) ---
    static constexpr int kFieldCount = 88;
    int GetFieldCount() override { return kFieldCount; }
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text) override;
    void GetStyleOf(int field, CDrawing& style) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    // Styles change through the style dialog only.
    void SetStyleOf(int /*field*/, const CDrawing& /*style*/) override {}
    // The style member of a style option (a line, a fill or bar, a text
    // style or the symbol) that the style dialog edits; null for others.
    CDrawing* StyleMember(int field);
    // Names of the option interface.
    void GetFieldCaption(int field, CFieldDef* def) { GetFieldDef(field, def); }
    int GetFieldOptionCount(int field) { return GetValueCount(field); }
    bool GetFieldOptionText(int field, int index, std::wstring& text) { return GetValueText(field, index, text); }
    // The byte of a flag option field; null for other fields.
    bool* FlagOf(int field);
    // While set, style fields answer their text forms and yes/no fields
    // "1" and "0".
    bool WritingXml = false;

    // --- Stored form ---
    void Serialize(CVexoArchive& ar) override;
    void SerializeBefore300(CVexoArchive& ar);
    // Writes the record as the program of that revision wrote it (older
    // files for conversions and their tests).
    void WriteRecordAt(CVexoArchive& ar, int32_t revision);
    void SetDefaultFieldLists();
    // Reads the options file and the lists that come with it; always true.
    bool Load(const std::wstring& path);
    // Writes the options file (unless DoNotSave) through a temporary file,
    // and its XML copy when the setting asks; file errors raise.
    bool Save(const std::wstring& path);
    // The XML copy: "AppData" with one element per field that has a text.
    // Failures are printed and end the copy.
    void WriteXml(const std::wstring& path);
    // The XML element name of a field: its key, else its caption made a
    // name (XmlElementName).
    std::wstring XmlNameOf(int field);
    // Spaces and other characters that no name may hold are dropped, "%"
    // becomes "Percent" and "/" "Per".
    static std::wstring XmlElementName(std::wstring_view caption);

    // --- Palettes ---
    // Each adds the style at the position of `at` (an entry of the palette;
    // anything else appends) unless an equal entry comes first.
    void AddFillToPalette(const CFill& fill, const CFill* at);
    void AddLineToPalette(const CLine& line, const CLine* at);
    void AddTextToPalette(const CText& text, const CText* at);
    void AddSymbolToPalette(const CDrawingSymbol& symbol, const CDrawingSymbol* at);
    // Exchange two entries; nothing when either is no entry.
    void SwapPaletteLines(CLine* a, CLine* b);
    void SwapPaletteFills(CFill* a, CFill* b);
    void SwapPaletteTexts(CText* a, CText* b);

    // --- Folders ---
    const std::wstring& GetModelDir() { return WithTrailingSlash(ModelDir); }
    const std::wstring& GetSampleDir() { return WithTrailingSlash(SampleDir); }
    const std::wstring& GetTransportDir() { return WithTrailingSlash(TransportDir); }
    const std::wstring& GetMultiProjDir() { return WithTrailingSlash(MultiProjDir); }
    static const std::wstring& WithTrailingSlash(std::wstring& folder) {
        if (!folder.empty() && folder.back() != L'/') folder.push_back(L'/');
        return folder;
    }

    bool IsUserLevelVisible(const std::wstring& key) const { return !UserLevelGate || UserLevelGate(key); }
    bool IsGroupHidden(int group) const {
        return group >= 0 && static_cast<size_t>(group) < HiddenGroups.size() && HiddenGroups[static_cast<size_t>(group)] != 0;
    }
    bool IsFieldHidden(int type, int field) const {
        if (type < 0 || static_cast<size_t>(type) >= HiddenFields.size() || field < 0) return false;
        const auto& row = HiddenFields[static_cast<size_t>(type)];
        return static_cast<size_t>(field) < row.size() && row[static_cast<size_t>(field)] != 0;
    }
    // Replaces "{year}" (the year text of the document's first project, else
    // CurrentYear, else the current year), "{user}" and "[UserName]" (the
    // user's name) in the text.
    void ExpandPlaceholders(std::wstring& text, CVexoDocBase* doc) const;

    // --- Configuration text files ---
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
    void LoadPanelFields(CRecordDocument* doc);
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
    // A new element's style from the palettes: the first entry whose fill
    // none of `worn` (the fills of the elements beside it) shows, so that new
    // pools tell apart and the same steps make the same document; when
    // every entry is worn, the entries go round by the number worn.
    void PickRandomStyle(CFill& fill, CLine& line, const std::vector<const CFill*>& worn = {});
    void PickRandomFill(CFill& fill, const std::vector<const CFill*>& worn = {});

    // Replaces DocViews with the lines of the file's text: each trimmed and
    // split at its first ";" (leading ones skipped), double quotes removed;
    // blank lines and lines naming the document itself are skipped.
    void ReadDocViews(std::wstring_view text);

private:
    void ResetFlags();
    void SerializeBody(CVexoArchive& ar, bool before300);
    void SerializeRecord(CVexoArchive& ar, RecordSlot& slot);
    std::wstring ConfigPath(const wchar_t* name) const;
    size_t PaletteIndex(size_t n, const std::vector<const CFill*>& worn);
};

// The options object of the running program.
CVexoData& Options();

}  // namespace lumora
