// zlib streams (RFC 1950) written piece by piece while an archive is being
// stored, compressed on helper threads.
//
// Every piece but the last is a block of one fixed size. Each block is
// deflated on its own, primed with the 32 KiB of input before it, and ends
// on a byte boundary (a sync flush), so that the blocks can be compressed
// side by side and joined into one stream that any inflater reads. The bytes
// depend only on the input, the level and the block size, never on the
// number of threads; a stream of a single block is byte for byte what
// compress2 gives at the same level.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Archive.h"

namespace lumora {

// Helper threads shared by the streams of one save, started as jobs find no
// idle one, up to the count: a small save starts few or none. With a count
// below two every job runs at once in the caller's thread.
class CCompressThreads {
public:
    explicit CCompressThreads(int threads);
    ~CCompressThreads();
    CCompressThreads(const CCompressThreads&) = delete;
    CCompressThreads& operator=(const CCompressThreads&) = delete;

    int Count() const { return m_wanted; }
    // Queues the job; waits while the queue is full, so that a fast writer
    // cannot pile up its whole image in memory.
    void Run(std::function<void()> job);

    // The threads a save may use: the program's parallel-loop setting.
    static int DefaultCount();
    // The threads of one of two stages that work at the same time, the
    // writers that fill blocks and the compressors that empty them: each
    // takes about half, so that together with the thread that passes the
    // blocks on they do not crowd it off the processors.
    static int ShareCount();

private:
    void Work();

    std::mutex m_lock;
    std::condition_variable m_hasWork, m_hasRoom;
    std::deque<std::function<void()>> m_queue;
    size_t m_limit = 0;
    bool m_stop = false;
    int m_wanted = 0;
    int m_idle = 0;  // threads waiting for a job
    std::vector<std::thread> m_threads;
};

class CZlibStreamWriter : public CArchiveSink {
public:
    // The block size of the file streams.
    static constexpr size_t kBlockBytes = 2097152;

    // `threads` may be null: the blocks are then compressed in the caller's
    // thread. Level as compress2 takes it.
    CZlibStreamWriter(int level, CCompressThreads* threads, size_t blockBytes = kBlockBytes);
    ~CZlibStreamWriter() override;
    CZlibStreamWriter(const CZlibStreamWriter&) = delete;
    CZlibStreamWriter& operator=(const CZlibStreamWriter&) = delete;

    // Takes the next piece (an archive's sink). Pieces before the last must
    // be of the block size.
    void Take(std::vector<uint8_t>& bytes, size_t size) override;
    void Lend(std::vector<uint8_t>& bytes) override;
    void Add(const uint8_t* data, size_t size);

    // Sends the last block off to be compressed; nothing may be taken after
    // it. Closing every stream of a pass before finishing the first lets the
    // last blocks of all of them compress side by side.
    void Close();
    // The complete stream of everything taken (closing it first). A failed
    // compression (zlib out of memory) raises std::bad_alloc; nothing is
    // answered from it.
    std::vector<uint8_t> Finish();
    uint64_t RawLength() const { return m_raw; }

private:
    struct Block;
    struct Deflater;
    void Submit(bool last);
    void Wait();

    int m_level;
    CCompressThreads* m_threads;
    size_t m_blockBytes;
    uint64_t m_raw = 0;
    // The newest piece is held back until the next one arrives or the
    // stream ends: only then is it known whether it is the last.
    std::vector<uint8_t> m_held;
    size_t m_heldSize = 0;
    bool m_hasHeld = false;
    bool m_closed = false;
    std::vector<uint8_t> m_tail;  // the last 32 KiB before the held piece
    std::vector<std::unique_ptr<Block>> m_blocks;

    std::mutex m_lock;
    std::condition_variable m_done;
    size_t m_pending = 0;
    std::vector<std::vector<uint8_t>> m_spare;  // input buffers to reuse
    std::vector<std::unique_ptr<Deflater>> m_deflaters;  // idle, to reuse
};

// Inflates one zlib stream of a known raw length for a loading archive.
// Large streams are inflated by a helper thread into a ring of pieces just
// ahead of the reader, so that the reader does not wait for the whole
// stream and the image is never held whole; small ones are inflated at once.
// The stream must give exactly the raw length and end there with a sound
// check value: anything else is damage, raised as CFileException (invalid
// file, with the stream's name) by the constructor for a stream inflated at
// once, else by the read that needs bytes that cannot come, or by Finish.
class CZlibStreamReader : public CArchiveSource {
public:
    struct Layout {
        uint64_t threadFrom;  // raw lengths from this on are inflated while read
        size_t pieceBytes;    // the reader comes back for more at each piece
        size_t pieces;        // the ring holds this many pieces
    };
    // What a load uses; tests make it small.
    static Layout DefaultLayout;

    // `input` holds the stream at `offset`, `packed` bytes long.
    CZlibStreamReader(std::vector<uint8_t> input, size_t offset, size_t packed, uint64_t raw, std::wstring name,
                      const Layout& layout = DefaultLayout);
    ~CZlibStreamReader() override;
    CZlibStreamReader(const CZlibStreamReader&) = delete;
    CZlibStreamReader& operator=(const CZlibStreamReader&) = delete;

    uint64_t Size() const override { return m_raw; }
    const uint8_t* Next(uint64_t position, size_t& count) override;
    void Finish(uint64_t readTo) override;
    bool Threaded() const { return m_worker.joinable(); }

private:
    enum Status { running, done, damaged };
    struct Inflater;
    void Work();
    // Inflates at most `room` bytes into the ring at `at` (at the raw length:
    // checks the end of the stream); answers whether the stream goes on.
    Status Produce(uint64_t at, size_t room, size_t& made);
    [[noreturn]] void RaiseDamage() const;

    std::vector<uint8_t> m_input;
    uint64_t m_raw;
    std::wstring m_name;
    std::unique_ptr<Inflater> m_z;
    uint8_t* m_ring = nullptr;
    size_t m_ringBytes = 0;
    size_t m_piece = 0;

    std::atomic<uint64_t> m_produced{0};  // the watermark: bytes ready in order
    std::mutex m_lock;
    std::condition_variable m_hasData, m_hasRoom;
    Status m_status = running;   // guarded by m_lock while the worker runs
    uint64_t m_released = 0;     // the reader stands here; the ring below is free
    uint64_t m_wakeAt = 0;       // the worker waits for the reader to pass this
    bool m_readerWaits = false, m_workerWaits = false, m_stop = false;
    std::thread m_worker;
};

// Inflates one whole zlib stream (as compress writes it) piece by piece
// into `out`. Refused, with the reason and `out` emptied: a damaged stream,
// one that stops before its end mark, and one whose output would pass
// `limit` bytes (the output grows with the stream, never sized from a guess).
// Bytes after the end mark are not read.
bool InflateWhole(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out, std::wstring& error);

}  // namespace lumora
