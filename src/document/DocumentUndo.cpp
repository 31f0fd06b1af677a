// Undo and redo: the stack of steps, the recording operations of each kind
// and the apply that exchanges a step's state with the current one.
//
// Every apply first captures the current state of the step's target with
// the kind's own recording operation, then loads the step's state, and the
// step takes the capture over: the same step then returns to the other
// side. Targets are addresses (Undo.h) resolved at every apply; a step whose
// target is gone is dropped. A load that fails part-way puts the capture
// back, so that the document is as it was before the apply. A whole-model
// image made of the model as a complete run left it holds what that run
// wrote, and the refresh after its apply takes it instead of running.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "document/ElementsUndo.h"
#include "document/UndoNames.h"
#include "document/DocumentMemo.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/CalendarPointers.h"
#include "model/core/Globals.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/options/VexoData.h"
#include "platform/Deflate.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/SlabPool.h"
#include "platform/Text.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/resources/Target.h"

namespace lumora {

namespace {

// Marks the state image of a collection or an item (and a snapshot's);
// read back and discarded, never compared.
constexpr wchar_t kStateTag[] = L"Karvo Lumora state image 1.0                            ";
static_assert(sizeof(kStateTag) / sizeof(wchar_t) - 1 == 56, "the tag is 56 characters");

// What a task's state step keeps beside its items (the step's number): the
// task's own record, and the project's week tasks. A typed task pool
// changes the record and makes assignments and week tasks, which typing the
// old text again would neither take back nor give back.
constexpr uint32_t kWithRecord = 1, kWithWeekTasks = 2;

// The fields whose typed text changes more of the task than the field, with
// what their step keeps.
uint32_t TaskFieldStepParts(int field) {
    switch (field) {
        case TaskField::Resources:
        case TaskField::Efforts: return kWithRecord;
        case TaskField::Code:
        case TaskField::TaskPoolName:
        case TaskField::Name1:
        case TaskField::Name2:
        case TaskField::Name3:
        case TaskField::Name4:
        case TaskField::Name5: return kWithRecord | kWithWeekTasks;
        default: return 0;
    }
}

// The parts of a task's state step after its items, written or read.
void SerializeTaskParts(CVexoArchive& ar, CTask& task, uint32_t parts) {
    if (parts & kWithWeekTasks) {
        CTaskArray* list = task.TaskList();
        if (!list || !list->Project) throw CArchiveException(CArchiveException::badIndex, "the task belongs to no project");
        list->Project->WeekTasks.SerializeState(ar);
    }
    if (!(parts & kWithRecord)) return;
    CTaskPool* before = task.TaskPool;
    task.Serialize(ar);
    // A pool's totals follow its tasks only when they are recalculated.
    if (ar.IsLoading() && task.TaskPool != before) {
        if (before) before->RecalcTotals();
        if (task.TaskPool) task.TaskPool->RecalcTotals();
    }
}

// A whole-document step without a caption says what it holds; string 110
// reads "Default", which names no change.
int DefaultCaptionOf(int kind) {
    switch (kind) {
        case UndoKind::Model: return 62262;
        case UndoKind::Settings: return 62263;
        case UndoKind::Forms: return 62264;
        default: return 62261;
    }
}
constexpr int kDroppedMessage = 62150;
constexpr int kFailedMessage = 62151;
// The old text of a field keeps the time of day and six decimals.
constexpr wchar_t kFieldDateFormat[] = L"%d.%m.%y %H:%M";
constexpr int kFieldDecimals = 6;

bool IsRegisterCode(int code) {
    return code == DataType::TaskRegister || code == DataType::ResourceRegister ||
           code == DataType::ProjectRegister || code == DataType::PlaceRegister;
}

// The archive of a step's state: the program's own layout with every field
// of every revision in line, as an image of the program's own.
void PrepareArchive(CVexoArchive& ar, CVexoDoc& doc) {
    ar.Version.SetCurrent();
    ar.LinkAllToSelf();
    ar.UndoImageFlag = 1;
    ar.InMemoryCopy = true;
    // Steps never leave memory: large lists are read back side by side.
    ar.RangedRecords = true;
    ar.Document = &doc;
}

// The field's text (and exact value) as a field step keeps it.
struct FieldValue {
    std::wstring text;
    std::optional<TimeValue> date;
    std::optional<double> number;
    std::wstring exactText;
};

// Enough decimals that "%.*f" of a value of 1 and above reads back as the
// same double (collections may cap them at 16, which still holds).
constexpr int kExactDecimals = 17;

FieldValue ReadField(CBaseData& object, int field) {
    FieldValue v;
    CFieldDefBits flags = 0;
    CBaseArray* list = object.pArray;
    {
        std::optional<ValueGuard<std::wstring>> keep;
        if (list) {
            CFieldDef def;
            list->GetFieldDef(field, &def);
            flags = def.Flags;
            keep.emplace(list->DateFormat, kFieldDateFormat);
        }
        ValueGuard<int> decimals(DecimalsOverride, kFieldDecimals);
        object.GetFieldText(field, v.text);
    }
    if (flags & FieldBit::Date) {
        v.date = object.GetDateValue(field);
    } else if (flags & FieldBit::Number) {
        v.number = object.GetFieldValue(field);
        ValueGuard<int> decimals(DecimalsOverride, kExactDecimals);
        object.GetFieldText(field, v.exactText);
    }
    return v;
}

// Sets the field from its text as an edit would, then gives it its exact
// value where the text rounded it: a date by its seconds, a number by the
// text of all its digits.
void WriteField(CBaseData& object, int field, const FieldValue& v) {
    std::wstring text = v.text;
    object.SetFieldText(field, text);
    if (v.date && object.GetDateValue(field) != *v.date) object.SetDateValue(field, *v.date);
    if (v.number && !v.exactText.empty() && object.GetFieldValue(field) != *v.number) {
        text = v.exactText;
        object.SetFieldText(field, text);
    }
    object.Modified = true;
}

// Deflates a step's state while it is written: the archive passes its
// bytes on in blocks, which helper threads compress side by side, so that
// a large state is never held whole. The blocks join into one zlib stream;
// a state of one block is what compress2 gives. At the step's low level a
// block compresses faster than it is written, so the compressors take a
// share of the processors, not all of them.
class ImageWriter {
public:
    ImageWriter(CVexoArchive& ar, bool large)
        : m_ar(ar), m_threads(large ? CCompressThreads::ShareCount() : 1), m_writer(CUndo::kLevel, &m_threads) {
        m_ar.SetSink(&m_writer, CZlibStreamWriter::kBlockBytes);
    }
    ~ImageWriter() { m_ar.SetSink(nullptr, 0); }
    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;

