#include "model/core/Values.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "platform/Archive.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// "%.*lf" as the user-interface language writes it: the C library of a
// language with a decimal comma writes ",", which the caller then replaces by
// the user's separator; with a decimal point nothing is replaced.
std::wstring FixedText(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    return Format(L"%.*lf", decimals, value);
}

// Inserts a blank before every third digit left of the decimal mark (at
// `mark`); the minus sign stays with its digits.
void Group(std::wstring& text, size_t mark, bool negative) {
    const size_t first = negative ? 1 : 0;
    for (size_t p = mark; p > first + 3;) {
        p -= 3;
        text.insert(p, 1, L' ');
    }
}

// The number written with the language's mark replaced by `separator` where
// the language writes a decimal comma, grouped when asked.
std::wstring LocalNumber(double value, int decimals, const std::wstring& separator, bool grouping) {
    std::wstring text = FixedText(value, decimals);
    const size_t dot = text.find(L'.');
    const size_t mark = dot == std::wstring::npos ? text.size() : dot;
    if (grouping) Group(text, mark, !text.empty() && text[0] == L'-');
    if (LanguageDecimalMark == L',') {
        const size_t at = text.find(L'.');
        if (at != std::wstring::npos) text.replace(at, 1, separator);
    }
    return text;
}

bool HideZeros() { return ValueOptions().HideZeroValues; }

std::wstring WithoutBlanks(const std::wstring& text, bool noBreakSpaces) {
    std::wstring s;
    s.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L' ' || (noBreakSpaces && c == 0xA0)) continue;
        s.push_back(c);
    }
    return s;
}

// The typed-number reader shared by numbers and money amounts.
double ParseWithOperator(double current, const std::wstring& text, bool noBreakSpaces) {
    const std::wstring s = WithoutBlanks(text, noBreakSpaces);
    if (s.empty()) return 0.0;
    if (!TextMode->Storage) {
        switch (s[0]) {
            case L'*': return current * TextToDouble(s.substr(1));
            case L'+': return current + TextToDouble(s.substr(1));
            case L'/': {
                const double divisor = TextToDouble(s.substr(1));
                if (divisor != 0.0) return current / divisor;
                return TextToDouble(s);
            }
            case L'-':
                if (s.size() > 1 && s[1] == L'-') return current - TextToDouble(s.substr(2));
                break;
            default: break;
        }
    }
    return TextToDouble(s);
}

constexpr int kUnitNameIds[8] = {110, 52, 53, 54, 55, 56, 57, 58};

}  // namespace

// --- CNumber ---

std::wstring& CNumber::Format(std::wstring& text, int decimals) const { return Format(text, decimals, TextMode->Grouping); }

std::wstring& CNumber::Format(std::wstring& text, int decimals, bool grouping, bool showZero) const {
    if (!showZero && HideZeros() && !FormulaText && (Value == 0.0 || std::isnan(Value))) {
        text.clear();
        return text;
    }
    if (TextMode->Storage || TextMode->ProjectXml) {
        text = FixedText(Value, decimals < 4 ? 4 : decimals);
        return text;
    }
    text = LocalNumber(Value, decimals, DecimalSeparator, grouping);
    return text;
}

std::wstring& CNumber::FormatPercent(std::wstring& text, int decimals, bool allowOutOfRange) const {
    if (HideZeros() && !FormulaText && Value == 0.0) {
        text.clear();
        return text;
    }
    double v = Value;
    if (!allowOutOfRange) v = std::clamp(v, -100.0, 100.0);
    std::wstring number = FixedText(v, decimals);
    if (LanguageDecimalMark == L',') ReplaceAll(number, L".", L",");
    const bool plain = TextMode->Storage || TextMode->ProjectXml;
    text = number + L' ';
    if (!plain && PercentSign != 0) text.push_back(PercentSign);
    return text;
}

double CNumber::Parse(const std::wstring& text) {
    Value = ParseWithOperator(Value, text, true);
    return Value;
}

void CNumber::WriteNumber(CArchive& ar, const CNumber& number) { ar << number.Value; }

void CNumber::ReadNumber(CArchive& ar, CNumber& number) {
    double v = 0.0;
    ar >> v;
    number.Value = std::isnan(v) ? 0.0 : v;
}

// --- CCurrency ---

