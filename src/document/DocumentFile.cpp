// The document file: a compound file of the main stream "Contents" (the
// version record and the main archive's image) and seven revision streams,
// each image its raw length, its compressed length and a zlib stream.
#include <zlib.h>

#include <cstring>

#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "platform/CompoundFile.h"
#include "platform/Deflate.h"
#include "platform/Exceptions.h"
#include "platform/Memory.h"
#include "platform/Messages.h"
#include "platform/Progress.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

constexpr const wchar_t* kContents = L"Contents";
constexpr int kLinks = CVexoArchive::kLinkCount;
// zlib cannot expand a stream by more than about 1032 to 1; a raw length
// beyond that for its compressed length cannot be true.
constexpr uint64_t kMaxRatio = 1040;
// The largest image that a load inflates whole only to check it.
constexpr uint64_t kMaxCheckedAtOnce = 64u << 20;

[[noreturn]] void Damaged(const std::wstring& what) { throw CFileException(CFileException::invalidFile, what); }

void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t GetU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Appends an image: u64 raw length, u64 compressed length, the zlib stream.
void AppendImage(std::vector<uint8_t>& out, uint64_t raw, const std::vector<uint8_t>& stream) {
    // Readers take 32-bit lengths.
    if (raw >= 0xFFFFFFFFull || stream.size() >= 0xFFFFFFFFull)
        throw CFileException(CFileException::diskFull, L"archive of 4 GiB or more");
    PutU64(out, raw);
    PutU64(out, stream.size());
    out.insert(out.end(), stream.begin(), stream.end());
}

// The loading archive over the image at `offset` of a stream, which it
// takes over. Every length is checked against the stream before anything is
// allocated, and the zlib stream must give exactly the raw length; anything
// else is a damaged file. A large image is inflated while it is read unless
// `atOnce` (and not too large to check whole): its damage may then be found
// only by the read or when the load ends (CVexoArchive::FinishLoads), and
// what follows the records is never inflated. With a meter, the reads move
// it.
std::unique_ptr<CVexoArchive> ReadImage(std::vector<uint8_t>&& stream, size_t offset, const std::wstring& name,
                                        CProgressMeter* meter, bool atOnce = false) {
    if (offset > stream.size() || stream.size() - offset < 16) Damaged(name);
    const uint64_t raw = GetU64(stream.data() + offset);
    const uint64_t packed = GetU64(stream.data() + offset + 8);
    const size_t avail = stream.size() - offset - 16;
    // Every writer stores a whole zlib stream, which is never empty: two
    // lengths of 0 are what a zeroed sector leaves, not an image.
    if (packed > avail || packed == 0) Damaged(name);
    if (raw > CVexoDoc::kMaxImageBytes || packed > CVexoDoc::kMaxImageBytes || raw > packed * kMaxRatio + 64)
        Damaged(name);
    CZlibStreamReader::Layout layout = CZlibStreamReader::DefaultLayout;
    if (atOnce && raw <= kMaxCheckedAtOnce) layout.threadFrom = UINT64_MAX;
    std::unique_ptr<CArchiveSource> source =
        std::make_unique<CZlibStreamReader>(std::move(stream), offset + 16, static_cast<size_t>(packed), raw, name, layout);
    if (meter) source = std::make_unique<CMeteredSource>(std::move(source), *meter);
    return std::make_unique<CVexoArchive>(std::move(source));
}

// The whole container of a load, read and checked before the document
// changes (a large main image goes on inflating while it is read): the
// version record, the uncompressed archive of an old file or the main
// archive, and the archives of the revision images that the revision reads.
struct LoadedImages {
    CVexoVersion record;
    bool empty = false;
    std::vector<uint8_t> plain;  // old files: what follows the record
    std::unique_ptr<CVexoArchive> main;
    std::array<std::unique_ptr<CVexoArchive>, kLinks> streams;  // null: not read
};

constexpr size_t kMaxStream = CVexoDoc::kMaxImageBytes + 16 + 4096;

