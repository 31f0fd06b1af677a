#include "model/options/ConfigFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "model/records/BaseArray.h"
#include "model/records/RecordDocument.h"
#include "model/options/VexoData.h"
#include "platform/FilePath.h"
#include "platform/Profile.h"
#include "platform/SecretStore.h"
#include "platform/Text.h"

namespace lumora {

namespace config {

namespace {

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0 && c >= 0xC2) extra = 1;
        else if ((c & 0xF0) == 0xE0) extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::wstring DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return IsValidUtf8(bytes) ? FromUtf8(bytes) : FromCp1252(bytes);
}

std::wstring DecodeUnicodeText(std::string_view bytes) {
    const bool little = bytes.starts_with("\xFF\xFE");
    const bool big = bytes.starts_with("\xFE\xFF");
    if (!little && !big) return DecodeText(bytes);
    bytes.remove_prefix(2);
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(little ? (a | (b << 8)) : ((a << 8) | b)));
    }
    return FromUtf16(units);
}

std::vector<std::wstring> SplitLines(const std::wstring& text, size_t maxLength, bool keepLineEnds) {
    std::vector<std::wstring> lines;
    if (maxLength == 0) maxLength = 1;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(L'\n', pos);
        const bool hasEnd = end != std::wstring::npos;
        if (!hasEnd) end = text.size();
        std::wstring line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        pos = hasEnd ? end + 1 : end;
        // A long line is split; only its last part keeps the line end.
        while (line.size() > maxLength) {
            lines.push_back(line.substr(0, maxLength));
            line.erase(0, maxLength);
        }
        if (keepLineEnds && hasEnd) line.push_back(L'\n');
        lines.push_back(std::move(line));
    }
    return lines;
}

bool ReadLines(const std::wstring& path, std::vector<std::wstring>& lines, size_t maxLength, bool keepLineEnds,
               bool unicode) {
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    lines = SplitLines(unicode ? DecodeUnicodeText(bytes) : DecodeText(bytes), maxLength, keepLineEnds);
    return true;
}

void SplitFirst(const std::wstring& line, wchar_t separator, std::wstring& name, std::wstring& value) {
    name.clear();
    value.clear();
    const size_t start = line.find_first_not_of(separator);
    if (start == std::wstring::npos) return;
    const size_t split = line.find(separator, start);
    name = line.substr(start, split == std::wstring::npos ? std::wstring::npos : split - start);
    if (split != std::wstring::npos) value = line.substr(split + 1);
}

std::vector<std::wstring> Tokens(const std::wstring& text, std::wstring_view separators) {
    std::vector<std::wstring> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = text.find_first_not_of(separators, pos);
        if (start == std::wstring::npos) break;
        size_t end = text.find_first_of(separators, start);
        if (end == std::wstring::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        pos = end;
    }
    return out;
}

std::vector<std::wstring> Parts(const std::wstring& text, wchar_t separator) {
    if (text.find(separator) == std::wstring::npos) return {text};
    return Tokens(text, std::wstring_view(&separator, 1));
}

bool CSectionReader::IsDataLine(const std::wstring& line, bool empty) {
    const std::wstring trimmed = Trim(line);
    if (EqualsNoCase(trimmed, m_tag)) {
        m_on = true;
        return false;
    }
    if (EqualsNoCase(trimmed, L"[Def]") && empty) {
        m_on = true;
        return false;
    }
    if (!line.empty() && line[0] == L'[') {
        m_on = false;
        return false;
    }
    return m_on;
}

bool ParseDayTime(const std::wstring& text, int32_t& seconds) {
    const std::vector<std::wstring> parts = Tokens(text, L":");
    if (parts.size() < 2) return false;
    const long long hours = LeadingInteger(parts[0]);
    const long long minutes = LeadingInteger(parts[1]);
    seconds = static_cast<int32_t>((hours * 60 + minutes) * 60);
    return true;
}

}  // namespace config

