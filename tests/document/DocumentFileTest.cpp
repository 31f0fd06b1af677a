#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>

#include "DocumentFixture.h"
#include "model/GeneratedProject.h"
#include "platform/CompoundFile.h"
#include "platform/Deflate.h"
#include "platform/Exceptions.h"
#include "platform/FileLock.h"
#include "platform/Resources.h"
#include "DocumentImage.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/TaskReads.h"

namespace lumora::test {
namespace {

const std::vector<std::wstring> kStreams = {L"Contents",       L"ContentsRev153", L"ContentsRev200",
                                            L"ContentsRev256", L"ContentsRev275", L"ContentsRev300",
                                            L"ContentsRev350", L"ContentsRev400"};

uint64_t U64(const std::vector<uint8_t>& b, size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

void PutU64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The streams of a saved file, to be changed and written back.
struct Streams {
    explicit Streams(const std::vector<uint8_t>& file) {
        auto r = CCompoundReader::OpenMemory(file);
        for (const auto& name : kStreams) {
            if (auto s = r->ReadStream(name, 1 << 30)) bytes.emplace_back(name, *s);
        }
    }
    std::vector<uint8_t>& operator[](const std::wstring& name) {
        for (auto& [n, b] : bytes) {
            if (n == name) return b;
        }
        throw std::out_of_range("stream");
    }
    std::vector<uint8_t> Build() const {
        CCompoundWriter w;
        for (const auto& [n, b] : bytes) w.SetStream(n, b);
        return w.ToBytes();
    }
    std::vector<std::pair<std::wstring, std::vector<uint8_t>>> bytes;
};

// The offset of the image behind the version record of "Contents".
size_t RecordLength(const std::vector<uint8_t>& contents) {
    CVexoArchive ar(contents);
    CVexoVersion v;
    v.Serialize(ar);
    return ar.Position();
}

// Changes the archive bytes of a stream's image and writes it back as a
// sound image of the changed bytes.
void RewriteImage(Streams& s, const std::wstring& name, const std::function<void(std::vector<uint8_t>&)>& change) {
    auto& stream = s[name];
    const size_t at = name == L"Contents" ? RecordLength(stream) : 0;
    std::vector<uint8_t> raw(static_cast<size_t>(U64(stream, at)));
    uLongf n = static_cast<uLongf>(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &n, stream.data() + at + 16, static_cast<uLong>(U64(stream, at + 8))), Z_OK);
    change(raw);
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> body(packed);
    ASSERT_EQ(compress(body.data(), &packed, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    stream.resize(at + 16);
    PutU64(stream, at, raw.size());
    PutU64(stream, at + 8, packed);
    stream.insert(stream.end(), body.begin(), body.begin() + static_cast<ptrdiff_t>(packed));
}


class DocumentFileTest : public DocumentTest {
protected:
    std::vector<uint8_t> SavedFile() {
        CVexoDoc doc;
        Fill(doc);
        std::vector<uint8_t> bytes;
        test::SaveImage(doc, bytes);
        return bytes;
    }
    // Fills the document and saves it as "plan.vxd"; answers the file.
    std::vector<uint8_t> SaveFilled(CVexoDoc& doc) {
        Fill(doc);
        doc.PathName = dir.File("plan.vxd");
        doc.SaveToStorage();
        return ReadBytes(doc.PathName);
    }
    // Loads the bytes into a document with content of its own; answers
    // whether the document kept that content.
    bool LoadKeepsDocument(const std::vector<uint8_t>& bytes, bool expectThrow = true) {
        CVexoDoc doc;
        Fill(doc);
        doc.KeyText = L"unchanged";
        const std::wstring before = Describe(doc);
        const std::wstring path = dir.File("bad.vxd");
        WriteBytes(path, bytes);
        doc.PathName = path;
        bool threw = false;
        try {
            doc.LoadFromStorage();
        } catch (const CFileException&) {
            threw = true;
        }
        EXPECT_EQ(threw, expectThrow);
        return Describe(doc) == before;
    }
};

TEST_F(DocumentFileTest, RoundTripThroughAFileAndThroughMemory) {
    CVexoDoc original;
    Fill(original);
    original.PathName = dir.File("plan.vxd");
    EXPECT_EQ(original.SaveToStorage(), 1);
    EXPECT_FALSE(original.Modified);

    CVexoDoc fromFile;
    fromFile.PathName = original.PathName;
    fromFile.LoadFromStorage();
    EXPECT_TRUE(fromFile.LoadAccepted);
    EXPECT_EQ(fromFile.Version.Revision, 408);
    EXPECT_EQ(Describe(fromFile), Describe(original));
    EXPECT_TRUE(fromFile.LockedHours);
    EXPECT_FALSE(fromFile.LockedCosts);

    std::vector<uint8_t> image = {0xAB};  // bytes are appended behind what is there
    test::SaveImage(original, image);
    EXPECT_EQ(image[0], 0xAB);
    image.erase(image.begin());
    CVexoDoc fromMemory;
    fromMemory.LoadFromMemory(image);
    EXPECT_TRUE(fromMemory.LoadAccepted);
    EXPECT_EQ(Describe(fromMemory), Describe(original));
    EXPECT_TRUE(host.shown.empty());
}

// A reader numbers the calendars 1, 2, 3, ... in list order; a document
// whose calendar ids have gaps renumbers every reference before it writes.
TEST_F(DocumentFileTest, CalendarReferencesFollowTheCalendarsAcrossAGap) {
    CVexoDoc doc;
    Fill(doc);
    FillProjectMembers(doc);
    auto* night = new CCalendar;
    night->Name = L"Night shift";
    night->pArray = &doc.Calendars();
    doc.Calendars().Add(night);
    const int32_t nightId = night->Id;
    ASSERT_EQ(nightId, 3);
    // The middle calendar goes: ids 1 and 3 are left.
    doc.Calendars().RemoveItem(doc.Calendars().GetCalendar(1), false);
    CProject* p = doc.GetProject(0);
    p->CalendarId = nightId;
    AsItem(&p->SummaryTask)->CalendarId = nightId;
    AsItem(p->Tasks.GetTask(0))->CalendarId = nightId;
    p->Assignments.GetRes(0)->CalendarId = nightId;
    auto* resource = static_cast<CResourcePool*>(doc.ResourcePools().GetAt(0));
    resource->CalendarId = nightId;
    doc.Milestones().GetLine(0)->CalendarId = nightId;

    std::vector<uint8_t> image;
    test::SaveImage(doc, image);
    // The file holds the ids that a reader gives; the open document keeps
    // its own, which its undo steps' images name the calendars by.
    EXPECT_EQ(night->Id, nightId);
    for (int32_t id : {p->CalendarId, AsItem(&p->SummaryTask)->CalendarId, AsItem(p->Tasks.GetTask(0))->CalendarId,
                       p->Assignments.GetRes(0)->CalendarId, resource->CalendarId,
                       doc.Milestones().GetLine(0)->CalendarId})
        EXPECT_EQ(id, nightId);
    EXPECT_EQ(doc.Calendars().FindById(nightId), night);

    CVexoDoc back;
    back.LoadFromMemory(image);
    ASSERT_TRUE(back.LoadAccepted);
    auto calendarName = [&](int32_t id) {
        auto* c = static_cast<CCalendar*>(back.Calendars().FindById(id));
        return c ? c->Name : std::wstring(L"none");
    };
    EXPECT_EQ(calendarName(back.GetProject(0)->CalendarId), L"Night shift");
    EXPECT_EQ(calendarName(back.ResourcePools().GetAt(0)->CalendarId), L"Night shift");
    EXPECT_EQ(calendarName(back.Milestones().GetLine(0)->CalendarId), L"Night shift");
}

// Every element kind of a project comes back field by field, through a
// real file and through memory.
TEST_F(DocumentFileTest, ProjectMembersRoundTripThroughAFile) {
    CVexoDoc original;
    Fill(original);
    FillProjectMembers(original);
    // A recorded actual that carries nothing is dropped by the run; a
    // linked one names its owner.
    auto* actual = static_cast<CActuals*>(original.GetProject(0)->Actuals.GetAt(0));
    actual->Value.Value = 6;
    actual->OwnerID = actual->TaskID;
    // A load ends in the relinking and the recalculation: the original
    // holds their results.
    original.GetProject(0)->Tasks.RenumberOutline();
    original.RelinkData(0);
    original.RecalcAll();
    original.PathName = dir.File("members.vxd");
    original.SaveToStorage();
    CVexoDoc back;
    back.PathName = original.PathName;
    back.LoadFromStorage();
    ASSERT_TRUE(back.LoadAccepted);
    // The first run of a project re-adds its links, which stamps them with
    // the time of that run.
    auto unstamp = [](CVexoDoc& d) {
        for (CBaseData* l : d.GetProject(0)->Links) l->Created = l->Changed = 0;
    };
    unstamp(original);
    unstamp(back);
    EXPECT_EQ(Describe(back), Describe(original));
    EXPECT_EQ(back.GetProject(0)->Tasks.GetSize(), 2);

    std::vector<uint8_t> image;
    test::SaveImage(original, image);
    CVexoDoc fromMemory;
    fromMemory.LoadFromMemory(image);
    ASSERT_TRUE(fromMemory.LoadAccepted);
    unstamp(fromMemory);
    EXPECT_EQ(Describe(fromMemory), Describe(original));
}

TEST_F(DocumentFileTest, TheFileIsACompoundFileOfEightZlibStreams) {
    CVexoDoc doc;
    Fill(doc);
    doc.PathName = dir.File("plan.vxd");
    doc.SaveToStorage();

    // The version record heads "Contents".
    auto reader = CCompoundReader::OpenFile(doc.PathName);
    const std::vector<uint8_t> contents = *reader->ReadStream(L"Contents", 1 << 30);
    CVexoArchive head(contents);
    std::wstring text;
    int32_t major = -1, a = 0, b = 0;
    uint8_t compressed = 0;
    head >> text >> major >> a >> b >> compressed;
    EXPECT_EQ(text, L"Vexo project management ver. 0.001:408");
    EXPECT_EQ(major, 0);
    EXPECT_EQ(a, 155);
    EXPECT_EQ(b, 253);
    EXPECT_EQ(compressed, 1);
    EXPECT_EQ(contents[0], 0xFF);  // the wide-string form
    EXPECT_EQ(contents[1], 0xFE);
    EXPECT_EQ(contents[2], 0xFF);

    // An outside reader lists the eight streams, and every image inflates
    // with plain zlib to its stated length.
    const std::string script = (dir.path / "list.py").string();
    {
        std::ofstream py(script);
        py << R"(import olefile, struct, sys, zlib
ole = olefile.OleFileIO(sys.argv[1])
names = [e[0] for e in ole.listdir()]
print(' '.join(sorted(names)))
for name in names:
    data = ole.openstream(name).read()
    offset = 0
    if name == 'Contents':
        n = data[3]
        offset = 4 + 2 * n + 13
    raw, packed = struct.unpack_from('<QQ', data, offset)
    body = zlib.decompress(data[offset + 16: offset + 16 + packed])
    assert len(body) == raw, name
    assert offset + 16 + packed == len(data), name
print('ok')
)";
    }
    const std::string out = (dir.path / "list.txt").string();
    const std::string command = "/usr/bin/python3 " + script + " " + ToUtf8(doc.PathName) + " > " + out + " 2>&1";
    const int rc = std::system(command.c_str());
    std::ifstream listed(out);
    std::string names, ok;
    std::getline(listed, names);
    std::getline(listed, ok);
    ASSERT_EQ(rc, 0) << names << "\n" << ok;
    EXPECT_EQ(names,
              "Contents ContentsRev153 ContentsRev200 ContentsRev256 ContentsRev275 ContentsRev300 ContentsRev350 "
              "ContentsRev400");
    EXPECT_EQ(ok, "ok");
}

TEST_F(DocumentFileTest, DamagedContainersAreRefusedAndTheDocumentStays) {
    const std::vector<uint8_t> good = SavedFile();
    ASSERT_TRUE(LoadKeepsDocument(good, false) == false);  // a good file is read

    // Not a compound file at all.
    EXPECT_TRUE(LoadKeepsDocument(std::vector<uint8_t>(2000, 'x')));
    EXPECT_TRUE(LoadKeepsDocument({}));

    struct Case {
        const char* what;
        std::function<void(Streams&)> damage;
        bool damagedFile = true;  // refused as a damaged file; else the pass refuses it
    };
    auto contentsImage = [](Streams& s) -> std::pair<std::vector<uint8_t>&, size_t> {
        auto& c = s[L"Contents"];
        return {c, RecordLength(c)};
    };
    const Case cases[] = {
        {"a revision stream is missing", [](Streams& s) { s.bytes.pop_back(); }},
        {"bad zlib bytes in the middle of the main image",
         [&](Streams& s) {
             auto [c, at] = contentsImage(s);
             const size_t mid = at + 16 + static_cast<size_t>(U64(c, at + 8)) / 2;
             for (size_t i = mid; i < mid + 8; ++i) c[i] ^= 0xA5;
         }},
        {"the main image's check value is changed", [](Streams& s) { s[L"Contents"].back() ^= 0x01; }},
        {"the main image is shorter than its raw length",
         [&](Streams& s) {
             auto [c, at] = contentsImage(s);
             PutU64(c, at, U64(c, at) + 100);
         }},
        {"the main image's raw length is 0",
         [&](Streams& s) {
             auto [c, at] = contentsImage(s);
             PutU64(c, at, 0);
         }},
        {"the main archive ends early",
         [](Streams& s) { RewriteImage(s, L"Contents", [](std::vector<uint8_t>& raw) { raw.resize(raw.size() * 4 / 5); }); },
         false},
        {"the main archive goes on past its last member",
         [](Streams& s) { RewriteImage(s, L"Contents", [](std::vector<uint8_t>& raw) { raw.push_back(0); }); }, false},
        {"a count of the main archive runs past its end",
         [](Streams& s) {
             RewriteImage(s, L"Contents", [](std::vector<uint8_t>& raw) {
                 // The first member: the count of the task pools.
                 const uint8_t count[] = {0xFF, 0xFF, 0xFF, 0x7F};
                 std::copy(std::begin(count), std::end(count), raw.begin());
             });
         },
         false},
        {"the compressed length runs past the stream",
         [](Streams& s) { PutU64(s[L"ContentsRev300"], 8, U64(s[L"ContentsRev300"], 8) + 1); }},
        {"the raw length is larger than the data",
         [](Streams& s) { PutU64(s[L"ContentsRev200"], 0, U64(s[L"ContentsRev200"], 0) + 1); }},
        {"the raw length is smaller than the data",
         [](Streams& s) {
             auto& c = s[L"Contents"];
             const size_t at = RecordLength(c);
             PutU64(c, at, U64(c, at) - 1);
         }},
        {"an absurd raw length", [](Streams& s) { PutU64(s[L"ContentsRev153"], 0, 1ull << 40); }},
        {"the zlib data is cut short",
         [](Streams& s) {
             auto& c = s[L"Contents"];
             const size_t at = RecordLength(c);
             const uint64_t packed = U64(c, at + 8);
             c.resize(c.size() - 4);
             PutU64(c, at + 8, packed - 4);
         }},
        {"the zlib data is changed", [](Streams& s) { s[L"ContentsRev400"].back() ^= 0x55; }},
        {"the version record is cut", [](Streams& s) { s[L"Contents"].resize(20); }},
        {"a stream is shorter than its lengths", [](Streams& s) { s[L"ContentsRev350"].resize(10); }},
    };
    // Images inflated at once, and inflated while the pass reads them.
    for (const auto& layout : {CZlibStreamReader::DefaultLayout, kStreamedTiny}) {
        InflateLayout use(layout);
        for (const Case& c : cases) {
            Streams s(good);
            c.damage(s);
            SCOPED_TRACE(layout.threadFrom);
            EXPECT_TRUE(LoadKeepsDocument(s.Build(), c.damagedFile)) << c.what;
            if (!c.damagedFile) continue;
            // A memory image is refused alike.
            CVexoDoc doc;
            Fill(doc);
            const std::wstring before = Describe(doc);
            EXPECT_THROW(doc.LoadFromMemory(s.Build()), CFileException) << c.what;
            EXPECT_EQ(Describe(doc), before) << c.what;
        }
    }
    // "Contents" empty: the end-of-file error.
    {
        Streams s(good);
        s[L"Contents"].clear();
        EXPECT_TRUE(LoadKeepsDocument(s.Build()));
        CVexoDoc doc;
        doc.LoadFromMemory(s.Build());  // a memory image ends quietly
        EXPECT_FALSE(doc.LoadAccepted);
    }
}

// The places' value lists take what a load reads in addition to what they
// hold; a file refused after the places were read leaves them as they were.
TEST_F(DocumentFileTest, ARefusedFileLeavesThePlacesValueListsAsTheyWere) {
    CVexoDoc source;
    Fill(source);
    source.GetPlaceArray().AddToValueList(0, L"Only in the file");
    std::vector<uint8_t> good;
    test::SaveImage(source, good);
    for (const char* stream : {"ContentsRev200", "ContentsRev400"}) {
        SCOPED_TRACE(stream);
        InflateLayout use(kStreamedTiny);
        Streams s(good);
        s[FromUtf8(stream)].back() ^= 0x55;  // found when the image is checked whole
        EXPECT_TRUE(LoadKeepsDocument(s.Build()));
    }
}

TEST_F(DocumentFileTest, RecordsOfOtherProgramsAndRevisions) {
    const std::vector<uint8_t> good = SavedFile();
    auto withRecord = [&](const std::wstring& text, int32_t revision) {
        Streams s(good);
        auto& c = s[L"Contents"];
        const size_t at = RecordLength(c);
        CVexoArchive head;
        head << text << int32_t(0) << int32_t(revision - 253) << int32_t(253) << uint8_t(1);
        std::vector<uint8_t> bytes = head.TakeBytes();
        bytes.insert(bytes.end(), c.begin() + static_cast<ptrdiff_t>(at), c.end());
        c = bytes;
        return s.Build();
    };
    // Another program's file: message 61728 with the file, nothing read.
    EXPECT_TRUE(LoadKeepsDocument(withRecord(L"Other program 1.0", 406), false));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, LoadResString(61697) + L"\n" + dir.File("bad.vxd") + L"\n" + LoadResString(61728));
    // The marker in capitals is the program's.
    EXPECT_FALSE(LoadKeepsDocument(withRecord(L"VEXO PROJECT MANAGEMENT VER. 0.001:406", 406), false));
    // A later program's file is refused with a message.
    host.shown.clear();
    EXPECT_TRUE(LoadKeepsDocument(withRecord(L"Vexo project management ver. 0.001:409", 409), false));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].text.find(L"409"), std::wstring::npos);
    // An interim revision is refused unless Shift is held.
    host.shown.clear();
    {
        CVexoDoc doc;
        doc.PathName = dir.File("interim.vxd");
        WriteBytes(doc.PathName, withRecord(L"Vexo project management ver. 0.001:150", 150));
        doc.LoadFromStorage();
        EXPECT_FALSE(doc.LoadAccepted);
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].text,
                  LoadResString(61697) + L"\n" + doc.PathName + L"\n" + Format(LoadResString(35641), 150));
    }
}

