// The table layout model: columns and their settings fields, sheets, keys,
// the layout archive at its revisions, and layout images and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/VexoDoc.h"
#include "model/records/Filter.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridLayoutFile.h"
#include "views/grid/GridRow.h"
#include "views/grid/GridFixture.h"
#include "TempFolder.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

// A layout owner that makes one default sheet per type from a collection.
class FakeOwner : public IGridLayoutOwner {
public:
    explicit FakeOwner(CGridLayout& layout, CBaseArray* data = nullptr) : m_layout(layout), m_data(data) {
        layout.Owner = this;
    }
    void LoadDefaultLayout() override {
        ++defaultLoads;
        auto set = std::make_unique<CGridColumnArray>();
        set->AddColumn(m_data, 0, 40);
        set->AddColumn(m_data, 1, 40);
        m_layout.GetTypeSheets(m_layout.CurrentType).Add(std::move(set));
    }
    CBaseArray* GetLayoutDataArray() override { return m_data; }
    CBaseArray* GetLayoutDataArrayOf(int type) override { return byType[static_cast<size_t>(type)]; }
    int defaultLoads = 0;
    std::array<CBaseArray*, kGridDataTypes> byType{};

private:
    CGridLayout& m_layout;
    CBaseArray* m_data;
};

// Stores the layout with a full set of revision archives of that revision
// and reads it back into `into`, with or without the ContentsRev275 stream.
void RoundTrip(CGridLayout& from, CGridLayout& into, int revision, bool withRev275 = true) {
    auto save = CVexoArchiveSet::ForSave(revision);
    from.Serialize(save->Main());
    std::array<std::optional<std::vector<uint8_t>>, 7> streams;
    for (int k = 0; k < 7; ++k) streams[static_cast<size_t>(k)] = save->Stream(k).Bytes();
    if (!withRev275) streams[CVexoArchive::Rev275].reset();
    auto load = CVexoArchiveSet::ForLoad(save->Main().Bytes(), streams, revision);
    into.Serialize(load->Main());
}

CGridColumnArray& AddSheet(CGridLayout& layout, int type, std::initializer_list<int> fields) {
    auto set = std::make_unique<CGridColumnArray>();
    for (int f : fields) set->AddColumn(nullptr, f, 60);
    CArrayOfGridColumnArrays& sheets = layout.GetTypeSheets(type);
    return sheets.GetAt(sheets.Add(std::move(set)));
}

TEST(GridColumn, WidthsAreClampedByAddColumnAndSettingsField) {
    struct Case {
        int given, stored;
    };
    const Case cases[] = {{0, 10}, {10, 10}, {11, 11}, {1199, 1199}, {1200, 1200}, {5000, 1200}, {-7, 10}};
    for (const Case& c : cases) {
        CGridColumnArray set;
        EXPECT_EQ(set.AddColumn(nullptr, 3, c.given).Width, c.stored) << c.given;
        CGridColumn col;
        EXPECT_EQ(col.SetWidth(c.given), c.stored != 40) << c.given;
        EXPECT_EQ(col.Width, c.stored);
        // A typed width keeps the same bounds.
        std::wstring text = std::to_wstring(c.given);
        CGridColumn typed;
        typed.SetFieldText(11, text);
        EXPECT_EQ(typed.Width, c.stored) << c.given;
        std::wstring shown;
        typed.GetFieldText(11, shown);
        EXPECT_EQ(shown, std::to_wstring(c.stored));
    }
}

TEST(GridColumn, InsertColumnWidthsAndGrowth) {
    CGridColumnArray set;
    for (int f : {0, 1, 2}) set.AddColumn(nullptr, f, 50);
    EXPECT_EQ(set.InsertColumn(nullptr, 1, -5).Width, 80);
    EXPECT_EQ(set.InsertColumn(nullptr, 1, 3).Width, 40);
    EXPECT_EQ(set.GetSize(), 5);

    CGridColumnArray three;
    for (int f : {0, 1, 2}) three.AddColumn(nullptr, f, 50);
    three.InsertColumn(nullptr, 5, 9);
    ASSERT_EQ(three.GetSize(), 6);
    EXPECT_EQ(three.GetAt(3).FieldId, 0);
    EXPECT_EQ(three.GetAt(3).Width, 40);
    EXPECT_EQ(three.GetAt(4).FieldId, 0);
    EXPECT_EQ(three.GetAt(5).FieldId, 9);
    EXPECT_THROW(three.InsertColumn(nullptr, -1, 2), CInvalidArgException);
    EXPECT_THROW(three.GetAt(6), CInvalidArgException);
    // Inserting at the end appends.
    three.InsertColumn(nullptr, 6, 4);
    EXPECT_EQ(three.GetAt(6).FieldId, 4);
}

