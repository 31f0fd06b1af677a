#include "platform/Archive.h"

#include <algorithm>

#include "platform/Object.h"
#include "platform/Text.h"

namespace lumora {

namespace {
constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
constexpr uint32_t kMaxMapCount = 0x3FFFFFFEu;
}  // namespace

CArchive::CArchive() : m_mode(store) {}

CArchive::CArchive(const void* data, size_t size) : m_mode(load) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (size) m_buffer.assign(p, p + size);
}

CArchive::CArchive(std::vector<uint8_t> bytes) : m_mode(load), m_buffer(std::move(bytes)) {}

std::vector<uint8_t> CArchive::TakeBytes() {
    std::vector<uint8_t> out;
    out.swap(m_buffer);
    m_pos = 0;
    return out;
}

void CArchive::Raise(CArchiveException::Cause cause) { throw CArchiveException(cause); }

void CArchive::ReverseBytes(uint8_t* bytes, size_t n) { std::reverse(bytes, bytes + n); }

void CArchive::Write(const void* data, size_t size) {
    if (IsLoading()) Raise(CArchiveException::readOnly);
    if (size == 0) return;
    if (m_buffer.capacity() - m_buffer.size() < size) {
        m_buffer.reserve(std::max(m_buffer.size() + size, m_buffer.size() + std::max(m_growth, m_buffer.size() / 2)));
    }
    const auto* p = static_cast<const uint8_t*>(data);
    m_buffer.insert(m_buffer.end(), p, p + size);
}

void CArchive::Read(void* data, size_t size) {
    if (IsStoring()) Raise(CArchiveException::writeOnly);
    if (size > m_buffer.size() - m_pos) {
        m_pos = m_buffer.size();
        Raise(CArchiveException::endOfFile);
    }
    if (size) std::memcpy(data, m_buffer.data() + m_pos, size);
    m_pos += size;
}

void CArchive::Skip(size_t size) {
    if (IsStoring()) Raise(CArchiveException::writeOnly);
    if (size > m_buffer.size() - m_pos) {
        m_pos = m_buffer.size();
        Raise(CArchiveException::endOfFile);
    }
    m_pos += size;
}

// --- Strings ---

CArchive& CArchive::operator<<(std::wstring_view text) {
    const std::u16string units = ToUtf16(text);
    const uint64_t n = units.size();
    *this << uint8_t(0xFF) << uint16_t(0xFFFE);
    if (n < 0xFF) {
        *this << static_cast<uint8_t>(n);
    } else if (n < 0xFFFE) {
        *this << uint8_t(0xFF) << static_cast<uint16_t>(n);
    } else if (n < 0xFFFFFFFFull) {
        *this << uint8_t(0xFF) << uint16_t(0xFFFF) << static_cast<uint32_t>(n);
    } else {
        *this << uint8_t(0xFF) << uint16_t(0xFFFF) << uint32_t(0xFFFFFFFFu) << n;
    }
    if constexpr (std::endian::native == std::endian::little) {
        Write(units.data(), units.size() * 2);
    } else {
        for (char16_t u : units) *this << static_cast<uint16_t>(u);
    }
    return *this;
}

uint64_t CArchive::ReadStringLength(bool& wide) {
    wide = false;
    uint8_t b = 0;
    *this >> b;
    if (b < 0xFF) return b;
    uint16_t w = 0;
    *this >> w;
    if (w == 0xFFFE) {
        wide = true;
        *this >> b;
        if (b < 0xFF) return b;
        *this >> w;
    }
    if (w < 0xFFFF) return w;
    uint32_t d = 0;
    *this >> d;
    if (d < 0xFFFFFFFFu) return d;
    uint64_t q = 0;
    *this >> q;
    return q;
}