namespace {

using config::CSectionReader;
using config::ReadLines;
using config::SplitFirst;

std::wstring Unquoted(std::wstring text) {
    std::erase(text, L'"');
    return text;
}

// Reads the start and end pairs of a work-time line into the day: at most
// four intervals; a start without an end is dropped.
void ReadIntervals(const std::vector<std::wstring>& parts, CWorkDay& day) {
    for (size_t k = 0; 2 * k < parts.size(); ++k) {
        int32_t start = 0, end = 0;
        if (!config::ParseDayTime(parts[2 * k], start)) continue;
        if (2 * k + 1 >= parts.size()) break;
        if (!config::ParseDayTime(parts[2 * k + 1], end)) continue;
        if (k < 4) {
            day.Start[k] = start;
            day.End[k] = end;
        }
    }
}

// The name and the time parts of a work-time line.
void SplitWorkLine(const std::wstring& line, std::wstring& name, std::vector<std::wstring>& parts) {
    std::wstring rest;
    const size_t split = line.find(L';');
    name = Trim(line.substr(0, split));
    if (split != std::wstring::npos) rest = Trim(line.substr(split + 1));
    parts = config::Parts(rest, L';');
}

}  // namespace

std::wstring CVexoData::ConfigPath(const wchar_t* name) const { return ConfigFolder + name; }

void CVexoData::LoadFilters() {
    std::vector<std::wstring> lines;
    auto add = [this](const std::wstring& line) {
        CStringData3 entry;
        SplitFirst(line, L';', entry.Text1, entry.Text2);
        Filters.push_back(std::move(entry));
    };
    if (ReadLines(ConfigPath(L"Filters_3_5.txt"), lines)) {
        Filters.clear();
        CSectionReader sections(LanguageTag);
        for (const std::wstring& line : lines)
            if (sections.IsDataLine(line, Filters.empty())) add(line);
        return;
    }
    if (!ReadLines(ConfigPath(L"Filters.txt"), lines)) return;
    Filters.clear();
    for (const std::wstring& line : lines) add(line);
}

void CVexoData::LoadFieldNames() {
    std::vector<std::wstring> lines;
    if (!ReadLines(ConfigPath(L"Fields.txt"), lines)) return;
    FieldNames.clear();
    for (const std::wstring& line : lines) {
        std::wstring key, value;
        SplitFirst(Trim(line), L'=', key, value);
        if (StartsWithNoCase(key, L"User")) {
            // The five group slots are all that such a key may fill.
            if (key.size() >= 5 && key[4] >= L'1' && key[4] <= L'5') {
                const int slot = key[4] - L'1';
                UserFieldGroups[slot] = StringData(key, value);
                UserGroupNames[slot] = value;
            }
            continue;
        }
        FieldNames.emplace_back(key, value);
    }
}

void CVexoData::LoadDocViews() {
    std::vector<std::wstring> lines;
    if (!ReadLines(ConfigPath(L"DocViews.txt"), lines)) return;
    std::wstring text;
    for (const std::wstring& line : lines) text += line + L"\n";
    ReadDocViews(text);
}

void CVexoData::LoadSkins() {
    std::vector<std::wstring> lines;
    if (!ReadLines(ConfigPath(L"Skins.txt"), lines)) return;
    Skins.clear();
    for (const std::wstring& raw : lines) {
        const std::wstring line = Trim(raw);
        if (line.starts_with(L"//")) continue;
        std::wstring name, value;
        SplitFirst(line, L'=', name, value);
        name = Unquoted(name);
        value = Unquoted(value);
        if (EqualsNoCase(name, value)) continue;
        Skins.emplace_back(name, value);
    }
}

const std::vector<std::wstring>& CVexoData::BuiltInImportMap() {
    static const std::vector<std::wstring> lines = {
        L"TaskPool=JWAKTKAT.TXT;Code;Name",
        L"ResourcePool=JWRESKAT.TXT;Code;Name;Availability;DefUnitCost;Unit;Text1;SolidHours;Bool1",
        L"ResourcePool=JWHANKAT.TXT;Code;Name;DefUnitCost;Unit;Text1;Text2;*;CalcHours;CalcDur",
        L"Task=JWAKT.txt;ID;Hier;Code;Text1;Text2;Name;PlanAmount;Unit;PlanCostTask",
        L"Resource=JWRES.TXT;TASK_ID;ID;Code;Name;CalcHours;CalcDur;PlanHour;SolidHours;PlanPcs;PlanPct;PlanCost;Text2;"
        L"Number1;Text1;Number2",
        L"Resource=JWHAN.TXT;ID;TASK_ID;Code;Name;PlanAmount;Unit;PlanCost;Text1;Number2;CalcHours;CalcDur",
    };
    return lines;
}

