#include "model/records/archive/VexoArchive.h"

#include <climits>

#include "model/core/Values.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace lumora {

// --- CVexoVersion ---

CVexoVersion::CVexoVersion() { Text = FormatText(); }

CVexoVersion::CVexoVersion(const CVexoVersion& other) : CBaseData() { *this = other; }

CVexoVersion& CVexoVersion::operator=(const CVexoVersion& other) {
    Major = other.Major;
    Minor = other.Minor;
    Revision = other.Revision;
    OwnFile = other.OwnFile;
    Compressed = other.Compressed;
    Text = other.Text;
    return *this;
}

CVexoVersion::~CVexoVersion() = default;

void CVexoVersion::SetCurrent() {
    Compressed = 1;
    Major = 0;
    Minor = 1;
    Revision = CurrentRevision;
}

std::wstring CVexoVersion::FormatText() const {
    return Format(L"Vexo project management ver. %d.%03d:%03d", Major, Minor, Revision);
}

void CVexoVersion::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        Text = FormatText();
        ar << Text << Major << int32_t(Revision - 253) << int32_t(253);
        if (Revision > 115) ar << static_cast<uint8_t>(Compressed ? 1 : 0);
        return;
    }
    ar >> Text;
    int32_t a = 0, b = 0;
    ar >> Major >> a >> b;
    // The numbers come from a file: a revision that cannot be is damage,
    // not a sum that overflows.
    if (b == 253) {
        if (a < -253 || a > INT32_MAX - 253) throw CArchiveException(CArchiveException::badSchema);
        Revision = a + 253;
    } else {
        if (b < 0) throw CArchiveException(CArchiveException::badSchema);
        Revision = b;
    }
    Minor = 0;
    const std::wstring_view marker(kMarker);
    OwnFile = Text.size() >= marker.size() && EqualsNoCase(std::wstring_view(Text).substr(0, marker.size()), marker) ? 1 : 0;
    if (Revision > 115) {
        uint8_t c = 0;
        ar >> c;
        Compressed = c != 0 ? 1 : 0;
    } else {
        Compressed = 0;
    }
}

// --- CVexoArchive ---

CVexoArchive::CVexoArchive() = default;

CVexoArchive::CVexoArchive(const void* data, size_t size) : CArchive(data, size) {}

CVexoArchive::CVexoArchive(std::vector<uint8_t> bytes) : CArchive(std::move(bytes)) {}

CVexoArchive::CVexoArchive(std::unique_ptr<CArchiveSource> source) : CArchive(std::move(source)) {}

void CVexoArchive::FinishLoads() {
    FinishLoad();
    for (CVexoArchive* link : Links) {
        if (link && link != this) link->FinishLoad();
    }
}

void CVexoArchive::SetVersion(const CVexoVersion& record) {
    Version.Compressed = record.Compressed;
    Version.Major = record.Major;
    Version.Minor = record.Minor;
    Version.Revision = record.Revision;
}

void CVexoArchive::LinkAllToSelf() { Links.fill(this); }

CVexoArchive::Link CVexoArchive::StreamOf(int32_t revision) {
    if (revision >= 400) return Rev400;
    if (revision >= 351) return Rev350;
    if (revision >= 300) return Rev300;
    if (revision >= 275) return Rev275;
    if (revision >= 259) return Rev256;
    if (revision >= 200) return Rev200;
    return Rev153;
}

const wchar_t* CVexoArchive::StreamName(Link link) {
    static const wchar_t* names[kLinkCount] = {L"ContentsRev153", L"ContentsRev200", L"ContentsRev256",
                                               L"ContentsRev275", L"ContentsRev300", L"ContentsRev350",
                                               L"ContentsRev400"};
    return names[link];
}

int32_t CVexoArchive::StreamStart(Link link) {
    static const int32_t starts[kLinkCount] = {153, 200, 259, 275, 300, 351, 400};
    return starts[link];
}

// --- CVexoArchiveSet ---

std::unique_ptr<CVexoArchiveSet> CVexoArchiveSet::ForSave(int32_t revision) {
    auto set = std::make_unique<CVexoArchiveSet>();
    set->m_main = std::make_unique<CVexoArchive>();
    set->m_main->SetGrowth(2097152);
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) {
        set->m_streams[static_cast<size_t>(k)] = std::make_unique<CVexoArchive>();
        set->m_streams[static_cast<size_t>(k)]->SetGrowth(1024);
    }
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) {
        CVexoArchive* a = set->m_streams[static_cast<size_t>(k)].get();
        set->m_main->Links[static_cast<size_t>(k)] = a;
        for (int j = 0; j < CVexoArchive::kLinkCount; ++j) {
            a->Links[static_cast<size_t>(j)] = j <= k ? a : set->m_streams[static_cast<size_t>(j)].get();
        }
    }
    // A reader of revisions up to 236 gives the second stream's archive no
    // first link (ForLoad): the writer does the same, so that what goes
    // through that link reads back.
    if (revision <= 236) set->m_streams[CVexoArchive::Rev200]->Links[CVexoArchive::Rev153] = nullptr;
    set->m_main->SetRevision(revision);
    for (auto& s : set->m_streams) s->SetRevision(revision);
    return set;
}