    // The image: the raw length, then the stream.
    std::vector<uint8_t> Finish() {
        m_ar.Flush();
        const std::vector<uint8_t> stream = m_writer.Finish();
        std::vector<uint8_t> image(8 + stream.size());
        const uint64_t raw = m_writer.RawLength();
        for (int k = 0; k < 8; ++k) image[static_cast<size_t>(k)] = static_cast<uint8_t>(raw >> (8 * k));
        std::memcpy(image.data() + 8, stream.data(), stream.size());
        return image;
    }

private:
    CVexoArchive& m_ar;
    CCompressThreads m_threads;  // before the writer, which waits for its blocks
    CZlibStreamWriter m_writer;
};

// While a whole-document step is read, the slots of the old tasks,
// assignments and links stay with their pools for the new ones: the blocks
// the old objects leave are neither given back to the system nor mapped
// and faulted in afresh.
class KeepPooledSlots {
public:
    KeepPooledSlots() {
        for (const std::type_info* cls : {&typeid(CTask), &typeid(CRes), &typeid(CLink)}) {
            if (CSlabPool* pool = CSlabPool::ForClass(*cls)) {
                pool->Reserve(0, nullptr);
                m_pools.push_back(pool);
            }
        }
    }
    ~KeepPooledSlots() {
        for (CSlabPool* pool : m_pools) pool->EndReserve(nullptr);
    }
    KeepPooledSlots(const KeepPooledSlots&) = delete;
    KeepPooledSlots& operator=(const KeepPooledSlots&) = delete;

private:
    std::vector<CSlabPool*> m_pools;
};

// How long the value lists of the document's own lists are, which the
// lists of projects lend theirs from; they only grow while a step is read.
class SharedChoiceMarks {
public:
    SharedChoiceMarks(CVexoDoc& doc, const std::vector<CBaseArray*>& lists)
        : m_doc(doc), m_settingsChanged(doc.SettingsChanged), m_lookupIndex(doc.LookupIndexFlag) {
        for (CBaseArray* list : lists) {
            if (!list) continue;
            std::vector<size_t> sizes;
            for (const auto& values : list->ValueLists) sizes.push_back(values.size());
            m_marks.emplace_back(list, std::move(sizes));
        }
    }
    // Drops what was added since, and the marks it set.
    void Restore() {
        for (auto& [list, sizes] : m_marks) {
            for (size_t k = 0; k < sizes.size() && k < list->ValueLists.size(); ++k) {
                if (list->ValueLists[k].size() > sizes[k]) list->ValueLists[k].resize(sizes[k]);
            }
        }
        m_doc.SettingsChanged = m_settingsChanged;
        m_doc.LookupIndexFlag = m_lookupIndex;
    }

private:
    CVexoDoc& m_doc;
    bool m_settingsChanged;
    bool m_lookupIndex;
    std::vector<std::pair<CBaseArray*, std::vector<size_t>>> m_marks;
};

// zlib cannot inflate to more than about 1,032 times its input.
constexpr uint64_t kMaxRatio = 1040;

// A loading archive over a step's image, or null when the image is refused
// before anything is read: its lengths do not fit, or a small stream does
// not inflate. A large image is inflated on a helper thread while it is
// read; its damage then comes from the read or from FinishLoad.
std::unique_ptr<CVexoArchive> OpenImage(const std::vector<uint8_t>& image, CVexoDoc& doc) {
    if (image.size() < 8) return nullptr;
    uint64_t raw = 0;
    for (int k = 0; k < 8; ++k) raw |= static_cast<uint64_t>(image[static_cast<size_t>(k)]) << (8 * k);
    const uint64_t packed = image.size() - 8;
    if (raw > CVexoDoc::kMaxImageBytes || raw > packed * kMaxRatio + 64) return nullptr;
    std::unique_ptr<CVexoArchive> ar;
    try {
        ar = std::make_unique<CVexoArchive>(
            std::make_unique<CZlibStreamReader>(image, 8, static_cast<size_t>(packed), raw, L"undo"));
    } catch (const std::exception&) {
        return nullptr;
    }
    PrepareArchive(*ar, doc);
    return ar;
}

}  // namespace

// --- The record ---

void CUndo::TakeOver(CUndo& capture) {
    Image = std::move(capture.Image);
    RunResults = capture.RunResults;
    Id = capture.Id;
    Number = capture.Number;
    IdList = std::move(capture.IdList);
    Order = std::move(capture.Order);
    Target = capture.Target;
    OldText = std::move(capture.OldText);
    OldDate = capture.OldDate;
    OldValue = capture.OldValue;
    Outline = std::move(capture.Outline);
    ExactText = std::move(capture.ExactText);
}

std::vector<uint8_t> CUndo::Pack(const std::vector<uint8_t>& state, int level) {
    uLongf packed = compressBound(static_cast<uLong>(state.size()));
    std::vector<uint8_t> image(8 + packed);
    const uint64_t raw = state.size();
    for (int k = 0; k < 8; ++k) image[static_cast<size_t>(k)] = static_cast<uint8_t>(raw >> (8 * k));
    if (compress2(image.data() + 8, &packed, state.data(), static_cast<uLong>(state.size()), level) != Z_OK)
        throw std::bad_alloc();
    image.resize(8 + packed);
    return image;
}

bool CUndo::Unpack(const std::vector<uint8_t>& image, std::vector<uint8_t>& state, uint64_t limit) {
    state.clear();
    if (image.size() < 8) return false;
    uint64_t raw = 0;
    for (int k = 0; k < 8; ++k) raw |= static_cast<uint64_t>(image[static_cast<size_t>(k)]) << (8 * k);
    if (raw > limit) return false;
    state.resize(static_cast<size_t>(raw));
    uLongf made = static_cast<uLongf>(raw);
    const int rc = uncompress(state.data(), &made, image.data() + 8, static_cast<uLong>(image.size() - 8));
    if (rc != Z_OK || made != raw) {
        state.clear();
        return false;
    }
    return true;
}

// --- Targets ---

std::vector<CBaseArray*> CVexoDoc::DocumentLists() {
    std::vector<CBaseArray*> lists = {m_projects.get(), m_calendars.get(), m_milestones.get(), EffortPools()};
    for (int code : {DataType::TaskPool, DataType::Resource, DataType::Place, DataType::Area, DataType::SupplyPool,
                     DataType::WeekTaskPool})
        lists.push_back(CVexoDocBase::GetDataArray(code, -1));
    return lists;
}

std::vector<CBaseArray*> CVexoDoc::ProjectLists(CProject& p) {
    return {&p.Tasks,   &p.Assignments, &p.Links,  &p.Actuals,         &p.Efforts,  &p.Supplies, &p.WeekTasks,
            &p.Places,  &p.Targets,     &p.Budget, &p.CalculationRows, &p.Progress, &p.Notes};
}

CUndoAddress CVexoDoc::AddressOf(CObject* target) {
    CUndoAddress a;
    if (!target) return a;
    auto projectOf = [&](int index) -> CProject* {
        if (index == -2) return MasterProject;
        return index >= 0 && index < m_projects->GetSize() ? static_cast<CProject*>(m_projects->GetAt(index)) : nullptr;
    };
    const int projectCount = m_projects->GetSize();
    auto locate = [&](CBaseArray* list, CUndoAddress& out) {
        const auto docLists = DocumentLists();
        for (size_t k = 0; k < docLists.size(); ++k) {
            if (docLists[k] == list) {
                out.Kind = CUndoAddress::What::Collection;
                out.Member = static_cast<int>(k);
                return true;
            }
        }
        for (int j = -2; j < projectCount; ++j) {
            if (j == -1) continue;
            CProject* p = projectOf(j);
            if (!p) continue;
            const auto lists = ProjectLists(*p);
            for (size_t k = 0; k < lists.size(); ++k) {
                if (lists[k] == list) {
                    out.Kind = CUndoAddress::What::Collection;
                    out.Project = j;
                    out.Member = static_cast<int>(k);
                    return true;
                }
            }
        }
        const int code = list->GetTypeCode();
        if (IsRegisterCode(code) && GetDataArray(code, list->GetRegisterIndex()) == list) {
            out.Kind = CUndoAddress::What::Register;
            out.TypeCode = code;
            out.Register = list->GetRegisterIndex();
            return true;
        }
        return false;
    };
    if (auto* list = dynamic_cast<CBaseArray*>(target)) {
        if (locate(list, a)) return a;
    } else if (auto* item = dynamic_cast<CBaseData*>(target)) {
        for (int j = -2; j < projectCount; ++j) {
            CProject* p = j == -1 ? nullptr : projectOf(j);
            if (!p) continue;
            if (item == &p->SummaryTask || item == &p->DefaultTask) {
                a.Kind = CUndoAddress::What::Embedded;
                a.Project = j;
                a.Member = item == &p->SummaryTask ? 0 : 1;
                return a;
            }
        }
        if (item->pArray && locate(item->pArray, a)) {
            a.Kind = a.Kind == CUndoAddress::What::Register ? CUndoAddress::What::Register : CUndoAddress::What::Item;
            a.Id = item->Id;
            if (a.Kind == CUndoAddress::What::Item) return a;
            a = CUndoAddress();
        }
    }
    a.Kind = CUndoAddress::What::Object;
    a.Object = target;
    return a;
}

CObject* CVexoDoc::Resolve(const CUndoAddress& a) {
    auto project = [&]() -> CProject* {
        if (a.Project == -2) return MasterProject;
        return a.Project >= 0 && a.Project < m_projects->GetSize() ? static_cast<CProject*>(m_projects->GetAt(a.Project))
                                                                    : nullptr;
    };
    auto collection = [&]() -> CBaseArray* {
        if (a.Project == -1) {
            const auto lists = DocumentLists();
            return a.Member >= 0 && static_cast<size_t>(a.Member) < lists.size() ? lists[static_cast<size_t>(a.Member)]
                                                                                 : nullptr;
        }
        CProject* p = project();
        if (!p) return nullptr;
        const auto lists = ProjectLists(*p);
        return a.Member >= 0 && static_cast<size_t>(a.Member) < lists.size() ? lists[static_cast<size_t>(a.Member)]
                                                                             : nullptr;
    };
    switch (a.Kind) {
        case CUndoAddress::What::Document: return nullptr;  // not an object: see ResolveStep
        case CUndoAddress::What::Collection: return collection();
        case CUndoAddress::What::Item: {
            CBaseArray* list = collection();
            return list ? list->FindById(a.Id) : nullptr;
        }
        case CUndoAddress::What::Embedded: {
            CProject* p = project();
            if (!p) return nullptr;
            return a.Member == 0 ? static_cast<CObject*>(&p->SummaryTask) : &p->DefaultTask;
        }
        case CUndoAddress::What::Register: return GetDataArray(a.TypeCode, a.Register);
        case CUndoAddress::What::Object: return a.Object;
        case CUndoAddress::What::None: break;
    }
    return nullptr;
}

void CVexoDoc::ForgetObjectTargets() {
    for (auto& r : UndoStack) {
        if (r->Target.Kind == CUndoAddress::What::Object) r->Target.Object = nullptr;
        for (auto& part : r->Parts)
            if (part->Target.Kind == CUndoAddress::What::Object) part->Target.Object = nullptr;
    }
}

namespace {

CUndo::Stamp StampOf(const CBaseData& element) {
    const auto* task = dynamic_cast<const CTask*>(&element);
    return {element.Changed, task ? task->ChangedBy.str() : std::wstring()};
}

void PutStamp(CBaseData& element, CUndo::Stamp&& stamp) {
    element.Changed = stamp.Changed;
    if (auto* task = dynamic_cast<CTask*>(&element)) task->ChangedBy = std::move(stamp.ChangedBy);
}

}  // namespace

void CVexoDoc::RecordStamps(CUndo& r, CObject* target) {
    r.SummaryStamps.clear();
    for (CBaseData* d : *m_projects) r.SummaryStamps.push_back(StampOf(static_cast<CProject*>(d)->SummaryTask));
    auto* element = dynamic_cast<CBaseData*>(target);
    if (element && !dynamic_cast<CProject*>(element)) r.TargetStamp = StampOf(*element);
    else r.TargetStamp.reset();
}

void CVexoDoc::ExchangeStamps(CUndo& r, CObject* target) {
    auto* element = dynamic_cast<CBaseData*>(target);
    if (element && r.TargetStamp) {
        CUndo::Stamp now = StampOf(*element);
        PutStamp(*element, std::move(*r.TargetStamp));
        r.TargetStamp = std::move(now);
    }
    const size_t n = std::min(r.SummaryStamps.size(), static_cast<size_t>(m_projects->GetSize()));
    for (size_t k = 0; k < n; ++k) {
        CTask& summary = static_cast<CProject*>(m_projects->GetAt(static_cast<int>(k)))->SummaryTask;
        CUndo::Stamp now = StampOf(summary);
        PutStamp(summary, std::move(r.SummaryStamps[k]));
        r.SummaryStamps[k] = std::move(now);
    }
}

// --- The stack ---

bool CVexoDoc::UndoRecording() const { return !Options().DisableUndo && !UndoSuppressed; }

namespace {
constexpr int32_t kSavedStateLost = -2;
// The oldest step went off the stack: the positions after it move down one,
// and a saved state from before it is out of reach.
void OldestStepGone(int32_t& saved) {
    if (saved >= -1) --saved;
}
}  // namespace

void CVexoDoc::SetModifiedFlag(bool value) {
    if (value) ForgetAppliedImage();
    if (value && !m_commit && !UndoBatch && !IsUndoRestoring() && !m_inUpkeep && !Loading)
        SavedUndoPosition = kSavedStateLost;
    Modified = value;
}

void CVexoDoc::DropRedoSteps() {
    ForgetAppliedImage();
    const size_t keep = static_cast<size_t>(std::max(UndoPosition + 1, 0));
    // The saved state lay among the steps that redo would have applied.
    if (SavedUndoPosition > UndoPosition) SavedUndoPosition = kSavedStateLost;
    if (UndoStack.size() > keep) UndoStack.erase(UndoStack.begin() + static_cast<ptrdiff_t>(keep), UndoStack.end());
}

CUndo* CVexoDoc::PushUndo(std::unique_ptr<CUndo> record) {
    const int depth = Options().UndoDepth;
    if (depth < 1 || !record) return nullptr;
    ForgetAppliedImage();
    UndoStack.push_back(std::move(record));
    CUndo* stored = UndoStack.back().get();
    if (UndoStack.size() > static_cast<size_t>(depth) + 1) {
        UndoStack.erase(UndoStack.begin());
        OldestStepGone(SavedUndoPosition);
    } else {
        ++UndoPosition;
    }
    RefreshUndoLists();
    return stored;
}

void CVexoDoc::ClearUndoStack() {
    ForgetAppliedImage();
    UndoStack.clear();
    UndoPosition = -1;
    SavedUndoPosition = Modified ? kSavedStateLost : -1;
    RefreshUndoLists();
}

std::vector<std::wstring> CVexoDoc::UndoCaptions() const {
    std::vector<std::wstring> out;
    for (int i = std::min<int>(UndoPosition, static_cast<int>(UndoStack.size()) - 1); i >= 0; --i)
        out.push_back(UndoStack[static_cast<size_t>(i)]->Caption);
    return out;
}

std::vector<std::wstring> CVexoDoc::RedoCaptions() const {
    std::vector<std::wstring> out;
    for (size_t i = static_cast<size_t>(std::max(UndoPosition + 1, 0)); i < UndoStack.size(); ++i)
        out.push_back(UndoStack[i]->Caption);
    return out;
}

void CVexoDoc::RefreshUndoLists() {
    CChangeNotice notice;
    notice.Kind = ChangeKind::UndoLists;
    Notify(notice);
}

// --- Recording ---

namespace {

// What a run leaves of a project that its file does not hold: whether its
// links were checked and the floor date of its forward pass; its tasks'
// pass marks, questions asked, changed marks, working spans and recorded
// starts; its assignments' crew factors and recorded starts. A whole-model
// image holds them ahead of the document, whose read ends the stream, with
// each task's id and its parent's: the values hold only for a read that
// gives back the same outline.
constexpr size_t kTaskMarks = 8;
void CopyMarks(const CTask& t, uint8_t*& out) {
    for (uint8_t m : {t.RunFlag, t.AskedPin, t.AskedClearMustStart, t.AskedSetAlap, t.AskedClearAlap, t.FreeDates, t.Mark})
        *out++ = m;
    *out++ = t.Modified ? 1 : 0;
}
void PutMarks(CTask& t, const uint8_t*& in) {
    for (uint8_t* m : {&t.RunFlag, &t.AskedPin, &t.AskedClearMustStart, &t.AskedSetAlap, &t.AskedClearAlap, &t.FreeDates,
                       &t.Mark})
        *m = *in++;
    t.Modified = *in++ != 0;
}

struct ProjectMarks {
    bool linksChecked = false;
    int64_t earliestStart = 0;
    std::vector<uint8_t> tasks;
    // Per task its id and its parent's (-1: none).
    std::vector<int32_t> outline;
    // Per task its working span and recorded start; per assignment its
    // crew factor and recorded start.
    std::vector<int64_t> taskTimes;
    std::vector<double> factors;
    std::vector<int64_t> assignmentStarts;
};

void WriteRunMarks(CVexoArchive& ar, CBaseArray& projects) {
    ar << static_cast<int32_t>(projects.GetSize());
    std::vector<uint8_t> marks;
    for (CBaseData* d : projects) {
        auto& p = *static_cast<CProject*>(d);
        ar << static_cast<uint8_t>(p.LinksChecked ? 1 : 0) << static_cast<int64_t>(p.EarliestStart)
           << static_cast<int32_t>(p.Tasks.GetSize());
        // The summary's first, then the tasks'.
        marks.resize((static_cast<size_t>(p.Tasks.GetSize()) + 1) * kTaskMarks);
        uint8_t* out = marks.data();
        CopyMarks(p.SummaryTask, out);
        for (CBaseData* td : p.Tasks) CopyMarks(*static_cast<CTask*>(td), out);
        ar.Write(marks.data(), marks.size());
        for (CBaseData* td : p.Tasks) {
            auto* t = static_cast<CTask*>(td);
            const CTask* parent = t->ParentTask();
            ar << static_cast<int32_t>(t->Id) << static_cast<int32_t>(parent ? parent->Id : -1)
               << static_cast<int64_t>(t->CalendarSpan.Seconds) << static_cast<int64_t>(t->RecordedStart);
        }
        ar << static_cast<int32_t>(p.Assignments.GetSize());
        for (CBaseData* a : p.Assignments) {
            auto* r = static_cast<CRes*>(a);
            ar << r->Plan.Factor << static_cast<int64_t>(r->RecordedStart);
        }
    }
}

std::vector<ProjectMarks> ReadRunMarks(CVexoArchive& ar) {
    int32_t projects = 0;
    ar >> projects;
    ar.CheckCount(projects, 9);
    std::vector<ProjectMarks> out(static_cast<size_t>(std::max(projects, 0)));
    for (ProjectMarks& m : out) {
        uint8_t checked = 0;
        int32_t tasks = 0;
        ar >> checked >> m.earliestStart >> tasks;
        ar.CheckCount(tasks, kTaskMarks + 24);
        m.linksChecked = checked != 0;
        m.tasks.resize((static_cast<size_t>(std::max(tasks, 0)) + 1) * kTaskMarks);
        ar.Read(m.tasks.data(), m.tasks.size());
        m.outline.resize(static_cast<size_t>(std::max(tasks, 0)) * 2);
        m.taskTimes.resize(m.outline.size());
        for (size_t k = 0; k < m.outline.size(); k += 2)
            ar >> m.outline[k] >> m.outline[k + 1] >> m.taskTimes[k] >> m.taskTimes[k + 1];
        int32_t assignments = 0;
        ar >> assignments;
        ar.CheckCount(assignments, 16);
        m.factors.resize(static_cast<size_t>(std::max(assignments, 0)));
        m.assignmentStarts.resize(m.factors.size());
        for (size_t k = 0; k < m.factors.size(); ++k) ar >> m.factors[k] >> m.assignmentStarts[k];
    }
    return out;
}

// Gives the projects read the marks of their image; false, and nothing
// given, where the read came back with other tasks or another outline than
// the image was made of (a run over it may then give other values).
bool PutRunMarks(CBaseArray& projects, const std::vector<ProjectMarks>& marks) {
    if (marks.size() != static_cast<size_t>(projects.GetSize())) return false;
    for (size_t k = 0; k < marks.size(); ++k) {
        auto& p = *static_cast<CProject*>(projects.GetAt(static_cast<int>(k)));
        const ProjectMarks& m = marks[k];
        const auto tasks = static_cast<size_t>(p.Tasks.GetSize());
        if (m.tasks.size() != (tasks + 1) * kTaskMarks || m.factors.size() != static_cast<size_t>(p.Assignments.GetSize()))
            return false;
        for (size_t i = 0; i < tasks; ++i) {
            const CTask* t = p.Tasks.GetTask(static_cast<int>(i));
            const CTask* parent = t->ParentTask();
            if (m.outline[2 * i] != t->Id || m.outline[2 * i + 1] != (parent ? parent->Id : -1)) return false;
        }
    }
    for (size_t k = 0; k < marks.size(); ++k) {
        auto& p = *static_cast<CProject*>(projects.GetAt(static_cast<int>(k)));
        const ProjectMarks& m = marks[k];
        const auto tasks = static_cast<size_t>(p.Tasks.GetSize());
        p.LinksChecked = m.linksChecked;
        p.EarliestStart = m.earliestStart;
        const uint8_t* in = m.tasks.data();
        PutMarks(p.SummaryTask, in);
        for (size_t i = 0; i < tasks; ++i) {
            auto* t = p.Tasks.GetTask(static_cast<int>(i));
            PutMarks(*t, in);
            t->CalendarSpan.Seconds = m.taskTimes[2 * i];
            t->RecordedStart = m.taskTimes[2 * i + 1];
        }
        for (size_t i = 0; i < m.factors.size(); ++i) {
            auto* r = static_cast<CRes*>(p.Assignments[static_cast<int>(i)]);
            r->Plan.Factor = m.factors[i];
            r->RecordedStart = m.assignmentStarts[i];
        }
    }
    return true;
}

}  // namespace

void CVexoDoc::WriteUndoState(CUndo& r, const CUndoTarget& t) {
    if (m_keptCapture && r.Kind == UndoKind::Model) {
        r.Image = std::move(*m_keptCapture);
        r.RunResults = m_keptRunResults;
        m_keptCapture = nullptr;
        ++m_keptCaptures;
        return;
    }
    CVexoArchive ar;
    PrepareArchive(ar, *this);
    // The model and large collections compress on helper threads; items,
    // views and settings are small and compress in this thread.
    constexpr int kLargeCollection = 512;
    auto* list = dynamic_cast<CBaseArray*>(t.Object);
    const bool large = r.Kind == UndoKind::Document || r.Kind == UndoKind::Model ||
                       ((r.Kind == UndoKind::State || r.Kind == UndoKind::Items || r.Kind == UndoKind::Elements) && list &&
                        list->GetSize() >= kLargeCollection);
    ImageWriter image(ar, large);
    switch (r.Kind) {
        case UndoKind::State:
            ar << std::wstring_view(kStateTag);
            if (auto* list = dynamic_cast<CBaseArray*>(t.Object)) {
                list->SerializeState(ar);
                // The calendars' records hold no ids, by which the elements
                // name their calendar: the step keeps them.
                if (list == &CalendarList()) {
                    ar << static_cast<int32_t>(list->GetSize());
                    for (CBaseData* d : *list) ar << static_cast<int32_t>(d ? d->Id : -1);
                }
            } else if (auto* item = dynamic_cast<CBaseData*>(t.Object)) {
                item->SerializeState(ar);
                if (auto* task = dynamic_cast<CTask*>(item)) SerializeTaskParts(ar, *task, r.Number);
            }
            break;
        case UndoKind::Item:
        case UndoKind::ItemState: static_cast<CBaseData*>(t.Object)->SerializeWith(ar, true); break;
        case UndoKind::Items: {
            const std::vector<int> ids(r.IdList.begin(), r.IdList.end());
            static_cast<CBaseArray*>(t.Object)->SerializeItems(ar, &ids);
            break;
        }
        case UndoKind::Elements: ElementsUndo::Write(r, *static_cast<CTaskArray*>(static_cast<CBaseArray*>(t.Object)), ar); break;
        case UndoKind::Views:
            ar << static_cast<int32_t>(Views.size());
            for (auto& v : Views) v->SerializeView(ar);
            break;
        case UndoKind::View: t.View->SerializeView(ar); break;
        case UndoKind::ViewPart: t.Part->Serialize(ar); break;
        case UndoKind::FieldSettings: static_cast<CBaseArray*>(t.Object)->SerializeFieldSettings(ar, false); break;
        case UndoKind::Document:
        case UndoKind::Model: {
            ValueGuard<int> revision(SaveAsRevision, 0);
            // An image of the document moves no project into a file of its own.
            ValueGuard<bool> ownFiles(SaveProjectsToOwnFiles, false);
            ValueGuard<bool> modelOnly(UndoStore, r.Kind == UndoKind::Model);
            const CVexoVersion version = Version;
            // The master project is no member of the pass: it goes first,
            // as an image of its own that the load reads last.
            ar << static_cast<uint8_t>(MultiProject ? 1 : 0) << static_cast<uint8_t>(MasterProject ? 1 : 0);
            if (MasterProject) {
                CVexoArchive master;
                PrepareArchive(master, *this);
                MasterProject->Serialize(master);
                const std::vector<uint8_t> bytes = master.TakeBytes();
                ar << static_cast<uint64_t>(bytes.size());
                ar.Write(bytes.data(), bytes.size());
            }
            // The image numbers the calendars by their places; the ids they
            // have, which the other steps' images name them by, go first.
            ar << static_cast<int32_t>(CalendarList().GetSize());
            for (CBaseData* d : CalendarList()) ar << static_cast<int32_t>(d ? d->Id : -1);
            if (r.Kind == UndoKind::Model) WriteRunMarks(ar, *m_projects);
            SerializeDocument(ar);
            Version = version;
            break;
        }
        case UndoKind::Settings:
            SerializeSettings(ar);
            ar << DocumentMemo(*this);
            // The money texts live in a settings row of their own in the
            // file; a settings step holds them too.
            ar << CurrencyText << CurrencySymbolText;
            break;
        case UndoKind::Forms: SerializeForms(ar); break;
        default: break;
    }
    r.Image = image.Finish();
}

CUndo* CVexoDoc::RecordImageStep(int kind, const CUndoTarget& target, const std::wstring* caption, bool dropRedo,
                                 bool push, const std::function<void(CUndo&)>& fill, std::unique_ptr<CUndo>* built) {
    if (!UndoRecording() || !target) return nullptr;
    if (dropRedo) DropRedoSteps();
    auto r = std::make_unique<CUndo>();
    r->Kind = kind;
    if (caption) r->Caption = *caption;
    else if (kind >= UndoKind::Document) r->Caption = LoadResString(DefaultCaptionOf(kind));
    // Views and view parts are found by their indexes.
    if (target.Object) r->Target = AddressOf(target.Object);
    else r->Target.Kind = CUndoAddress::What::Document;
    RecordStamps(*r, target.Object);
    if (fill) fill(*r);
    // A failed write reaches the command; nothing is stored.
    WriteUndoState(*r, target);
    if (!push) {
        if (built) *built = std::move(r);
        return nullptr;
    }
    return PushUndo(std::move(r));
}

std::unique_ptr<CUndo> CVexoDoc::BuildItemUndo(CBaseData* item, const std::wstring* caption) {
    std::unique_ptr<CUndo> built;
    RecordImageStep(UndoKind::Item, CUndoTarget::Of(item), caption, false, false, [item](CUndo& r) { r.Id = item->Id; }, &built);
    return built;
}

bool CVexoDoc::RestoreItemUndo(CUndo& record) {
    auto* item = dynamic_cast<CBaseData*>(Resolve(record.Target));
    std::unique_ptr<CVexoArchive> ar = item ? OpenImage(record.Image, *this) : nullptr;
    if (!ar) return false;
    ValueGuard<bool> quiet(UndoSuppressed, true);
    try {
        item->SerializeWith(*ar, true);
        ar->FinishLoad();
    } catch (const std::exception&) {
        return false;
    }
    SetRecalcFlag();
    return true;
}

namespace {

std::vector<std::wstring> OutlineTexts(CHierArray& list) {
    std::vector<std::wstring> texts;
    texts.reserve(static_cast<size_t>(list.GetSize()));
    for (CBaseData* d : list) {
        if (auto* h = dynamic_cast<CBaseHier*>(d)) texts.push_back((h->IsCollapsed ? L"+" : L"") + h->OutlineNumber);
    }
    return texts;
}

}  // namespace

std::unique_ptr<CUndo> CVexoDoc::BuildOutlineStep(CHierArray* list, const std::wstring* caption) {
    auto r = std::make_unique<CUndo>();
    r->Kind = UndoKind::Outline;
    if (caption) r->Caption = *caption;
    r->Target = AddressOf(list);
    r->Outline = OutlineTexts(*list);
    RecordStamps(*r, list);
    return r;
}

std::unique_ptr<CUndo> CVexoDoc::BuildFieldStep(CBaseData* object, int field, const std::wstring* caption) {
    auto r = std::make_unique<CUndo>();
    r->Kind = UndoKind::Field;
    if (CBaseArray* list = object->pArray) {
        CFieldDef def;
        list->GetFieldDef(field, &def);
        r->Caption = def.GetCaption();
    } else if (caption) {
        r->Caption = *caption;
    } else {
        return nullptr;
    }
    // Typing the old text again would make new assignments and efforts, not
    // give the old ones back: such a field keeps the task's image with its
    // items.
    if (const uint32_t parts = FieldStepParts(object, field)) {
        std::unique_ptr<CUndo> state;
        RecordImageStep(UndoKind::State, CUndoTarget::Of(object), &r->Caption, false, false,
                        [parts](CUndo& step) { step.Number = parts; }, &state);
        return state;
    }
    r->Target = AddressOf(object);
    r->Number = static_cast<uint32_t>(field);
    r->Id = object->Id;
    FieldValue v = ReadField(*object, field);
    r->OldText = std::move(v.text);
    r->OldDate = v.date;
    r->OldValue = v.number;
    r->ExactText = std::move(v.exactText);
    if (auto* task = dynamic_cast<CTask*>(object); task && field == TaskField::Place)
        r->Positions = {task->StartPos.Value, task->EndPos.Value};
    RecordStamps(*r, object);
    return r;
}

uint32_t CVexoDoc::FieldStepParts(CBaseData* object, int field) {
    return object && object->GetTypeCode() == DataType::Task ? TaskFieldStepParts(field) : 0;
}

namespace {
// Steps whose image is larger are not read again to see whether they
// changed: declaring them counts as a change.
constexpr size_t kCompareLimit = 256 * 1024;
}  // namespace

bool CVexoDoc::StepUnchanged(CUndo& step) {
    switch (step.Kind) {
        case UndoKind::Field: {
            auto* object = dynamic_cast<CBaseData*>(Resolve(step.Target));
            if (!object) return false;
            const FieldValue now = ReadField(*object, static_cast<int>(step.Number));
            if (now.text != step.OldText || now.date != step.OldDate || now.number != step.OldValue ||
                now.exactText != step.ExactText)
                return false;
            // A place typed again may still move the task within it.
            auto* task = dynamic_cast<CTask*>(object);
            return !task || step.Positions.size() != 2 ||
                   (task->StartPos.Value == step.Positions[0] && task->EndPos.Value == step.Positions[1]);
        }
        case UndoKind::Outline: {
            auto* list = dynamic_cast<CHierArray*>(Resolve(step.Target));
            return list && OutlineTexts(*list) == step.Outline;
        }
        case UndoKind::Elements: {
            // The order tells most changes at once; the same order still
            // leaves the members' records to compare.
            auto* tasks = dynamic_cast<CTaskArray*>(dynamic_cast<CBaseArray*>(Resolve(step.Target)));
            if (!tasks || static_cast<size_t>(tasks->GetSize()) != step.Order.size()) return false;
            for (size_t k = 0; k < step.Order.size(); ++k)
                if (tasks->GetAt(static_cast<int>(k))->Id != step.Order[k]) return false;
            std::unique_ptr<CUndo> now;
            ValueGuard<bool> recording(UndoSuppressed, false);
            RecordImageStep(step.Kind, CUndoTarget::Of(tasks), nullptr, false, false,
                            [&step](CUndo& r) { r.IdList = step.IdList; }, &now);
            return now && now->Image == step.Image;
        }
        case UndoKind::State:
        case UndoKind::Item:
        case UndoKind::ItemState:
        case UndoKind::Items:
        case UndoKind::FieldSettings:
        case UndoKind::View:
        case UndoKind::ViewPart:
        case UndoKind::Settings:
        case UndoKind::Forms: {
            if (step.Image.size() > kCompareLimit) return false;
            const CUndoTarget target = ResolveStep(step);
            if (!target) return false;
            std::unique_ptr<CUndo> now;
            ValueGuard<bool> recording(UndoSuppressed, false);
            RecordImageStep(step.Kind, target, nullptr, false, false, [&step](CUndo& r) {
                r.Number = step.Number;
                r.Id = step.Id;
                r.IdList = step.IdList;
            }, &now);
            return now && now->Image == step.Image;
        }
        default: return false;
    }
}

// --- Applying ---

void CVexoDoc::CompleteElementsStep(CUndo& step) {
    if (step.Kind != UndoKind::Elements) return;
    auto* tasks = dynamic_cast<CTaskArray*>(dynamic_cast<CBaseArray*>(Resolve(step.Target)));
    if (!tasks) return;
    std::vector<int32_t> added = ElementsUndo::AddedSince(step, *tasks);
    if (added.empty()) return;
    std::unordered_set<int32_t> held(step.IdList.begin(), step.IdList.end());
    for (int32_t id : added)
        if (held.insert(id).second) step.IdList.push_back(id);
}

CUndoTarget CVexoDoc::ResolveStep(const CUndo& r) {
    CUndoTarget t;
    switch (r.Kind) {
        case UndoKind::View:
            if (r.Id >= 0 && static_cast<size_t>(r.Id) < Views.size()) t.View = Views[static_cast<size_t>(r.Id)].get();
            break;
        case UndoKind::ViewPart: {
            CDocView* view = r.Number < Views.size() ? Views[r.Number].get() : nullptr;
            if (view && r.Id >= 0 && r.Id < view->GetPartCount()) t.Part = view->GetPart(r.Id);
            break;
        }
        default:
            if (r.Target.Kind == CUndoAddress::What::Document) t.Document = true;
            else t.Object = Resolve(r.Target);
            break;
    }
    return t;
}

std::unique_ptr<CUndo> CVexoDoc::CaptureFor(CUndo& r, const CUndoTarget& target) {
    if (!UndoRecording() || Options().UndoDepth < 1) return nullptr;
    std::unique_ptr<CUndo> c;
    if (r.Kind == UndoKind::Outline) {
        c = std::make_unique<CUndo>();
        c->Kind = r.Kind;
        c->Target = AddressOf(target.Object);
        c->Outline = OutlineTexts(*static_cast<CHierArray*>(target.Object));
        return c;
    }
    if (r.Kind == UndoKind::Elements) CompleteElementsStep(r);
    RecordImageStep(r.Kind, target, &r.Caption, false, false, [&](CUndo& k) {
        k.Number = r.Number;
        k.Id = r.Id;
        k.IdList = r.IdList;
        // A whole-document step returns to the tab that is active now.
        if (r.Kind == UndoKind::Document) k.Number = static_cast<uint32_t>(ActiveViewIndex());
    }, &c);
    return c;
}

namespace {

// The ids of the calendars as the step kept them, in list order.
void RestoreCalendarIds(CBaseArray& list, CVexoArchive& ar) {
    int32_t count = 0;
    ar >> count;
    if (count != list.GetSize()) throw CArchiveException(CArchiveException::badIndex, "the calendar ids do not match the list");
    for (int i = 0; i < count; ++i) {
        int32_t id = -1;
        ar >> id;
        if (CBaseData* d = list.GetAt(i)) d->Id = id;
    }
    list.IdsChanged();
    if (list.HasIdIndex()) list.RebuildIdIndex();
}

// The ids of the calendars of a whole-document image, in list order.
void ReadCalendarIds(CVexoArchive& ar, std::vector<int32_t>& ids) {
    int32_t count = 0;
    ar >> count;
    ar.CheckCount(count, 4);
    ids.resize(static_cast<size_t>(std::max(count, 0)));
    for (int32_t& id : ids) ar >> id;
}

// The read numbered the image's calendars 1, 2, 3, ...: they and what names
// them get back the ids they had.
void RestoreImageCalendarIds(CVexoDoc& doc, const std::vector<int32_t>& ids) {
    CBaseArray& list = doc.CalendarList();
    if (static_cast<int>(ids.size()) != list.GetSize())
        throw CArchiveException(CArchiveException::badIndex, "the calendar ids do not match the list");
    std::vector<std::pair<int32_t, int32_t>> changes;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CBaseData* d = list.GetAt(i);
        if (d && d->Id != ids[static_cast<size_t>(i)]) changes.emplace_back(d->Id, ids[static_cast<size_t>(i)]);
    }
    doc.RenumberCalendars(changes);
}

}  // namespace

