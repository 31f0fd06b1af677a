#include "platform/CompoundFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <gsf/gsf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/Exceptions.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// The library reports damaged files on its log as well as in its results;
// the results are what counts, so its log goes to ours.
void LibraryLog(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer) {
    WriteLog(Format(L"%s: %s", domain ? domain : "gsf", message ? message : ""));
}

void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE);
        for (const char* domain : {static_cast<const char*>(nullptr), "libgsf", "libgsf:msole", "libgsf:utils"}) g_log_set_handler(domain, levels, LibraryLog, nullptr);
    });
}

CFileException::Cause CauseOfErrno(int err) {
    switch (err) {
        case ENOENT: return CFileException::fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return CFileException::badPath;
        case EACCES:
        case EPERM:
        case EROFS: return CFileException::accessDenied;
        case EMFILE:
        case ENFILE: return CFileException::tooManyOpenFiles;
        case ENOSPC:
        case EDQUOT: return CFileException::diskFull;
        case EBUSY:
        case ETXTBSY: return CFileException::sharingViolation;
        case EIO: return CFileException::hardIO;
        case EFBIG: return CFileException::fileTooLarge;
        default: return CFileException::genericException;
    }
}

[[noreturn]] void RaiseErrno(int err, const std::wstring& path) {
    CFileException e(CauseOfErrno(err), path);
    e.SetOsError(err);
    throw e;
}

// A written copy that could not take the file's place: the planner is told
// that, with the system's reason, rather than a bare "file error".
[[noreturn]] void RaiseRenameFailure(int err, const std::wstring& path) {
    CFileException e(CauseOfErrno(err), path,
                     "the saved copy could not replace the file " + ToUtf8(path) + " (" + std::strerror(err) + ")");
    e.SetOsError(err);
    throw e;
}

[[noreturn]] void RaiseInvalid(const std::wstring& what) {
    CFileException e(CFileException::invalidFile, what);
    throw e;
}

// Errors after which the same step may succeed when tried again.
bool IsPassingError(int err) {
    switch (err) {
        case EINTR:
        case EAGAIN:
        case EBUSY:
        case EIO:
        case ETIMEDOUT:
        case ESTALE:
        case ECONNRESET:
        case ECONNABORTED:
        case ENETRESET:
        case ENETDOWN:
        case ENETUNREACH:
        case EHOSTUNREACH: return true;
        default: return false;
    }
}

std::function<int(int)>& CommitFault() {
    static std::function<int(int)> hook;
    return hook;
}

}  // namespace

void SetFileCommitFault(std::function<int(int attempt)> hook) { CommitFault() = std::move(hook); }

// --- Reading ---

struct CCompoundReader::Impl {
    std::vector<uint8_t> bytes;
    GsfInput* input = nullptr;
    ~Impl() {
        if (input) g_object_unref(input);
    }
};

CCompoundReader::CCompoundReader(std::shared_ptr<Impl> root, void* infile) : m_root(std::move(root)), m_infile(infile) {}

CCompoundReader::~CCompoundReader() {
    if (m_infile) g_object_unref(m_infile);
}

bool CCompoundReader::HasSignature(const uint8_t* data, size_t size) {
    static const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    return size >= 512 && std::memcmp(data, sig, 8) == 0;
}

std::unique_ptr<CCompoundReader> CCompoundReader::OpenMemory(std::vector<uint8_t> bytes) {
    InitLibrary();
    if (!HasSignature(bytes.data(), bytes.size())) RaiseInvalid(L"not a compound file");
    auto impl = std::make_shared<Impl>();
    impl->bytes = std::move(bytes);
    impl->input = gsf_input_memory_new(impl->bytes.data(), static_cast<gsf_off_t>(impl->bytes.size()), FALSE);
    if (!impl->input) RaiseInvalid(L"not a compound file");
    GError* error = nullptr;
    GsfInfile* root = gsf_infile_msole_new(impl->input, &error);
    if (error) g_error_free(error);
    if (!root) RaiseInvalid(L"not a compound file");
    return std::unique_ptr<CCompoundReader>(new CCompoundReader(std::move(impl), root));
}

std::unique_ptr<CCompoundReader> CCompoundReader::OpenFile(const std::wstring& path) {
    const std::string p = ToUtf8(path);
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseErrno(errno, path);
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        RaiseErrno(err, path);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        CFileException e(CFileException::accessDenied, path);
        throw e;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            RaiseErrno(err, path);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    if (!HasSignature(bytes.data(), bytes.size())) {
        CFileException e(CFileException::invalidFile, path);
        throw e;
    }
    return OpenMemory(std::move(bytes));
}

