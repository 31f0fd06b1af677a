// The form control's stored record, the forms file read into a dialog's
// lists, and the text tables the shipped forms files are made from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "model/records/FormControl.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

using namespace lumora;

namespace {

std::unique_ptr<CVexoFormControl> Control(int type, int page, int field, float x, const std::wstring& text = {}) {
    auto c = std::make_unique<CVexoFormControl>(page, field);
    c->DataType = type;
    c->ControlKind = field > 0 ? CVexoFormControl::FieldControl : CVexoFormControl::TextControl;
    c->X = x;
    c->Y = 20;
    c->Width = 100;
    c->Height = 22;
    c->Text = text;
    return c;
}

// A sample file: link controls (type 8) on two pages, task controls
// (type 1), the page names of both.
std::vector<uint8_t> SampleFile(FormPageLists& pages) {
    FormControlList controls;
    controls.push_back(Control(8, 0, 11, 10));
    controls.push_back(Control(1, 0, 14, 10));
    controls.push_back(Control(8, 1, 13, 10));
    controls.push_back(Control(8, 0, -1, 40, L"Note"));
    controls.push_back(Control(1, 1, 53, 10));
    pages[8] = {L"Link", L"Lag"};
    pages[1] = {L"Task", L"Costs"};
    pages[3] = {};
    return FormsFileBytes(controls, pages);
}

}  // namespace

TEST(FormControl, ProjectFieldsRenumberByRevision) {
    struct Case {
        int revision, field, expected;
    };
    const Case cases[] = {
        {280, 520, 544}, {400, 520, 520}, {140, 361, 536}, {176, 400, 575}, {176, 300, 300},
        {190, 450, 537}, {195, 440, 526}, {195, 420, 420}, {250, 480, 509}, {250, 470, 470},
        {300, 520, 542}, {340, 520, 538}, {353, 520, 526}, {360, 520, 522}, {280, 516, 516},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.revision) + "/" + std::to_string(c.field));
        EXPECT_EQ(RenumberProjectFormField(c.field, c.revision), c.expected);
        // Through the stored record: only a project control is renumbered.
        for (int type : {9, 1}) {
            CVexoArchive out;
            out.SetRevision(c.revision);
            CVexoFormControl written(0, c.field);
            written.DataType = type;
            written.Serialize(out);
            CVexoArchive in(out.Bytes());
            in.SetRevision(c.revision);
            CVexoFormControl read;
            read.Serialize(in);
            EXPECT_EQ(read.Field, type == 9 ? c.expected : c.field);
            EXPECT_EQ(in.Remaining(), 0u);
        }
    }
}

TEST(FormControl, RecordKeepsWhatDefinesTheControl) {
    CVexoFormControl c(2, 53);
    c.DataType = 1;
    c.ControlKind = CVexoFormControl::FieldControl;
    c.X = 1.5f;
    c.Y = 2;
    c.Width = 300;
    c.Height = 40;
    c.LabelPosition = 4;
    c.Text = L"Määrä";
    c.TextStyle.Size = 9;
    c.Caption = L"Amount";
    CVexoArchive out;
    out.SetRevision(kFormsFileRevision);
    c.Serialize(out);
    CVexoArchive in(out.Bytes());
    in.SetRevision(kFormsFileRevision);
    CVexoFormControl r;
    r.Serialize(in);
    EXPECT_TRUE(r == c);
    EXPECT_EQ(r.TextStyle.Size, 9.0f);
    // A forms file has no side archive: the caption is not carried, and
    // equality does not look at it.
    EXPECT_TRUE(r.Caption.empty());
    r.Caption = L"Other";
    r.ValueText = L"12";
    r.Selected = 1;
    EXPECT_TRUE(r == c);
    r.Page = 1;
    EXPECT_FALSE(r == c);
}

TEST(FormControl, PlacesAndSizesFromAFileAreFiniteAndBounded) {
    struct Case {
        float stored, read;
    } cases[] = {
        {12.5f, 12.5f},
        {-40, -40},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
        {-std::numeric_limits<float>::infinity(), 0},
        {3e30f, 1e6f},
        {-3e30f, -1e6f},
    };
    for (const Case& k : cases) {
        CVexoFormControl c(0, 53);
        c.X = c.Y = c.Width = c.Height = k.stored;
        CVexoArchive out;
        out.SetRevision(kFormsFileRevision);
        c.Serialize(out);
        CVexoArchive in(out.Bytes());
        in.SetRevision(kFormsFileRevision);
        CVexoFormControl r;
        r.Serialize(in);
        for (float v : {r.X, r.Y, r.Width, r.Height}) EXPECT_EQ(v, k.read) << k.stored;
    }
}