TEST_F(DocumentFileTest, DiagnosticOpeningsNeverReplaceTheFile) {
    CVexoDoc original;
    const auto before = SaveFilled(original);

    // Shift: the revision streams are left out; the document is read only
    // in part and cannot be saved over its file.
    host.shiftDown = true;
    CVexoDoc partial;
    partial.PathName = original.PathName;
    partial.LoadFromStorage();
    host.shiftDown = false;
    EXPECT_TRUE(partial.LoadAccepted);
    EXPECT_TRUE(partial.PartialLoad);
    EXPECT_TRUE(partial.ReadOnly);
    EXPECT_TRUE(partial.DocumentRefs.empty());        // a field of "ContentsRev153"
    EXPECT_TRUE(partial.PropertyRecord.Properties.empty());
    EXPECT_THROW(partial.SaveToStorage(), CFileException);
    EXPECT_EQ(ReadBytes(original.PathName), before);
    // Saved under another name it is a file of its own.
    partial.PathName = dir.File("copy.vxd");
    EXPECT_NO_THROW(partial.SaveToStorage());

    // Alt: the pass ends before the views and settings.
    host.altDown = true;
    CVexoDoc early;
    early.PathName = original.PathName;
    early.LoadFromStorage();
    host.altDown = false;
    EXPECT_TRUE(early.PartialLoad);
    EXPECT_TRUE(early.KeyText.empty());
    EXPECT_EQ(early.DocumentRefs.size(), 1u);
    EXPECT_THROW(early.SaveToStorage(), CFileException);
    EXPECT_EQ(ReadBytes(original.PathName), before);
}