TEST(GridColumn, ParameterPairsKeepOnlyLinesOfTwoParts) {
    CVexoDoc doc;
    CBaseArray& places = doc.GetPlaceArray();
    CGridColumn col;
    col.Arrays.Data = &places;
    col.FieldId = 14;
    std::wstring text = L"alpha;beta\r\ngamma\r\n\r\none;two;three\nx;;y";
    EXPECT_TRUE(col.SetFieldText(23, text));
    std::wstring shown;
    col.GetFieldText(23, shown);
    // The last line has two non-empty parts between its semicolons.
    EXPECT_EQ(shown, L"alpha;beta\r\nx;y\r\n");
}

TEST(GridColumn, SettingsFieldsReadAndWriteTheCollection) {
    CVexoDoc doc;
    CGridTestArray places;
    places.Document = &doc;
    doc.Modified = false;
    CGridColumn col;
    col.Arrays.Data = &places;
    col.FieldId = 14;
    CFieldDef def;
    col.GetFieldDef(3, &def);
    EXPECT_EQ(def.Flags, 0u);
    col.GetFieldDef(20, &def);
    EXPECT_EQ(def.Flags, SettingKind::YesNo);
    EXPECT_EQ(def.CaptionId, 486);

    // 20: editable unless the field is in the locked list.
    std::wstring no = BoolToText(false), yes = BoolToText(true), t;
    col.SetFieldText(20, no);
    EXPECT_TRUE(places.LockedFields.ContainsValue(14));
    col.SetFieldText(20, no);
    EXPECT_EQ(std::count(places.LockedFields.begin(), places.LockedFields.end(), 14u), 1);
    col.GetFieldText(20, t);
    EXPECT_EQ(t, no);
    col.SetFieldText(20, yes);
    EXPECT_FALSE(places.LockedFields.ContainsValue(14));

    // 13, 14, 16, 22 are the column's own option bits.
    for (auto [field, bit] : {std::pair{13, ColumnOption::VerticalText}, std::pair{14, ColumnOption::OwnFill},
                              std::pair{16, ColumnOption::HierarchySum}, std::pair{22, ColumnOption::ValueFormats}}) {
        col.SetFieldText(field, yes);
        EXPECT_TRUE(col.Options & bit) << field;
        col.SetFieldText(field, no);
        EXPECT_FALSE(col.Options & bit) << field;
    }
    // 10 renames the field in the collection and keeps the header text.
    std::wstring name = L"Floor name";
    col.SetFieldText(10, name);
    EXPECT_EQ(places.FieldName(14), L"Floor name");
    EXPECT_EQ(col.HeaderText, L"Floor name");
    EXPECT_TRUE(doc.Modified);
    // 9 chooses the field by its caption.
    std::wstring caption;
    col.GetValueText(9, 13, caption);
    ASSERT_FALSE(caption.empty());
    col.SetFieldText(9, caption);
    EXPECT_EQ(col.FieldId, 13);
    std::wstring unknown = L"no such caption";
    EXPECT_FALSE(col.SetFieldText(9, unknown));
    EXPECT_EQ(col.FieldId, 13);
}

// Reads a column back from a set of revision archives.
int ReadBackSubField(CVexoArchiveSet& save) {
    std::array<std::optional<std::vector<uint8_t>>, 7> streams;
    for (int k = 0; k < 7; ++k) streams[static_cast<size_t>(k)] = save.Stream(k).Bytes();
    auto load = CVexoArchiveSet::ForLoad(save.Main().Bytes(), streams, 406);
    CGridColumn back;
    back.Serialize(load->Main());
    return back.SubField;
}

