#include "app/VexoApp.h"
#include "model/core/LanguageFormats.h"
#include "app/WindowProbe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <uuid/uuid.h>
#include <wx/gdicmn.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "app/AppUi.h"
#include "app/AssertionMark.h"
#include "app/WxAppUi.h"
#include "document/LockRecord.h"
#include "document/RecentFileList.h"
#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/SaveCommentPrompt.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/FilePath.h"
#include "platform/FileSecretStore.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "platform/SecretStore.h"
#include "platform/Text.h"
#include "platform/VexoCrypt.h"
#include "server/OpenQumo.h"
#include "server/QumoOpen.h"
#include "ui/dialogs/ExchangeDialogs.h"
#include "ui/dialogs/MPDProjects.h"
#include "ui/dialogs/ServiceDialogs.h"
#include "ui/dialogs/FormDlg.h"
#include "ui/dialogs/AboutDlg.h"
#include "views/grid/ModelTables.h"
#include "ui/dialogs/AutoSaveDlg.h"
#include "ui/dialogs/PasswordDialogs.h"
#include "ui/dialogs/PlaceDialogs.h"
#include "ui/dialogs/ValueDialogs.h"
#include "ui/dialogs/CalendarDialogs.h"
#include "ui/frame/MainFrame.h"
#include "platform/gui/WxMessageHost.h"
#include "ui/frame/IMainFrame.h"
#include "views/OpenViews.h"
#include "views/docview/VexoView.h"
#include "views/map/VexoWeb.h"

namespace lumora {

namespace {
CVexoApp* g_app = nullptr;

// The number marks of the interface language.
constexpr int kDecimalMarkId = 63001;
constexpr int kMoneyDecimalMarkId = 63002;
constexpr int kCurrencySymbolId = 63003;

// The file of that name in the folder, its case ignored; empty when none.
std::wstring FindFileNoCase(const std::wstring& folder, const std::wstring& name) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(PathOf(folder), ec), end; !ec && it != end; it.increment(ec))
        if (EqualsNoCase(TextOf(it->path().filename()), name) && it->is_regular_file(ec)) return TextOf(it->path());
    return std::wstring();
}

std::wstring NewRestartId() {
    uuid_t id;
    uuid_generate(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return FromUtf8(text);
}
}  // namespace

CVexoApp* TheApp() { return g_app; }

CVexoApp::CVexoApp() : CVexoApp(Services{}) {
    m_services.Folders = AppFolders::FromEnvironment(LUMORA_RESOURCE_FOLDER);
    m_ownProfile = std::make_unique<CFileProfile>(m_services.Folders.UserSettingsFile(),
                                                  m_services.Folders.DefaultsSettingsFile(),
                                                  m_services.Folders.MachineSettingsFile());
    m_ownUi = CreateWxAppUi(*this);
    m_ownMessages = std::make_unique<CWxMessageHost>();
    m_ownServiceDialogs = std::make_unique<CWxServiceDialogs>();
    {
        auto dialogs = std::make_unique<CWxElementDialogs>();
        dialogs->EditProjectLog = [this] { return Profile().GetInt(L"EditProjectLog", 0); };
        m_ownElementDialogs = std::move(dialogs);
    }
    m_ownPlaceDialogs = std::make_unique<CWxPlaceDialogs>();
    m_ownExchangeDialogs = std::make_unique<CWxExchangeDialogs>();
    m_ownValueDialogs = std::make_unique<CWxValueDialogs>();
    m_ownCalendarDialogs = std::make_unique<CWxCalendarDialogs>();
    auto secrets = std::make_unique<CFileSecretStore>(m_services.Folders.UserConfigFolder + L"Secrets.key");
    secrets->LegacyPassPhrase = InstallationPassPhrase(m_services.Folders.MachineSettingsFile());
    m_ownSecrets = std::move(secrets);
    m_services.Profile = m_ownProfile.get();
    m_services.Ui = m_ownUi.get();
    m_services.Messages = m_ownMessages.get();
    m_services.ServiceDialogs = m_ownServiceDialogs.get();
    m_services.ElementDialogs = m_ownElementDialogs.get();
    m_services.PlaceDialogs = m_ownPlaceDialogs.get();
    m_services.ExchangeDialogs = m_ownExchangeDialogs.get();
    m_services.ValueDialogs = m_ownValueDialogs.get();
    m_services.CalendarDialogs = m_ownCalendarDialogs.get();
    m_services.Secrets = m_ownSecrets.get();
    m_ownServices = true;
}

CVexoApp::CVexoApp(const Services& services) : m_services(services), m_pData(&Options()), m_cmdInfo(this) {
    g_app = this;
    // Documents ask the project server through the program's settings.
    m_serverLink = std::make_unique<CAppServerLink>(*this);
    SetServerProjectLink(m_serverLink.get());
    m_appCommands.On(Cmd::FileNew, [this] { OnFileNew(); });
    m_appCommands.On(Cmd::FileOpen, [this] { OnFileOpen(); });
    m_appCommands.On(57613, [this] { OnFileNewFrame(); });
    m_appCommands.On(57664, [this] { OnAbout(); });
    m_appCommands.On(57606, [this] { OnFilePrintSetup(); });
    m_appCommands.On(Cmd::UserLevel, [this] { OnUserLevel(); });
    // The project server: open and save.
    m_appCommands.On(34025, [this] { OnOpenFromQumo(); });
    m_appCommands.On(34026, [this] { OnSaveToQumo(); }, [this](CCmdUI& ui) { UpdateSaveToQumo(ui); });
    for (const CLanguageRow& row : Languages())
        m_appCommands.On(
            row.Command, [this, &row] { SwitchLanguage(row.Command); },
            [this, &row](CCmdUI& ui) { UpdateLanguageCommand(row.Command, ui); });
    // Time values are local wall-clock seconds; "now" is the clock corrected
    // by the zone offset read here, once.
    TIME::CaptureClockCorrection();
    m_nUtcOffset = static_cast<int32_t>(TIME::Now() - static_cast<TimeValue>(std::time(nullptr)));
    if (!m_services.Secrets) {
        m_ownSecrets = std::make_unique<CNoSecretStore>();
        m_services.Secrets = m_ownSecrets.get();
    }
}