void CVexoDoc::ReadUndoState(CUndo& r, const CUndoTarget& t, CVexoArchive& ar) {
    switch (r.Kind) {
        case UndoKind::State:
            ar.ReadString();
            if (auto* list = dynamic_cast<CBaseArray*>(t.Object)) {
                list->SerializeState(ar);
                if (list == &CalendarList()) RestoreCalendarIds(*list, ar);
            } else if (auto* item = dynamic_cast<CBaseData*>(t.Object)) {
                item->SerializeState(ar);
                if (auto* task = dynamic_cast<CTask*>(item)) SerializeTaskParts(ar, *task, r.Number);
            }
            break;
        case UndoKind::Item:
        case UndoKind::ItemState: static_cast<CBaseData*>(t.Object)->SerializeWith(ar, true); break;
        case UndoKind::Items: {
            const std::vector<int> ids(r.IdList.begin(), r.IdList.end());
            static_cast<CBaseArray*>(t.Object)->SerializeItems(ar, &ids);
            break;
        }
        case UndoKind::Elements: {
            CompleteElementsStep(r);
            ElementsUndo::Read(r, *static_cast<CTaskArray*>(static_cast<CBaseArray*>(t.Object)), ar);
            break;
        }
        case UndoKind::Views: {
            int32_t n = 0;
            ar >> n;
            ar.CheckCount(n, 1);
            ReadViewsInPlace(ar, *this, static_cast<uint32_t>(std::max(n, 0)));
            break;
        }
        case UndoKind::View: t.View->SerializeView(ar); break;
        case UndoKind::ViewPart: t.Part->Serialize(ar); break;
        case UndoKind::FieldSettings: static_cast<CBaseArray*>(t.Object)->SerializeFieldSettings(ar, false); break;
        case UndoKind::Document:
        case UndoKind::Model: {
            uint8_t multi = 0, hasMaster = 0;
            ar >> multi >> hasMaster;
            std::vector<uint8_t> master;
            if (hasMaster) {
                uint64_t size = 0;
                ar >> size;
                if (size > ar.Remaining()) throw CArchiveException(CArchiveException::endOfFile);
                master.resize(static_cast<size_t>(size));
                ar.Read(master.data(), master.size());
            }
            std::vector<int32_t> calendarIds;
            ReadCalendarIds(ar, calendarIds);
            const std::vector<ProjectMarks> marks = r.Kind == UndoKind::Model ? ReadRunMarks(ar) : std::vector<ProjectMarks>();
            // The password stays as it is: an image holds it only encrypted,
            // and a restore asks for nothing.
            struct PasswordKeeper {
                CVexoDoc& d;
                std::wstring password;
                int32_t flags;
                bool given, checked;
                ~PasswordKeeper() {
                    d.Password = password;
                    d.PasswordFlags = flags;
                    d.PasswordGiven = given;
                    d.PasswordChecked = checked;
                }
            } keeper{*this, Password, PasswordFlags, PasswordGiven, PasswordChecked};
            // The program's own image: every project as it was, nothing
            // asked, and no recalculation of its own (the refresh runs one).
            ValueGuard<bool> restoring(RestoringBackup, true);
            ValueGuard<bool> modelOnly(UndoRestore, r.Kind == UndoKind::Model);
            KeepPooledSlots slots;
            const CVexoVersion version = Version;
            delete MasterProject;
            MasterProject = nullptr;
            // The settings lists take what they read in addition to what
            // they hold.
            if (r.Kind == UndoKind::Document) ClearSettings();
            ValueGuard<bool> inPlace(ViewsInPlace, true);
            ValueGuard<bool> relinkAfter(RelinkAfterRestore, true);
            // The pass reads the master project's part where the store wrote
            // it: a stand-in takes it, the master's own image follows.
            if (hasMaster) {
                MasterProject = new CProject;
                MasterProject->pArray = m_projects.get();
                MasterProject->Actuals.Document = this;
            }
            SerializeDocument(ar);
            Version = version;
            RestoreImageCalendarIds(*this, calendarIds);
            if (hasMaster) {
                delete MasterProject;
                MasterProject = new CProject;
                MasterProject->pArray = m_projects.get();
                MasterProject->Actuals.Document = this;
                CVexoArchive in(std::move(master));
                PrepareArchive(in, *this);
                MasterProject->Serialize(in);
                LinkMasterLists();
            }
            MultiProject = multi != 0;
            // Without the run's results the run that follows makes them.
            if (r.RunResults && !PutRunMarks(*m_projects, marks)) r.RunResults = false;
            // The run that ends the apply sums the resources' usage over the
            // new assignments (or the summary's roll-up that stands for it):
            // a sum here would only be made again.
            RelinkData(0, m_applyRunFollows ? Usage::LeaveToRun : Usage::Sum);
            m_modelRelinked = true;
            break;
        }
        case UndoKind::Settings:
            ClearSettings();
            SerializeSettings(ar);
            {
                std::wstring memo;
                ar >> memo;
                SetDocumentMemo(*this, memo);
                ar >> CurrencyText >> CurrencySymbolText;
            }
            break;
        case UndoKind::Forms:
            // A form set that was empty comes back empty: the document's
            // read keeps its controls when it finds none.
            FormControls.clear();
            SerializeForms(ar);
            break;
        default: break;
    }
    if (ar.Remaining() != 0) throw CArchiveException(CArchiveException::badSchema, "the step holds more than it read");
    // The stream's check value, for an image inflated while it was read.
    ar.FinishLoad();
}