TEST(GridColumn, SubFieldTravelsAsInd2Property) {
    for (int sub : {12, -1, 0}) {
        CGridColumn col;
        col.FieldId = -3;
        col.SubField = sub;
        auto save = CVexoArchiveSet::ForSave(406);
        col.Serialize(save->Main());
        EXPECT_EQ(ReadBackSubField(*save), sub);
    }
    // Stored bags written by others: the last "Ind2" counts, an empty value
    // leaves the sub-field alone.
    struct Case {
        std::vector<std::pair<const wchar_t*, const wchar_t*>> pairs;
        int expected;
    };
    const std::vector<Case> cases = {
        {{{L"Ind2", L""}}, -1}, {{{L"Ind2", L" 7 "}}, 7}, {{{L"Ind2", L"3"}, {L"Other", L"x"}, {L"Ind2", L"5"}}, 5}};
    for (const Case& c : cases) {
        auto save = CVexoArchiveSet::ForSave(406);
        CVexoArchive& main = save->Main();
        main << int32_t(-3) << int32_t(40) << uint32_t(0) << uint32_t(0xFF000000u) << std::wstring();
        CFill().SerializeStyle(main);
        CVexoArchive& r200 = save->Stream(CVexoArchive::Rev200);
        r200 << int32_t(0) << static_cast<int32_t>(c.pairs.size());
        for (auto [name, value] : c.pairs) {
            StringData pair(name, value);
            pair.Serialize(r200);
        }
        r200 << std::wstring();
        CText().SerializeStyle(r200);
        EXPECT_EQ(ReadBackSubField(*save), c.expected);
    }
}

TEST(GridRows, MoveRowAndDeletedObjects) {
    struct Case {
        int from, to, size;
        int landed;  // index where the moved row lands; -1 none
    };
    const Case cases[] = {{2, 10, 11, 10}, {2, 4, 5, 4}, {-1, 3, 5, -1}, {1, -2, 5, -1}, {0, 0, 5, 0}};
    for (const Case& c : cases) {
        CGridRowArray rows;
        std::vector<CGridRow*> made;
        for (int i = 0; i < 5; ++i) made.push_back(rows.AddFiller());
        CGridRow* moved = c.from >= 0 ? made[static_cast<size_t>(c.from)] : nullptr;
        rows.MoveRow(c.from, c.to);
        EXPECT_EQ(rows.GetSize(), c.size) << c.from << "->" << c.to;
        if (c.landed >= 0) {
            EXPECT_EQ(rows.GetAt(c.landed), moved);
        }
    }
    CBaseData object;
    CGridRow row;
    EXPECT_FALSE(row.IsDataRow());
    row.SetObject(&object);
    EXPECT_TRUE(row.IsDataRow());
    object.Hidden = 1;
    EXPECT_FALSE(row.IsDataRow());
}

// A rebuild takes the rows that the last one made, first row first, each as
// a new row of its new owner: nothing of what the row showed before stays.
TEST(GridRows, ARebuildReusesTheRowsAsNewRows) {
    int owner = 0, other = 0;
    CBaseData object;
    CGridRowArray rows;
    std::vector<CGridRow*> made;
    for (int i = 0; i < 3; ++i) {
        CGridRow* r = rows.Add(rows.NewRow(&owner));
        r->Object = &object;
        r->Marked = 1;
        r->Group = std::make_unique<CGroup>();
        r->Members = {&object};
        r->OwnField = 7;
        r->Top = 40.0f;
        r->RowHeight = 33.0f;
        r->Hidden = 1;
        made.push_back(r);
    }
    const CGridRow fresh(&other);
    rows.RemoveAll();
    EXPECT_EQ(rows.GetSize(), 0);
    for (int i = 0; i < 3; ++i) {
        CGridRow* r = rows.Add(rows.NewRow(&other));
        SCOPED_TRACE(i);
        EXPECT_EQ(r, made[static_cast<size_t>(i)]);
        EXPECT_EQ(r->Owner, &other);
        EXPECT_EQ(r->Object, nullptr);
        EXPECT_EQ(r->Marked, 0);
        EXPECT_EQ(r->Group, nullptr);
        EXPECT_TRUE(r->Members.empty());
        EXPECT_EQ(r->OwnField, -1);
        EXPECT_EQ(r->Top, 0.0f);
        EXPECT_EQ(r->RowHeight, fresh.RowHeight);
        EXPECT_EQ(r->Hidden, fresh.Hidden);
    }
    // Past the rows kept, and after they are dropped, rows are new memory.
    EXPECT_EQ(rows.Add(rows.NewRow(&other))->Owner, &other);
    rows.RemoveAll();
    rows.DropSpareRows();
    EXPECT_EQ(rows.NewRow(&owner)->Owner, &owner);
}