std::wstring& CCurrency::Format(std::wstring& text, int decimals, const std::wstring* symbol) const {
    if (HideZeros() && !FormulaText && (Value == 0.0 || std::isnan(Value))) {
        text.clear();
        return text;
    }
    if (TextMode->Storage || TextMode->Exchange) {
        // The machine form: the language's own mark, at least two decimals.
        text = FixedText(Value, decimals < 2 ? 2 : decimals);
        if (LanguageDecimalMark == L',') ReplaceAll(text, L".", L",");
        return text;
    }
    text = LocalNumber(Value, decimals, MoneyDecimalSeparator, TextMode->Grouping);
    if (ValueOptions().AppendCurrencySymbol && symbol && !symbol->empty()) {
        text += L' ';
        text += *symbol;
    }
    return text;
}

double CCurrency::Parse(const std::wstring& text) {
    Value = ParseWithOperator(Value, text, false);
    return Value;
}

// --- CPeriod ---

CPeriod::CPeriod(double seconds) {
    const double t = std::trunc(seconds);
    if (std::isnan(t)) Seconds = 0;
    else if (t >= 2147483648.0) Seconds = MaxDuration;
    else if (t <= -9.2e18) Seconds = INT64_MIN;
    else Seconds = static_cast<int64_t>(t);
}

std::wstring CPeriod::UnitName(int unit) {
    if (unit < 1 || unit > 8) unit = DurationUnit::Day;
    if (unit == DurationUnit::PlainHours) return std::wstring();
    return LoadResString(kUnitNameIds[unit]);
}

double CPeriod::FormatDivisor(int unit, const IWorkLengths* calendar) {
    switch (unit) {
        case DurationUnit::Second: return 1.0;
        case DurationUnit::Minute: return 60.0;
        case DurationUnit::Hour:
        case DurationUnit::PlainHours: return 3600.0;
        case DurationUnit::Week:
            if (calendar) return static_cast<double>(CalendarWeekSeconds(calendar));
            return 144000.0;
        case DurationUnit::Month: return 619200.0;
        case DurationUnit::Year: return 6811200.0;
        default:
            if (calendar) return static_cast<double>(CalendarDayLength(calendar));
            return 28800.0;
    }
}

double CPeriod::ParseFactor(int unit, const IWorkLengths* calendar, double dayLength) {
    switch (unit) {
        case DurationUnit::Default:
            if (calendar) return static_cast<double>(CalendarDayLength(calendar));
            return 1.0;
        case DurationUnit::Second: return 1.0;
        case DurationUnit::Minute: return 60.0;
        case DurationUnit::Hour: return 3600.0;
        case DurationUnit::Week:
            if (calendar) return static_cast<double>(CalendarWeekSeconds(calendar));
            return 604800.0;
        case DurationUnit::Month: return calendar ? 619200.0 : 2592000.0;
        case DurationUnit::Year: return calendar ? 6811200.0 : 31536000.0;
        default:
            if (calendar) return static_cast<double>(CalendarDayLength(calendar));
            return dayLength;
    }
}

namespace {
std::wstring& FormatPeriod(const CPeriod& p, std::wstring& text, int decimals, int unit, const IWorkLengths* calendar,
                           bool forceShow, bool keepSign) {
    if (TextMode->Storage) return p.FormatIso(text);
    if (p.Seconds == 0 && !forceShow && HideZeros()) {
        text.clear();
        return text;
    }
    const bool dayUnit = unit < 1 || unit > 8 || unit == DurationUnit::Day;
    int64_t seconds = p.Seconds;
    if (seconds < 0 && !keepSign && !dayUnit) seconds = 0;
    double divisor = CPeriod::FormatDivisor(unit, calendar);
    // A calendar without working days counts days of the no-calendar length.
    if (divisor == 0.0) divisor = CPeriod::FormatDivisor(unit, nullptr);
    const double value = static_cast<double>(seconds) / divisor;
    // The decimals asked for are the least shown: a duration that they
    // would round (1.5 d as "2 d", 0.4 d as "0 d") shows up to two more,
    // so that a text tells what the plan holds.
    int shown = decimals < 0 ? 0 : decimals;
    if (!TextMode->Exchange) {
        const int most = std::max(shown, 2);
        while (shown < most && std::fabs(value * std::pow(10.0, shown) - std::round(value * std::pow(10.0, shown))) > 1e-6)
            ++shown;
    }
    text = Format(L"%.*lf", shown, value);
    if (LanguageDecimalMark == L',') ReplaceAll(text, L".", L",");
    if (unit == DurationUnit::PlainHours) return text;
    if (TextMode->UnitNames && !TextMode->Exchange && ValueOptions().AppendUnitNames) {
        text += L' ';
        text += CPeriod::UnitName(unit);
    }
    return text;
}
}  // namespace

