// Archive layouts of the model foundation: the small records, the base
// object and outline item, field definitions, collections with their field
// settings, and the partial images that undo uses.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"
#include "model/records/RecordDocument.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/records/archive/StoreThreads.h"
#include "model/records/Styles.h"
#include "model/core/StoredTime.h"
#include "model/core/TextUtil.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Deflate.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Parallel.h"
#include "platform/Prefault.h"
#include "platform/SlabPool.h"
#include "platform/Text.h"

namespace lumora {

int StoreThreads::ElementsPerWriter = 8192;
int StoreThreads::ReadWorkers = -1;

namespace {

// The smallest stored forms, for checking counts against what remains.
constexpr size_t kMinText = 1;
constexpr size_t kMinFieldText = 4 + kMinText;    // i32 + text
constexpr size_t kMinStringData = 2 * kMinText;   // text + text

constexpr int32_t kMaxLinks = 1000;
constexpr int32_t kMaxProperties = 10000;

bool NamesDistinct(const std::vector<StringData>& records) {
    // An element's few records go into a small open table by a key of
    // their length and first and last characters; only names of one key
    // are compared whole.
    constexpr size_t kSmall = 48;
    constexpr size_t kSlots = 128;
    if (records.size() <= kSmall) {
        uint64_t keys[kSmall];
        uint8_t slots[kSlots] = {};  // record index + 1; 0 is free
        for (size_t i = 0; i < records.size(); ++i) {
            const std::wstring& a = records[i].Name;
            const uint64_t size = std::min<uint64_t>(a.size(), 0xFFFF);
            const uint64_t key = a.empty() ? 0
                                           : size << 48 | uint64_t(uint32_t(a.front()) & 0xFFFFFF) << 24 |
                                                 (uint32_t(a.back()) & 0xFFFFFF);
            keys[i] = key;
            size_t h = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 57);
            for (; slots[h] != 0; h = (h + 1) % kSlots) {
                const size_t j = slots[h] - 1u;
                if (keys[j] == key && records[j].Name == a) return false;
            }
            slots[h] = static_cast<uint8_t>(i + 1);
        }
        return true;
    }
    std::vector<std::wstring_view> names;
    names.reserve(records.size());
    for (const auto& r : records) names.emplace_back(r.Name.View());
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) == names.end();
}

// Keeps the last record of each name, in the order of those last records.
void KeepLastOfEachName(std::vector<StringData>& all) {
    std::unordered_map<std::wstring, size_t> last;
    last.reserve(all.size());
    for (size_t k = 0; k < all.size(); ++k) last[all[k].Name] = k;
    size_t out = 0;
    for (size_t k = 0; k < all.size(); ++k) {
        if (last[all[k].Name] != k) continue;
        if (out != k) all[out] = std::move(all[k]);
        ++out;
    }
    all.resize(out);
}

// Appends the records to the bag as repeated SetProperty calls would: a
// later entry replaces an earlier one of the same name and goes to the end.
void ApplyProperties(CPropertyBag& bag, std::vector<StringData>& read) {
    if (read.empty()) return;
    std::vector<StringData> all;
    all.reserve(bag.size() + read.size());
    for (auto& p : bag) all.push_back(std::move(p));
    for (auto& p : read) all.push_back(std::move(p));
    read.clear();
    KeepLastOfEachName(all);
    bag = std::move(all);
}

// Reads n property records from `ar` and applies them to the bag, also
// when a record fails half-way.
void ReadProperties(CVexoArchive& ar, int32_t n, CPropertyBag& bag) {
    // A damaged count still reserves little; the bag grows past it.
    const size_t room = static_cast<size_t>(std::clamp<int32_t>(n, 0, 256));
    if (bag.empty()) {
        // Every element of a load reads into its empty bag in place; names
        // that come twice keep their last record.
        bag.reserve(room);
        size_t complete = 0;
        try {
            for (int32_t k = 0; k < n; ++k) {
                bag.emplace_back().Serialize(ar);
                ++complete;
            }
        } catch (...) {
            bag.resize(complete);
            if (!NamesDistinct(bag)) KeepLastOfEachName(bag);
            throw;
        }
        if (!NamesDistinct(bag)) KeepLastOfEachName(bag);
        return;
    }
    std::vector<StringData> read;
    read.reserve(room);
    try {
        for (int32_t k = 0; k < n; ++k) {
            StringData s;
            s.Serialize(ar);
            read.push_back(std::move(s));
        }
    } catch (...) {
        ApplyProperties(bag, read);
        throw;
    }
    ApplyProperties(bag, read);
}

void WriteProperties(CVexoArchive& ar, CPropertyBag& bag) {
    ar << static_cast<int32_t>(bag.size());
    // The bag holds plain records: their name and value, as their own
    // serializer stores them.
    for (const auto& p : bag) ar << p.Name << p.Value;
}

CDocumentLink DocOf(CBaseArray& array, CVexoArchive& ar) {
    if (CDocumentLink doc = array.GetReachableDoc()) return doc;
    return ar.Document;
}

bool ShiftHeld() { return MessageHost().IsShiftDown(); }

// --- Storing the elements of a large collection on several threads ---

// Collections of many elements whose records write nothing but bytes into
// the archives and change nothing but the element itself. Older layouts
// repair assignments while storing them and stay on one thread.
bool StoresInRanges(CBaseArray& a, CVexoArchive& ar) {
    const int type = a.GetTypeCode();
    return (type == DataType::Task || type == DataType::Assignment || type == DataType::Link) && ar.Above(253);
}

constexpr int kElementsPerRange = 1024;

// The archives that a record written into `ar` reaches through its links,
// `ar` first.
std::vector<CVexoArchive*> ReachableArchives(CVexoArchive& ar) {
    std::vector<CVexoArchive*> all{&ar};
    for (size_t k = 0; k < all.size(); ++k) {
        for (CVexoArchive* l : all[k]->Links) {
            if (l && std::find(all.begin(), all.end(), l) == all.end()) all.push_back(l);
        }
    }
    return all;
}