TEST_F(DocumentFileTest, SavesRetryAndReportTheirResult) {
    CVexoDoc doc;
    const auto before = SaveFilled(doc);

    SetFileCommitFault([](int attempt) { return attempt == 1 ? ETIMEDOUT : 0; });
    doc.KeyText = L"second";
    EXPECT_EQ(doc.SaveToStorage(), 2);

    const auto second = ReadBytes(doc.PathName);
    SetFileCommitFault([](int) { return EIO; });
    doc.KeyText = L"third";
    doc.Modified = true;
    EXPECT_THROW(doc.SaveToStorage(), CFileException);
    SetFileCommitFault(nullptr);
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(ReadBytes(doc.PathName), second);
    ASSERT_FALSE(host.shown.empty());
    EXPECT_NE(host.shown.back().text.find(LoadResString(61698)), std::wstring::npos);
    EXPECT_NE(before, second);
}

TEST_F(DocumentFileTest, OlderRevisionsAreWrittenWithTheirLayout) {
    CVexoDoc original;
    Fill(original);
    for (int revision : {300, 200, 189, 110}) {
        CVexoDoc::SaveAsRevision = revision;
        std::vector<uint8_t> bytes;
        test::SaveImage(original, bytes);
        Streams s(bytes);
        CVexoArchive head(s[L"Contents"]);
        CVexoVersion v;
        v.Serialize(head);
        EXPECT_EQ(v.Revision, revision);
        CVexoDoc loaded;
        loaded.LoadFromMemory(bytes);
        EXPECT_TRUE(loaded.LoadAccepted) << revision;
        EXPECT_EQ(loaded.Version.Revision, revision);
        // Members newer than the revision are not in the file.
        EXPECT_EQ(loaded.KeyText.empty(), revision < 302) << revision;
        EXPECT_EQ(loaded.DocumentRefs.empty(), revision < 156) << revision;
        EXPECT_EQ(loaded.PropertyRecord.Properties.empty(), revision < 187) << revision;
        EXPECT_EQ(loaded.Projects().GetSize(), 1);
    }
    // Revisions up to 115 carry no compressed flag: "Contents" holds the
    // archive as it is.
    CVexoDoc::SaveAsRevision = 100;
    std::vector<uint8_t> bytes;
    test::SaveImage(original, bytes);
    CVexoDoc loaded;
    loaded.LoadFromMemory(bytes);
    EXPECT_TRUE(loaded.LoadAccepted);
    EXPECT_EQ(loaded.Version.Revision, 100);
    EXPECT_EQ(loaded.Version.Compressed, 0);
    EXPECT_EQ(loaded.Milestones().GetSize(), 1);
}