void CVexoData::LoadImportMap(const std::wstring* path) {
    std::vector<std::wstring> lines;
    BrintaImportMap.clear();
    if (!ReadLines(path ? *path : ConfigPath(L"Brinta.txt"), lines, 4094)) {
        for (const std::wstring& line : BuiltInImportMap()) BrintaImportMap.push_back(line);
        return;
    }
    for (const std::wstring& line : lines) BrintaImportMap.push_back(Trim(line));
}

void CVexoData::LoadCalendarAreas() {
    std::vector<std::wstring> lines;
    if (!ReadLines(ConfigPath(L"CalendarArea_3_5.txt"), lines, 1022, true)) return;
    CalendarAreas.clear();
    CSectionReader sections(LanguageTag);
    for (const std::wstring& line : lines)
        if (sections.IsDataLine(line, CalendarAreas.empty())) CalendarAreas.push_back(line);
}

void CVexoData::LoadHelpTopics() {
    std::vector<std::wstring> lines;
    if (!ReadLines(ConfigPath(L"Help.txt"), lines)) return;
    HelpTopics.clear();
    CSectionReader sections(LanguageTag);
    for (const std::wstring& line : lines)
        if (sections.IsDataLine(line, HelpTopics.empty())) HelpTopics.push_back(Trim(line));
}

void CVexoData::LoadDefaults() {
    std::vector<std::wstring> lines;
    auto add = [this](const std::wstring& line) {
        std::wstring key, value;
        SplitFirst(line, L'=', key, value);
        ConfiguredDefaults.emplace_back(Trim(key), Trim(value));
    };
    if (ReadLines(ConfigPath(L"Defaults_3_5.txt"), lines)) {
        ConfiguredDefaults.clear();
        CSectionReader sections(LanguageTag);
        for (const std::wstring& line : lines)
            if (sections.IsDataLine(line, ConfiguredDefaults.empty())) add(line);
        return;
    }
    if (!ReadLines(ConfigPath(L"Defaults.txt"), lines)) return;
    ConfiguredDefaults.clear();
    for (const std::wstring& line : lines) add(line);
}

void CVexoData::LoadPanelFields(CRecordDocument* doc) {
    if (!doc) return;
    std::vector<std::wstring> lines;
    if (!ReadLines(ConfigPath(L"PanelFields_3_5.txt"), lines)) return;
    if (TypeFieldLists.size() < kTypeFieldListCount) TypeFieldLists.resize(kTypeFieldListCount);
    for (int c = 0; c <= 21; ++c) TypeFieldLists[static_cast<size_t>(c)].clear();
    for (const std::wstring& line : lines) {
        std::wstring type, field;
        SplitFirst(line, L'.', type, field);
        type = Trim(type);
        field = Trim(field);
        for (int c = 0; c <= 21; ++c) {
            CBaseArray* list = doc->GetDataArray(c, -1);
            if (!list || !EqualsNoCase(list->GetTypeName(), type)) continue;
            const int number = list->FindFieldByName(field);
            if (number >= 0) TypeFieldLists[static_cast<size_t>(c)].push_back(static_cast<uint32_t>(number));
        }
    }
}

void CVexoData::LoadTimeNames() {
    std::vector<std::wstring> lines;
    if (!ReadLines(ConfigPath(L"TimeNames.txt"), lines, static_cast<size_t>(-1), false, true)) return;
    TimeNames.clear();
    for (const std::wstring& line : lines) {
        if (line.empty()) continue;
        const std::vector<std::wstring> parts = config::Tokens(line, L";");
        if (parts.size() != 21) continue;
        CConfigTimeNames names;
        names.Name = parts[0];
        names.Number = static_cast<int32_t>(LeadingInteger(parts[1]));
        for (int k = 0; k < 7; ++k) names.DayNames[k] = parts[static_cast<size_t>(2 + k)];
        for (int k = 0; k < 12; ++k) names.MonthNames[k] = parts[static_cast<size_t>(9 + k)];
        TimeNames.push_back(std::move(names));
    }
}