CVexoApp::~CVexoApp() {
    // The lock files of this process go; a program that ends otherwise
    // leaves them for the next open to remove.
    CVexoLockList::Instance().ReleaseAll();
    m_Models.clear();
    SetLogWriter(nullptr);
    if (m_services.Messages) SetMessageHost(nullptr);
    if (m_services.ServiceDialogs) erp::SetServiceDialogs(nullptr);
    if (m_services.ElementDialogs && ElementDialogs() == m_services.ElementDialogs) SetElementDialogs(nullptr);
    if (m_services.PlaceDialogs && PlaceDialogs() == m_services.PlaceDialogs) SetPlaceDialogs(nullptr);
    SetOpenViewList(nullptr);
    if (m_services.ExchangeDialogs) {
        exchange::SetExchangeDialogs(nullptr);
        exchange::SetProjectPicker(nullptr);
    }
    if (m_services.ValueDialogs && ValueDialogs() == m_services.ValueDialogs) SetValueDialogs(nullptr);
    if (m_services.CalendarDialogs && CalendarDialogs() == m_services.CalendarDialogs) SetCalendarDialogs(nullptr);
    SetPasswordPrompt(nullptr);
    SetSaveAsPrompt(nullptr);
    SetSaveCommentPrompt(nullptr);
    exchange::Brinta().Remember = nullptr;
    if (ServerProjectLink() == m_serverLink.get()) SetServerProjectLink(nullptr);
    if (g_app == this) g_app = nullptr;
    m_pData->UserLevelGate = nullptr;
    if (m_pData->Host == m_optionsHost.get()) m_pData->Host = nullptr;
}

// --- The class library's entry points ---

bool CVexoApp::OnInit() {
    // The class library's own command-line parsing is not used: start-up
    // parses the arguments in its own step.
    if (CommandLine.empty())
        for (int i = 1; i < argc; ++i) CommandLine.push_back(argv[i].ToStdWstring());
    return InitInstance();
}

int CVexoApp::OnExit() { return ExitInstance(); }

int CVexoApp::OnRun() {
    try {
        return wxApp::OnRun();
    } catch (...) {
        CrashSave();
        std::_Exit(EXIT_FAILURE);
    }
}

bool CVexoApp::OnExceptionInMainLoop() {
    CrashSave();
    // The process ends as after a crash: no settings are written, and the
    // restart identifier stays to tell the next start.
    std::_Exit(EXIT_FAILURE);
}

bool CVexoApp::StoreCurrentException() {
    CrashSave();
    std::_Exit(EXIT_FAILURE);
}

void CVexoApp::OnUnhandledException() {
    CrashSave();
    std::_Exit(EXIT_FAILURE);
}

int CVexoApp::FilterEvent(wxEvent& event) {
    if (IsLogging()) {
        const wxEventType type = event.GetEventType();
        wxPoint at;
        ::wxGetMousePosition(&at.x, &at.y);
        if (type == wxEVT_MENU || type == wxEVT_BUTTON) {
            WriteLog(Format(L"%u,%ld,%d,%d", static_cast<unsigned>(event.GetId()), 0L, at.x, at.y));
        } else if (type == wxEVT_LEFT_DOWN) {
            const auto& mouse = static_cast<wxMouseEvent&>(event);
            const long packed = (static_cast<long>(mouse.GetY() & 0xFFFF) << 16) | (mouse.GetX() & 0xFFFF);
            WriteLog(Format(L"%u,%ld,%d,%d", 1u, packed, at.x, at.y));
        }
    }
    return Event_Skip;
}

void CVexoApp::OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                               const wxChar* msg) {
    // One fixed opening, so that a log is searched for every assertion.
    const std::wstring text = Format(L"%s%s(%d): %s: %s %s", FromUtf8(kAssertionMark), file ? file : L"", line,
                                     func ? func : L"", cond ? cond : L"", msg ? msg : L"");
    std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
    WriteLog(text);
}

// --- Start-up ---

void CVexoApp::Log(int step, const std::wstring& text) { m_startLog.push_back(Format(L"%d %s", step, text)); }

