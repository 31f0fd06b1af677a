// The byte archive: a memory-backed reader or writer of the class library's
// binary forms (little-endian integers and floats, bool bytes, its string,
// count and object-record forms). Every length and count read from an
// archive is checked against the bytes that remain before anything is
// allocated for it; bad input raises CArchiveException or CFileException.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/Exceptions.h"

namespace lumora {

class CObject;
struct CRuntimeClass;

class CArchive {
public:
    // Bit 0 of the mode is set while loading.
    enum Mode : unsigned { store = 0, load = 1 };

    // A storing archive writing into a buffer of its own.
    CArchive();
    // A loading archive over a copy of the bytes.
    CArchive(const void* data, size_t size);
    explicit CArchive(std::vector<uint8_t> bytes);
    virtual ~CArchive() = default;
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_mode & load) != 0; }
    bool IsStoring() const { return !IsLoading(); }
    unsigned GetMode() const { return m_mode; }

    // The bytes written so far (storing) or held (loading).
    const std::vector<uint8_t>& Bytes() const { return m_buffer; }
    std::vector<uint8_t> TakeBytes();
    size_t Size() const { return m_buffer.size(); }
    size_t Position() const { return m_pos; }
    // Bytes left to read; 0 while storing.
    size_t Remaining() const { return IsLoading() ? m_buffer.size() - m_pos : 0; }
    // Grows the storing buffer in steps of at least this many bytes.
    void SetGrowth(size_t bytes) { m_growth = bytes; }

    void Write(const void* data, size_t size);
    void Read(void* data, size_t size);
    // Skips bytes that carry no meaning.
    void Skip(size_t size);

    // Numbers in little-endian order; bool as one byte (any non-zero byte
    // reads as true). wchar_t is left out: its size differs between systems.
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, wchar_t>)
    CArchive& operator<<(T value) {
        if constexpr (std::is_same_v<T, bool>) {
            const uint8_t b = value ? 1 : 0;
            Write(&b, 1);
        } else {
            uint8_t bytes[sizeof(T)];
            std::memcpy(bytes, &value, sizeof(T));
            if constexpr (std::endian::native == std::endian::big) ReverseBytes(bytes, sizeof(T));
            Write(bytes, sizeof(T));
        }
        return *this;
    }
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, wchar_t>)
    CArchive& operator>>(T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            uint8_t b = 0;
            Read(&b, 1);
            value = b != 0;
        } else {
            uint8_t bytes[sizeof(T)];
            Read(bytes, sizeof(T));
            if constexpr (std::endian::native == std::endian::big) ReverseBytes(bytes, sizeof(T));
            std::memcpy(&value, bytes, sizeof(T));
        }
        return *this;
    }
    // Writes when storing, reads when loading.
    template <class T>
    CArchive& Io(T& value) {
        if (IsStoring()) *this << value;
        else *this >> value;
        return *this;
    }

    // The class library's string form: 0xFF, 0xFFFE announce UTF-16LE; the
    // length in code units takes 1, 3, 7 or 15 bytes. Reading also takes the
    // single-byte form (Windows-1252 characters) that has no announcement.
    CArchive& operator<<(std::wstring_view text);
    CArchive& operator<<(const std::wstring& text) { return *this << std::wstring_view(text); }
    CArchive& operator<<(const wchar_t* text) { return *this << std::wstring_view(text); }
    CArchive& operator>>(std::wstring& text);
    void WriteString(std::wstring_view text) { *this << text; }
    std::wstring ReadString();

    // The class library's count form: 2, 6 or 14 bytes.
    void WriteCount(uint64_t count);
    uint64_t ReadCount();

    // Raises the file exception (end of file) when `count` records of at
    // least `minBytesEach` bytes cannot be in what remains. Negative counts
    // pass: callers read them as no records.
    void CheckCount(int64_t count, size_t minBytesEach) const;

    // Object records: a null tag, a reference to an object read or written
    // before, or a class (by name, on its first use) followed by the
    // object's own fields. WriteObjectTag answers true when the caller must
    // now write the object's fields.
    bool WriteObjectTag(const CObject* object, uint16_t schema = 1);
    // Reads a tag; a new object is created by its class name and must be
    // derived from `required` (null: any). `isNew` tells the caller to read
    // the object's fields. Answers null for the null tag. Objects that are
    // new are owned by the caller.
    CObject* ReadObjectTag(const CRuntimeClass* required, bool& isNew);
    // The schema of the class of the object read last.
    uint16_t LastSchema() const { return m_lastSchema; }

protected:
    [[noreturn]] static void Raise(CArchiveException::Cause cause);
    static void ReverseBytes(uint8_t* bytes, size_t n);

private:
    uint64_t ReadStringLength(bool& wide);
    void WriteBigIndex(uint32_t index, bool isClass);

    unsigned m_mode;
    std::vector<uint8_t> m_buffer;
    size_t m_pos = 0;
    size_t m_growth = 4096;

    // Object-record maps: index 0 is the null tag; classes and objects share
    // one sequence of indexes.
    std::unordered_map<const void*, uint32_t> m_storeMap;
    std::vector<const void*> m_loadMap;  // index -> class or object
    std::vector<bool> m_loadIsClass;
    std::vector<uint16_t> m_loadSchema;
    uint32_t m_nextIndex = 1;
    uint16_t m_lastSchema = 0;
};

}  // namespace lumora
