#include "platform/FilePath.h"
#include "platform/Mail.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/Text.h"

namespace lumora {

namespace {

IMailService*& Installed() {
    static IMailService* service = nullptr;
    return service;
}

// Helpers still running when their wait ended, collected by later calls.
std::mutex& PendingMutex() {
    static std::mutex m;
    return m;
}
std::vector<pid_t>& Pending() {
    static std::vector<pid_t> pids;
    return pids;
}

void CollectPending() {
    std::lock_guard<std::mutex> lock(PendingMutex());
    std::erase_if(Pending(), [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

// The helper's exit codes as it documents them.
std::wstring ExitText(int code) {
    switch (code) {
        case 1: return L"the mail helper did not accept its arguments";
        case 2: return L"the mail helper did not find the file";
        case 3: return L"no mail program is set up on this desktop";
        case 4: return L"the mail program could not be started";
        case 5: return L"the mail helper may not read the file";
        default: return Format(L"the mail helper ended with code %d", code);
    }
}

MailFailure ExitKind(int code) {
    switch (code) {
        case 1: return MailFailure::NoAttachments;
        case 3:
        case 4: return MailFailure::NotStarted;
        default: return MailFailure::Refused;
    }
}

}  // namespace

IMailService& MailService() {
    static CDesktopMailService desktop;
    IMailService* s = Installed();
    return s ? *s : desktop;
}

void SetMailService(IMailService* service) { Installed() = service; }

bool CDesktopMailService::SendFile(const std::wstring& path, std::wstring& error, MailFailure* kind) {
    namespace fs = std::filesystem;
    MailFailure unused;
    MailFailure& why = kind ? *kind : unused;
    why = MailFailure::Refused;
    CollectPending();
    std::error_code ec;
    // An absolute path never reads as an option of the helper.
    const fs::path file = fs::absolute(PathOf(path), ec);
    if (ec || !fs::is_regular_file(file, ec)) {
        error = Format(L"the file %s does not exist", path);
        return false;
    }
    const std::string program = m_program;
    const std::string attached = file.string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--attach"),
                               const_cast<char*>(attached.c_str()), nullptr};
    // The child reports a failed exec through this pipe; a successful exec
    // closes it unwritten.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        why = MailFailure::NotStarted;
        error = Format(L"the mail helper cannot be started: %s", FromUtf8(std::strerror(errno)));
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int e = errno;
        ::close(report[0]);
        ::close(report[1]);
        why = MailFailure::NotStarted;
        error = Format(L"the mail helper cannot be started: %s", FromUtf8(std::strerror(e)));
        return false;
    }
    if (pid == 0) {
        ::close(report[0]);
        ::execvp(argv[0], argv.data());
        const int e = errno;
        [[maybe_unused]] ssize_t n = ::write(report[1], &e, sizeof e);
        ::_exit(127);
    }
    ::close(report[1]);
    int execError = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof execError)) {
        ::waitpid(pid, nullptr, 0);
        why = MailFailure::NotStarted;
        error = Format(L"%s cannot be run: %s", FromUtf8(program), FromUtf8(std::strerror(execError)));
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(m_waitSeconds);
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0 && errno != EINTR) {
            error = Format(L"the mail helper was lost: %s", FromUtf8(std::strerror(errno)));
            return false;
        }
        if (std::chrono::steady_clock::now() >= until) {
            // The mail program holds the helper open: it has the file.
            std::lock_guard<std::mutex> lock(PendingMutex());
            Pending().push_back(pid);
            why = MailFailure::None;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        why = MailFailure::None;
        return true;
    }
    if (WIFEXITED(status)) why = ExitKind(WEXITSTATUS(status));
    error = WIFEXITED(status) ? ExitText(WEXITSTATUS(status))
                              : Format(L"the mail helper was stopped by signal %d", WTERMSIG(status));
    return false;
}

RecordingMailService::RecordingMailService() : m_previous(Installed()) { SetMailService(this); }

RecordingMailService::~RecordingMailService() { SetMailService(m_previous); }

bool RecordingMailService::SendFile(const std::wstring& path, std::wstring& error, MailFailure* kind) {
    sent.push_back(path);
    if (fail) error = failure;
    if (kind) *kind = fail ? failureKind : MailFailure::None;
    return !fail;
}

}  // namespace lumora