std::vector<CVexoApp::Step> CVexoApp::StartSteps() {
    IProfile& profile = Profile();
    return {
        {1, L"crash filter", [] { return true; }},
        {2, L"program folder",
         [this] {
             m_strModulePath = Folders().ModulePath;
             m_strProgramFolder = Folders().ProgramFolder;
             return true;
         }},
        {4, L"settings store",
         [this, &profile] {
             // Without settings of the user's own, the defaults that come
             // with the program serve until start-up is done.
             const bool user = profile.UserKeyExists();
             profile.UseStore(user ? IProfile::Store::User : IProfile::Store::Defaults);
             m_startLog.back() += user ? L": user" : L": defaults";
             return true;
         }},
        {6, L"scale factor",
         [this] {
             m_scaleFactor = Ui().ScaleFactor();
             return true;
         }},
        {7, L"user level",
         [this] {
             ReadUserLevel();
             return true;
         }},
        {8, L"fonts",
         [this] {
             Ui().CreateFonts(m_scaleFactor);
             return true;
         }},
        {9, L"filter list length",
         [this, &profile] {
             const int length = profile.GetInt(L"FilterListLen", -1);
             if (static_cast<unsigned>(length) <= 9999u) Data().FilterListLen = length;
             return true;
         }},
        {11, L"restart identifier",
         [this, &profile] {
             m_strPreviousRestartId = profile.GetString(L"RestartId");
             m_strRestartId = NewRestartId();
             profile.WriteString(L"RestartId", m_strRestartId);
             return true;
         }},
        {12, L"splash",
         [this] {
             Ui().ShowSplash();
             return true;
         }},
        {13, L"common folder",
         [this] {
             DetermineCommonFolder();
             CVexoDoc::CommonDataFolder = m_strCommonFolder;
             return true;
         }},
        {14, L"log file",
         [this, &profile] {
             if (profile.GetInt(L"CreateLog", 0) != 0) OpenLogFile();
             return true;
         }},
        {15, L"user files",
         [this, &profile] {
             if (profile.GetInt(L"ReportCopyUserFiles", 0) == 1)
                 ShowMessageBox(Format(L"Copying user files:\n%s\n%s", m_strProgramFolder, m_strCommonFolder));
             CopyUserFiles(m_strProgramFolder, m_strCommonFolder);
             return true;
         }},
        {16, L"autosave folder",
         [this] {
             m_autosaveFolder = m_strCommonFolder + L"AutoSave/";
             // Copies go only into a folder that exists: make it here, as
             // nothing else does.
             std::error_code ignored;
             std::filesystem::create_directories(PathOf(m_autosaveFolder), ignored);
             return true;
         }},
        {17, L"options file",
         [this] {
             SetSplashStatus(L"Loading language...");
             CVexoData& data = Data();
             data.ConfigFolder = GetCommonFolder() + L"/Karvo Lumora 3.5/";
             data.LanguageTag = m_strLanguageTag.empty() ? std::wstring(L"[Eng]") : m_strLanguageTag;
             // The options file, and the lists that come with it; then the
             // language the options name, whose sections the lists take.
             LoadOptions(DefaultOptionsPath());
             if (const CLanguageRow* row = FindLanguage(data.LanguageLibrary);
                 row && data.LanguageTag != row->Tag && LoadLanguage(*row)) {
                 data.LanguageTag = m_strLanguageTag;
                 data.LoadSkins();
                 data.LoadFilters();
                 data.LoadFieldNames();
                 data.LoadDocViews();
                 data.LoadImportMap();
                 data.LoadHelpTopics();
             }
             return true;
         }},
        {18, L"map file",
         [this, &profile] {
             // The machine's value first; without one the user's own.
             if (!profile.ReadMachineString(L"MapFile", Data().MapFile))
                 Data().MapFile = profile.GetString(L"MapFile", Data().MapFile);
             SetMapPageFolder(Folders().ProgramFolder + L"map/");
             return true;
         }},
        {25, L"configuration files",
         [this, &profile] {
             CVexoData& data = Data();
             std::wstring code = data.LanguageTag;
             std::erase(code, L'[');
             std::erase(code, L']');
             data.LoadUserLevels(profile.GetString(L"UserLevels" + code));
             LoadPreDefElements();
             data.LoadFilters();
             data.LoadDefaults();
             data.LoadCalendarAreas();
             data.LoadTimeNames();
             data.LoadVisibleTimes();
             return true;
         }},
        {26, L"managers",
         [this] {
             SetSplashStatus(L"Initializing...");
             return true;
         }},
        {27, L"version values",
         [&profile] {
             profile.WriteString(L"LastVersion", L"3.5.406.0");
             profile.WriteInt(L"Revisio", 406);
             return true;
         }},
        {28, L"settings",
         [this] {
             ReadSettings();
             Data().PreviousProgress = m_bPreviousProgress;
             return true;
         }},
        {30, L"document template", [] { return true; }},
        {31, L"base documents",
         [this] {
             LoadBaseDocument();
             return true;
         }},
        {33, L"command line",
         [this] {
             ParseCommandLine();
             return true;
         }},
        {34, L"connection string",
         [this, &profile] {
             if (Data().DbConnectionWork.empty()) profile.ReadMachineString(L"ConnStr", Data().DbConnectionWork);
             return true;
         }},
        {37, L"recent files",
         [this] {
             LoadRecentFileList();
             return true;
         }},
        {38, L"shell command",
         [this] {
             SetSplashStatus(L"Command line!");
             return ProcessShellCommand();
         }},
        {40, L"new document",
         [this] {
             if (!m_mainFrame) OnFileNew();
             if (!m_mainFrame) m_startLog.back() += L": no window";
             return true;
         }},
        {41, L"models",
         [this] {
             SetSplashStatus(L"Loading models...");
             LoadModels();
             if (m_mainFrame) m_mainFrame->PostCommand(9995);
             return true;
         }},
        {42, L"number marks",
         [this] {
             ApplyLanguageFormat(LanguageFormatOf(Data().LanguageLibrary));
             ApplyNumberMarks();
             return true;
         }},
        {43, L"splash closed",
         [this] {
             Ui().CloseSplash();
             if (m_mainFrame) m_mainFrame->ShowFrame();
             // The site of the switch is read once the window shows.
             if (m_mainFrame && m_bKelvatoriCode) m_mainFrame->PostCommand(34936);
             return true;
         }},
        {44, L"autosave recovery",
         [this] {
             RecoverAutosaves();
             ApplyAutosaveInterval();
             return true;
         }},
        {46, L"settings store: user",
         [&profile] {
             profile.UseStore(IProfile::Store::User);
             return true;
         }},
        {48, L"named values",
         [this] {
             ApplyNamedValues();
             return true;
         }},
        {49, L"panel fields and work times",
         [this] {
             Data().LoadPanelFields(ActiveDocument());
             Data().LoadWorkTimes();
             Data().LoadDayPeriods();
             return true;
         }},
        {50, L"user level question",
         [this, &profile] {
             if (!m_userLevelAsked || Data().UserLevelCount < 2) {
                 m_startLog.back() += L": not asked";
                 return true;
             }
             m_startLog.back() += L": asked";
             AskUserLevel(true, profile);
             return true;
         }},
        {51, L"layout reset",
         [this] {
             ResetLayoutIfAsked();
             return true;
         }},
    };
}

