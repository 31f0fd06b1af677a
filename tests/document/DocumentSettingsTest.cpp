// The settings record: each kind of record through a save and a load, the
// revisions from which each appears, the merge rules of a load, the server
// keys and the lock flags.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "DocumentFixture.h"
#include "document/DocumentMemo.h"
#include "model/records/EditCommit.h"
#include "platform/Exceptions.h"
#include "DocumentImage.h"

namespace lumora::test {
namespace {

std::wstring Describe(const CDrawingSymbol& s) { return Format(L"sym(%d,%u,%d,%d)", s.Shape, s.Color, s.LineWidth, s.Size); }
std::wstring Describe(const CText& t) { return Format(L"text(%s,%g,%u,%d)", t.FaceName, double(t.Size), t.Color, t.StyleBits); }
std::wstring Describe(const CLine& l) { return Format(L"line(%g,%d,%u)", double(l.Width), l.DashStyle, l.Color); }
std::wstring Describe(const CFill& f) {
    return Format(L"fill(%d,%u,%u,%d)", f.Kind, f.Color1, f.Color2, f.HatchPattern) + Describe(f.Outline);
}

// What the settings record of a document holds, as text.
std::wstring DescribeSettings(const CVexoDoc& doc) {
    std::wostringstream s;
    s << L"snapshots " << doc.Snapshots.size() << L" current " << doc.CurrentSnapshot << L"\n";
    for (const auto& snap : doc.Snapshots) {
        s << L" " << snap->Name << L" " << snap->Time << L" main " << snap->MainImage.Bytes.size() << L"/"
          << snap->MainImage.RawLength;
        for (const auto& image : snap->RevisionImages) s << L" " << image.Bytes.size() << L"/" << image.RawLength;
        for (uint8_t b : snap->MainImage.Bytes) s << L" " << int(b);
        s << L"\n";
    }
    s << L"bookmarks " << doc.Bookmarks.size() << L" current " << doc.CurrentBookmark << L"\n";
    for (const auto& b : doc.Bookmarks) s << L" " << b->DataType << L" " << b->Register << L" " << b->Value << L"\n";
    s << L"watches " << doc.Watches.size() << L"\n";
    for (const auto& w : doc.Watches)
        s << L" " << w->DataType << L" " << w->Register << L" " << w->Value << L" " << w->WatchField << L"\n";
    for (const auto& f : doc.SymbolFormats) s << L"symbol format " << f.Name << L" " << Describe(f.Symbol) << L"\n";
    for (const auto& f : doc.FillFormats) s << L"fill format " << f.Name << L" " << Describe(f.Fill) << L"\n";
    for (const auto& f : doc.TextFormats) s << L"text format " << f.Name << L" " << Describe(f.Text) << L"\n";
    for (const auto& f : doc.LineFormats) s << L"line format " << f.Name << L" " << Describe(f.Line) << L"\n";
    for (const auto& f : doc.ValueFormats) {
        s << L"value format " << f.Name << L" " << f.DataType << L" " << f.Field << L" " << f.Target << L" "
          << f.MatchMode << L" " << f.KindMask << L" " << Describe(f.Symbol) << Describe(f.Fill) << Describe(f.Text)
          << L"\n";
    }
    for (const auto& set : doc.TreeItemSets) {
        s << L"item set " << set.Name << L":";
        for (const auto& i : set.Items) s << L" " << i.Kind << L"," << i.Id << L"," << i.Text << L"," << i.Start << L"," << i.End;
        s << L"\n";
    }
    auto bars = [&](const wchar_t* what, const std::vector<CUserDefBar>& list, int32_t setting) {
        s << what << L" " << setting << L" " << list.size() << L"\n";
        for (const auto& b : list) {
            s << L" " << b.Value1 << L" " << b.Value2 << L" " << b.Name << L" " << b.Value3 << L" " << b.Value4 << L" "
              << b.Pos.Top << L" " << b.Pos.Height << L" " << Describe(static_cast<const CFill&>(b.Style))
              << Describe(b.Outline);
            for (uint8_t x : b.Extra) s << L" " << int(x);
            s << L"\n";
        }
    };
    bars(L"user bars", doc.UserBars, doc.UserBarsSetting);
    bars(L"second user bars", doc.SecondUserBars, doc.SecondUserBarsSetting);
    return s.str();
}

void AddSnapshot(CVexoDoc& doc, const std::wstring& name) {
    auto snap = std::make_unique<CVexoSnapShot>();
    snap->Name = name;
    snap->Time = 1734128280;
    snap->MainImage.Bytes = {1, 2, 3, 250};
    snap->MainImage.RawLength = 40;
    for (size_t k = 0; k < snap->RevisionImages.size(); ++k) {
        snap->RevisionImages[k].Bytes.assign(k + 1, static_cast<uint8_t>(k));
        snap->RevisionImages[k].RawLength = static_cast<uint32_t>(10 * (k + 1));
    }
    doc.Snapshots.push_back(std::move(snap));
}

void AddBookmark(CVexoDoc& doc, int32_t type, int32_t reg, int32_t value) {
    auto b = std::make_unique<CVexoBookMark>();
    b->DataType = type;
    b->Register = reg;
    b->Value = value;
    doc.Bookmarks.push_back(std::move(b));
}

void AddWatch(CVexoDoc& doc, int32_t type, int32_t field) {
    auto w = std::make_unique<CVexoWatch>();
    w->DataType = type;
    w->Value = 5;
    w->WatchField = field;
    doc.Watches.push_back(std::move(w));
}

CUserDefBar Bar(const std::wstring& name, int32_t v) {
    CUserDefBar b;
    b.Value1 = v;
    b.Value2 = v + 1;
    b.Name = name;
    b.Value3 = v + 2;
    b.Value4 = v + 3;
    b.Pos.Top = 30;
    b.Pos.Height = 20;
    b.Style.SetColor(0xFF112233u);
    b.Outline.Color = 0xFF00FF00u;
    b.Outline.Width = 2.5f;
    for (size_t k = 0; k < b.Extra.size(); ++k) b.Extra[k] = static_cast<uint8_t>(k * 7 + v);
    return b;
}

class DocumentSettingsTest : public DocumentTest {
protected:
    // A saved and loaded copy of the document (at SaveAsRevision when set).
    static std::unique_ptr<CVexoDoc> RoundTrip(CVexoDoc& doc) {
        std::vector<uint8_t> bytes;
        test::SaveImage(doc, bytes);
        auto loaded = std::make_unique<CVexoDoc>();
        loaded->LoadFromMemory(bytes);
        EXPECT_TRUE(loaded->LoadAccepted) << ToUtf8(loaded->LastLoadError);
        return loaded;
    }
};

TEST_F(DocumentSettingsTest, EachKindOfRecordSurvivesASaveAndALoad) {
    struct Case {
        const char* name;
        std::function<void(CVexoDoc&)> fill;
    };
    const Case cases[] = {
        {"snapshots",
         [](CVexoDoc& d) {
             AddSnapshot(d, L"Before tender");
             AddSnapshot(d, L"(13.12.24 22:18)");
             d.CurrentSnapshot = 1;
         }},
        {"bookmarks",
         [](CVexoDoc& d) {
             AddBookmark(d, DataType::TaskPool, -1, 3);
             AddBookmark(d, DataType::TaskRegister, 4, 0);
             AddBookmark(d, 99, -1, 7);  // a code without a collection is kept as it is
             d.CurrentBookmark = 2;
         }},
        {"watches", [](CVexoDoc& d) { AddWatch(d, DataType::Task, 12), AddWatch(d, DataType::Resource, -1); }},
        {"typed value formats",
         [](CVexoDoc& d) {
             CVexoValueSymbolFormat sym;
             sym.Name = L"Late";
             sym.Symbol.Shape = 4;
             sym.Symbol.Size = 14;
             d.SymbolFormats.push_back(sym);
             CVexoValueFillFormat fill;
             fill.Name = L"Critical";
             fill.Fill.SetColor(0xFFFF0000u);
             d.FillFormats.push_back(fill);
             CVexoValueTextFormat text;
             text.Name = L"Done";
             text.Text.SetFaceName(L"DejaVu Sans");
             text.Text.StyleBits = 2;
             d.TextFormats.push_back(text);
             CVexoValueLineFormat line;
             line.Name = L"Path";
             line.Line.Width = 3;
             line.Line.DashStyle = 2;
             d.LineFormats.push_back(line);
         }},
        {"general value formats",
         [](CVexoDoc& d) {
             CVexoValueFormat f;
             f.Name = L"ab";
             f.DataType = DataType::Task;
             f.Field = 14;
             f.Target = 2;
             f.MatchMode = 3;
             f.KindMask = 0x5;
             f.Fill.SetColor(0xFF00AA00u);
             f.Text.Size = 9;
             f.Symbol.Shape = 2;
             d.ValueFormats.push_back(f);
             f.Name = L"cd";
             f.MatchMode = 1;
             d.ValueFormats.push_back(f);
         }},
        {"item sets",
         [](CVexoDoc& d) {
             CVexoVPTItemArray set;
             set.Name = L"Block A";
             CVexoViewPartTreeItem item;
             item.Kind = DataType::Place | 0xFFFF0000u;
             item.Id = 17;
             item.Text = L"A > Floor 1";
             set.Items.push_back(item);
             item = CVexoViewPartTreeItem();
             item.Kind = 20;
             item.Start = 1700000000;
             item.End = 1702592000;
             set.Items.push_back(item);
             d.TreeItemSets.push_back(set);
             set.Name = L"Empty";
             set.Items.clear();
             d.TreeItemSets.push_back(set);
         }},
        {"user bars",
         [](CVexoDoc& d) {
             d.UserBars = {Bar(L"Plan", 1), Bar(L"Target", 10)};
             d.UserBarsSetting = 2;
             d.SecondUserBars = {Bar(L"Actual", 20)};
             d.SecondUserBarsSetting = 5;
         }},
    };
    const std::wstring empty = [] {
        CVexoDoc d;
        return DescribeSettings(d);
    }();
    for (const Case& c : cases) {
        CVexoDoc doc;
        c.fill(doc);
        const std::wstring before = DescribeSettings(doc);
        ASSERT_NE(before, empty) << c.name;
        auto loaded = RoundTrip(doc);
        EXPECT_EQ(DescribeSettings(*loaded), before) << c.name;
        // And once more: what was read is written back unchanged.
        auto again = RoundTrip(*loaded);
        EXPECT_EQ(DescribeSettings(*again), before) << c.name;
    }
}

TEST_F(DocumentSettingsTest, BookmarksFindTheirCollectionsAndAreAppended) {
    CVexoDoc doc;
    AddBookmark(doc, DataType::TaskPool, -1, 0);
    AddBookmark(doc, 99, -1, 0);
    AddWatch(doc, DataType::Calendar, 3);
    std::vector<uint8_t> bytes;
    test::SaveImage(doc, bytes);
    CVexoDoc loaded;
    AddBookmark(loaded, DataType::Place, -1, 1);
    loaded.LoadFromMemory(bytes);
    ASSERT_EQ(loaded.Bookmarks.size(), 3u);
    EXPECT_EQ(loaded.Bookmarks[0]->DataType, DataType::Place);
    EXPECT_EQ(loaded.Bookmarks[1]->Collection, &loaded.TaskPools());
    EXPECT_EQ(loaded.Bookmarks[2]->Collection, nullptr);
    ASSERT_EQ(loaded.Watches.size(), 1u);
    EXPECT_EQ(loaded.Watches[0]->Collection, &loaded.Calendars());
}

TEST_F(DocumentSettingsTest, OlderRevisionsHoldTheRecordsOfTheirTime) {
    CVexoDoc doc;
    AddSnapshot(doc, L"S");
    AddBookmark(doc, DataType::Task, -1, 1);
    AddWatch(doc, DataType::Task, 2);
    CVexoValueTextFormat text;
    text.Name = L"Done";
    doc.TextFormats.push_back(text);
    doc.TreeItemSets.push_back({});
    doc.TreeItemSets.back().Name = L"Set";
    doc.UserBars = {Bar(L"Plan", 1)};
    doc.SecondUserBars = {Bar(L"Actual", 2)};
    struct Case {
        int revision;
        size_t snapshots;
        size_t revisionImages;  // revision images kept by the snapshot
        size_t bookmarks;
        size_t textFormats;
        size_t itemSets;
        size_t userBars, secondUserBars;
        bool barNumbers;  // the bars' numbers and names are stored
    };
    const Case cases[] = {
        {137, 0, 0, 0, 0, 0, 0, 0, false}, {138, 1, 0, 0, 0, 0, 0, 0, false}, {155, 1, 0, 0, 0, 0, 0, 0, false},
        {163, 1, 0, 1, 0, 0, 0, 0, false}, {191, 1, 1, 1, 0, 0, 0, 0, false}, {223, 1, 2, 1, 0, 0, 0, 0, false},
        {224, 1, 2, 1, 1, 0, 0, 0, false}, {248, 1, 2, 1, 1, 1, 0, 0, false}, {353, 1, 6, 1, 1, 1, 1, 0, true},
        {354, 1, 6, 1, 1, 1, 1, 1, true},  {406, 1, 7, 1, 1, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        CVexoDoc::SaveAsRevision = c.revision;
        auto loaded = RoundTrip(doc);
        ASSERT_EQ(loaded->Version.Revision, c.revision);
        ASSERT_EQ(loaded->Snapshots.size(), c.snapshots) << c.revision;
        if (c.snapshots) {
            const auto& s = *loaded->Snapshots[0];
            EXPECT_EQ(s.MainImage, doc.Snapshots[0]->MainImage) << c.revision;
            for (size_t k = 0; k < s.RevisionImages.size(); ++k) {
                if (k < c.revisionImages) EXPECT_EQ(s.RevisionImages[k], doc.Snapshots[0]->RevisionImages[k]) << c.revision;
                else EXPECT_TRUE(s.RevisionImages[k].Bytes.empty()) << c.revision << " image " << k;
            }
        }
        EXPECT_EQ(loaded->Bookmarks.size(), c.bookmarks) << c.revision;
        EXPECT_EQ(loaded->Watches.size(), c.bookmarks) << c.revision;
        EXPECT_EQ(loaded->CurrentBookmark, -1) << c.revision;
        EXPECT_EQ(loaded->TextFormats.size(), c.textFormats) << c.revision;
        EXPECT_EQ(loaded->TreeItemSets.size(), c.itemSets) << c.revision;
        ASSERT_EQ(loaded->UserBars.size(), c.userBars) << c.revision;
        EXPECT_EQ(loaded->SecondUserBars.size(), c.secondUserBars) << c.revision;
        if (c.userBars) {
            EXPECT_EQ(loaded->UserBars[0].Name, c.barNumbers ? L"Plan" : L"") << c.revision;
            // The raw bytes are stored from 355.
            EXPECT_EQ(loaded->UserBars[0].Extra == doc.UserBars[0].Extra, c.revision > 354) << c.revision;
            EXPECT_EQ(loaded->UserBars[0].Outline.Width, 2.5f) << c.revision;
        }
    }
}

TEST_F(DocumentSettingsTest, ThePropertyRecordOfRevisions185And186IsInTheSettings) {
    for (int revision : {185, 186, 187}) {
        CVexoDoc doc;
        doc.PropertyRecord.SetProperty(L"Note", L"kept");
        doc.LockedCosts = true;
        CVexoDoc::SaveAsRevision = revision;
        auto loaded = RoundTrip(doc);
        std::wstring note;
        EXPECT_TRUE(loaded->PropertyRecord.FindProperty(L"Note", note)) << revision;
        EXPECT_EQ(note, L"kept") << revision;
        // The lock flags come from the record whichever part read it.
        EXPECT_TRUE(loaded->LockedCosts) << revision;
    }
}

TEST_F(DocumentSettingsTest, TypedFormatsAreTakenOnceAndOfferGeneralFormats) {
    CVexoDoc doc;
    CVexoValueFillFormat fill;
    fill.Name = L"Red";
    fill.Fill.SetColor(0xFFFF0000u);
    doc.FillFormats = {fill, fill};
    fill.Fill.SetColor(0xFF0000FFu);
    doc.FillFormats.push_back(fill);  // same name, another fill
    CVexoValueSymbolFormat sym;
    sym.Name = L"Red";
    doc.SymbolFormats = {sym};
    // Before revision 401 the general formats come from the typed lists.
    CVexoDoc::SaveAsRevision = 400;
    auto loaded = RoundTrip(doc);
    ASSERT_EQ(loaded->FillFormats.size(), 2u);
    EXPECT_EQ(loaded->FillFormats[0].Fill.Color2, 0xFFFF0000u);
    EXPECT_EQ(loaded->FillFormats[1].Fill.Color2, 0xFF0000FFu);
    ASSERT_EQ(loaded->ValueFormats.size(), 2u);
    EXPECT_EQ(loaded->ValueFormats[0].KindMask, 0x2);  // symbols are read first
    EXPECT_EQ(loaded->ValueFormats[1].KindMask, 0x4);
    EXPECT_EQ(loaded->ValueFormats[1].Fill.Color2, 0xFFFF0000u);
    // From 401 the stored general formats are all there is, equal ones once.
    CVexoDoc::SaveAsRevision = 0;
    CVexoValueFormat general;
    general.Name = L"Only";
    loaded->ValueFormats = {general, general};
    auto current = RoundTrip(*loaded);
    ASSERT_EQ(current->ValueFormats.size(), 1u);
    EXPECT_EQ(current->ValueFormats[0].Name, L"Only");
    EXPECT_EQ(current->FillFormats.size(), 2u);
}

TEST_F(DocumentSettingsTest, ALoadReplacesTheItemSetsKeepingOneOfEachName) {
    CVexoDoc doc;
    for (const wchar_t* name : {L"A", L"B", L"A"}) {
        doc.TreeItemSets.push_back({});
        doc.TreeItemSets.back().Name = name;
        doc.TreeItemSets.back().Items.resize(name[0] == L'A' ? 1 : 2);
    }
    std::vector<uint8_t> bytes;
    test::SaveImage(doc, bytes);
    CVexoDoc loaded;
    loaded.TreeItemSets.push_back({});
    loaded.TreeItemSets.back().Name = L"Old";
    loaded.LoadFromMemory(bytes);
    ASSERT_EQ(loaded.TreeItemSets.size(), 2u);
    EXPECT_EQ(loaded.TreeItemSets[0].Name, L"A");
    EXPECT_EQ(loaded.TreeItemSets[1].Name, L"B");
    EXPECT_EQ(loaded.TreeItemSets[1].Items.size(), 2u);
    // A new item starts as the tree makes it.
    EXPECT_EQ(loaded.TreeItemSets[1].Items[0].Id, -1);
    EXPECT_EQ(loaded.TreeItemSets[1].Items[0].ProjectId, -1);
}

TEST_F(DocumentSettingsTest, DamagedListsFailTheLoad) {
    // A settings record whose user bar count is negative; then one whose
    // snapshot claims more bytes than the archive holds.
    auto settings = [](auto&& damage) {
        auto set = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
        CVexoArchive& main = set->Main();
        main << int32_t(0) << int32_t(0);
        damage(*set);
        std::array<std::optional<std::vector<uint8_t>>, CVexoArchive::kLinkCount> streams;
        for (int k = 0; k < CVexoArchive::kLinkCount; ++k) streams[static_cast<size_t>(k)] = set->Stream(k).Bytes();
        return CVexoArchiveSet::ForLoad(main.Bytes(), streams, CVexoVersion::CurrentRevision);
    };
    auto negativeBars = settings([](CVexoArchiveSet& s) {
        s.Stream(CVexoArchive::Rev153) << int32_t(0) << int32_t(-1) << int32_t(0);
        s.Stream(CVexoArchive::Rev200) << int32_t(0) << int32_t(0) << int32_t(0) << int32_t(0) << int32_t(0);
        s.Stream(CVexoArchive::Rev350) << int32_t(0) << int32_t(-1);
    });
    CVexoDoc doc;
    EXPECT_THROW(doc.SerializeSettings(negativeBars->Main()), CInvalidArgException);

    auto set = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
    set->Main() << int32_t(1) << int32_t(0) << uint32_t(0x7FFFFFFF) << uint32_t(0) << std::wstring(L"S")
                << int64_t(0);
    std::array<std::optional<std::vector<uint8_t>>, CVexoArchive::kLinkCount> none;
    auto truncated = CVexoArchiveSet::ForLoad(set->Main().Bytes(), none, CVexoVersion::CurrentRevision);
    EXPECT_ANY_THROW(doc.SerializeSettings(truncated->Main()));
}

// A document whose project server answers a fixed time stamp.
class ServerDoc : public CVexoDoc {
public:
    std::wstring serverStamp;
    std::vector<std::wstring> asked;

protected:
    std::wstring ServerTimeStampOf(const std::wstring& id) override {
        asked.push_back(id);
        return serverStamp;
    }
};

TEST_F(DocumentSettingsTest, ServerKeysNameTheServerProject) {
    struct Case {
        const wchar_t* login;
        const wchar_t* database;
        const wchar_t* stored;
        const wchar_t* server;
        bool known;
        bool unchanged;
    };
    const Case cases[] = {
        {L"planner", L"SiteDB", L"2024-12-13T22:18:00", L"2024-12-13T22:18:00", true, true},
        {L"planner", L"SiteDB", L"2024-12-13T22:18:00", L"2024-12-13T22:19:00", true, false},
        {L"planner", L"SiteDB", L"", L"", true, false},  // the server could not be asked
        {L"planner", L"", L"2024-12-13T22:18:00", L"2024-12-13T22:18:00", false, false},
        {L"", L"SiteDB", L"", L"", false, false},
    };
    for (const Case& c : cases) {
        ServerDoc doc;
        doc.Title = L"Plan.vxd";
        doc.serverStamp = c.server;
        auto& props = doc.PropertyRecord.Properties;
        doc.PropertyRecord.SetProperty(L"QumoPROJLogin", c.login);
        // The last pair of a name counts; values are trimmed.
        props.push_back({L"QumoPROJDB", L"old"});
        props.push_back({L"QumoPROJDB", std::wstring(L" ") + c.database + L" "});
        doc.PropertyRecord.SetProperty(L"QumoPROJID", L" 321 ");
        doc.PropertyRecord.SetProperty(L"QumoTimeStamp", c.stored);
        doc.ReadServerKeys();
        doc.ReadServerKeys();  // an undo step of the settings reads them again
        EXPECT_EQ(doc.ServerLoginKnown, c.known) << c.login << c.database;
        EXPECT_EQ(doc.ServerCopyUnchanged, c.unchanged) << c.stored << c.server;
        EXPECT_EQ(doc.ServerProjectId, 321);
        EXPECT_EQ(doc.ServerProjectIdText, L"321");
        EXPECT_EQ(doc.ServerDatabase, c.database);
        EXPECT_EQ(doc.Title, c.known ? L"Plan.vxd (SiteDB : 321,planner)" : L"Plan.vxd");
        if (c.known) {
            ASSERT_FALSE(doc.asked.empty());
            EXPECT_EQ(doc.asked[0], L"321");
        } else {
            EXPECT_TRUE(doc.asked.empty());
        }
    }
}

TEST_F(DocumentSettingsTest, TheTitleOfAnOpenedServerProjectNamesIt) {
    CVexoDoc doc;
    doc.PropertyRecord.SetProperty(L"QumoPROJLogin", L"planner");
    doc.PropertyRecord.SetProperty(L"QumoPROJDB", L"SiteDB");
    doc.PropertyRecord.SetProperty(L"QumoPROJID", L"7");
    const std::wstring path = dir.File("Server.vxd");
    ASSERT_TRUE(doc.DoSave(&path, true));
    doc.OnCloseDocument();
    CVexoDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(path));
    EXPECT_EQ(opened.Title, L"Server.vxd (SiteDB : 7,planner)");
    EXPECT_TRUE(opened.ServerLoginKnown);
    opened.OnCloseDocument();
    CVexoLockList::Instance().ReleaseAll();
}

TEST_F(DocumentSettingsTest, LockFlagsWithoutAKeyAreClear) {
    CVexoDoc doc;
    doc.LockedHours = doc.LockedPcs = doc.UpdateActual = true;
    doc.PropertyRecord.SetProperty(L"LockedHours", L" yes ");
    doc.PropertyRecord.SetProperty(L"LockedPcs", L"maybe");
    doc.ReadLockFlags();
    EXPECT_TRUE(doc.LockedHours);
    EXPECT_FALSE(doc.LockedPcs);
    EXPECT_FALSE(doc.UpdateActual);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

class DocumentMemoTest : public DocumentSettingsTest {};

TEST_F(DocumentMemoTest, TheMemoGoesWithTheFileAtEveryRevisionThatKeepsTheRecord) {
    const std::wstring memo = L"{\\rtf1 Site {\\b fence} first \\u8364? \"quoted\" ; = \\par next}";
    for (int revision : {0, 186, 190}) {
        CVexoDoc doc;
        SetDocumentMemo(doc, memo);
        CVexoDoc::SaveAsRevision = revision;
        auto loaded = RoundTrip(doc);
        EXPECT_EQ(DocumentMemo(*loaded), memo) << revision;
        // Saved again without a memo, the property is gone.
        SetDocumentMemo(*loaded, L"");
        auto again = RoundTrip(*loaded);
        EXPECT_EQ(DocumentMemo(*again), L"") << revision;
        std::wstring left;
        EXPECT_FALSE(again->PropertyRecord.FindProperty(kMemoProperty, left)) << revision;
    }
    CVexoDoc::SaveAsRevision = 0;
}

TEST_F(DocumentMemoTest, TheProjectsOfALoadedDocumentTakeEdits) {
    CVexoDoc doc;
    doc.OnNewDocument();
    doc.CreateDefaultProject();
    auto loaded = RoundTrip(doc);
    CProject* p = loaded->GetProject(0);
    ASSERT_TRUE(p);
    for (int field : {13, 14, 16}) EXPECT_TRUE(p->IsFieldEditable(field)) << field;
}

TEST_F(DocumentMemoTest, ALargeMemoSurvivesTheFile) {
    CVexoDoc doc;
    std::wstring memo = L"{\\rtf1 ";
    while (memo.size() < 2u * 1024u * 1024u) memo += L"{\\b word} \\u1046? line\\par\n";
    memo += L"}";
    SetDocumentMemo(doc, memo);
    auto loaded = RoundTrip(doc);
    const std::wstring back = DocumentMemo(*loaded);
    EXPECT_EQ(back.size(), memo.size());
    EXPECT_TRUE(back == memo);
}

TEST_F(DocumentMemoTest, AStepOfTheSettingsTakesTheMemoBackAndForth) {
    CVexoDoc doc;
    SetDocumentMemo(doc, L"{\\rtf1 before}");
    {
        CEditCommit gesture(&doc);
        gesture.Settings();
        SetDocumentMemo(doc, L"{\\rtf1 after}");
        gesture.Push();
    }
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(DocumentMemo(doc), L"{\\rtf1 before}");
    ASSERT_EQ(doc.Redo(), 1);
    EXPECT_EQ(DocumentMemo(doc), L"{\\rtf1 after}");
    // The same memo again makes no step.
    {
        CEditCommit gesture(&doc);
        gesture.Settings();
        SetDocumentMemo(doc, L"{\\rtf1 after}");
        gesture.Push();
    }
    EXPECT_EQ(doc.Undo(), 1);
    EXPECT_EQ(DocumentMemo(doc), L"{\\rtf1 before}");
}

}  // namespace
}  // namespace lumora::test
