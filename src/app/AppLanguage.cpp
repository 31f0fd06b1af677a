// The language switch of the application: the tables of a language folder,
// its file names, and the texts and lists that follow the language.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "app/Languages.h"
#include "app/VexoApp.h"
#include "document/VexoDoc.h"
#include "ui/frame/MainFrame.h"
#include "model/core/LanguageFormats.h"
#include "model/options/VexoData.h"
#include "platform/FilePath.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/frame/IMainFrame.h"

namespace lumora {

namespace {

// One line of the text export. The lines end as the export files always
// have: a carriage return before the line end's own pair.
void WriteExportLine(std::FILE* file, int id, std::wstring text) {
    for (size_t at = 0; (at = text.find(L'\n', at)) != std::wstring::npos; at += 2) text.replace(at, 1, L"@@");
    const std::string line = std::to_string(id) + "\t" + ToUtf8(text) + "\r\r\n";
    std::fwrite(line.data(), 1, line.size(), file);
}

// The items of a menu level in position order, each followed by the items
// of the submenu it opens. Top-level items carry the menu's number; deeper
// ones their own command (-1 for an item that opens a submenu). A level
// that holds no items of its own still has its submenus walked.
void WriteMenuTexts(std::FILE* file, int menu, const std::string& path, const std::set<std::string>& paths) {
    const std::string prefix = path == "-" ? std::string() : path + "/";
    std::map<int, const MenuResItem*> items;
    const std::vector<MenuResItem> own = LoadMenuItems(menu, path);
    for (const MenuResItem& item : own) items[item.Position] = &item;
    std::set<int> positions;
    for (const auto& [position, item] : items) positions.insert(position);
    for (const std::string& p : paths) {
        if (p == "-" || !p.starts_with(prefix)) continue;
        // The level's own submenus, also those known only by deeper ones.
        const std::string rest = p.substr(prefix.size());
        if (!rest.empty()) positions.insert(std::atoi(rest.substr(0, rest.find('/')).c_str()));
    }
    for (const int position : positions) {
        const std::string sub = prefix + std::to_string(position);
        const auto deeper = paths.lower_bound(sub);
        const bool opens = deeper != paths.end() && (*deeper == sub || deeper->starts_with(sub + "/"));
        if (auto it = items.find(position); it != items.end() && !it->second->IsSeparator())
            WriteExportLine(file, path == "-" ? menu : (opens ? -1 : it->second->Command), it->second->Text);
        if (opens) WriteMenuTexts(file, menu, sub, paths);
    }
}

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FilePtr OpenExport(const std::wstring& path) { return FilePtr(std::fopen(ToUtf8(path).c_str(), "wb"), &std::fclose); }

}  // namespace

bool CVexoApp::WriteTextExport() {
    // Without its folder the export would land wherever the program runs.
    if (m_strCommonFolder.empty()) return false;
    std::filesystem::path base = PathOf(m_strCommonFolder + Data().LanguageLibrary);
    // Texts are UTF-8: no code page of the C library stands between.
    bool written = false;
    if (FilePtr strings = OpenExport(TextOf(std::filesystem::path(base).replace_extension(".TXT")))) {
        for (int id = 0; id <= 65535; ++id)
            if (std::wstring text = LoadResString(id); !text.empty()) WriteExportLine(strings.get(), id, text);
        written = true;
    }
    FilePtr menus = OpenExport(TextOf(std::filesystem::path(base).replace_extension(".MNU")));
    if (!menus) return written;
    for (int menu = 1; menu <= 65535; ++menu) {
        const std::vector<std::string> paths = LoadMenuPaths(menu);
        if (!paths.empty()) WriteMenuTexts(menus.get(), menu, "-", std::set<std::string>(paths.begin(), paths.end()));
    }
    return written;
}

std::vector<int> CVexoApp::LanguageCommands() const {
    std::vector<int> out;
    std::error_code ec;
    for (const CLanguageRow& row : Languages())
        if (std::filesystem::is_directory(PathOf(m_services.Folders.ProgramFolder) / "lang" / ToUtf8(row.Code), ec))
            out.push_back(row.Command);
    return out;
}

bool CVexoApp::LoadLanguage(const CLanguageRow& row) {
    const std::filesystem::path folder = PathOf(Folders().ProgramFolder) / "lang" / ToUtf8(row.Code);
    const auto strings = LanguageTableFiles(folder.string(), "strings");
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
    for (const auto& file : strings) LoadStringTable(file);
    for (const auto& file : LanguageTableFiles(folder.string(), "menus")) LoadMenuTable(file);
    m_strLanguageTag = row.Tag;
    m_strBaseForms = row.Forms;
    Data().BaseFormsFile = row.Forms;
    m_strBaseDoc = row.BaseDoc;
    m_strQumoBaseDoc = row.QumoBaseDoc;
    m_strSupplyBaseDoc = row.SupplyBaseDoc;
    return true;
}

void CVexoApp::SwitchLanguage(int command) {
    if (const CLanguageRow* row = FindLanguage(command)) LoadLanguage(*row);
    ApplyLanguage();
    // The frame's own refresh: the ribbon's texts and check marks are built
    // into it, so it is built again in the new language.
    if (auto* frame = dynamic_cast<CMainFrame*>(m_mainFrame)) {
        frame->BuildRibbon(false);
        frame->ShowPanels(false);
    }
}

void CVexoApp::ApplyLanguage() {
    // The decimal comma and the "%x" forms follow the language in use, not
    // the machine's locales.
    ApplyLanguageFormat(LanguageFormatOf(Data().LanguageLibrary));
    ApplyNumberMarks();
    CVexoData& data = Data();
    data.LanguageTag = m_strLanguageTag.empty() ? std::wstring(L"[Eng]") : m_strLanguageTag;
    LoadPreDefElements();
    data.LoadVisibleTimes();
    data.LoadFilters();
    data.LoadCalendarAreas();
    data.LoadDayPeriods();
    if (Profile().GetInt(L"WriteTexts", 0) != 0 && !WriteTextExport())
        WriteLog(L"The text export could not be written");
    if (!m_mainFrame) return;
    if (CVexoDoc* doc = m_mainFrame->GetActiveDocument()) doc->InitFieldDefs();
    m_mainFrame->SetUserLevelText(UserLevelName());
    if (auto* frame = dynamic_cast<CMainFrame*>(m_mainFrame)) {
        frame->ReloadStatusBarTexts();
        frame->RelabelOutlookPages();
    }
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
