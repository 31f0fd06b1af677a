#include "platform/Resources.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/Text.h"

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

void Parse(std::string_view text, Table& table) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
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
    }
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

bool HasResString(int id) {
    Tables& t = Get();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.loaded.count(id) || t.english.count(id);
}

bool LoadStringTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    Table table;
    Parse(ss.str(), table);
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

}  // namespace lumora