// What an archive that stands in for another during one pass takes of it:
// the revision and the flags that the element records read.
void TakeSettingsOf(CVexoArchive& to, const CVexoArchive& from) {
    to.Version = from.Version;
    to.PasteFlag = from.PasteFlag;
    to.UndoImageFlag = from.UndoImageFlag;
    to.Document = from.Document;
    to.ForceFlat = from.ForceFlat;
    to.InMemoryCopy = from.InMemoryCopy;
    to.RangedRecords = from.RangedRecords;
}

// Storing archives standing in for `targets`, linked among themselves as the
// targets are, that one range of elements is written into. They are used
// for range after range, keeping the room they have grown.
class RangeArchives {
public:
    explicit RangeArchives(const std::vector<CVexoArchive*>& targets) : m_targets(targets) {
        for (CVexoArchive* t : targets) {
            auto a = std::make_unique<CVexoArchive>();
            TakeSettingsOf(*a, *t);
            a->SetGrowth(65536);
            m_own.push_back(std::move(a));
        }
        for (size_t i = 0; i < targets.size(); ++i) {
            for (int k = 0; k < CVexoArchive::kLinkCount; ++k) {
                CVexoArchive* l = targets[i]->Links[static_cast<size_t>(k)];
                const auto at = std::find(targets.begin(), targets.end(), l);
                m_own[i]->Links[static_cast<size_t>(k)] = l ? m_own[static_cast<size_t>(at - targets.begin())].get() : nullptr;
            }
        }
    }
    CVexoArchive& First() { return *m_own.front(); }
    // Appends what each archive holds to the archive it stands for and
    // empties them for the next range.
    void MoveToTargets() {
        for (size_t i = 0; i < m_own.size(); ++i) m_own[i]->MoveBytesTo(*m_targets[i]);
    }

private:
    const std::vector<CVexoArchive*>& m_targets;
    std::vector<std::unique_ptr<CVexoArchive>> m_own;
};

