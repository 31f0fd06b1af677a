// Table rows set on tasks (see TaskRowText.h).
#include "model/schedule/tasks/TaskRowText.h"

#include <unordered_map>

#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"

namespace lumora {

namespace {
// Distinct date texts kept at most: a file of all different dates reads
// each once anyway.
constexpr size_t kMaxDates = 1 << 16;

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
};

CTaskRowText::CTaskRowText() : shared_(std::make_unique<Shared>()) {}

CTaskRowText::~CTaskRowText() { End(); }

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
    date = it->second;
    return true;
}

void CTaskRowText::KeepDate(const std::wstring& text, const std::wstring& format, bool endOfDay, TimeValue base,
                            TimeValue date) {
    Shared* s = t_current;
    if (!s || text.empty() || text[0] == L'+' || text[0] == L'-') return;
    if (s->DateFormat != format || s->Dates.size() >= kMaxDates) {
        s->Dates.clear();
        s->DateFormat = format;
    }
    // A time of day alone takes the date it is read against: kept only
    // where two other days and none give the same date.
    const TimeValue others[] = {0, TIME::MakeTime(2001, 3, 5, 0), TIME::MakeTime(2009, 8, 20, 0)};
    for (TimeValue other : others)
        if (other != base && TIME::Parse(text, format, endOfDay, other) != date) return;
    s->Dates.emplace(DateKey{text, endOfDay}, date);
}

}  // namespace lumora
