// What the model tells or asks the user goes through this interface. The
// application fills it with real dialogs; tests fill it with a script.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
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
    // Whether the box starts ticked.
    bool checkBoxChecked = false;
    // A task dialog (content text, links enabled) rather than a plain
    // message box, this many dialog units wide (0: the host's choice).
    bool taskDialog = false;
    int widthDialogUnits = 0;
    // A question with an entry field that starts with entryText; the
    // reply's text is what the field holds when OK is pressed.
    bool textEntry = false;
    std::wstring entryText;
};

struct MessageReply {
    int button = Msg::IdOk;
    bool checked = false;
    std::wstring text;
};

class IMessageHost {
public:
    virtual ~IMessageHost() = default;
    virtual MessageReply Show(const MessageRequest& request) = 0;
    // Whether the Shift key is held (the model skips work while it is).
    virtual bool IsShiftDown() { return false; }
    // Whether the Alt key is held (a document load then ends early).
    virtual bool IsAltDown() { return false; }
    // Whether the Ctrl key is held (with Shift, taking a project's lock
    // first removes a lock file that nobody holds).
    virtual bool IsCtrlDown() { return false; }
    // A long pass shows how far it is: once begun with its text, it moves to
    // `done` of `total`; false asks the pass to stop. Each begin has an end.
    virtual void BeginProgress(const std::wstring& /*text*/) {}
    virtual bool UpdateProgress(uint64_t /*done*/, uint64_t /*total*/) { return true; }
    virtual void EndProgress() {}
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

// The application's name: the title of the task dialogs.
const std::wstring& ApplicationName();
void SetApplicationName(const std::wstring& name);

// Asks for a text with OK and Cancel: the field starts with `text`, which
// receives the entry on OK (true); Cancel leaves it and answers false.
bool AskText(const std::wstring& prompt, std::wstring& text, const std::wstring& caption = L"");

// Shows the text of a string identifier of the language resources.
int LoadMessageBox(int stringId, unsigned type = Msg::Ok);
// Without a flag a message box. With one, a task dialog with the warning
// icon, buttons by the type (1 OK and Cancel, 3 Yes, No and Cancel, 4 Yes
// and No, else OK) and an unchecked check box with checkBoxText when given;
// the flag receives the check box's state. Answers the button pressed.
int ShowMessage(const std::wstring& text, unsigned type = Msg::Ok, bool* flag = nullptr,
                const std::wstring* checkBoxText = nullptr);
// An error: with a flag a task dialog with OK and the error icon (the flag
// ends false), without one a message box with OK and the error icon.
int ShowErrorMessage(const std::wstring& text, bool* flag = nullptr);

// --- Errors of the database layer ---

// One error record of a failed database call.
struct CDbErrorRecord {
    int32_t Result = 0;  // negative: a failure code
    std::wstring Description;
    std::wstring Source;
    std::wstring SqlState;
    bool HasSqlState = false;
};

// The error information that a failing database call leaves for its thread:
// a list of records, or a single description and source.
struct CDbErrorInfo {
    bool HasRecords = false;
    std::vector<CDbErrorRecord> Records;
    std::wstring Description;
    std::wstring Source;
};

// Posts the calling thread's error information (the database layer does
// this when a call fails); the next ShowComError takes it.
void SetDbErrorInfo(const CDbErrorInfo& info);
void ClearDbErrorInfo();

// Shows the error of a failed call (result below 0) with the thread's error
// information: every record in order, else its description and source, else
// `text` or the result code with the calling file and line. Answers the
// result unchanged; a success shows nothing.
int32_t ShowComError(int32_t result, const char* file, int line, const std::wstring* text = nullptr);
// Shows one record; answers its result code.
int32_t ShowErrorRecord(int index, const std::vector<CDbErrorRecord>& records, const char* file, int line);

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
    void Push(int button, bool checked = false) { m_answers.push_back({button, checked, {}}); }
    // The answer of a text question: the button and the text entered.
    void PushText(int button, const std::wstring& text) { m_answers.push_back({button, false, text}); }
    MessageReply Show(const MessageRequest& request) override;
    bool IsShiftDown() override { return shiftDown; }
    bool IsAltDown() override { return altDown; }
    bool IsCtrlDown() override { return ctrlDown; }
    void BeginProgress(const std::wstring& text) override;
    bool UpdateProgress(uint64_t done, uint64_t total) override;
    void EndProgress() override { ++progressEnded; }

    std::vector<MessageRequest> shown;
    // The progress shown: its texts, each move (done, total) and the ends.
    std::vector<std::wstring> progressTexts;
    std::vector<std::pair<uint64_t, uint64_t>> progressMoves;
    int progressEnded = 0;
    // The answer to each move; none goes on to the end.
    std::function<bool(uint64_t done, uint64_t total)> progressAnswer;
    bool shiftDown = false;
    bool altDown = false;
    bool ctrlDown = false;

private:
    std::deque<MessageReply> m_answers;
    IMessageHost* m_previous;
};

}  // namespace lumora
