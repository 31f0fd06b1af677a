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
    StartLoad();
}

CArchive::CArchive(std::vector<uint8_t> bytes) : m_mode(load), m_buffer(std::move(bytes)) { StartLoad(); }

CArchive::CArchive(std::unique_ptr<CArchiveSource> source) : m_mode(load), m_source(std::move(source)) {
    m_total = static_cast<size_t>(m_source->Size());
}

CArchive::~CArchive() = default;

void CArchive::StartLoad() {
    m_read = m_buffer.data();
    m_readEnd = m_read + m_buffer.size();
    m_readyAt = m_total = m_buffer.size();
}

const std::vector<uint8_t>& CArchive::Bytes() const {
    if (IsStoring()) m_buffer.resize(m_size);
    else if (m_source) Raise(CArchiveException::genericException);
    return m_buffer;
}

std::vector<uint8_t> CArchive::TakeBytes() {
    if (IsStoring()) m_buffer.resize(m_size);
    else if (m_source) Raise(CArchiveException::genericException);
    std::vector<uint8_t> out;
    out.swap(m_buffer);
    m_pos = 0;
    m_size = 0;
    if (IsLoading()) StartLoad();
    return out;
}

void CArchive::SetSink(CArchiveSink* sink, size_t pieceBytes) {
    if (IsLoading()) Raise(CArchiveException::readOnly);
    if (!sink) {
        m_sink = nullptr;
        m_piece = 0;
        return;
    }
    // Pieces are counted from the first byte.
    if (Size() != 0) Raise(CArchiveException::genericException);
    m_sink = sink;
    m_piece = std::max<size_t>(pieceBytes, 1);
    sink->Lend(m_buffer);
    if (m_buffer.size() < m_piece) m_buffer.resize(m_piece);
}

void CArchive::Flush() {
    if (m_sink && m_size) PassToSink();
}

void CArchive::MoveBytesTo(CArchive& to) {
    if (IsLoading() || m_sink) Raise(CArchiveException::genericException);
    to.Write(m_buffer.data(), m_size);
    m_size = 0;
}

void CArchive::PassToSink() {
    const size_t n = m_size;
    m_size = 0;
    m_passed += n;
    m_sink->Take(m_buffer, n);
    // The next write gives the piece its room: a last piece needs none, and
    // fresh room costs a clearing of every page.
}

void CArchive::Reserve(size_t size) {
    if (size <= m_buffer.size() - m_size) return;
    // Doubling keeps the copies of a growing image linear in its size.
    const size_t want = m_size + std::max(size, std::max(m_growth, m_size));
    if (want > m_buffer.capacity()) {
        std::vector<uint8_t> grown;
        grown.reserve(want);
        grown.insert(grown.end(), m_buffer.begin(), m_buffer.begin() + static_cast<ptrdiff_t>(m_size));
        grown.resize(want);
        m_buffer.swap(grown);
    } else {
        m_buffer.resize(want);
    }
}

void CArchive::Raise(CArchiveException::Cause cause) { throw CArchiveException(cause); }

void CArchive::ReverseBytes(uint8_t* bytes, size_t n) { std::reverse(bytes, bytes + n); }

void CArchive::WriteSlow(const void* data, size_t size) {
    if (IsLoading()) Raise(CArchiveException::readOnly);
    if (size == 0) return;
    const auto* p = static_cast<const uint8_t*>(data);
    if (!m_sink) {
        Reserve(size);
        std::memcpy(m_buffer.data() + m_size, p, size);
        m_size += size;
        return;
    }
    // Pieces of exactly the sink's size, whatever the writes were.
    while (size) {
        if (m_buffer.size() < m_piece) m_buffer.resize(m_piece);
        const size_t room = m_piece - std::min(m_size, m_piece);
        const size_t n = std::min(room, size);
        std::memcpy(m_buffer.data() + m_size, p, n);
        m_size += n;
        p += n;
        size -= n;
        if (m_size >= m_piece) PassToSink();
    }
}

void CArchive::RaiseAtEnd() {
    // Nothing more is read after a read past the end.
    m_read = m_readEnd;
    m_readyAt = m_total;
    Raise(CArchiveException::endOfFile);
}

void CArchive::NextRun() {
    // Only a source has bytes beyond the run it gave last.
    if (!m_source) RaiseAtEnd();
    const size_t at = Position();
    size_t count = 0;
    const uint8_t* p = m_source->Next(at, count);
    m_read = p;
    m_readEnd = p + count;
    m_readyAt = at + count;
}

void CArchive::ReadSlow(void* data, size_t size) {
    if (IsStoring()) Raise(CArchiveException::writeOnly);
    if (size > Remaining()) RaiseAtEnd();
    auto* out = static_cast<uint8_t*>(data);
    while (size) {
        if (m_read == m_readEnd) NextRun();
        const size_t n = std::min(size, static_cast<size_t>(m_readEnd - m_read));
        std::memcpy(out, m_read, n);
        m_read += n;
        out += n;
        size -= n;
    }
}

const uint8_t* CArchive::TakeRun(size_t size) {
    if (size <= static_cast<size_t>(m_readEnd - m_read)) {
        const uint8_t* p = m_read;
        m_read += size;
        return p;
    }
    m_joined.resize(size);
    ReadSlow(m_joined.data(), size);
    return m_joined.data();
}