// Reads "Contents" and its record. `refuseText` ends the read after a record
// of another program (the caller reports it).
LoadedImages ReadContainer(const CCompoundReader& storage, int32_t& revision, CProgressMeter* meter) {
    LoadedImages images;
    std::optional<std::vector<uint8_t>> contents = storage.ReadStream(kContents, kMaxStream);
    if (!contents || contents->empty()) {
        images.empty = true;
        return images;
    }
    CVexoArchive head(*contents);
    images.record.Major = images.record.Minor = images.record.Revision = 0;
    images.record.OwnFile = 0;
    images.record.Text.clear();
    try {
        images.record.Serialize(head);
    } catch (const CArchiveException&) {
        Damaged(kContents);
    } catch (const CFileException&) {
        Damaged(kContents);
    }
    revision = images.record.Revision;
    // Every writer formats the text from the record's own numbers: a text
    // whose revision differs from the numbers is a damaged record.
    const std::wstring& text = images.record.Text;
    const size_t colon = text.rfind(L':');
    if (images.record.OwnFile && colon != std::wstring::npos && colon + 1 < text.size() &&
        text.find_first_not_of(L"0123456789", colon + 1) == std::wstring::npos &&
        LeadingInteger(std::wstring_view(text).substr(colon + 1)) != revision)
        Damaged(kContents);
    const size_t offset = head.Position();
    if (!images.record.Compressed) {
        images.plain.assign(contents->begin() + static_cast<ptrdiff_t>(offset), contents->end());
        return images;
    }
    images.main = ReadImage(std::move(*contents), offset, kContents, meter);
    return images;
}

// The revision images that a file of that revision holds; a stream that the
// revision calls for and the file lacks is damage. With Shift held the pass
// links none of them, and so could not check them: they are inflated at once,
// up to a size that no real revision image reaches; a larger one is never
// inflated (a few megabytes can claim gigabytes).
void ReadRevisionStreams(const CCompoundReader& storage, LoadedImages& images, int32_t revision, bool shift,
                         CProgressMeter* meter) {
    for (int k = 0; k < kLinks; ++k) {
        const auto link = static_cast<CVexoArchive::Link>(k);
        if (CVexoArchive::StreamStart(link) > revision) continue;
        const std::wstring name = CVexoArchive::StreamName(link);
        std::optional<std::vector<uint8_t>> bytes = storage.ReadStream(name, kMaxStream);
        if (!bytes) Damaged(name);
        images.streams[static_cast<size_t>(k)] = ReadImage(std::move(*bytes), 0, name, meter, shift);
    }
}

bool IsRefusedRevision(int32_t r) { return r >= 148 && r <= 162 && r != 153 && r != 155; }

// A file refused for its record is reported as a file that does not open:
// its name, then why.
void ShowRefusal(const CVexoDoc& doc, const std::wstring& reason) {
    std::wstring text = LoadResString(61697);
    if (!doc.PathName.empty()) text += L"\n" + doc.PathName;
    ShowMessageBox(text + L"\n" + reason, Msg::Ok | Msg::IconError);
}

void ShowRefusedRevision(const CVexoDoc& doc, int32_t revision) {
    ShowRefusal(doc, Format(LoadResString(35641), revision));
}

// Whether the record's text names the revision that its numbers give, as
// every writer formats it: only such a record is believed to come from a
// later program rather than from damage.
bool TextNamesRevision(const CVexoVersion& record) {
    const std::wstring& text = record.Text;
    const size_t colon = text.rfind(L':');
    if (!record.OwnFile || colon == std::wstring::npos || colon + 1 >= text.size()) return false;
    const std::wstring_view digits = std::wstring_view(text).substr(colon + 1);
    if (digits.size() > 9 || digits.find_first_not_of(L"0123456789") != std::wstring_view::npos) return false;
    return LeadingInteger(digits) == record.Revision;
}

// A file written by a later program: its newer fields cannot be placed.
void ShowFutureRevision(const CVexoDoc& doc, int32_t revision) {
    ShowRefusal(doc, Format(LoadResString(34990), revision, CVexoVersion::CurrentRevision));
}

std::unique_ptr<CVexoArchiveSet> BuildLoadSet(LoadedImages& images, int32_t revision, bool shift) {
    return CVexoArchiveSet::ForLoad(std::move(images.main), std::move(images.streams), revision, shift);
}

// What a load changes of the document before its pass, given back when an
// image turns out to be damaged only while the pass reads it: the pass has
// then restored the rest of the document already.
struct LoadStart {
    explicit LoadStart(const CVexoDoc& doc) : version(doc.Version), accepted(doc.LoadAccepted) {}
    // Checks the images of the pass whole; a damaged one is refused as a
    // damaged container is.
    void CheckImages(CVexoDoc& doc, CVexoArchive& main) const {
        try {
            main.FinishLoads();
        } catch (const CFileException&) {
            doc.Version = version;
            doc.LoadAccepted = accepted;
            throw;
        }
    }
    CVexoVersion version;
    bool accepted;
};

