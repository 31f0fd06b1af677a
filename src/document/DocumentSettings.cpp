// The settings record of the document and the records it holds. Each member
// is present from the revision that introduced it and lives in the revision
// archive of its range; a member whose archive is not linked keeps what the
// document has in memory.
#include "document/DocumentSettings.h"

#include <cstdio>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/places/PlaceArray.h"

namespace lumora {

namespace {

// The archive of a revision stream when it is linked and the archive's
// revision is `from` or above; null otherwise.
CVexoArchive* Rev(CVexoArchive& ar, CVexoArchive::Link link, int32_t from) { return ar.LinkAbove(link, from - 1); }

void SerializeBytes(CVexoArchive& ar, std::vector<uint8_t>& bytes, uint32_t length) {
    if (ar.IsStoring()) {
        if (!bytes.empty()) ar.Write(bytes.data(), bytes.size());
        return;
    }
    ar.CheckCount(length, 1);
    bytes.assign(length, 0);
    if (length) ar.Read(bytes.data(), length);
}

// A stored count that must not be negative: a negative one is damage.
int32_t ReadListCount(CVexoArchive& ar, size_t minBytes) {
    int32_t n = 0;
    ar >> n;
    if (n < 0) throw CInvalidArgException("negative count of a settings list");
    ar.CheckCount(n, minBytes);
    return n;
}

// "%Y-%m-%dT%H:%M:%S"; false when the text holds no such time.
bool ParseServerTime(const std::wstring& text, TimeValue& t) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    const std::string narrow = ToUtf8(text);
    if (std::sscanf(narrow.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 61) return false;
    t = TIME::MakeTime(y, mo, d, h, mi, s);
    return true;
}

struct SnapshotStream {
    CVexoArchive::Link link;
    int32_t from;
};
constexpr SnapshotStream kSnapshotStreams[] = {
    {CVexoArchive::Rev153, 191}, {CVexoArchive::Rev200, 200}, {CVexoArchive::Rev256, 259},
    {CVexoArchive::Rev275, 275}, {CVexoArchive::Rev300, 300}, {CVexoArchive::Rev350, 351},
    {CVexoArchive::Rev400, 400},
};

// Bytes that an element of a list takes at least, for the count checks.
constexpr size_t kSnapshotBytes = 4 + 4 + 1 + 8;
constexpr size_t kBookmarkBytes = 12;
constexpr size_t kWatchBytes = 16;
constexpr size_t kTypedFormatBytes = 1 + 4;
constexpr size_t kTreeItemBytes = 4 + 4 + 1 + 8 + 8;
constexpr size_t kTreeListBytes = 4 + 1;
constexpr size_t kUserBarBytes = 8;
constexpr size_t kGeneralFormatBytes = 4 + 1 + 4 + 4 + 4 + 2;

}  // namespace

// --- The records ---

CVexoSnapShot::CVexoSnapShot() : Time(TIME::Now()) {}

void CVexoSnapShot::Serialize(CVexoArchive& ar) {
    uint32_t stored = static_cast<uint32_t>(MainImage.Bytes.size());
    ar.Io(stored).Io(MainImage.RawLength);
    ar.Io(Name);
    IoTime(ar, Time);
    SerializeBytes(ar, MainImage.Bytes, stored);
    for (size_t k = 0; k < std::size(kSnapshotStreams); ++k) {
        CVexoArchive* a = Rev(ar, kSnapshotStreams[k].link, kSnapshotStreams[k].from);
        if (!a) continue;
        Image& image = RevisionImages[k];
        uint32_t length = static_cast<uint32_t>(image.Bytes.size());
        a->Io(length).Io(image.RawLength);
        SerializeBytes(*a, image.Bytes, length);
    }
}

void CVexoBookMark::Serialize(CVexoArchive& ar) { ar.Io(DataType).Io(Register).Io(Value); }

void CVexoBookMark::CopyFrom(const CVexoBookMark& other) {
    Title = other.Title;
    DataType = other.DataType;
    Register = other.Register;
    Value = other.Value;
    Collection = other.Collection;
    Element = other.Element;
}

void CVexoWatch::Serialize(CVexoArchive& ar) {
    CVexoBookMark::Serialize(ar);
    ar.Io(WatchField);
}

void CVexoWatch::CopyFrom(const CVexoWatch& other) {
    CVexoBookMark::CopyFrom(other);
    WatchField = other.WatchField;
}

bool CVexoValueFormat::SameRule(const CVexoValueFormat& o) const {
    return Name == o.Name && DataType == o.DataType && Field == o.Field && Target == o.Target &&
           MatchMode == o.MatchMode && KindMask == o.KindMask;
}

bool SameStyle(const CDrawingSymbol& a, const CDrawingSymbol& b) {
    return a.Shape == b.Shape && a.Color == b.Color && a.LineWidth == b.LineWidth && a.Size == b.Size;
}

bool SameStyle(const CText& a, const CText& b) {
    return a.Color == b.Color && a.Size == b.Size && a.StyleBits == b.StyleBits && a.FaceName == b.FaceName;
}

bool SameStyle(const CLine& a, const CLine& b) {
    if (a.Width != b.Width || a.DashStyle != b.DashStyle || a.Color != b.Color) return false;
    for (int k = 0; k < 4; ++k) {
        if (a.DashPattern[k] != b.DashPattern[k]) return false;
    }
    return true;
}

bool SameStyle(const CFill& a, const CFill& b) { return a == b; }

void CVexoViewPartTreeItem::Serialize(CVexoArchive& ar) {
    ar.Io(Kind).Io(Id).Io(Text);
    IoTime(ar, Start);
    IoTime(ar, End);
}

CUserDefBar& CUserDefBar::operator=(const CUserDefBar& o) {
    if (this == &o) return *this;
    Value1 = o.Value1;
    Value2 = o.Value2;
    Name = o.Name;
    Value3 = o.Value3;
    Value4 = o.Value4;
    Style = o.Style;
    Outline = o.Outline;
    Pos = o.Pos;
    Extra = o.Extra;
    return *this;
}

void CUserDefBar::Serialize(CVexoArchive& ar) {
    if (ar.Above(351)) ar.Io(Value1).Io(Value2).Io(Name).Io(Value3).Io(Value4);
    if (ar.Above(354)) {
        if (ar.IsStoring()) ar.Write(Extra.data(), Extra.size());
        else ar.Read(Extra.data(), Extra.size());
    }
    ar.Io(Pos.Top).Io(Pos.Height);
    Style.SerializeStyle(ar);
    Outline.SerializeStyle(ar);
}

int CUserDefBar::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(34791);
    return 43;
}

