#include "app/Languages.h"

#include <algorithm>
#include <filesystem>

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

const CLanguageRow kLanguages[] = {
    {33310, L"Fin", L"[Fin]", L"BaseFin_3_5.forms", L"BaseFin_3_5.vxd", L"BaseFin_Qumo_3_5.vxd", L"BaseSupplyFin_Qumo_3_5.vxd"},
    {33311, L"Eng", L"[Eng]", L"BaseEng_3_5.forms", L"BaseEng_3_5.vxd", L"BaseEng_Qumo_3_5.vxd", L"BaseSupplyEng_Qumo_3_5.vxd"},
    {33391, L"Sve", L"[Sve]", L"BaseSve_3_5.forms", L"BaseSve_3_5.vxd", L"BaseSve_Qumo_3_5.vxd", L"BaseSupplySve_Qumo_3_5.vxd"},
    {34112, L"Ger", L"[Ger]", L"BaseGer_3_5.forms", L"BaseGer_3_5.vxd", L"BaseGer_Qumo_3_5.vxd", L"BaseSupplyGer_Qumo_3_5.vxd"},
    {34325, L"Rus", L"[Rus]", L"BaseRus_3_5.forms", L"BaseRus_3_5.vxd", L"BaseRus_Qumo_3_5.vxd", L"BaseSupplyRus_Qumo_3_5.vxd"},
    {34392, L"Nor", L"[Nor]", L"BaseNor_3_5.forms", L"BaseNor_3_5.vxd", L"BaseNor_Qumo_3_5.vxd", L"BaseSupplyNor_Qumo_3_5.vxd"},
    {34394, L"Dan", L"[Dan]", L"BaseDan_3_5.forms", L"BaseDan_3_5.vxd", L"BaseDan_Qumo_3_5.vxd", L"BaseSupplyDan_Qumo_3_5.vxd"},
};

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

std::span<const CLanguageRow> Languages() { return kLanguages; }

const CLanguageRow* FindLanguage(int command) {
    for (const CLanguageRow& row : kLanguages)
        if (row.Command == command) return &row;
    return nullptr;
}

const CLanguageRow* FindLanguage(const std::wstring& code) {
    for (const CLanguageRow& row : kLanguages)
        if (EqualsNoCase(code, row.Code)) return &row;
    return nullptr;
}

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
