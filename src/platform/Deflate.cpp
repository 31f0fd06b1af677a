#include "platform/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#include "platform/Adler32.h"
#include "platform/Exceptions.h"
#include "platform/Memory.h"
#include "platform/Parallel.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr size_t kWindow = 32768;

// The two header bytes compress2 writes for a level.
void PutHeader(std::vector<uint8_t>& out, int level) {
    if (level == Z_DEFAULT_COMPRESSION) level = 6;
    const unsigned flags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = (Z_DEFLATED + ((15 - 8) << 4)) << 8;
    header |= flags << 6;
    header += 31 - (header % 31);
    out.push_back(static_cast<uint8_t>(header >> 8));
    out.push_back(static_cast<uint8_t>(header));
}

// Input buffers of the block size left over by finished streams, for the
// streams of later saves: a fresh buffer costs its allocation, its clearing
// and its page faults each time.
class PieceStore {
public:
    static constexpr size_t kKept = 16;
    bool Give(std::vector<uint8_t>& bytes) {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_free.empty()) return false;
        bytes.swap(m_free.back());
        m_free.pop_back();
        return true;
    }
    void Keep(std::vector<std::vector<uint8_t>>& buffers) {
        std::lock_guard<std::mutex> hold(m_lock);
        for (auto& b : buffers) {
            if (m_free.size() < kKept && b.size() == CZlibStreamWriter::kBlockBytes) m_free.push_back(std::move(b));
        }
        buffers.clear();
    }

private:
    std::mutex m_lock;
    std::vector<std::vector<uint8_t>> m_free;
};

PieceStore& Pieces() {
    static PieceStore store;
    return store;
}

}  // namespace

// --- Threads ---

CCompressThreads::CCompressThreads(int threads) {
    if (threads < 2) return;
    m_wanted = threads;
    m_limit = static_cast<size_t>(threads) * 2;
    m_threads.reserve(static_cast<size_t>(threads));
}

CCompressThreads::~CCompressThreads() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_hasWork.notify_all();
    for (auto& t : m_threads) t.join();
}

int CCompressThreads::DefaultCount() { return ParallelThreadLimit(); }

int CCompressThreads::ShareCount() {
    const int all = DefaultCount();
    return all < 2 ? all : std::max(2, (all + 1) / 2);
}

void CCompressThreads::Run(std::function<void()> job) {
    if (m_wanted == 0) {
        job();
        return;
    }
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_hasRoom.wait(hold, [this] { return m_queue.size() < m_limit; });
        if (m_idle == 0 && static_cast<int>(m_threads.size()) < m_wanted) {
            try {
                m_threads.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // No thread to be had: with none at all, the caller does it.
                if (m_threads.empty()) {
                    hold.unlock();
                    job();
                    return;
                }
            }
        }
        m_queue.push_back(std::move(job));
    }
    m_hasWork.notify_one();
}

void CCompressThreads::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            ++m_idle;
            m_hasWork.wait(hold, [this] { return m_stop || !m_queue.empty(); });
            --m_idle;
            if (m_queue.empty()) return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_hasRoom.notify_one();
        job();
    }
}

// --- Streams ---

// A deflater and its output room, kept from block to block: a fresh
// deflater per block would allocate and clear its tables, and a fresh output
// buffer its two megabytes, each time. A reset deflater writes what a new
// one of the same level writes.
struct CZlibStreamWriter::Deflater {
    z_stream z{};
    bool ready = false;
    std::unique_ptr<uint8_t[]> room;
    size_t roomSize = 0;

    ~Deflater() {
        if (ready) deflateEnd(&z);
    }
    bool Start(int level) {
        if (ready) return deflateReset(&z) == Z_OK;
        ready = deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        return ready;
    }
    void Grow(size_t size) {
        if (size <= roomSize) return;
        room.reset(new uint8_t[size]);
        roomSize = size;
    }
};

struct CZlibStreamWriter::Block {
    std::vector<uint8_t> input;
    size_t size = 0;
    std::vector<uint8_t> dictionary;
    bool last = false;
    std::vector<uint8_t> output;
    uLong adler = 1;
    bool failed = false;

