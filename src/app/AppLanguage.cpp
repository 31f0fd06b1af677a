// The language switch of the application: the tables of a language folder,
// its file names, and the texts and lists that follow the language.
#include <algorithm>
#include <filesystem>

#include "app/Languages.h"
#include "app/VexoApp.h"
#include "document/VexoDoc.h"
#include "model/VexoData.h"
#include "platform/FilePath.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/frame/IMainFrame.h"

namespace lumora {

namespace {

// The table files of a language folder in name order.
std::vector<std::filesystem::path> TableFiles(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".txt") && it->is_regular_file(ec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

bool CVexoApp::LoadLanguage(const CLanguageRow& row) {
    const std::filesystem::path folder = PathOf(Folders().ProgramFolder) / "lang" / ToUtf8(row.Code);
    const auto strings = TableFiles(folder, "strings");
    // English is built in; another language needs its folder. The tables
    // in use stay until the new ones can be read.
    const bool english = EqualsNoCase(row.Code, L"Eng");
    std::error_code ec;
    if (!english && !std::filesystem::is_directory(folder, ec)) {
        WriteLog(L"No tables for the language " + std::wstring(row.Code));
        return false;
    }
    // Stored only once loaded: the options name the language in use.
    Data().LanguageLibrary = row.Code;
    ResetStringTable();
    ResetMenuTable();
    for (const auto& file : strings) LoadStringTable(file.string());
    for (const auto& file : TableFiles(folder, "menus")) LoadMenuTable(file.string());
    m_strLanguageTag = row.Tag;
    m_strBaseForms = row.Forms;
    m_strBaseDoc = row.BaseDoc;
    m_strQumoBaseDoc = row.QumoBaseDoc;
    m_strSupplyBaseDoc = row.SupplyBaseDoc;
    return true;
}

void CVexoApp::SwitchLanguage(int command) {
    if (const CLanguageRow* row = FindLanguage(command)) LoadLanguage(*row);
    ApplyLanguage();
}

void CVexoApp::ApplyLanguage() {
    ApplyNumberMarks();
    CVexoData& data = Data();
    data.LanguageTag = m_strLanguageTag.empty() ? std::wstring(L"[Eng]") : m_strLanguageTag;
    LoadPreDefElements();
    data.LoadVisibleTimes();
    data.LoadFilters();
    data.LoadCalendarAreas();
    data.LoadDayPeriods();
    if (!m_mainFrame) return;
    if (CVexoDoc* doc = m_mainFrame->GetActiveDocument()) doc->InitFieldDefs();
    m_mainFrame->SetUserLevelText(UserLevelName());
    // Views and panes show their texts again; nothing of the document
    // changed.
    m_mainFrame->RefreshAfterChange(0, nullptr, 0x400);
}

void CVexoApp::UpdateLanguageCommand(int command, CCmdUI& ui) {
    ui.Enabled = true;
    const CLanguageRow* row = FindLanguage(command);
    if (row && Data().LanguageLibrary == row->Code) ui.Checked = true;
}

}  // namespace lumora