void CVexoData::LoadVisibleTimes() {
    VisibleTimes.clear();
    std::vector<std::wstring> lines;
    if (!ReadLines(ConfigPath(L"Visible.txt"), lines, 127)) return;
    CSectionReader sections(LanguageTag);
    // A file without sections is read whole.
    if (!lines.empty() && (lines[0].empty() || lines[0][0] != L'[')) sections.SwitchOn();
    auto clock = [](const std::wstring& text) {
        const std::vector<std::wstring> hms = config::Tokens(text, L":");
        int32_t seconds = 0;
        const int32_t scale[3] = {3600, 60, 1};
        for (size_t k = 0; k < hms.size() && k < 3; ++k) seconds += static_cast<int32_t>(LeadingInteger(hms[k])) * scale[k];
        return seconds;
    };
    for (const std::wstring& line : lines) {
        if (!sections.IsDataLine(line, VisibleTimes.empty())) continue;
        const std::vector<std::wstring> tokens = config::Tokens(line, L";,");
        CVisibleTime entry;
        if (!tokens.empty()) entry.Name = tokens[0];
        if (tokens.size() > 1) entry.Days = static_cast<int32_t>(LeadingInteger(tokens[1]));
        if (tokens.size() > 2) entry.Start = clock(tokens[2]);
        if (tokens.size() > 3) entry.End = clock(tokens[3]);
        VisibleTimes.push_back(std::move(entry));
    }
}

void CVexoData::LoadUserLevels(const std::wstring& levelNamesSetting) {
    UserLevelNames = levelNamesSetting;
    std::vector<std::wstring> lines;
    if (ReadLines(ConfigPath(L"UserLevel.txt"), lines)) {
        UserLevels.clear();
        // Without brackets: "Fin", "Eng", ...
        std::wstring code = LanguageTag;
        std::erase(code, L'[');
        std::erase(code, L']');
        const std::wstring ownNames = L"UserLevels" + code;
        for (const std::wstring& raw : lines) {
            const std::wstring line = Trim(raw);
            if (line.starts_with(L"//")) continue;
            std::wstring key, level;
            SplitFirst(line, L';', key, level);
            key = Unquoted(key);
            level = Unquoted(level);
            if (StartsWithNoCase(line, ownNames)) {
                const std::vector<std::wstring> parts = config::Tokens(line, L"=");
                if (parts.size() == 2) UserLevelNames = parts[1];
                continue;
            }
            if (StartsWithNoCase(line, L"UserLevels")) continue;
            if (EqualsNoCase(key, level)) continue;
            auto at = std::upper_bound(UserLevels.begin(), UserLevels.end(), key, [](const std::wstring& k, const StringData& d) {
                return CompareNoCase(k, d.Name.Str()) < 0;
            });
            UserLevels.insert(at, StringData(key, level));
        }
    }
    const size_t names = CSortStringArray(UserLevelNames).size();
    UserLevelCount = names < 1 ? 1 : static_cast<int32_t>(names);
}

bool CVexoData::IsUserLevelVisibleAt(int userLevel, const std::wstring& key) const {
    if (!UserLevels.empty()) {
        auto at = std::lower_bound(UserLevels.begin(), UserLevels.end(), key, [](const StringData& d, const std::wstring& k) {
            return CompareNoCase(d.Name.Str(), k) < 0;
        });
        if (at != UserLevels.end() && EqualsNoCase(at->Name.Str(), key))
            return userLevel <= static_cast<int>(LeadingInteger(at->Value));
    }
    return userLevel <= UserLevelCount - 1;
}

void CVexoData::LoadWorkTimes() {
    std::vector<std::wstring> lines;
    if (!ReadLines(ConfigPath(L"WorkTimes.txt"), lines)) return;
    GlobalHolidays.clear();
    for (const std::wstring& line : lines) {
        GlobalHoliday entry;
        std::vector<std::wstring> parts;
        SplitWorkLine(line, entry.Name, parts);
        ReadIntervals(parts, entry.Day);
        // The documents take these as exception days: their working time
        // must be known.
        entry.Day.CalcWorkTime();
        GlobalHolidays.push_back(std::move(entry));
    }
}