    void Compress(int level, Deflater& d) {
        if (!d.Start(level)) {
            failed = true;
            return;
        }
        z_stream& z = d.z;
        if (!dictionary.empty() &&
            deflateSetDictionary(&z, dictionary.data(), static_cast<uInt>(dictionary.size())) != Z_OK) {
            failed = true;
            return;
        }
        // A sync flush adds a few bytes beyond the bound of a finished stream.
        d.Grow(deflateBound(&z, static_cast<uLong>(size)) + 64);
        z.next_in = input.data();
        z.avail_in = static_cast<uInt>(size);
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            z.next_out = d.room.get() + output.size();
            z.avail_out = static_cast<uInt>(d.roomSize - output.size());
            const int rc = deflate(&z, flush);
            const size_t produced = d.roomSize - z.avail_out;
            // A flush that left room has given everything it had.
            const bool done =
                rc == Z_STREAM_END || (flush == Z_SYNC_FLUSH && z.avail_out != 0 && (rc == Z_OK || rc == Z_BUF_ERROR));
            if (done || (rc != Z_OK && rc != Z_BUF_ERROR)) {
                failed = !done;
                output.insert(output.end(), d.room.get() + output.size(), d.room.get() + produced);
                break;
            }
            // Out of room: keep what was made and go on into a larger room.
            output.insert(output.end(), d.room.get() + output.size(), d.room.get() + produced);
            d.Grow(d.roomSize * 2);
        }
        adler = Adler32(1, input.data(), size);
    }
};

CZlibStreamWriter::CZlibStreamWriter(int level, CCompressThreads* threads, size_t blockBytes)
    : m_level(level), m_threads(threads && threads->Count() > 1 ? threads : nullptr),
      m_blockBytes(std::max<size_t>(blockBytes, 1)) {}

CZlibStreamWriter::~CZlibStreamWriter() {
    Wait();
    Pieces().Keep(m_spare);
}

void CZlibStreamWriter::Lend(std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_spare.empty()) {
        bytes.swap(m_spare.back());
        m_spare.pop_back();
    } else {
        Pieces().Give(bytes);
    }
}

void CZlibStreamWriter::Take(std::vector<uint8_t>& bytes, size_t size) {
    if (m_hasHeld) Submit(false);
    m_raw += size;
    m_held.swap(bytes);
    m_heldSize = size;
    m_hasHeld = true;
    bytes.clear();
    Lend(bytes);
}

void CZlibStreamWriter::Add(const uint8_t* data, size_t size) {
    while (size) {
        const size_t n = std::min(size, m_blockBytes);
        std::vector<uint8_t> piece(data, data + n);
        Take(piece, n);
        data += n;
        size -= n;
    }
}

void CZlibStreamWriter::Submit(bool last) {
    auto block = std::make_unique<Block>();
    block->input.swap(m_held);
    block->size = m_heldSize;
    block->last = last;
    block->dictionary = m_tail;
    // The next block's dictionary: the window that ends with this block.
    const size_t keep = std::min(kWindow, m_tail.size() + block->size);
    std::vector<uint8_t> tail(keep);
    const size_t fromThis = std::min(keep, block->size);
    const size_t fromOld = keep - fromThis;
    // An empty vector's data may be null, which memcpy must not get even for 0 bytes.
    if (fromOld) std::memcpy(tail.data(), m_tail.data() + m_tail.size() - fromOld, fromOld);
    if (fromThis) std::memcpy(tail.data() + fromOld, block->input.data() + block->size - fromThis, fromThis);
    m_tail.swap(tail);
    m_hasHeld = false;
    m_heldSize = 0;

    Block* b = block.get();
    m_blocks.push_back(std::move(block));
    {
        std::lock_guard<std::mutex> hold(m_lock);
        ++m_pending;
    }
    const int level = m_level;
    auto job = [this, b, level] {
        std::unique_ptr<Deflater> d;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (!m_deflaters.empty()) {
                d = std::move(m_deflaters.back());
                m_deflaters.pop_back();
            }
        }
        if (!d) d = std::make_unique<Deflater>();
        b->Compress(level, *d);
        std::lock_guard<std::mutex> hold(m_lock);
        m_deflaters.push_back(std::move(d));
        m_spare.push_back(std::move(b->input));
        b->input = {};
        if (--m_pending == 0) m_done.notify_all();
    };
    if (m_threads) m_threads->Run(std::move(job));
    else job();
}

