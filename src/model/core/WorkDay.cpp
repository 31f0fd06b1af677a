#include "model/core/WorkDay.h"

#include <vector>

#include "model/core/Globals.h"
#include "platform/Archive.h"
#include "platform/Text.h"

namespace lumora {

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

void CWorkDay::Serialize(CArchive& ar) {
    ar.Io(WorkSeconds);
    for (int32_t& v : Start) ar.Io(v);
    for (int32_t& v : End) ar.Io(v);
    if (ar.IsLoading()) {
        // Interval bounds are seconds of one day; a damaged record must not
        // reach the arithmetic with values outside it.
        for (int32_t& v : Start) v = std::clamp(v, 0, 86400);
        for (int32_t& v : End) v = std::clamp(v, 0, 86400);
        CalcWorkTime();
    }
}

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

int32_t CWorkDay::GetLastEnd() const { return workday::LastEndOf(*this); }

void CWorkDay::ConsumeForward(TimeValue& t, int64_t& d) const { workday::ConsumeForwardIn(*this, DayStartOf(t), t, d); }

void CWorkDay::ConsumeBackward(TimeValue& t, int64_t& d) const {
    // A t at a day start is the end of the day before it.
    TimeValue dayStart = DayStartOf(t);
    if (t == dayStart) dayStart -= kSecondsPerDay;
    workday::ConsumeBackwardIn(*this, dayStart, t, d);
}

int64_t CWorkDay::WorkBetween(TimeValue a, TimeValue b) const { return workday::WorkBetweenIn(*this, DayStartOf(a), a, b); }

}  // namespace lumora