// Writes the elements in ranges on helper threads and appends the ranges'
// bytes in order, from the calling thread: the archives receive exactly the
// bytes that writing the elements one after the other gives them.
// With `framed`, each range's bytes follow its element count and byte
// length (CVexoArchive::RangedRecords).
void StoreRanges(CBaseArray& a, CVexoArchive& ar, int threads, bool framed) {
    const int n = a.GetSize();
    const size_t count = static_cast<size_t>((n + kElementsPerRange - 1) / kElementsPerRange);
    const std::vector<CVexoArchive*> targets = ReachableArchives(ar);
    struct Range {
        RangeArchives* archives = nullptr;
        std::exception_ptr error;
        bool done = false;
    };
    std::vector<Range> ranges(count);
    // Ranges written ahead of the appending: bounds the archives in use.
    const size_t window = static_cast<size_t>(threads) + static_cast<size_t>(threads + 1) / 2;
    std::vector<std::unique_ptr<RangeArchives>> sets;
    std::vector<RangeArchives*> idle;
    std::mutex lock;
    std::condition_variable doneOne, room;
    size_t next = 0, appended = 0;
    bool stop = false;

    auto work = [&] {
        for (;;) {
            size_t r = 0;
            RangeArchives* into = nullptr;
            {
                std::unique_lock<std::mutex> hold(lock);
                room.wait(hold, [&] { return stop || next >= count || next < appended + window; });
                if (stop || next >= count) return;
                r = next++;
                if (!idle.empty()) {
                    into = idle.back();
                    idle.pop_back();
                }
            }
            Range& range = ranges[r];
            try {
                if (!into) {
                    auto made = std::make_unique<RangeArchives>(targets);
                    into = made.get();
                    std::lock_guard<std::mutex> hold(lock);
                    sets.push_back(std::move(made));
                }
                range.archives = into;
                const int end = std::min(n, static_cast<int>(r + 1) * kElementsPerRange);
                for (int i = static_cast<int>(r) * kElementsPerRange; i < end; ++i) a.GetAt(i)->Serialize(into->First());
            } catch (...) {
                range.error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> hold(lock);
                range.done = true;
            }
            doneOne.notify_all();
        }
    };

    std::vector<std::thread> workers;
    auto finish = [&] {
        {
            std::lock_guard<std::mutex> hold(lock);
            stop = true;
        }
        room.notify_all();
        for (auto& t : workers) t.join();
        workers.clear();
    };
    try {
        workers.reserve(static_cast<size_t>(threads));
        for (int t = 0; t < threads; ++t) workers.emplace_back(work);
        for (size_t r = 0; r < count; ++r) {
            {
                std::unique_lock<std::mutex> hold(lock);
                doneOne.wait(hold, [&] { return ranges[r].done; });
            }
            // The first failing element in order fails the store, as it
            // would writing them one after the other.
            if (ranges[r].error) std::rethrow_exception(ranges[r].error);
            if (framed) {
                const int first = static_cast<int>(r) * kElementsPerRange;
                ar << static_cast<int32_t>(std::min(n - first, kElementsPerRange))
                   << static_cast<uint64_t>(ranges[r].archives->First().Size());
            }
            ranges[r].archives->MoveToTargets();
            {
                std::lock_guard<std::mutex> hold(lock);
                idle.push_back(ranges[r].archives);
                appended = r + 1;
            }
            room.notify_all();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// What storing adds to the elements is made on this thread before the
// writers start; a first store makes much of it, and helpers fault in the
// heap's new room meanwhile.
void PrepareForWriters(CBaseArray& a) {
    const int n = a.GetSize();
    std::optional<CPrefaulter> ahead;
    if (CPrefaulter::Available() && CPrefaulter::OnHeapThread()) {
        ahead.emplace();
        ahead->FollowHeap();
    }
    for (int i = 0; i < n; ++i) a.GetAt(i)->PrepareThreadedStore();
}

void StoreElements(CBaseArray& a, CVexoArchive& ar) {
    const int n = a.GetSize();
    for (int i = 0; i < n; ++i) a.GetAt(i)->Index = i;
    // The calling thread appends the ranges and passes them on to the
    // compressors: writers on every processor would leave it none.
    const int threads = std::min(CCompressThreads::ShareCount(), n / std::max(StoreThreads::ElementsPerWriter, 1));
    const bool inRanges = StoresInRanges(a, ar);
    // Framed ranges hold one archive's bytes each: every link of the
    // archive must lead back to it.
    const bool framed = inRanges && ar.RangedRecords && ReachableArchives(ar).size() == 1;
    const bool ranged = threads >= 2 && inRanges && (framed || !ar.RangedRecords);
    if (inRanges && ar.RangedRecords) ar << static_cast<uint8_t>(ranged ? 1 : 0);
    if (ranged) {
        PrepareForWriters(a);
        StoreRanges(a, ar, threads, framed);
        return;
    }
    for (int i = 0; i < n; ++i) a.GetAt(i)->Serialize(ar);
}


// Rewrites every "[n]" with 1000 < n < 1000 + projectFields by n + shift, in
// one pass: the result equals replacing the numbers from the highest down.
std::wstring ShiftProjectFieldReferences(const std::wstring& text, int shift, int projectFields) {
    if (shift == 0 || projectFields <= 1) return text;
    std::wstring out;
    out.reserve(text.size() + 8);
    size_t k = 0;
    while (k < text.size()) {
        if (text[k] == L'[') {
            size_t j = k + 1;
            while (j < text.size() && text[j] >= L'0' && text[j] <= L'9') ++j;
            if (j < text.size() && text[j] == L']' && j > k + 1 && j - k - 1 <= 9 && text[k + 1] != L'0') {
                const long long n = LeadingInteger(std::wstring_view(text).substr(k + 1, j - k - 1));
                const long long b = n - 1000;
                if (b >= 1 && b <= projectFields - 1) {
                    out += Format(L"[%d]", n + shift);
                    k = j + 1;
                    continue;
                }
            }
        }
        out.push_back(text[k]);
        ++k;
    }
    return out;
}

// The field count of the project collection whose fields old formulas
// refer to: the master project's, else the collection's project's, else
// the document's project list.
int ProjectFieldCount(CBaseArray& array, CRecordDocument* doc) {
    CProjectRecord* project = doc && doc->MasterProject ? RecordOf(doc->MasterProject) : RecordOf(array.Project);
    if (project && project->pArray) return project->pArray->GetFieldCount();
    if (doc) return doc->ProjectList().GetFieldCount();
    return 0;
}

}  // namespace

// --- Field records ---

static void WriteFieldRecord(CBaseArray& a, CVexoArchive& ar, int k) {
    CFieldDef def;
    a.GetFieldDef(k, &def);
    const size_t uk = static_cast<size_t>(k);
    def.Decimals = static_cast<uint8_t>(std::clamp(a.GetFieldDecimals(k), 0, 16));
    if (a.GetMasterFieldSetting(k) != 0) def.Flags |= FieldBit::Switch;
    else def.Flags &= ~FieldBit::Switch;
    const std::wstring* user = uk < a.UserFieldNames.size() ? &a.UserFieldNames[uk] : nullptr;
    const std::wstring* caption = uk < a.Captions.size() ? &a.Captions[uk] : nullptr;
    def.Caption = user && !user->empty() && (!caption || *user != *caption) ? *user : std::wstring();
    if (uk < a.FieldInts1.size()) def.FieldInt1 = a.FieldInts1[uk];
    if (uk < a.FieldInts2.size()) def.FieldInt2 = a.FieldInts2[uk];
    if (!a.FieldFlags.empty()) {
        constexpr CFieldDefBits carried = FieldBit::Loaded38 | FieldBit::Loaded51;
        def.Flags = (def.Flags & ~carried) | (*a.GetFieldBits(k) & carried);
    }
    if (uk < a.FieldProperties.size()) def.Properties = a.FieldProperties[uk];
    def.Description = uk < a.Descriptions.size() ? a.Descriptions[uk] : std::wstring();
    def.Serialize(ar);
}

void WriteListFieldRecords(CBaseArray& a, CVexoArchive& ar, bool withProperties) {
    const int count = a.GetFieldCount();
    ar << static_cast<int32_t>(count);
    for (int i = 1; i < count; ++i) {
        const size_t ui = static_cast<size_t>(i);
        CFieldDef def;
        def.Flags = FieldBit::Shown;
        if (a.GetMasterFieldSetting(i) != 0) def.Flags |= FieldBit::Switch;
        const std::wstring* custom = ui < a.UserFieldNames.size() ? &a.UserFieldNames[ui] : nullptr;
        const std::wstring* caption = ui < a.Captions.size() ? &a.Captions[ui] : nullptr;
        if (custom && !custom->empty() && (!caption || *custom != *caption)) def.Caption = *custom;
        def.Decimals = static_cast<uint8_t>(std::clamp(a.GetFieldDecimals(i), 0, 16));
        if (ui < a.Descriptions.size()) def.Description = a.Descriptions[ui];
        if (withProperties && ui < a.FieldProperties.size()) def.Properties = a.FieldProperties[ui];
        def.CaptionId = -1;
        def.Serialize(ar);
    }
}

void ReadListFieldRecords(CBaseArray& a, CVexoArchive& ar, bool withProperties) {
    int32_t stored = 0;
    ar >> stored;
    a.ClearFieldCaptions();
    if (stored > 1) ar.CheckCount(stored - 1, 4 + kMinText + 1);
    const int count = a.GetFieldCount();
    for (int32_t i = 1; i < stored; ++i) {
        CFieldDef def;
        def.Serialize(ar);
        if (i >= count) continue;
        const size_t ui = static_cast<size_t>(i);
        a.SetFieldDecimals(i, std::min<int>(def.Decimals, 16));
        const std::wstring& caption = def.GetCaption();
        const bool differs = ui >= a.Captions.size() || caption != a.Captions[ui];
        if (!caption.empty() && differs && !ShiftHeld()) a.MakeUniqueName(i, caption);
        a.SetMasterFieldSetting(i, (def.Flags & FieldBit::Switch) ? 1 : 0);
        if (ui < a.Descriptions.size()) a.Descriptions[ui] = def.Description;
        if (withProperties && ui < a.FieldProperties.size()) a.FieldProperties[ui] = std::move(def.Properties);
    }
}

void WriteFieldRecords(CBaseArray& a, CVexoArchive& ar) {
    const int n = a.GetFieldCount();
    ar << static_cast<int32_t>(n);
    for (int k = 1; k < n; ++k) WriteFieldRecord(a, ar, k);
}

// Reads the records of fields 1 .. count-1 that follow a stored count and
// applies them to the catalogue; records of fields the collection lacks are
// read and dropped.
void ReadFieldRecords(CBaseArray& a, CVexoArchive& ar, int32_t stored, FieldRecordUse use) {
    a.ClearFieldCaptions();
    if (stored <= 1) return;
    // A field record takes at least its flags, an empty caption and the
    // decimals (the old form also an i32 decimals and an i32 group).
    ar.CheckCount(stored - 1, ar.Above(90) ? 4 + kMinText + 1 : 4 + kMinText + 8);
    const int count = a.GetFieldCount();
    const int type = a.GetTypeCode();
    const int32_t rev = ar.GetRevision();
    const bool taskShift = use == FieldRecordUse::Collection && type == DataType::Task && rev < 281 &&
                           ar.GetLink(CVexoArchive::Rev275) != nullptr;
    const bool projectShift = use == FieldRecordUse::FieldSettings && type == DataType::Project && rev < 193;
    CFieldDef program;
    for (int32_t k = 1; k < stored; ++k) {
        CFieldDef def;
        def.Serialize(ar);
        if (k >= count) continue;
        int t = k;
        if (taskShift && k >= 478 && k + 2 < count) t = k + 2;
        if (projectShift && k >= 430 && k < count - 1) t = k + 1;
        const size_t ut = static_cast<size_t>(t);
        a.SetFieldDecimals(t, std::min<int>(def.Decimals, 16));
        const std::wstring& caption = def.GetCaption();
        const bool differs = ut >= a.Captions.size() || caption != a.Captions[ut];
        if (!caption.empty() && differs && !ShiftHeld()) {
            a.MakeUniqueName(t, caption);
        } else if (ut < a.UserFieldNames.size()) {
            a.UserFieldNames[ut].clear();
        }
        if (use == FieldRecordUse::DecimalsAndNames) continue;
        a.SetMasterFieldSetting(t, (def.Flags & FieldBit::Switch) ? 1 : 0);
        if (use == FieldRecordUse::Collection) {
            if (ut < a.FieldInts1.size()) a.FieldInts1[ut] = def.FieldInt1;
            if (ut < a.FieldInts2.size()) a.FieldInts2[ut] = def.FieldInt2;
            if (ut < a.FieldFlags.size()) {
                constexpr CFieldDefBits carried = FieldBit::Loaded38 | FieldBit::Loaded51;
                a.GetFieldDef(t, &program);
                a.FieldFlags[ut] = (program.Flags & ~carried) | (def.Flags & carried);
            }
        }
        if (ut < a.Descriptions.size()) a.Descriptions[ut] = def.Description;
        if (ut < a.FieldProperties.size()) a.FieldProperties[ut] = std::move(def.Properties);
    }
}

// The per-field formula block: N, then N texts.
void WriteFormulas(CBaseArray& a, CVexoArchive& ar) {
    const int n = a.GetFieldCount();
    ar << static_cast<int32_t>(n);
    for (int i = 0; i < n; ++i) {
        const size_t ui = static_cast<size_t>(i);
        ar << (ui < a.Formulas.size() ? a.Formulas[ui] : std::wstring());
    }
}

void ReadFormulas(CBaseArray& a, CVexoArchive& ar, int shift, int projectFields) {
    const int32_t n = ReadRecordCount(ar, kMinText);
    const int count = a.GetFieldCount();
    const size_t uc = static_cast<size_t>(std::max(0, count));
    if (a.Formulas.empty()) a.Formulas.resize(uc);
    if (a.FormulaMarks.empty()) a.FormulaMarks.resize(uc);
    std::wstring text;
    for (int32_t i = 0; i < n; ++i) {
        ar >> text;
        const size_t ui = static_cast<size_t>(i);
        if (i >= count || ui >= a.Formulas.size()) continue;
        if (ui < a.FormulaMarks.size()) a.FormulaMarks[ui] = false;
        const bool hasReference = text.find_first_of(L"[]") != std::wstring::npos;
        a.Formulas[ui] = hasReference ? ShiftProjectFieldReferences(text, shift, projectFields) : text;
    }
}

// The source-field block: N, then N pairs of source field and period
// expression, taken from the master when the collection has one.
void WriteSourceFields(CBaseArray& a, CVexoArchive& ar) {
    const int n = a.GetFieldCount();
    ar << static_cast<int32_t>(n);
    std::wstring text;
    for (int i = 0; i < n; ++i) {
        const size_t ui = static_cast<size_t>(i);
        int32_t source = -1;
        text.clear();
        if (a.Master) {
            source = a.GetOrderIndex(i);
            a.GetMasterFieldCaption(i, text);
        } else {
            if (ui < a.SourceFields.size()) source = a.SourceFields[ui];
            if (ui < a.PeriodExpressions.size()) text = a.PeriodExpressions[ui];
        }
        ar << source << text;
    }
}

void ApplySourceField(CBaseArray& a, int i, int32_t source, const std::wstring& text) {
    const size_t ui = static_cast<size_t>(i);
    if (a.Master) {
        a.SetMasterFieldOption(i, source);
        a.SetMasterFieldCaption(i, text);
        return;
    }
    if (ui < a.SourceFields.size() && a.IsSourceFieldAllowed(i, source)) a.SourceFields[ui] = source;
    if (ui < a.PeriodExpressions.size()) a.PeriodExpressions[ui] = text;
}

namespace {

// The value-list block: M lists, each a count and its texts.
void WriteValueLists(CBaseArray& a, CVexoArchive& ar) {
    ar << a.ValueListCount;
    static const std::vector<std::wstring> none;
    for (int32_t i = 0; i < a.ValueListCount; ++i) {
        const size_t ui = static_cast<size_t>(i);
        const auto& list = ui < a.ValueLists.size() ? a.ValueLists[ui] : none;
        ar << static_cast<int32_t>(list.size());
        for (const auto& t : list) ar << t;
    }
}

// Makes the elements of a load. The room of the elements to come is set
// aside at the first and faulted in ahead of the reading.
class ElementRoom {
public:
    ElementRoom(CBaseArray& a, int32_t total, bool drop) : a_(a), total_(total), drop_(drop) {}
    CBaseData* Make() {
        CBaseData* e = a_.NewElement();
        if (!e) throw CArchiveException(CArchiveException::badClass, "the collection cannot make its elements");
        if (!started_ && !drop_) ahead_.Start(typeid(*e), static_cast<size_t>(total_) - 1);
        started_ = true;
        return e;
    }

private:
    CBaseArray& a_;
    int32_t total_;
    bool drop_;
    bool started_ = false;
    CSlotReservation ahead_;
};

// Makes, loads and appends n elements; an element that fails to load is
// not kept, and none is kept when `drop` is set.
void LoadNewElements(CBaseArray& a, CVexoArchive& ar, int32_t n, bool drop, ElementRoom& room) {
    for (int32_t i = 0; i < n; ++i) {
        CBaseData* e = room.Make();
        try {
            e->Serialize(ar);
        } catch (...) {
            delete e;
            throw;
        }
        if (drop) {
            delete e;
            continue;
        }
        e->pArray = &a;
        e->Index = a.Append(e);
    }
}

void LoadNewElements(CBaseArray& a, CVexoArchive& ar, int32_t n, bool drop = false) {
    ElementRoom room(a, n, drop);
    LoadNewElements(a, ar, n, drop, room);
}

// --- Reading framed ranges on several threads ---

// One framed range: its elements, made on the loading thread, and its bytes.
struct ReadRange {
    std::vector<CBaseData*> Elements;
    std::unique_ptr<CVexoArchive> In;
    CRangedRead Left;
    std::exception_ptr Error;
    size_t Read = 0;  // elements read whole
    bool Done = false;
};

// The next range's element count and byte length, checked against what is
// left: every element takes at least one byte.
void ReadRangeHead(CVexoArchive& ar, int32_t left, int32_t& count, uint64_t& bytes) {
    ar >> count >> bytes;
    if (count <= 0 || count > left || bytes < static_cast<uint64_t>(count) || bytes > ar.Remaining())
        throw CArchiveException(CArchiveException::badSchema, "a range of records does not fit the list");
}

// Helper threads besides the loading thread and the one that inflates an
// image, when the list pays for them.
int ReadWorkers(int32_t n) {
    if (StoreThreads::ReadWorkers >= 0) return StoreThreads::ReadWorkers;
    return std::min(ParallelThreadLimit() - 2, n / std::max(StoreThreads::ElementsPerWriter, 1));
}

// Reads the records of one range from its own archive; the elements leave
// what they would change beyond themselves in the range.
void ReadOneRange(ReadRange& r, CArchiveLookup& pools) {
    CVexoArchive& in = *r.In;
    in.Ranged = &r.Left;
    std::swap(in.PoolLookup, pools);
    try {
        for (CBaseData* e : r.Elements) {
            e->Serialize(in);
            ++r.Read;
        }
        if (in.Remaining() != 0) throw CArchiveException(CArchiveException::badSchema, "a range holds more than its records");
    } catch (...) {
        r.Error = std::current_exception();
    }
    std::swap(in.PoolLookup, pools);
}

// Loads n elements stored in framed ranges (StoreElements). The loading
// thread makes the elements, so that they lie in their list's order, and
// hands each range's bytes to a helper; it then finishes the ranges in order
// and appends their elements, which gives the list, and the failures, that
// reading the records one after the other gives.
void LoadFramedElements(CBaseArray& a, CVexoArchive& ar, int32_t n, bool drop) {
    ElementRoom room(a, n, drop);
    const int workers = drop ? 0 : ReadWorkers(n);
    if (workers < 2) {
        for (int32_t left = n; left > 0;) {
            int32_t count = 0;
            uint64_t bytes = 0;
            ReadRangeHead(ar, left, count, bytes);
            const size_t at = ar.Position();
            LoadNewElements(a, ar, count, drop, room);
            if (ar.Position() - at != bytes) throw CArchiveException(CArchiveException::badSchema, "a range holds more than its records");
            left -= count;
        }
        return;
    }

    std::mutex lock;
    std::condition_variable ready, finished;
    std::deque<ReadRange*> queue;
    bool stop = false;
    auto work = [&] {
        CArchiveLookup pools;
        for (;;) {
            ReadRange* r = nullptr;
            {
                std::unique_lock<std::mutex> hold(lock);
                ready.wait(hold, [&] { return stop || !queue.empty(); });
                if (stop) return;
                r = queue.front();
                queue.pop_front();
            }
            ReadOneRange(*r, pools);
            {
                std::lock_guard<std::mutex> hold(lock);
                r->Done = true;
            }
            finished.notify_all();
        }
    };

    std::deque<std::unique_ptr<ReadRange>> inflight;
    std::vector<std::thread> threads;
    auto end = [&] {
        {
            std::lock_guard<std::mutex> hold(lock);
            stop = true;
            queue.clear();
        }
        ready.notify_all();
        for (auto& t : threads) t.join();
        threads.clear();
        for (auto& r : inflight) {
            for (CBaseData* e : r->Elements) delete e;
        }
        inflight.clear();
    };
    // Appends the oldest range's elements once its helper is done.
    auto finishOldest = [&] {
        ReadRange& r = *inflight.front();
        {
            std::unique_lock<std::mutex> hold(lock);
            finished.wait(hold, [&] { return r.Done; });
        }
        for (size_t k = 0; k < r.Read; ++k) {
            CBaseData* e = r.Elements[k];
            r.Elements[k] = nullptr;
            try {
                e->FinishRangedRead(ar, r.Left);
            } catch (...) {
                delete e;
                throw;
            }
            e->pArray = &a;
            e->Index = a.Append(e);
        }
        if (r.Error) std::rethrow_exception(r.Error);
        inflight.pop_front();
    };
    auto done = [&](const ReadRange& r) {
        std::lock_guard<std::mutex> hold(lock);
        return r.Done;
    };
    const size_t window = static_cast<size_t>(workers) * 2;
    try {
        for (int t = 0; t < workers; ++t) threads.emplace_back(work);
        for (int32_t left = n; left > 0 || !inflight.empty();) {
            while (!inflight.empty() && done(*inflight.front())) finishOldest();
            if (left <= 0 || inflight.size() >= window) {
                if (!inflight.empty()) finishOldest();
                continue;
            }
            int32_t count = 0;
            uint64_t bytes = 0;
            ReadRangeHead(ar, left, count, bytes);
            inflight.push_back(std::make_unique<ReadRange>());
            ReadRange& r = *inflight.back();
            r.Elements.assign(static_cast<size_t>(count), nullptr);
            for (CBaseData*& e : r.Elements) {
                e = room.Make();
                e->PrepareRangedRead();
            }
            std::vector<uint8_t> raw(static_cast<size_t>(bytes));
            ar.Read(raw.data(), raw.size());
            r.In = std::make_unique<CVexoArchive>(std::move(raw));
            TakeSettingsOf(*r.In, ar);
            r.In->LinkAllToSelf();
            left -= count;
            {
                std::lock_guard<std::mutex> hold(lock);
                queue.push_back(&r);
            }
            ready.notify_one();
        }
    } catch (...) {
        end();
        throw;
    }
    end();
}

}  // namespace

// --- Small records ---

void CHyperLink::Serialize(CVexoArchive& ar) {
    ar.Io(Field);
    ar.Io(Text);
}

void CComment::Serialize(CVexoArchive& ar) {
    ar.Io(Field);
    ar.Io(Text);
}

void StringData::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << Name.Str() << Value;
        return;
    }
    Name.Read(ar);
    ar >> Value;
}

