// The task's record in the document file: one routine for both directions,
// the fields of later layouts in their revision streams, the extension
// fields in the property bag, and the conversions of older layouts.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/core/StoredTime.h"
#include "model/core/TextUtil.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// A flag byte: 0 or 1 written, any non-zero byte read as 1.
void IoFlag(CVexoArchive& ar, uint8_t& flag) {
    if (ar.IsStoring()) {
        ar << static_cast<uint8_t>(flag ? 1 : 0);
        return;
    }
    uint8_t b = 0;
    ar >> b;
    flag = b ? 1 : 0;
}

void IdText(const CTask* t, std::wstring& text) {
    if (t) IntegerText(t->Id, text);
    else text.clear();
}

// --- Extension fields ---

constexpr size_t kExtensionCount = std::size(kTaskExtensionNames);
// The same names as the texts that the storing side sets.
const std::array<const wchar_t*, kExtensionCount> kExtensionTexts = [] {
    std::array<const wchar_t*, kExtensionCount> texts{};
    for (size_t k = 0; k < kExtensionCount; ++k) texts[k] = kTaskExtensionNames[k].data();
    return texts;
}();

// Saves write the bag at every task, so the entries are set where they
// stand instead of being removed and added again.
void PutExtensionFields(CTask& t) {
    StringData* p = PropertyTail(t, kExtensionTexts.data(), kExtensionCount);
    auto next = [&p]() -> std::wstring& { return (p++)->Value; };
    IntegerText(t.IsPlace ? 1 : 0, next());
    IntegerText(t.BufferFlags & 1, next());
    IntegerText(static_cast<int>(t.StartBuffer.Seconds), next());
    IntegerText(static_cast<int>(t.EndBuffer.Seconds), next());
    StoredNumberText(t.PctBuffer.Value, next());
    t.VertPos.Value = std::clamp(t.VertPos.Value, 0.0, 1.0);
    StoredNumberText(t.VertPos.Value, next());
    StoredNumberText(t.PlaceBarHgt.Value * 100.0, next());
    StoredNumberText(t.PlaceBarPos.Value * 100.0, next());
    IdText(t.PlacePred, next());
    IdText(t.PlaceSucc, next());
    IdText(t.TaskPoolPred, next());
    IdText(t.TaskPoolSucc, next());
    StoredNumberText(t.Extra().TextPos1, next());
    StoredNumberText(t.Extra().TextPos2, next());
    next() = t.Extra().MapText;
    t.PlaceFieldText.clear();
    t.GetFieldText(TaskField::Place, t.PlaceFieldText);
    next() = t.PlaceFieldText;
    IntegerText(static_cast<long>(t.DRAG.Seconds), next());
    next() = t.CreatedBy.str();
    next() = t.ChangedBy.str();
    IntegerText(static_cast<int>(t.IgnoreHierStyle), next());
    IntegerText(static_cast<int>(t.ProgLine), next());
}

void TakeExtensionFields(CTask& t) {
    const CPropertyReader p = TaskExtensionReader(t);
    t.IsPlace = p.Int(0) != 0 ? 1 : 0;
    t.BufferFlags = static_cast<uint8_t>(p.Int(1));
    t.StartBuffer.Seconds = p.Int(2);
    if (t.StartBuffer.Seconds != 0) t.BufferFlags |= 2;
    t.EndBuffer.Seconds = p.Int(3);
    if (t.EndBuffer.Seconds != 0) t.BufferFlags |= 4;
    t.PctBuffer.SetValue(StoredTextToDouble(p.View(4)));
    std::wstring_view v = p.View(5);
    if (!v.empty()) t.VertPos.SetValue(StoredTextToDouble(v));
    v = p.View(6);
    if (!v.empty()) t.PlaceBarHgt.SetValue(StoredTextToDouble(v) / 100.0);
    v = p.View(7);
    if (!v.empty()) t.PlaceBarPos.SetValue(StoredTextToDouble(v) / 100.0);
    v = p.View(12);
    if (!v.empty()) t.SetTextPos(0, static_cast<float>(StoredTextToDouble(v)));
    v = p.View(13);
    if (!v.empty()) t.SetTextPos(1, static_cast<float>(StoredTextToDouble(v)));
    const std::wstring_view mapText = p.View(14);
    if (!mapText.empty() || t.HasExtra()) t.ExtraForWrite().MapText.assign(mapText);
    t.PlaceFieldText.assign(p.View(15));
    v = p.View(16);
    if (!v.empty()) t.DRAG.Seconds = static_cast<int32_t>(StoredTextToDouble(v));
    t.CreatedBy.assign(p.View(17));
    t.ChangedBy.assign(p.View(18));
    t.IgnoreHierStyle = p.Int(19) != 0 ? 1 : 0;
    t.ProgLine = static_cast<int32_t>(p.Int(20));
}