// --- The settings record ---

void CVexoDoc::ClearSettings() {
    Snapshots.clear();
    CurrentSnapshot = 0;
    Bookmarks.clear();
    CurrentBookmark = -1;
    Watches.clear();
    ValueFormats.clear();
    SymbolFormats.clear();
    FillFormats.clear();
    TextFormats.clear();
    LineFormats.clear();
    TreeItemSets.clear();
    UserBars.clear();
    SecondUserBars.clear();
    // The places' value lists, which a load merges into, too.
    GetPlaceArray().ClearValueLists();
}

namespace {

// Appends a general format for a typed entry that was read, unless an equal
// rule is there.
void AddGeneralFormat(std::vector<CVexoValueFormat>& list, CVexoValueFormat&& format) {
    for (const auto& f : list) {
        if (f.SameRule(format)) return;
    }
    list.push_back(std::move(format));
}

// Rows of a typed value-format list: a count, then each entry's name and
// style. Loading appends entries that are not there yet, and a general
// format of each.
template <class Format, class Style>
void SerializeTypedFormats(CVexoArchive& ar, std::vector<Format>& list, Style Format::*style, CVexoDoc& doc,
                           Style CVexoValueFormat::*generalStyle, uint16_t kind) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(list.size());
        for (auto& f : list) {
            ar << f.Name;
            (f.*style).SerializeStyle(ar);
        }
        return;
    }
    const int32_t n = ReadListCount(ar, kTypedFormatBytes);
    for (int32_t i = 0; i < n; ++i) {
        Format f;
        ar >> f.Name;
        (f.*style).SerializeStyle(ar);
        bool present = false;
        for (const auto& g : list) {
            if (g.Name == f.Name && SameStyle(g.*style, f.*style)) present = true;
        }
        CVexoValueFormat general;
        general.Name = f.Name;
        general.*generalStyle = f.*style;
        general.KindMask = kind;
        AddGeneralFormat(doc.ValueFormats, std::move(general));
        if (!present) list.push_back(std::move(f));
    }
}

