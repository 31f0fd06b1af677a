// What the model tells or asks the user goes through this interface. The
// application fills it with real dialogs; tests fill it with a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace lumora {

// Message types and results, numbered as the stored settings and the callers
// expect them.
namespace Msg {
enum Type : unsigned {
    Ok = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    ButtonsMask = 0x0F,
    IconError = 0x10,
    IconQuestion = 0x20,
    IconWarning = 0x30,
    IconInformation = 0x40,
    IconMask = 0xF0,
    DefaultButton2 = 0x100,
    DefaultButton3 = 0x200,
};
enum Result : int { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };
}  // namespace Msg

struct MessageRequest {
    std::wstring text;
    std::wstring caption;      // empty: the application's name
    unsigned type = Msg::Ok;   // buttons | icon | default button
    bool hasCheckBox = false;  // a "do not show again" style check box
    std::wstring checkBoxText;
};

struct MessageReply {
    int button = Msg::IdOk;
    bool checked = false;
};

class IMessageHost {
public:
    virtual ~IMessageHost() = default;
    virtual MessageReply Show(const MessageRequest& request) = 0;
    // Whether the Shift key is held (the model skips work while it is).
    virtual bool IsShiftDown() { return false; }
};

// The host in use; a console host until the application installs its own.
IMessageHost& MessageHost();
// Installs a host (not owned); null restores the console host.
void SetMessageHost(IMessageHost* host);

// The answer that a message of that type gets when nobody can be asked: the
// default button.
int DefaultButton(unsigned type);

// Shows a text with buttons of the type; answers the button pressed.
int ShowMessageBox(const std::wstring& text, unsigned type = Msg::Ok, const std::wstring& caption = L"");

// Writes messages to standard error and answers each with its default button.
class ConsoleMessageHost : public IMessageHost {
public:
    MessageReply Show(const MessageRequest& request) override;
};

// A host for tests: records every message and answers from a queue; when the
// queue is empty a message gets its default button.
class ScriptedMessageHost : public IMessageHost {
public:
    ScriptedMessageHost();
    ~ScriptedMessageHost() override;
    void Push(int button, bool checked = false) { m_answers.push_back({button, checked}); }
    MessageReply Show(const MessageRequest& request) override;
    bool IsShiftDown() override { return shiftDown; }

    std::vector<MessageRequest> shown;
    bool shiftDown = false;

private:
    std::deque<MessageReply> m_answers;
    IMessageHost* m_previous;
};

}  // namespace lumora
