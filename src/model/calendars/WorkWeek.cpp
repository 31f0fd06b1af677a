#include "model/calendars/WorkWeek.h"

#include <algorithm>
#include <vector>

#include "model/core/Globals.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CWorkWeek, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(WorkDayData, CObject)
LUMORA_IMPLEMENT_DYNCREATE(WorkWeekData, CObject)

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
        sum += WeekSums(Days).Between(DayIndexOf(a), lastDay);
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
