#include "model/schedule/places/Place.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/records/DateKind.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/records/archive/VexoArchive.h"
#include "model/records/LabelForm.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CPlace, CBaseHier)

namespace {

// Numbers and money in their archive form (a NaN reads as 0).
void IoDouble(CVexoArchive& ar, CNumber& n) {
    if (ar.IsStoring()) ar << n;
    else ar >> n;
}

void IoDouble(CVexoArchive& ar, CCurrency& n) {
    CNumber v(n.Value);
    IoDouble(ar, v);
    n.Value = v.Value;
}

// A property written only when the text is not empty.
void PutProperty(CBaseData& d, const wchar_t* key, const std::wstring& text) {
    if (!text.empty()) d.SetProperty(key, text);
}

std::wstring TakeProperty(const CBaseData& d, const wchar_t* key) {
    std::wstring v;
    return d.FindProperty(key, v, true) ? v : std::wstring();
}

// The project field of the status date.
constexpr int kStatusDateField = 589;

// The property keys of Place4 to Place6.
const wchar_t* const kDeepPlaceKeys[3] = {L"Place3", L"Place4", L"Place5"};

int64_t Clamp(double seconds) {
    if (!(seconds > 0)) return 0;
    return seconds >= static_cast<double>(MaxDuration) ? MaxDuration : static_cast<int64_t>(seconds);
}

}  // namespace

int CPlace::PlaceTextField(int k) {
    static const int fields[kLevels] = {Place1Field, Place2Field, Place3Field, Place4Field, Place5Field, Place6Field};
    return k >= 1 && k <= kLevels ? fields[k - 1] : -1;
}

CPlace::CPlace() {
    Plan.Dur = 288000;
    Bar.SetColor(0xFFFFFFFFu);
    // The pole-space catalogue is built with the first pole spaces: most
    // places never have any, and loading builds many places.
    PoleSpace.TypeName = L"PoleSpace";
}

CPlace::~CPlace() = default;

CPlaceArray* CPlace::GetPlaceArray() const { return dynamic_cast<CPlaceArray*>(pArray); }

CPlace* CPlace::ParentPlace() const { return static_cast<CPlace*>(Parent); }

// --- Slots ---

int CPlace::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(71);
    return DataType::Place;
}

bool CPlace::IsFieldEditable(int field) {
    if (field < 0) return true;
    CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
    if (doc && doc->EditLock) return field == NameField || field == ExtentField;
    if (IsLocked()) return false;
    if (pArray && pArray->HasFieldText(field)) return false;
    if (field >= Text1Field && field < Text1Field + kTexts) return true;
    if (field >= Bool1Field && field < Bool1Field + 64) return true;
    switch (field) {
        case DurUnitField:
        case FillField:
        case UniqueIDField:
        case CodeField:
        case NameField:
        case UnitField:
        case MemoField:
        case BarField:
        case FontField:
        case LineField:
        case ExtentField:
            return true;
        default:
            break;
    }
    return (field >= 32 && field <= 39) || (field >= 331 && field <= 333) || (field >= StartPosField && field <= PoleStepField);
}

TimeValue CPlace::GetStart() { return TaskStart >= 1 ? TaskStart : Plan.Start; }

TimeValue CPlace::GetFinish() { return TaskFinish >= 1 ? TaskFinish : Plan.Finish; }

CPeriod CPlace::GetDuration() { return CPeriod(CapDuration(Plan.Dur < 0 ? 0 : Plan.Dur)); }

TimeValue CPlace::GetStartOrFinish(int which) {
    TimeValue kept = 0;
    switch (which) {
        case DateKind::PlanStart: return ALAP ? LateStart : Plan.Start;
        case DateKind::PlanFinish: return ALAP ? LateFinish : Plan.Finish;
        case DateKind::Progress: {
            // The status date of the project the place list belongs to.
            CProject* project = pArray ? pArray->Project : nullptr;
            if (!project) {
                CVexoDocBase* doc = GetDoc();
                project = doc ? doc->GetProject(0) : nullptr;
            }
            return project ? project->GetDateValue(kStatusDateField) : 0;
        }
        default: return DateKind::SpanDate(*this, which, kept) ? kept : 0;
    }
}

void CPlace::GetStartFinish(TimeValue& start, TimeValue& finish) {
    start = GetStart();
    finish = GetFinish();
}

void CPlace::GetStartFinish(int field, TimeValue& start, TimeValue& finish) {
    if (ALAP && field >= FirstPlanField && field <= LastPlanField) {
        start = LateStart;
        finish = LateFinish;
        return;
    }
    GetStartFinish(start, finish);
}