std::vector<std::wstring> CCompoundReader::ListNames() const {
    std::vector<std::wstring> names;
    GsfInfile* in = GSF_INFILE(m_infile);
    const int n = gsf_infile_num_children(in);
    for (int i = 0; i < n; ++i) {
        if (const char* name = gsf_infile_name_by_index(in, i)) names.push_back(FromUtf8(name));
    }
    return names;
}

namespace {
// A child of a storage, one reference held by the caller; null when absent.
GsfInput* Child(void* infile, const std::wstring& name) {
    return gsf_infile_child_by_name(GSF_INFILE(infile), ToUtf8(name).c_str());
}
bool IsStorage(GsfInput* child) { return GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0; }
}  // namespace

bool CCompoundReader::HasStream(const std::wstring& name) const { return StreamSize(name) >= 0; }

bool CCompoundReader::HasStorage(const std::wstring& name) const {
    GsfInput* child = Child(m_infile, name);
    if (!child) return false;
    const bool storage = IsStorage(child);
    g_object_unref(child);
    return storage;
}

int64_t CCompoundReader::StreamSize(const std::wstring& name) const {
    GsfInput* child = Child(m_infile, name);
    if (!child) return -1;
    const int64_t size = IsStorage(child) ? -1 : static_cast<int64_t>(gsf_input_size(child));
    g_object_unref(child);
    return size;
}

std::optional<std::vector<uint8_t>> CCompoundReader::ReadStream(const std::wstring& name, size_t maxBytes) const {
    GsfInput* child = Child(m_infile, name);
    if (!child) return std::nullopt;
    if (IsStorage(child)) {
        g_object_unref(child);
        return std::nullopt;
    }
    const gsf_off_t size = gsf_input_size(child);
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes) {
        g_object_unref(child);
        RaiseInvalid(name);
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t chunk = std::min<size_t>(bytes.size() - done, 65536);
        if (!gsf_input_read(child, chunk, bytes.data() + done)) {
            // The file is in memory already: a stream that cannot be read is
            // a damaged directory or sector chain, not a disk fault.
            g_object_unref(child);
            RaiseInvalid(name);
        }
        done += chunk;
    }
    g_object_unref(child);
    return bytes;
}

std::unique_ptr<CCompoundReader> CCompoundReader::OpenStorage(const std::wstring& name) const {
    GsfInput* child = Child(m_infile, name);
    if (!child) return nullptr;
    if (!IsStorage(child)) {
        g_object_unref(child);
        return nullptr;
    }
    return std::unique_ptr<CCompoundReader>(new CCompoundReader(m_root, child));
}

// --- Writing ---

struct CCompoundWriter::Node {
    std::wstring name;
    bool storage = true;
    std::vector<uint8_t> bytes;
    std::vector<std::unique_ptr<Node>> children;

    Node* Find(const std::wstring& n) {
        for (auto& c : children) {
            if (c->name == n) return c.get();
        }
        return nullptr;
    }
};

CCompoundWriter::CCompoundWriter() : m_root(std::make_unique<Node>()), m_node(m_root.get()) {}

CCompoundWriter::CCompoundWriter(Node* node) : m_node(node) {}

CCompoundWriter::~CCompoundWriter() = default;

void CCompoundWriter::SetStream(const std::wstring& name, std::vector<uint8_t> bytes) {
    Node* n = m_node->Find(name);
    if (n && n->storage) throw CInvalidArgException("a storage of that name exists");
    if (!n) {
        m_node->children.push_back(std::make_unique<Node>());
        n = m_node->children.back().get();
        n->name = name;
        n->storage = false;
    }
    n->bytes = std::move(bytes);
}

CCompoundWriter& CCompoundWriter::Storage(const std::wstring& name) {
    Node* n = m_node->Find(name);
    if (n && !n->storage) throw CInvalidArgException("a stream of that name exists");
    if (!n) {
        m_node->children.push_back(std::make_unique<Node>());
        n = m_node->children.back().get();
        n->name = name;
    }
    for (auto& w : m_children) {
        if (w->m_node == n) return *w;
    }
    m_children.push_back(std::unique_ptr<CCompoundWriter>(new CCompoundWriter(n)));
    return *m_children.back();
}

