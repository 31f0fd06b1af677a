#include "model/calendars/Holiday.h"

#include "model/records/BaseArray.h"
#include "model/records/RecordDocument.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/HolidayField.h"
#include "model/records/FieldDef.h"
#include "model/records/StyleKind.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CHoliday, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CMilestoneArray, CHierArray)

namespace {

// The project field of the status date.
constexpr int kStatusDateField = 589;

// The milestone list's field catalogue.
const FieldSpec kFields[CHoliday::kFieldCount] = {
    {L"QumoID", -1, L"Qumo ID", 0, 0, 32, nullptr},
    {L"ID", 57671, nullptr, 0x14000206, 0, 255, L"UID"},
    {L"RN", 57672, nullptr, 0, 0, 255, L"ID"},
    {L"CalendarUID", 729, nullptr, 0, 0, 32, L"CalendarUID"},
    {L"ProjName", 110, nullptr, 0, 0, 255, nullptr},
    {L"Dur_Unit", 32, nullptr, 0, 0, 32, nullptr},
    {L"Created", 33, nullptr, 0, 0, 255, L"CreateDate"},
    {L"Changed", 34, nullptr, 0, 0, 255, nullptr},
    {L"BG_Style", 35, nullptr, 0, 0, 80, nullptr},
    {L"Name", 57645, nullptr, 0x10000013, 0, 255, nullptr},
    {L"StartDate", 42, nullptr, 0x1020020b, 0, 255, nullptr},
    {L"FinishDate", 43, nullptr, 0x1040020b, 0, 255, nullptr},
    {nullptr, 34119, nullptr, 0, 0, 0, nullptr},
    {nullptr, 34120, nullptr, 0, 0, 0, nullptr},
    {L"Fill", 437, nullptr, 0x10040503, 0, 50, nullptr},
    {nullptr, 436, nullptr, 0x10000013, 0, 0, nullptr},
    {nullptr, 71, nullptr, 0x10000413, 0, 0, nullptr},
    {nullptr, 38, nullptr, 0x10020503, 0, 0, nullptr},
    {nullptr, 554, nullptr, 0, 0, 0, nullptr},
    {nullptr, 559, nullptr, 0, 0, 0, nullptr},
    {nullptr, 827, nullptr, 0x10000a03, 0, 0, nullptr},
    {nullptr, 34660, nullptr, 0x10000413, 0, 0, nullptr},
    {nullptr, 34333, nullptr, 0x10000413, 0, 0, nullptr},
    {nullptr, 34334, nullptr, 0x10000413, 0, 0, nullptr},
    {nullptr, 34795, nullptr, 0x10000607, 0, 0, nullptr},
    {L"Pred", 615, nullptr, 0x10000413, 0, 255, L"PredecessorUID"},
    {L"Succ", 616, nullptr, 0x10000413, 0, 255, nullptr},
    {nullptr, 34891, nullptr, 0x10000a03, 0, 0, nullptr},
};

// Choice strings of the display settings and the link kinds.
const int kField16Choices[] = {33247, 33245, 33249, 479};
const int kField18Choices[] = {535, 37, 878};
const int kField19Choices[] = {875, 876, 877};
const int kField21Choices[] = {33245, 540, 541, 34798, 34799};
const int kLinkKindChoices[] = {34414, 905, 602, 906, 34020, 34868, 34869, 34870, 34871};

template <size_t N>
bool PickChoice(const int (&ids)[N], int index, std::wstring& text) {
    if (index < 0 || static_cast<size_t>(index) >= N) return false;
    text = LoadResString(ids[index]);
    return true;
}

// The value whose choice text equals the text; -1 when none.
template <size_t N>
int ChoiceIndex(const int (&ids)[N], const std::wstring& text) {
    for (size_t k = 0; k < N; ++k) {
        if (text == LoadResString(ids[k])) return static_cast<int>(k);
    }
    return -1;
}

CDocumentLink DocumentOf(CHoliday& h) { return h.Document ? h.Document : h.GetDoc(); }

// The task list of the line's project: its own project when set, else the
// document's first.
CBaseArray* TaskListOf(CHoliday& h) {
    CRecordDocument* doc = RecordOf(DocumentOf(h));
    if (!doc) return nullptr;
    int index = -1;
    if (h.Project) index = doc->ProjectList().IndexOf(RecordOf(h.Project));
    return doc->GetDataArray(DataType::Task, index);
}

CCalendar* CalendarOrNull(CBaseData& object) {
    try {
        return object.GetCalendar();
    } catch (const CInvalidArgException&) {
        return nullptr;
    }
}

}  // namespace