TEST_F(DocumentFileTest, LockFlagsAreStoredAsDigitsAndReadInAnyLanguage) {
    CVexoDoc doc;
    doc.LockedHours = true;
    doc.LockedCosts = false;
    std::vector<uint8_t> bytes;
    test::SaveImage(doc, bytes);
    std::wstring value;
    ASSERT_TRUE(doc.PropertyRecord.FindProperty(L"LockedHours", value));
    EXPECT_EQ(value, L"1");
    ASSERT_TRUE(doc.PropertyRecord.FindProperty(L"LockedCosts", value));
    EXPECT_EQ(value, L"0");

    struct Case {
        const wchar_t* text;
        bool set;
    };
    for (const Case& c : {Case{L"1", true}, Case{L"0", false}, Case{L"Yes", true}, Case{L"Kyllä", true},
                          Case{L"Ja", true}, Case{L"Да", true}, Case{L"No", false}, Case{L"Ei", false},
                          Case{L"Nej", false}, Case{L"", false}}) {
        CVexoDoc reader;
        reader.PropertyRecord.SetProperty(L"LockedPcs", c.text);
        reader.ReadLockFlags();
        EXPECT_EQ(reader.LockedPcs, c.set) << c.text;
    }
}

// Opening runs each project once, in the document's recalculation, and
// ends as the project's own run at the end of its read followed by that
// recalculation did: same dates, spans and time range. The file is saved
// before any run, so a load that ran nothing would differ.
TEST_F(DocumentFileTest, OpeningRunsEachProjectOnceWithTheResultsOfTwoRuns) {
    const std::wstring path = dir.File("unrun.vxd");
    {
        GeneratedProject g(300, std::make_unique<CVexoDoc>());
        static_cast<CVexoDoc&>(*g.doc).SaveToPath(path, nullptr);
    }
    CVexoDoc opened;
    opened.PathName = path;
    opened.LoadFromStorage();
    ASSERT_TRUE(opened.LoadAccepted);

    CVexoDoc twice;
    twice.PathName = path;
    twice.AutoCalc = false;
    twice.LoadFromStorage();
    ASSERT_TRUE(twice.LoadAccepted);
    const std::wstring unrun = Describe(twice);
    twice.AutoCalc = true;
    for (CBaseData* d : twice.Projects()) {
        auto* p = static_cast<CProject*>(d);
        p->Recalculate();
        p->CalcSpanStarts();
        p->CalcSpanFinishes();
    }
    twice.RecalcAll();

    EXPECT_NE(Describe(opened), unrun);
    EXPECT_EQ(Describe(opened), Describe(twice));
    EXPECT_EQ(opened.ContentStart, twice.ContentStart);
    EXPECT_EQ(opened.ContentFinish, twice.ContentFinish);
    EXPECT_GT(opened.ContentFinish, opened.ContentStart);
    EXPECT_EQ(opened.GetProject(0)->GetStart(), twice.GetProject(0)->GetStart());
    EXPECT_EQ(opened.GetProject(0)->GetFinish(), twice.GetProject(0)->GetFinish());
}

