// How a command asks the user for one value, a long text, a from-to range, a
// date with its time of day, a period, the choice values of a field or the
// name of a new target. The views ask through this seam; the user interface
// installs the program's dialogs at start and tests script them, as they do
// the message host.
//
// Every question takes its input in the members the caller sets and, only
// when it answers true (OK), hands the result back in the same members;
// after Cancel they keep what the caller put in. No question touches the
// model: what the caller does with the answer is its own (and its own undo
// step). Without installed dialogs every question answers false.
#pragma once

#include <string>
#include <vector>

#include "model/core/Types.h"

class wxFont;
class wxWindow;

namespace lumora {

// One value with an optional check box.
struct CValueQuestion {
    wxWindow* Parent = nullptr;
    // Empty: the dialog's own title, prompt and check-box text.
    std::wstring Caption;
    std::wstring Prompt;
    std::wstring CheckCaption;
    std::wstring Value;
    bool Checked = false;
    bool HideCheck = false;
};

// A from-to pair: two texts, or in date mode two dates (0: none; a picker
// then proposes today).
struct CBetweenQuestion {
    wxWindow* Parent = nullptr;
    bool DateMode = false;
    // Results only: the text mode always starts empty.
    std::wstring FromText;
    std::wstring ToText;
    TimeValue From = 0;
    TimeValue To = 0;
};

// The name of a new target and its one option (make it the active target).
struct CTargetQuestion {
    wxWindow* Parent = nullptr;
    std::wstring Name;
    bool Option = false;
};

class IValueDialogs {
public:
    virtual ~IValueDialogs() = default;
    virtual bool AskValue(CValueQuestion& question) = 0;
    // A long text; an empty caption keeps the dialog's title.
    virtual bool EditText(wxWindow* parent, const std::wstring& caption, std::wstring& text) = 0;
    virtual bool AskBetween(CBetweenQuestion& question) = 0;
    // A day from a month calendar with a time of day; an empty caption
    // keeps the dialog's title.
    virtual bool AskDateTime(wxWindow* parent, const std::wstring& caption, TimeValue& time) = 0;
    virtual bool AskPeriod(wxWindow* parent, TimeValue& start, TimeValue& end) = 0;
    // The choice values of a field, edited in place; null `values` shows an
    // empty list and changes nothing. After OK the list holds an empty
    // value first and then every non-empty value in the user's order, or is
    // empty when no value is left. `chosen` (may be null) comes in as the
    // text to start on, whose entry is selected when the list holds it, and
    // after OK holds the selected entry's text. `font` (may be null) is the
    // editor's.
    virtual bool EditValues(wxWindow* parent, std::vector<std::wstring>* values, std::wstring* chosen,
                            const wxFont* font) = 0;
    virtual bool AskTarget(CTargetQuestion& question) = 0;
};

// The installed dialogs; null while none is.
IValueDialogs* ValueDialogs();
void SetValueDialogs(IValueDialogs* dialogs);

// The questions through the installed dialogs; false when none is.
bool AskValue(CValueQuestion& question);
bool EditLongText(wxWindow* parent, const std::wstring& caption, std::wstring& text);
bool AskBetween(CBetweenQuestion& question);
bool AskDateTime(wxWindow* parent, const std::wstring& caption, TimeValue& time);
bool AskPeriod(wxWindow* parent, TimeValue& start, TimeValue& end);
bool EditValueList(wxWindow* parent, std::vector<std::wstring>* values, const wxFont* font = nullptr);
// The list edited as above, and one of its values picked, starting on `chosen`.
bool PickFromValueList(wxWindow* parent, std::vector<std::wstring>* values, std::wstring& chosen,
                       const wxFont* font = nullptr);
bool AskTargetName(CTargetQuestion& question);

// The stored form of an edited value list: an empty value first, then every
// non-empty entry in order; empty when no entry holds a text.
std::vector<std::wstring> StoredValueList(const std::vector<std::wstring>& entries);

}  // namespace lumora