// --- Style kinds ---

bool GetFillOrTextStyle(int kind, CDrawing& style, const CFill& fill, const CText& text) {
    if (kind == StyleKind::Bar) {
        if (auto* f = dynamic_cast<CFill*>(&style)) *f = fill;
        return true;
    }
    if (kind == StyleKind::Text) {
        if (auto* t = dynamic_cast<CText*>(&style)) *t = text;
        return true;
    }
    return false;
}

bool SetFillOrTextStyle(int kind, const CDrawing& style, CFill& fill, CText& text) {
    if (kind == StyleKind::Bar) {
        if (const auto* f = dynamic_cast<const CFill*>(&style)) {
            fill = *f;
            fill.DeleteBrush();
        }
        return true;
    }
    if (kind == StyleKind::Text) {
        if (const auto* t = dynamic_cast<const CText*>(&style)) text = *t;
        return true;
    }
    return false;
}

// --- CHoliday ---

CHoliday::CHoliday() = default;

CHoliday::CHoliday(const CHoliday& other) : CBaseHier() {
    *this = other;
    StartInd = 0;
    FinishInd = 0;
    Project = nullptr;
    // The model-object part is new.
    CalendarCache.store(nullptr);
    CalendarId = -1;
}

CHoliday& CHoliday::operator=(const CHoliday& other) {
    if (this == &other) return *this;
    Document = other.Document;
    Field20Flag = other.Field20Flag;
    StartDate = other.StartDate;
    FinishDate = other.FinishDate;
    WorkDay = other.WorkDay;
    Fill = other.Fill;
    Name = other.Name;
    Memo = other.Memo;
    IsMilestone = other.IsMilestone;
    Field16Choice = other.Field16Choice;
    Field21Choice = other.Field21Choice;
    Text = other.Text;
    Field18Choice = other.Field18Choice;
    for (int k = 0; k < 4; ++k) Box[k] = other.Box[k];
    Field19Choice = other.Field19Choice;
    Scale[0] = other.Scale[0];
    Scale[1] = other.Scale[1];
    Setting1 = other.Setting1;
    Setting2 = other.Setting2;
    Setting3 = other.Setting3;
    StartInd = other.StartInd;
    FinishInd = other.FinishInd;
    Angle = other.Angle;
    StartTask = other.StartTask;
    EndTask = other.EndTask;
    Project = other.Project;
    FullVertArea = other.FullVertArea;
    RepeatCount = other.RepeatCount;
    RepeatMonth = other.RepeatMonth;
    RepeatDay = other.RepeatDay;
    RepeatKind = other.RepeatKind;
    // The owning calendar.
    CalendarCache.store(other.CalendarCache.load());
    CalendarId = other.CalendarId;
    return *this;
}

CHoliday::~CHoliday() = default;

void CHoliday::NotifyList() {
    if (m_list) m_list->OnExceptionChanged();
}

bool CHoliday::LinkedDate(uint8_t kind, TimeValue& date) {
    CRecordDocument* doc = RecordOf(DocumentOf(*this));
    if (!doc) return false;
    // The line's own project, else the document's first.
    CBaseData* project = RecordOf(Project);
    if (!project && doc->ProjectList().GetSize() > 0) project = doc->ProjectList().GetAt(0);
    if (!project) return false;
    switch (kind) {
        case LinkProjectStart: {
            date = project->GetStart();
            if (CCalendar* cal = CalendarOrNull(*project)) date = cal->AddWorkTime(date, 0);
            return true;
        }
        case LinkStatusDate: date = project->GetDateValue(kStatusDateField); return true;
        case LinkProjectFinish: {
            date = project->GetFinish();
            if (CCalendar* cal = CalendarOrNull(*project)) date = cal->SubtractWorkTime(date, 0);
            return true;
        }
        case LinkNow: date = TIME::Now(); return true;
        default: break;
    }
    const int taskId = kind <= LinkFinishOfStartTask ? StartTask : EndTask;
    date = 0;
    CBaseArray* tasks = TaskListOf(*this);
    CBaseData* task = tasks ? tasks->FindById(taskId) : nullptr;
    if (task) date = (kind == LinkStartOfStartTask || kind == LinkStartOfEndTask) ? task->GetStart() : task->GetFinish();
    return true;
}