void CStringData3::Serialize(CVexoArchive& ar) {
    ar.Io(Text1);
    ar.Io(Text2);
}

// --- Integer arrays ---

namespace {
template <class Array>
void SerializeIntegers(Array& array, CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(array.size());
        for (auto v : array) ar << v;
        return;
    }
    array.clear();
    const int32_t n = ReadRecordCount(ar, 4);
    array.resize(static_cast<size_t>(n));
    for (auto& v : array) ar >> v;
}
}  // namespace

void CVexoUIntArray::Serialize(CVexoArchive& ar) { SerializeIntegers(*this, ar); }

void CVexoIntArray::Serialize(CVexoArchive& ar) { SerializeIntegers(*this, ar); }

// --- CBaseData ---

void CBaseData::SerializeFill(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        // Storing changes nothing in the fill, the default's neither.
        const_cast<CFill&>(Fill()).SerializeStyle(ar);
        return;
    }
    CFill fill = Fill();
    fill.SerializeStyle(ar);
    SetFill(fill);
}

void CBaseData::Serialize(CVexoArchive& ar) {
    CVexoArchive* rev153 = ar.GetLink(CVexoArchive::Rev153);
    CVexoArchive* rev200 = ar.GetLink(CVexoArchive::Rev200);
    if (ar.IsStoring()) {
        // The file has no place for the hidden byte; a save leaves the
        // element as it is shown.
        ar << Id << (ar.Above(196) ? RowHeight : 0.0f) << static_cast<uint8_t>(0) << DurationUnit << Created << Changed;
        if (ar.Above(3)) ar << CalendarId;
        if (ar.Above(38)) {
            ar << static_cast<int32_t>(HyperLinks().size());
            for (CHyperLink h : HyperLinks()) h.Serialize(ar);
        }
        if (ar.Above(165) && rev153) *rev153 << QumoId();
        if (ar.Above(165) && !ar.Above(171)) WriteProperties(ar, Properties);
        if (ar.Above(171) && rev153) WriteProperties(*rev153, Properties);
        if (ar.Above(227) && rev200) {
            *rev200 << static_cast<int32_t>(Comments().size());
            for (CComment c : Comments()) c.Serialize(*rev200);
        }
        if (ar.Above(233) && rev200) *rev200 << Extra18();
        SerializeFill(ar);
        if (ar.Above(159) && rev153) *rev153 << Extra20;
        return;
    }

    float rowHeight = 0;
    ar >> Id >> rowHeight >> Hidden >> DurationUnit >> Created >> Changed;
    // Stamps are times like any other: a damaged one is taken into the range
    // of times, so that its text can be shown and it is saved back in range.
    Created = ClampStoredTime(Created);
    Changed = ClampStoredTime(Changed);
    Hidden = 0;
    RowHeight = ar.Above(196) ? rowHeight : 0.0f;
    if (ar.Above(3)) {
        ar >> CalendarId;
        // A pointer found for the id held before would outlive it: an undo
        // step read into the element gives it back its calendar by id.
        CalendarCache.store(nullptr);
    }
    if (ar.Above(38)) {
        const int32_t n = ReadRecordCount(ar, kMinFieldText, kMaxLinks);
        std::vector<CHyperLink> links;
        for (int32_t k = 0; k < n; ++k) {
            CHyperLink h;
            h.Serialize(ar);
            links.push_back(std::move(h));
        }
        SetHyperLinks(std::move(links));
    }
    if (ar.Above(165) && rev153) {
        std::wstring id;
        *rev153 >> id;
        SetQumoId(id);
    }
    // Files of revisions 166 to 171 hold the properties in the main stream
    // and add them to the bag.
    if (ar.Above(165) && !ar.Above(171)) ReadProperties(ar, ReadRecordCount(ar, kMinStringData), Properties);
    if (ar.Above(171) && rev153) {
        const int32_t n = ReadRecordCount(*rev153, kMinStringData, kMaxProperties);
        Properties.clear();
        ReadProperties(*rev153, n, Properties);
    }
    if (ar.Above(227) && rev200) {
        const int32_t n = ReadRecordCount(*rev200, kMinFieldText, kMaxLinks);
        std::vector<CComment> comments;
        for (int32_t k = 0; k < n; ++k) {
            CComment c;
            c.Serialize(*rev200);
            comments.push_back(std::move(c));
        }
        SetComments(std::move(comments));
    }
    if (ar.Above(233) && rev200) {
        int32_t extra18 = 0;
        *rev200 >> extra18;
        SetExtra18(extra18);
    }
    SerializeFill(ar);
    if (ar.Above(159) && rev153) *rev153 >> Extra20;
}