// Images larger than one compression block are written as they are made,
// block by block; they read back whole, with this reader and with plain
// zlib, and an image of one block is what a one-piece compression gives.
TEST_F(DocumentFileTest, LargeImagesAreCompressedInBlocksAndReadBackWhole) {
    GeneratedProject g(2500, std::make_unique<CVexoDoc>());
    auto& doc = static_cast<CVexoDoc&>(*g.doc);
    for (int i = 0; i < g.project->Tasks.GetSize(); ++i) TaskName(*g.project->Tasks.GetTask(i)) = Format(L"Task %d", i);
    doc.PathName = dir.File("large.vxd");
    doc.SaveToStorage();

    Streams streams(ReadBytes(doc.PathName));
    size_t blocksSeen = 0;
    for (auto& [name, bytes] : streams.bytes) {
        SCOPED_TRACE(ToUtf8(name));
        const size_t at = name == L"Contents" ? RecordLength(bytes) : 0;
        const uint64_t raw = U64(bytes, at), packed = U64(bytes, at + 8);
        ASSERT_EQ(at + 16 + packed, bytes.size());
        std::vector<uint8_t> body(static_cast<size_t>(raw));
        uLongf n = static_cast<uLongf>(raw);
        ASSERT_EQ(uncompress(body.data(), &n, bytes.data() + at + 16, static_cast<uLong>(packed)), Z_OK);
        ASSERT_EQ(n, raw);
        if (raw > CZlibStreamWriter::kBlockBytes) {
            ++blocksSeen;
        } else {
            uLongf bound = compressBound(static_cast<uLong>(raw));
            std::vector<uint8_t> once(bound);
            ASSERT_EQ(compress2(once.data(), &bound, body.data(), static_cast<uLong>(raw), Z_DEFAULT_COMPRESSION), Z_OK);
            once.resize(bound);
            EXPECT_TRUE(std::equal(once.begin(), once.end(), bytes.begin() + static_cast<ptrdiff_t>(at + 16)));
        }
    }
    // The main archive and the first revision archive span several blocks.
    EXPECT_EQ(blocksSeen, 2u);

    // Both images give back every task and link.
    auto holdsTheProject = [&](CVexoDoc& read) {
        ASSERT_TRUE(read.LoadAccepted);
        CProject* p = read.GetProject(0);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->Tasks.GetSize(), 2500);
        EXPECT_EQ(p->Links.GetSize(), g.project->Links.GetSize());
        for (int i : {0, 1234, 2499}) EXPECT_EQ(TaskName(*p->Tasks.GetTask(i)), Format(L"Task %d", i));
    };
    CVexoDoc fromFile;
    fromFile.AutoCalc = false;
    fromFile.PathName = doc.PathName;
    fromFile.LoadFromStorage();
    holdsTheProject(fromFile);

    std::vector<uint8_t> image;
    test::SaveImage(doc, image);
    CVexoDoc fromMemory;
    fromMemory.AutoCalc = false;
    fromMemory.LoadFromMemory(image);
    holdsTheProject(fromMemory);
}