bool CVexoApp::InitInstance() {
    m_startLog.clear();
    // Menus, panels and field lists ask the user's level through the
    // options.
    m_pData->UserLevelGate = [this](const std::wstring& key) { return IsUserLevelVisible(key); };
    if (m_services.Messages) SetMessageHost(m_services.Messages);
    if (m_services.ServiceDialogs) erp::SetServiceDialogs(m_services.ServiceDialogs);
    if (m_services.ElementDialogs) SetElementDialogs(m_services.ElementDialogs);
    if (m_services.PlaceDialogs) SetPlaceDialogs(m_services.PlaceDialogs);
    // The views find the other documents' view windows in their frames.
    SetOpenViewList([this] {
        std::vector<CVexoView*> out;
        std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
            if (auto* view = dynamic_cast<CVexoView*>(w)) out.push_back(view);
            for (wxWindow* child : w->GetChildren()) walk(child);
        };
        for (const CVexoDocFrameInfo& info : m_docFrames)
            if (auto* frame = dynamic_cast<wxWindow*>(info.Frame)) walk(frame);
        return out;
    });
    if (m_services.ExchangeDialogs) {
        exchange::SetExchangeDialogs(m_services.ExchangeDialogs);
        // The project database import's picker goes with the file dialogs.
        static CWxProjectPicker picker;
        exchange::SetProjectPicker(&picker);
    }
    if (m_services.ValueDialogs) SetValueDialogs(m_services.ValueDialogs);
    if (m_services.CalendarDialogs) SetCalendarDialogs(m_services.CalendarDialogs);
    // A protected document asks its password in the program's dialog; the
    // answer goes to the document's compare alone.
    SetPasswordPrompt([this](const std::wstring& prompt, std::wstring& password) {
        return Ui().AskPassword(prompt, password);
    });
    // Save As, and the first save of a new document, ask for the file in
    // the desktop's file dialog.
    SetSaveAsPrompt([this](CVexoDoc& document, std::wstring& path, bool) { return Ui().AskSavePath(document, path); });
    // A project that asks for a save comment shows it for editing.
    SetSaveCommentPrompt([](std::wstring& comment) { return EditLongText(nullptr, LoadResString(34844), comment); });
    SetApplicationName(m_strProductTitle);
    // The probe answers from the first question of start-up on; it says
    // "ok" only once start-up is done.
    StartWindowProbe(*this);
    for (const Step& step : StartSteps()) {
        Log(step.number, step.name);
        if (!step.run()) return false;
        if (StepDone) StepDone(*this, step.number);
    }
    // Done once what start-up posted (the first view's tab among it) has
    // run too: the window's layout changes until then.
    CallAfter([this] {
        m_initDone = !m_exited;
        if (m_printOnStart && !m_exited) PrintFromCommandLine(1000);
    });
    if (AfterStart) AfterStart(*this);
    return true;
}

int CVexoApp::ExitInstance() {
    if (m_exited) return 0;
    m_exited = true;
    m_initDone = false;
    WriteSettings();
    SaveConfiguration();
    return 0;
}

void CVexoApp::ApplyNumberMarks() {
    // The marks are the language's, not the process locale's.
    // A language without a mark of its own keeps the one seated before.
    if (HasResString(kDecimalMarkId)) m_decimalGuard.emplace(DecimalSeparator, LoadResString(kDecimalMarkId).substr(0, 4));
    if (HasResString(kMoneyDecimalMarkId))
        m_moneyDecimalGuard.emplace(MoneyDecimalSeparator, LoadResString(kMoneyDecimalMarkId).substr(0, 4));
    if (HasResString(kCurrencySymbolId)) m_currencyGuard.emplace(CurrencySymbol, LoadResString(kCurrencySymbolId).substr(0, 4));
}

void CVexoApp::ReadUserLevel() {
    IProfile& profile = Profile();
    m_nUserLevel = profile.GetInt(L"UserLevel", -1);
    int machine = -1;
    if (profile.ReadMachineInt(L"UserLevel", machine) && machine >= 0) m_nUserLevel = machine;
    m_userLevelAsked = m_nUserLevel < 0;
}

// --- Services ---

void CVexoApp::SetSplashStatus(const std::wstring& text) {
    if (m_services.Ui && Ui().HasSplash()) Ui().SetSplashStatus(text);
}

std::wstring CVexoApp::GetCommonFolder() {
    CVexoData& data = Data();
    if (data.DataFolder.empty()) {
        std::wstring value = Profile().GetString(L"CommonFiles");
        data.ExpandPlaceholders(value, nullptr);
        data.DataFolder = value;
    }
    if (!data.DataFolder.empty()) {
        std::wstring root = data.DataFolder;
        if (root.size() > 1 && root.back() == L'/') root.pop_back();
        return root;
    }
    std::wstring root = Folders().DataRoot;
    while (root.size() > 1 && root.back() == L'/') root.pop_back();
    return root;
}

void CVexoApp::DetermineCommonFolder() {
    std::wstring value = Profile().GetString(L"CommonFiles");
    Data().ExpandPlaceholders(value, nullptr);
    std::wstring folder = value.empty() ? GetCommonFolder() + L"/Karvo Lumora 3.5/"
                                        : WithSlash(value) + L"Karvo Lumora 3.5/";
    // Doubled separators become single ones; a leading pair (a network
    // path) stays.
    const bool network = folder.size() > 1 && folder[0] == L'/' && folder[1] == L'/';
    std::wstring out;
    for (wchar_t c : folder)
        if (!(c == L'/' && !out.empty() && out.back() == L'/')) out.push_back(c);
    if (network) out.insert(out.begin(), L'/');
    m_strCommonFolder = out;
}

void CVexoApp::OpenLogFile() {
    m_bLog = true;
    m_logFile.Open(Folders().StateFolder + L"QumoPlanner.LOG");
    WriteLog(L"      ----------------------------   Log file created !  ------------------------------");
    SetLogWriter([this](std::wstring_view line) { WriteLog(std::wstring(line)); });
}

void CVexoApp::WriteLog(const std::wstring& text) {
    if (!IsLogging()) return;
    m_logFile.WriteLine(TIME::Format(TIME::Now(), L"%d.%m.%y %H:%M:%S") + L": " + text);
}

void CVexoApp::AddDocFrameInfo(const std::wstring& path, IMainFrame* frame) { m_docFrames.push_back({path, frame}); }

void CVexoApp::RemoveDocFrameInfo(const std::wstring& path) {
    for (auto it = m_docFrames.begin(); it != m_docFrames.end(); ++it)
        if (it->Path == path) {
            m_docFrames.erase(it);
            return;
        }
}

bool CVexoApp::FindDocFrame(const std::wstring& path) {
    for (const CVexoDocFrameInfo& info : m_docFrames)
        if (info.Path == path) {
            if (info.Frame) info.Frame->BringToTop();
            return true;
        }
    return false;
}

bool CVexoApp::RenameDocFrameInfo(const std::wstring& path, IMainFrame* frame) {
    for (CVexoDocFrameInfo& info : m_docFrames)
        if (info.Frame == frame) {
            info.Path = path;
            return true;
        }
    return false;
}

