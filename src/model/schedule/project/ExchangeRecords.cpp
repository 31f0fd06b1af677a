#include "model/schedule/project/ExchangeRecords.h"

#include <cmath>

#include "model/core/Values.h"
#include "model/schedule/places/PlaceArray.h"
#include "platform/Text.h"

namespace lumora {

using T = db::ColumnType;

double CTableRecord::Number(int ordinal) const { return ValueOrZero(At(ordinal).number); }

bool CTableRecord::Date(int ordinal, TimeValue& out) const {
    const db::Value& v = At(ordinal);
    if (!(v.number > 0.0)) return false;
    out = db::WallClockSeconds(v.time);
    return true;
}

bool CTableRecord::Stamp(int ordinal, TimeValue& out) const {
    const db::Value& v = At(ordinal);
    if (v.time.year <= 1970) return false;
    out = db::WallClockSeconds(v.time);
    return true;
}

namespace {

// Column names live as long as the program: the layouts keep pointers.
const wchar_t* Keep(std::wstring name) {
    static std::vector<std::unique_ptr<std::wstring>> names;
    names.push_back(std::make_unique<std::wstring>(std::move(name)));
    return names.back()->c_str();
}

class Builder {
public:
    Builder& Add(const wchar_t* name, T type, int capacity = 0) {
        m_columns.push_back({static_cast<int>(m_columns.size()) + 1, name, type, capacity});
        return *this;
    }
    // prefix1 .. prefixN.
    Builder& Series(const std::wstring& prefix, int count, T type, int capacity = 0) {
        for (int k = 1; k <= count; ++k) Add(Keep(prefix + std::to_wstring(k)), type, capacity);
        return *this;
    }
    // One column per name, each the prefix and the name.
    Builder& Block(const std::wstring& prefix, std::initializer_list<const wchar_t*> names, T type, int capacity = 0) {
        for (const wchar_t* n : names) Add(Keep(prefix + n), type, capacity);
        return *this;
    }
    std::vector<db::Column> Done() { return std::move(m_columns); }

private:
    std::vector<db::Column> m_columns;
};

// The value names of a plan, actual or target block of the element tables,
// in their column order.
const std::initializer_list<const wchar_t*> kElementBlock = {
    L"Amount",    L"DayCapac",      L"HourCapac",  L"Dur",    L"CostAll", L"CostTask", L"CostSubTask", L"CostRes",
    L"IncomeAll", L"IncomeTask",    L"IncomeSubTask", L"IncomeRes", L"Profit", L"UnitCost", L"HourCost", L"Hour",
    L"UnitHour"};
// The same of the assignment and resource tables.
const std::initializer_list<const wchar_t*> kResBlock = {L"Pcs",  L"Hour",   L"Amount", L"UnitHour",
                                                         L"AmountPerTask", L"Dur", L"Cost", L"Income",
                                                         L"Profit", L"UnitCost", L"HourCost"};

}  // namespace

const std::vector<db::Column>& PlaceTableLayout() {
    static const std::vector<db::Column> layout(CPlaceDBRecord::Layout().begin(), CPlaceDBRecord::Layout().end());
    return layout;
}

const std::vector<db::Column>& CTaskDBRecord::TableLayout() {
    // The place table's columns at the same places, dates where it has time
    // stamps, and "vxm_" before every name but the key and base columns;
    // three names are spelt otherwise, and a 241st column follows.
    static const std::vector<db::Column> layout = [] {
        std::vector<db::Column> out;
        for (const db::Column& c : PlaceTableLayout()) {
            db::Column t = c;
            if (t.type == T::Timestamp) t.type = T::Date;
            std::wstring name = c.name;
            if (c.ordinal >= CPlaceDBRecord::kBool1 && c.ordinal < CPlaceDBRecord::kBool1 + 64)
                name = L"Logical" + std::to_wstring(c.ordinal - CPlaceDBRecord::kBool1 + 1);
            else if (name == L"FinishNoEarlier") name = L"FinishNoearlier";
            else if (name == L"PlanIncomeTask") name = L"PlanIncometask";
            if (c.ordinal >= 14) name = L"vxm_" + name;
            t.name = c.ordinal >= 14 ? Keep(name) : c.name;
            out.push_back(t);
        }
        out.push_back({kPlaceType, L"vxm_PlaceType", T::WStr, 25});
        return out;
    }();
    return layout;
}

const std::vector<db::Column>& CResDBRecord::TableLayout() {
    static const std::vector<db::Column> layout =
        Builder()
            .Add(L"ID", T::I4)
            .Add(L"PROJ_ID", T::I4)
            .Add(L"TASK_ID", T::I4)
            .Add(L"RES_NEXT", T::I4)
            .Add(L"RN", T::R8)
            .Add(L"Calendar", T::WStr, 32)
            .Add(L"ProjName", T::WStr, 255)
            .Add(L"Dur_Unit", T::WStr, 7)
            .Add(L"Created", T::Timestamp)
            .Add(L"Changed", T::Timestamp)
            .Add(L"BG_Style", T::WStr, 255)
            .Add(L"TaskName", T::WStr, 255)
            .Add(L"Code", T::WStr, 32)
            .Add(L"Name", T::WStr, 255)
            .Add(L"ResPoolName", T::WStr, 255)
            .Add(L"Unit", T::WStr, 32)
            .Add(L"CostType", T::WStr, 2)
            .Add(L"IncomeType", T::WStr, 2)
            .Block(L"", {L"SolidHours", L"SolidAmount", L"SolidDur", L"SolidCost"}, T::Bool)
            .Add(L"CalcDur", T::WStr, 15)
            .Add(L"CalcHours", T::WStr, 15)
            .Block(L"Plan", kResBlock, T::R8)
            .Add(L"PlanStart", T::Timestamp)
            .Add(L"PlanFinish", T::Timestamp)
            .Block(L"Act", kResBlock, T::R8)
            .Add(L"ActStart", T::Date)
            .Add(L"ActFinish", T::Date)
            .Block(L"Tgt", kResBlock, T::R8)
            .Add(L"TgtStart", T::Date)
            .Add(L"TgtFinish", T::Date)
            .Series(L"Text", 30, T::WStr, 255)
            .Series(L"Number", 30, T::R8)
            .Series(L"Bool", 30, T::Bool)
            .Add(L"Bar", T::WStr, 80)
            .Add(L"Font", T::WStr, 50)
            .Block(L"", {L"ActDurPct", L"ActCostPct", L"ActIncomePct", L"ActProfitPct", L"ActHourPct", L"ActAmountPct"},
                   T::R8)
            .Add(L"ActMoment", T::Timestamp)
            .Add(L"PlanPct", T::R8)
            .Done();
    return layout;
}

const std::vector<db::Column>& CResourcePoolDBRecord::TableLayout() {
    static const std::vector<db::Column> layout =
        Builder()
            .Add(L"ID", T::I4)
            .Add(L"PROJ_ID", T::I4)
            .Add(L"RES_NEXT", T::I4)
            .Add(L"RN", T::R8)
            .Block(L"", {L"Calendar", L"ProjName", L"Dur_Unit"}, T::WStr, 255)
            .Add(L"Created", T::Timestamp)
            .Add(L"Changed", T::Timestamp)
            .Block(L"", {L"BG_Style", L"Proj", L"Code", L"Name"}, T::WStr, 255)
            .Add(L"Availability", T::R8)
            .Block(L"", {L"Unit", L"ResMemo", L"CostType", L"IncomeType"}, T::WStr, 255)
            .Block(L"", {L"SolidHours", L"SolidAmount", L"SolidDur", L"SolidCost"}, T::Bool)
            .Add(L"CalcDur", T::WStr, 255)
            .Add(L"CalcHours", T::WStr, 255)
            .Add(L"CommCost", T::R8)
            .Add(L"ResCurrency", T::WStr, 255)
            .Block(L"Plan", kResBlock, T::R8)
            .Add(L"PlanStart", T::Timestamp)
            .Add(L"PlanFinish", T::Timestamp)
            .Block(L"Act", kResBlock, T::R8)
            .Add(L"ActStart", T::Timestamp)
            .Add(L"ActFinish", T::Timestamp)
            .Block(L"Tgt", kResBlock, T::R8)
            .Add(L"TgtStart", T::Timestamp)
            .Add(L"TgtFinish", T::Timestamp)
            .Series(L"Text", 30, T::WStr, 255)
            .Series(L"Number", 30, T::R8)
            .Series(L"Bool", 30, T::Bool)
            .Add(L"Bar", T::WStr, 255)
            .Add(L"Font", T::WStr, 255)
            .Done();
    return layout;
}

const std::vector<db::Column>& CProjectDBRecord::TableLayout() {
    static const std::vector<db::Column> layout =
        Builder()
            .Block(L"", {L"ID", L"PROJ_ID", L"PROJ_TYPE", L"Dur_Unit"}, T::I4)
            .Add(L"Created", T::Timestamp)
            .Add(L"Changed", T::Timestamp)
            .Block(L"", {L"BG_Style", L"UniqueID", L"Code", L"Name", L"Unit", L"TaskMemo", L"Bar", L"Font", L"Line"},
                   T::WStr, 255)
            .Add(L"BarType", T::I4)
            .Add(L"ALAP", T::WStr, 255)
            .Add(L"Schedule", T::WStr, 255)
            .Add(L"CommCost", T::R8)
            .Add(L"TaskCurrency", T::WStr, 255)
            .Block(L"",
                   {L"LateStart", L"LateFinish", L"MustStart", L"MustFinish", L"StartNoEarlier", L"StartNoLater",
                    L"FinishNoEarlier", L"FinishNoLater", L"StartAlarm", L"FinishAlarm"},
                   T::Timestamp)
            .Block(L"",
                   {L"FreeFloat", L"TotalFloat", L"ActDurPct", L"ActCostPct", L"ActIncomePct", L"ActProfitPct",
                    L"ActHourPct", L"ActAmountPct", L"CommCostPct"},
                   T::R8)
            .Add(L"EarlyStart", T::Timestamp)
            .Add(L"EarlyFinish", T::Timestamp)
            .Block(L"Plan", kElementBlock, T::R8)
            .Add(L"ActStart", T::Timestamp)
            .Add(L"ActFinish", T::Timestamp)
            .Block(L"Act", kElementBlock, T::R8)
            .Add(L"TgtStart", T::Timestamp)
            .Add(L"TgtFinish", T::Timestamp)
            .Block(L"Tgt", kElementBlock, T::R8)
            .Series(L"Text", 30, T::WStr, 255)
            .Series(L"Number", 30, T::R8)
            .Series(L"Bool", 64, T::Bool)
            .Add(L"ActMoment", T::Timestamp)
            .Add(L"Symbol", T::WStr, 255)
            .Add(L"MapData", T::WStr, 2047)
            .Add(L"Address1", T::WStr, 255)
            .Add(L"Address2", T::WStr, 255)
            .Add(L"TimeNow", T::Timestamp)
            .Add(L"UserId", T::WStr, 255)
            .Block(L"", {L"Opened", L"Saved", L"Reserved"}, T::Timestamp)
            .Add(L"ProjMessage", T::WStr, 255)
            .Add(L"ProjMultiProjects", T::WStr, 4095)
            .Add(L"Areas", T::WStr, 255)
            .Add(L"StartPos", T::R8)
            .Add(L"EndPos", T::R8)
            .Done();
    return layout;
}

const std::vector<db::Column>& CLinkDBRecord::TableLayout() {
    static const std::vector<db::Column> layout = Builder()
                                                      .Block(L"", {L"ID", L"PROJ_ID", L"START_ID", L"END_ID"}, T::I4)
                                                      .Add(L"LINK_TYPE", T::WStr, 2)
                                                      .Add(L"LINK_DUR", T::I4)
                                                      .Add(L"LINK_FLOAT", T::I4)
                                                      .Add(L"LINK_CALENDAR", T::WStr, 255)
                                                      .Add(L"LINK_NAME", T::WStr, 255)
                                                      .Add(L"LINK_STYLE", T::WStr, 32)
                                                      .Done();
    return layout;
}

const std::vector<db::Column>& CTaskPoolDBRecord::TableLayout() {
    static const std::vector<db::Column> layout =
        Builder()
            .Add(L"ID", T::I4)
            .Add(L"PROJ_ID", T::I4)
            .Add(L"Name", T::WStr, 255)
            .Add(L"Code", T::WStr, 255)
            .Add(L"PlanAmount", T::R8)
            .Add(L"Unit", T::WStr, 255)
            .Add(L"Resources", T::WStr, 255)
            .Add(L"PlanDayCapac", T::R8)
            .Add(L"PlanUnitCost", T::R8)
            .Block(L"", {L"Line", L"Bar", L"Font"}, T::WStr, 255)
            .Block(L"Plan",
                   {L"CostAll", L"CostRes", L"CostTask", L"CostSubTask", L"IncomeAll", L"IncomeRes", L"IncomeTask",
                    L"IncomeSubTask", L"Profit", L"Hour", L"UnitHour", L"HourCost", L"Dur"},
                   T::R8)
            .Series(L"Text", 30, T::WStr, 255)
            .Series(L"Number", 30, T::R8)
            .Series(L"Bool", 64, T::Bool)
            .Done();
    return layout;
}

std::wstring ExchangeTableSql(const std::wstring& table, const std::vector<db::Column>& layout) {
    auto quote = [](const std::wstring& name) {
        std::wstring q = L"\"";
        for (wchar_t c : name) {
            if (c == L'"') q += L'"';
            q += c;
        }
        return q + L"\"";
    };
    std::wstring sql = L"CREATE TABLE " + quote(table) + L" (";
    for (size_t i = 0; i < layout.size(); ++i) {
        const db::Column& c = layout[i];
        if (i) sql += L", ";
        sql += quote(c.name);
        switch (c.type) {
        case T::I4: sql += L" INTEGER"; break;
        case T::Bool: sql += L" BIT"; break;
        case T::R8: sql += L" FLOAT"; break;
        case T::WStr: sql += L" VARCHAR(" + std::to_wstring(c.capacity) + L")"; break;
        case T::Date:
        case T::Timestamp: sql += L" TIMESTAMP"; break;
        case T::Bytes: sql += L" BLOB"; break;
        }
    }
    return sql + L")";
}

}  // namespace lumora