TEST(GridRows, FilterSetCopyDropsEqualConditions) {
    CQFilterArray set;
    set.Name = L"Mine";
    set.Number = 4;
    CQFilter a;
    a.Field = 14;
    a.Value = L"x";
    set.AddUnique(a);
    CQFilter b;
    b.Field = 15;
    set.AddUnique(b);
    // A second equal condition slips in only through a raw add elsewhere;
    // here AddUnique refuses it.
    EXPECT_EQ(set.AddUnique(a), -1);
    CQFilterArray copy;
    copy = set;
    EXPECT_EQ(copy.Name, L"Mine");
    EXPECT_EQ(copy.Number, 4);
    EXPECT_EQ(copy.GetSize(), 2);
    EXPECT_TRUE(copy.GetAt(0).IsSameAs(a));
}

TEST(GridLayout, GetColumnArrayLoadsDefaultLayoutForEmptyType) {
    CGridLayout layout;
    FakeOwner owner(layout);
    CGridColumnArray& set = layout.GetColumnArray(5, -1);
    EXPECT_EQ(owner.defaultLoads, 1);
    EXPECT_EQ(layout.CurrentType, 5);
    EXPECT_EQ(set.GetSize(), 2);
    layout.GetColumnArray(5, 0);
    EXPECT_EQ(owner.defaultLoads, 1);
    EXPECT_THROW(layout.GetColumnArray(5, 1), CInvalidArgException);
}

TEST(GridLayout, ScrollColumnsAndKeys) {
    CGridLayout layout;
    FakeOwner owner(layout);
    AddSheet(layout, 1, {0, 14, 15, 16, 17});
    layout.CurrentType = 1;
    layout.FirstScrolledColumn = 1;
    EXPECT_EQ(layout.ScrollColumns(2), 2);
    EXPECT_EQ(layout.FirstScrolledColumn, 3);
    EXPECT_EQ(layout.ScrollColumns(5), 1);  // limited to the last column
    EXPECT_EQ(layout.FirstScrolledColumn, 4);
    EXPECT_EQ(layout.ScrollColumns(1), 0);
    EXPECT_EQ(layout.ColumnCount, 5);

    layout.Keys[0].Field = 15;
    layout.Keys[1].Field = 16;
    layout.Keys[3].Field = 17;  // after a key not in use: ignored
    EXPECT_EQ(layout.GetKeyCount(), 2);
    EXPECT_EQ(layout.FindKeyOfColumn(3), 1);
    EXPECT_EQ(layout.FindKeyOfColumn(4), -1);
    layout.Keys[0].Field = -1;
    EXPECT_EQ(layout.GetKeyCount(), 0);
}

TEST(GridLayout, ArchiveRevisionsMoveOldTaskFields) {
    struct Case {
        int revision;
        bool rev275;
        int field477, field478;
    };
    const Case cases[] = {{279, true, 477, 480}, {279, false, 477, 478}, {280, true, 477, 478}};
    for (const Case& c : cases) {
        CGridLayout layout;
        FakeOwner owner(layout);
        AddSheet(layout, 1, {0, 477, 478});
        CGridLayout back;
        FakeOwner backOwner(back);
        RoundTrip(layout, back, c.revision, c.rev275);
        CGridColumnArray& set = back.GetTypeSheets(1).GetAt(0);
        EXPECT_EQ(set.GetAt(1).FieldId, c.field477) << c.revision << c.rev275;
        EXPECT_EQ(set.GetAt(2).FieldId, c.field478) << c.revision << c.rev275;
    }
}