void CVexoDoc::ApplyField(CUndo& r, CBaseData* object) {
    const int field = static_cast<int>(r.Number);
    FieldValue now = ReadField(*object, field);
    auto* task = dynamic_cast<CTask*>(object);
    const bool positions = task && r.Positions.size() == 2;
    const std::vector<double> positionsNow =
        positions ? std::vector<double>{task->StartPos.Value, task->EndPos.Value} : std::vector<double>();
    WriteField(*object, field, FieldValue{r.OldText, r.OldDate, r.OldValue, r.ExactText});
    r.OldText = std::move(now.text);
    r.OldDate = now.date;
    r.OldValue = now.number;
    r.ExactText = std::move(now.exactText);
    // Typing the place again puts the task back on it and into its chain;
    // the positions that leaving it reset come from the step.
    if (positions) {
        task->StartPos.Value = r.Positions[0];
        task->EndPos.Value = r.Positions[1];
        r.Positions = positionsNow;
    }
    if (!UndoBatch) {
        if (CProject* p = GetProject(-1)) p->Recalculate();
    }
}

void CVexoDoc::ApplyOutline(CUndo& r, CHierArray* list) {
    size_t i = 0;
    for (CBaseData* d : *list) {
        if (i >= r.Outline.size()) break;
        auto* h = dynamic_cast<CBaseHier*>(d);
        if (!h) continue;
        const std::wstring& text = r.Outline[i++];
        const bool collapsed = !text.empty() && text[0] == L'+';
        h->OutlineNumber = collapsed ? text.substr(1) : text;
        h->IsCollapsed = collapsed;
    }
}