void CPlace::GetLabel(std::wstring& text, int mode) {
    switch (mode) {
        case LabelForm::Row: text = OutlineNumber + L"  " + Code + L"  " + Name; break;
        case LabelForm::NameText:
            // The text of the name field: the path of names unless plain
            // texts are asked for.
            text = TextMode->Storage || TextMode->Exchange || TextMode->Numeric ? Name : FullText(1);
            break;
        case LabelForm::CodeName: text = Code + L"  " + Name; break;
        case LabelForm::IdAndPlace: text = Name; break;
        case LabelForm::IdAndFullPlace: text = Name.empty() ? Code : Name; break;
        case LabelForm::Listed: text = OutlineNumber + L" " + Code + L"  " + Name; break;
        case LabelForm::Details: GetFullText(text, 0); break;
        case LabelForm::FullPath: GetFullText(text, 1); break;
        default:
            if (mode >= 0 && mode <= 9) text = Code + L" " + Name;
            break;
    }
    text = Trim(text);
}

void CPlace::AppendSqlColumns(std::wstring& columns, std::wstring& values) {
    CVexoDocBase* doc = GetDoc();
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    columns += L",PROJ_ID, ID";
    values += Format(L",%d, %d", project ? project->Id : 0, Id);
}

int CPlace::GetTargetState() const {
    if (Tgt.Start == 0 || Tgt.Start == Plan.Start) return 1;
    return Plan.Start < Tgt.Start ? 0 : 2;
}

// --- Identity and texts ---

void CPlace::CopyFrom(const CPlace& o) {
    LateStart = o.LateStart;
    LateFinish = o.LateFinish;
    MustStart = o.MustStart;
    MustFinish = o.MustFinish;
    StartNoEarlier = o.StartNoEarlier;
    StartNoLater = o.StartNoLater;
    FinishNoEarlier = o.FinishNoEarlier;
    FinishNoLater = o.FinishNoLater;
    StoredFlagD = o.StoredFlagD;
    StoredFlagE = o.StoredFlagE;
    CommCost = o.CommCost;
    CommCostPct.SetValue(o.CommCostPct.Value);
    Code = o.Code;
    UniqueID = o.UniqueID;
    Name = o.Name;
    BarText = o.BarText;
    OutlineNumber = o.OutlineNumber;
    Bar = o.Bar;
    Font = o.Font;
    Line = o.Line;
    SetFill(o.Fill());
    Unit = o.Unit;
    PlaceMemo = o.PlaceMemo;
    Plan.Assign(o.Plan);
    Act.Assign(o.Act);
    Rem.Assign(o.Rem);
    Tgt.Assign(o.Tgt);
    IsCollapsed = o.IsCollapsed;
    Text = o.Text;
    for (int k = 0; k < kNumbers; ++k) Number[k].SetValue(o.Number[k].Value);
    MapData = o.MapData;
    Address1 = o.Address1;
    Address2 = o.Address2;
    RegisterText = o.RegisterText;
    StartPos.SetValue(o.StartPos.Value);
    EndPos.SetValue(o.EndPos.Value);
    PoleStep.SetValue(o.PoleStep.Value);
    PoleSteps = o.PoleSteps;
    Extent.SetValue(o.Extent.Value);
    SetQumoId(o.QumoId());
}

bool CPlace::MatchesPlace(const CPlace& o) const {
    if (!EqualsNoCase(Name, o.Name) || !EqualsNoCase(MatchText, o.MatchText)) return false;
    for (int k = 0; k < kLevels; ++k) {
        if (!EqualsNoCase(PlaceTexts[k], o.PlaceTexts[k])) return false;
    }
    return true;
}

const std::wstring& CPlace::OwnText(int index) const {
    static const std::wstring none;
    switch (index) {
        case 0: return Code;
        case 1: return Name;
        case 2: return Unit;
        case 3: return PlaceMemo;
        case 4: return MatchText;
        default: return none;
    }
}

void CPlace::GetFullText(std::wstring& text, int index) const {
    std::vector<const CPlace*> path;
    // A parent chain longer than the list would be a loop.
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 1 : 1u << 20;
    for (const CPlace* p = ParentPlace(); p && path.size() < cap; p = p->ParentPlace()) path.push_back(p);
    text.clear();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        text += (*it)->OwnText(index);
        text += L'>';
    }
    text += OwnText(index);
}