void CVexoData::LoadDayPeriods() {
    std::vector<std::wstring> lines;
    if (!ReadLines(ConfigPath(L"DayPeriods.txt"), lines)) return;
    DayPeriods.clear();
    DayPeriodPresets.clear();
    bool weeks = false;
    for (const std::wstring& line : lines) {
        const std::wstring trimmed = Trim(line);
        if (trimmed == L"[Def]" || trimmed == LanguageTag) {
            if (weeks) break;
            weeks = true;
            continue;
        }
        std::wstring name;
        std::vector<std::wstring> parts;
        SplitWorkLine(line, name, parts);
        if (!weeks) {
            if (line.empty() || line[0] == L'[') continue;
            WorkDayData day;
            day.Name = name;
            if (parts.size() % 2 == 0) ReadIntervals(parts, day.Day);
            day.Day.CalcWorkTime();
            DayPeriods.push_back(std::move(day));
            continue;
        }
        WorkWeekData week;
        week.Name = name;
        for (int d = 1; d <= 7; ++d) week.Week.Days[d].Clear();
        // A week has seven days: further numbers are ignored.
        for (size_t j = 0; j < parts.size() && j < 7; ++j) {
            const long long n = LeadingInteger(parts[j]);
            if (n >= 1 && n <= static_cast<long long>(DayPeriods.size()))
                week.Week.Days[j + 1] = DayPeriods[static_cast<size_t>(n - 1)].Day;
        }
        week.Week.CalcWorkTimes();
        DayPeriodPresets.push_back(std::move(week));
    }
}

void CVexoData::LoadProcurementConnection(IProfile& profile, ISecretStore& secrets) {
    std::vector<std::wstring> lines;
    if (ReadLines(ConfigPath(L"KelvaTori.txt"), lines) && !lines.empty()) {
        const std::vector<std::wstring> parts = config::Parts(lines[0], L';');
        KelvatoriConnStr.clear();
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            const std::wstring& part = *it;
            if (StartsWithNoCase(part, L"User ID="))
                KelvatoriLogin = part.substr(8);
            else if (StartsWithNoCase(part, L"Password="))
                // The shared file is readable by every user: a password in
                // it is not taken; the login dialog asks and the user's own
                // secret store keeps it.
                continue;
            else
                KelvatoriConnStr += part + L";";
        }
    }
    // An empty setting keeps what the file gave.
    const std::wstring conn = profile.GetString(L"KelvatoriConnStr", L"");
    if (!conn.empty()) KelvatoriConnStr = conn;
    const std::wstring login = profile.GetString(L"KelvatoriLogin", L"");
    if (!login.empty()) KelvatoriLogin = login;
    const std::wstring password = secrets.Unseal(profile.GetString(L"KelvatoriPassword", L""));
    if (!password.empty()) KelvatoriPassword = password;
}

void CVexoData::PickRandomStyle(CFill& fill, CLine& line, const std::vector<const CFill*>& worn) {
    if (!RandomStyles || FillPalette.empty() || LinePalette.empty()) return;
    const size_t i = PaletteIndex(std::min(FillPalette.size(), LinePalette.size()), worn);
    fill = FillPalette[i];
    line = LinePalette[i];
}

void CVexoData::PickRandomFill(CFill& fill, const std::vector<const CFill*>& worn) {
    if (!RandomStyles || FillPalette.empty()) return;
    fill = FillPalette[PaletteIndex(FillPalette.size(), worn)];
}

size_t CVexoData::PaletteIndex(size_t n, const std::vector<const CFill*>& worn) {
    if (RandomSource) {
        const int r = RandomSource();
        const size_t i = static_cast<size_t>(static_cast<long long>(r) * static_cast<long long>(n) / 32767);
        return std::min(i, n - 1);
    }
    for (size_t i = 0; i < n; ++i) {
        const bool taken =
            std::any_of(worn.begin(), worn.end(), [&](const CFill* f) { return f && *f == FillPalette[i]; });
        if (!taken) return i;
    }
    return worn.size() % n;
}

}  // namespace lumora
