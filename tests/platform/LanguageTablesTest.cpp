// Every language's tables against the English ones: each English text has
// its translation, with the same placeholders, mnemonic and accelerator, and
// each menu item keeps its place and its command. A text that misses a "%ls"
// or gains a "%d" reads the wrong argument at run time, so these are faults,
// not style.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Resources.h"
#include "platform/Text.h"

using namespace lumora;
namespace fs = std::filesystem;

namespace {

fs::path LangFolder() {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    return fs::path(source ? source : ".") / "resources" / "lang";
}

struct Strings {
    std::map<int, std::wstring> text;
    std::map<int, std::string> file;  // where each id stands, for the report
};

Strings ReadStrings(const fs::path& folder) {
    Strings s;
    for (const std::string& f : LanguageTableFiles(folder.string(), "strings")) {
        std::map<int, std::wstring> one;
        EXPECT_TRUE(ReadStringTableFile(f, one)) << f;
        for (auto& [id, t] : one) {
            s.text[id] = t;
            s.file[id] = fs::path(f).filename().string();
        }
    }
    return s;
}

using MenuKey = std::tuple<int, std::string, int>;
std::map<MenuKey, MenuResItem> ReadMenus(const fs::path& folder) {
    std::map<MenuKey, MenuResItem> out;
    for (const std::string& f : LanguageTableFiles(folder.string(), "menus")) {
        std::vector<MenuFileItem> items;
        EXPECT_TRUE(ReadMenuTableFile(f, items)) << f;
        for (auto& i : items) out[{i.Menu, i.Path, i.Item.Position}] = i.Item;
    }
    return out;
}

bool IsLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The printf conversions in order ("%ls", "%-5d", "%.2f", "%%"); a "%" with
// a blank after it is a percent sign in prose.
std::vector<std::wstring> Conversions(const std::wstring& t) {
    std::vector<std::wstring> out;
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k] != L'%') continue;
        size_t e = k + 1;
        if (e < t.size() && t[e] == L'%') {
            out.push_back(L"%%");
            k = e;
            continue;
        }
        if (e < t.size() && t[e] == L'-') ++e;
        while (e < t.size() && IsDigit(t[e])) ++e;
        if (e + 1 < t.size() && t[e] == L'.' && IsDigit(t[e + 1])) {
            ++e;
            while (e < t.size() && IsDigit(t[e])) ++e;
        }
        while (e < t.size() && (t[e] == L'l' || t[e] == L'h')) ++e;
        if (e < t.size() && IsLetter(t[e])) {
            out.push_back(t.substr(k, e - k + 1));
            k = e;
        }
    }
    return out;
}

// Named fields ("{day}") may change their order in a sentence.
std::vector<std::wstring> Fields(const std::wstring& t) {
    std::vector<std::wstring> out;
    for (size_t k = t.find(L'{'); k != std::wstring::npos; k = t.find(L'{', k + 1)) {
        const size_t e = t.find(L'}', k);
        if (e == std::wstring::npos) break;
        out.push_back(t.substr(k, e - k + 1));
    }
    std::sort(out.begin(), out.end());
    return out;
}

int Mnemonics(const std::wstring& t) {
    int n = 0;
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k] != L'&') continue;
        if (k + 1 < t.size() && t[k + 1] == L'&') {
            ++k;
            continue;
        }
        ++n;
    }
    return n;
}

// What follows the first tab: a menu's accelerator, a list's column stops.
std::wstring AfterTab(const std::wstring& t) {
    const size_t tab = t.find(L'\t');
    return tab == std::wstring::npos ? std::wstring() : t.substr(tab);
}

int Count(const std::wstring& t, wchar_t c) { return static_cast<int>(std::count(t.begin(), t.end(), c)); }

// The difference of a translation from its English text, or "" when it keeps
// everything the program fills in or reads out of it.
std::string Differs(const std::wstring& en, const std::wstring& tr, bool menu) {
    if (tr.empty() && !en.empty()) return "empty";
    std::vector<std::wstring> ce = Conversions(en), ct = Conversions(tr);
    // A date pattern ("%d.%m.%Y") may put its parts in the language's order;
    // a printf text takes its arguments in order.
    const bool datePattern = std::any_of(ce.begin(), ce.end(), [](const std::wstring& c) {
        return c == L"%Y" || c == L"%y" || c == L"%m" || c == L"%H" || c == L"%M" || c == L"%S" || c == L"%b" ||
               c == L"%B";
    });
    if (datePattern) {
        std::sort(ce.begin(), ce.end());
        std::sort(ct.begin(), ct.end());
    }
    if (ce != ct) return "placeholders differ";
    if (Fields(en) != Fields(tr)) return "named fields differ";
    if (Mnemonics(en) != Mnemonics(tr)) return "mnemonic count differs";
    if (menu ? AfterTab(en) != AfterTab(tr) : Count(en, L'\t') != Count(tr, L'\t')) return "tab stops differ";
    return {};
}

struct Problems {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    std::string Report() const {
        std::ostringstream o;
        const size_t shown = std::min<size_t>(lines.size(), 40);
        for (size_t k = 0; k < shown; ++k) o << "  " << lines[k] << "\n";
        if (lines.size() > shown) o << "  ... and " << lines.size() - shown << " more\n";
        return o.str();
    }
};