// The pool of that code in the document's pool outline, first match in
// depth-first order, without regard to case. The index is built once per
// archive and rebuilt when the pool list changes size.
CTaskPool* FindPoolByCode(CVexoArchive& ar, CTaskPoolArray& pools, const std::wstring& code) {
    CArchiveLookup& index = ar.PoolLookup;
    if (index.Source != &pools || index.Count != pools.GetSize()) {
        index.ByKey.clear();
        index.Source = &pools;
        index.Count = pools.GetSize();
        pools.ForEachInOutline([&](CBaseHier* h) {
            auto* p = static_cast<CTaskPool*>(h);
            index.ByKey.emplace(ToLower(p->Code), p);
        });
    }
    auto it = index.ByKey.find(ToLower(code));
    return it == index.ByKey.end() ? nullptr : static_cast<CTaskPool*>(it->second);
}

// The planned duration of a place task: amount hours at the task's hourly
// capacity. A task without an hourly capacity gives its place tasks no
// duration rather than dividing by zero.
int64_t PlaceTaskSeconds(double amount, double hourCapac) {
    if (!(hourCapac > 0) || std::isnan(amount)) return 0;
    return CapSeconds(amount * 3600.0 / hourCapac);
}

// Dates a place task from the running start and moves the start on.
void LayOutPlaceTask(CTask& t, CPlaceTask& pt, TimeValue& running) {
    pt.PlanDur.Seconds = PlaceTaskSeconds(pt.PlanAmount.Value, t.Plan.HourCapac);
    pt.EarlyStart = running;
    const CCalendar* cal = t.GetCalendar();
    pt.EarlyFinish = cal ? cal->AddWorkTime(running, pt.PlanDur.Seconds) : running + pt.PlanDur.Seconds;
    running = pt.EarlyFinish;
}

// Files of revision 265 and below keep the place quantities in Text30 as
// "amount placeId;amount placeId;...".
void ConvertPlaceQuantities(CTask& t, CVexoDocBase* doc) {
    const std::wstring& text = t.Extra().Text[29];
    if (text.empty() || !(t.Plan.HourCapac > 0)) return;
    TimeValue running = t.GetStart(false);
    double sum = 0;
    bool made = false;
    size_t from = 0;
    while (from <= text.size()) {
        size_t to = text.find(L';', from);
        if (to == std::wstring::npos) to = text.size();
        const std::wstring entry = text.substr(from, to - from);
        from = to + 1;
        std::vector<std::wstring> pieces;
        size_t k = 0;
        while (k < entry.size()) {
            while (k < entry.size() && entry[k] == L' ') ++k;
            const size_t s = k;
            while (k < entry.size() && entry[k] != L' ') ++k;
            if (k > s) pieces.push_back(entry.substr(s, k - s));
        }
        if (pieces.size() != 2) continue;
        auto pt = std::make_unique<CPlaceTask>(&t);
        const int id = static_cast<int>(LeadingInteger(pieces[1]));
        pt->Place = doc ? doc->GetPlaceArray().FindPlaceById(id) : nullptr;
        pt->LocationID = pt->Place ? pt->Place->Id : -1;
        const double amount = StoredTextToDouble(pieces[0]);
        pt->PlanAmount.SetValue(amount);
        sum += amount;
        LayOutPlaceTask(t, *pt, running);
        t.PlaceTasks.push_back(std::move(pt));
        made = true;
    }
    if (!made) return;
    t.Plan.Amount = ValueOrZero(sum);
    CPlaceTask::SpreadTaskValues(t);
}