// The revision that a whole-document save writes.
// Reads and checks the whole container before the document changes: a file
// that fails here leaves the document as it was. Answers false when the
// load ends without reading the document (a refused record).
bool BeginLoad(CVexoDoc& doc, const CCompoundReader& storage, LoadedImages& images, int32_t& revision, bool fromFile,
               bool& shift) {
    CProgressMeter* meter = fromFile ? doc.LoadMeter : nullptr;
    images = ReadContainer(storage, revision, meter);
    if (images.empty) {
        // A memory image without contents holds nothing to load.
        if (fromFile) throw CFileException(CFileException::endOfFile, kContents);
        return false;
    }
    if (fromFile && !images.record.OwnFile) {
        doc.LoadAccepted = false;
        ShowRefusal(doc, LoadResString(61728));
        return false;
    }
    if (revision > CVexoVersion::CurrentRevision) {
        if (!TextNamesRevision(images.record)) Damaged(kContents);
        doc.LoadAccepted = false;
        ShowFutureRevision(doc, revision);
        return false;
    }
    shift = MessageHost().IsShiftDown();
    if (IsRefusedRevision(revision) && !shift) {
        // Refused before anything is read: the open document stays as it is.
        doc.LoadAccepted = false;
        ShowRefusedRevision(doc, revision);
        return false;
    }
    if (images.record.Compressed) ReadRevisionStreams(storage, images, revision, shift, meter);
    doc.Version = images.record;
    doc.LoadAccepted = true;
    return true;
}

int32_t SaveRevision() {
    const int r = CVexoDoc::SaveAsRevision;
    if (r <= 0) return CVexoVersion::CurrentRevision;
    return std::min<int32_t>(r, CVexoVersion::CurrentRevision);
}

// The message of a failed save; shown unless quiet (an autosave tells its
// failure once, by itself).
std::wstring ReportSaveFailure(const std::exception& e, const std::wstring& path, bool quiet = false) {
    std::wstring text = LoadResString(61698);
    if (!path.empty()) text += L"\n" + path;
    const auto* f = dynamic_cast<const CFileException*>(&e);
    const std::string what = e.what();
    if (f && f->GetCause() == CFileException::fileTooLarge) text += L"\n" + LoadResString(35644);
    else if (!what.empty()) text += L"\n" + FromUtf8(what);
    if (!quiet) ShowMessageBox(text, Msg::Ok | Msg::IconError);
    return text;
}

}  // namespace

int CVexoDoc::SaveAsRevision = 0;

// --- Saving ---

namespace {

// The compressors of a save pass, one for each archive of the set, fed
// while the pass writes, so that no archive is ever held whole.
class PassCompressors {
public:
    PassCompressors(CVexoArchiveSet& set, int level, bool rawMain)
        : m_set(set), m_threads(CCompressThreads::DefaultCount()) {
        if (!rawMain) m_main = Attach(set.Main(), level);
        for (int k = 0; k < kLinks; ++k) m_streams[static_cast<size_t>(k)] = Attach(set.Stream(k), level);
    }
    ~PassCompressors() {
        // The archives outlive the compressors.
        m_set.Main().SetSink(nullptr, 0);
        for (int k = 0; k < kLinks; ++k) m_set.Stream(k).SetSink(nullptr, 0);
    }

    // The image of an archive, all its bytes written.
    void AppendImageOf(std::vector<uint8_t>& out, CVexoArchive& ar, std::unique_ptr<CZlibStreamWriter>& writer) {
        ar.Flush();
        std::vector<uint8_t> stream = writer->Finish();
        AppendImage(out, writer->RawLength(), stream);
    }

