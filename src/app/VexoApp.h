// The application object: it brings the program up in one fixed order
// behind a splash window, owns the options object, the base documents, the
// lock files and the list of main windows, keeps the log, writes the
// settings back at exit and saves the active document when an exception
// escapes the event loop.
//
// Start-up is a list of numbered steps over injected services (profile,
// window side, message host, secret store, folders), so that a test runs it
// with stand-ins and compares the order log with the expected one.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>

#include "app/CommandLineInfo.h"
#include "erp/ServiceDialogs.h"
#include "model/core/Globals.h"
#include "views/ElementDialogs.h"
#include "views/ValueQuestions.h"
#include "views/CalendarDialogs.h"
#include "views/PlaceDialogs.h"
#include "exchange/BrintaLink.h"
#include "app/Languages.h"
#include "platform/AppFolders.h"
#include "platform/LogFile.h"
#include "server/OpenQumo.h"
#include "ui/ribbon/CommandRouter.h"
#include "ui/frame/FrameHost.h"

namespace lumora {

class CVexoData;
class CVexoDoc;
class IAppUi;
class IMainFrame;
class IMessageHost;
class IServerProjectLink;
class IOptionsHost;

class IProfile;
class ISecretStore;

// The path of an open document and the main window that shows it.
struct CVexoDocFrameInfo {
    std::wstring Path;
    IMainFrame* Frame = nullptr;
};

// A predefined element: a data type and a view kind with a display name.
struct CVexoPreDefElement {
    int32_t DataType = 0;
    int32_t ViewKind = 0;
    std::wstring Name;
    // Trims the text; an empty text gives the name of the data type and
    // view kind.
    void SetName(const std::wstring& text);
};

// A model document: a project file of the model folder, not loaded yet.
struct CVexoModelDoc {
    std::unique_ptr<CVexoDoc> Document;
    std::wstring Name;
};

class CVexoApp;

// The documents' link to the server, whose File Save runs the program's
// save with its questions and report.
class CAppServerLink : public CQumoDocumentLink {
public:
    explicit CAppServerLink(CVexoApp& app) : m_app(app) {}
    bool SaveToServer(CVexoDoc& document) override;

private:
    CVexoApp& m_app;
};

class CVexoApp : public wxApp, public IFrameHost {
public:
    struct Services {
        IProfile* Profile = nullptr;
        IAppUi* Ui = nullptr;
        IMessageHost* Messages = nullptr;
        ISecretStore* Secrets = nullptr;
        AppFolders Folders;
        // The ERP service's login and list dialogs; installed while the
        // program runs.
        erp::IServiceDialogs* ServiceDialogs = nullptr;
        // The element dialogs the views open (links, tasks).
        IElementDialogs* ElementDialogs = nullptr;
        IPlaceDialogs* PlaceDialogs = nullptr;
        exchange::IExchangeDialogs* ExchangeDialogs = nullptr;
        // The value, date, period, value-list and target questions.
        IValueDialogs* ValueDialogs = nullptr;
        // The calendar times and hide periods dialogs.
        ICalendarDialogs* CalendarDialogs = nullptr;
    };

    // The program's application: its services are made by OnInit.
    CVexoApp();
    // An application over given services (not owned).
    explicit CVexoApp(const Services& services);
    ~CVexoApp() override;

    // --- The class library's entry points ---
    bool OnInit() override;
    int OnExit() override;
    // The message loop; an exception that escapes it ends the program with
    // the crash save, before the exit writes anything.
    int OnRun() override;
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;
    // An exception caught where it cannot travel on (inside the toolkit's
    // callbacks) ends the program here, before any exit code runs.
    bool StoreCurrentException() override;
    int FilterEvent(wxEvent& event) override;
    // A failed check of the window library is logged, not shown.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;

    // --- Start-up and exit ---
    bool InitInstance();
    int ExitInstance();
    // What start-up did, one line per step ("17 options file").
    const std::vector<std::wstring>& StartLog() const { return m_startLog; }