// --- CBaseHier ---

void CBaseHier::Serialize(CVexoArchive& ar) {
    CBaseData::Serialize(ar);
    ar.Io(OutlineNumber);
    ar.Io(IsCollapsed);
}

// --- CFieldDef ---

void CFieldDef::Serialize(CVexoArchive& ar) {
    CVexoArchive* rev200 = ar.GetLink(CVexoArchive::Rev200);
    if (ar.IsStoring()) {
        if (ar.Above(90)) {
            ar << static_cast<uint32_t>(Flags) << Caption << Decimals;
        } else {
            ar << static_cast<int32_t>(static_cast<uint32_t>(Flags)) << Caption << static_cast<int32_t>(Decimals)
               << Group;
        }
        if (ar.Above(199) && rev200) *rev200 << FieldInt1 << FieldInt2;
        if (ar.Above(232) && rev200) *rev200 << static_cast<uint64_t>(Flags);
        // Revisions 221 to 232 kept the whole word in the main archive; an
        // image saved with such a revision is read back that way.
        else if (ar.Above(220) && rev200) ar << static_cast<uint64_t>(Flags);
        if (ar.Above(237) && rev200) {
            if (!Description.empty()) SetProperty(L"Descr", Description);
            WriteProperties(*rev200, Properties);
        }
        return;
    }

    uint32_t low = 0;
    if (ar.Above(90)) {
        ar >> low >> Caption >> Decimals;
    } else {
        int32_t flags = 0, decimals = 0;
        ar >> flags >> Caption >> decimals >> Group;
        low = static_cast<uint32_t>(flags);
        Decimals = static_cast<uint8_t>(std::clamp(decimals, 0, 255));
    }
    Flags = (Flags & 0xFFFFFFFF00000000ULL) | low;
    if (ar.Above(199) && rev200) *rev200 >> FieldInt1 >> FieldInt2;
    if (ar.Above(232) && rev200) {
        uint64_t all = 0;
        *rev200 >> all;
        Flags = all;
    } else if (ar.Above(220) && !ar.Above(232) && rev200) {
        // Files of revisions 221 to 232 kept the whole word in the main
        // stream.
        uint64_t all = 0;
        ar >> all;
        Flags = all;
    }
    if (ar.Above(237) && rev200) {
        const int32_t n = ReadRecordCount(*rev200, kMinStringData);
        for (int32_t k = 0; k < n; ++k) {
            StringData s;
            s.Serialize(*rev200);
            Properties.push_back(std::move(s));
        }
        std::wstring descr;
        Description = FindProperty(L"Descr", descr, true) ? descr : std::wstring();
        RemoveProperty(L"Descr");
        RemoveProperty(L"Unit");
    }
}

