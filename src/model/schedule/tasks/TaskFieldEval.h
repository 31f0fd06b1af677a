// What the task's field readers share: the guard against conditional values
// that refer round to each other, and the date format of field texts.
#pragma once

#include <bitset>
#include <string>

#include "model/schedule/tasks/TaskField.h"

namespace lumora {

class CBaseArray;
class CTask;

namespace taskfields {

// The fields whose conditional values are being evaluated on this thread.
// A field stays marked while its evaluation runs, so a chain of conditions
// that comes back to a field under way (a→b→c→b) reads that field's stored
// value there, whichever reader (text, value, date) started it. A field read
// twice in one evaluation is evaluated twice, so shared fields give the same
// value on every path; a budget of entries per outermost evaluation keeps
// densely shared chains bounded.
class EvaluationGuard {
public:
    // Enters f; false when f is under way, lies outside the catalogue or the
    // budget is spent, and then nothing is entered.
    bool Enter(int f);
    ~EvaluationGuard();
    // True while f's evaluation is under way.
    static bool IsEntered(int f);

private:
    int m_field = -1;
};

// The date format of the task's date field texts: the one a display text
// asks for while it is built, else the collection's own.
std::wstring DateFormatOf(const CBaseArray* collection);
// Replaces the format of date field texts for the guard's lifetime.
class DateFormatOverride {
public:
    explicit DateFormatOverride(const std::wstring& format);
    ~DateFormatOverride();

private:
    const std::wstring* m_saved;
    std::wstring m_format;
};

}  // namespace taskfields

}  // namespace lumora