void CVexoApp::AddToRecentFileList(const std::wstring& path) {
    if (path == m_strCommonFolder + m_strBaseDoc || path == m_strCommonFolder + m_strQumoBaseDoc) return;
    CRecentFileList::Instance().Add(path);
    WriteRecentFileList();
    if (RecentFilesChanged) RecentFilesChanged();
}

bool CVexoApp::ActivateOpenDocument(const std::wstring& path) {
    for (const CVexoDocFrameInfo& info : m_docFrames) {
        CVexoDoc* shown = info.Frame ? info.Frame->GetActiveDocument() : nullptr;
        if (shown && !shown->PathName.empty() && CanonicalPath(shown->PathName) == CanonicalPath(path)) {
            info.Frame->BringToTop();
            return true;
        }
    }
    return false;
}

std::vector<std::wstring> CVexoApp::BaseViewNames() const {
    std::vector<std::wstring> names;
    if (m_pBaseDoc)
        for (const auto& view : m_pBaseDoc->Views) names.push_back(view->GetViewName());
    return names;
}

CDocView* CVexoApp::BaseView(int index) const {
    if (!m_pBaseDoc || index < 0 || static_cast<size_t>(index) >= m_pBaseDoc->Views.size()) return nullptr;
    return m_pBaseDoc->Views[static_cast<size_t>(index)].get();
}

bool CVexoApp::OpenRecentFile(int index) {
    const std::vector<std::wstring> entries = CRecentFileList::Instance().Entries();
    if (!m_mainFrame || !m_mainFrame->GetActiveDocument() || index < 0 ||
        static_cast<size_t>(index) >= entries.size())
        return false;
    const std::wstring path = entries[static_cast<size_t>(index)];
    // A window that still shows the file comes to the front.
    for (const CVexoDocFrameInfo& info : m_docFrames) {
        CVexoDoc* shown = info.Frame ? info.Frame->GetActiveDocument() : nullptr;
        if (shown && !shown->PathName.empty() && info.Path == path && CanonicalPath(shown->PathName) == CanonicalPath(path)) {
            info.Frame->BringToTop();
            return true;
        }
    }
    // A server entry opens its project from the server.
    int32_t serverProject = 0;
    if (ParseQumoRecentEntry(path, serverProject)) {
        OpenQumoProjectById(serverProject);
        return true;
    }
    if (StartsWithNoCase(path, L"Qumo://")) return true;
    if (!FileExists(path)) {
        if (ShowMessageBox(path + L"\n" + LoadResString(798), Msg::YesNo, m_strProductTitle) == Msg::IdYes) {
            CRecentFileList::Instance().Remove(path);
            WriteRecentFileList();
            if (RecentFilesChanged) RecentFilesChanged();
        }
        return true;
    }
    OpenInMainWindow(path);
    return true;
}

void CVexoApp::LoadRecentFileList() {
    std::vector<std::wstring> entries;
    for (size_t k = 1; k <= CRecentFileList::kMaxEntries; ++k) {
        std::wstring path = Profile().GetString(L"Recent File List", Format(L"File%d", static_cast<int>(k)), L"");
        if (!path.empty()) entries.push_back(path);
    }
    CRecentFileList::Instance().SetEntries(std::move(entries));
}

void CVexoApp::WriteRecentFileList() {
    const auto& entries = CRecentFileList::Instance().Entries();
    for (size_t k = 0; k < CRecentFileList::kMaxEntries; ++k)
        Profile().WriteString(L"Recent File List", Format(L"File%d", static_cast<int>(k + 1)),
                              k < entries.size() ? entries[k] : std::wstring());
}

// --- Main frames ---

void CVexoApp::AddMainFrame(IMainFrame* frame) {
    m_MainFrames.push_back(frame);
    if (!m_mainFrame) m_mainFrame = frame;
}

void CVexoApp::RemoveMainFrame(IMainFrame* frame) {
    std::erase(m_MainFrames, frame);
    std::erase_if(m_docFrames, [frame](const CVexoDocFrameInfo& i) { return i.Frame == frame; });
    if (m_mainFrame == frame) m_mainFrame = m_MainFrames.empty() ? nullptr : m_MainFrames.back();
}

CVexoDoc* CVexoApp::ActiveDocument() const { return m_mainFrame ? m_mainFrame->GetActiveDocument() : nullptr; }

// --- Command line ---

void CVexoApp::ParseCommandLine() {
    m_cmdInfo = CVexoCommandLineInfo(this);
    m_cmdInfo.ParseCommandLine(CommandLine);
    CVexoCommandLineInfo& info = m_cmdInfo;
    if (!info.UnsupportedSwitch.empty()) {
        ShowMessageBox(Format(LoadResString(64101), info.UnsupportedSwitch), Msg::Ok | Msg::IconInformation);
        info.m_nShellCommand =
            info.m_strFileName.empty() ? CVexoCommandLineInfo::Shell::FileNew : CVexoCommandLineInfo::Shell::FileOpen;
        info.m_bRunEmbedded = info.m_bRunAutomated = false;
    }
    const std::wstring& name = info.m_strFileName;
    if (name == L"L=Fin" || name == L"L=Eng" || name == L"L=Sve" || name == L"L=Ger") {
        // Only this run's interface language changes; the options keep
        // theirs. Without the language's table the loaded one stays.
        WriteLog(L"Language switch " + name);
        info.m_strFileName.clear();
        info.m_nShellCommand = CVexoCommandLineInfo::Shell::FileNew;
    } else if (name.starts_with(L"Cfg=")) {
        const std::wstring file = PlainConfigName(name);
        if (file.empty())
            ShowMessageBox(Format(LoadResString(64102), name.substr(4)), Msg::Ok | Msg::IconWarning);
        else {
            m_strCfgPath = m_strCommonFolder + file;
            LoadOptions(m_strCfgPath);
        }
        info.m_strFileName.clear();
        info.m_nShellCommand = CVexoCommandLineInfo::Shell::FileNew;
    }
}

