#include "platform/Messages.h"

#include <cstdio>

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

MessageReply ConsoleMessageHost::Show(const MessageRequest& request) {
    std::fprintf(stderr, "%s\n", ToUtf8(request.text).c_str());
    return {DefaultButton(request.type), false};
}

ScriptedMessageHost::ScriptedMessageHost() : m_previous(g_host) { g_host = this; }

ScriptedMessageHost::~ScriptedMessageHost() {
    if (g_host == this) g_host = m_previous;
}

MessageReply ScriptedMessageHost::Show(const MessageRequest& request) {
    shown.push_back(request);
    if (m_answers.empty()) return {DefaultButton(request.type), false};
    MessageReply r = m_answers.front();
    m_answers.pop_front();
    return r;
}

}  // namespace lumora