std::wstring& CPeriod::Format(std::wstring& text, int decimals, int unit, const IWorkLengths* calendar, bool forceShow) const {
    return FormatPeriod(*this, text, decimals, unit, calendar, forceShow, false);
}

std::wstring& CPeriod::FormatIn(std::wstring& text, int decimals, int unit, const IWorkLengths* calendar) const {
    return FormatPeriod(*this, text, decimals, unit, calendar, false, true);
}

std::wstring& CPeriod::FormatIso(std::wstring& text) const {
    const int32_t s = static_cast<int32_t>(Seconds);
    text = lumora::Format(L"PT%dH%dM%dS", s / 3600, (s % 3600) / 60, s % 60);
    return text;
}

int64_t CPeriod::ParseIso(int64_t& result, const std::wstring& text) {
    // Each part is a number followed by its designator; a part that is
    // missing counts 0, so "PT30M" is half an hour.
    int64_t hours = 0, minutes = 0, seconds = 0;
    size_t pos = text.find(L"PT");
    pos = pos == std::wstring::npos ? 0 : pos + 2;
    while (pos < text.size()) {
        size_t used = 0;
        const std::wstring_view rest = std::wstring_view(text).substr(pos);
        const long long v = LeadingInteger(rest);
        while (used < rest.size() && IsSpaceChar(rest[used])) ++used;
        if (used < rest.size() && (rest[used] == L'-' || rest[used] == L'+')) ++used;
        const size_t digits = used;
        while (used < rest.size() && rest[used] >= L'0' && rest[used] <= L'9') ++used;
        // Fractions of a unit are dropped.
        if (used < rest.size() && (rest[used] == L'.' || rest[used] == L',')) {
            ++used;
            while (used < rest.size() && rest[used] >= L'0' && rest[used] <= L'9') ++used;
        }
        if (used == digits || used >= rest.size()) break;
        const wchar_t designator = rest[used];
        if (designator == L'H') hours = v;
        else if (designator == L'M') minutes = v;
        else if (designator == L'S') seconds = v;
        else break;
        pos += used + 1;
    }
    // A damaged or foreign text can hold any number: each part is bounded
    // before the sum, which stays within the duration limit either way.
    auto bound = [](int64_t v, int64_t unit) {
        const int64_t most = MaxDuration / unit + 1;
        return std::clamp<int64_t>(v, -most, most) * unit;
    };
    Seconds = std::clamp<int64_t>(bound(hours, 3600) + bound(minutes, 60) + bound(seconds, 1), -MaxDuration, MaxDuration);
    result = Seconds;
    return Seconds;
}

