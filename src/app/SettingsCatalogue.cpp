#include "app/SettingsCatalogue.h"

#include <cmath>
#include <map>

#include "app/VexoApp.h"
#include "views/docview/PageExport.h"
#include "views/viewpart/VexoViewPart.h"
#include "document/VexoDoc.h"
#include "erp/ServiceConnection.h"
#include "exchange/BrintaLink.h"
#include "platform/Download.h"
#include "exchange/ProjectDbImport.h"
#include "exchange/TransportRun.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/Profile.h"
#include "platform/SecretStore.h"
#include "platform/Text.h"

namespace lumora {

namespace {

using K = SettingSpec::Kind;

template <class T>
void* Ptr(T& member) {
    return &member;
}

// A password: stored sealed; an empty or unreadable value gives none.
std::wstring ReadPassword(CVexoApp& app, const wchar_t* name) {
    return app.Secrets().Unseal(app.Profile().GetString(name));
}
void WritePassword(CVexoApp& app, const wchar_t* name, const std::wstring& plain) {
    std::wstring stored;
    // A password that cannot be sealed is not written at all, so that no
    // plain copy ever reaches the settings.
    if (app.Secrets().Seal(plain, stored)) app.Profile().WriteString(name, stored);
}

std::wstring CurrentYearText() {
    TIME::Fields f;
    TIME::Split(TIME::Now(), f);
    return Format(L"%d", f.year);
}

const std::vector<SettingSpec>& Rows() {
    static const std::vector<SettingSpec> rows = {
        {L"FirstRun", K::Custom, 0, nullptr, nullptr,
         [](CVexoApp& a, const SettingSpec& r) {
             a.m_bFirstRun = a.Profile().GetInt(r.Name, 0);
             a.Profile().WriteInt(r.Name, 0);
         },
         nullptr, false},
        {L"HideErrors", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.Data().HideErrorValues); }, nullptr, nullptr,
         true},
        {L"ShowFloaty", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.m_bShowFloaty); }, nullptr, nullptr, true},
        {L"ShowDevTab", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.m_bShowDevTab); }, nullptr, nullptr, true},
        {L"Skin", K::Int, -1, nullptr, [](CVexoApp& a) { return Ptr(a.m_nSkin); }, nullptr, nullptr, false},
        {L"ApplicationLook", K::Int, 1215, nullptr, [](CVexoApp& a) { return Ptr(a.m_nApplicationLook); }, nullptr,
         nullptr, true},
        {L"ShowToolTips", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.m_bShowToolTips); }, nullptr, nullptr,
         true},
        {L"ShowKeyTips", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.m_bShowKeyTips); }, nullptr, nullptr, true},
        {L"bShowToolTipDescr", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.m_bShowToolTipDescr); }, nullptr,
         nullptr, true},
        {L"IsRTL", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.m_bIsRTL); }, nullptr, nullptr, true},
        {L"ShowTextElements", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.m_bShowTextElements); }, nullptr,
         nullptr, false},
        {L"PreviousProgress", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.m_bPreviousProgress); }, nullptr,
         nullptr, false},
        {L"ProblemReport", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.m_bProblemReport); }, nullptr, nullptr,
         false},
        {L"ProblemReportMaster", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.m_bProblemReportMaster); },
         nullptr, nullptr, false},
        {L"FilterList", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.m_bFilterList); }, nullptr, nullptr, false},
        {L"GridZoom", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.Data().GridZoom); }, nullptr, nullptr, true},
        {L"GridMaxRowHeight", K::Int, 400, nullptr, [](CVexoApp& a) { return Ptr(a.m_gridMaxRowHeight); }, nullptr,
         nullptr, false},
        {L"DlgDateFmt", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) {
             std::wstring v = a.Profile().GetString(r.Name);
             if (!v.empty()) a.m_strDlgDateFmt = v;
         },
         nullptr, false},
        // The ERP service's hosts (plain host names) and how its identity
        // host knows the program; deployment settings, never written back.
        {L"MirvoURL", K::Text, 0, L"login.mirvo.example", [](CVexoApp& a) { return Ptr(a.m_strMirvoURL); }, nullptr,
         nullptr, false},
        {L"MirvoTenantURL", K::Text, 0, L"api.mirvo.example", [](CVexoApp& a) { return Ptr(a.m_strMirvoTenantURL); },
         nullptr, nullptr, false},
        {L"MirvoRealm", K::Text, 0, L"mirvo", [](CVexoApp& a) { return Ptr(a.m_strMirvoRealm); }, nullptr, nullptr,
         false},
        {L"MirvoClientId", K::Text, 0, L"ytmib-jefrpr-crzowkzdyna", [](CVexoApp& a) { return Ptr(a.m_strMirvoClientId); },
         nullptr, nullptr, false},
        {L"MirvoOrigin", K::Text, 0, L"http://localhost:8080", [](CVexoApp& a) { return Ptr(a.m_strMirvoOrigin); },
         nullptr, nullptr, false},
        // A site's own certificate authority for the service, trusted in
        // place of the system's; empty: the system's.
        {L"MirvoCAFile", K::Text, 0, L"", [](CVexoApp& a) { return Ptr(a.m_strMirvoCaFile); }, nullptr, nullptr,
         false},
        {L"AutoSaveInterval", K::Int, 300, nullptr, [](CVexoApp& a) { return Ptr(a.Data().AutoSavePeriod); }, nullptr,
         nullptr, true},
        {L"AutoSaveOn", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.Data().EnableAutoSave); }, nullptr, nullptr,
         true},
        {L"PDFSharpness", K::Int, 4, nullptr, [](CVexoApp& a) { return Ptr(a.Data().PDFSharpness); }, nullptr, nullptr,
         true},
        // The preview's Page notes: kept from one run to the next.
        {L"PrintPageNotes", K::Custom, 0, nullptr, nullptr,
         [](CVexoApp& a, const SettingSpec& r) { SetPrintPageNotes(a.Profile().GetInt(r.Name, 1) != 0); },
         [](CVexoApp& a, const SettingSpec& r) { a.Profile().WriteInt(r.Name, PrintPageNotes() ? 1 : 0); }, true},
        {L"EnableGridFieldState", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.m_bEnableGridFieldState); },
         nullptr, nullptr, false},
        {L"EnableMRUForQumo", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.m_bEnableMRUForQumo); }, nullptr,
         nullptr, false},
        {L"EnableRibbonMoves", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.m_bEnableRibbonMoves); }, nullptr,
         nullptr, false},
        {L"EnableXMLUpdate", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.m_bEnableXMLUpdate); }, nullptr,
         nullptr, false},
        {L"DisableUndo", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.Data().DisableUndo); }, nullptr, nullptr,
         true},
        {L"GridHotValues", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.m_bGridHotValues); }, nullptr, nullptr,
         false},
        {L"ShowResPcs", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.Data().ShowResPcs); }, nullptr, nullptr,
         true},
        {L"Brinta ASCII", K::Text, 0, L"", [](CVexoApp& a) { return Ptr(a.Data().BrintaASCIIDir); }, nullptr, nullptr,
         true},
        {L"year", K::Custom, 0, nullptr, nullptr,
         [](CVexoApp& a, const SettingSpec& r) { a.Data().CurrentYear = a.Profile().GetString(r.Name, CurrentYearText()); },
         [](CVexoApp& a, const SettingSpec& r) { a.Profile().WriteString(r.Name, a.Data().CurrentYear); }, true},
        {L"DefaultDoc", K::Text, 0, L"", [](CVexoApp& a) { return Ptr(a.Data().DefaultDoc); }, nullptr, nullptr, true},
        {L"BAKFolder", K::Custom, 0, nullptr, nullptr,
         [](CVexoApp& a, const SettingSpec& r) {
             std::wstring v = a.Profile().GetString(r.Name);
             a.Data().BAKDir = v.empty() ? WithSlash(a.m_strCommonFolder) + L"AUTOSAVE/BAK/" : v;
         },
         [](CVexoApp& a, const SettingSpec& r) { a.Profile().WriteString(r.Name, a.Data().BAKDir); }, true},
        {L"BAKRemoveTime", K::Custom, 0, nullptr, nullptr,
         [](CVexoApp& a, const SettingSpec& r) { a.Data().BAKPeriod = a.Profile().GetInt(r.Name, 7); },
         [](CVexoApp& a, const SettingSpec& r) {
             a.Profile().WriteInt(r.Name, static_cast<int>(std::trunc(a.Data().BAKPeriod)));
         },
         true},
        {L"RemoveBAKFile", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.Data().RemoveBackup); }, nullptr,
         nullptr, true},
        {L"BAKBackupOn", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.Data().EnableBackup); }, nullptr, nullptr,
         true},
        {L"QumoHost", K::Text, 0, L"", [](CVexoApp& a) { return Ptr(a.Data().QumoHost); }, nullptr, nullptr, true},
        {L"QumoLogin", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) { a.Data().QumoLogin = a.Profile().GetString(r.Name); },
         [](CVexoApp& a, const SettingSpec& r) {
             a.Profile().WriteString(r.Name, a.Data().QumoSaveLogin ? a.Data().QumoLogin : std::wstring());
         },
         true},
        {L"QumoPasswordEncrypt", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) { a.Data().QumoPassword = ReadPassword(a, r.Name); },
         [](CVexoApp& a, const SettingSpec& r) {
             WritePassword(a, r.Name, a.Data().QumoSaveLogin ? a.Data().QumoPassword : std::wstring());
         },
         true},
        {L"QumoDomain", K::Text, 0, L"", [](CVexoApp& a) { return Ptr(a.Data().QumoDomain); }, nullptr, nullptr, true},
        {L"QumoSaveLogin", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.Data().QumoSaveLogin); }, nullptr,
         nullptr, true},
        {L"QumoUseWinLogin", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.Data().QumoUseWinLogin); }, nullptr,
         nullptr, true},
        {L"QumoProxyServer", K::Text, 0, L"", [](CVexoApp& a) { return Ptr(a.Data().QumoProxyServer); }, nullptr,
         nullptr, true},
        {L"QumoProxyLogin", K::Text, 0, L"", [](CVexoApp& a) { return Ptr(a.Data().QumoProxyLogin); }, nullptr, nullptr,
         true},
        {L"QumoProxyPasswordEncrypt", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) {
             std::wstring stored = a.Profile().GetString(r.Name);
             // Earlier versions kept the proxy password in the clear; it is
             // read once and only the sealed form is written back.
             a.Data().QumoProxyPassword =
                 stored.empty() ? a.Profile().GetString(L"QumoProxyPassword") : a.Secrets().Unseal(stored);
         },
         [](CVexoApp& a, const SettingSpec& r) { WritePassword(a, r.Name, a.Data().QumoProxyPassword); }, true},
        {L"QumoProxyPassword", K::Custom, 0, L"", nullptr, nullptr,
         [](CVexoApp& a, const SettingSpec& r) { a.Profile().WriteString(r.Name, L""); }, true},
        {L"QumoProxyPort", K::Text, 0, L"", [](CVexoApp& a) { return Ptr(a.Data().QumoProxyPort); }, nullptr, nullptr,
         true},
        {L"QumoUseProxy", K::Flag, 0, nullptr, [](CVexoApp& a) { return Ptr(a.Data().QumoUseProxy); }, nullptr, nullptr,
         true},
        // A site's setting (the machine-wide values may hold it): read, not
        // written back.
        {L"QumoRootCertificate", K::Text, 0, L"", [](CVexoApp& a) { return Ptr(a.Data().QumoRootCertificate); },
         nullptr, nullptr, false},
        {L"MirvoLogin", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) { a.Data().MirvoLogin = a.Profile().GetString(r.Name); },
         [](CVexoApp& a, const SettingSpec& r) {
             a.Profile().WriteString(r.Name, a.Data().MirvoSaveLogin ? a.Data().MirvoLogin : std::wstring());
         },
         true},
        {L"MirvoPasswordEncrypt", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) { a.Data().MirvoPassword = ReadPassword(a, r.Name); },
         [](CVexoApp& a, const SettingSpec& r) {
             WritePassword(a, r.Name, a.Data().MirvoSaveLogin ? a.Data().MirvoPassword : std::wstring());
         },
         true},
        {L"MirvoCompany", K::Text, 0, L"", [](CVexoApp& a) { return Ptr(a.Data().MirvoCompany); }, nullptr, nullptr,
         true},
        // The exchange database of the outside scheduling product: the whole
        // ODBC connection string (no password in it), the driver of Access
        // files, the sealed password, and the file last chosen.
        {L"BrintaAccessConnStr", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) { exchange::Brinta().ConnStr = a.Profile().GetString(r.Name); }, nullptr,
         false},
        {L"BrintaAccessDriver", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) {
             exchange::Brinta().AccessDriver = a.Profile().GetString(r.Name, L"MDBTools");
         },
         nullptr, false},
        {L"BrintaAccessPasswordEncrypt", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) { exchange::Brinta().Password = ReadPassword(a, r.Name); }, nullptr,
         false},
        // The file is written when it is chosen, not at the exit.
        {L"BrintaAccessFile", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) {
             exchange::Brinta().RememberedPath = a.Profile().GetString(r.Name);
             exchange::Brinta().Remember = [&a](const std::wstring& path) { a.Profile().WriteString(L"BrintaAccessFile", path); };
         },
         nullptr, false},
        // The project database import: the ODBC driver of its files and the
        // property that names the file to that driver.
        {L"ProjectDbDriver", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) { exchange::ProjectDb().Driver = a.Profile().GetString(r.Name, L"MDBTools"); },
         nullptr, false},
        {L"ProjectDbFileProperty", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) { exchange::ProjectDb().FileProperty = a.Profile().GetString(r.Name, L"DBQ"); },
         nullptr, false},
        // The transports' database password, sealed; a password typed into a
        // transport's connection is kept here and nowhere else. The
        // transport folder may come from the settings too.
        {L"TransportPasswordEncrypt", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) {
             exchange::TransportSecrets().Password = ReadPassword(a, r.Name);
             exchange::TransportSecrets().Remember = [&a](const std::wstring& plain) {
                 WritePassword(a, L"TransportPasswordEncrypt", plain);
             };
         },
         nullptr, false},
        // The download site of the news and release files (an https address
        // ending in "/"), a certificate file trusted besides the system's,
        // and the folder the files land in.
        {L"DownloadAddress", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) {
             DownloadSettings s = GetDownloadSettings();
             s.HttpsBase = ToUtf8(a.Profile().GetString(r.Name));
             s.HttpBase = s.HttpsBase;
             s.CaFile = ToUtf8(a.Profile().GetString(L"DownloadCaFile"));
             s.LocalFolder = a.Data().ConfigFolder;
             SetDownloadSettings(s);
         },
         nullptr, false},
        {L"TransportFolder", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) {
             const std::wstring folder = a.Profile().GetString(r.Name);
             if (!folder.empty()) a.Data().TransportDir = folder;
         },
         nullptr, false},
        // The other scheduling product's data source; its password is the
        // sealed one of the exchange database's secret store.
        {L"BrintaDataSource", K::Custom, 0, L"", nullptr,
         [](CVexoApp& a, const SettingSpec& r) {
             exchange::OutsideDbSettings& s = exchange::OutsideDb();
             s.Dsn = a.Profile().GetString(r.Name);
             s.User = a.Profile().GetString(L"BrintaUser");
             s.Application = a.Profile().GetString(L"BrintaApplication");
             s.Workstation = a.Profile().GetString(L"BrintaWorkstation");
             s.Database = a.Profile().GetString(L"BrintaDatabase");
             s.Password = ReadPassword(a, L"BrintaAccessPasswordEncrypt");
         },
         nullptr, false},
        {L"ElementName", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.Data().ElementName); }, nullptr, nullptr,
         true},
        {L"ElementInfo", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.Data().ElementInfo); }, nullptr, nullptr,
         true},
        {L"ElementTabs", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.Data().ElementTabs); }, nullptr, nullptr,
         true},
        {L"ResDlgField", K::Int, 10002, nullptr, [](CVexoApp& a) { return Ptr(a.m_nResDlgField); }, nullptr, nullptr,
         true},
        {L"TaskDlgField", K::Int, 10002, nullptr, [](CVexoApp& a) { return Ptr(a.m_nTaskDlgField); }, nullptr, nullptr,
         true},
        {L"ResPcsByHoursInGraph", K::Flag, 1, nullptr, [](CVexoApp& a) { return Ptr(a.Data().ResPcsByHoursInGraph); },
         nullptr, nullptr, false},
        // Written by the exit only: start-up reads it before the settings
        // step, with the restart identifier.
        {L"RestartId", K::Custom, 0, L"", nullptr, nullptr,
         [](CVexoApp& a, const SettingSpec& r) { a.Profile().WriteString(r.Name, L""); }, true},
    };
    return rows;
}

}  // namespace