void CArchive::Skip(size_t size) {
    if (IsStoring()) Raise(CArchiveException::writeOnly);
    if (size > Remaining()) RaiseAtEnd();
    while (size) {
        if (m_read == m_readEnd) NextRun();
        const size_t n = std::min(size, static_cast<size_t>(m_readEnd - m_read));
        m_read += n;
        size -= n;
    }
}

void CArchive::FinishLoad() {
    if (IsStoring()) return;
    if (!m_source) {
        Skip(Remaining());
        return;
    }
    // A damaged source is kept, so that finishing again raises again.
    const size_t at = Position();
    m_source->Finish(at);
    if (at == m_total) return;
    m_source.reset();
    m_read = m_readEnd = nullptr;
    m_readyAt = m_total = at;
}

// --- Strings ---

namespace {
// The UTF-16LE units of the text from `out` on; answers the end.
uint8_t* PutUnits(uint8_t* out, std::wstring_view text) {
    auto unit = [&out](uint32_t v) {
        out[0] = static_cast<uint8_t>(v);
        out[1] = static_cast<uint8_t>(v >> 8);
        out += 2;
    };
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c > 0x10FFFF ? 0xFFFD : c);
        }
    }
    return out;
}
}  // namespace

CArchive& CArchive::operator<<(std::wstring_view text) {
    // Characters beyond the basic plane take two UTF-16 units.
    uint64_t n = text.size();
    for (wchar_t wc : text) {
        const auto c = static_cast<uint32_t>(wc);
        if (c >= 0x10000 && c <= 0x10FFFF) ++n;
    }
    uint8_t head[19];
    size_t h = 0;
    auto put = [&](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) head[h++] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0xFF, 1);
    put(0xFFFE, 2);
    if (n < 0xFF) {
        put(n, 1);
    } else if (n < 0xFFFE) {
        put(0xFF, 1);
        put(n, 2);
    } else if (n < 0xFFFFFFFFull) {
        put(0xFF, 1);
        put(0xFFFF, 2);
        put(n, 4);
    } else {
        put(0xFF, 1);
        put(0xFFFF, 2);
        put(0xFFFFFFFFu, 4);
        put(n, 8);
    }
    // Most texts fit the room the buffer has: their units go straight in.
    if (IsStoring() && h + 2 * n <= m_buffer.size() - m_size) {
        uint8_t* out = m_buffer.data() + m_size;
        std::memcpy(out, head, h);
        m_size = static_cast<size_t>(PutUnits(out + h, text) - m_buffer.data());
        return *this;
    }
    Write(head, h);
    // The units go out little-endian in batches, without a converted copy
    // of the whole text; a character takes at most four bytes.
    uint8_t units[512];
    constexpr size_t kBatch = sizeof units / 4;
    for (size_t from = 0; from < text.size(); from += kBatch) {
        const uint8_t* end = PutUnits(units, text.substr(from, kBatch));
        Write(units, static_cast<size_t>(end - units));
    }
    return *this;
}

uint64_t CArchive::ReadStringLength(bool& wide) {
    // The form of nearly every text: announced UTF-16 of fewer than 255 units.
    if (IsLoading() && m_readEnd - m_read >= 4) {
        const uint8_t* p = m_read;
        if (p[0] == 0xFF && p[1] == 0xFE && p[2] == 0xFF && p[3] < 0xFF) {
            wide = true;
            m_read += 4;
            return p[3];
        }
    }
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

CArchive& CArchive::ReadText(std::wstring& text) {
    bool wide = false;
    const uint64_t n = ReadStringLength(wide);
    const uint64_t bytes = wide ? n * 2 : n;
    if ((wide && n > (UINT64_MAX >> 1)) || bytes > Remaining()) RaiseAtEnd();
    const uint8_t* p = TakeRun(static_cast<size_t>(bytes));
    if (wide) {
        // Decoded straight into the text, whose room is reused; pairs of
        // surrogates join as FromUtf16 joins them, lone ones stay.
        const size_t units = static_cast<size_t>(n);
        text.resize(units);
        wchar_t* out = text.data();
        // Texts without surrogates, nearly all, take one plain pass; on
        // little-endian machines in groups of 8 units that the compiler
        // turns into vector loads.
        unsigned surrogates = 0;
        size_t at = 0;
        if constexpr (std::endian::native == std::endian::little) {
            for (; at + 8 <= units; at += 8) {
                uint16_t group[8];
                std::memcpy(group, p + 2 * at, sizeof group);
                for (size_t i = 0; i < 8; ++i) {
                    out[at + i] = static_cast<wchar_t>(group[i]);
                    surrogates |= (group[i] & 0xF800u) == 0xD800u;
                }
            }
        }
        for (; at < units; ++at) {
            const uint32_t c = static_cast<uint32_t>(p[2 * at] | (p[2 * at + 1] << 8));
            out[at] = static_cast<wchar_t>(c);
            surrogates |= (c & 0xF800) == 0xD800;
        }
        size_t j = surrogates ? 0 : units;
        for (size_t k = j; k < units; ++k) {
            uint32_t c = static_cast<uint32_t>(p[2 * k] | (p[2 * k + 1] << 8));
            if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units) {
                const uint32_t low = static_cast<uint32_t>(p[2 * k + 2] | (p[2 * k + 3] << 8));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++k;
                }
            }
            out[j++] = static_cast<wchar_t>(c);
        }
        text.resize(j);
    } else {
        text = FromCp1252(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
    }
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
        if (length > Remaining()) RaiseAtEnd();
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