void SerializeUserBars(CVexoArchive& ar, std::vector<CUserDefBar>& bars, int32_t& setting) {
    ar.Io(setting);
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(bars.size());
        for (auto& b : bars) b.Serialize(ar);
        return;
    }
    const int32_t n = ReadListCount(ar, kUserBarBytes);
    bars.resize(static_cast<size_t>(n));
    for (auto& b : bars) b.Serialize(ar);
}

}  // namespace

void CVexoDoc::SerializeSettings(CVexoArchive& ar) {
    const bool store = ar.IsStoring();
    // Snapshots.
    if (ar.Above(137)) {
        if (store) {
            ar << static_cast<int32_t>(Snapshots.size()) << CurrentSnapshot;
            for (auto& s : Snapshots) s->Serialize(ar);
        } else {
            const int32_t n = ReadListCount(ar, kSnapshotBytes);
            ar >> CurrentSnapshot;
            Snapshots.clear();
            for (int32_t i = 0; i < n; ++i) {
                auto s = std::make_unique<CVexoSnapShot>();
                s->Serialize(ar);
                Snapshots.push_back(std::move(s));
            }
        }
    }
    // Bookmarks and watches: loading appends them and ties each to the
    // collection it names.
    if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev153, 159)) {
        auto tie = [this](CVexoBookMark& b) {
            const bool reg = b.DataType == DataType::TaskRegister || b.DataType == DataType::ResourceRegister ||
                             b.DataType == DataType::ProjectRegister || b.DataType == DataType::PlaceRegister;
            b.Collection = GetDataArray(b.DataType, reg ? b.Register : -1);
        };
        if (store) {
            *a << static_cast<int32_t>(Bookmarks.size()) << CurrentBookmark;
            for (auto& b : Bookmarks) b->Serialize(*a);
            *a << static_cast<int32_t>(Watches.size());
            for (auto& w : Watches) w->Serialize(*a);
        } else {
            const int32_t n = ReadListCount(*a, kBookmarkBytes);
            *a >> CurrentBookmark;
            for (int32_t i = 0; i < n; ++i) {
                auto b = std::make_unique<CVexoBookMark>();
                b->Serialize(*a);
                tie(*b);
                Bookmarks.push_back(std::move(b));
            }
            const int32_t w = ReadListCount(*a, kWatchBytes);
            for (int32_t i = 0; i < w; ++i) {
                auto watch = std::make_unique<CVexoWatch>();
                watch->Serialize(*a);
                tie(*watch);
                Watches.push_back(std::move(watch));
            }
        }
    }
    // Revisions 185 and 186 keep the property record here.
    if (ar.Above(184) && !ar.Above(186)) {
        if (CVexoArchive* a = ar.GetLink(CVexoArchive::Rev153)) PropertyRecord.Serialize(*a);
    }
    if (!store) {
        ReadServerKeys();
        ReadLockFlags();
    }
    CVexoArchive* a200 = ar.GetLink(CVexoArchive::Rev200);
    if (a200 && ar.Above(223)) {
        SerializeTypedFormats(*a200, SymbolFormats, &CVexoValueSymbolFormat::Symbol, *this, &CVexoValueFormat::Symbol,
                              0x2);
        SerializeTypedFormats(*a200, FillFormats, &CVexoValueFillFormat::Fill, *this, &CVexoValueFormat::Fill, 0x4);
        SerializeTypedFormats(*a200, TextFormats, &CVexoValueTextFormat::Text, *this, &CVexoValueFormat::Text, 0x1);
        SerializeTypedFormats(*a200, LineFormats, &CVexoValueLineFormat::Line, *this, &CVexoValueFormat::Line, 0x8);
    }
    // The saved item sets of the view parts' trees: a load replaces them,
    // keeping the first set of each name.
    if (a200 && ar.Above(247)) {
        if (store) {
            *a200 << static_cast<int32_t>(TreeItemSets.size());
            for (auto& set : TreeItemSets) {
                *a200 << static_cast<int32_t>(set.Items.size()) << set.Name;
                for (auto& item : set.Items) item.Serialize(*a200);
            }
        } else {
            TreeItemSets.clear();
            const int32_t n = ReadListCount(*a200, kTreeListBytes);
            for (int32_t i = 0; i < n; ++i) {
                CVexoVPTItemArray set;
                const int32_t items = ReadListCount(*a200, kTreeItemBytes);
                *a200 >> set.Name;
                set.Items.resize(static_cast<size_t>(items));
                for (auto& item : set.Items) item.Serialize(*a200);
                bool named = false;
                for (const auto& s : TreeItemSets) {
                    if (s.Name == set.Name) named = true;
                }
                if (!named) TreeItemSets.push_back(std::move(set));
            }
        }
    }
    if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev350, 353)) SerializeUserBars(*a, UserBars, UserBarsSetting);
    if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev350, 354))
        SerializeUserBars(*a, SecondUserBars, SecondUserBarsSetting);
    // The general value formats replace those that the typed lists gave.
    if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev400, 401)) {
        if (store) {
            *a << static_cast<int32_t>(ValueFormats.size());
            for (auto& f : ValueFormats) {
                *a << f.DataType << f.Name << f.MatchMode << f.Field << f.Target << f.KindMask;
                f.Symbol.SerializeStyle(*a);
                f.Fill.SerializeStyle(*a);
                f.Text.SerializeStyle(*a);
            }
        } else {
            ValueFormats.clear();
            const int32_t n = ReadListCount(*a, kGeneralFormatBytes);
            for (int32_t i = 0; i < n; ++i) {
                CVexoValueFormat f;
                *a >> f.DataType >> f.Name >> f.MatchMode >> f.Field >> f.Target >> f.KindMask;
                f.Symbol.SerializeStyle(*a);
                f.Fill.SerializeStyle(*a);
                f.Text.SerializeStyle(*a);
                AddGeneralFormat(ValueFormats, std::move(f));
            }
        }
    }
}