// A project read from a file of its own whose records are damaged: the open
// of the document that names it is refused as damaged, told once, and the
// open document, its path and its locks stay as they were.
TEST_F(DocumentFileTest, ADamagedProjectFileRefusesTheOpenOfTheDocumentNamingIt) {
    const std::wstring good = dir.File("good.vxd");
    const std::wstring part = dir.File("part.vxd");
    const std::wstring site = dir.File("site.vxd");
    auto save = [](const std::wstring& path, const std::wstring& projectFile) {
        CVexoDoc doc;
        Fill(doc);
        doc.GetProject(0)->File = projectFile;
        doc.PathName = path;
        EXPECT_EQ(doc.SaveToStorage(), 1);
    };
    save(good, L"");
    save(part, L"");
    save(site, part);
    const std::vector<uint8_t> sound = ReadBytes(part);
    {
        CVexoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(site)) << ToUtf8(doc.LastLoadError);
        ASSERT_TRUE(doc.GetProject(0)->LoadedFromFile) << "the project is read from its own file";
        doc.OnCloseDocument();
        CVexoLockList::Instance().ReleaseAll();
    }
    for (const double kept : {0.2, 0.5, 0.8, 0.97}) {
        SCOPED_TRACE(kept);
        Streams s(sound);
        RewriteImage(s, L"Contents", [&](std::vector<uint8_t>& raw) {
            raw.resize(static_cast<size_t>(static_cast<double>(raw.size()) * kept));
        });
        WriteBytes(part, s.Build());
        CVexoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(good));
        const std::wstring content = Describe(doc);
        host.shown.clear();
        EXPECT_FALSE(doc.OnOpenDocument(site));
        EXPECT_FALSE(doc.LoadCancelled);
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_NE(host.shown[0].text.find(LoadResString(35642)), std::wstring::npos) << ToUtf8(host.shown[0].text);
        EXPECT_EQ(Describe(doc), content);
        EXPECT_EQ(doc.PathName, good);
        EXPECT_TRUE(CVexoLockList::Instance().Holds(good));
        EXPECT_FALSE(CVexoLockList::Instance().Holds(site));
        EXPECT_FALSE(CVexoLockList::Instance().Holds(part));
        doc.OnCloseDocument();
        CVexoLockList::Instance().ReleaseAll();
    }
}