TimeValue CHoliday::LinkedOrStored(uint8_t kind, TimeValue& stored) {
    if (IsMilestone && kind != LinkFixed) {
        if (kind > LinkFinishOfEndTask) return stored = 0;
        TimeValue t;
        if (LinkedDate(kind, t)) stored = t;
    }
    return stored;
}

TimeValue CHoliday::GetLinkedStart() { return LinkedOrStored(StartInd, StartDate); }

TimeValue CHoliday::GetLinkedFinish() { return LinkedOrStored(FinishInd, FinishDate); }

TimeValue CHoliday::ClampStart(TimeValue t) {
    const TimeValue v = IsMilestone ? t : DayStartOf(t);
    if (FinishDate != 0 && v > FinishDate) return StartDate;
    return StartDate = v;
}

TimeValue CHoliday::ClampFinish(TimeValue t) {
    const TimeValue v = IsMilestone ? t : DayStartOf(t) + kSecondsPerDay - 1;
    return FinishDate = v < StartDate ? StartDate : v;
}

bool CHoliday::IsFieldEditable(int field) {
    if (field == 10 && StartInd != LinkFixed) return false;
    if (field == 11 && FinishInd != LinkFixed) return false;
    CFieldDef def;
    GetFieldDef(field, &def);
    return (def.Flags & FieldBit::Editable) != 0;
}

int CHoliday::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(721);
    return IsMilestone ? DataType::Milestone : DataType::Calendar;
}

void CHoliday::FillListFieldDef(int field, CFieldDef* def) {
    def->Reset();
    def->TextLength = 0;
    def->ProjectXmlName.clear();
    if (field >= 0 && field < kFieldCount) ApplyFieldSpec(kFields[field], def);
}

void CHoliday::GetFieldDef(int field, CFieldDef* def) {
    if (pArray) {
        CBaseHier::GetFieldDef(field, def);
        return;
    }
    if (field < 0 || field > 26) {
        def->Reset();
        return;
    }
    FillListFieldDef(field, def);
    switch (field) {
        case HolidayField::StartDate: def->Flags = StartInd > 0 ? 0x1020060a : 0x1020060b; break;
        case HolidayField::FinishDate: def->Flags = FinishInd > 0 ? 0x1040060a : 0x1040060b; break;
        case HolidayField::WorkStarts: def->Flags = IsMilestone ? 0 : 0x1020020b; break;
        case HolidayField::WorkEnds: def->Flags = IsMilestone ? 0 : 0x1040020b; break;
        case HolidayField::LineStyle:
            def->Flags = 0;
            def->TextLength = 32;
            def->ProjectXmlName.clear();
            break;
        case HolidayField::StartLink:
        case HolidayField::FinishLink:
        case HolidayField::Pred:
        case HolidayField::Succ: def->Flags = IsMilestone ? 0x10000413 : 0; break;
        default: break;
    }
}

std::wstring& CHoliday::GetFieldCaptionRef(int) {
    static thread_local std::wstring empty;
    empty.clear();
    return empty;
}

int CHoliday::GetValueCount(int field) {
    switch (field) {
        case HolidayField::Place: return 4;
        case HolidayField::LineKind:
        case HolidayField::LabelPlace:
        case HolidayField::LineStyle: return 3;
        case HolidayField::StartLink:
        case HolidayField::FinishLink: return 9;
        case HolidayField::LabelAngle: return 8;
        default: return CBaseHier::GetValueCount(field);
    }
}

bool CHoliday::ChoiceText(int field, int index, std::wstring& text) {
    switch (field) {
        case HolidayField::Place: return PickChoice(kField16Choices, index, text);
        case HolidayField::LineKind: return PickChoice(kField18Choices, index, text);
        case HolidayField::LabelPlace: return PickChoice(kField19Choices, index, text);
        case HolidayField::LineStyle: return PickChoice(kField21Choices, index, text);
        case HolidayField::StartLink:
        case HolidayField::FinishLink: return PickChoice(kLinkKindChoices, index, text);
        case HolidayField::LabelAngle:
            text = Format(L"%d\u00b0", index * 45);
            return true;
        default: return false;
    }
}

