#include "views/timescale/TimeTableData.h"

#include <cwchar>
#include <utility>

#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace lumora {

namespace {

CVexoArchive* Rev153(CVexoArchive& ar) { return ar.GetLink(CVexoArchive::Rev153); }
CVexoArchive* Rev200(CVexoArchive& ar) { return ar.GetLink(CVexoArchive::Rev200); }

// A stored count of records that follow in `records`.
int32_t ReadCountInt(CVexoArchive& ar, CVexoArchive& records, size_t minBytes) {
    int32_t n = 0;
    ar.Io(n);
    records.CheckCount(n, minBytes);
    return n < 0 ? 0 : n;
}

// The key's last entry as a decimal integer; every entry of the key goes.
bool TakeProperty(CPropertyBag& bag, const std::wstring& key, int32_t& value) {
    bool found = false;
    std::wstring text;
    for (size_t k = bag.size(); k-- > 0;) {
        if (bag[k].Name.Str() != key) continue;
        if (!found) text = Trim(bag[k].Value);
        found = true;
        bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(k));
    }
    value = static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 10));
    return found;
}

// The smallest stored graph field: a fill's kind, five ints, two doubles
// and the kind.
constexpr size_t kMinFieldBytes = 4 + 5 * 4 + 2 * 8 + 4;

void SerializeFilter(CVexoArchive& ar, CVexoFieldFilter& f) {
    ar.Io(f.Kind).Io(f.TextIndex);
    if (ar.IsStoring()) ar << f.Text;
    else ar >> f.Text;
    ar.Io(f.Extra);
}

}  // namespace

CGraphField& CGraphField::operator=(const CGraphField& other) {
    if (this == &other) return *this;
    Conditions = other.Conditions;
    Target = other.Target;
    WidensRange = other.WidensRange;
    Number1 = other.Number1;
    Number2 = other.Number2;
    Mark = other.Mark;
    Option = other.Option;
    FieldNo = other.FieldNo;
    Fill = other.Fill;
    Flag11 = other.Flag11;
    Flag12 = other.Flag12;
    Flag13 = other.Flag13;
    Flag14 = other.Flag14;
    Kind = other.Kind;
    Text = other.Text;
    Scheduling = other.Scheduling;
    FieldFilters = other.FieldFilters;
    FieldArray = other.FieldArray;
    Properties = other.Properties;
    return *this;
}

void CGraphField::Serialize(CVexoArchive& ar) {
    const bool storing = ar.IsStoring();
    const int32_t rev = ar.GetRevision();
    Fill.SerializeStyle(ar);
    ar.Io(FieldNo).Io(Flag11).Io(Flag12).Io(Flag13).Io(Flag14);
    ar.Io(Number1).Io(Number2);
    ar.Io(Kind);
    if (rev > 22) Text.SerializeStyle(ar);
    if (rev > 138) ar.Io(Option);

    if (CVexoArchive* r153 = Rev153(ar); r153 && rev >= 169) {
        // From revision 174 the count joins the filters in their stream.
        CVexoArchive& countIn = rev >= 174 ? *r153 : ar;
        if (storing) {
            int32_t n = static_cast<int32_t>(FieldFilters.size());
            countIn.Io(n);
            for (CVexoFieldFilter& f : FieldFilters) SerializeFilter(*r153, f);
        } else {
            // Source, list, an empty value and the fourth int.
            for (int32_t k = ReadCountInt(countIn, *r153, 13); k > 0; --k) {
                CVexoFieldFilter f;
                SerializeFilter(*r153, f);
                FieldFilters.push_back(std::move(f));
            }
        }
    }
    if (CVexoArchive* r200 = Rev200(ar); r200 && rev >= 226) SerializeProperties(ar, *r200);
}

void CGraphField::SerializeProperties(CVexoArchive& ar, CVexoArchive& rev200) {
    static const std::wstring kOverLoads = L"OverLoads", kOnSchedule = L"OnSchedule", kScheduling = L"Scheduling";
    if (ar.IsStoring()) {
        // The three members travel in the bag only while it is written.
        SetProperty(kOverLoads, std::to_wstring(OverLoads ? 1 : 0));
        SetProperty(kOnSchedule, std::to_wstring(OnSchedule ? 1 : 0));
        SetProperty(kScheduling, std::to_wstring(Scheduling));
        int32_t n = static_cast<int32_t>(Properties.size());
        rev200.Io(n);
        for (StringData& p : Properties) p.Serialize(rev200);
        int32_t unused = 0;
        for (const std::wstring* key : {&kOverLoads, &kOnSchedule, &kScheduling}) TakeProperty(Properties, *key, unused);
        return;
    }
    for (int32_t k = ReadCountInt(rev200, rev200, 2); k > 0; --k) {
        StringData p;
        p.Serialize(rev200);
        Properties.push_back(std::move(p));
    }
    int32_t value = 0;
    TakeProperty(Properties, kOverLoads, value);
    OverLoads = value != 0;
    TakeProperty(Properties, kOnSchedule, value);
    OnSchedule = value != 0;
    if (TakeProperty(Properties, kScheduling, value)) Scheduling = value;
}