std::unique_ptr<CVexoArchiveSet> CVexoArchiveSet::ForLoad(
    const std::vector<uint8_t>& main, const std::array<std::optional<std::vector<uint8_t>>, 7>& streams,
    int32_t revision, bool shiftHeld) {
    std::vector<uint8_t> mainCopy(main);
    std::array<std::optional<std::vector<uint8_t>>, 7> streamsCopy(streams);
    return ForLoad(std::move(mainCopy), std::move(streamsCopy), revision, shiftHeld);
}

std::unique_ptr<CVexoArchiveSet> CVexoArchiveSet::ForLoad(std::vector<uint8_t>&& main,
                                                          std::array<std::optional<std::vector<uint8_t>>, 7>&& streams,
                                                          int32_t revision, bool shiftHeld) {
    std::array<std::unique_ptr<CVexoArchive>, CVexoArchive::kLinkCount> archives;
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) {
        auto& image = streams[static_cast<size_t>(k)];
        if (image) archives[static_cast<size_t>(k)] = std::make_unique<CVexoArchive>(std::move(*image));
    }
    return ForLoad(std::make_unique<CVexoArchive>(std::move(main)), std::move(archives), revision, shiftHeld);
}

std::unique_ptr<CVexoArchiveSet> CVexoArchiveSet::ForLoad(std::unique_ptr<CVexoArchive> main,
                                                          std::array<std::unique_ptr<CVexoArchive>, 7> streams,
                                                          int32_t revision, bool shiftHeld) {
    auto set = std::make_unique<CVexoArchiveSet>();
    set->m_main = std::move(main);
    std::array<int8_t, CVexoArchive::kLinkCount> present{};  // -1 absent, 0 empty, 1 holds bytes
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) {
        auto& image = streams[static_cast<size_t>(k)];
        present[static_cast<size_t>(k)] = !image ? -1 : image->Size() == 0 ? 0 : 1;
        set->m_streams[static_cast<size_t>(k)] =
            image ? std::move(image) : std::make_unique<CVexoArchive>(std::vector<uint8_t>());
    }
    set->m_main->SetRevision(revision);
    for (auto& s : set->m_streams) s->SetRevision(revision);
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) {
        const auto link = static_cast<CVexoArchive::Link>(k);
        if (CVexoArchive::StreamStart(link) > revision) continue;
        const int8_t image = present[static_cast<size_t>(k)];
        // An empty image of the first three streams stands for a stream
        // that the writer had nothing for.
        if (image < 0 || shiftHeld || (k < 3 && image == 0)) continue;
        CVexoArchive* a = set->m_streams[static_cast<size_t>(k)].get();
        set->m_main->Links[static_cast<size_t>(k)] = a;
        for (int j = 0; j < k; ++j) set->m_streams[static_cast<size_t>(j)]->Links[static_cast<size_t>(k)] = a;
        for (int j = 0; j <= k; ++j) a->Links[static_cast<size_t>(j)] = a;
        if (link == CVexoArchive::Rev200 && revision <= 236) a->Links[CVexoArchive::Rev153] = nullptr;
    }
    return set;
}

void CVexoArchiveSet::SetDocument(CDocumentLink doc) {
    m_main->Document = doc;
    for (auto& s : m_streams) s->Document = doc;
}

// --- Shared forms ---

CVexoArchive& operator<<(CVexoArchive& ar, CPeriod& period) {
    if (period.Seconds > MaxDuration) period.Seconds = MaxDuration;
    ar << static_cast<int64_t>(period.Seconds);
    return ar;
}

CVexoArchive& operator>>(CVexoArchive& ar, CPeriod& period) {
    int64_t s = 0;
    ar >> s;
    period.Seconds = s > MaxDuration ? MaxDuration : s;
    return ar;
}

CVexoArchive& operator<<(CVexoArchive& ar, CCurrency& amount) {
    ar << amount.Value;
    return ar;
}

CVexoArchive& operator>>(CVexoArchive& ar, CCurrency& amount) {
    ar >> amount.Value;
    return ar;
}

int32_t ReadRecordCount(CArchive& ar, size_t minBytes, int32_t limit) {
    int32_t n = 0;
    ar >> n;
    if (n <= 0) return 0;
    if (limit >= 0 && n > limit) throw CFileException(CFileException::endOfFile);
    ar.CheckCount(n, minBytes);
    return n;
}

}  // namespace lumora