bool CHoliday::IsChoiceField(int field) {
    return field == 16 || field == 18 || field == 19 || (field >= 21 && field <= 24);
}

bool CHoliday::GetValueText(int field, int index, std::wstring& text) {
    if (IsChoiceField(field)) return ChoiceText(field, index, text);
    return CBaseHier::GetValueText(field, index, text);
}

void CHoliday::GetStyleOf(int field, CDrawing& style) {
    if (!GetFillOrTextStyle(field, style, Fill, Text)) CBaseHier::GetStyleOf(field, style);
}

int CHoliday::GetFieldText(int field, std::wstring& text) {
    switch (field) {
        case HolidayField::ID: text = Format(L"%ld", Id); break;
        case HolidayField::Name:
            text = Name;
            ExpandText(text);
            break;
        case HolidayField::StartDate:
        case HolidayField::FinishDate: {
            const TimeValue t = field == 10 ? GetLinkedStart() : GetLinkedFinish();
            text.clear();
            if (t > 0) text = TIME::Format(t, IsMilestone && pArray ? pArray->DateFormat : ProgramDateFormat);
            break;
        }
        case HolidayField::WorkStarts:
        case HolidayField::WorkEnds:
            text.clear();
            for (int i = 0; i < WorkDay.LastInterval && i < 4; ++i) {
                const int32_t v = field == 12 ? WorkDay.Start[i] : WorkDay.End[i];
                if (v <= 0) continue;
                if (field == 13 && (v == kStoredMidnight || v > 86400)) text += L"24:00 ";
                else text += Format(L"%02d:%02d ", v / 3600, (v % 3600) / 60);
            }
            break;
        case HolidayField::Fill: text = Fill.ToString(false); break;
        case HolidayField::Memo: text = Memo; break;
        case HolidayField::Place:
        case HolidayField::LineKind:
        case HolidayField::LabelPlace:
        case HolidayField::LineStyle:
        case HolidayField::StartLink:
        case HolidayField::FinishLink: {
            const int value = field == 16   ? Field16Choice
                              : field == 18 ? Field18Choice
                              : field == 19 ? Field19Choice
                              : field == 21 ? Field21Choice
                              : field == 22 ? StartInd
                                            : FinishInd;
            text.clear();
            ChoiceText(field, value, text);
            break;
        }
        case HolidayField::ShowLabel: text = BoolToText(Field20Flag != 0); break;
        case HolidayField::FullHeight: text = BoolToText(FullVertArea != 0); break;
        case HolidayField::LabelAngle: text = Format(L"%d\u00b0", Angle); break;
        case HolidayField::Pred:
        case HolidayField::Succ: {
            text.clear();
            if (!IsMilestone || !pArray) break;
            CBaseArray* tasks = TaskListOf(*this);
            if (CBaseData* task = tasks ? tasks->FindById(field == 25 ? StartTask : EndTask) : nullptr)
                task->GetLabel(text, 3);
            break;
        }
        default: return CBaseHier::GetFieldText(field, text);
    }
    return 1;
}

void CHoliday::SetStyleOf(int field, const CDrawing& style) {
    if (IsLocked()) return;
    if (ChangeStamping) SetModifiedTime(TIME::Now());
    if (!SetFillOrTextStyle(field, style, Fill, Text)) CBaseHier::SetStyleOf(field, style);
}

bool CHoliday::SetDateValue(int field, TimeValue time) {
    if (field == 10) {
        if (time > FinishDate) ClampFinish(FinishDate - StartDate + time);
        ClampStart(time);
        NotifyList();
    } else if (field == 11) {
        if (time < StartDate) {
            TimeValue start = StartDate - FinishDate + time;
            if (!IsMilestone) start = DayStartOf(start);
            if (start <= FinishDate) StartDate = start;
        }
        ClampFinish(time);
        NotifyList();
    }
    return true;
}