CArchive& CArchive::operator>>(std::wstring& text) {
    bool wide = false;
    const uint64_t n = ReadStringLength(wide);
    const uint64_t bytes = wide ? n * 2 : n;
    if ((wide && n > (UINT64_MAX >> 1)) || bytes > Remaining()) {
        m_pos = m_buffer.size();
        Raise(CArchiveException::endOfFile);
    }
    const uint8_t* p = m_buffer.data() + m_pos;
    if (wide) {
        std::u16string units(static_cast<size_t>(n), u'\0');
        for (size_t k = 0; k < units.size(); ++k) {
            units[k] = static_cast<char16_t>(p[2 * k] | (p[2 * k + 1] << 8));
        }
        text = FromUtf16(units);
    } else {
        text = FromCp1252(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
    }
    m_pos += static_cast<size_t>(bytes);
    return *this;
}

std::wstring CArchive::ReadString() {
    std::wstring s;
    *this >> s;
    return s;
}

// --- Counts ---

void CArchive::WriteCount(uint64_t count) {
    if (count < 0xFFFF) {
        *this << static_cast<uint16_t>(count);
    } else if (count < 0xFFFFFFFFull) {
        *this << uint16_t(0xFFFF) << static_cast<uint32_t>(count);
    } else {
        *this << uint16_t(0xFFFF) << uint32_t(0xFFFFFFFFu) << count;
    }
}

uint64_t CArchive::ReadCount() {
    uint16_t w = 0;
    *this >> w;
    if (w != 0xFFFF) return w;
    uint32_t d = 0;
    *this >> d;
    if (d != 0xFFFFFFFFu) return d;
    uint64_t q = 0;
    *this >> q;
    return q;
}

void CArchive::CheckCount(int64_t count, size_t minBytesEach) const {
    if (count <= 0) return;
    const uint64_t c = static_cast<uint64_t>(count);
    const size_t each = std::max<size_t>(minBytesEach, 1);
    if (c > Remaining() / each) throw CFileException(CFileException::endOfFile);
}

// --- Object records ---

void CArchive::WriteBigIndex(uint32_t index, bool isClass) {
    if (index < kBigObjectTag) {
        *this << static_cast<uint16_t>(isClass ? (kClassTag | index) : index);
    } else {
        *this << kBigObjectTag << (isClass ? (kBigClassTag | index) : index);
    }
}

bool CArchive::WriteObjectTag(const CObject* object, uint16_t schema) {
    if (IsLoading()) Raise(CArchiveException::readOnly);
    if (!object) {
        *this << kNullTag;
        return false;
    }
    if (auto it = m_storeMap.find(object); it != m_storeMap.end()) {
        WriteBigIndex(it->second, false);
        return false;
    }
    if (m_nextIndex >= kMaxMapCount) Raise(CArchiveException::badIndex);
    const CRuntimeClass* cls = object->GetRuntimeClass();
    if (auto it = m_storeMap.find(cls); it != m_storeMap.end()) {
        WriteBigIndex(it->second, true);
    } else {
        const std::string_view name(cls->className);
        *this << kNewClassTag << schema << static_cast<uint16_t>(name.size());
        Write(name.data(), name.size());
        m_storeMap[cls] = m_nextIndex++;
    }
    m_storeMap[object] = m_nextIndex++;
    return true;
}

CObject* CArchive::ReadObjectTag(const CRuntimeClass* required, bool& isNew) {
    isNew = false;
    uint16_t wTag = 0;
    *this >> wTag;
    uint32_t tag = 0;
    if (wTag == kBigObjectTag) {
        *this >> tag;
    } else {
        tag = (static_cast<uint32_t>(wTag & kClassTag) << 16) | (wTag & ~kClassTag);
    }
    if (!(tag & kBigClassTag)) {
        // A reference to an object read before, or null.
        if (tag == kNullTag) return nullptr;
        if (tag >= m_loadMap.size() + 1 || m_loadIsClass[tag - 1]) Raise(CArchiveException::badIndex);
        auto* object = static_cast<CObject*>(const_cast<void*>(m_loadMap[tag - 1]));
        if (required && !object->IsKindOf(required)) Raise(CArchiveException::badClass);
        return object;
    }
    const CRuntimeClass* cls = nullptr;
    if (wTag == kNewClassTag) {
        uint16_t schema = 0, length = 0;
        *this >> schema >> length;
        if (length > Remaining()) {
            m_pos = m_buffer.size();
            Raise(CArchiveException::endOfFile);
        }
        std::string name(length, '\0');
        Read(name.data(), length);
        cls = CRuntimeClass::FromName(name);
        if (!cls) Raise(CArchiveException::badClass);
        if (m_loadMap.size() + 1 >= kMaxMapCount) Raise(CArchiveException::badIndex);
        m_loadMap.push_back(cls);
        m_loadIsClass.push_back(true);
        m_loadSchema.push_back(schema);
        m_lastSchema = schema;
    } else {
        const uint32_t index = tag & ~kBigClassTag;
        if (index == 0 || index >= m_loadMap.size() + 1 || !m_loadIsClass[index - 1]) Raise(CArchiveException::badIndex);
        cls = static_cast<const CRuntimeClass*>(m_loadMap[index - 1]);
        m_lastSchema = m_loadSchema[index - 1];
    }
    if (required && !cls->IsDerivedFrom(required)) Raise(CArchiveException::badClass);
    CObject* object = cls->CreateObject();
    if (!object) Raise(CArchiveException::badClass);
    m_loadMap.push_back(object);
    m_loadIsClass.push_back(false);
    m_loadSchema.push_back(m_lastSchema);
    isNew = true;
    return object;
}

}  // namespace lumora
