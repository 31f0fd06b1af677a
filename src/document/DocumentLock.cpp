// The lock record and the lock files that this process holds.
#include "document/LockRecord.h"

#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/FileLock.h"
#include "platform/Text.h"

namespace lumora {

std::wstring CLockRecord::UserName() const {
    std::u16string units;
    for (size_t i = 0; i < kNameUnits; ++i) {
        const char16_t u = static_cast<char16_t>(Bytes[2 * i] | (Bytes[2 * i + 1] << 8));
        if (u == 0) break;
        units.push_back(u);
    }
    // A name cut inside a surrogate pair loses the half.
    if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
    return FromUtf16(units);
}

void CLockRecord::SetUserName(const std::wstring& name) {
    std::u16string units = ToUtf16(name);
    if (units.size() > kNameUnits) {
        units.resize(kNameUnits);
        if (units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
    }
    for (size_t i = 0; i < 2 * kNameUnits; ++i) Bytes[i] = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        Bytes[2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
        Bytes[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
}

TimeValue CLockRecord::Time(size_t offset) const {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | Bytes[offset + static_cast<size_t>(i)];
    return static_cast<TimeValue>(v);
}

void CLockRecord::SetTime(size_t offset, TimeValue t) {
    const auto v = static_cast<uint64_t>(t);
    for (size_t i = 0; i < 8; ++i) Bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

void CLockRecord::Assign(const std::vector<uint8_t>& bytes) {
    Clear();
    for (size_t i = 0; i < bytes.size() && i < kSize; ++i) Bytes[i] = bytes[i];
}

// --- The lock list ---

CVexoLockList& CVexoLockList::Instance() {
    static CVexoLockList list;
    return list;
}

CHeldLockFile* CVexoLockList::Find(const std::wstring& documentPath) const {
    if (documentPath.empty()) return nullptr;
    const std::wstring lockPath = FileExtensionTag(documentPath);
    for (const auto& e : m_locks) {
        if (e.lock->Path() == lockPath) return e.lock.get();
    }
    return nullptr;
}

bool CVexoLockList::Holds(const std::wstring& documentPath) const { return Find(documentPath) != nullptr; }

uint64_t CVexoLockList::Add(std::unique_ptr<CHeldLockFile> lock) {
    if (!lock) return 0;
    m_locks.push_back({std::move(lock), ++m_lastId});
    return m_lastId;
}

void CVexoLockList::Erase(size_t index) {
    m_locks[index].lock->Release();
    m_locks.erase(m_locks.begin() + static_cast<std::ptrdiff_t>(index));
}

bool CVexoLockList::Release(const std::wstring& documentPath) {
    const CHeldLockFile* lock = Find(documentPath);
    for (size_t i = 0; lock && i < m_locks.size(); ++i) {
        if (m_locks[i].lock.get() == lock) {
            Erase(i);
            return true;
        }
    }
    return false;
}

bool CVexoLockList::ReleaseLock(uint64_t id) {
    for (size_t i = 0; id != 0 && i < m_locks.size(); ++i) {
        if (m_locks[i].id == id) {
            Erase(i);
            return true;
        }
    }
    return false;
}

bool CVexoLockList::Read(const std::wstring& documentPath, CLockRecord& record) const {
    CHeldLockFile* lock = Find(documentPath);
    if (!lock) return false;
    const std::vector<uint8_t> bytes = lock->Read(CLockRecord::kSize);
    if (bytes.empty()) return false;
    record.Assign(bytes);
    return true;
}

bool CVexoLockList::Write(const std::wstring& documentPath, const CLockRecord& record) {
    CHeldLockFile* lock = Find(documentPath);
    return lock && lock->Write(record.ToBytes());
}

void CVexoLockList::ReleaseAll() {
    while (!m_locks.empty()) Erase(m_locks.size() - 1);
}

// --- Taking locks ---

bool ReadForeignLock(const std::wstring& documentPath, CLockRecord& record) {
    if (documentPath.empty() || CVexoLockList::Instance().Holds(documentPath)) return false;
    const std::wstring lockPath = FileExtensionTag(documentPath);
    RemoveStaleLockFile(lockPath);
    std::vector<uint8_t> bytes;
    if (ProbeLockFile(lockPath, CLockRecord::kSize, &bytes) != LockFileState::Held) return false;
    record.Assign(bytes);
    return true;
}

bool CreateHeldLock(const std::wstring& documentPath, CLockRecord& record, std::initializer_list<size_t> stamps,
                    uint64_t* id) {
    const std::wstring lockPath = FileExtensionTag(documentPath);
    RemoveStaleLockFile(lockPath);
    std::unique_ptr<CHeldLockFile> lock = CHeldLockFile::Acquire(lockPath);
    if (!lock) return false;
    const TimeValue now = TIME::Now();
    for (size_t offset : stamps) record.SetTime(offset, now);
    record.SetUserName(CurrentUserName());
    lock->Write(record.ToBytes());
    const uint64_t number = CVexoLockList::Instance().Add(std::move(lock));
    if (id) *id = number;
    return true;
}

}  // namespace lumora
