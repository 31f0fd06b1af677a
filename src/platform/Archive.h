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
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/Exceptions.h"

namespace lumora {

class CObject;
struct CRuntimeClass;

// Receives the bytes of a storing archive piece by piece, so that a large
// image never has to be held whole (a file's streams are compressed as they
// are written).
class CArchiveSink {
public:
    virtual ~CArchiveSink() = default;
    // Takes the first `size` bytes of `bytes`. The sink may keep the buffer
    // by swapping in one of its own; the archive writes on into whatever
    // `bytes` holds afterwards.
    virtual void Take(std::vector<uint8_t>& bytes, size_t size) = 0;
    // May swap a buffer of its own into `bytes` for the first piece.
    virtual void Lend(std::vector<uint8_t>& bytes) { (void)bytes; }
};

// Gives a loading archive its bytes while they are still being produced (an
// image inflated as it is read). The number of bytes is known from the
// start, so that every count can be checked against what remains.
class CArchiveSource {
public:
    virtual ~CArchiveSource() = default;
    virtual uint64_t Size() const = 0;
    // The ready bytes from `position` (below Size()) on, in one run of at
    // least one byte (waiting for it) and `count` long. Everything before
    // `position` has been read and may be reused. Raises CFileException
    // (invalid file) when the bytes turn out to be damaged.
    virtual const uint8_t* Next(uint64_t position, size_t& count) = 0;
    // Called once the reader is done, having read `readTo` bytes. Read to its
    // end, the source waits for the check of the whole and raises as Next
    // does; read in part, it makes no more bytes and raises only for damage
    // that the reader reached.
    virtual void Finish(uint64_t readTo) = 0;
};

class CArchive {
public:
    // Bit 0 of the mode is set while loading.
    enum Mode : unsigned { store = 0, load = 1 };

    // A storing archive writing into a buffer of its own.
    CArchive();
    // A loading archive over a copy of the bytes.
    CArchive(const void* data, size_t size);
    explicit CArchive(std::vector<uint8_t> bytes);
    // A loading archive over the bytes of a source, read as they come.
    explicit CArchive(std::unique_ptr<CArchiveSource> source);
    virtual ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_mode & load) != 0; }
    bool IsStoring() const { return !IsLoading(); }
    unsigned GetMode() const { return m_mode; }

    // The bytes written so far (storing; with a sink, those not yet passed
    // on) or held (loading; an archive over a source holds them only in
    // passing and raises the archive exception).
    const std::vector<uint8_t>& Bytes() const;
    std::vector<uint8_t> TakeBytes();
    // Bytes written in all (storing, sink included) or held (loading).
    size_t Size() const { return IsLoading() ? m_total : m_passed + m_size; }
    size_t Position() const { return IsLoading() ? m_readyAt - static_cast<size_t>(m_readEnd - m_read) : m_pos; }
    // Bytes left to read; 0 while storing.
    size_t Remaining() const { return IsLoading() ? m_total - Position() : 0; }
    // Ends a load. Over a source read to its end, waits for its check and
    // raises its damage; over one read only in part, drops the source, so
    // that what follows the records is never made (a small stream can claim
    // gigabytes), raising only for damage the reads reached. The position is
    // then the end.
    void FinishLoad();
    // Grows the storing buffer in steps of at least this many bytes.
    void SetGrowth(size_t bytes) { m_growth = bytes; }
    // A storing archive passes its bytes to `sink` in pieces of exactly
    // `pieceBytes` (the last one shorter, at Flush). Set before anything is
    // written; null drops the sink, and what it was not given stays in the
    // archive's own buffer.
    void SetSink(CArchiveSink* sink, size_t pieceBytes);
    // Passes what the buffer holds to the sink (nothing without one).
    void Flush();
    // Storing without a sink: writes what this archive holds into `to` and
    // starts again empty, keeping its room for the next bytes.
    void MoveBytesTo(CArchive& to);

    void Write(const void* data, size_t size) {
        // Most writes are a few bytes into room the buffer already has.
        if (size <= m_buffer.size() - m_size && IsStoring()) {
            if (size) std::memcpy(m_buffer.data() + m_size, data, size);
            m_size += size;
            return;
        }
        WriteSlow(data, size);
    }
    void Read(void* data, size_t size) {
        // Most reads are a few bytes of what is ready.
        if (size <= static_cast<size_t>(m_readEnd - m_read) && IsLoading()) {
            if (size) std::memcpy(data, m_read, size);
            m_read += size;
            return;
        }
        ReadSlow(data, size);
    }
    // Loading: passes over the next `size` bytes when the ready run holds
    // them and they are those given; answers whether it did.
    bool SkipIfNext(const void* bytes, size_t size) {
        if (size > static_cast<size_t>(m_readEnd - m_read) || std::memcmp(m_read, bytes, size) != 0) return false;
        m_read += size;
        return true;
    }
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
    CArchive& operator>>(std::wstring& text) {
        // Most stored texts are empty: the announced UTF-16 form of no units.
        if (m_readEnd - m_read >= 4 && m_read[0] == 0xFF && m_read[1] == 0xFE && m_read[2] == 0xFF && m_read[3] == 0) {
            m_read += 4;
            text.clear();
            return *this;
        }
        return ReadText(text);
    }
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
    CArchive& ReadText(std::wstring& text);
    void WriteBigIndex(uint32_t index, bool isClass);
    void WriteSlow(const void* data, size_t size);
    void ReadSlow(void* data, size_t size);
    // Loading: the run of ready bytes that follows (from the source).
    void NextRun();
    // Loading: `size` bytes (no more than remain) in one piece, taken; the
    // pointer holds until the next read.
    const uint8_t* TakeRun(size_t size);
    [[noreturn]] void RaiseAtEnd();
    void StartLoad();
    // Room for at least `size` more bytes in the storing buffer.
    void Reserve(size_t size);
    void PassToSink();

    unsigned m_mode;
    // Storing: m_buffer is allocated room (its size), the first m_size bytes
    // of it are written; Bytes() trims it. Loading: the bytes read.
    mutable std::vector<uint8_t> m_buffer;
    size_t m_size = 0;
    size_t m_pos = 0;
    size_t m_growth = 4096;
    CArchiveSink* m_sink = nullptr;
    size_t m_piece = 0;
    size_t m_passed = 0;  // bytes already given to the sink

    // Loading: the ready bytes run from m_read to m_readEnd, which stands at
    // the position m_readyAt; m_total bytes in all.
    const uint8_t* m_read = nullptr;
    const uint8_t* m_readEnd = nullptr;
    size_t m_readyAt = 0;
    size_t m_total = 0;
    std::unique_ptr<CArchiveSource> m_source;
    std::vector<uint8_t> m_joined;  // a text that spans two runs of a source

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