bool CHoliday::SetFieldText(int field, std::wstring& text) {
    switch (field) {
        case HolidayField::Name: Name = text; break;
        case HolidayField::StartDate: {
            const TimeValue t = TIME::Parse(text);
            if (t > FinishDate) ClampFinish(FinishDate - StartDate + t);
            ClampStart(t);
            NotifyList();
            break;
        }
        case HolidayField::FinishDate: {
            const TimeValue t = TIME::Parse(text);
            if (t < StartDate) ClampStart(StartDate - FinishDate + t);
            ClampFinish(t);
            NotifyList();
            break;
        }
        case HolidayField::WorkStarts:
        case HolidayField::WorkEnds: {
            (field == 12 ? WorkDay.Start[0] : WorkDay.End[0]) = ParseClockText(Trim(text));
            WorkDay.CalcWorkTime();
            if (CCalendar* cal = OwnerCalendar()) {
                cal->WorkWeek.CalcWorkTimes();
                if (CRecordDocument* doc = RecordOf(cal->GetDoc())) doc->SetRecalcFlag();
            }
            NotifyList();
            break;
        }
        case HolidayField::Fill:
            Fill.FromString(text);
            Fill.DeleteBrush();
            break;
        case HolidayField::Memo: Memo = text; break;
        case HolidayField::Place: {
            const int k = ChoiceIndex(kField16Choices, text);
            Field16Choice = k > 0 ? k : 0;
            break;
        }
        case HolidayField::LineKind: {
            const int k = ChoiceIndex(kField18Choices, text);
            Field18Choice = k > 0 ? k : 0;
            break;
        }
        case HolidayField::LabelPlace: {
            const int k = ChoiceIndex(kField19Choices, text);
            if (k >= 0) Field19Choice = k;
            break;
        }
        case HolidayField::ShowLabel: Field20Flag = TextToBool(text) ? 1 : 0; break;
        case HolidayField::FullHeight: FullVertArea = TextToBool(text) ? 1 : 0; break;
        case HolidayField::LineStyle: {
            const int k = ChoiceIndex(kField21Choices, text);
            Field21Choice = k > 0 ? k : 0;
            break;
        }
        case HolidayField::StartLink:
        case HolidayField::FinishLink: {
            const int n = GetValueCount(field);
            for (int k = 0; k < n; ++k) {
                std::wstring choice;
                if (GetValueText(field, k, choice) && choice == text) {
                    (field == 22 ? StartInd : FinishInd) = static_cast<uint8_t>(k);
                    break;
                }
            }
            break;
        }
        case HolidayField::LabelAngle: Angle = static_cast<int32_t>(TextToDouble(text)); break;
        case HolidayField::Pred:
        case HolidayField::Succ: {
            if (!IsMilestone || !pArray) break;
            CBaseArray* tasks = TaskListOf(*this);
            if (!tasks) break;
            CBaseData* task = tasks->FindByText(Trim(text), 3);
            (field == 25 ? StartTask : EndTask) = task ? task->Id : -1;
            break;
        }
        default: return CBaseHier::SetFieldText(field, text);
    }
    return true;
}

bool CHoliday::SetStyleFromText(const std::wstring& text, int field) {
    if (field == 14) {
        Fill.FromString(text);
        Fill.DeleteBrush();
    } else if (field == 17) {
        Text.FromString(text);
    }
    return true;
}

void CHoliday::GetLabel(std::wstring& text, int mode) {
    if (mode != 10) {
        CBaseHier::GetLabel(text, mode);
        return;
    }
    text = Trim(FieldText(9) + L"  " + FieldText(10) + L"  " + FieldText(11));
}

void CHoliday::AppendSqlColumns(std::wstring& columns, std::wstring& values) {
    std::wstring times;
    WorkDay.FormatTimes(times);
    columns += L",TIMES";
    values += L",'" + times + L"'";
}

// --- CHolidayArray ---

CHoliday& CHolidayArray::GetAt(int i) {
    if (i < 0 || i >= GetSize()) throw CInvalidArgException("exception index outside the list");
    return *m_items[static_cast<size_t>(i)];
}

const CHoliday& CHolidayArray::GetAt(int i) const {
    if (i < 0 || i >= GetSize()) throw CInvalidArgException("exception index outside the list");
    return *m_items[static_cast<size_t>(i)];
}

int CHolidayArray::Add(const CHoliday& h) {
    InsertAt(GetSize(), h);
    return GetSize() - 1;
}

void CHolidayArray::InsertAt(int i, const CHoliday& h) {
    if (i < 0 || i > GetSize()) throw CInvalidArgException("exception index outside the list");
    auto item = std::make_unique<CHoliday>();
    *item = h;
    item->m_list = m_owner;
    m_items.insert(m_items.begin() + i, std::move(item));
    ++m_version;
}