void CVexoDoc::AfterStateLoaded(CUndo& r, const CUndoTarget& t) {
    auto sortAndRelink = [&](CBaseArray* list) {
        if (!list) return;
        if (auto* hier = dynamic_cast<CHierArray*>(list)) {
            CProject* p = list->Project;
            if (p && hier == &p->Tasks) {
                p->SortByOutline(hier);
            } else if (hier->RelinkKeepingOutlineTexts() && p) {
                // Every other outline keeps the texts it was stored with,
                // numbered or not, so that the step gives back its bytes.
                p->MaxOutlineLevel = hier->MaxLevel;
            }
        }
        RelinkData(0);
    };
    auto repaint = [&] {
        if (UndoBatch) return;
        CChangeNotice notice;
        notice.Kind = ChangeKind::Repaint;
        Notify(notice);
    };
    switch (r.Kind) {
        case UndoKind::Elements:
            sortAndRelink(dynamic_cast<CBaseArray*>(t.Object));
            repaint();
            break;
        case UndoKind::State: {
            CBaseArray* list = dynamic_cast<CBaseArray*>(t.Object);
            if (!list) {
                if (auto* item = dynamic_cast<CBaseData*>(t.Object)) list = item->pArray;
            }
            // The calendars are made anew: what pointed at the old ones
            // looks them up again.
            if (list && list == &CalendarList()) ForgetCalendarPointers(*this);
            if (list && list->Project) {
                sortAndRelink(list);
            } else if (auto* hier = dynamic_cast<CHierArray*>(list); hier && !hier->IsEmpty() && !hier->FirstRoot) {
                // A document's own outline (the places) comes back as its
                // elements with their outline texts: linked from those.
                hier->RelinkKeepingOutlineTexts();
                RelinkData(0);
            }
            repaint();
            break;
        }
        case UndoKind::Item:
        case UndoKind::ItemState: SetRecalcFlag(); break;
        case UndoKind::Outline:
        case UndoKind::Items:
            sortAndRelink(dynamic_cast<CBaseArray*>(t.Object));
            repaint();
            SetRecalcFlag();
            break;
        case UndoKind::Views:
        case UndoKind::Document: {
            CounterGuard relookup(CalendarCacheBypass);
            for (auto& view : Views) view->AfterStateRestored();
            CChangeNotice notice;
            notice.Kind = ChangeKind::ViewsRestored;
            notice.ActiveTab = static_cast<int>(r.Number);
            Notify(notice);
            break;
        }
        case UndoKind::View: {
            t.View->AfterStateRestored();
            CChangeNotice notice;
            notice.Kind = ChangeKind::ViewRestored;
            notice.ActiveTab = static_cast<int>(r.Number);
            notice.View = t.View;
            Notify(notice);
            break;
        }
        case UndoKind::ViewPart: t.Part->AfterStateRestored(); break;
        case UndoKind::FieldSettings: repaint(); break;
        case UndoKind::Settings:
        case UndoKind::Forms:
            if (!UndoBatch) RefreshAfterChange(0, nullptr, 0);
            break;
        default: break;
    }
}