void CPlace::SetCodeAndPropagate(const std::wstring& text, bool setCode) {
    if (setCode) Code = Trim(text);
    // Depth first over the subtree below.
    std::vector<CPlace*> stack;
    if (HasChildren()) stack.push_back(static_cast<CPlace*>(FirstChild));
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 1 : 1u << 20;
    size_t visited = 0;
    while (!stack.empty() && visited <= cap) {
        CPlace* p = stack.back();
        stack.pop_back();
        ++visited;
        if (CPlace* next = static_cast<CPlace*>(p->NextSibling())) stack.push_back(next);
        if (p->HasChildren()) stack.push_back(static_cast<CPlace*>(p->FirstChild));
        CPlace* parent = p->ParentPlace();
        if (parent && parent->Level >= 0 && parent->Level < kLevels) p->PlaceTexts[static_cast<size_t>(parent->Level)] = parent->Name;
    }
}

void CPlace::SetName(const std::wstring& text) {
    Name = text;
    if (CPlaceArray* list = GetPlaceArray()) list->UpdatePlaceTexts();
}

// --- Relational row ---

void CPlace::LoadFromRecord(const CPlaceDBRecord& row) {
    auto text = [&row](int ordinal) -> const std::wstring& { return row.At(ordinal).text; };
    auto time = [&row](int ordinal, TimeValue& target) {
        TimeValue t = 0;
        if (CPlaceDBRecord::ToTime(row.At(ordinal).time, t)) target = t;
    };
    const int unit = GetPlaceArray() ? GetPlaceArray()->RowDurationUnit : 0;
    auto duration = [&row, unit](int ordinal, int64_t& target) {
        const double v = ValueOrZero(row.At(ordinal).number);
        if (unit == 0) target = Clamp(std::trunc(v * 28800.0));
        else if (unit == 2) target = Clamp(std::trunc(v));
    };
    auto numbers = [&row](BASECALC& b, int first) {
        // The amount and the day capacity, then (after the hour capacity and
        // the duration) the totals, the profit, the rates and the hours.
        double* targets[] = {&b.Amount, &b.DayCapac, &b.CostAll, &b.CostTask, &b.CostSubTask, &b.CostRes,
                             &b.IncomeAll, &b.IncomeTask, &b.IncomeSubTask, &b.IncomeRes, &b.Profit, &b.UnitCost,
                             &b.HourCost, &b.Hour, &b.UnitHour};
        const int offsets[] = {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        for (int k = 0; k < 15; ++k) *targets[k] = ValueOrZero(row.At(first + offsets[k]).number);
    };

    Id = row.Id();
    OutlineNumber = text(15);
    SetDurationUnitByName(text(10));
    SetCodeAndPropagate(text(18), true);
    SetName(text(19));
    Unit = Trim(text(20));
    RecalcValues();
    time(39, MustStart);
    time(40, MustFinish);
    time(56, Plan.Start);
    time(57, Plan.Finish);
    time(37, LateStart);
    time(38, LateFinish);
    duration(61, Plan.Dur);
    duration(80, Act.Dur);
    duration(99, Tgt.Dur);
    numbers(Plan, 58);
    time(75, Act.Start);
    time(76, Act.Finish);
    numbers(Act, 77);
    time(94, Tgt.Start);
    time(95, Tgt.Finish);
    numbers(Tgt, 96);
    for (int k = 0; k < kTexts; ++k) Text[static_cast<size_t>(k)] = text(CPlaceDBRecord::kText1 + k);
    for (int k = 0; k < 3; ++k) PlaceTexts[static_cast<size_t>(k)] = text(CPlaceDBRecord::kPlace1 + k);
}

// --- Archive form ---

void CPlace::Serialize(CVexoArchive& ar) {
    const bool storing = ar.IsStoring();
    const bool compact = ar.ForceFlat;
    if (storing) {
        // A cleared pole list must not come back from an earlier save.
        if (!PoleSteps.empty()) SetProperty(L"PoleSteps", PoleSteps);
        else RemoveProperty(L"PoleSteps");
        for (int k = 0; k < 3; ++k) PutProperty(*this, kDeepPlaceKeys[k], PlaceTexts[static_cast<size_t>(3 + k)]);
    }
    CBaseHier::Serialize(ar);
    if (!storing) {
        PoleSteps = TakeProperty(*this, L"PoleSteps");
        for (int k = 0; k < 3; ++k) PlaceTexts[static_cast<size_t>(3 + k)] = TakeProperty(*this, kDeepPlaceKeys[k]);
    }

    ar.Io(UniqueID);
    ar.Io(Code);
    ar.Io(Name);
    ar.Io(Unit);
    ar.Io(PlaceMemo);
    if (!storing) {
        Code = Trim(Code);
        Unit = Trim(Unit);
        Name = Trim(Name);
    }
    if (!compact) {
        for (TimeValue* t : {&LateStart, &LateFinish, &MustStart, &MustFinish, &StartNoEarlier, &StartNoLater, &FinishNoEarlier,
                             &FinishNoLater})
            ar.Io(*t);
        ar.Io(StoredFlagA);
        ar.Io(StoredFlagB);
        IoPeriod(ar, StoredPeriodA);
        IoPeriod(ar, StoredPeriodB);
        ar.Io(Schedule);
        ar.Io(ALAP);
        IoTime(ar, StartAlarm);
        IoTime(ar, FinishAlarm);
        IoDouble(ar, CommCost);
        for (CNumber* n : {&CommCostPct, &ActDurPct, &ActCostPct, &ActIncomePct, &ActProfitPct, &ActHourPct, &ActAmountPct})
            IoDouble(ar, *n);
        ar.Io(StoredIntA);
        ar.Io(StoredFlagC);
        ar.Io(StoredFlagD);
        ar.Io(StoredFlagE);
        ar.Io(BarType);
        if (storing) ar.Write(RawBlock.data(), RawBlock.size());
        else ar.Read(RawBlock.data(), RawBlock.size());
    }

    CPlaceArray* list = GetPlaceArray();
    for (int k = 0; k < kTexts; ++k) {
        ar.Io(Text[static_cast<size_t>(k)]);
        if (!storing && list && !TextMode->Numeric) list->AddLoadedText(k, Text[static_cast<size_t>(k)]);
    }

    // The user numbers: from revision 45 a mask of the numbers that are not
    // 0 and those numbers, before it all thirty.
    const bool maskForm = ar.Above(44);
    if (!compact) {
        if (maskForm) {
            if (storing) {
                int32_t mask = 0;
                for (int k = 0; k < kStoredNumbers; ++k) {
                    if (Number[k].Value != 0) mask |= int32_t(1) << k;
                }
                ar << mask;
                for (int k = 0; k < kStoredNumbers; ++k) {
                    if (mask & (int32_t(1) << k)) ar << Number[k];
                }
            } else {
                int32_t mask = 0;
                ar >> mask;
                for (int k = 0; k < kStoredNumbers; ++k) {
                    if (mask & (int32_t(1) << k)) ar >> Number[k];
                    else Number[k].Value = 0;
                }
            }
        } else {
            for (int k = 0; k < kStoredNumbers; ++k) IoDouble(ar, Number[k]);
        }
    }
    // The flags: from revision 45 one 64-bit set, before it one byte each.
    if (maskForm) {
        ar.Io(Bools);
    } else if (storing) {
        for (int k = 1; k <= 64; ++k) ar << static_cast<uint8_t>(GetBool(k) ? 1 : 0);
    } else {
        for (int k = 1; k <= 64; ++k) {
            uint8_t b = 0;
            ar >> b;
            SetBool(k, b != 0);
        }
    }
    if (ar.Above(42)) IoTime(ar, ActMoment);
    if (ar.Above(78)) {
        for (int k = 0; k < 3; ++k) ar.Io(PlaceTexts[static_cast<size_t>(k)]);
    }
    if (!compact) {
        Plan.Serialize(ar);
        Act.Serialize(ar);
        Rem.Serialize(ar);
        Tgt.Serialize(ar);
    }
    if (ar.Above(14)) {
        Bar.SerializeStyle(ar);
        Font.SerializeStyle(ar);
        Line.SerializeStyle(ar);
    }
    if (ar.Above(66)) Symbol.SerializeStyle(ar);
    if (ar.Above(119)) {
        ar.Io(MapData);
        ar.Io(Address1);
        ar.Io(Address2);
    }
    if (CVexoArchive* rev153 = ar.LinkAbove(CVexoArchive::Rev153, 162)) IoDouble(*rev153, Extent);
    if (CVexoArchive* rev200 = ar.LinkAbove(CVexoArchive::Rev200, 199)) {
        rev200->Io(RegisterText);
        if (ar.Above(212)) {
            IoDouble(*rev200, StartPos);
            IoDouble(*rev200, EndPos);
        }
        if (ar.Above(213)) IoDouble(*rev200, PoleStep);
    }

    // The fixed start and finish are kept: they are editable and drive the
    // scheduling passes.
    if (ar.GetRevision() == 219) {
        StartPos.Value = 0;
        EndPos.Value = 0;
    }
    if (!storing && !compact) BuildPoleSpaces();
}

}  // namespace lumora