void CZlibStreamWriter::Wait() {
    std::unique_lock<std::mutex> hold(m_lock);
    m_done.wait(hold, [this] { return m_pending == 0; });
}

void CZlibStreamWriter::Close() {
    if (m_closed) return;
    // An empty stream still ends in a final block.
    if (!m_hasHeld) {
        m_held.clear();
        m_heldSize = 0;
        m_hasHeld = true;
    }
    Submit(true);
    m_closed = true;
}

std::vector<uint8_t> CZlibStreamWriter::Finish() {
    Close();
    Wait();
    m_closed = false;
    size_t total = 6;
    for (const auto& b : m_blocks) {
        if (b->failed) throw std::bad_alloc();
        total += b->output.size();
    }
    std::vector<uint8_t> out;
    out.reserve(total);
    PutHeader(out, m_level);
    uLong adler = 1;
    for (const auto& b : m_blocks) {
        out.insert(out.end(), b->output.begin(), b->output.end());
        adler = adler32_combine(adler, b->adler, static_cast<z_off_t>(b->size));
    }
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
    m_blocks.clear();
    return out;
}

// --- Reading ---

CZlibStreamReader::Layout CZlibStreamReader::DefaultLayout = {1u << 20, 1u << 20, 8};

namespace {

// The worker makes the watermark move in steps of this many bytes at most.
constexpr size_t kInflateStep = 262144;

// Not zero-filled: inflate writes every byte before it is read. Large rooms
// are aligned for huge pages.
uint8_t* AllocateRoom(size_t bytes) {
    if (!bytes) return nullptr;
    constexpr size_t kHuge = 2097152;
    const size_t align = bytes >= kHuge ? kHuge : 64;
    const size_t rounded = (bytes + align - 1) / align * align;
    void* p = std::aligned_alloc(align, rounded);
    if (!p) throw std::bad_alloc();
    AdviseHugePages(p, rounded);
    return static_cast<uint8_t*>(p);
}

}  // namespace

// A stream with the usual two-byte header is inflated raw and its check
// value computed here (Adler32), which is several times faster than
// zlib's own; any other header is left to zlib.
struct CZlibStreamReader::Inflater {
    z_stream z{};
    bool ready = false;
    bool raw = false;
    uint32_t check = 1;
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
    // At the end of the deflated data: the four bytes of the check value
    // follow, and equal what was inflated.
    bool CheckHolds() const {
        if (!raw) return true;
        if (z.avail_in < 4) return false;
        const uint8_t* t = z.next_in;
        const uint32_t stored = uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | uint32_t(t[3]);
        return stored == check;
    }
};

namespace {

// A zlib header of the deflate method without a preset dictionary.
bool PlainZlibHeader(const uint8_t* h) {
    return (h[0] & 0x0F) == 8 && (h[0] >> 4) <= 7 && (h[0] * 256u + h[1]) % 31 == 0 && !(h[1] & 0x20);
}

}  // namespace