class LanguageTables : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST(LanguageCheck, ConversionsMnemonicsAndTabsAreReadAsTheProgramUsesThem) {
    struct Case {
        const wchar_t* en;
        const wchar_t* tr;
        bool menu;
        const char* result;
    };
    const Case cases[] = {
        {L"Open %ls?", L"Avataanko %ls?", false, ""},
        {L"Open %ls?", L"Avataanko %s?", false, "placeholders differ"},
        {L"%d of %d", L"%d / %d", false, ""},
        {L"%d of %ls", L"%ls: %d", false, "placeholders differ"},
        {L"%d.%m.%Y", L"%Y-%m-%d", false, ""},
        {L"%d.%m.%Y", L"%Y-%m", false, "placeholders differ"},
        {L"%.2f%%", L"%.2f %%", false, ""},
        {L"50 % of the work", L"50 % työstä", false, ""},
        {L"Ends {day}.{month}", L"{month}/{day}", false, ""},
        {L"Ends {day}", L"Päättyy {päivä}", false, "named fields differ"},
        {L"&Open", L"&Avaa", true, ""},
        {L"&Open", L"Avaa", true, "mnemonic count differs"},
        {L"Save && close", L"Tallenna ja sulje", false, ""},
        {L"&Save\tCtrl+S", L"&Tallenna\tCtrl+S", true, ""},
        {L"&Save\tCtrl+S", L"&Tallenna\tStrg+S", true, "tab stops differ"},
        {L"Name\tStart", L"Nimi\tAlku", false, ""},
        {L"Name\tStart", L"Nimi Alku", false, "tab stops differ"},
        {L"Close", L"", false, "empty"},
    };
    for (const Case& c : cases) EXPECT_EQ(Differs(c.en, c.tr, c.menu), c.result) << ToUtf8(c.en) << " / " << ToUtf8(c.tr);
}

TEST_P(LanguageTables, EveryEnglishTextHasATranslationThatKeepsWhatTheProgramFillsIn) {
    const fs::path root = LangFolder();
    ASSERT_TRUE(fs::is_directory(root / "Eng")) << root;
    const Strings en = ReadStrings(root / "Eng");
    const Strings tr = ReadStrings(root / GetParam());
    ASSERT_GT(en.text.size(), 1000u);

    Problems p;
    size_t same = 0, words = 0;
    for (const auto& [id, text] : en.text) {
        auto it = tr.text.find(id);
        if (it == tr.text.end()) {
            p.Add("missing " + std::to_string(id) + " (" + en.file.at(id) + ")");
            continue;
        }
        if (std::string d = Differs(text, it->second, false); !d.empty())
            p.Add(d + " in " + std::to_string(id) + " (" + tr.file.at(id) + "): \"" + ToUtf8(it->second) + "\"");
        // Only texts of several letters say whether the table was translated.
        if (std::count_if(text.begin(), text.end(), IsLetter) >= 8) {
            ++words;
            if (text == it->second) ++same;
        }
    }
    for (const auto& [id, text] : tr.text)
        if (!en.text.count(id)) p.Add("not in English " + std::to_string(id) + " (" + tr.file.at(id) + ")");
    EXPECT_TRUE(p.lines.empty()) << GetParam() << ": " << p.lines.size() << " problems\n" << p.Report();
    // Names of units, formats and products stay as they are; a table that is
    // mostly English was copied, not translated.
    EXPECT_LT(same * 10, words) << GetParam() << ": " << same << " of " << words << " texts are the English ones";
}

TEST_P(LanguageTables, EveryMenuItemKeepsItsPlaceAndCommand) {
    const fs::path root = LangFolder();
    const auto en = ReadMenus(root / "Eng");
    const auto tr = ReadMenus(root / GetParam());
    ASSERT_GT(en.size(), 500u);

    Problems p;
    for (const auto& [key, item] : en) {
        const auto& [menu, path, pos] = key;
        const std::string where = std::to_string(menu) + " " + (path.empty() ? "-" : path) + " " + std::to_string(pos);
        auto it = tr.find(key);
        if (it == tr.end()) {
            p.Add("missing menu item " + where);
            continue;
        }
        if (it->second.Command != item.Command) p.Add("command differs at " + where);
        if (it->second.IsSeparator() != item.IsSeparator()) p.Add("separator differs at " + where);
        if (std::string d = Differs(item.Text, it->second.Text, true); !d.empty() && !item.IsSeparator())
            p.Add(d + " at " + where + ": \"" + ToUtf8(it->second.Text) + "\"");
    }
    for (const auto& [key, item] : tr)
        if (!en.count(key))
            p.Add("menu item not in English " + std::to_string(std::get<0>(key)) + " " + std::get<1>(key) + " " +
                  std::to_string(std::get<2>(key)));
    EXPECT_TRUE(p.lines.empty()) << GetParam() << ": " << p.lines.size() << " problems\n" << p.Report();
}

// New, Open and the imports ask whether the changed document gives up its
// window (Yes; New and Open then ask to save it) or keeps it (No). Worded
// as the save question, Yes read as "save" and the changes went unsaved.
TEST(LanguageCheck, TheReplaceQuestionIsNotWordedAsTheSaveQuestion) {
    constexpr int kReplace = 772, kSave = 61714;
    const fs::path root = LangFolder();
    for (const char* lang : {"Eng", "Fin", "Sve", "Ger", "Rus", "Nor", "Dan"}) {
        const Strings s = ReadStrings(root / lang);
        ASSERT_TRUE(s.text.count(kReplace) && s.text.count(kSave)) << lang;
        EXPECT_NE(s.text.at(kReplace), s.text.at(kSave)) << lang << ": \"" << ToUtf8(s.text.at(kReplace)) << "\"";
        EXPECT_EQ(Conversions(s.text.at(kReplace)), std::vector<std::wstring>{L"%s"}) << lang << ": the document's name";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTables, ::testing::Values("Fin", "Sve", "Ger", "Rus", "Nor", "Dan"),
                         [](const auto& info) { return std::string(info.param); });