    // --- Services (Parts of the application shell) ---
    void SetSplashStatus(const std::wstring& text) override;
    // The root of the common data folder, without a trailing slash.
    std::wstring GetCommonFolder();
    const std::wstring& CommonFolder() const { return m_strCommonFolder; }
    void WriteLog(const std::wstring& text);
    bool IsLogging() const { return m_bLog && m_logFile.IsOpen(); }
    void AddDocFrameInfo(const std::wstring& path, IMainFrame* frame);
    void RemoveDocFrameInfo(const std::wstring& path);
    bool FindDocFrame(const std::wstring& path);
    bool RenameDocFrameInfo(const std::wstring& path, IMainFrame* frame);
    const std::vector<CVexoDocFrameInfo>& DocFrames() const { return m_docFrames; }
    // Adds a path to the recent-file list, unless it is a base document, and
    // writes the list to the settings.
    void AddToRecentFileList(const std::wstring& path);

    // --- Server projects (ServerCommands.cpp) ---
    // Command 34025: the login when due, the picker, the open.
    void OnOpenFromQumo();
    // The login dialog with the settings; with testOnOk its OK tests the
    // connection and stays open while it fails. True after OK.
    bool ShowQumoLogin(bool testOnOk);
    // Opens a server project into the window: built into a document of its
    // own, which takes the window's place only when the open worked. 0 when
    // nothing was opened.
    int OpenQumoProjectById(int32_t projectId);
    // The save to the server with its report; false after a failure, which
    // has been shown, with the document's changes kept.
    bool SaveToQumo(CVexoDoc& doc);
    // File Save of a linked document.
    bool FileSaveToQumo(CVexoDoc& doc);
    // Command 34026 and its state.
    void OnSaveToQumo();
    void UpdateSaveToQumo(CCmdUI& ui);
    void LoadRecentFileList();
    void WriteRecentFileList();

    // --- User files, predefined elements and model documents ---
    void CopyUserFiles(const std::wstring& programFolder, const std::wstring& commonFolder);
    void LoadPreDefElements();
    void LoadModels();
    const std::vector<CVexoPreDefElement>& PreDefElements() const { return m_PreDefElements; }
    std::vector<PredefinedElement> PredefinedElements() const override {
        std::vector<PredefinedElement> out;
        for (const CVexoPreDefElement& e : m_PreDefElements) out.push_back({e.DataType, e.ViewKind, e.Name});
        return out;
    }
    const std::vector<std::unique_ptr<CVexoModelDoc>>& Models() const { return m_Models; }

    // --- Main frames ---
    void AddMainFrame(IMainFrame* frame) override;
    void RemoveMainFrame(IMainFrame* frame) override;
    void SetMainWindow(IMainFrame* frame) override { m_mainFrame = frame; }
    int FrameCount() const override { return static_cast<int>(m_MainFrames.size()); }
    // A new document from the base document and the default document.
    std::unique_ptr<CVexoDoc> NewDocument() override;
    bool IsClosing() const override { return m_closing; }
    void SetClosing(bool closing) override { m_closing = closing; }
    const std::vector<IMainFrame*>& MainFrames() const { return m_MainFrames; }
    IMainFrame* MainFrame() const { return m_mainFrame; }
    bool HasUi() const { return m_services.Ui != nullptr; }
    // The active document of the main window; null without one.
    CVexoDoc* ActiveDocument() const;