CZlibStreamReader::CZlibStreamReader(std::vector<uint8_t> input, size_t offset, size_t packed, uint64_t raw,
                                     std::wstring name, const Layout& layout)
    : m_input(std::move(input)), m_raw(raw), m_name(std::move(name)), m_z(std::make_unique<Inflater>()) {
    // zlib takes 32-bit lengths.
    if (offset > m_input.size() || packed > m_input.size() - offset || packed >= 0xFFFFFFFFull ||
        raw >= 0xFFFFFFFFull)
        RaiseDamage();
    z_stream& z = m_z->z;
    m_z->raw = packed >= 6 && PlainZlibHeader(m_input.data() + offset);
    if ((m_z->raw ? inflateInit2(&z, -15) : inflateInit(&z)) != Z_OK) RaiseDamage();
    m_z->ready = true;
    const size_t header = m_z->raw ? 2 : 0;
    z.next_in = m_input.data() + offset + header;
    z.avail_in = static_cast<uInt>(packed - header);
    const size_t piece = std::max<size_t>(layout.pieceBytes, 1);
    const size_t ring = piece * std::max<size_t>(layout.pieces, 2);
    const bool threaded = raw > 0 && raw >= layout.threadFrom;
    // A stream that fits the ring is inflated whole: the worker never waits.
    m_ringBytes = threaded && raw > ring ? ring : static_cast<size_t>(raw);
    m_piece = threaded && raw > ring ? piece : std::max<size_t>(static_cast<size_t>(raw), 1);
    m_ring = AllocateRoom(m_ringBytes);
    if (threaded) {
        try {
            m_worker = std::thread([this] { Work(); });
            return;
        } catch (const std::system_error&) {
            // No thread to be had: inflated here, whole.
            std::free(m_ring);
            m_ring = nullptr;
            m_ringBytes = static_cast<size_t>(raw);
            m_piece = std::max<size_t>(m_ringBytes, 1);
            m_ring = AllocateRoom(m_ringBytes);
        }
    }
    uint64_t at = 0;
    while (m_status == running) {
        size_t made = 0;
        m_status = Produce(at, static_cast<size_t>(std::min<uint64_t>(m_raw - at, 1u << 30)), made);
        at += made;
    }
    if (m_status == damaged) {
        // No destructor runs for a constructor that throws.
        std::free(m_ring);
        m_ring = nullptr;
        RaiseDamage();
    }
    m_produced.store(at, std::memory_order_release);
}

CZlibStreamReader::~CZlibStreamReader() {
    if (m_worker.joinable()) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_hasRoom.notify_all();
        m_worker.join();
    }
    std::free(m_ring);
}

void CZlibStreamReader::RaiseDamage() const { throw CFileException(CFileException::invalidFile, m_name); }

CZlibStreamReader::Status CZlibStreamReader::Produce(uint64_t at, size_t room, size_t& made) {
    z_stream& z = m_z->z;
    made = 0;
    if (at == m_raw) {
        // Every byte is made: the stream must end here with a sound check
        // value. A byte more is a stream longer than its raw length.
        for (;;) {
            uint8_t spare = 0;
            z.next_out = &spare;
            z.avail_out = 1;
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END && z.avail_out == 1) return m_z->CheckHolds() ? done : damaged;
            if (rc != Z_OK || z.avail_out == 0) return damaged;
        }
    }
    uint8_t* out = m_ring + at % m_ringBytes;
    z.next_out = out;
    z.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&z, Z_NO_FLUSH);
    made = room - z.avail_out;
    if (m_z->raw) m_z->check = Adler32(m_z->check, out, made);
    if (rc == Z_STREAM_END) return at + made == m_raw && m_z->CheckHolds() ? done : damaged;  // ended short
    // No progress: the input ended early.
    if (rc == Z_BUF_ERROR) return made ? running : damaged;
    return rc == Z_OK ? running : damaged;
}

void CZlibStreamReader::Work() {
    uint64_t at = 0;
    const size_t step = std::min(kInflateStep, m_piece);
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_stop) {
        size_t room = 0;
        if (at < m_raw) {
            const uint64_t freeEnd = m_released + m_ringBytes;
            if (at >= freeEnd) {
                // The ring is full: go on once the reader has freed half of it.
                m_workerWaits = true;
                m_wakeAt = at - m_ringBytes + std::max<size_t>(m_ringBytes / 2, 1);
                m_hasRoom.wait(hold, [this] { return m_stop || m_released >= m_wakeAt; });
                m_workerWaits = false;
                continue;
            }
            room = static_cast<size_t>(std::min<uint64_t>(
                {freeEnd - at, m_ringBytes - at % m_ringBytes, m_raw - at, static_cast<uint64_t>(step)}));
        }
        hold.unlock();
        size_t made = 0;
        const Status status = Produce(at, room, made);
        hold.lock();
        at += made;
        m_produced.store(at, std::memory_order_release);
        m_status = status;
        if (m_readerWaits) m_hasData.notify_one();
        if (status != running) return;
    }
}

