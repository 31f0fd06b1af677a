// The document archive that every serializer of the model receives: a byte
// archive with the layout revision, the version record and seven links to
// the archives of the revision streams.
//
// A field that the layout gained at revision R is present only when the
// archive's revision is R or above (the layouts write "above R - 1"); from
// revision 153 on such a field lives in the revision archive that the
// layout names, and a null link skips it both when storing and loading.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/records/BaseData.h"
#include "platform/Archive.h"

namespace lumora {

class CCurrency;
class CPeriod;
class CVexoDocBase;

// The version record at the head of every archive image of the program.
class CVexoVersion : public CBaseData {
public:
    static constexpr int32_t CurrentRevision = 408;
    static constexpr const wchar_t* kMarker = L"Vexo project management ver.";

    CVexoVersion();
    CVexoVersion(const CVexoVersion& other);
    CVexoVersion& operator=(const CVexoVersion& other);
    ~CVexoVersion() override;

    int32_t GetRevision() const { return Revision; }
    void SetRevision(int32_t revision) { Revision = revision; }
    // The record of the current program: compressed, 0.1, revision 408.
    void SetCurrent();
    // "Vexo project management ver. %d.%03d:%03d" of major, minor, revision.
    std::wstring FormatText() const;
    void Serialize(CVexoArchive& ar) override;

    int32_t Major = 0;
    int32_t Minor = 1;
    int32_t Revision = CurrentRevision;
    uint8_t OwnFile = 1;  // the text is the program's; not stored
    uint8_t Compressed = 0;
    std::wstring Text;
};

// A look-up that one pass builds once over a list it reads from (task
// pools by code while tasks load); rebuilt when the list or its size
// changes.
struct CArchiveLookup {
    const void* Source = nullptr;
    int Count = -1;
    std::unordered_map<std::wstring, CBaseData*> ByKey;
};

// What the elements of one range, read on a helper thread, leave for the
// loading thread to do in their order (CBaseData::FinishRangedRead): what
// they would change beyond themselves while others read beside them.
struct CRangedRead {
    // One entry per element of a kind that looks something up for it.
    std::vector<CBaseData*> Found;
    size_t Taken = 0;
};

class CVexoArchive : public CArchive {
public:
    // The revision links in stream order.
    enum Link : int { Rev153 = 0, Rev200, Rev256, Rev275, Rev300, Rev350, Rev400 };
    static constexpr int kLinkCount = 7;

    // A storing archive.
    CVexoArchive();
    // A loading archive over a copy of the bytes, or over the bytes given.
    CVexoArchive(const void* data, size_t size);
    explicit CVexoArchive(std::vector<uint8_t> bytes);
    // A loading archive over the bytes of a source, read as they come.
    explicit CVexoArchive(std::unique_ptr<CArchiveSource> source);

    CVexoVersion& GetVersion() { return Version; }
    const CVexoVersion& GetVersion() const { return Version; }
    // Copies the compressed flag, the numbers and the revision; the text and
    // the own-file flag stay.
    void SetVersion(const CVexoVersion& record);
    int32_t GetRevision() const { return Version.Revision; }
    void SetRevision(int32_t revision) { Version.Revision = revision; }
    // The archive's revision is above `revision`.
    bool Above(int32_t revision) const { return Version.Revision > revision; }
    // Ends the load of this archive and of every archive it links
    // (FinishLoad): an image inflated while it was read is checked whole.
    void FinishLoads();

    CVexoArchive* GetLink(Link link) const { return Links[link]; }
    // The archive that holds a field of the revision stream `link` present
    // from revision `above` + 1 on; null when the field is skipped.
    CVexoArchive* LinkAbove(Link link, int32_t above) const { return Above(above) ? Links[link] : nullptr; }
    // A single image: every field of every revision range is written in line.
    void LinkAllToSelf();

    // The stream whose range holds a field added at that revision (153 or
    // later); the layouts name their archives, this is the general rule.
    static Link StreamOf(int32_t revision);
    // "ContentsRev153" ... "ContentsRev400".
    static const wchar_t* StreamName(Link link);
    // The first revision that reads a stream.
    static int32_t StreamStart(Link link);

    std::array<CVexoArchive*, kLinkCount> Links{};  // not owned
    CVexoVersion Version;
    uint8_t PasteFlag = 0;      // the archive reads clipboard data
    uint8_t UndoImageFlag = 0;  // the archive writes or reads an undo image
    CDocumentLink Document;
    bool ForceFlat = false;
    // An image copied within the process (copies, backups): written and read
    // at the current revision, projects kept in files of their own whole.
    bool InMemoryCopy = false;
    // The records of large lists come in ranges, each after its element
    // count and byte length, so that a load can read ranges side by side.
    // Only for images that never leave the process.
    bool RangedRecords = false;
    // Set while a helper thread reads one range: the elements leave what
    // they would change beyond themselves in it.
    CRangedRead* Ranged = nullptr;
    CArchiveLookup PoolLookup;
};

// The main archive and the seven revision archives of one document pass,
// linked the way a save or a load links them.
class CVexoArchiveSet {
public:
    // Eight storing archives of that revision: revision archive k links
    // itself for 0..k and the later archives above k.
    static std::unique_ptr<CVexoArchiveSet> ForSave(int32_t revision);
    // Eight loading archives over the stream images (main first). A revision
    // stream is linked when the file's revision reaches its range, its image
    // is present and, for the first three streams, not empty, and the Shift
    // key is not held.
    static std::unique_ptr<CVexoArchiveSet> ForLoad(const std::vector<uint8_t>& main,
                                                    const std::array<std::optional<std::vector<uint8_t>>, 7>& streams,
                                                    int32_t revision, bool shiftHeld = false);
    // The same over images that the set takes over instead of copying.
    static std::unique_ptr<CVexoArchiveSet> ForLoad(std::vector<uint8_t>&& main,
                                                    std::array<std::optional<std::vector<uint8_t>>, 7>&& streams,
                                                    int32_t revision, bool shiftHeld = false);
    // The same over loading archives; a null stream archive stands for an
    // absent image.
    static std::unique_ptr<CVexoArchiveSet> ForLoad(std::unique_ptr<CVexoArchive> main,
                                                    std::array<std::unique_ptr<CVexoArchive>, 7> streams,
                                                    int32_t revision, bool shiftHeld = false);

    CVexoArchive& Main() { return *m_main; }
    // Revision archive k (exists for every k, linked or not).
    CVexoArchive& Stream(int k) { return *m_streams[static_cast<size_t>(k)]; }
    void SetDocument(CDocumentLink doc);
    template <class Document>
    void SetDocument(Document* doc) {
        SetDocument(CDocumentLink(doc));
    }

private:
    std::unique_ptr<CVexoArchive> m_main;
    std::array<std::unique_ptr<CVexoArchive>, 7> m_streams;
};

// A duration: storing first limits the period itself to 2,147,483,647
// seconds; loading keeps at most that, negative values as read.
CVexoArchive& operator<<(CVexoArchive& ar, CPeriod& period);
CVexoArchive& operator>>(CVexoArchive& ar, CPeriod& period);

// A money amount as an 8-byte double (numbers have their own form).
CVexoArchive& operator<<(CVexoArchive& ar, CCurrency& amount);
CVexoArchive& operator>>(CVexoArchive& ar, CCurrency& amount);

// Reads a count of records of at least `minBytes` bytes each from `ar`;
// a count above `limit` (when given) or beyond what remains raises the
// file exception (end of file). Negative counts read as 0.
int32_t ReadRecordCount(CArchive& ar, size_t minBytes, int32_t limit = -1);

}  // namespace lumora