void CVexoDoc::ReadServerKeys() {
    std::wstring login, database, id, stamp;
    PropertyRecord.FindProperty(L"QumoPROJLogin", login);
    PropertyRecord.FindProperty(L"QumoPROJDB", database, true);
    PropertyRecord.FindProperty(L"QumoPROJID", id, true);
    PropertyRecord.FindProperty(L"QumoTimeStamp", stamp, true);
    ServerLogin = login;
    ServerDatabase = database;
    ServerProjectIdText = id;
    ServerProjectId = static_cast<int32_t>(LeadingInteger(id));
    ServerTimeStamp = stamp;
    if (login.empty() || database.empty()) return;
    ServerLoginKnown = true;
    // File Save sends it back, after checking that the server and its
    // copy are still the ones it came from.
    ServerLinked = true;
    FromServer = true;
    // The title names the server project once, however often the settings
    // are read again (an undo step of the settings reads them).
    const std::wstring suffix = L" (" + database + L" : " + id + L"," + login + L")";
    if (Title.size() < suffix.size() || Title.compare(Title.size() - suffix.size(), suffix.size(), suffix) != 0)
        Title += suffix;
    // A time stamp that cannot be read never counts as unchanged.
    TimeValue server = 0, stored = 0;
    if (ParseServerTime(ServerTimeStampOf(id), server) && ParseServerTime(stamp, stored) && server == stored)
        ServerCopyUnchanged = true;
}

}  // namespace lumora
