#include "views/ValueQuestions.h"

namespace lumora {

namespace {
IValueDialogs* g_dialogs = nullptr;
}  // namespace

IValueDialogs* ValueDialogs() { return g_dialogs; }
void SetValueDialogs(IValueDialogs* dialogs) { g_dialogs = dialogs; }

bool AskValue(CValueQuestion& question) { return g_dialogs && g_dialogs->AskValue(question); }

bool EditLongText(wxWindow* parent, const std::wstring& caption, std::wstring& text) {
    return g_dialogs && g_dialogs->EditText(parent, caption, text);
}

bool AskBetween(CBetweenQuestion& question) { return g_dialogs && g_dialogs->AskBetween(question); }

bool AskDateTime(wxWindow* parent, const std::wstring& caption, TimeValue& time) {
    return g_dialogs && g_dialogs->AskDateTime(parent, caption, time);
}

bool AskPeriod(wxWindow* parent, TimeValue& start, TimeValue& end) {
    return g_dialogs && g_dialogs->AskPeriod(parent, start, end);
}

bool EditValueList(wxWindow* parent, std::vector<std::wstring>* values, const wxFont* font) {
    return g_dialogs && g_dialogs->EditValues(parent, values, nullptr, font);
}

bool PickFromValueList(wxWindow* parent, std::vector<std::wstring>* values, std::wstring& chosen,
                       const wxFont* font) {
    return g_dialogs && g_dialogs->EditValues(parent, values, &chosen, font);
}

bool AskTargetName(CTargetQuestion& question) { return g_dialogs && g_dialogs->AskTarget(question); }

std::vector<std::wstring> StoredValueList(const std::vector<std::wstring>& entries) {
    std::vector<std::wstring> stored;
    for (const std::wstring& e : entries) {
        if (e.empty()) continue;
        if (stored.empty()) stored.emplace_back();
        stored.push_back(e);
    }
    return stored;
}

}  // namespace lumora
