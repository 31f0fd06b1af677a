// A resource's record in the document file: eight values as named
// properties, then the fixed record with its revision rules.
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/core/TextUtil.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Text.h"

namespace lumora {

namespace {

void PutPoolProperties(CResourcePool& r) {
    r.SetProperty(L"Inherit", Format(L"%d", r.Inherit ? 1 : 0));
    r.SetProperty(L"CostStyle", StoredNumberText(r.CostStyle));
    r.SetProperty(L"IncomeStyle", StoredNumberText(r.IncomeStyle));
    r.SetProperty(L"UnitIncome", StoredNumberText(r.Plan.UnitIncome));
    r.SetProperty(L"HourIncome", StoredNumberText(r.Plan.HourIncome));
    r.SetProperty(L"Overload", StoredNumberText(static_cast<double>(r.OverloadWord())));
    r.SetProperty(L"InUse", r.InUse ? L"1" : L"0");
    r.SetProperty(L"TaskCal", r.TaskCalendar ? L"1" : L"0");
}

void TakePoolProperties(CResourcePool& r) {
    r.Inherit = PropertyInt(r, L"Inherit") != 0;
    r.CostStyle = static_cast<int32_t>(StoredTextToDouble(PropertyView(r, L"CostStyle")));
    r.IncomeStyle = static_cast<int32_t>(StoredTextToDouble(PropertyView(r, L"IncomeStyle")));
    r.Plan.UnitIncome = ValueOrZero(StoredTextToDouble(PropertyView(r, L"UnitIncome")));
    r.Plan.HourIncome = ValueOrZero(StoredTextToDouble(PropertyView(r, L"HourIncome")));
    r.SetOverloadWord(static_cast<uint32_t>(static_cast<int64_t>(StoredTextToDouble(PropertyView(r, L"Overload")))));
    TextFormScope plain(&TextForm::Storage, true);
    const std::wstring inUse = PropertyText(r, L"InUse");
    if (!inUse.empty()) r.InUse = TextToBool(inUse);
    const std::wstring cal = PropertyText(r, L"TaskCal");
    if (!cal.empty()) r.TaskCalendar = TextToBool(cal);
}

}  // namespace

void CResourcePool::Serialize(CVexoArchive& ar) {
    const bool storing = ar.IsStoring();
    if (storing) PutPoolProperties(*this);
    CBaseHier::Serialize(ar);
    if (!storing) TakePoolProperties(*this);

    ar.Io(Code);
    ar.Io(Name);
    ar.Io(Unit);
    ar.Io(ResMemo);
    ar.Io(CostType);
    ar.Io(ReservedText1);
    ar.Io(SolidHours);
    ar.Io(SolidAmount);
    ar.Io(SolidDur);
    ar.Io(SolidCost);
    ar.Io(CalcDur);
    ar.Io(CalcHours);
    if (!storing) {
        Code = Trim(Code);
        Unit = Trim(Unit);
    }
    for (int i = 0; i < ResField::UserFields; ++i) {
        std::wstring& text = Text[static_cast<size_t>(i)];
        ar.Io(text);
        if (!storing && pArray && !ExchangeTextMode()) pArray->AddToValueList(i, text);
    }
    IoNumberBlock(ar, Number.data(), ResField::UserFields, !storing && !ar.Above(44));
    for (bool& b : Bool) ar.Io(b);
    if (ar.Above(8)) ar.Io(IncomeType);
    if (ar.Above(69)) IoNumber(ar, Availability);
    if (ar.Above(84)) IoTime(ar, ActMoment);
    if (ar.Above(102)) {
        IoNumber(ar, DefUnitCost);
        IoNumber(ar, DefHourCost);
        IoNumber(ar, CalcUnitIncome);
        IoNumber(ar, CalcHourIncome);
        Rem.Serialize(ar);
    }
    if (ar.Above(98)) Bar.SerializeStyle(ar);
    else static_cast<CFill&>(Bar).SerializeStyle(ar);
    Font.SerializeStyle(ar);
    Plan.Serialize(ar);
    Act.Serialize(ar);
    Tgt.Serialize(ar);
    if (ar.Above(66)) Symbol.SerializeStyle(ar);
    if (ar.Above(119)) {
        ar.Io(MapData);
        ar.Io(Address1);
        ar.Io(Address2);
    }
    if (ar.Above(144)) ar.Io(BarText);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev153, 166)) IoNumber(*a, PlanPct);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev200, 199)) a->Io(ReservedText2);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev256, 271)) a->Io(Type);
}

void CResourcePool::InitFromAssignment(const CRes& a) {
    SetName(a.Name);
    SetCode(a.Code);
    Unit = Trim(a.Unit);
    DurationUnit = a.DurationUnit;
    CalendarId = a.CalendarId;
    CalendarCache.store(nullptr);
    CostType = a.CostType;
    IncomeType = a.IncomeType;
    BarText = a.BarText;
    Type = a.Type;
    TaskCalendar = a.TaskCalendar;
    CostStyle = a.CostStyle;
    IncomeStyle = a.IncomeStyle;
    Plan.HourIncome = ValueOrZero(a.Plan.HourIncome);
    Plan.UnitIncome = ValueOrZero(a.Plan.UnitIncome);
    Plan.AmountPerTask = ValueOrZero(a.Plan.AmountPerTask);
    SolidHours = a.SolidHours;
    SolidAmount = a.SolidAmount;
    SolidDur = a.SolidDur;
    SolidCost = a.SolidCost;
    CalcDur = a.CalcDur;
    CalcHours = a.CalcHours;
    if (CalcHours == 0) Plan.Hour = 0;
    Bar = a.Bar;
    Bar.DeleteBrush();
    Font = a.Font;
    SetFill(a.Fill());
    Symbol.Size = a.Symbol.Size;
    Symbol.Shape = 0;
    Symbol.Color = 0xff000000;
    Symbol.LineWidth = 3;
    if (MapData.empty()) MapData = a.MapData;
    Address1 = a.Address1;
    Address2 = a.Address2;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i].empty()) Text[i] = a.Text[i];
    }
    for (size_t i = 0; i < Bool.size(); ++i) Bool[i] = a.Bool[i];
}

void CResourcePool::ReadDatabaseRow(const CResourcePoolRow& row) {
    Id = row.Id;
    std::wstring text = row.Name;
    SetFieldText(ResField::Name, text);
    text = row.Code;
    SetFieldText(ResField::Code, text);
    Plan.Amount = ValueOrZero(row.PlanAmount);
    Unit = Trim(row.Unit);
    Bar.FromString(row.BarStyle);
    Font.FromString(row.TextStyle);
    Plan.UnitCost = ValueOrZero(row.PlanUnitCost);
    // The table numbers the modes from another origin.
    if (!row.AmountMode.empty() && row.AmountMode[0] == L'0') CalcDur = 1;
    else if (!row.AmountMode.empty() && row.AmountMode[0] == L'1') CalcDur = 2;
    else ParseAmountMode(row.AmountMode, true);
    if (row.HourMode.empty()) CalcHours = 0;
    else if (row.HourMode[0] == L'0') CalcHours = 1;
    else if (row.HourMode[0] == L'1') CalcHours = 2;
    else ParseHourMode(row.HourMode, true);
    for (size_t i = 0; i < Text.size(); ++i) {
        Text[i] = row.Text[i];
        Number[i].Value = ValueOrZero(row.Number[i]);
        Bool[i] = row.Bool[i] != 0;
    }
}

}  // namespace lumora