bool CVexoApp::ProcessShellCommand() {
    using Shell = CVexoCommandLineInfo::Shell;
    switch (m_cmdInfo.m_nShellCommand) {
    case Shell::FileNew:
        if (!m_mainFrame) OnFileNew();
        return true;
    case Shell::FileOpen: {
        LoadBaseDocument();
        // A name that is no file (a switch written without its "/") is
        // ignored: start-up then makes a new document.
        const std::wstring& path = m_cmdInfo.m_strFileName;
        if (FileExists(path)) OpenDocumentFile(CanonicalPath(path), true);
        return true;
    }
    case Shell::FilePrint:
    case Shell::FilePrintTo: {
        // The document is printed once the window stands, and the program
        // ends (PrintFromCommandLine).
        LoadBaseDocument();
        const std::wstring& path = m_cmdInfo.m_strFileName;
        if (FileExists(path)) {
            OpenDocumentFile(CanonicalPath(path), true);
            m_printOnStart = true;
        }
        return true;
    }
    default:
        return true;
    }
}

void CVexoApp::PrintFromCommandLine(int tries) {
    auto* frame = dynamic_cast<CMainFrame*>(m_mainFrame);
    auto* view = frame ? dynamic_cast<CVexoView*>(frame->ClientView()) : nullptr;
    // The view's window comes with what start-up posted, and its parts
    // take their heights once the window has its size: the pages are
    // those the preview would show.
    bool settled = view && view->IsShownOnScreen() && !(wxTheApp && wxTheApp->Pending());
    // The window manager may still size the frame after it shows: the
    // pages are the preview's only once the view's size has held a while.
    if (settled) {
        const wxSize size = view->GetClientSize();
        const auto now = std::chrono::steady_clock::now();
        if (size.x != m_printWidth || size.y != m_printHeight) {
            m_printWidth = size.x;
            m_printHeight = size.y;
            m_printSizeSince = now;
        }
        settled = now - m_printSizeSince >= std::chrono::milliseconds(300);
        if (!settled && tries > 0 && !m_exited) {
            wxTimer* timer = new wxTimer();
            timer->Bind(wxEVT_TIMER, [this, tries, timer](wxTimerEvent&) {
                CallAfter([timer] { delete timer; });
                PrintFromCommandLine(tries - 1);
            });
            timer->StartOnce(20);
            return;
        }
    }
    if (!settled && tries > 0 && !m_exited) {
        CallAfter([this, tries] { PrintFromCommandLine(tries - 1); });
        return;
    }
    m_printOnStart = false;
    if (view) {
        // /pt names the printer, /p takes the default one.
        view->DirectPrinterName =
            m_cmdInfo.m_nShellCommand == CVexoCommandLineInfo::Shell::FilePrintTo ? m_cmdInfo.m_strPrinterName : L"";
        view->OnFilePrint(true);
        view->DirectPrinterName.clear();
    }
    if (m_mainFrame) m_mainFrame->CloseFrame();
}

void CVexoApp::ApplyNamedValues() {
    CVexoDoc* doc = ActiveDocument();
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    if (!project || m_cmdInfo.NamedValues.empty()) return;
    CBaseArray* projects = doc->GetProjectArray();
    // The field names are looked up in the catalogue's captions.
    if (projects && projects->FieldFlags.empty()) projects->InitFieldDefs();
    for (const StringData& pair : m_cmdInfo.NamedValues) {
        const int field = projects ? projects->FindField(pair.Name, 0) : -1;
        if (field < 0) continue;
        CMainFrame::SetProjectField(*project, field, pair.Value);
    }
    if (m_cmdInfo.SavePath.empty()) return;
    if (!doc->PathName.empty()) CVexoLockList::Instance().Release(doc->PathName);
    std::wstring path = m_cmdInfo.SavePath;
    doc->DoSave(&path, true);
}

void CVexoApp::ResetLayoutIfAsked() {
    if (!m_mainFrame) return;
    if (!m_bResetLayout && Profile().GetInt(L"Reset", 0) != 1) return;
    if (LoadMessageBox(34933, Msg::YesNoCancel) == Msg::IdYes) {
        // The window layout is the frame's own; a reset lays out its tab row
        // again.
        m_mainFrame->LayoutTabRow();
        m_bResetLayout = false;
    }
}

// --- New and opened documents ---

void CVexoApp::LoadBaseDocument() {
    if (m_mainFrame) m_mainFrame->ShowMessageBar(L"Loading base");
    SetSplashStatus(L"Loading base...");
    if (m_pBaseDoc) return;
    auto base = std::make_unique<CVexoDoc>();
    const std::wstring path = FindFileNoCase(m_strCommonFolder, m_strBaseDoc);
    // Ctrl held while the program starts leaves the base empty.
    if (!path.empty() && !MessageHost().IsCtrlDown()) {
        base->ReadOnly = true;
        if (!base->OnOpenDocument(path)) base = std::make_unique<CVexoDoc>();
        base->ReadOnly = false;
    }
    m_pBaseDoc = std::move(base);
}

CVexoDoc* CVexoApp::SupplyBaseDocument() {
    if (m_bSupplyBaseRead) return m_pSupplyBaseDoc.get();
    m_bSupplyBaseRead = true;
    const std::wstring path = FindFileNoCase(m_strCommonFolder, m_strSupplyBaseDoc);
    if (path.empty()) return nullptr;
    auto base = std::make_unique<CVexoDoc>();
    base->ReadOnly = true;
    const bool loaded = base->OnOpenDocument(path);
    base->ReadOnly = false;
    CVexoLockList::Instance().Release(path);
    if (loaded) m_pSupplyBaseDoc = std::move(base);
    return m_pSupplyBaseDoc.get();
}

void CVexoApp::ApplyDefaultDoc(CVexoDoc& document) {
    const std::wstring& path = Data().DefaultDoc;
    if (path.empty() || !FileExists(path)) return;
    // The default document is a template: it is read without a lock and
    // the new document keeps no path of it.
    document.ReadOnly = true;
    const bool loaded = document.OnOpenDocument(path);
    document.ReadOnly = false;
    CVexoLockList::Instance().Release(path);
    if (!loaded) return;
    document.PathName.clear();
    document.Title = LoadResString(61443);
    document.Modified = false;
}

