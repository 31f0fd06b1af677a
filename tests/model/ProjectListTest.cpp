// The document's project list as a collection: its own record, the values
// project fields offer, field availability, default columns, the table
// statement, and the project's answer to a date.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "TempFolder.h"
#include "TaskFixture.h"
#include "model/schedule/places/Area.h"
#include "model/records/FieldDef.h"
#include "model/records/FormControl.h"
#include "model/records/archive/VexoArchive.h"
#include "model/options/VexoData.h"
#include "platform/Exceptions.h"

namespace lumora::test {
namespace {

// A document whose snapshot flag the test sets.
class CSnapshotDoc : public CVexoDocBase {
public:
    bool IsSnapshotPass() const override { return snapshot; }
    bool snapshot = false;
};

std::vector<uint8_t> Store(CProjectArray& list) {
    CVexoArchive out;
    out.Version.SetCurrent();
    out.LinkAllToSelf();
    out.Document = list.GetDocument();
    list.SerializeAll(out);
    return out.TakeBytes();
}

// Loads into the list and answers the projects the list forgot, which the
// caller now owns.
std::vector<std::unique_ptr<CProject>> Load(CProjectArray& list, const std::vector<uint8_t>& bytes) {
    std::vector<std::unique_ptr<CProject>> forgotten;
    for (CBaseData* d : list) forgotten.emplace_back(static_cast<CProject*>(d));
    CVexoArchive in(bytes);
    in.Version.SetCurrent();
    in.LinkAllToSelf();
    in.Document = list.GetDocument();
    list.SerializeAll(in);
    return forgotten;
}

void AddProject(CVexoDocBase& doc, const std::wstring& listText) {
    auto* p = new CProject;
    p->ListText = listText;
    doc.AddProject(p);
}

class ProjectListTest : public ::testing::Test {
protected:
    // The documents build the field tables of their lists when they open.
    void SetUp() override {
        source.Projects().InitFieldDefs();
        target.Projects().InitFieldDefs();
    }
    void TearDown() override {
        Options().TransportDir.clear();
        Options().HiddenGroups.clear();
        Options().HiddenFields.clear();
    }
    CSnapshotDoc source, target;
};

}  // namespace

// A document's project list keeps no field settings until one is made: it
// answers no flags for any field instead of refusing, keeps nothing set
// through the answer, and writes the record it wrote before.
TEST(ProjectListFlags, WithoutFieldSettingsEveryFieldAnswersNoFlagsAndTheRecordStays) {
    CSnapshotDoc doc;
    AddProject(doc, L"north wing");
    CProjectArray& list = doc.Projects();
    ASSERT_TRUE(list.FieldFlags.empty());
    const std::vector<uint8_t> before = Store(list);
    struct Case {
        const char* what;
        int field;
    };
    for (const Case& c : {Case{"the first field", 0}, Case{"the name", 14},
                          Case{"a text field", CProjectArray::kFirstTextField},
                          Case{"the last field", CProjectArray::kFieldCount - 1},
                          Case{"a number past the fields", CProjectArray::kFieldCount + 5}}) {
        const CFieldDefBits* bits = nullptr;
        EXPECT_NO_THROW(bits = list.GetFieldBits(c.field)) << c.what;
        ASSERT_NE(bits, nullptr) << c.what;
        EXPECT_EQ(*bits, 0u) << c.what;
    }
    *list.GetFieldBits(14) |= FieldBit::Editable;
    EXPECT_EQ(*list.GetFieldBits(14), 0u) << "nothing set through the answer is kept";
    // So a form control's field switch on such a list is refused, not
    // taken as done.
    CVexoFormControl control{0, 14};
    control.ControlKind = CVexoFormControl::FieldControl;
    control.Field = 14;
    control.BoundCollection = &list;
    std::wstring yes = L"1";
    EXPECT_FALSE(control.SetFieldText(23, yes));
    EXPECT_TRUE(list.FieldFlags.empty());
    EXPECT_EQ(Store(list), before);
}

TEST_F(ProjectListTest, TheRecordCarriesSettingsTextsAndValueLists) {
    AddProject(source, L"north wing");
    AddProject(source, L"south wing");
    CProjectArray& list = source.Projects();
    list.RenameField(14, L"Title");
    list.SetFieldDecimals(57, 3);
    list.SetMasterFieldSetting(88, 1);
    list.AddToValueList(0, L"Alpha");
    list.AddToValueList(0, L"Beta");
    list.AddToValueList(29, L"Last");
    const std::vector<uint8_t> bytes = Store(list);

    CProjectArray& read = target.Projects();
    auto forgotten = Load(read, bytes);
    ASSERT_EQ(read.GetSize(), 2);
    EXPECT_EQ(read.GetProject(0)->ListText, L"north wing");
    EXPECT_EQ(read.GetProject(1)->ListText, L"south wing");
    EXPECT_EQ(read.GetProject(0)->pArray, &read);
    EXPECT_NE(read.GetProject(0)->Id, read.GetProject(1)->Id);
    EXPECT_EQ(read.FieldName(14), L"Title");
    EXPECT_EQ(read.GetFieldDecimals(57), 3);
    EXPECT_EQ(read.GetMasterFieldSetting(88), 1);
    EXPECT_EQ(read.GetMasterFieldSetting(87), 0);
    EXPECT_EQ(*read.GetValueList(0), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
    EXPECT_EQ(*read.GetValueList(29), std::vector<std::wstring>{L"Last"});

    // The same record again: new projects, but the value lists gain nothing.
    auto again = Load(read, bytes);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(read.GetSize(), 2);
    EXPECT_EQ(*read.GetValueList(0), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
}

TEST_F(ProjectListTest, StoredValueListsAddOnlyWhatTheListLacks) {
    struct Case {
        std::vector<std::wstring> stored;
        std::vector<std::wstring> held;
        std::vector<std::wstring> after;
    } cases[] = {
        {{L""}, {}, {}},                                      // one empty text comes back empty
        {{L"a", L"b"}, {L"a", L"b"}, {L"a", L"b"}},           // a second load adds nothing
        {{L"b", L"c"}, {L"a", L"B"}, {L"a", L"B", L"c"}},     // in any case
        {{L"x", L"", L"y"}, {}, {L"x", L"y"}},
    };
    source.snapshot = target.snapshot = true;
    for (const Case& c : cases) {
        source.Projects().ValueLists[4] = c.stored;
        target.Projects().ValueLists[4] = c.held;
        auto forgotten = Load(target.Projects(), Store(source.Projects()));
        EXPECT_EQ(*target.Projects().GetValueList(4), c.after) << c.stored.size();
    }
}

TEST_F(ProjectListTest, ASnapshotImageHoldsCountTextsAndValueListsOnly) {
    AddProject(source, L"one");
    source.Projects().AddToValueList(2, L"kept");
    source.snapshot = true;
    const std::vector<uint8_t> bytes = Store(source.Projects());

    // Read by hand: the count, the texts, the 30 lists and nothing more.
    CVexoArchive in(bytes);
    in.Version.SetCurrent();
    int32_t count = 0, lists = 0;
    std::wstring text;
    in >> count >> text >> lists;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(text, L"one");
    ASSERT_EQ(lists, 30);
    for (int k = 0; k < lists; ++k) {
        int32_t n = 0;
        in >> n;
        ASSERT_EQ(n, k == 2 ? 1 : 0) << k;
        for (int32_t j = 0; j < n; ++j) in >> text;
    }
    EXPECT_EQ(text, L"kept");
    EXPECT_THROW(in >> count, CArchiveException);

    // Restoring a snapshot leaves the per-field settings as they are.
    target.Projects().RenameField(14, L"Heading");
    target.snapshot = true;
    auto forgotten = Load(target.Projects(), bytes);
    EXPECT_EQ(target.Projects().FieldName(14), L"Heading");
    ASSERT_EQ(target.Projects().GetSize(), 1);
    EXPECT_EQ(target.Projects().GetProject(0)->ListText, L"one");

    // Outside a snapshot the settings are part of the record.
    source.snapshot = false;
    EXPECT_GT(Store(source.Projects()).size(), bytes.size() + 608 * 6);
}

TEST_F(ProjectListTest, FieldsOfferTheirValues) {
    CProjectArray& list = source.Projects();
    list.AddToValueList(0, L"North");
    list.AddToValueList(0, L"South");
    for (const wchar_t* code : {L"A1", L"B2"}) {
        auto* area = static_cast<CArea*>(source.Areas().NewElement());
        area->Code = code;
        source.Areas().Add(area);
    }
    std::wstring unit;
    struct Case {
        int field, index;
        int count;
        std::wstring text;
        bool result;
    } cases[] = {
        {207, 1, 2, L"South", true},
        {236, 0, 0, L"", false},
        {604, 1, 2, L"B2", true},
        {333, 3, 5, LoadResString(437), true},
        {20, 6, 7, CTask::GetBarTypeText(6), true},
        {24, 1, 2, L"ALAP", true},
        {25, 0, 2, LoadResString(641), false},
        {5, 0, 8, DurationUnitText(0, unit), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.GetValueCount(c.field), c.count) << c.field;
        if (c.count == 0) continue;
        std::wstring text;
        EXPECT_EQ(list.GetValueText(c.field, c.index, text), c.result) << c.field;
        EXPECT_EQ(text, c.text) << c.field;
    }
    std::wstring text;
    EXPECT_THROW(list.GetValueText(207, 2, text), CInvalidArgException);
    EXPECT_THROW(list.GetValueText(236, 0, text), CInvalidArgException);
    EXPECT_THROW(list.GetValueText(604, 2, text), CInvalidArgException);
    EXPECT_THROW(list.GetValueText(604, -1, text), CInvalidArgException);
}

TEST_F(ProjectListTest, ImportAndExportOfferTheTransportTemplates) {
    TempFolder folder;
    Options().TransportDir = folder.path.wstring();
    CProjectArray& list = source.Projects();
    EXPECT_EQ(list.GetValueCount(590), 0);
    for (const char* name : {"site.ptr", "Budget.PTR", "notes.txt", "ptr"}) std::ofstream(folder.path / name) << "x";
    std::filesystem::create_directory(folder.path / "folder.ptr");
    for (int field : {590, 591}) {
        ASSERT_EQ(list.GetValueCount(field), 2) << field;
        std::wstring first, second, beyond = L"as it was";
        EXPECT_FALSE(list.GetValueText(field, 0, first));
        list.GetValueText(field, 1, second);
        list.GetValueText(field, 2, beyond);
        EXPECT_EQ(first, L"Budget.PTR");
        EXPECT_EQ(second, L"site.ptr");
        EXPECT_EQ(beyond, L"as it was");
    }
    Options().TransportDir = (folder.path / "missing").wstring();
    EXPECT_EQ(list.GetValueCount(591), 0);
}

TEST_F(ProjectListTest, Availability) {
    CProjectArray& list = source.Projects();
    CFieldDef offered, withheld;
    offered.Flags = FieldBit::Shown;
    offered.Group = 11;
    withheld.Flags = 0;
    withheld.Group = 11;
    struct Case {
        int field;
        CFieldDef* def;
        bool shown;
    } cases[] = {
        {207, &offered, true},   {207, &withheld, false}, {14, nullptr, true},    {267, &offered, false},
        {330, nullptr, false},   {517, &offered, false},  {588, &offered, false}, {411, &offered, false},
        {10, &offered, false},   {333, nullptr, false},   {490, &offered, false}, {369, &offered, false},
        {405, &withheld, true},  {589, &offered, true},
    };
    for (const Case& c : cases) EXPECT_EQ(list.IsFieldShown(c.field, c.def), c.shown) << c.field;

    // The options hide a group or a single project field.
    Options().HiddenGroups.assign(20, 0);
    Options().HiddenGroups[11] = 1;
    EXPECT_FALSE(list.IsFieldShown(207, &offered));
    EXPECT_TRUE(list.IsFieldShown(207, nullptr));
    Options().HiddenGroups.clear();
    Options().HiddenFields.assign(20, {});
    Options().HiddenFields[DataType::Project].assign(512, 0);
    Options().HiddenFields[DataType::Project][208] = 1;
    EXPECT_FALSE(list.IsFieldShown(208, &offered));
    EXPECT_TRUE(list.IsFieldShown(207, &offered));

    // The catalogue carries the answer in its definitions.
    CFieldDef def;
    list.GetFieldDef(207, &def);
    EXPECT_TRUE(def.Flags & FieldBit::Shown);
    list.GetFieldDef(267, &def);
    EXPECT_FALSE(def.Flags & FieldBit::Shown);
}

TEST_F(ProjectListTest, ColumnsAndTable) {
    std::vector<DefaultColumn> columns;
    source.Projects().GetDefaultColumns(columns);
    const std::vector<std::pair<int, int>> expected = {{0, 40},  {1, 40},  {13, 40}, {14, 100}, {34, 60},
                                                       {35, 60}, {57, 50}, {71, 50}, {85, 50},  {88, 50}};
    ASSERT_EQ(columns.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(columns[k].field, expected[k].first) << k;
        EXPECT_EQ(columns[k].width, expected[k].second) << k;
    }
    source.Projects().GetDefaultColumns(columns, true);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].field, 0);

    std::wstring sql;
    source.Projects().GetCreateTableSql(sql);
    EXPECT_EQ(sql,
              L"CREATE TABLE [Proj] (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL, PROJ_TYPE INTEGER NULL, UserId "
              L"VARCHAR(255), Opened DATETIME, Saved DATETIME, Reserved DATETIME, ProjMessage VARCHAR(255), PRIMARY "
              L"KEY (PROJ_ID))");
    std::wstring name;
    source.Projects().GetClassName(name);
    EXPECT_EQ(name, LoadResString(110));
}

TEST(ProjectDate, AProjectAnswersEveryDateWithItsStatusDate) {
    CVexoDocBase doc;
    auto* p = new CProject;
    doc.AddProject(p);
    p->StatusTime = TIME::MakeTime(2026, 5, 4, 8);
    for (TimeValue asked : {TimeValue{0}, TIME::MakeTime(2020, 1, 1), TIME::MakeTime(2030, 12, 31)})
        EXPECT_EQ(p->AdjustDate(asked), p->StatusTime);
    EXPECT_EQ(p->SummaryTask.pArray, &p->Tasks);
    // Other elements answer the date itself.
    CTask task;
    EXPECT_EQ(task.AdjustDate(TIME::MakeTime(2020, 1, 1)), TIME::MakeTime(2020, 1, 1));
}

}  // namespace lumora::test