    // --- New and opened documents ---
    // File New: empties the main window's document (after asking about its
    // changes), or makes the first document and its window.
    void OnFileNew();
    // A new document from the base in a frame of its own; false, after the
    // message, when none could be made.
    bool OnFileNewFrame();
    void OnAbout();
    void OnFilePrintSetup();
    // File Open: asks for a file and opens it in a window of its own.
    void OnFileOpen();
    // The user-level dialog (the status bar's level button): a chosen level
    // is stored and shown.
    void OnUserLevel();
    // Start-up has run all its steps.
    bool InitDone() const { return m_initDone; }
    // Prints once the view's window stands (asked again up to `tries`
    // times), then closes the window.
    void PrintFromCommandLine(int tries);
    // The user-level question; the chosen level is the application's and
    // the profile's, with the restart notice when it asks for one.
    void AskUserLevel(bool firstStart, IProfile& profile);
    // Opens a document file in a window of its own (or brings the window
    // that shows it to the top); the document, or null when the file could
    // not be read.
    CVexoDoc* OpenDocumentFile(const std::wstring& path, bool addToRecent = true);
    // The Open command's file in the main window: an unchanged document
    // gives way to it; a changed one is saved first (Yes), kept while a
    // second program opens the file (No), or kept (Cancel). Answers the
    // document shown, null when none was opened here.
    CVexoDoc* OpenInMainWindow(const std::wstring& path);
    // A recent-file command: a file another window shows comes to the
    // front; a missing one may be taken off the list (Yes); else it opens
    // in the main window as Open does.
    bool OpenRecentFile(int index) override;
    bool OpenInNewWindow(const std::function<bool(CVexoDoc&)>& read) override;
    std::wstring CommonDataFolder() const override { return m_strCommonFolder; }
    // In the common data folder itself, not in the product folder below it.
    std::wstring WorkLibraryPath() override { return WithSlash(GetCommonFolder()) + L"KarvoLumora-RATU.txt"; }
    bool ActivateOpenDocument(const std::wstring& path) override;
    void WriteRecentFiles() override { WriteRecentFileList(); }
    std::wstring ProgramPath() const override { return m_strModulePath; }
    bool ShowsTooltipDescriptions() const override { return m_bShowToolTipDescr; }
    bool ShowsTooltips() const override { return m_bShowToolTips; }
    std::vector<std::wstring> BaseViewNames() const override;
    CDocView* BaseView(int index) const override;
    std::vector<int> LanguageCommands() const override;
    void ReloadModels() override { LoadModels(); }
    std::vector<std::wstring> ModelNames() const override;
    CVexoDoc* ModelDocument(const std::wstring& name, bool load) override;
    // The recent-files pane: refilled whenever the list changes (the pane
    // itself belongs to the shell).
    std::function<void()> RecentFilesChanged;
    // The base document of the interface language: loaded once from the
    // common folder, empty when the file is missing.
    void LoadBaseDocument();
    CVexoDoc* BaseDocument() const override { return m_pBaseDoc.get(); }
    // Read once from the language's supply base file; null without it.
    CVexoDoc* SupplyBaseDocument() override;
    // Carries out the command line's shell command (open a file or make a
    // new document); false ends start-up.
    bool ProcessShellCommand();
    // The arguments after the program's name; OnInit takes them from the
    // process.
    std::vector<std::wstring> CommandLine;
    const CVexoCommandLineInfo& CommandLineInfo() const { return m_cmdInfo; }
    ICommandTarget* AppCommands() override { return &m_appCommands; }

    // --- Autosave ---
    // The data-recovery handler's interval in milliseconds for the options'
    // switch and period; 0 when autosave is off (the timer stops).
    static int AutosaveInterval(bool enabled, int periodSeconds);
    void ApplyAutosaveInterval();
    int RecoveryInterval() const { return m_recoveryInterval; }
    const std::wstring& AutosaveFolder() const { return m_autosaveFolder; }
    // The recovery timer's tick: each frame's document writes its autosave
    // copy unless it is one that takes none.
    void AutosaveTick();

    // --- The crash save ---
    // Saves the main window's document as the crash save and says so;
    // answers whether a file was written.
    bool CrashSave();
    std::wstring CrashSavePath() const { return m_strCommonFolder + L"AUTOSAVE/Crash.vxd"; }

    // --- Settings of the catalogue (read by start-up, written at exit) ---
    void ReadSettings();
    void WriteSettings();

    // --- Interface languages ---
    // A language switch: loads the language's tables and file names, then
    // ApplyLanguage (also when the tables could not be loaded).
    void SwitchLanguage(int command);
    // Loads the tables of the language (the old ones stay when the new
    // cannot be read) and takes its file names; answers whether it loaded.
    bool LoadLanguage(const CLanguageRow& row);
    // Texts and configuration lists that depend on the language are read
    // again; the frame's texts and views follow.
    void ApplyLanguage();
    // Enabled; checked for the language in use.
    void UpdateLanguageCommand(int command, CCmdUI& ui);
    // Every text and menu item of the loaded language into two files for
    // translators, beside the common folder's language name with ".TXT"
    // and ".MNU": "id<TAB>text" lines, line feeds as "@@". False when the
    // strings file could not be written.
    bool WriteTextExport();
    // The number marks and currency symbol of the language's tables, held
    // by the application's guards (below) until the next change or exit.
    void ApplyNumberMarks();

