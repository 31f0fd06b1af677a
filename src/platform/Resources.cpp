#include "platform/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/Text.h"

#include "EnglishMenus.inc"
#include "EnglishStrings.inc"

namespace lumora {

namespace {

using Table = std::unordered_map<int, std::wstring>;

std::wstring Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k] == '\\' && k + 1 < s.size()) {
            char n = s[++k];
            if (n == 'n') out.push_back('\n');
            else if (n == 't') out.push_back('\t');
            else if (n == 'r') out.push_back('\r');
            else out.push_back(n);
        } else {
            out.push_back(s[k]);
        }
    }
    return FromUtf8(out);
}

// Calls fn for each line that is neither empty nor a "#" comment.
template <class Fn>
void ForEachLine(std::string_view text, Fn fn) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        fn(line);
    }
}

void Parse(std::string_view text, Table& table) {
    ForEachLine(text, [&](std::string_view line) {
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return;
        int id = 0;
        bool ok = tab > 0;
        for (size_t k = 0; k < tab; ++k) {
            if (line[k] < '0' || line[k] > '9') {
                ok = false;
                break;
            }
            id = id * 10 + (line[k] - '0');
        }
        if (ok) table[id] = Unescape(line.substr(tab + 1));
    });
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

struct Tables {
    Table english;
    Table loaded;
    std::mutex mutex;
    Tables() { Parse(kEnglishStrings, english); }
};

Tables& Get() {
    static Tables t;
    return t;
}

}  // namespace

std::wstring LoadResString(int id) {
    Tables& t = Get();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.loaded.find(id);
    if (it != t.loaded.end()) return it->second;
    auto e = t.english.find(id);
    return e == t.english.end() ? std::wstring() : e->second;
}

std::wstring LoadResText(int id) {
    std::wstring text = LoadResString(id);
    return text.empty() ? std::to_wstring(id) : text;
}

std::wstring LoadEnglishResString(int id) {
    Tables& t = Get();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto e = t.english.find(id);
    return e == t.english.end() ? std::wstring() : e->second;
}

bool HasResString(int id) {
    Tables& t = Get();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.loaded.count(id) || t.english.count(id);
}

bool LoadStringTable(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) return false;
    Table table;
    Parse(text, table);
    Tables& t = Get();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (auto& [id, text] : table) t.loaded[id] = text;
    return true;
}

void ResetStringTable() {
    Tables& t = Get();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.loaded.clear();
}

void SetResString(int id, const std::wstring& text) {
    Tables& t = Get();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.loaded[id] = text;
}

// --- Menus ---

namespace {

// Menu -> submenu path -> items sorted by position.
using MenuTable = std::unordered_map<int, std::map<std::string, std::vector<MenuResItem>>>;

bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    int v = 0;
    bool neg = false;
    size_t k = 0;
    if (s[0] == '-') {
        neg = true;
        k = 1;
        if (s.size() == 1) return false;
    }
    for (; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
        v = v * 10 + (s[k] - '0');
    }
    out = neg ? -v : v;
    return true;
}

void ParseMenus(std::string_view text, MenuTable& table) {
    ForEachLine(text, [&](std::string_view line) {
        std::string_view fields[5];
        size_t start = 0;
        int n = 0;
        for (; n < 4; ++n) {
            size_t tab = line.find('\t', start);
            if (tab == std::string_view::npos) break;
            fields[n] = line.substr(start, tab - start);
            start = tab + 1;
        }
        if (n < 4) return;
        fields[4] = line.substr(start);
        int menu = 0, position = 0, command = 0;
        if (!ParseInt(fields[0], menu) || !ParseInt(fields[2], position) || !ParseInt(fields[3], command)) return;
        std::string path(fields[1] == "-" ? std::string_view() : fields[1]);
        MenuResItem item;
        item.Position = position;
        item.Command = command;
        item.Text = Unescape(fields[4]);
        auto& items = table[menu][path];
        auto it = std::lower_bound(items.begin(), items.end(), position,
                                   [](const MenuResItem& a, int p) { return a.Position < p; });
        if (it != items.end() && it->Position == position) *it = item;
        else items.insert(it, item);
    });
}

struct Menus {
    MenuTable english;
    MenuTable loaded;
    std::mutex mutex;
    Menus() { ParseMenus(kEnglishMenus, english); }
};

Menus& GetMenus() {
    static Menus m;
    return m;
}

std::string NormalPath(const std::string& path) { return path == "-" ? std::string() : path; }

}  // namespace

std::vector<MenuResItem> LoadMenuItems(int menu, const std::string& path) {
    Menus& m = GetMenus();
    std::lock_guard<std::mutex> lock(m.mutex);
    const MenuTable& table = m.loaded.count(menu) ? m.loaded : m.english;
    auto it = table.find(menu);
    if (it == table.end()) return {};
    auto sub = it->second.find(NormalPath(path));
    return sub == it->second.end() ? std::vector<MenuResItem>() : sub->second;
}

std::vector<std::string> LoadMenuPaths(int menu) {
    Menus& m = GetMenus();
    std::lock_guard<std::mutex> lock(m.mutex);
    const MenuTable& table = m.loaded.count(menu) ? m.loaded : m.english;
    std::vector<std::string> paths;
    if (auto it = table.find(menu); it != table.end())
        for (const auto& [path, items] : it->second) paths.push_back(path.empty() ? std::string("-") : path);
    return paths;
}

bool GetMenuString(int menu, const std::string& path, int position, std::wstring& text) {
    for (const auto& item : LoadMenuItems(menu, path)) {
        if (item.Position != position) continue;
        text = item.Text;
        return true;
    }
    return false;
}

bool LoadMenuTable(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) return false;
    MenuTable table;
    ParseMenus(text, table);
    Menus& m = GetMenus();
    std::lock_guard<std::mutex> lock(m.mutex);
    for (auto& [menu, subs] : table) m.loaded[menu] = std::move(subs);
    return true;
}

void ResetMenuTable() {
    Menus& m = GetMenus();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.loaded.clear();
}

std::vector<std::string> LanguageTableFiles(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".txt") && it->is_regular_file(ec))
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadStringTableFile(const std::string& path, std::map<int, std::wstring>& out) {
    std::string text;
    if (!ReadWholeFile(path, text)) return false;
    Table table;
    Parse(text, table);
    for (auto& [id, t] : table) out[id] = std::move(t);
    return true;
}

bool ReadMenuTableFile(const std::string& path, std::vector<MenuFileItem>& out) {
    std::string text;
    if (!ReadWholeFile(path, text)) return false;
    MenuTable table;
    ParseMenus(text, table);
    for (auto& [menu, subs] : table)
        for (auto& [sub, items] : subs)
            for (auto& item : items) out.push_back(MenuFileItem{menu, sub, std::move(item)});
    return true;
}

}  // namespace lumora
