#include "model/schedule/fields/FieldTexts.h"

#include <algorithm>

#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/records/StyleCopy.h"
#include "model/records/Styles.h"
#include "model/options/VexoData.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "model/core/Values.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

int FieldDecimalsOf(CBaseData& element, int field) {
    return element.pArray ? std::clamp(element.pArray->GetFieldDecimals(field), 0, 16) : 2;
}

std::wstring DateTextOf(const CBaseArray* list, TimeValue time) {
    if (time < 1) return std::wstring();
    return TIME::Format(time, list && !list->DateFormat.empty() ? list->DateFormat : ProgramDateFormat);
}

std::wstring CurrencySymbolOf(CBaseData& element) {
    CVexoDocBase* doc = element.GetDoc();
    return doc && !doc->CurrencyText.empty() ? doc->CurrencyText : CurrencySymbol;
}

std::wstring MoneyTextOf(CBaseData& element, int field, double value) {
    const std::wstring symbol = CurrencySymbolOf(element);
    std::wstring text;
    CCurrency(value).Format(text, FieldDecimalsOf(element, field), &symbol);
    return text;
}

std::wstring DurationTextOf(CBaseData& element, int field, int64_t seconds) {
    std::wstring text;
    CPeriod(seconds).Format(text, FieldDecimalsOf(element, field), element.GetDurationUnit(), element.GetCalendar());
    return text;
}

int64_t ParseDurationOf(CBaseData& element, const std::wstring& text, int64_t current) {
    int unit = element.GetDurationUnit();
    CPeriod period;
    period.Seconds = current;
    int64_t seconds = current;
    period.Parse(seconds, text, unit, element.GetCalendar(), current, DurationUnit::Day);
    return std::clamp<int64_t>(seconds, -MaxDuration, MaxDuration);
}

std::wstring WithUnitSuffix(std::wstring text, const std::wstring& unit, UnitSuffix s, bool plain) {
    if (text.empty() || s == UnitSuffix::None || TextMode->Numeric || plain || unit.empty() ||
        !Options().ShowQuantityUnits)
        return text;
    switch (s) {
        case UnitSuffix::Unit: return text + L" " + unit;
        case UnitSuffix::PerDay: return text + L" " + unit + L"/" + LoadResString(55);
        case UnitSuffix::PerHour: return text + L" " + unit + L"/" + LoadResString(54);
        case UnitSuffix::HoursPerUnit: return text + L" " + LoadResString(54) + L"/" + unit;
        default: return text;
    }
}

std::wstring MoneyPerUnitText(std::wstring text, const std::wstring& unit, bool plain) {
    if (text.empty() || TextMode->Numeric || plain || unit.empty() || !Options().ShowQuantityUnits ||
        !Options().ShowPriceUnits)
        return text;
    return text + L"/" + unit;
}

std::wstring MoneyPerHourText(std::wstring text, bool plain) {
    if (text.empty() || TextMode->Numeric || plain || !Options().ShowPriceUnits) return text;
    return text + L"/" + LoadResString(54);
}

std::wstring JoinLabelParts(std::initializer_list<std::wstring> parts) {
    std::wstring text;
    bool first = true;
    for (const std::wstring& p : parts) {
        if (!first) text += L"  ";
        text += p;
        first = false;
    }
    return text;
}

void FillUserTextField(CFieldDef* def, int n, bool hasChoices) {
    def->Caption = Format(LoadResString(59), n);
    def->CodeName = Format(L"Text%d", n);
    def->Flags = hasChoices ? 0x10800413 : 0x10800013;
    def->Group = 11;
    def->TextLength = 255;
}

void FillUserNumberField(CFieldDef* def, int n) {
    def->Caption = Format(LoadResString(60), n);
    def->CodeName = Format(L"Number%d", n);
    def->Flags = 0x10000247;
    def->Group = 12;
    def->TextLength = 255;
}

void FillUserFlagField(CFieldDef* def, int n, uint64_t flags) {
    def->Caption = Format(LoadResString(61), n);
    def->CodeName = Format(L"Bool%d", n);
    def->Flags = flags;
    def->Group = 14;
    def->TextLength = 255;
}

void FillUserDateField(CFieldDef* def, int n, bool start) {
    // The caption follows the interface language; the names by which files
    // and formulas know the field do not.
    def->Caption = LoadResString(start ? 42 : 43) + Format(L"%d", n);
    def->CodeName = Format(start ? L"Start%d" : L"Finish%d", n);
    def->ProjectXmlName = def->CodeName;
    def->Flags = start ? 0x1020020b : 0x1040020b;
    def->Group = 16;
    def->TextLength = 255;
}

bool TakeBarStyle(CBar& bar, const CDrawing& style) {
    if (const auto* b = dynamic_cast<const CBar*>(&style)) bar = *b;
    else if (const auto* fill = dynamic_cast<const CFill*>(&style)) static_cast<CFill&>(bar) = *fill;
    else return false;
    bar.DeleteBrush();
    return true;
}

void GiveBarStyle(const CBar& bar, CDrawing& style) {
    if (auto* b = dynamic_cast<CBar*>(&style)) *b = bar;
    else if (auto* fill = dynamic_cast<CFill*>(&style)) *fill = bar;
}

bool CopyBarStyle(CBar& bar, CBaseData& other) {
    const CFill* fill = other.ReadFillStyle();
    return fill && TakeBarStyle(bar, *fill);
}

void CopyStyleField(CBaseData& other, int field, const CStyleFields& own) {
    if (own.fill && field == own.fillField) {
        if (const CFill* f = other.ReadFill()) {
            *own.fill = *f;
            own.fill->DeleteBrush();
        }
    } else if (own.bar && field == own.barField) {
        CopyBarStyle(*own.bar, other);
    } else if (own.font && field == own.fontField) {
        if (const CText* t = other.ReadTextStyle()) *own.font = *t;
    } else if (own.line && field == own.lineField) {
        if (const CLine* l = other.ReadLineStyle()) {
            *own.line = *l;
            own.line->Pen.Reset();
        }
    } else if (own.symbol && field == own.symbolField) {
        if (auto* s = dynamic_cast<const CDrawingSymbol*>(other.ReadStyleObject())) *own.symbol = *s;
    }
}

bool TakeTextStyle(CText& text, const CDrawing& style) {
    const auto* t = dynamic_cast<const CText*>(&style);
    if (!t) return false;
    text = *t;
    text.Font.Reset();
    return true;
}

bool TakeLineStyle(CLine& line, const CDrawing& style) {
    const auto* l = dynamic_cast<const CLine*>(&style);
    if (!l) return false;
    line = *l;
    line.Pen.Reset();
    return true;
}

bool TakeSymbolStyle(CDrawingSymbol& symbol, const CDrawing& style) {
    const auto* s = dynamic_cast<const CDrawingSymbol*>(&style);
    if (!s) return false;
    symbol.Shape = s->Shape;
    symbol.Color = s->Color;
    symbol.LineWidth = s->LineWidth;
    symbol.Size = s->Size;
    return true;
}

}  // namespace lumora