    // --- The options file ---
    // The file that start-up reads and exit writes: the one named with
    // "Cfg=", else the common folder's.
    std::wstring OptionsPath() const;
    std::wstring DefaultOptionsPath() const { return m_strCommonFolder + L"KarvoLumora_3_5.cfg"; }
    // Gives the options their view settings records and their host.
    void InstallOptionRecords();
    void LoadOptions(const std::wstring& path);
    // Writes the options; a failure is logged and the old file stays.
    void SaveConfiguration();
    // The views' styles follow the options.
    void ApplyOptionsToViews();

    // --- The user level ---
    int UserLevel() const override { return m_nUserLevel; }
    void SetUserLevel(int level) { m_nUserLevel = level; }
    bool IsUserLevelVisible(const std::wstring& key) const override;
    std::wstring UserLevelName() const override;

    IProfile& Profile() override { return *m_services.Profile; }
    int32_t* PaletteOrder(bool tasks) override { return tasks ? &m_nTaskDlgField : &m_nResDlgField; }
    IAppUi& Ui() { return *m_services.Ui; }
    ISecretStore& Secrets() { return *m_services.Secrets; }
    const AppFolders& Folders() const { return m_services.Folders; }
    CVexoData& Data() { return *m_pData; }

    // Called after each start-up step, and after start-up returned (tests
    // look at the windows and close the program from here).
    std::function<void(CVexoApp&, int step)> StepDone;
    std::function<void(CVexoApp&)> AfterStart;
    // Replaces the message host before start-up (tests answer the questions).
    void UseMessageHost(IMessageHost* host) { m_services.Messages = host; }

private:
    // The user's number settings, seated by ApplyNumberMarks; leaving them
    // gives the built-in ones back.
    std::optional<ValueGuard<std::wstring>> m_decimalGuard;
    std::optional<ValueGuard<std::wstring>> m_moneyDecimalGuard;
    std::optional<ValueGuard<std::wstring>> m_currencyGuard;

public:
    // --- Members of the application object ---
    std::wstring m_strModulePath;
    std::wstring m_strProgramFolder;
    std::wstring m_strProductTitle = L"Karvo Lumora 3.5";
    std::wstring m_strCommonFolder;
    std::wstring m_strCfgPath;
    std::wstring m_strLanguageTag;
    std::wstring m_strBaseForms;
    std::wstring m_strBaseDoc = L"BaseEng_3_5.vxd";
    std::wstring m_strQumoBaseDoc = L"QumoBase.vxd";
    std::wstring m_strSupplyBaseDoc = L"QumoBaseSupply.vxd";
    int32_t m_nUtcOffset = 0;
    bool m_bLog = false;
    bool m_bResetLayout = false;
    int32_t m_bFirstRun = 0;
    int32_t m_nApplicationLook = 1215;
    int32_t m_nSkin = -1;
    int32_t m_nUserLevel = -1;
    bool m_bShowFloaty = true;
    bool m_bShowDevTab = false;
    bool m_bShowToolTips = true;
    bool m_bShowToolTipDescr = true;
    bool m_bShowKeyTips = true;
    bool m_bIsRTL = false;
    bool m_bShowTextElements = false;
    bool m_bPreviousProgress = false;
    bool m_bProblemReport = false;
    bool m_bProblemReportMaster = false;
    bool m_bFilterList = false;
    bool m_bEnableGridFieldState = false;
    bool m_bEnableMRUForQumo = false;
    // True until an open command reached the picker: the login shows first.
    bool m_qumoFirstOpen = true;
    bool m_bEnableRibbonMoves = false;
    bool m_bEnableXMLUpdate = false;
    bool m_bGridHotValues = false;
    int32_t m_nResDlgField = 10002;
    int32_t m_nTaskDlgField = 10002;
    std::wstring m_strDlgDateFmt = L"dd.MM.yy";
    std::wstring m_strMirvoURL;
    std::wstring m_strMirvoTenantURL;
    std::wstring m_strMirvoRealm;
    std::wstring m_strMirvoClientId;
    std::wstring m_strMirvoOrigin;
    std::wstring m_strMirvoCaFile;
    bool m_bKelvatoriCode = false;
    // The site of the switch "KelvatoriCode=", kept for the whole run.
    std::wstring m_strKelvatoriCode;
    std::wstring ProcurementCode() const override { return m_strKelvatoriCode; }
    ISecretStore* SecretStore() override { return m_services.Secrets; }
    bool m_bRecovering = false;
    // The restart identifier of this run: written at start, emptied at a
    // normal exit, so that a non-empty value at start-up tells of a run
    // that ended without exit.
    std::wstring m_strRestartId;
    std::wstring m_strPreviousRestartId;
    double m_scaleFactor = 1.0;
    int32_t m_gridMaxRowHeight = 400;

private:
    struct Step {
        int number;
        const wchar_t* name;
        std::function<bool()> run;
    };
    std::vector<Step> StartSteps();
    void Log(int step, const std::wstring& text);
    void OpenLogFile();
    void DetermineCommonFolder();
    void RecoverAutosaves();
    void ReadUserLevel();
    void ParseCommandLine();
    void ApplyNamedValues();
    void ResetLayoutIfAsked();
    void ApplyDefaultDoc(CVexoDoc& document);
    int TargetFrameCount() const;

