#include "platform/FileLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Text.h"

namespace lumora {

namespace {

std::string Native(const std::wstring& path) { return ToUtf8(path); }

// Whether the open file is still the one that the path names (a holder
// that releases a lock deletes the file before it unlocks it).
bool SameFile(int fd, const std::string& path) {
    struct stat a {}, b {};
    if (fstat(fd, &a) != 0 || stat(path.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int OpenNoInherit(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

std::wstring CurrentUserName() {
    std::vector<char> buffer(16384);
    struct passwd pw {}, *found = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return FromUtf8(found->pw_name);
    if (const char* name = std::getenv("USER"); name && *name) return FromUtf8(name);
    return L"user";
}

CHeldLockFile::~CHeldLockFile() {
    if (m_fd >= 0) ::close(m_fd);
}

std::unique_ptr<CHeldLockFile> CHeldLockFile::Acquire(const std::wstring& path) {
    const std::string native = Native(path);
    // A few rounds: a holder may delete its file between our open and lock.
    for (int round = 0; round < 4; ++round) {
        const int fd = OpenNoInherit(native, O_RDWR | O_CREAT, 0644);
        if (fd < 0) return nullptr;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return nullptr;
        }
        if (SameFile(fd, native)) return std::unique_ptr<CHeldLockFile>(new CHeldLockFile(path, fd));
        ::close(fd);
    }
    return nullptr;
}

bool CHeldLockFile::Write(const std::vector<uint8_t>& bytes) {
    if (m_fd < 0 || ftruncate(m_fd, 0) != 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return fdatasync(m_fd) == 0;
}

std::vector<uint8_t> CHeldLockFile::Read(size_t size) const {
    std::vector<uint8_t> bytes(size);
    size_t done = 0;
    while (m_fd >= 0 && done < size) {
        const ssize_t n = pread(m_fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

void CHeldLockFile::Release() {
    if (m_fd < 0) return;
    if (SameFile(m_fd, Native(m_path))) ::unlink(Native(m_path).c_str());
    ::close(m_fd);
    m_fd = -1;
}

LockFileState ProbeLockFile(const std::wstring& path, size_t recordSize, std::vector<uint8_t>* record) {
    const std::string native = Native(path);
    const int fd = OpenNoInherit(native, O_RDONLY);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? LockFileState::Absent : LockFileState::Held;
    const LockFileState state = flock(fd, LOCK_SH | LOCK_NB) != 0 ? LockFileState::Held : LockFileState::Stale;
    if (record) {
        record->assign(recordSize, 0);
        size_t done = 0;
        while (done < recordSize) {
            const ssize_t n = pread(fd, record->data() + done, recordSize - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        record->resize(done);
    }
    ::close(fd);
    return state;
}

bool RemoveStaleLockFile(const std::wstring& path) {
    const std::string native = Native(path);
    const int fd = OpenNoInherit(native, O_RDONLY);
    if (fd < 0) return errno == ENOENT;
    bool gone = false;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Nobody holds it: the file may go, unless it was replaced meanwhile.
        gone = !SameFile(fd, native) || ::unlink(native.c_str()) == 0 || errno == ENOENT;
    }
    ::close(fd);
    return gone;
}

}  // namespace lumora

namespace lumora {
bool IsFileWritable(const std::wstring& path) { return ::access(ToUtf8(path).c_str(), W_OK) == 0; }
}  // namespace lumora
