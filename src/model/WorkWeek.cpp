#include "model/WorkWeek.h"

#include <algorithm>
#include <vector>

#include "model/Globals.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CWorkWeek, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(WorkDayData, CObject)
LUMORA_IMPLEMENT_DYNCREATE(WorkWeekData, CObject)

namespace {

const wchar_t* const kShortWeekdays[7] = {L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat", L"Sun"};

// Six characters hhmmss at the start of a token; each two-character field
// is read as the C library reads a number (it ends at a non-digit).
int32_t ReadHhmmss(const std::wstring& token) {
    auto field = [&](size_t k) {
        int32_t v = 0;
        for (size_t i = k; i < k + 2 && token[i] >= L'0' && token[i] <= L'9'; ++i) v = v * 10 + (token[i] - L'0');
        return v;
    };
    return field(0) * 3600 + field(2) * 60 + field(4);
}

std::wstring Hhmmss(int32_t seconds) {
    return Format(L"%02d%02d%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

}  // namespace

int32_t ParseClockText(std::wstring_view text) {
    int32_t parts[3] = {0, 0, 0};
    size_t i = 0;
    for (int p = 0; p < 3 && i < text.size(); ++p) {
        int32_t v = 0;
        bool any = false;
        while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
            v = v * 10 + (text[i] - L'0');
            ++i;
            any = true;
        }
        if (!any) break;
        parts[p] = v;
        if (i >= text.size() || text[i] != L':') break;
        ++i;
    }
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// --- CWorkDay ---

void CWorkDay::CalcWorkTime() {
    WorkSeconds = 0;
    LastInterval = 0;
    for (int i = 0; i < 4; ++i) {
        if (IsUnused(i)) continue;
        if (End[i] > Start[i]) {
            if (End[i] >= 86400) End[i] = kStoredMidnight;
            LastInterval = i + 1;
            WorkSeconds += EffectiveEnd(i) - Start[i];
        }
    }
    m_regular = ComputeRegular();
}

void CWorkDay::Clear() {
    for (int i = 0; i < 4; ++i) Start[i] = End[i] = 0;
    WorkSeconds = 0;
    LastInterval = 0;
    m_regular = true;
}

void CWorkDay::SetSingleInterval(int32_t start, int32_t end) {
    Clear();
    Start[0] = start;
    End[0] = end;
    CalcWorkTime();
}

bool CWorkDay::ComputeRegular() const {
    if (WorkSeconds <= 0) return true;  // a day without work is skipped whole
    if (LastInterval < 1 || LastInterval > 4) return false;
    int64_t sum = 0;
    int32_t previousEnd = 0;
    for (int i = 0; i < LastInterval; ++i) {
        const int32_t e = EffectiveEnd(i);
        if (Start[i] < previousEnd || End[i] <= Start[i] || e <= Start[i]) return false;
        sum += e - Start[i];
        previousEnd = e;
    }
    return sum == WorkSeconds;
}

void CWorkDay::FormatTimes(std::wstring& text) const {
    text.clear();
    for (int i = 0; i < 4; ++i) {
        // Every interval in use is written (one that starts at midnight too);
        // the settings file in XML form has all four.
        if (!XmlSettingsWriting && IsUnused(i)) continue;
        if (!text.empty()) text += L',';
        text += Hhmmss(Start[i]);
        text += L',';
        text += Hhmmss(End[i]);
    }
}

void CWorkDay::ParseTimes(const std::wstring& text) {
    if (text.empty()) {
        Clear();
        return;
    }
    std::vector<std::wstring> tokens;
    size_t begin = 0;
    for (size_t k = 0; k <= text.size(); ++k) {
        if (k == text.size() || text[k] == L',') {
            tokens.push_back(text.substr(begin, k - begin));
            begin = k + 1;
        }
    }
    for (int pair = 0; pair < 4; ++pair) {
        const size_t k = static_cast<size_t>(pair) * 2;
        if (k + 1 >= tokens.size() || tokens[k].size() < 6 || tokens[k + 1].size() < 6) break;
        Start[pair] = ReadHhmmss(tokens[k]);
        End[pair] = ReadHhmmss(tokens[k + 1]);
    }
}

void CWorkDay::FormatServiceTimes(int weekday, std::wstring& start, std::wstring& end, bool wholeDay) const {
    const int w = ((weekday % 7) + 7) % 7;
    if (wholeDay) {
        start = Format(L"on %s at 0:00", kShortWeekdays[w]);
        end = Format(L"on %s at 0:00", kShortWeekdays[(w + 1) % 7]);
        return;
    }
    auto clock = [](int32_t s) { return Format(L"%02d:%02d", s / 3600, (s % 3600) / 60); };
    start = Format(L"on %s at %s", kShortWeekdays[w], clock(Start[0]));
    end = Format(L"on %s at %s", kShortWeekdays[w], clock(GetLastEnd()));
}

void CWorkDay::ParseServiceTimes(int& weekday, const std::wstring& start, const std::wstring& end) {
    auto weekdayIn = [](const std::wstring& text) {
        if (text.size() < 6) return -1;
        const std::wstring_view name = std::wstring_view(text).substr(3, 3);
        for (int w = 0; w < 7; ++w) {
            if (EqualsNoCase(name, kShortWeekdays[w])) return w;
        }
        return -1;
    };
    const int startDay = weekdayIn(start);
    if (startDay >= 0) weekday = startDay;
    auto clockAt = [](const std::wstring& text) {
        return text.size() > 10 ? ParseClockText(std::wstring_view(text).substr(10)) : 0;
    };
    Start[0] = clockAt(start);
    End[0] = clockAt(end);
    // A day that works until midnight ends at 0:00 of the following weekday
    // in the service form; that end is midnight, not an unused interval.
    const int endDay = weekdayIn(end);
    if (End[0] == 0 && endDay >= 0 && endDay != weekdayIn(start)) End[0] = kStoredMidnight;
    LastInterval = 1;
}

// --- CWorkWeek ---

CWorkWeek::CWorkWeek() {
    for (int d = 1; d <= 5; ++d) {
        Days[d].Start[0] = 28800;
        Days[d].End[0] = 57600;
    }
    CalcWorkTimes();
}

CWorkWeek::CWorkWeek(const CWorkWeek& other) : CBaseData() { *this = other; }

CWorkWeek& CWorkWeek::operator=(const CWorkWeek& other) {
    if (this != &other) {
        for (int d = 0; d < 8; ++d) Days[d] = other.Days[d];
    }
    CalcWorkTimes();
    return *this;
}

void CWorkWeek::CalcWorkTimes() {
    Days[0].WorkSeconds = 0;
    WorkDayCount = 0;
    for (int d = 1; d <= 7; ++d) {
        Days[d].CalcWorkTime();
        Days[0].WorkSeconds += Days[d].WorkSeconds;
        if (Days[d].WorkSeconds >= 1) ++WorkDayCount;
    }
}

int64_t& CWorkWeek::GetWorkTime(int64_t& result, TimeValue a, TimeValue b) const {
    result = 0;
    if (b <= a) return result;
    int64_t sum = 0;
    if (a != DayStartOf(a)) {
        const CWorkDay& p = GetDay(a);
        const TimeValue next = DayStartOf(a) + kSecondsPerDay;
        if (b < next) return result = p.WorkSeconds > 0 ? p.WorkBetween(a, b) : 0;
        sum = p.WorkBetween(a, next);
        a = next;
    }
    if (a < b) {
        const int64_t lastDay = DayIndexOf(b - 1);
        sum += WeekSums(*this).Between(DayIndexOf(a), lastDay);
        const CWorkDay& p = Days[WeekdayOfDay(lastDay) + 1];
        if (p.WorkSeconds > 0) sum += p.WorkBetween(lastDay * kSecondsPerDay, b);
    }
    return result = sum;
}

void CWorkWeek::FormatText(std::wstring& text) const {
    text.clear();
    for (int d = 1; d <= 7; ++d) {
        std::wstring day;
        Days[d].FormatTimes(day);
        if (d > 1) text += L':';
        text += day;
    }
}

void CWorkWeek::ParseText(const std::wstring& text) {
    std::vector<std::wstring> parts;
    size_t begin = 0;
    for (size_t k = 0; k <= text.size(); ++k) {
        if (k == text.size() || text[k] == L':') {
            if (k > begin) parts.push_back(text.substr(begin, k - begin));
            begin = k + 1;
        }
    }
    if (parts.size() != 7) return;
    for (int d = 1; d <= 7; ++d) Days[d].ParseTimes(parts[static_cast<size_t>(d - 1)]);
}

}  // namespace lumora