const std::vector<SettingSpec>& SettingsCatalogue() { return Rows(); }

const std::vector<const wchar_t*>& ExitWriteOrder() {
    static const std::vector<const wchar_t*> order = {
        L"DefaultDoc",     L"BAKFolder",       L"BAKRemoveTime",
        L"RemoveBAKFile",  L"BAKBackupOn",     L"year",
        L"HideErrors",     L"ShowFloaty",      L"ShowDevTab",
        L"ApplicationLook", L"ShowToolTips",   L"ShowKeyTips",
        L"bShowToolTipDescr", L"IsRTL",        L"QumoHost",
        L"QumoLogin",      L"QumoPasswordEncrypt", L"QumoDomain",
        L"QumoSaveLogin",  L"QumoUseWinLogin", L"QumoProxyServer",
        L"QumoProxyLogin", L"QumoProxyPasswordEncrypt", L"QumoProxyPassword",
        L"QumoProxyPort",  L"QumoUseProxy",    L"MirvoCompany",
        L"MirvoLogin",     L"MirvoPasswordEncrypt", L"ElementName",
        L"ElementInfo",    L"ElementTabs",     L"ResDlgField",
        L"TaskDlgField",   L"GridZoom",        L"RestartId",
        L"AutoSaveInterval", L"AutoSaveOn",    L"PDFSharpness",
        L"ShowResPcs",     L"DisableUndo",     L"Brinta ASCII",
        L"PrintPageNotes",
    };
    return order;
}