CVexoDoc::ApplyResult CVexoDoc::ApplyRecord(CUndo& step, const CUndoTarget& target) {
    // The document as the last apply left it: a whole-model step's capture
    // is the image that apply read, or within one batch the image that the
    // step before read. Whatever applies now changes it.
    std::vector<uint8_t> kept = std::move(m_appliedImage);
    bool keptRun = m_appliedRunResults;
    // A capture written now holds a complete run's results only where the
    // model holds them.
    const bool runCurrent = RunValuesCurrent();
    ForgetAppliedImage();
    if (kept.empty() && UndoBatch) {
        kept = std::move(m_readImage);
        keptRun = m_readRunResults;
    }
    m_readImage = std::vector<uint8_t>();
    m_readRunResults = false;
    m_takeImageRun = false;
    // A kept image without the run's results while the model holds them
    // now: a capture written afresh lets the next apply take them.
    if (!keptRun && runCurrent && step.Kind == UndoKind::Model) kept = std::vector<uint8_t>();
    // What a step puts back is no gesture's declaration.
    m_runBounded = false;
    m_modelRelinked = false;
    // The stamps as they are before the step applies go into the step for
    // the next apply; the step's own are put in place once it applied.
    const bool whole = step.Kind == UndoKind::Document || step.Kind == UndoKind::Model;
    CObject* const stamped = whole ? nullptr : target.Object;
    CUndo stampsNow;
    RecordStamps(stampsNow, stamped);
    auto putStamps = [&](CUndo& s) {
        std::swap(s.SummaryStamps, stampsNow.SummaryStamps);
        std::swap(s.TargetStamp, stampsNow.TargetStamp);
        if (stampsNow.SummaryStamps.empty() && !stampsNow.TargetStamp) {
            // A step recorded without stamps keeps none.
            s.SummaryStamps.clear();
            s.TargetStamp.reset();
            return;
        }
        ExchangeStamps(stampsNow, stamped);
    };

    if (step.Kind == UndoKind::Field) {
        ValueGuard<bool> quiet(UndoSuppressed, true);
        ApplyField(step, static_cast<CBaseData*>(target.Object));
        putStamps(step);
        return ApplyResult::Applied;
    }
    std::unique_ptr<CUndo> capture;
    {
        ValueGuard<std::vector<uint8_t>*> keep(m_keptCapture, kept.empty() ? nullptr : &kept);
        ValueGuard<bool> keepRun(m_keptRunResults, keptRun);
        capture = CaptureFor(step, target);
        // A kept image carries its own mark.
        if (capture && step.Kind == UndoKind::Model && kept.empty() && !keptRun) capture->RunResults = runCurrent;
    }
    // A whole-document step is no new opening of the projects: the save
    // log, which takes one entry per opening, goes on as it stood.
    std::vector<bool> logged;
    for (CBaseData* d : *m_projects) logged.push_back(static_cast<CProject*>(d)->SaveLogWritten);
    auto keepLog = [&] {
        if (!whole) return;
        for (size_t k = 0; k < logged.size() && k < static_cast<size_t>(m_projects->GetSize()); ++k)
            static_cast<CProject*>(m_projects->GetAt(static_cast<int>(k)))->SaveLogWritten = logged[k];
    };
    std::unique_ptr<CVexoArchive> in;
    if (step.HasImage() && !(in = OpenImage(step.Image, *this))) {
        // A damaged image is refused before anything changes.
        ShowMessageBar(Format(LoadResString(kFailedMessage), step.Caption));
        RefreshUndoLists();
        return ApplyResult::Failed;
    }
    if (step.Kind == UndoKind::Outline) {
        ApplyOutline(step, static_cast<CHierArray*>(target.Object));
        AfterStateLoaded(step, target);
    } else if (step.HasImage()) {
        // A step of part of the model adds the texts it reads to the
        // document's shared choice lists, which its capture does not hold: a
        // read that fails takes its additions back.
        std::optional<SharedChoiceMarks> choices;
        if (!whole) choices.emplace(*this, DocumentLists());
        try {
            ValueGuard<bool> quiet(UndoSuppressed, true);
            ReadUndoState(step, target, *in);
        } catch (const std::exception&) {
            if (choices) choices->Restore();
            // Back to the state captured before the load; the step keeps its
            // image and the position stays.
            bool restored = false;
            in.reset();
            std::unique_ptr<CVexoArchive> back = capture ? OpenImage(capture->Image, *this) : nullptr;
            if (back) {
                try {
                    ValueGuard<bool> quiet(UndoSuppressed, true);
                    ReadUndoState(*capture, whole ? CUndoTarget::OfDocument() : target, *back);
                    restored = true;
                } catch (const std::exception&) {
                }
            }
            if (whole) {
                if (!restored) ResetAfterFailedLoad();
                ForgetObjectTargets();
                keepLog();
            }
            if (restored) AfterStateLoaded(*capture, whole ? CUndoTarget::OfDocument() : target);
            ShowMessageBar(Format(LoadResString(kFailedMessage), step.Caption));
            RefreshUndoLists();
            return ApplyResult::Failed;
        }
        if (whole || step.Kind == UndoKind::Views) ForgetObjectTargets();
        keepLog();
        AfterStateLoaded(step, target);
    }
    // The model is now what the image holds until the refresh, which makes
    // the same of it at every read.
    if (step.Kind == UndoKind::Model && step.HasImage()) {
        m_readImage = std::move(step.Image);
        m_readRunResults = m_takeImageRun = step.RunResults;
    }
    if (capture) step.TakeOver(*capture);
    else step.Image.clear();
    putStamps(step);
    return ApplyResult::Applied;
}