// --- CBaseArray ---

void CBaseArray::ClearFieldCaptions() {
    for (auto& name : UserFieldNames) name.clear();
}

void CBaseArray::SerializeAll(CVexoArchive& ar) {
    CRecordDocument* doc = RecordOf(DocOf(*this, ar));
    const bool withFieldDefs = !(doc && doc->WithoutFieldDefs);
    CVexoArchive* rev153 = ar.GetLink(CVexoArchive::Rev153);
    CVexoArchive* rev200 = ar.GetLink(CVexoArchive::Rev200);

    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(GetSize());
        if (withFieldDefs) WriteFieldRecords(*this, ar);
        StoreElements(*this, ar);
        if (ar.Above(32) && StoresValueLists()) WriteValueLists(*this, ar);
        if (ar.Above(33)) ar << DateFormat;
        if (ar.Above(88)) ar << Setting4;
        if (ar.Above(154) && rev153) WriteFormulas(*this, *rev153);
        if (ar.Above(206) && rev200) WriteSourceFields(*this, *rev200);
        if (ar.Above(214) && rev200) LockedFields.Serialize(*rev200);
        AfterStorage(false);
        return;
    }

    BeforeLoad();
    int32_t n = 0;
    ar >> n;
    WriteLog(Format(L"Loading Table %s Records:%d", GetTypeName(), n));
    if (n < 0) n = 0;
    // Every element takes at least one byte of this archive.
    ar.CheckCount(n, 1);
    if (withFieldDefs) {
        int32_t stored = 0;
        ar >> stored;
        ReadFieldRecords(*this, ar, stored, FieldRecordUse::Collection);
    }
    Reserve(static_cast<int>(std::min<size_t>(static_cast<size_t>(n), ar.Remaining() / 16 + 1)));
    uint8_t framed = 0;
    if (ar.RangedRecords && StoresInRanges(*this, ar)) {
        ar >> framed;
        if (framed > 1) throw CArchiveException(CArchiveException::badSchema, "the list's records have no known layout");
    }
    if (framed) LoadFramedElements(*this, ar, n, DropsLoadedElements());
    else LoadNewElements(*this, ar, n, DropsLoadedElements());
    if (ar.Above(32) && StoresValueLists()) {
        const int32_t m = ReadRecordCount(ar, 4);
        ClearValueLists();
        std::wstring text;
        for (int32_t i = 0; i < m; ++i) {
            const int32_t k = ReadRecordCount(ar, kMinText);
            std::vector<std::wstring>* list =
                static_cast<size_t>(i) < ValueLists.size() && i < ValueListCount ? &ValueLists[static_cast<size_t>(i)]
                                                                                 : nullptr;
            for (int32_t j = 0; j < k; ++j) {
                ar >> text;
                if (list) list->push_back(text);
            }
            if (list && list->size() == 1 && list->front().empty()) list->clear();
        }
    }
    if (ar.Above(33)) ar >> DateFormat;
    if (ar.Above(88)) ar >> Setting4;
    if (ar.Above(154) && rev153) {
        const int32_t rev = ar.GetRevision();
        int shift = 0;
        if (rev < 406) shift = rev < 351 ? 11 : rev <= 356 ? 5 : rev <= 361 ? 9 : 0;
        ReadFormulas(*this, *rev153, shift, shift ? ProjectFieldCount(*this, doc) : 0);
    }
    if (ar.Above(206) && rev200) {
        const int32_t rev = ar.GetRevision();
        const int32_t pairs = ReadRecordCount(*rev200, 4 + kMinText);
        const bool discard = doc && doc->DiscardReading;
        std::wstring text;
        for (int32_t i = 0; i < pairs; ++i) {
            int32_t source = -1;
            *rev200 >> source >> text;
            if (i >= GetFieldCount() || discard) continue;
            if (rev < 406 && source >= 1000 && source <= 1999) source += rev < 351 ? 8 : rev <= 356 ? 2 : 0;
            ApplySourceField(*this, i, source, text);
        }
    }
    if (ar.Above(214) && rev200) LockedFields.Serialize(*rev200);
    AfterLoadStep(true);
    AfterLoadCleanup(true);
    RebuildIdIndex();
    if (DateFormat.empty()) DateFormat = L"%d.%m.%y";
    AfterStorage(true);
}