int64_t CPeriod::Parse(int64_t& result, const std::wstring& text, int& unit, const IWorkLengths* calendar,
                       int64_t overflowValue, int defaultUnit) {
    if (TextMode->Storage) return ParseIso(result, text);
    if (text.empty()) {
        Seconds = 0;
        result = 0;
        return 0;
    }
    // The operation and the day length.
    double dayLength = 28800.0;
    const wchar_t op = text[0];
    bool factor = false;
    std::wstring body = text;
    if (op == L'*' || op == L'/') {
        factor = true;
        body = text.substr(1);
    } else if (op == L'+' || op == L'-') {
        body = text.substr(1);
        dayLength = 86400.0;
    }
    // The unit named in the text, else the given one.
    int found = -1;
    size_t foundAt = std::wstring::npos;
    std::wstring foundName;
    for (int u = 0; u < 8 && found < 0; ++u) {
        std::wstring name = LoadResString(kUnitNameIds[u]);
        if (name.empty()) continue;
        const size_t at = body.find(name);
        if (at != std::wstring::npos) {
            found = u;
            foundAt = at;
            foundName = std::move(name);
        }
    }
    if (found >= 0) unit = found;
    else if (unit == 0) unit = defaultUnit >= 0 ? defaultUnit : 0;
    // The number, read without the unit's name: the letters of a unit
    // ("m" for months, say) must not scale it as a number's suffix would.
    std::wstring numberText = body;
    if (found >= 0) numberText.erase(foundAt, foundName.size());
    double number = TextToDouble(numberText);
    // A factor is a plain number; anything else is in the unit.
    if (!factor) number *= ParseFactor(unit, calendar, dayLength);
    // The operation on the current duration.
    double value;
    const double current = static_cast<double>(Seconds);
    switch (op) {
        case L'*': value = current * number; break;
        case L'+': value = number + current; break;
        case L'-': value = current - number; break;
        case L'/': {
            Seconds = number != 0.0 ? static_cast<int64_t>(std::trunc(current / number)) : 0;
            result = Seconds;
            return Seconds;
        }
        default: value = number; break;
    }
    // Beyond the limit: the value for overflow.
    if (value > 288000000.0 || std::isnan(value)) Seconds = overflowValue;
    else Seconds = value <= -9.2e18 ? INT64_MIN : static_cast<int64_t>(std::trunc(value));
    result = Seconds;
    return Seconds;
}

double CPeriod::Ratio(int64_t part) const {
    if (part == 0 && Seconds == 0) return 1.0;
    if (part > Seconds) return 1.0;
    if (Seconds == 0) return 0.0;
    return static_cast<double>(part) / static_cast<double>(Seconds);
}

// --- CDateFmt ---

const wchar_t* const CDateFmt::kPatterns[16] = {
    L"%d.%m.%y", L"%d.%b.%Y", L"%y.%m.%d", L"%Y.%b.%d", L"%d.%m", L"%d.%b", L"%m.%y", L"%b.%Y",
    L"%W.%y",    L"%y",       L"%Y",       L"%m",       L"%b",    L"%W",    L"%d",    L"%Y.%m.%d",
};

const wchar_t CDateFmt::kSeparators[8] = {L'.', L',', L';', L':', L'/', L'\\', L'-', L' '};

void CDateFmt::Build(std::wstring& text, int formatIndex, int separator, int weekdayPosition, int timePart) {
    static const wchar_t* const times[4] = {L"", L"%H", L"%H:%M", L"%H:%M:%S"};
    const wchar_t* time = timePart >= 1 && timePart <= 3 ? times[timePart] : L"";
    std::wstring p;
    if (formatIndex >= 0 && formatIndex <= 16 && separator >= 0 && separator <= 7) {
        if (formatIndex <= 15) {
            if (weekdayPosition == 1) p = L"%a ";
            p += kPatterns[formatIndex];
        } else {
            p = L"%d.%m.%Y";
        }
        for (wchar_t& c : p) {
            if (c == L'.') c = kSeparators[separator];
        }
        if (weekdayPosition == 2) p += L" %a";
        if (*time) {
            p += L' ';
            p += time;
        }
    } else if (formatIndex == 17) {
        if (weekdayPosition == 2) p = L"%a";
        if (timePart > 0) p += L' ';
        p += time;
    } else {
        return;
    }
    text = p;
    Pattern = p;
}

void CDateFmt::Serialize(CArchive& ar) {
    // A damaged record is reported like any other archive error instead of
    // leaving the rest of the stream to be misread.
    ar.Io(FormatIndex);
    ar.Io(Pattern);
    ar.Io(Separator);
    ar.Io(WeekdayPosition);
    ar.Io(TimePart);
}

// --- Options and calendar lengths ---

namespace {
std::atomic<const CValueOptions*> g_valueOptions{nullptr};
}

const CValueOptions& ValueOptions() {
    static const CValueOptions defaults;
    const CValueOptions* current = g_valueOptions.load(std::memory_order_acquire);
    return current ? *current : defaults;
}

void SetValueOptions(const CValueOptions* options) { g_valueOptions.store(options, std::memory_order_release); }

int64_t CalendarWeekSeconds(const IWorkLengths* calendar) { return calendar ? calendar->WeekWorkSeconds() : 144000; }

int64_t CalendarDayLength(const IWorkLengths* calendar) { return calendar ? calendar->DayWorkSeconds() : 28800; }

}  // namespace lumora