void ReadPlaceTasks(CTask& t, CVexoArchive& a) {
    t.PlaceTasks.clear();
    // A place task takes 92 bytes.
    const int32_t n = ReadRecordCount(a, 92);
    if (n <= 0) return;
    TimeValue running = t.GetStart(false);
    double sum = 0;
    t.PlaceTasks.reserve(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        auto pt = std::make_unique<CPlaceTask>(&t);
        pt->Serialize(a);
        sum += pt->PlanAmount.Value;
        LayOutPlaceTask(t, *pt, running);
        t.PlaceTasks.push_back(std::move(pt));
    }
    t.Plan.Amount = ValueOrZero(sum);
    CPlaceTask::SpreadTaskValues(t);
}

void WriteRaw16(CVexoArchive& ar, const CTaskExtra& x) { ar << x.SpareValue << x.Share1 << x.Share2; }

void ReadRaw16(CVexoArchive& ar, CTaskExtra& x) {
    if (ar.Remaining() < 16) throw CArchiveException(CArchiveException::endOfFile);
    ar >> x.SpareValue >> x.Share1 >> x.Share2;
}

void IoUserDates(CVexoArchive& a, CTaskExtra& x) {
    // Read with the archive's own check: a short stream is an error, not a
    // half-filled block.
    for (TimeValue& d : x.UserDates) a.Io(d);
}

// The block a task of this thread is read into while it may still turn out
// to be at the defaults: most tasks are, and making a block for each only to
// give it up again cost a good part of a read. Outside a read it holds the
// defaults.
class ReadBlock {
public:
    // The block, or null when a read of this thread holds it already.
    static ReadBlock* Take() {
        thread_local ReadBlock block;
        if (block.taken_) return nullptr;
        block.taken_ = true;
        return &block;
    }
    CTaskExtra& Values() { return values_; }
    // Hands the values to the task when they differ from the defaults;
    // either way the block holds the defaults after it.
    void GiveTo(CTask& t) {
        atDefaults_ = true;
        if (values_.IsDefault()) return;
        t.ExtraForWrite() = std::move(values_);
        values_ = CTask::DefaultExtra();
    }
    // Back to the defaults, also after a read that failed half-way.
    void Release() {
        if (!atDefaults_ && !values_.IsDefault()) values_ = CTask::DefaultExtra();
        atDefaults_ = false;
        taken_ = false;
    }

private:
    ReadBlock() : values_(CTask::DefaultExtra()) {}
    CTaskExtra values_;
    bool taken_ = false;
    // Known to hold the defaults: set by GiveTo, the last use of a read.
    bool atDefaults_ = false;
};

}  // namespace

CPropertyReader TaskExtensionReader(const CBaseData& task) {
    static const auto shared = SharedNamesOf(kTaskExtensionNames);
    return CPropertyReader(task, kTaskExtensionNames, kExtensionCount, shared.data());
}

// The texts read into the user text fields enter the list's value lists.
void CTask::AddUserTexts(CTaskArray* list, CVexoDocBase* doc, const std::array<std::wstring, kTaskUserFields>& texts) {
    if (!list || TextMode->Numeric) return;
    for (int i = 0; i < kTaskUserFields; ++i) {
        const bool before = doc && doc->SettingsChanged;
        list->AddToValueList(i, texts[static_cast<size_t>(i)]);
        if (doc && doc->SettingsChanged && !before) doc->LookupIndexFlag = true;
    }
}

// The read task on its place: what touches the place's task list and the
// shared text settings, which a ranged read leaves to the loading thread.
void CTask::LinkReadPlace() {
    SetPlaceLinks(PlaceCache);
    if (PlaceFieldText.empty()) GetFieldText(TaskField::Place, PlaceFieldText);
}

void CTask::PrepareRangedRead() { Properties.reserve(kExtensionCount); }

void CTask::FinishRangedRead(CVexoArchive& ar, CRangedRead&) {
    CTaskArray* list = TaskList();
    CVexoDocBase* doc = GetDoc();
    if (!doc) doc = ar.Document;
    AddUserTexts(list, doc, Extra().Text);
    if (PlaceCache) LinkReadPlace();
}

void CTask::PrepareThreadedStore() {
    if (!EndsInPropertyTail(*this, kExtensionCount, kTaskExtensionNames[kExtensionCount - 1])) PutExtensionFields(*this);
}