    // Writes the eight streams: "Contents" (the record, then the main image,
    // or for old records the main archive as it is) and the revision images.
    void WriteStreams(CCompoundWriter& storage, CVexoVersion& version) {
        if (m_main) {
            m_set.Main().Flush();
            m_main->Close();
        }
        for (int k = 0; k < kLinks; ++k) {
            m_set.Stream(k).Flush();
            m_streams[static_cast<size_t>(k)]->Close();
        }
        std::vector<uint8_t> contents;
        CVexoArchive head;
        version.Serialize(head);
        contents = head.TakeBytes();
        if (!m_main) {
            const auto& raw = m_set.Main().Bytes();
            contents.insert(contents.end(), raw.begin(), raw.end());
        } else {
            AppendImageOf(contents, m_set.Main(), m_main);
        }
        storage.SetStream(kContents, std::move(contents));
        for (int k = 0; k < kLinks; ++k) {
            std::vector<uint8_t> image;
            AppendImageOf(image, m_set.Stream(k), m_streams[static_cast<size_t>(k)]);
            storage.SetStream(CVexoArchive::StreamName(static_cast<CVexoArchive::Link>(k)), std::move(image));
        }
    }

private:
    std::unique_ptr<CZlibStreamWriter> Attach(CVexoArchive& ar, int level) {
        auto w = std::make_unique<CZlibStreamWriter>(level, &m_threads);
        ar.SetSink(w.get(), CZlibStreamWriter::kBlockBytes);
        return w;
    }

    CVexoArchiveSet& m_set;
    CCompressThreads m_threads;  // before the writers, which wait for their blocks
    std::unique_ptr<CZlibStreamWriter> m_main;
    std::array<std::unique_ptr<CZlibStreamWriter>, kLinks> m_streams;
};

}  // namespace

namespace {
// The archives of a save pass at `revision`, as a reader of that revision
// links them.
std::unique_ptr<CVexoArchiveSet> SaveSet(int32_t revision, CVexoDoc* doc) {
    auto set = CVexoArchiveSet::ForSave(revision);
    // Readers of revisions up to 236 do not link the "ContentsRev200" archive
    // to itself for the fields of the first range.
    if (revision <= 236) set->Stream(CVexoArchive::Rev200).Links[CVexoArchive::Rev153] = nullptr;
    set->SetDocument(doc);
    return set;
}
}  // namespace

void CVexoDoc::SaveToStorage(CCompoundWriter& storage, CBaseData* object) {
    // A save stamps the projects and their logs.
    ForgetAppliedImage();
    // The streams exist in stream order before anything is written.
    storage.SetStream(kContents, {});
    for (int k = 0; k < kLinks; ++k) storage.SetStream(CVexoArchive::StreamName(static_cast<CVexoArchive::Link>(k)), {});
    if (object) {
        CVexoArchive ar;
        ar.Document = this;
        object->Serialize(ar);
        storage.SetStream(kContents, ar.TakeBytes());
        return;
    }
    Version.SetCurrent();
    Version.Revision = SaveRevision();
    auto set = SaveSet(Version.Revision, this);
    set->Main().SetVersion(Version);
    for (int k = 0; k < kLinks; ++k) set->Stream(k).SetVersion(Version);
    // Records up to 115 carry no compressed flag: "Contents" then holds the
    // main archive as it is, and no revision stream is read.
    PassCompressors images(*set, Z_DEFAULT_COMPRESSION, Version.Revision <= 115);
    SerializeDocument(set->Main());
    images.WriteStreams(storage, Version);
}

int CVexoDoc::SaveToPath(const std::wstring& path, CBaseData* object) {
    if (path.empty()) throw CFileException(CFileException::badPath, path);
    // A document read only in part must not replace the file it came from.
    if (PartialLoad && EqualsPath(path, LoadedPath)) {
        CFileException e(CFileException::accessDenied, path);
        ReportSaveFailure(e, path);
        throw e;
    }
    try {
        CCompoundWriter storage;
        SaveToStorage(storage, object);
        const int attempts = storage.CommitToFile(path, kCommitAttempts);
        // A copy kept aside is not the document's file.
        if (AutoSaveInProgress) Modified = false;
        else MarkUnchanged();
        return attempts;
    } catch (const CException& e) {
        LastSaveFailure = ReportSaveFailure(e, path, AutoSaveInProgress);
        throw;
    }
}

