#include "platform/Messages.h"

#include <cstdio>

#include <optional>

#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {
ConsoleMessageHost g_console;
IMessageHost* g_host = nullptr;
}  // namespace

IMessageHost& MessageHost() { return g_host ? *g_host : g_console; }

void SetMessageHost(IMessageHost* host) { g_host = host; }

int DefaultButton(unsigned type) {
    int first, second, third;
    switch (type & Msg::ButtonsMask) {
        case Msg::OkCancel: first = Msg::IdOk; second = Msg::IdCancel; third = Msg::IdCancel; break;
        case Msg::AbortRetryIgnore: first = Msg::IdAbort; second = Msg::IdRetry; third = Msg::IdIgnore; break;
        case Msg::YesNoCancel: first = Msg::IdYes; second = Msg::IdNo; third = Msg::IdCancel; break;
        case Msg::YesNo: first = Msg::IdYes; second = Msg::IdNo; third = Msg::IdNo; break;
        case Msg::RetryCancel: first = Msg::IdRetry; second = Msg::IdCancel; third = Msg::IdCancel; break;
        default: return Msg::IdOk;
    }
    if (type & Msg::DefaultButton3) return third;
    if (type & Msg::DefaultButton2) return second;
    return first;
}

int ShowMessageBox(const std::wstring& text, unsigned type, const std::wstring& caption) {
    MessageRequest r;
    r.text = text;
    r.caption = caption;
    r.type = type;
    return MessageHost().Show(r).button;
}

namespace {
std::wstring& AppName() {
    static std::wstring name = L"Karvo Lumora";
    return name;
}
}  // namespace

const std::wstring& ApplicationName() { return AppName(); }
void SetApplicationName(const std::wstring& name) { AppName() = name; }

int LoadMessageBox(int stringId, unsigned type) { return ShowMessageBox(LoadResString(static_cast<int>(stringId)), type); }

namespace {
unsigned TaskButtons(unsigned type) {
    switch (type & Msg::ButtonsMask) {
        case Msg::OkCancel: return Msg::OkCancel;
        case Msg::YesNoCancel: return Msg::YesNoCancel;
        case Msg::YesNo: return Msg::YesNo;
        default: return Msg::Ok;
    }
}
}  // namespace

int ShowMessage(const std::wstring& text, unsigned type, bool* flag, const std::wstring* checkBoxText) {
    if (!flag) return ShowMessageBox(text, type);
    MessageRequest r;
    r.text = text;
    r.caption = ApplicationName();
    r.type = TaskButtons(type) | Msg::IconWarning;
    r.taskDialog = true;
    r.widthDialogUnits = 200;
    r.hasCheckBox = checkBoxText != nullptr;
    if (checkBoxText) r.checkBoxText = *checkBoxText;
    const MessageReply reply = MessageHost().Show(r);
    *flag = r.hasCheckBox && reply.checked;
    return reply.button;
}

int ShowErrorMessage(const std::wstring& text, bool* flag) {
    if (!flag) return ShowMessageBox(text, Msg::Ok | Msg::IconError);
    MessageRequest r;
    r.text = text;
    r.caption = ApplicationName();
    r.type = Msg::Ok | Msg::IconError;
    r.taskDialog = true;
    r.widthDialogUnits = 200;
    const MessageReply reply = MessageHost().Show(r);
    // The dialog has no check box.
    *flag = false;
    return reply.button;
}

namespace {
thread_local std::optional<CDbErrorInfo> t_errorInfo;
}  // namespace

void SetDbErrorInfo(const CDbErrorInfo& info) { t_errorInfo = info; }
void ClearDbErrorInfo() { t_errorInfo.reset(); }

int32_t ShowErrorRecord(int index, const std::vector<CDbErrorRecord>& records, const char* file, int line) {
    if (index < 0 || static_cast<size_t>(index) >= records.size()) return -1;
    const CDbErrorRecord& r = records[static_cast<size_t>(index)];
    std::wstring text;
    if (r.HasSqlState) {
        text = Format(L"\nErrorRecord:  HResult: 0x%08x\nDescription: %s\nSQLErrorInfo: %s\nSource: %s\nFile: %s, Line: %d\n",
                      r.Result, r.Description, r.SqlState, r.Source, file ? file : "", line);
    } else {
        text = Format(L"\nErrorRecord:  HResult: 0x%08x\nDescription: %s\nSource: %s\nFile: %s, Line: %d\n", r.Result,
                      r.Description, r.Source, file ? file : "", line);
    }
    ShowMessageBox(text);
    return r.Result;
}

int32_t ShowComError(int32_t result, const char* file, int line, const std::wstring* text) {
    if (result >= 0) return result;
    // The information is taken, as the thread's error object is.
    std::optional<CDbErrorInfo> info = std::move(t_errorInfo);
    t_errorInfo.reset();
    if (!info) {
        if (text) ShowMessageBox(*text);
        else ShowMessageBox(Format(L"\nNo Error Info posted; HResult: 0x%08x\nFile: %s, Line: %d\n", result, file ? file : "", line));
        return result;
    }
    if (info->HasRecords) {
        for (size_t k = 0; k < info->Records.size(); ++k) ShowErrorRecord(static_cast<int>(k), info->Records, file, line);
        return result;
    }
    ShowMessageBox(Format(L"\nErrorInfo: HResult: 0x%08x, Description: %s\nSource: %s\nFile: %s, Line: %d\n", result,
                          info->Description, info->Source, file ? file : "", line));
    return result;
}

MessageReply ConsoleMessageHost::Show(const MessageRequest& request) {
    std::fprintf(stderr, "%s\n", ToUtf8(request.text).c_str());
    return {DefaultButton(request.type), request.hasCheckBox && request.checkBoxChecked, request.entryText};
}

bool AskText(const std::wstring& prompt, std::wstring& text, const std::wstring& caption) {
    MessageRequest request;
    request.text = prompt;
    request.caption = caption;
    request.type = Msg::OkCancel | Msg::IconQuestion;
    request.textEntry = true;
    request.entryText = text;
    const MessageReply reply = MessageHost().Show(request);
    if (reply.button != Msg::IdOk) return false;
    text = reply.text;
    return true;
}

ScriptedMessageHost::ScriptedMessageHost() : m_previous(g_host) { g_host = this; }

ScriptedMessageHost::~ScriptedMessageHost() {
    if (g_host == this) g_host = m_previous;
}

MessageReply ScriptedMessageHost::Show(const MessageRequest& request) {
    shown.push_back(request);
    if (m_answers.empty())
        return {DefaultButton(request.type), request.hasCheckBox && request.checkBoxChecked, request.entryText};
    MessageReply r = m_answers.front();
    m_answers.pop_front();
    return r;
}

void ScriptedMessageHost::BeginProgress(const std::wstring& text) { progressTexts.push_back(text); }

bool ScriptedMessageHost::UpdateProgress(uint64_t done, uint64_t total) {
    progressMoves.emplace_back(done, total);
    return !progressAnswer || progressAnswer(done, total);
}

}  // namespace lumora