void CTask::Serialize(CVexoArchive& ar) {
    const bool storing = ar.IsStoring();
    const int32_t rev = ar.GetRevision();
    CVexoArchive* rev153 = ar.GetLink(CVexoArchive::Rev153);
    CVexoArchive* rev200 = ar.GetLink(CVexoArchive::Rev200);
    CVexoArchive* rev256 = ar.GetLink(CVexoArchive::Rev256);
    CVexoArchive* rev275 = ar.GetLink(CVexoArchive::Rev275);
    CTaskArray* list = TaskList();
    CVexoDocBase* doc = GetDoc();
    if (!doc) doc = ar.Document;

    if (storing) PutExtensionFields(*this);
    CBaseHier::Serialize(ar);
    if (!storing) TakeExtensionFields(*this);
    // A task at the defaults writes them without making its block, and is
    // read without making one. Old files convert place quantities from the
    // block in the middle of the read, so they read into the task's own.
    std::optional<CTaskExtra> defaults;
    if (storing && !HasExtra()) defaults.emplace(DefaultExtra());
    struct Held {
        ReadBlock* block = nullptr;
        ~Held() {
            if (block) block->Release();
        }
    } held;
    if (!storing && !HasExtra() && ar.Above(265)) held.block = ReadBlock::Take();
    CTaskExtra& x = defaults ? *defaults : held.block ? held.block->Values() : ExtraForWrite();

    // Identity, constraints, floats, percentages and the spare block.
    ar.Io(x.UniqueID);
    ar.Io(Code);
    ar.Io(Name);
    ar.Io(x.Unit);
    ar.Io(x.TaskMemo);
    std::wstring placeCode = x.PlaceCode;
    ar.Io(placeCode);
    for (TimeValue* t : {&LateStart, &LateFinish, &MustStart, &MustFinish, &StartNoEarlier, &StartNoLater, &FinishNoEarlier,
                         &FinishNoLater}) {
        ar.Io(*t);
        if (ar.IsLoading()) *t = ClampStoredTime(*t);
    }
    IoFlag(ar, PassMark);
    IoFlag(ar, ReservedByte);
    IoPeriod(ar, FreeFloat);
    IoPeriod(ar, TotalFloat);
    IoFlag(ar, Schedule);
    IoFlag(ar, ALAP);
    IoTime(ar, StartAlarm);
    IoTime(ar, FinishAlarm);
    IoNumber(ar, CommCost);
    for (CNumber* n : {&CommCostPct, &ActDurPct, &ActCostPct, &ActIncomePct, &ActProfitPct, &ActHourPct, &ActAmountPct})
        IoNumber(ar, *n);
    ar.Io(x.SpareInt1);
    IoFlag(ar, x.FlagByte1);
    IoFlag(ar, x.FlagByte2);
    IoFlag(ar, SumAmounts);
    IoFlag(ar, BarSubRows);
    if (storing) {
        ar << BarType << x.SpareInt2;
        WriteRaw16(ar, x);
    } else {
        int32_t barType = 0;
        ar >> barType;
        BarType = rev < 351 && barType > 6 ? barType + 2 : barType;
        ar >> x.SpareInt2;
        ReadRaw16(ar, x);
        Code = Trim(Code);
        x.Unit = Trim(x.Unit);
    }

    // The place id.
    if (storing) {
        if (ar.Above(94)) {
            // The place is resolved through its id first, so that a task whose
            // cache is empty keeps its place.
            CPlace* place = GetPlace();
            PlaceId = place ? place->Id : -1;
            const bool fileId = place && doc && doc->CopyIntoMaster && place->MergedFromId != -1;
            ar << (fileId ? place->MergedFromId : PlaceId);
        }
    } else {
        CPlaceArray* places = doc ? &doc->GetPlaceArray() : nullptr;
        auto byId = [&](int id) -> CPlace* {
            if (!places) return nullptr;
            return places->FindPlaceById(places->MapLoadedId(id));
        };
        if (ar.Above(94)) {
            // The place code text would find a place only for a cache that
            // the id then replaces or clears, so it is kept but not looked up.
            ar >> PlaceId;
            if (PlaceId > -1) {
                PlaceCache = byId(PlaceId);
                if (PlaceCache) PlaceId = PlaceCache->Id;
            }
            x.PlaceCode = placeCode;
            if (PlaceId == -1) PlaceCache = nullptr;
        }
    }

    // The user texts feed the list's value lists (after a ranged read, in
    // FinishRangedRead).
    for (std::wstring& text : x.Text) ar.Io(text);
    if (!storing && !ar.Ranged) AddUserTexts(list, doc, x.Text);
    // User numbers and flags; files of revision 44 and below hold plain forms.
    const bool oldForms = !storing && !ar.Above(44);
    IoNumberBlock(ar, x.Number.data(), kTaskUserFields, oldForms);
    IoFlagWord(ar, Bits.Value, oldForms);
    if (ar.Above(42)) IoTime(ar, ActMoment);
    if (ar.Above(74)) ar.Io(PlaceType);
    if (ar.Above(80)) {
        IoFlag(ar, BarText);
        ar.Io(PlaceText);
    }

    if (!storing) {
        // The run's asked flags start set.
        for (uint8_t* f : {&RunFlag, &AskedPin, &AskedClearMustStart, &AskedSetAlap, &AskedClearAlap, &FreeDates}) *f = 1;
        // The task pool of the code.
        if (list && doc) {
            CTaskPool* pool = FindPoolByCode(ar, doc->TaskPools(), Code);
            if (pool != TaskPool) SetTaskPool(pool);
        }
        // The place's task list is rebuilt after the whole document.
        if (PlaceCache) {
            CPlace* place = PlaceCache;
            PlaceId = place->Id;
            x.PlaceTexts = place->PlaceTexts;
            if (!ar.Ranged) LinkReadPlace();
        }
    }

    // Value blocks and styles.
    Plan.Serialize(ar);
    {
        // A read fills the members the file has and keeps the others.
        BASECALC actual = ReadAct();
        actual.Serialize(ar);
        if (!ar.IsStoring()) SetAct(actual);
    }
    Rem.Serialize(ar);
    if (ar.IsStoring()) {
        BASECALC target = Tgt();
        target.Serialize(ar);
    } else {
        BASECALC target;
        target.Serialize(ar);
        SetTgt(target);
    }
    if (ar.Above(14)) {
        x.Bar.SerializeStyle(ar);
        x.Font.SerializeStyle(ar);
        x.Line.SerializeStyle(ar);
    }
    if (ar.Above(66)) x.Symbol.SerializeStyle(ar);
    if (ar.Above(119)) {
        ar.Io(x.MapData);
        ar.Io(x.Address1);
        ar.Io(x.Address2);
    }
    if (rev153) {
        if (ar.Above(152)) IoNumber(*rev153, DirectUnitCost);
        if (ar.Above(158)) IoUserDates(*rev153, x);
        if (ar.Above(191)) rev153->Io(x.RATU);
    }
    if (rev200) {
        if (ar.Above(202))
            IoNumberBlock(*rev200, x.Number2.data(), kTaskUserFields, false);
        else if (rev == 201 || rev == 202)
            IoNumberBlock(ar, x.Number2.data(), kTaskUserFields, false);
        if (ar.Above(212)) {
            IoNumber(*rev200, StartPos);
            IoNumber(*rev200, EndPos);
        }
        if (ar.Above(249)) rev200->Io(PrevProgress);
    }
    if (!storing && !ar.Above(265)) ConvertPlaceQuantities(*this, doc);
    if (rev256 && ar.Above(264)) IoNumber(*rev256, WorkGroupCount);
    if (!storing && rev == 264 && x.Number[28].Value != 0 && x.Number[29].Value != 0)
        WorkGroupCount.SetValue(x.Number[29].Value * x.Number[28].Value);
    if (rev256 && ar.Above(265)) {
        if (storing) {
            *rev256 << static_cast<int32_t>(PlaceTasks.size());
            for (auto& pt : PlaceTasks) pt->Serialize(*rev256);
        } else {
            ReadPlaceTasks(*this, *rev256);
        }
    }
    if (rev256 && ar.Above(268)) rev256->Io(Type);
    if (rev275 && ar.Above(278)) rev275->Io(x.QumoMemo);
    // A task read at the defaults gives its block up again.
    if (held.block) held.block->GiveTo(*this);
    else if (!storing && x.IsDefault()) DropExtra();

    // An undo image gives the task back as it was.
    if (storing || !list || ar.UndoImageFlag) return;
    RefreshStoredNumbers(true);
    // A started task is marked changed and loses its MustStart.
    if (ReadAct().Start > 0) {
        SetModifiedTime(0);
        MustStart = 0;
    }
}

}  // namespace lumora