const uint8_t* CZlibStreamReader::Next(uint64_t position, size_t& count) {
    if (!m_worker.joinable()) {
        count = static_cast<size_t>(m_raw - position);
        return m_ring + position;
    }
    uint64_t ready = m_produced.load(std::memory_order_acquire);
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_released = position;
        if (m_workerWaits && position >= m_wakeAt) m_hasRoom.notify_one();
        if (ready <= position) {
            m_readerWaits = true;
            m_hasData.wait(hold, [&] {
                ready = m_produced.load(std::memory_order_acquire);
                return ready > position || m_status != running;
            });
            m_readerWaits = false;
            if (ready <= position) RaiseDamage();
        }
    }
    // Each piece is a run of its own, so that the reader comes back and
    // frees the ring behind it.
    const uint64_t pieceEnd = (position / m_piece + 1) * m_piece;
    count = static_cast<size_t>(std::min(ready, pieceEnd) - position);
    return m_ring + position % m_ringBytes;
}

// A rest this short behind the reader is inflated and checked as a whole
// stream is; only a longer one (which no writer leaves) is dropped unmade.
constexpr uint64_t kCheckedRest = 1u << 20;

void CZlibStreamReader::Finish(uint64_t readTo) {
    if (!m_worker.joinable()) {
        if (m_status == damaged) RaiseDamage();
        return;
    }
    if (readTo < m_raw && m_raw - readTo > kCheckedRest) {
        // What the reader did not reach is never made. Damage counts where
        // the reader reached it: met by the worker there, or at once after.
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_hasRoom.notify_all();
        m_worker.join();
        const uint64_t produced = m_produced.load(std::memory_order_acquire);
        if (m_status == running && produced == readTo) {
            size_t made = 0;
            m_status = Produce(produced, 1, made);
        }
        if (m_status == damaged && produced <= readTo) RaiseDamage();
        return;
    }
    std::unique_lock<std::mutex> hold(m_lock);
    m_released = m_raw;
    if (m_workerWaits) m_hasRoom.notify_one();
    m_readerWaits = true;
    m_hasData.wait(hold, [this] { return m_status != running; });
    m_readerWaits = false;
    if (m_status == damaged) RaiseDamage();
}

bool InflateWhole(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out, std::wstring& error) {
    out.clear();
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        error = L"The stream cannot be inflated.";
        return false;
    }
    constexpr size_t kPiece = 1 << 20;
    size_t fed = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (z.avail_in == 0 && fed < size) {
            const size_t n = std::min<size_t>(size - fed, 1u << 30);
            z.next_in = const_cast<Bytef*>(data + fed);
            z.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        if (out.size() >= limit + 1) {
            rc = Z_MEM_ERROR;
            break;
        }
        // One byte past the limit tells a stream that ends exactly there
        // from one that goes on.
        const size_t room = std::min(kPiece, limit + 1 - out.size());
        const size_t before = out.size();
        out.resize(before + room);
        z.next_out = out.data() + before;
        z.avail_out = static_cast<uInt>(room);
        rc = inflate(&z, Z_NO_FLUSH);
        out.resize(before + room - z.avail_out);
        // Without input left and without progress the stream was cut short.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && z.avail_in == 0 && fed == size && z.avail_out > 0)) rc = Z_BUF_ERROR;
    }
    inflateEnd(&z);
    if (rc == Z_STREAM_END && out.size() <= limit) return true;
    if (out.size() > limit || rc == Z_MEM_ERROR)
        error = Format(L"The stream inflates to more than %llu bytes.", static_cast<unsigned long long>(limit));
    else if (rc == Z_BUF_ERROR)
        error = L"The stream ends before its end mark.";
    else
        error = L"The stream is damaged.";
    out.clear();
    out.shrink_to_fit();
    return false;
}

}  // namespace lumora
