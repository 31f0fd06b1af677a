// Handing a file to the user's mail program: a new message with the file
// attached, which the user addresses and sends there.
#pragma once

#include <string>
#include <vector>

namespace lumora {

// Why a file was not handed over: the mail program could not be started
// (none is set up), it takes no attachments, or it refused this one.
enum class MailFailure { None, NotStarted, NoAttachments, Refused };

class IMailService {
public:
    virtual ~IMailService() = default;
    // Opens a new message with the file attached. False, with what went
    // wrong in `error` and its kind in `kind`, when the file could not be
    // handed over.
    virtual bool SendFile(const std::wstring& path, std::wstring& error, MailFailure* kind = nullptr) = 0;
};

// The service in use: the desktop's mail program until another is installed.
IMailService& MailService();
// Installs a service (not owned); null restores the desktop's.
void SetMailService(IMailService* service);

// Runs "xdg-email --attach <path>" as a child process with an argument
// vector (no shell sees the path) and reads its exit code. A mail program
// that keeps the helper running longer than `waitSeconds` counts as having
// taken the file; the child is collected later.
class CDesktopMailService : public IMailService {
public:
    explicit CDesktopMailService(std::string program = "xdg-email", int waitSeconds = 60)
        : m_program(std::move(program)), m_waitSeconds(waitSeconds) {}
    bool SendFile(const std::wstring& path, std::wstring& error, MailFailure* kind = nullptr) override;

private:
    std::string m_program;
    int m_waitSeconds;
};

// A service for tests: records the files and answers with `fail` set by
// the error text given.
class RecordingMailService : public IMailService {
public:
    RecordingMailService();
    ~RecordingMailService() override;
    bool SendFile(const std::wstring& path, std::wstring& error, MailFailure* kind = nullptr) override;

    std::vector<std::wstring> sent;
    bool fail = false;
    std::wstring failure = L"no mail program";
    MailFailure failureKind = MailFailure::Refused;

private:
    IMailService* m_previous;
};

}  // namespace lumora