std::unique_ptr<CVexoDoc> CVexoApp::NewDocument() {
    if (!m_pBaseDoc) LoadBaseDocument();
    auto document = std::make_unique<CVexoDoc>();
    document->OnNewDocument();
    document->CopyFromBaseDocument(m_pBaseDoc.get());
    // The base's stored views come with it; without any the frame shows
    // one default view.
    if (m_pBaseDoc) CopyShownBaseViews(*document, *m_pBaseDoc);
    ApplyDefaultDoc(*document);
    document->Modified = false;
    return document;
}

void CVexoApp::OnFileNew() {
    if (m_mainFrame) m_mainFrame->ShowMessageBar(L"File->New");
    SetSplashStatus(L"Creating document...");
    if (m_mainFrame) {
        CVexoDoc* doc = m_mainFrame->GetActiveDocument();
        if (doc && doc->Modified) {
            const std::wstring text = Format(LoadResString(772), doc->PathName.empty() ? doc->Title : doc->PathName);
            const int answer = ShowMessageBox(text, Msg::YesNoCancel, m_strProductTitle);
            if (answer == Msg::IdCancel) return;
            if (answer == Msg::IdNo) {
                // The changed document stays as it is; the new one starts in
                // a program of its own.
                StartProcess({m_strModulePath});
                return;
            }
        }
        if (doc) {
            // Yes, or an unchanged document: it goes with its own save
            // question, asked once.
            if (!doc->SaveModified()) return;
            // The frame goes on with a fresh document; the old one closes
            // with its views.
            m_mainFrame->SetDocument(NewDocument());
            return;
        }
    }
    auto document = NewDocument();
    IMainFrame* frame = Ui().CreateMainFrame(std::move(document));
    if (frame) frame->LayoutTabRow();
}

namespace {
// The program's file version 1.0.279.0, as its two halves.
constexpr uint32_t kFileVersionMs = (1u << 16) | 0u;
constexpr uint32_t kFileVersionLs = (279u << 16) | 0u;
}  // namespace

bool CVexoApp::OnFileNewFrame() {
    std::unique_ptr<CVexoDoc> document;
    try {
        document = NewDocument();
    } catch (const std::exception& e) {
        WriteLog(L"New window: " + FromUtf8(e.what()));
        document.reset();
    }
    IMainFrame* frame = document ? Ui().CreateMainFrame(std::move(document)) : nullptr;
    if (!frame) {
        std::wstring text = LoadResString(61700);
        if (text.empty()) text = L"Failed to create empty document.";
        ShowMessageBox(text, Msg::Ok | Msg::IconError);
        return false;
    }
    // A frame of its own: the active frame's views keep their layout.
    AddDocFrameInfo(std::wstring(), frame);
    frame->LayoutTabRow();
    return true;
}

void CVexoApp::OnAbout() {
    const std::wstring line = AboutVersionLine(kFileVersionMs, kFileVersionLs);
    std::vector<std::pair<int, std::wstring>> languages;
    const std::vector<int> installed = LanguageCommands();
    for (const CLanguageRow& row : Languages()) {
        // English is built in; the others need their folder of tables.
        const bool shown = row.Command == 33311 ||
                           std::find(installed.begin(), installed.end(), row.Command) != installed.end();
        if (shown) languages.emplace_back(row.Command, std::wstring(row.Code));
    }
    Ui().ShowAbout(
        line, languages, [this](int command) { m_appCommands.OnCommand(command); }, [this] { OnUserLevel(); });
}

void CVexoApp::OnFilePrintSetup() { Ui().ShowPrintSetup(); }

void CVexoApp::OnFileOpen() {
    std::wstring path;
    if (!Ui().AskOpenPath(path) || path.empty()) return;
    OpenInMainWindow(path);
}

CVexoDoc* CVexoApp::OpenInMainWindow(const std::wstring& path) {
    // "Qumo://<id>:..." names a server project (a program started for one).
    int32_t serverProject = 0;
    if (ParseQumoRecentEntry(path, serverProject)) {
        OpenQumoProjectById(serverProject);
        return m_mainFrame ? m_mainFrame->GetActiveDocument() : nullptr;
    }
    IMainFrame* frame = m_mainFrame;
    CVexoDoc* doc = frame ? frame->GetActiveDocument() : nullptr;
    if (!doc) return OpenDocumentFile(path, true);
    // The file the window shows already: nothing to read again (a second
    // copy would let the first one's close drop the lock).
    if (!doc->PathName.empty() && CanonicalPath(doc->PathName) == CanonicalPath(path)) {
        frame->BringToTop();
        return doc;
    }
    if (doc->Modified) {
        const std::wstring text = Format(LoadResString(772), doc->PathName.empty() ? doc->Title : doc->PathName);
        const int answer = ShowMessageBox(text, Msg::YesNoCancel, m_strProductTitle);
        if (answer == Msg::IdCancel) return nullptr;
        if (answer == Msg::IdNo) {
            // The changed document stays in this window; the file opens in
            // a program of its own.
            StartProcess({m_strModulePath, path});
            return nullptr;
        }
        if (!doc->SaveModified()) return nullptr;
    }
    // Read aside first: a file that fails leaves the shown document as it
    // was.
    auto document = std::make_unique<CVexoDoc>();
    if (!document->OnOpenDocument(path)) return nullptr;
    TakeBaseViewWithoutOwn(*document);
    CVexoDoc* opened = document.get();
    doc->Modified = false;
    frame->SetDocument(std::move(document));
    bool listed = false;
    for (CVexoDocFrameInfo& info : m_docFrames)
        if (info.Frame == frame) {
            info.Path = path;
            listed = true;
        }
    if (!listed) AddDocFrameInfo(path, frame);
    AddToRecentFileList(path);
    // The frame fits the time range to the new rows as it refreshes.
    frame->PostFrameMessage(FrameMsg::Refresh, 1);
    frame->LayoutTabRow();
    return opened;
}

void CVexoApp::TakeBaseViewWithoutOwn(CVexoDoc& document) {
    // A file that stores no view (one written without the program, as the
    // sample is) opens on the base's first view, as a new document does,
    // instead of a bare table that leads with the style columns.
    if (!document.Views.empty()) return;
    if (!m_pBaseDoc) LoadBaseDocument();
    if (!m_pBaseDoc || m_pBaseDoc->Views.empty()) return;
    const bool modified = document.Modified;
    document.RestoreViews(nullptr, {m_pBaseDoc->Views.front().get()});
    document.Modified = modified;
}