void CVexoApp::ReadSettings() {
    IProfile& profile = Profile();
    for (const SettingSpec& row : SettingsCatalogue()) {
        switch (row.Type) {
        case K::Int:
            *static_cast<int32_t*>(row.Member(*this)) = profile.GetInt(row.Name, row.IntDefault);
            break;
        case K::Flag:
            *static_cast<bool*>(row.Member(*this)) = profile.GetInt(row.Name, row.IntDefault) != 0;
            break;
        case K::Text:
            *static_cast<std::wstring*>(row.Member(*this)) = profile.GetString(row.Name, row.TextDefault);
            break;
        case K::Custom:
            if (row.Read) row.Read(*this, row);
            break;
        }
    }
    // What the ERP commands read of them.
    erp::ServiceSettings service;
    service.IdentityHost = m_strMirvoURL;
    service.ApiHost = m_strMirvoTenantURL;
    service.Realm = m_strMirvoRealm;
    service.ClientId = m_strMirvoClientId;
    service.Origin = m_strMirvoOrigin;
    service.Transport.CaFile = ToUtf8(m_strMirvoCaFile);
    erp::SetServiceSettings(service);
    // What the document's saves read of them.
    CVexoViewPart::ShowNamedFilters = m_bFilterList;
    CVexoDoc::BAKBackupOn = Data().EnableBackup;
    CVexoDoc::BAKFolder = Data().BAKDir;
    CVexoDoc::RemoveBAKFile = Data().RemoveBackup;
    // The PDF export prints to this printer when the print system has it.
    SetPdfPrinterName(profile.GetString(L"PDFPrinter"));
}

void CVexoApp::WriteSettings() {
    static const std::map<std::wstring, const SettingSpec*> byName = [] {
        std::map<std::wstring, const SettingSpec*> m;
        for (const SettingSpec& row : SettingsCatalogue()) m[row.Name] = &row;
        return m;
    }();
    IProfile& profile = Profile();
    for (const wchar_t* name : ExitWriteOrder()) {
        auto it = byName.find(name);
        if (it == byName.end() || !it->second->Written) continue;
        const SettingSpec& row = *it->second;
        switch (row.Type) {
        case K::Int:
            profile.WriteInt(row.Name, *static_cast<int32_t*>(row.Member(*this)));
            break;
        case K::Flag:
            profile.WriteInt(row.Name, *static_cast<bool*>(row.Member(*this)) ? 1 : 0);
            break;
        case K::Text:
            profile.WriteString(row.Name, *static_cast<std::wstring*>(row.Member(*this)));
            break;
        case K::Custom:
            if (row.Write) row.Write(*this, row);
            break;
        }
    }
}

}  // namespace lumora