void CVexoDoc::SaveToMemory(std::vector<uint8_t>& out, CProject* project, CDocView* view) {
    ForgetAppliedImage();
    CCompoundWriter storage;
    storage.SetStream(kContents, {});
    for (int k = 0; k < kLinks; ++k) storage.SetStream(CVexoArchive::StreamName(static_cast<CVexoArchive::Link>(k)), {});
    Version.SetCurrent();
    if (!project && !view) Version.Revision = SaveRevision();
    auto set = SaveSet(Version.Revision, this);
    set->Main().SetVersion(Version);
    for (int k = 0; k < kLinks; ++k) set->Stream(k).SetVersion(Version);
    PassCompressors images(*set, 9, Version.Revision <= 115);
    SerializePayload(set->Main(), project, view);
    images.WriteStreams(storage, Version);
    const std::vector<uint8_t> bytes = storage.ToBytes();
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// --- Loading ---

void CVexoDoc::LoadFromStorage() {
    auto storage = OpenStorage(PathName);
    LoadFromStorage(*storage);
}

void CVexoDoc::LoadFromStorage(const CCompoundReader& storage) {
    ForgetAppliedImage();
    LoadedImages images;
    int32_t revision = 0;
    bool shift = false;
    const LoadStart start(*this);
    if (!BeginLoad(*this, storage, images, revision, true, shift)) return;
    // Diagnostic reads: the revision streams are left out, or a refused
    // revision is read all the same.
    const bool partial = (shift && images.record.Compressed && revision >= 153) || IsRefusedRevision(revision);
    const bool wasPartial = PartialLoad;
    PartialLoad = false;
    if (!images.record.Compressed) {
        CVexoArchive plain(std::move(images.plain));
        plain.Document = this;
        plain.SetVersion(Version);
        SerializeDocument(plain);
    } else {
        auto set = BuildLoadSet(images, revision, shift);
        set->SetDocument(this);
        SerializeDocument(set->Main());
        start.CheckImages(*this, set->Main());
    }
    if (!LoadAccepted) {
        PartialLoad = wasPartial;
        return;
    }
    LoadedPath = PathName;
    PartialLoad = PartialLoad || partial;
    if (PartialLoad) ReadOnly = true;
}

void CVexoDoc::LoadFromMemory(const std::vector<uint8_t>& bytes, CProject* project, CDocView* view) {
    ForgetAppliedImage();
    auto storage = CCompoundReader::OpenMemory(bytes);
    LoadedImages images;
    int32_t revision = 0;
    bool shift = false;
    const LoadStart start(*this);
    if (!BeginLoad(*this, *storage, images, revision, false, shift)) return;
    std::unique_ptr<CVexoArchiveSet> set;
    try {
        if (!images.record.Compressed) {
            CVexoArchive plain(std::move(images.plain));
            plain.Document = this;
            plain.SetVersion(Version);
            SerializeDocument(plain);
            return;
        }
        set = BuildLoadSet(images, revision, shift);
        set->SetDocument(this);
        CVexoArchive& main = set->Main();
        main.SetVersion(Version);
        for (int k = 0; k < kLinks; ++k) set->Stream(k).SetVersion(Version);
        ValueGuard<bool> keepProjects(ReplaceProjects, false);
        SerializePayload(main, project, view);
        // The images of a project or view image have no pass of their own
        // that checks them.
        if (project || view) main.FinishLoads();
    } catch (...) {
        DeleteContents();
        throw;
    }
    if (!project && !view) start.CheckImages(*this, set->Main());
}

// What a memory image holds: a project image or a view image, each behind
// a record of its own, else the whole document.
void CVexoDoc::SerializePayload(CVexoArchive& main, CProject* project, CDocView* view) {
    if (project || view) {
        main.Version.Serialize(main);
        if (project) SerializeProjectImage(*project, main);
        else view->SerializeView(main);
        return;
    }
    if (main.IsLoading()) {
        CounterGuard relookup(CalendarCacheBypass);
        SerializeDocument(main);
    } else {
        SerializeDocument(main);
    }
}

// The project image: its actuals part and, from 170, the field settings of
// nine collections.
void CVexoDoc::SerializeProjectImage(CProject& project, CVexoArchive& ar) {
    SerializeProjectActuals(project, ar);
    if (!ar.Above(169)) return;
    const int codes[9][2] = {{DataType::TaskPool, 0},  {DataType::Resource, 0}, {DataType::Task, 1},
                             {DataType::Assignment, 1}, {DataType::Link, 1},     {DataType::Place, 0},
                             {DataType::ProgressRow, 1}, {DataType::PeriodValue, 1}, {DataType::Effort, 1}};
    for (const auto& c : codes) {
        CBaseArray* a = c[1] ? ProjectCollection(project, c[0]) : CVexoDocBase::GetDataArray(c[0], -1);
        SerializeFieldSettingsOf(a, c[0], ar);
    }
}

}  // namespace lumora