// A project's own file that holds two projects is refused as a damaged one
// is: the document that names it does not open, the open document stays as
// it was, told once; the file's pools never join it.
TEST_F(DocumentFileTest, AProjectFileHoldingTwoProjectsRefusesTheOpen) {
    const std::wstring good = dir.File("good.vxd");
    const std::wstring part = dir.File("part.vxd");
    const std::wstring site = dir.File("site.vxd");
    {
        CVexoDoc doc;
        Fill(doc);
        doc.PathName = good;
        EXPECT_EQ(doc.SaveToStorage(), 1);
    }
    {
        CVexoDoc two;
        Fill(two);
        auto* extra = static_cast<CTaskPool*>(two.TaskPools().NewElement());
        extra->Code = L"TWO";
        two.TaskPools().Add(extra);
        auto* second = new CProject;
        second->Name = L"Second";
        two.AddProject(second);
        ASSERT_EQ(two.GetProjectArray()->GetSize(), 2);
        two.PathName = part;
        EXPECT_EQ(two.SaveToStorage(), 1);
    }
    {
        CVexoDoc doc;
        Fill(doc);
        doc.GetProject(0)->File = part;
        doc.PathName = site;
        EXPECT_EQ(doc.SaveToStorage(), 1);
    }
    CVexoLockList::Instance().ReleaseAll();
    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(good));
    const std::wstring content = Describe(doc);
    const int pools = doc.TaskPools().GetSize();
    host.shown.clear();
    EXPECT_FALSE(doc.OnOpenDocument(site));
    EXPECT_FALSE(doc.LoadCancelled);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].text.find(LoadResString(35642)), std::wstring::npos) << ToUtf8(host.shown[0].text);
    EXPECT_EQ(Describe(doc), content);
    EXPECT_EQ(doc.TaskPools().GetSize(), pools);
    EXPECT_EQ(doc.PathName, good);
    EXPECT_FALSE(CVexoLockList::Instance().Holds(part));
    doc.OnCloseDocument();
    CVexoLockList::Instance().ReleaseAll();
}