CVexoDoc::ApplyResult CVexoDoc::ApplyGroup(CUndo& group, bool redo) {
    // Undo goes back through the parts last first; redo forward first first.
    std::vector<CUndo*> order;
    for (auto& part : group.Parts) order.push_back(part.get());
    if (!redo) std::reverse(order.begin(), order.end());
    std::vector<CUndo*> done;
    for (CUndo* part : order) {
        // An earlier part may have replaced what a later one names: each is
        // found again just before it applies.
        const CUndoTarget target = ResolveStep(*part);
        if (!target) {
            // A field whose element an earlier part took away changes nothing.
            if (part->Kind == UndoKind::Field) continue;
            ShowMessageBar(Format(LoadResString(kFailedMessage), group.Caption));
            RefreshUndoLists();
        }
        if (!target || ApplyRecord(*part, target) == ApplyResult::Failed) {
            // The parts already applied go back: each apply exchanges, so a
            // second one returns.
            for (auto it = done.rbegin(); it != done.rend(); ++it) {
                const CUndoTarget back = ResolveStep(**it);
                if (back) ApplyRecord(**it, back);
            }
            return ApplyResult::Failed;
        }
        done.push_back(part);
    }
    return ApplyResult::Applied;
}

CVexoDoc::ApplyResult CVexoDoc::ApplyStep(int index, bool redo) {
    CUndo& r = *UndoStack[static_cast<size_t>(index)];
    bool gone = false;
    if (r.Kind == UndoKind::Group) {
        for (auto& part : r.Parts) gone = gone || !ResolveStep(*part);
    } else {
        gone = !ResolveStep(r);
    }
    if (gone) {
        // What the step was recorded on is gone (deleted, or replaced by a
        // whole-document step): it can never apply again.
        const std::wstring caption = r.Caption;
        UndoStack.erase(UndoStack.begin() + index);
        if (!redo) UndoPosition = index - 1;
        if (SavedUndoPosition >= index) SavedUndoPosition = kSavedStateLost;
        ShowMessageBar(Format(LoadResString(kDroppedMessage), caption));
        RefreshUndoLists();
        return ApplyResult::Dropped;
    }
    // Every kind but the field's stores a capture of the other side: on a
    // full stack that pushes the oldest step out.
    bool captures = r.Kind != UndoKind::Field;
    if (r.Kind == UndoKind::Group) {
        captures = false;
        for (auto& part : r.Parts) captures = captures || part->Kind != UndoKind::Field;
    }
    if (captures && UndoRecording() && Options().UndoDepth >= 1 &&
        UndoStack.size() >= static_cast<size_t>(Options().UndoDepth) + 1 && index > 0) {
        UndoStack.erase(UndoStack.begin());
        --index;
        --UndoPosition;
        OldestStepGone(SavedUndoPosition);
    }
    CUndo& step = *UndoStack[static_cast<size_t>(index)];
    const ApplyResult result = step.Kind == UndoKind::Group ? ApplyGroup(step, redo) : ApplyRecord(step, ResolveStep(step));
    if (result == ApplyResult::Failed) return result;

    // The common end.
    RefreshProperties();
    if (!UndoBatch) {
        RecalcPlaces();
        SetRecalcFlag();
        RefreshAfterChange(redo ? ChangeKind::Redo : ChangeKind::Undo, 0, nullptr, Refresh::RebuildAllViews, &step, 1);
    }
    if (redo) ++UndoPosition;
    else --UndoPosition;
    RefreshUndoLists();
    SetRecalcFlag();
    return ApplyResult::Applied;
}