TEST(GridLayout, ArchiveKeepsEverythingAtTheCurrentRevision) {
    CGridLayout layout;
    FakeOwner owner(layout);
    CGridColumnArray& tasks = AddSheet(layout, 1, {0, 14, -9});
    tasks.Name = L"Tasks sheet";
    tasks.GetAt(2).SubField = 12;
    tasks.GetAt(1).CondFormat.Condition = L"[14]=\"x\"";
    tasks.GetAt(1).CondFormat.Style.Color = 0xFFFF0000u;
    tasks.Groups[3].On = 1;
    tasks.Groups[3].Chosen = {23, 25};
    AddSheet(layout, 18, {0, 3});
    AddSheet(layout, 44, {0, 5, 6});
    layout.CurrentSheet = 0;
    layout.FrozenColumns = 2;
    layout.RowHeight = 22.0f;
    layout.Keys[0].Field = 14;
    layout.Keys[0].Descending = 1;
    layout.HideRowHeader = 1;
    layout.LevelStyles = 1;
    layout.StyleBits = 3;
    layout.DateText = L"%d.%m";
    layout.GroupLevel = 2;

    CGridLayout back;
    FakeOwner backOwner(back);
    RoundTrip(layout, back, 406);
    CGridColumnArray& t = back.GetTypeSheets(1).GetAt(0);
    EXPECT_EQ(t.Name, L"Tasks sheet");
    EXPECT_EQ(t.GetAt(2).SubField, 12);
    EXPECT_EQ(t.GetAt(1).CondFormat.Condition, L"[14]=\"x\"");
    EXPECT_EQ(t.GetAt(1).CondFormat.Style.Color, 0xFFFF0000u);
    EXPECT_EQ(t.Groups[3].On, 1);
    EXPECT_EQ(t.Groups[3].Chosen, (CVexoUIntArray{23, 25}));
    // Loading adds 14 and 27 to the supply-pool group's chosen list.
    EXPECT_TRUE(t.Groups[1].Chosen.ContainsValue(14));
    EXPECT_EQ(back.GetTypeSheets(18).GetAt(0).GetSize(), 2);
    EXPECT_EQ(back.GetTypeSheets(44).GetAt(0).GetAt(2).FieldId, 6);
    EXPECT_EQ(back.FrozenColumns, 2);
    EXPECT_EQ(back.RowHeight, 22.0f);
    EXPECT_EQ(back.Keys[0].Field, 14);
    EXPECT_EQ(back.Keys[0].Descending, 1);
    EXPECT_EQ(back.HideRowHeader, 1);
    EXPECT_EQ(back.LevelStyles, 1);
    EXPECT_EQ(back.StyleBits, 3);
    EXPECT_EQ(back.DateText, L"%d.%m");
    EXPECT_EQ(back.GroupLevel, 2);
}

TEST(GridLayout, CurrentSheetWithAndWithoutRevisionArchive) {
    CGridLayout layout;
    FakeOwner owner(layout);
    AddSheet(layout, 1, {0});
    AddSheet(layout, 1, {0});
    AddSheet(layout, 1, {0});
    layout.CurrentSheet = 2;
    CGridLayout linked;
    FakeOwner o1(linked);
    RoundTrip(layout, linked, 406);
    EXPECT_EQ(linked.CurrentSheet, 2);

    // Without revision archives the sheet is read from the main archive.
    CVexoArchive flat;
    flat.SetRevision(406);
    layout.Serialize(flat);
    CGridLayout back;
    FakeOwner o2(back);
    AddSheet(back, 20, {0, 4});
    CVexoArchive in(flat.Bytes().data(), flat.Bytes().size());
    in.SetRevision(406);
    back.Serialize(in);
    EXPECT_EQ(back.CurrentSheet, 2);
    // Types 17 to 46 live in the revision archives: untouched by this read.
    EXPECT_EQ(back.GetTypeSheets(20).GetAt(0).GetSize(), 2);
}

TEST(GridLayout, StoredColumnsOfMissingFieldsAreDroppedPerType) {
    CVexoDoc doc;
    CBaseArray& places = doc.GetPlaceArray();
    CGridLayout layout;
    FakeOwner owner(layout, &places);
    layout.CurrentType = 7;
    owner.byType[1] = &doc.GetProject(0)->Tasks;
    AddSheet(layout, 7, {0, 14, 999, -4, 1014});
    // A task column above the place list's field count stays: it is checked
    // against the tasks.
    AddSheet(layout, 1, {0, places.GetFieldCount() + 5});
    CGridLayout back;
    FakeOwner backOwner(back, &places);
    backOwner.byType[1] = &doc.GetProject(0)->Tasks;
    back.CurrentType = 7;
    RoundTrip(layout, back, 406);
    CGridColumnArray& p = back.GetTypeSheets(7).GetAt(0);
    ASSERT_EQ(p.GetSize(), 4);
    EXPECT_EQ(p.GetAt(2).FieldId, -4);
    EXPECT_EQ(p.GetAt(3).FieldId, 1014);
    EXPECT_EQ(back.GetTypeSheets(1).GetAt(0).GetSize(), 2);
}