std::vector<uint8_t> CCompoundWriter::ToBytes() const {
    InitLibrary();
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    if (!root) {
        g_object_unref(sink);
        throw CFileException(CFileException::genericException, L"compound file");
    }
    // Children are written depth first, each closed before the next.
    struct Writer {
        static bool Write(GsfOutfile* dir, const Node& node) {
            for (const auto& c : node.children) {
                GsfOutput* child = gsf_outfile_new_child(dir, ToUtf8(c->name).c_str(), c->storage ? TRUE : FALSE);
                if (!child) return false;
                bool ok = true;
                if (c->storage) {
                    ok = Write(GSF_OUTFILE(child), *c);
                } else {
                    size_t done = 0;
                    while (ok && done < c->bytes.size()) {
                        const size_t chunk = std::min<size_t>(c->bytes.size() - done, 1 << 20);
                        ok = gsf_output_write(child, chunk, c->bytes.data() + done);
                        done += chunk;
                    }
                }
                ok = gsf_output_close(child) && ok;
                g_object_unref(child);
                if (!ok) return false;
            }
            return true;
        }
    };
    bool ok = Writer::Write(root, *m_node);
    ok = gsf_output_close(GSF_OUTPUT(root)) && ok;
    g_object_unref(root);
    std::vector<uint8_t> result;
    if (ok) {
        const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
        const gsf_off_t size = gsf_output_size(sink);
        if (data && size > 0) result.assign(data, data + size);
        else ok = false;
    }
    // The compound-file writer closes its sink itself.
    if (!gsf_output_is_closed(sink)) gsf_output_close(sink);
    g_object_unref(sink);
    if (!ok) throw CFileException(CFileException::genericException, L"compound file");
    return result;
}

int CCompoundWriter::CommitToFile(const std::wstring& path, int maxAttempts) const {
    return WriteFileReplacing(path, ToBytes(), maxAttempts);
}

namespace {

void SplitPath(const std::string& target, std::string& dir, std::string& base) {
    const size_t slash = target.rfind('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    base = slash == std::string::npos ? target : target.substr(slash + 1);
}

// The file that a save replaces: a link stays a link, the file it points at
// is replaced.
std::string ReplacedFile(const std::wstring& path) {
    std::string target = ToUtf8(path);
    if (char* real = ::realpath(target.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    return target;
}

// A write beyond the file-size limit raises SIGXFSZ, which ends the process
// unless it is blocked: this thread blocks it while it writes, so the write
// fails with EFBIG instead, and takes back a signal that became pending.
class FileSizeSignalBlock {
public:
    FileSizeSignalBlock() {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &m_set, &m_old);
    }
    ~FileSizeSignalBlock() {
        const timespec none{};
        while (sigtimedwait(&m_set, nullptr, &none) == SIGXFSZ) {
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    FileSizeSignalBlock(const FileSizeSignalBlock&) = delete;
    FileSizeSignalBlock& operator=(const FileSizeSignalBlock&) = delete;

private:
    sigset_t m_set{};
    sigset_t m_old{};
};

// One attempt: a temporary file beside the target, written, flushed,
// closed and renamed over the target. Answers 0 or the system error.
int WriteOnce(const std::string& target, const std::vector<uint8_t>& bytes, bool& renameFailed) {
    renameFailed = false;
    std::string dir, base;
    SplitPath(target, dir, base);
    std::string tmp = dir + "/." + base + ".XXXXXX";
    const FileSizeSignalBlock noSignal;
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return errno;
    int err = 0;
    // The new file gets the old file's permissions, else the usual ones.
    struct stat st{};
    mode_t mode = 0;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) err = errno;
    size_t done = 0;
    while (!err && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        else done += static_cast<size_t>(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) {
        err = errno;
        renameFailed = true;
    }
    if (err) {
        ::unlink(tmp.c_str());
        return err;
    }
    // The rename itself is made durable with the folder.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return 0;
}

}  // namespace

int WriteFileReplacing(const std::wstring& path, const std::vector<uint8_t>& bytes, int maxAttempts) {
    const std::string target = ReplacedFile(path);
    if (maxAttempts < 1) maxAttempts = 1;
    for (int attempt = 1;; ++attempt) {
        int err = CommitFault() ? CommitFault()(attempt) : 0;
        bool renameFailed = false;
        if (!err) err = WriteOnce(target, bytes, renameFailed);
        if (!err) return attempt;
        if (!IsPassingError(err) || attempt >= maxAttempts) {
            if (renameFailed) RaiseRenameFailure(err, path);
            RaiseErrno(err, path);
        }
    }
}

int RemoveSaveLeftovers(const std::wstring& path) {
    std::string dir, base;
    SplitPath(ReplacedFile(path), dir, base);
    const std::string prefix = "." + base + ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        // mkstemp's six letters and digits, nothing else.
        bool ours = true;
        for (size_t i = prefix.size(); i < name.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(name[i]);
            ours = ours && (std::isalnum(c) != 0);
        }
        struct stat st{};
        const std::string full = dir + "/" + name;
        if (!ours || ::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

}  // namespace lumora