int CVexoDoc::ApplySteps(int n, bool redo) {
    // A gesture under way ends before anything of it is undone.
    if (m_commit) return 0;
    // What the bar told of the last gesture (a drag's dates) no longer
    // holds; a step that fails or is dropped below tells so afresh.
    if (redo ? CanRedo() : CanUndo()) ShowMessageBar(std::wstring());
    int applied = 0;
    bool any = false, failed = false;
    {
        ValueGuard<bool> batch(UndoBatch, true);
        // Only a step of this batch hands its image to the next one.
        m_readImage = std::vector<uint8_t>();
        m_readRunResults = m_takeImageRun = false;
        // The refresh below runs the recalculation, which sums the usage.
        ValueGuard<bool> runFollows(m_applyRunFollows, AutoCalc);
        for (int k = 0; k < n && (redo ? CanRedo() : CanUndo()); ++k) {
            any = true;
            const ApplyResult result = ApplyStep(redo ? UndoPosition + 1 : UndoPosition, redo);
            if (result == ApplyResult::Failed) {
                failed = true;
                break;
            }
            if (result == ApplyResult::Applied) ++applied;
        }
    }
    if (!any) return 0;
    RefreshUndoLists();
    // A dropped step changed nothing; a failed one was loaded back from its
    // capture, which the refresh completes like any load.
    if (applied == 0 && !failed) return 0;
    // One refresh for the whole batch, without questions from the model.
    // After a whole-model step as the last, its relink found every task's
    // place and every assignment's resource already.
    RecalcPlaces(std::exchange(m_modelRelinked, false));
    RefreshProperties();
    ValueGuard<bool> quiet(BulkOperation, true);
    SetRecalcFlag();
    // Back at the saved state, the document is unchanged; the refresh's
    // listeners then see the mark gone.
    const bool saved = UndoPosition == SavedUndoPosition;
    ValueGuard<bool> unchanged(m_backAtSaved, saved);
    if (saved) Modified = false;
    RefreshAfterChange(redo ? ChangeKind::Redo : ChangeKind::Undo, 0, nullptr, Refresh::RebuildAllViews, nullptr,
                       applied);
    if (saved) Modified = false;
    // Kept only when a whole-model step was the last to apply, and only
    // from here on: the refresh has made of its model what it always makes.
    m_appliedImage = std::move(m_readImage);
    m_appliedRunResults = m_readRunResults;
    m_readImage = std::vector<uint8_t>();
    m_readRunResults = m_takeImageRun = false;
    return applied;
}

int CVexoDoc::Undo(int n) { return ApplySteps(n, false); }

int CVexoDoc::Redo(int n) { return ApplySteps(n, true); }

}  // namespace lumora
