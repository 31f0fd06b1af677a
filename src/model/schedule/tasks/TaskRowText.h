// The cells of table rows set on tasks, row by row: what an import of many
// rows hands to its tasks. Each cell goes through the task's own text
// setter in the row's order, so every stored value is the one that setting
// the cells one by one gives; what the cells of a row share is done once:
// the change stamp (each cell would stamp the task and its project again,
// and only the last stamp stays), the captions and unit words the parsers
// compare with, and the dates of texts that an earlier cell already read.
#pragma once

#include <memory>
#include <string>

#include "model/core/Types.h"

namespace lumora {

class CTask;

class CTaskRowText {
public:
    CTaskRowText();
    ~CTaskRowText();
    CTaskRowText(const CTaskRowText&) = delete;
    CTaskRowText& operator=(const CTaskRowText&) = delete;

    // The row of this task begins; a row still open ends first.
    void Begin(CTask& task);
    // One cell of the row, as CTask::SetFieldText takes it.
    bool Set(int field, std::wstring& text);
    // A cell given as a date.
    bool SetDate(int field, TimeValue time);
    // The row's stamp, when a cell stamped.
    void End();

    // The setters' shared steps, for the rows open on this thread.
    // Whether the task's stamp waits for its row's end (then it is due).
    static bool DeferStamp(const CTask& task);
    // A caption of the program's strings, loaded once for all the rows.
    static const std::wstring& Caption(int id);
    // The date a text gave before with the same reading, if any.
    static bool KnownDate(const std::wstring& text, const std::wstring& format, bool endOfDay, TimeValue& date);
    static void KeepDate(const std::wstring& text, const std::wstring& format, bool endOfDay, TimeValue base,
                         TimeValue date);

    // The unique-id check of the open row's task: whether no other task of
    // its list holds `text` (without case), from an index of the list's
    // ids that the rows make once; false when no row of the task is open,
    // and the list is to be searched. A row's import would otherwise scan
    // the whole list for every row.
    static bool UniqueIdFree(const CTask& task, const std::wstring& text, bool& free);
    // The open row's task took `text` as its unique id instead of `old`.
    static void UniqueIdTaken(const CTask& task, const std::wstring& old, const std::wstring& text);

    struct Shared;

private:
    std::unique_ptr<Shared> shared_;
    CTask* task_ = nullptr;
    Shared* outer_ = nullptr;
};

}  // namespace lumora