CVexoDoc* CVexoApp::OpenDocumentFile(const std::wstring& path, bool addToRecent) {
    for (const CVexoDocFrameInfo& info : m_docFrames) {
        // A frame that went on with a fresh document no longer shows it.
        CVexoDoc* shown = info.Frame ? info.Frame->GetActiveDocument() : nullptr;
        if (shown && !shown->PathName.empty() && CanonicalPath(info.Path) == CanonicalPath(path)) {
            info.Frame->BringToTop();
            return shown;
        }
    }
    auto document = std::make_unique<CVexoDoc>();
    if (!document->OnOpenDocument(path)) return nullptr;
    TakeBaseViewWithoutOwn(*document);
    CVexoDoc* opened = document.get();
    IMainFrame* frame = Ui().CreateMainFrame(std::move(document));
    if (!frame) return nullptr;
    AddDocFrameInfo(path, frame);
    if (addToRecent) AddToRecentFileList(path);
    frame->PostFrameMessage(FrameMsg::Refresh, 1);
    frame->LayoutTabRow();
    return opened;
}

bool CVexoApp::OpenInNewWindow(const std::function<bool(CVexoDoc&)>& read) {
    auto document = std::make_unique<CVexoDoc>();
    if (!read(*document)) return false;
    IMainFrame* frame = Ui().CreateMainFrame(std::move(document));
    if (!frame) return false;
    // An import has no file of the program's own: no name, no recent entry.
    AddDocFrameInfo(std::wstring(), frame);
    frame->PostFrameMessage(FrameMsg::Refresh, 1);
    frame->LayoutTabRow();
    return true;
}

// --- The user level ---

bool CVexoApp::IsUserLevelVisible(const std::wstring& key) const { return m_pData->IsUserLevelVisibleAt(m_nUserLevel, key); }

void CVexoApp::OnUserLevel() { AskUserLevel(false, Profile()); }

void CVexoApp::AskUserLevel(bool firstStart, IProfile& profile) {
    const CSortStringArray names(m_pData->UserLevelNames);
    const int level = Ui().AskUserLevel(names, m_nUserLevel, firstStart);
    if (level < 0) return;
    // What is already built keeps its elements until it is built again.
    if (CUserLevelDlg::NoticeDue(firstStart, level, m_nUserLevel))
        LoadMessageBox(CUserLevelDlg::kNotice, Msg::Ok | Msg::IconInformation);
    m_nUserLevel = level;
    profile.WriteInt(L"UserLevel", level);
    if (m_mainFrame) m_mainFrame->SetUserLevelText(UserLevelName());
}

std::wstring CVexoApp::UserLevelName() const {
    const CSortStringArray names(m_pData->UserLevelNames);
    if (m_nUserLevel < 0 || static_cast<size_t>(m_nUserLevel) >= names.size()) return std::wstring();
    return names[static_cast<size_t>(m_nUserLevel)];
}

// --- Autosave and recovery ---

int CVexoApp::AutosaveInterval(bool enabled, int periodSeconds) {
    // Off stops the timer rather than setting an interval of many days.
    if (!enabled || periodSeconds <= 0) return 0;
    const int64_t ms = static_cast<int64_t>(periodSeconds) * 1000;
    return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

void CVexoApp::ApplyAutosaveInterval() {
    m_recoveryInterval = AutosaveInterval(Data().EnableAutoSave, Data().AutoSavePeriod);
    Ui().SetRecoveryTimer(m_recoveryInterval, [this] { AutosaveTick(); });
}

void CVexoApp::AutosaveTick() {
    for (IMainFrame* frame : m_MainFrames)
        if (CVexoDoc* doc = frame->GetActiveDocument()) doc->OnIdle(m_bLoadingModels);
}

void CVexoApp::RecoverAutosaves() {
    CVexoDoc* doc = ActiveDocument();
    if (!doc) return;
    // Only plain copies inside the folder: never a link to elsewhere.
    const std::wstring folder = m_strCommonFolder + L"AutoSave/";
    std::vector<std::wstring> files;
    for (const std::wstring& name : ListAutosaveCopies(folder)) files.push_back(folder + name);
    if (files.empty()) return;
    std::wstring chosen;
    if (!Ui().AskAutosaveRecovery(folder, files, chosen) || chosen.empty()) return;
    const std::wstring name = TextOf(PathOf(chosen).filename());
    const std::vector<std::wstring> left = ListAutosaveCopies(folder);
    if (chosen != folder + name || std::find(left.begin(), left.end(), name) == left.end()) return;
    std::error_code ec;
    m_bRecovering = true;
    doc->ReadOnly = true;
    if (doc->OnOpenDocument(chosen)) {
        LoadMessageBox(34150);
        doc->PathName.clear();
        if (EndsWithNoCase(doc->Title, L".vxd")) doc->Title.resize(doc->Title.size() - 4);
        doc->ReadOnly = false;
        std::wstring path;
        // The autosaved copy goes only when the document was saved: a
        // cancelled Save As keeps it for the next start.
        const bool saved = Ui().AskSavePath(*doc, path) && doc->DoSave(&path, true);
        CVexoLockList::Instance().Release(chosen);
        if (saved) std::filesystem::remove(PathOf(chosen), ec);
    } else {
        doc->ReadOnly = false;
    }
    m_bRecovering = false;
}

// --- The crash save ---

bool CVexoApp::CrashSave() {
    CVexoDoc* doc = ActiveDocument();
    bool saved = false;
    if (doc) {
        std::error_code ec;
        std::filesystem::create_directories(PathOf(m_strCommonFolder + L"AUTOSAVE"), ec);
        try {
            doc->SaveToPath(CrashSavePath(), nullptr);
            saved = true;
        } catch (const std::exception& e) {
            WriteLog(Format(L"Crash save failed: %s", e.what()));
        }
    }
    ShowMessageBox(saved ? L"Program quit unexpectedly!\nActive document was saved in Crash.vxd in AUTOSAVE-folder!"
                         : L"Program quit unexpectedly!",
                   Msg::Ok | Msg::IconError);
    return saved;
}

}  // namespace lumora