TEST(GridLayout, DamagedCountsRaiseBeforeAllocating) {
    // A set count above 10000, and one that what remains cannot hold.
    for (uint32_t count : {10001u, 9000u, 0xFFFFFFFFu}) {
        CVexoArchive ar;
        ar.SetRevision(406);
        ar << count;
        CVexoArchive in(ar.Bytes().data(), ar.Bytes().size());
        in.SetRevision(406);
        CArrayOfGridColumnArrays sets;
        EXPECT_ANY_THROW(sets.Serialize(in)) << count;
        EXPECT_TRUE(sets.IsEmpty());
    }
    // A column count beyond the bytes that follow.
    CVexoArchive ar;
    ar.SetRevision(406);
    ar << int32_t(1) << int32_t(500000) << std::wstring(L"x");
    CVexoArchive in(ar.Bytes().data(), ar.Bytes().size());
    in.SetRevision(406);
    CArrayOfGridColumnArrays sets;
    EXPECT_THROW(sets.Serialize(in), CFileException);
}

TEST(GridQGroup, StorageByRevision) {
    CQGroup key;
    key.Field = 14;
    key.Interval = 3;
    key.ValueText = L"v";
    key.FillForWrite().SetColor(0xFF112233u);
    key.SecondFill.SetColor(0xFF445566u);
    for (int revision : {46, 111, 112}) {
        CVexoArchive ar;
        ar.SetRevision(revision);
        key.Serialize(ar);
        CVexoArchive in(ar.Bytes().data(), ar.Bytes().size());
        in.SetRevision(revision);
        CQGroup back;
        back.Serialize(in);
        EXPECT_EQ(back.Field, revision > 46 ? 14 : -1) << revision;
        EXPECT_EQ(back.ValueText, revision > 46 ? L"v" : L"") << revision;
        EXPECT_EQ(back.Fill().Color2, revision > 111 ? 0xFF112233u : CFill().Color2) << revision;
        EXPECT_EQ(back.SecondFill.Color2, revision > 111 ? 0xFF445566u : CFill().Color2) << revision;
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

// --- Layout images and files ---


// A layout with what the older form lost: a sub-field, a condition, the
// sheets of types 17 to 46 and related-column groups.
void FillRichLayout(CGridLayout& layout) {
    CGridColumnArray& tasks = AddSheet(layout, 1, {0, 14, -9});
    tasks.GetAt(2).SubField = 12;
    tasks.GetAt(1).CondFormat.Condition = L"[14]>3";
    tasks.Groups[1].On = 1;
    AddSheet(layout, 17, {0, 5});
    AddSheet(layout, 33, {0, 6});
    AddSheet(layout, 46, {0, 7});
    layout.HeaderHeight = 33.0f;
}

void ExpectRichLayout(CGridLayout& layout) {
    CGridColumnArray& tasks = layout.GetTypeSheets(1).GetAt(0);
    EXPECT_EQ(tasks.GetAt(2).SubField, 12);
    EXPECT_EQ(tasks.GetAt(1).CondFormat.Condition, L"[14]>3");
    EXPECT_EQ(tasks.Groups[1].On, 1);
    for (int type : {17, 33, 46}) ASSERT_EQ(layout.GetTypeSheets(type).GetSize(), 1) << type;
    EXPECT_EQ(layout.GetTypeSheets(33).GetAt(0).GetAt(1).FieldId, 6);
    EXPECT_EQ(layout.HeaderHeight, 33.0f);
}

TEST(GridLayoutFile, RichLayoutSurvivesImageAndFile) {
    CGridLayout layout;
    FakeOwner owner(layout);
    FillRichLayout(layout);
    GridLayoutImage fills;
    fills.Background.SetColor(0xFF010203u);
    fills.SecondFill.SetColor(0xFF040506u);

    // The image that clipboard and undo keep.
    std::vector<uint8_t> image;
    WriteGridLayoutImage(image, fills, layout);
    EXPECT_TRUE(IsSelfContainedLayoutImage(image));
    CGridLayout fromImage;
    FakeOwner o1(fromImage);
    GridLayoutImage f1;
    ReadGridLayoutImage(image, f1, fromImage);
    ExpectRichLayout(fromImage);
    EXPECT_EQ(f1.Background.Color2, 0xFF010203u);
    EXPECT_EQ(f1.SecondFill.Color2, 0xFF040506u);

    // A file, and its copy into a table's layout.
    TempFolder dir("lumora_grid");
    const std::wstring path = dir.File("rich.tbl");
    SaveGridLayoutFile(path, fills, layout);
    CGridLayout fromFile;
    FakeOwner o2(fromFile);
    GridLayoutImage f2;
    LoadGridLayoutFile(path, f2, fromFile);
    ExpectRichLayout(fromFile);
    CGridLayout target;
    FakeOwner o3(target);
    target.CopyFrom(fromFile);
    ExpectRichLayout(target);
    EXPECT_FALSE(fs::exists(dir.path / "rich.tbl.part"));
}

TEST(GridLayoutFile, OlderFormStillReads) {
    // The older form: the four items at the current revision, no signature
    // and no revision parts.
    CGridLayout layout;
    FakeOwner owner(layout);
    AddSheet(layout, 1, {0, 14, 15});
    AddSheet(layout, 7, {0, 14});
    layout.RowHeight = 25.0f;
    CFill background, header, second;
    second.SetColor(0xFF0A0B0Cu);
    CVexoArchive ar;
    ar.SetRevision(406);
    background.SerializeStyle(ar);
    header.SerializeStyle(ar);
    second.SerializeStyle(ar);
    layout.Serialize(ar);
    TempFolder dir("lumora_grid");
    const std::wstring path = dir.File("old.tbl");
    {
        std::ofstream out(fs::path(path), std::ios::binary);
        out.write(reinterpret_cast<const char*>(ar.Bytes().data()), static_cast<std::streamsize>(ar.Bytes().size()));
    }
    CGridLayout back;
    FakeOwner o(back);
    GridLayoutImage fills;
    LoadGridLayoutFile(path, fills, back);
    EXPECT_EQ(back.GetTypeSheets(1).GetAt(0).GetSize(), 3);
    EXPECT_EQ(back.GetTypeSheets(7).GetAt(0).GetAt(1).FieldId, 14);
    EXPECT_EQ(back.RowHeight, 25.0f);
    EXPECT_EQ(fills.SecondFill.Color2, 0xFF0A0B0Cu);

    // Cut short at any point it raises an error.
    const std::vector<uint8_t>& bytes = ar.Bytes();
    for (size_t cut : {size_t(0), size_t(1), bytes.size() / 2, bytes.size() - 1}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        CGridLayout scratch;
        FakeOwner so(scratch);
        GridLayoutImage f;
        EXPECT_ANY_THROW(ReadGridLayoutImage(part, f, scratch)) << cut;
    }
}

TEST(GridLayoutFile, TruncatedAndMissingFilesGiveErrors) {
    CGridLayout layout;
    FakeOwner owner(layout);
    FillRichLayout(layout);
    GridLayoutImage fills;
    std::vector<uint8_t> image;
    WriteGridLayoutImage(image, fills, layout);
    for (size_t cut : {size_t(12), size_t(20), image.size() / 2, image.size() - 1}) {
        std::vector<uint8_t> part(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
        CGridLayout scratch;
        FakeOwner so(scratch);
        GridLayoutImage f;
        EXPECT_ANY_THROW(ReadGridLayoutImage(part, f, scratch)) << cut;
    }
    // A newer program's image is refused with a clear message.
    std::vector<uint8_t> newer = image;
    newer[8] = 0xFF;
    newer[9] = 0x7F;
    CGridLayout scratch;
    FakeOwner so(scratch);
    GridLayoutImage f;
    try {
        ReadGridLayoutImage(newer, f, scratch);
        ADD_FAILURE() << "a newer image was read";
    } catch (const CArchiveException& e) {
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos);
    }
    TempFolder dir("lumora_grid");
    EXPECT_THROW(LoadGridLayoutFile(dir.File("none.tbl"), f, scratch), CFileException);
    EXPECT_THROW(SaveGridLayoutFile(dir.File("no/such/folder.tbl"), fills, layout), CFileException);
}

}  // namespace
}  // namespace lumora::test