TEST(FormsFile, ReadsOneTypeIntoGivenLists) {
    FormPageLists pages;
    const std::vector<uint8_t> bytes = SampleFile(pages);
    FormControlList controls;
    std::vector<std::wstring> names{L"old"};
    CVexoArchive in(bytes);
    EXPECT_EQ(ReadFormsInto(in, controls, names, 8), 3u);
    ASSERT_EQ(controls.size(), 3u);
    for (const auto& c : controls) EXPECT_EQ(c->DataType, 8);
    EXPECT_EQ(controls[1]->Page, 1);
    EXPECT_EQ(controls[2]->Text, L"Note");
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Link", L"Lag"}));
    EXPECT_EQ(in.Remaining(), 0u);

    // Read again into the same list: the equal controls are not added twice.
    CVexoArchive again(bytes);
    EXPECT_EQ(ReadFormsInto(again, controls, names, 8), 0u);
    EXPECT_EQ(controls.size(), 3u);

    // A page list stored empty stays empty in a dialog.
    FormControlList none;
    std::vector<std::wstring> empty{L"x"};
    CVexoArchive pools(bytes);
    EXPECT_EQ(ReadFormsInto(pools, none, empty, 3), 0u);
    EXPECT_TRUE(empty.empty());
}

TEST(FormsFile, DamagedFilesEndQuietly) {
    FormPageLists pages;
    const std::vector<uint8_t> bytes = SampleFile(pages);
    // Every cut of the file: no fault, never more than the whole.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        FormControlList controls;
        std::vector<std::wstring> names;
        CVexoArchive in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut)));
        EXPECT_LE(ReadFormsInto(in, controls, names, 8), 3u);
    }
    // A count of 2^31 (and of 2^32 - 1) that the bytes cannot hold: nothing
    // is made for it.
    CVexoVersion version;
    CVexoArchive head;
    version.Revision = kFormsFileRevision;
    version.Serialize(head);
    const size_t at = head.Bytes().size();
    for (uint32_t count : {0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
        std::vector<uint8_t> damaged = bytes;
        std::memcpy(damaged.data() + at, &count, 4);
        FormControlList controls;
        std::vector<std::wstring> names;
        CVexoArchive in(damaged);
        EXPECT_EQ(ReadFormsInto(in, controls, names, 8), 0u) << count;
    }
    // Not a forms file at all.
    const std::vector<uint8_t> text{'h', 'e', 'l', 'l', 'o'};
    FormControlList controls;
    std::vector<std::wstring> names;
    CVexoArchive in(text);
    EXPECT_EQ(ReadFormsInto(in, controls, names, 8), 0u);
    EXPECT_THROW(LoadFormsFile(L"/nonexistent/Link.forms", controls, names, 8), CFileException);
}

TEST(FormTable, ShippedTablesMakeTheForms) {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    ASSERT_TRUE(source);
    const std::filesystem::path folder = std::filesystem::path(source) / "resources" / "forms";
    FormControlList all;
    FormPageLists pages;
    for (const char* name : {"Link.txt", "Task.txt", "Project.txt", "TaskPool.txt"}) {
        std::ifstream in(folder / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ParseFormTable(FromUtf8(text), all, pages);
    }
    const std::vector<uint8_t> bytes = FormsFileBytes(all, pages);
    struct Case {
        int type;
        size_t pages;
    };
    for (const Case c : {Case{8, 1}, Case{1, 2}, Case{9, 2}, Case{3, 2}}) {
        FormControlList controls;
        std::vector<std::wstring> names;
        CVexoArchive in(bytes);
        EXPECT_GT(ReadFormsInto(in, controls, names, c.type), 3u) << c.type;
        EXPECT_EQ(names.size(), c.pages) << c.type;
        for (const auto& ctl : controls) EXPECT_LT(ctl->Page, static_cast<int>(c.pages));
    }
}

TEST(FormTable, BadLinesNameTheirNumber) {
    const wchar_t* bad[] = {
        L"page;First",                       // before a type
        L"type;8\nfield;0;11;10;20;100",    // a number short
        L"type;8\nfield;0;abc;10;20;100;22",
        L"type;8\nfield;0;1000;10;20;100;22",
        L"type;99",
        L"type;8\nknob;0;1;2;3;4",
        L"type;8\nfield;0;11;10;20;100;22;loud",
    };
    for (const wchar_t* text : bad) {
        FormControlList controls;
        FormPageLists pages;
        EXPECT_THROW(ParseFormTable(text, controls, pages), std::invalid_argument) << ToUtf8(text);
    }
    FormControlList controls;
    FormPageLists pages;
    ParseFormTable(L"# comment\ntype;8\npage;Link\nfield;0;11;10;20;100;22;nocaption\ntext;0;1;2;3;4;Hi;there\nbox;0;1;2;3;4",
                   controls, pages);
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0]->LabelPosition, 4);
    EXPECT_EQ(controls[2]->ControlKind, CVexoFormControl::BoxControl);
    EXPECT_EQ(pages[8], std::vector<std::wstring>{L"Link"});
}
