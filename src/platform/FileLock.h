// Lock files beside documents. A holder keeps its lock file open with an
// advisory lock (flock) on it; another process can still read the file.
// Because an open file can be deleted on this system, the advisory lock,
// not the file's existence, tells whether the lock is held: a lock file
// whose holder's advisory lock is gone is stale and may be taken over.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// The user name of this process (the login name; "user" when none).
std::wstring CurrentUserName();

// A lock file that this process holds: open, with the advisory lock taken.
class CHeldLockFile {
public:
    ~CHeldLockFile();
    CHeldLockFile(const CHeldLockFile&) = delete;
    CHeldLockFile& operator=(const CHeldLockFile&) = delete;

    // Creates the lock file (or opens a stale one) and takes its lock
    // without waiting. Null when another process holds it or when it cannot
    // be created (a read-only folder).
    static std::unique_ptr<CHeldLockFile> Acquire(const std::wstring& path);

    const std::wstring& Path() const { return m_path; }
    // Replaces the file's content and flushes it; false on failure.
    bool Write(const std::vector<uint8_t>& bytes);
    // Up to `size` bytes from the start of the file.
    std::vector<uint8_t> Read(size_t size) const;
    // Deletes the lock file, then gives up the lock and closes it.
    void Release();

private:
    CHeldLockFile(std::wstring path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    std::wstring m_path;
    int m_fd = -1;
};

enum class LockFileState {
    Absent,  // no lock file
    Stale,   // a lock file that nobody holds
    Held,    // another holder keeps its lock
};

// Looks at the lock file of another holder without disturbing it; when the
// file could be opened (Held or Stale) its first `recordSize` bytes are read
// into `record`.
LockFileState ProbeLockFile(const std::wstring& path, size_t recordSize, std::vector<uint8_t>* record);
// Deletes a lock file when nobody holds it; answers whether it is gone.
bool RemoveStaleLockFile(const std::wstring& path);

}  // namespace lumora

namespace lumora {
// Whether this process may write the file (it exists and is writable).
bool IsFileWritable(const std::wstring& path);
}  // namespace lumora