void CHolidayArray::RemoveAt(int i) {
    if (i < 0 || i >= GetSize()) throw CInvalidArgException("exception index outside the list");
    m_items.erase(m_items.begin() + i);
    ++m_version;
}

void CHolidayArray::RemoveAll() {
    m_items.clear();
    ++m_version;
}

// --- CMilestoneArray ---

CMilestoneArray::CMilestoneArray() : CHierArray(CHoliday::kFieldCount) {
    TypeName = L"Milestone";
    DateFormat = L"%d.%m.%y";
}

CMilestoneArray::~CMilestoneArray() = default;

void CMilestoneArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) {
    columns.clear();
    for (int field : {0, 1, 9, 15, 20, 10, 11, 14, 21, 16, 17, 22, 23, 24}) columns.push_back({field, 40});
}

void CMilestoneArray::GetFieldDef(int field, CFieldDef* def) {
    CHoliday::FillListFieldDef(field, def);
    FinishFieldDef(field, def);
}

CBaseData* CMilestoneArray::NewElement() {
    auto* h = new CHoliday;
    h->IsMilestone = 1;
    h->pArray = this;
    h->Document = GetReachableDoc();
    return h;
}

namespace {
CBaseArray* ProjectTasks(CMilestoneArray& list) {
    CRecordDocument* doc = RecordOf(list.GetReachableDoc());
    if (!doc) return nullptr;
    const int index = list.Project ? doc->ProjectList().IndexOf(RecordOf(list.Project)) : -1;
    return doc->GetDataArray(DataType::Task, index);
}
}  // namespace

int CMilestoneArray::GetValueCount(int field) {
    switch (field) {
        case HolidayField::Place: return 4;
        case HolidayField::LineKind:
        case HolidayField::LabelPlace: return 3;
        case HolidayField::LineStyle: return 5;
        case HolidayField::StartLink:
        case HolidayField::FinishLink: return 9;
        case HolidayField::LabelAngle: return 8;
        case HolidayField::Pred:
        case HolidayField::Succ: {
            CBaseArray* tasks = ProjectTasks(*this);
            return (tasks ? tasks->GetSize() : 0) + 1;
        }
        default: return CHierArray::GetValueCount(field);
    }
}

bool CMilestoneArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    if (CHoliday::IsChoiceField(field)) return CHoliday::ChoiceText(field, index, text);
    switch (field) {
        case HolidayField::Pred:
        case HolidayField::Succ: {
            text.clear();
            if (index <= 0) return true;
            auto* tasks = dynamic_cast<CHierArray*>(ProjectTasks(*this));
            if (!tasks) return false;
            CBaseHier* task = tasks->FirstRoot();
            for (int step = 1; task && step < index; ++step) task = CHierArray::NextInOutline(task);
            if (!task) return false;
            task->GetLabel(text, 3);
            text = Trim(text);
            return true;
        }
        default: return CHierArray::GetValueText(field, index, text, flag);
    }
}

int CMilestoneArray::RemoveAll() { return CHierArray::RemoveAll(); }

void CMilestoneArray::GetClassName(std::wstring& text) { text = LoadResString(619); }

CHoliday* CMilestoneArray::InsertNamed(CHoliday* line) {
    auto taken = [&](const std::wstring& name) {
        for (CBaseData* d : *this) {
            if (d != line && static_cast<CHoliday*>(d)->Name == name) return true;
        }
        return false;
    };
    if (line->Name.empty() || taken(line->Name)) {
        const std::wstring base = line->Name;
        for (int k = base.empty() ? 0 : 1;; ++k) {
            std::wstring candidate = Format(L"%s (%d)", base, k);
            if (!taken(candidate)) {
                line->Name = candidate;
                break;
            }
        }
    }
    if (!line->Document) line->Document = GetReachableDoc();
    Insert(line, nullptr, nullptr, false);
    return line;
}

void CMilestoneArray::CopyFrom(const CBaseDataList& lines) {
    const CDocumentLink doc = GetReachableDoc();
    for (CBaseData* d : lines) {
        auto* source = dynamic_cast<CHoliday*>(d);
        if (!source) continue;
        auto* line = static_cast<CHoliday*>(NewElement());
        *line = *source;
        line->IsMilestone = 1;
        // A line from another document must not point into that document.
        if (line->Document.Get() != doc.Get()) {
            line->Document = doc;
            line->Project = nullptr;
        }
        Add(line);
    }
}

}  // namespace lumora