void CBaseArray::SerializeItems(CVexoArchive& ar, const std::vector<int>* ids) {
    if (ar.IsStoring()) {
        if (ids && !ids->empty()) {
            std::vector<CBaseData*> found;
            std::vector<int32_t> foundIds;
            for (int id : *ids) {
                if (CBaseData* e = FindById(id)) {
                    found.push_back(e);
                    foundIds.push_back(id);
                }
            }
            // An id that no element has is left out, so that the image
            // names only what it holds.
            ar << static_cast<int32_t>(found.size()) << int32_t(1);
            for (int32_t id : foundIds) ar << id;
            for (CBaseData* e : found) e->SerializeWith(ar, true);
        } else {
            ar << static_cast<int32_t>(GetSize()) << int32_t(0);
            for (CBaseData* e : *this) e->Serialize(ar);
        }
        return;
    }

    int32_t n = 0, form = 0;
    ar >> n >> form;
    if (n < 0) n = 0;
    if (form == 1) {
        ar.CheckCount(n, 4);
        std::vector<CBaseData*> targets(static_cast<size_t>(n));
        for (auto& t : targets) {
            int32_t id = 0;
            ar >> id;
            t = FindById(id);
            // The bytes of an element cannot be skipped without its class:
            // an image that names an element the collection lacks is refused
            // before anything is restored.
            if (!t) throw CArchiveException(CArchiveException::badIndex, "the image names an element that is missing");
        }
        for (CBaseData* t : targets) t->SerializeWith(ar, true);
        return;
    }
    if (form != 0) throw CArchiveException(CArchiveException::badSchema);
    if (n == GetSize()) {
        for (CBaseData* e : *this) e->Serialize(ar);
        return;
    }
    RemoveAll();
    ar.CheckCount(n, 1);
    LoadNewElements(*this, ar, n);
    RebuildIdIndex();
}