CTimeTableData& CTimeTableData::operator=(const CTimeTableData& other) {
    if (this == &other) return *this;
    Line = other.Line;
    Text = other.Text;
    PeriodUnit = other.PeriodUnit;
    DisplayMode = other.DisplayMode;
    LayoutMode = other.LayoutMode;
    CumulativeMode = other.CumulativeMode;
    ChartMode = other.ChartMode;
    SelectionOnly = other.SelectionOnly;
    MatrixOption1 = other.MatrixOption1;
    MatrixOption2 = other.MatrixOption2;
    std::vector<std::unique_ptr<CGraphField>> copies;
    copies.reserve(other.Fields.size());
    for (const auto& f : other.Fields) {
        auto copy = std::make_unique<CGraphField>(*f);
        // The per-paint numbers, the mark and the conditions start afresh in
        // a copied record.
        copy->Number1 = copy->Number2 = 0;
        copy->Mark = 0;
        copy->Conditions.clear();
        copies.push_back(std::move(copy));
    }
    Fields = std::move(copies);
    return *this;
}

CGraphField* CTimeTableData::GetField(int index) const {
    if (index < 0 || index >= FieldCount()) throw CInvalidArgException("graph field index");
    return Fields[static_cast<size_t>(index)].get();
}

void CTimeTableData::MoveFieldUp(int index) {
    if (index < 1 || index >= FieldCount()) throw CInvalidArgException("graph field index");
    std::swap(Fields[static_cast<size_t>(index) - 1], Fields[static_cast<size_t>(index)]);
}

void CTimeTableData::MoveFieldDown(int index) {
    if (index < 0 || index + 1 >= FieldCount()) throw CInvalidArgException("graph field index");
    std::swap(Fields[static_cast<size_t>(index)], Fields[static_cast<size_t>(index) + 1]);
}

void CTimeTableData::Serialize(CVexoArchive& ar) {
    const bool storing = ar.IsStoring();
    const int32_t rev = ar.GetRevision();
    ar.Io(ValueMin).Io(ValueMax);
    ar.Io(PeriodUnit);
    ar.Io(DisplayMode).Io(LayoutMode).Io(CumulativeMode).Io(ChartMode).Io(SelectionOnly);
    if (storing) {
        int32_t n = FieldCount();
        ar.Io(n);
        for (auto& f : Fields) f->Serialize(ar);
    } else {
        RemoveAllFields();
        for (int32_t k = ReadCountInt(ar, ar, kMinFieldBytes); k > 0; --k) {
            auto f = std::make_unique<CGraphField>();
            f->Serialize(ar);
            Fields.push_back(std::move(f));
        }
    }
    CVexoArchive* r153 = Rev153(ar);
    CVexoArchive* flagsIn = r153 ? (rev < 190 ? &ar : r153) : nullptr;
    if (flagsIn && rev > 186) flagsIn->Io(ValueFlags);
    if (flagsIn && rev > 187) {
        // Bit 0 says whether running sums restart; the unit itself rides in
        // bits 8 to 15, which readers of the bare bit leave alone.
        int32_t word = 0;
        if (storing) {
            word = (ValuesMode != 0 ? 1 : 0) | (MatrixSwitch ? 2 : 0) | (UnitAxis ? 4 : 0);
            if (ValuesMode > 1 && ValuesMode <= 0xFF) word |= ValuesMode << 8;
        }
        flagsIn->Io(word);
        if (!storing) {
            const int32_t unit = (word >> 8) & 0xFF;
            ValuesMode = (word & 1) ? (unit > 1 ? unit : 1) : 0;
            MatrixSwitch = (word & 2) ? 1 : 0;
            UnitAxis = (word & 4) ? 1 : 0;
        }
    }
    if (!storing) PendingRefresh = 1;
    if (rev > 21) {
        Line.SerializeStyle(ar);
        Text.SerializeStyle(ar);
    }
}

void CGraphData::Serialize(CVexoArchive& ar) {
    const bool storing = ar.IsStoring();
    CTimeTableData::Serialize(ar);
    int32_t word = 0;
    if (storing) word = (GraphOption != 0 ? 1 : 0) + (SideBySide ? 2 : 0) + (FixedScale ? 4 : 0) + (OnEachRow ? 8 : 0);
    ar.Io(word);
    if (!storing) {
        GraphOption = word & 1;
        SideBySide = (word & 2) ? 1 : 0;
        FixedScale = (word & 4) ? 1 : 0;
        OnEachRow = (word & 8) ? 1 : 0;
    }
    ar.Io(GraphMode).Io(GraphStyle);
    ar.Io(ScaleMax).Io(ScaleMin).Io(ScaleStep);
    GraphFill.SerializeStyle(ar);
    if (ar.Above(23)) {
        GraphLine.SerializeStyle(ar);
        GraphText.SerializeStyle(ar);
    }
}

}  // namespace lumora