    Services m_services;
    // Services that the program's own constructor makes.
    std::unique_ptr<IProfile> m_ownProfile;
    std::unique_ptr<IAppUi> m_ownUi;
    std::unique_ptr<IMessageHost> m_ownMessages;
    std::unique_ptr<erp::IServiceDialogs> m_ownServiceDialogs;
    std::unique_ptr<IElementDialogs> m_ownElementDialogs;
    std::unique_ptr<IPlaceDialogs> m_ownPlaceDialogs;
    std::unique_ptr<exchange::IExchangeDialogs> m_ownExchangeDialogs;
    std::unique_ptr<IValueDialogs> m_ownValueDialogs;
    std::unique_ptr<ICalendarDialogs> m_ownCalendarDialogs;
    std::unique_ptr<IServerProjectLink> m_serverLink;
    std::unique_ptr<ISecretStore> m_ownSecrets;
    std::unique_ptr<IOptionsHost> m_optionsHost;
    bool m_ownServices = false;

    CVexoData* m_pData;
    CLogFile m_logFile;
    std::vector<std::wstring> m_startLog;
    std::vector<CVexoDocFrameInfo> m_docFrames;
    std::vector<IMainFrame*> m_MainFrames;
    IMainFrame* m_mainFrame = nullptr;
    std::vector<CVexoPreDefElement> m_PreDefElements;
    CVexoCommandLineInfo m_cmdInfo;
    std::unique_ptr<CVexoDoc> m_pBaseDoc;
    void TakeBaseViewWithoutOwn(CVexoDoc& document);
    std::unique_ptr<CVexoDoc> m_pSupplyBaseDoc;
    bool m_bSupplyBaseRead = false;
    CCommandTable m_appCommands;
    std::vector<std::unique_ptr<CVexoModelDoc>> m_Models;
    bool m_bLoadingModels = false;
    std::wstring m_autosaveFolder;
    int m_recoveryInterval = 0;
    bool m_userLevelAsked = false;
    bool m_closing = false;
    bool m_initDone = false;
    bool m_exited = false;
    // /p and /pt: the opened document is printed after start-up, and the
    // program ends.
    bool m_printOnStart = false;
    // The view's size while a command-line print waits for it to hold.
    int m_printWidth = -1, m_printHeight = -1;
    std::chrono::steady_clock::time_point m_printSizeSince;
};

// The running application; null outside one.
CVexoApp* TheApp();

}  // namespace lumora