// --- Field settings ---

void CBaseArray::SerializeFieldSettings(CVexoArchive& ar, bool withValueLists) {
    CVexoArchive* rev153 = ar.GetLink(CVexoArchive::Rev153);
    CVexoArchive* rev200 = ar.GetLink(CVexoArchive::Rev200);
    if (ar.IsStoring()) {
        WriteFieldRecords(*this, ar);
        if (withValueLists && ar.Above(135) && StoresValueLists()) WriteValueLists(*this, ar);
        if (ar.Above(170) && rev153) WriteFormulas(*this, *rev153);
        if (ar.Above(205) && rev200) WriteSourceFields(*this, *rev200);
        return;
    }

    int32_t stored = 0;
    ar >> stored;
    ReadFieldRecords(*this, ar, stored, FieldRecordUse::FieldSettings);
    if (withValueLists && ar.Above(135) && StoresValueLists()) {
        ClearValueLists();
        if (ValueListCount > 0) {
            const int32_t m = ReadRecordCount(ar, 4);
            CRecordDocument* doc = RecordOf(DocOf(*this, ar));
            std::wstring text;
            for (int32_t i = 0; i < m; ++i) {
                const int32_t k = ReadRecordCount(ar, kMinText);
                std::vector<std::wstring>* list =
                    static_cast<size_t>(i) < ValueLists.size() && i < ValueListCount ? &ValueLists[static_cast<size_t>(i)]
                                                                                     : nullptr;
                std::unordered_set<std::wstring> held;
                if (list) {
                    for (const auto& t : *list) held.insert(ToLower(t));
                }
                for (int32_t j = 0; j < k; ++j) {
                    ar >> text;
                    if (!list || text.empty() || !held.insert(ToLower(text)).second) continue;
                    list->push_back(text);
                    if (doc) doc->LookupIndexFlag = true;
                }
            }
        }
    }
    if (ar.Above(170) && rev153) ReadFormulas(*this, *rev153, 0, 0);
    if (ar.Above(205) && rev200) {
        const int32_t pairs = ReadRecordCount(*rev200, 4 + kMinText);
        std::wstring text;
        for (int32_t i = 0; i < pairs; ++i) {
            int32_t source = -1;
            *rev200 >> source >> text;
            if (i < GetFieldCount()) ApplySourceField(*this, i, source, text);
        }
    }
}

}  // namespace lumora