// The document keeps its own form controls: a save keeps each with its
// caption (in the revision-200 stream), a load reads them back, and an undo
// step of the forms puts them back.
TEST_F(DocumentFileTest, FormControlsRoundTripWithTheirCaptions) {
    CVexoDoc original;
    Fill(original);
    for (int field : {14, 53}) {
        auto c = std::make_unique<CVexoFormControl>(field == 14 ? 0 : 1, field);
        c->DataType = 1;
        c->ControlKind = CVexoFormControl::FieldControl;
        c->X = 10;
        c->Y = static_cast<float>(field);
        c->Width = 200;
        c->Height = 22;
        c->Caption = field == 14 ? L"Title" : L"";
        original.FormControls.push_back(std::move(c));
    }
    original.FormTabNames[1] = {L"Task", L"Amounts"};
    original.PathName = dir.File("forms.vxd");
    EXPECT_EQ(original.SaveToStorage(), 1);

    CVexoDoc read;
    read.PathName = original.PathName;
    read.LoadFromStorage();
    ASSERT_TRUE(read.LoadAccepted);
    ASSERT_EQ(read.FormControls.size(), 2u);
    EXPECT_TRUE(*read.FormControls[0] == *original.FormControls[0]);
    EXPECT_EQ(read.FormControls[0]->Caption, L"Title");
    EXPECT_EQ(read.FormControls[1]->Field, 53);
    EXPECT_EQ(read.FormTabNames[1], (std::vector<std::wstring>{L"Task", L"Amounts"}));

    // A dialog whose forms file gave nothing takes copies of them all.
    FormControlList copies;
    std::vector<std::wstring> pages;
    read.CopyFormControls(copies, pages, 1);
    EXPECT_EQ(copies.size(), 2u);
    EXPECT_EQ(pages, read.FormTabNames[1]);
    EXPECT_NE(copies[0].get(), read.FormControls[0].get());
}

// Capacities that unit hours imply are written, not put into the model: a
// save changes nothing and saving again gives the same bytes.
TEST_F(DocumentFileTest, SavingLeavesCapacitiesFromUnitHoursToTheReader) {
    CVexoDoc doc;
    auto* crane = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    crane->Code = L"CR1";
    doc.ResourcePools().Add(crane);
    for (BASECALC_RES* b : {&crane->Plan, &crane->Act}) {
        b->UnitHour = 0.25;
        b->HourCapac = 0;
        b->DayCapac = 0;
    }
    std::vector<uint8_t> first, second;
    test::SaveImage(doc, first);
    test::SaveImage(doc, second);
    EXPECT_EQ(first, second);
    for (BASECALC_RES* b : {&crane->Plan, &crane->Act}) {
        EXPECT_EQ(b->HourCapac, 0);
        EXPECT_EQ(b->DayCapac, 0);
        EXPECT_EQ(b->UnitHour, 0.25);
    }

    CVexoDoc reopened;
    reopened.LoadFromMemory(first);
    ASSERT_TRUE(reopened.LoadAccepted);
    const auto* back = static_cast<CResourcePool*>(reopened.ResourcePools().GetAt(0));
    EXPECT_DOUBLE_EQ(back->Plan.HourCapac, 4);  // reading derives them
    EXPECT_DOUBLE_EQ(back->Plan.DayCapac, 32);
    EXPECT_EQ(crane->Plan.HourCapac, 0);
}

// The file has no place for a resource's hidden byte: a save writes what it
// writes for a shown one and leaves the open document's resource hidden; a
// reopened file shows it.
TEST_F(DocumentFileTest, SavingLeavesAHiddenResourceHidden) {
    CVexoDoc doc;
    Fill(doc);
    auto* crane = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    crane->Code = L"CR1";
    doc.ResourcePools().Add(crane);
    std::vector<uint8_t> shown, hidden;
    test::SaveImage(doc, shown);
    crane->Hidden = 1;
    doc.PathName = dir.File("plan.vxd");
    doc.SaveToStorage();
    EXPECT_EQ(crane->Hidden, 1);
    EXPECT_FALSE(crane->IsVisible());
    test::SaveImage(doc, hidden);
    EXPECT_EQ(crane->Hidden, 1);
    EXPECT_EQ(hidden, shown);

    CVexoDoc reopened;
    reopened.PathName = doc.PathName;
    reopened.LoadFromStorage();
    ASSERT_TRUE(reopened.LoadAccepted);
    CBaseData* back = reopened.ResourcePools().FindByCode(L"CR1");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsVisible());
}

}  // namespace
}  // namespace lumora::test
