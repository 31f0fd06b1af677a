// Table rows set on tasks (see TaskRowText.h).
#include "model/schedule/tasks/TaskRowText.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "model/records/BaseArray.h"
#include "model/records/ListSearchSteps.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {
// Distinct date texts kept at most.
constexpr size_t kMaxDates = 1 << 16;
// Keeping a date costs two more readings of its text: where this many kept
// texts have not come again once in four, the rows keep no more.
constexpr size_t kKeptBeforeJudging = 4096;

struct DateKey {
    std::wstring Text;
    bool EndOfDay = false;
    bool operator==(const DateKey&) const = default;
};
struct DateKeyHash {
    size_t operator()(const DateKey& k) const { return std::hash<std::wstring>()(k.Text) * 2 + (k.EndOfDay ? 1 : 0); }
};

thread_local CTaskRowText::Shared* t_current = nullptr;
}  // namespace

struct CTaskRowText::Shared {
    const CTask* Task = nullptr;
    bool StampDue = false;
    std::unordered_map<int, std::wstring> Captions;
    // Dates of texts whose reading does not depend on the date they are
    // read against, under one format.
    std::wstring DateFormat;
    std::unordered_map<DateKey, TimeValue, DateKeyHash> Dates;
    size_t Kept = 0, Hits = 0;
    bool KeepNoMore = false;
    // The tasks that hold each unique id (without case), of the list
    // `IdsOf`; made at the first check. Their numbers are compared when
    // asked: a new task takes its number when it joins the list.
    const CBaseArray* IdsOf = nullptr;
    std::unordered_map<std::wstring, std::vector<const CBaseData*>> Holders;
};

CTaskRowText::CTaskRowText() : shared_(std::make_unique<Shared>()) {}

// A row left open was left by a throw, which may have freed its task
// already: it stamps nothing.
CTaskRowText::~CTaskRowText() {
    if (task_) t_current = outer_;
}

void CTaskRowText::Begin(CTask& task) {
    End();
    task_ = &task;
    shared_->Task = &task;
    shared_->StampDue = false;
    outer_ = t_current;
    t_current = shared_.get();
}

bool CTaskRowText::Set(int field, std::wstring& text) { return task_ && task_->SetFieldText(field, text); }

bool CTaskRowText::SetDate(int field, TimeValue time) { return task_ && task_->SetDateValue(field, time); }

void CTaskRowText::End() {
    if (!task_) return;
    t_current = outer_;
    // The stamp the row's last cell would have left.
    if (shared_->StampDue && !ServerOpenMode && !StampSuspended) task_->SetModifiedTime(TIME::Now());
    task_ = nullptr;
}

bool CTaskRowText::DeferStamp(const CTask& task) {
    if (!t_current || t_current->Task != &task) return false;
    t_current->StampDue = true;
    return true;
}

namespace {
// The index of the open row's list, made when it is of another list.
CTaskRowText::Shared* UniqueIds(const CTask& task) {
    CTaskRowText::Shared* s = t_current;
    if (!s || s->Task != &task || !task.pArray) return nullptr;
    if (s->IdsOf != task.pArray) {
        s->Holders.clear();
        s->IdsOf = task.pArray;
        AddListSearchSteps(static_cast<uint64_t>(task.pArray->GetSize()));
        for (CBaseData* d : *task.pArray) {
            if (!d) continue;
            const std::wstring id = d->FieldText(TaskField::UniqueID);
            if (!id.empty()) s->Holders[ToLower(id)].push_back(d);
        }
    }
    return s;
}
}  // namespace

bool CTaskRowText::UniqueIdFree(const CTask& task, const std::wstring& text, bool& free) {
    Shared* s = UniqueIds(task);
    if (!s) return false;
    auto it = s->Holders.find(ToLower(text));
    free = it == s->Holders.end() ||
           std::all_of(it->second.begin(), it->second.end(), [&](const CBaseData* d) { return d->Id == task.Id; });
    return true;
}

void CTaskRowText::UniqueIdTaken(const CTask& task, const std::wstring& old, const std::wstring& text) {
    Shared* s = t_current;
    if (!s || s->Task != &task || s->IdsOf != task.pArray) return;
    if (!old.empty()) {
        auto it = s->Holders.find(ToLower(old));
        if (it != s->Holders.end()) {
            auto& ids = it->second;
            if (auto at = std::find(ids.begin(), ids.end(), &task); at != ids.end()) ids.erase(at);
            if (ids.empty()) s->Holders.erase(it);
        }
    }
    if (!text.empty()) s->Holders[ToLower(text)].push_back(&task);
}

const std::wstring& CTaskRowText::Caption(int id) {
    if (!t_current) {
        thread_local std::wstring loaded;
        loaded = LoadResString(id);
        return loaded;
    }
    auto [it, added] = t_current->Captions.try_emplace(id);
    if (added) it->second = LoadResString(id);
    return it->second;
}

bool CTaskRowText::KnownDate(const std::wstring& text, const std::wstring& format, bool endOfDay, TimeValue& date) {
    if (!t_current || t_current->DateFormat != format) return false;
    auto it = t_current->Dates.find(DateKey{text, endOfDay});
    if (it == t_current->Dates.end()) return false;
    ++t_current->Hits;
    date = it->second;
    return true;
}

void CTaskRowText::KeepDate(const std::wstring& text, const std::wstring& format, bool endOfDay, TimeValue base,
                            TimeValue date) {
    Shared* s = t_current;
    if (!s || s->KeepNoMore || text.empty() || text[0] == L'+' || text[0] == L'-') return;
    if (s->Kept >= kKeptBeforeJudging && s->Hits * 4 < s->Kept) {
        s->KeepNoMore = true;
        s->Dates.clear();
        return;
    }
    if (s->DateFormat != format || s->Dates.size() >= kMaxDates) {
        s->Dates.clear();
        s->DateFormat = format;
    }
    // A time of day alone takes the date it is read against: kept only
    // where two other days and none give the same date.
    const TimeValue others[] = {0, TIME::MakeTime(2001, 3, 5, 0), TIME::MakeTime(2009, 8, 20, 0)};
    for (TimeValue other : others)
        if (other != base && TIME::Parse(text, format, endOfDay, other) != date) return;
    if (s->Dates.emplace(DateKey{text, endOfDay}, date).second) ++s->Kept;
}

}  // namespace lumora
