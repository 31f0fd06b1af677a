// The lock record that a lock file beside a document holds (408 bytes), and
// the lock files that this process holds, by document path.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/core/Types.h"

namespace lumora {

class CHeldLockFile;

class CLockRecord {
public:
    static constexpr size_t kSize = 408;
    static constexpr size_t kNameUnits = 64;
    // Offsets of the three times: the holder's last load, the creation of
    // the lock (or the last save), and the time shown to other users.
    static constexpr size_t kLoaded = 128, kCreated = 136, kSince = 144;

    // The holder's name: up to 64 UTF-16 units, NUL-terminated when
    // shorter. Reading stops at the first NUL or after 64 units, and a cut
    // surrogate pair is dropped.
    std::wstring UserName() const;
    void SetUserName(const std::wstring& name);
    TimeValue Time(size_t offset) const;
    void SetTime(size_t offset, TimeValue t);
    void Clear() { Bytes.fill(0); }
    // Takes the bytes of a lock file; a short file leaves the rest zero.
    void Assign(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> ToBytes() const { return std::vector<uint8_t>(Bytes.begin(), Bytes.end()); }

    std::array<uint8_t, kSize> Bytes{};
};

// The lock files of this process (the application's lock list). Every
// operation takes a document path and maps it to its lock file.
class CVexoLockList {
public:
    static CVexoLockList& Instance();

    bool Holds(const std::wstring& documentPath) const;
    // Keeps the lock; answers the number that names this one lock (0 for
    // none), which no later lock of the same path gets.
    uint64_t Add(std::unique_ptr<CHeldLockFile> lock);
    // Deletes the lock file and gives up its lock; false when not held.
    bool Release(const std::wstring& documentPath);
    // The same for the one lock that Add numbered; false when it is gone.
    bool ReleaseLock(uint64_t id);
    bool Read(const std::wstring& documentPath, CLockRecord& record) const;
    bool Write(const std::wstring& documentPath, const CLockRecord& record);
    // Releases every lock, last first (the program ends).
    void ReleaseAll();

private:
    struct Entry {
        std::unique_ptr<CHeldLockFile> lock;
        uint64_t id = 0;
    };
    std::vector<Entry> m_locks;
    uint64_t m_lastId = 0;
    CHeldLockFile* Find(const std::wstring& documentPath) const;
    void Erase(size_t index);
};

// Whether another holds the lock of `documentPath` (a stale lock file is
// deleted first); that holder's record then goes to `record`. False when
// this process holds it itself.
bool ReadForeignLock(const std::wstring& documentPath, CLockRecord& record);
// Creates the lock file of `documentPath` and hands it to the lock list,
// with `record` stamped with the current user and the current time at the
// offsets of `stamps`. False when it cannot be created; else `id`, when
// given, receives the lock's number in the list.
bool CreateHeldLock(const std::wstring& documentPath, CLockRecord& record, std::initializer_list<size_t> stamps,
                    uint64_t* id = nullptr);

}  // namespace lumora
