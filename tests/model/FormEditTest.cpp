// Form editing without a window: drag handles and steps with snapping,
// the page commands, the clipboard block, the text of a form and the forms
// file read whole, damaged input included.
#include <gtest/gtest.h>

#include <cstring>

#include "model/records/FormEdit.h"
#include "model/records/archive/VexoArchive.h"

using namespace lumora;

namespace {

std::unique_ptr<CVexoFormControl> Make(int type, int page, int kind, int field, float x, float y, float w, float h,
                                       const std::wstring& text = {}) {
    auto c = std::make_unique<CVexoFormControl>(page, field);
    c->DataType = type;
    c->ControlKind = kind;
    c->X = x;
    c->Y = y;
    c->Width = w;
    c->Height = h;
    c->Text = text;
    return c;
}

std::vector<int> PagesOf(const FormControlList& list, int type) {
    std::vector<int> out;
    for (const auto& c : list)
        if (c->DataType == type) out.push_back(c->Page);
    return out;
}

}  // namespace

TEST(FormDrag, HandlesAndStepsFollowTheirRules) {
    const FormBox box{12, 20, 62, 44};
    struct Hover {
        int x, y, mode;
    };
    const Hover hovers[] = {
        {58, 40, FormDrag::Corner},     // 4 from right and bottom: the corner, not the right edge
        {62, 30, FormDrag::RightEdge},  {12, 30, FormDrag::LeftEdge}, {30, 44, FormDrag::BottomEdge},
        {30, 20, FormDrag::TopEdge},    {30, 30, FormDrag::Move},
        {12, 10, FormDrag::None},  // on the left edge's line but above the control
        {80, 30, FormDrag::None},
    };
    for (const Hover& h : hovers) EXPECT_EQ(FormHandleAt(box, h.x, h.y), h.mode) << h.x << "," << h.y;

    struct Step {
        int mode, dx, dy;
        bool snap;
        float x, y, w, h;
    };
    const Step steps[] = {
        {FormDrag::Move, 7, 0, true, 15, 20, 50, 24},       // 19 - 19 mod 5
        {FormDrag::Move, 40, 0, true, 50, 20, 50, 24},      // a field dragged by 40 with snap 5
        {FormDrag::Move, -25, -30, true, -10, -10, 50, 24}, // negative values round towards 0
        {FormDrag::Move, 7, 3, false, 19, 23, 50, 24},
        {FormDrag::LeftEdge, 10, 0, false, 22, 20, 40, 24},
        {FormDrag::RightEdge, 13, 0, true, 12, 20, 60, 24},
        {FormDrag::TopEdge, 0, -6, false, 12, 14, 50, 30},
        {FormDrag::BottomEdge, 0, 11, false, 12, 20, 50, 35},
        {FormDrag::Corner, 30, 16, true, 12, 20, 80, 40},
        // Past the opposite edge a control keeps one unit.
        {FormDrag::RightEdge, -80, 0, false, 12, 20, 1, 24},
        {FormDrag::LeftEdge, 90, 0, false, 61, 20, 1, 24},
        {FormDrag::Corner, -100, -100, false, 12, 20, 1, 1},
        {FormDrag::TopEdge, 0, 40, false, 12, 43, 50, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("mode " + std::to_string(s.mode) + " by " + std::to_string(s.dx) + "," + std::to_string(s.dy));
        auto c = Make(1, 0, 1, 11, 12, 20, 50, 24);
        ApplyFormDrag(*c, s.mode, BoxOf(*c), s.dx, s.dy, s.snap, 5);
        EXPECT_EQ(c->X, s.x);
        EXPECT_EQ(c->Y, s.y);
        EXPECT_EQ(c->Width, s.w);
        EXPECT_EQ(c->Height, s.h);
    }
}

TEST(FormPages, CommandsMovePagesWithTheirControls) {
    // Pages A, B, C of tasks; a resource control on page 1 stays put.
    auto setup = [](FormControlList& list, std::vector<std::wstring>& pages) {
        pages = {L"A", L"B", L"C"};
        list.clear();
        list.push_back(Make(1, 0, 1, 11, 10, 10, 40, 20));
        list.push_back(Make(1, 1, 1, 12, 10, 40, 40, 20));
        list.push_back(Make(1, 2, 0, -1, 10, 70, 40, 20, L"on C"));
        list.push_back(Make(2, 1, 1, 11, 10, 10, 40, 20));
    };
    FormControlList list;
    std::vector<std::wstring> pages;

    setup(list, pages);
    ASSERT_TRUE(SwapFormPages(list, pages, 1, 2, 1));  // page 2 moved left
    EXPECT_EQ(pages, (std::vector<std::wstring>{L"A", L"C", L"B"}));
    EXPECT_EQ(PagesOf(list, 1), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(PagesOf(list, 2), (std::vector<int>{1}));
    EXPECT_FALSE(SwapFormPages(list, pages, 1, 0, 3));
    EXPECT_FALSE(SwapFormPages(list, pages, 1, -1, 0));

    setup(list, pages);
    pages[0] = L"Main";
    list.push_back(Make(1, 0, 2, -1, 0, 0, 200, 100));
    ASSERT_TRUE(DuplicateFormPage(list, pages, 1, 0, L"copy"));
    EXPECT_EQ(pages, (std::vector<std::wstring>{L"Main", L"Main copy", L"B", L"C"}));
    // The originals stay on page 0, two copies on page 1, B's and C's
    // controls one page up.
    EXPECT_EQ(PagesOf(list, 1), (std::vector<int>{0, 2, 3, 0, 1, 1}));
    EXPECT_EQ(list[5]->Field, 11);
    EXPECT_EQ(list[6]->ControlKind, CVexoFormControl::BoxControl);
    EXPECT_FALSE(DuplicateFormPage(list, pages, 1, 9, L"copy"));

    setup(list, pages);
    InsertFormPage(list, pages, 1, 1, L"New");  // while page 2 of 3 is active
    EXPECT_EQ(pages, (std::vector<std::wstring>{L"A", L"New", L"B", L"C"}));
    EXPECT_EQ(PagesOf(list, 1), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(PagesOf(list, 2), (std::vector<int>{1}));

    setup(list, pages);
    ASSERT_TRUE(DeleteFormPage(list, pages, 1, 1));
    EXPECT_EQ(pages, (std::vector<std::wstring>{L"A", L"C"}));
    EXPECT_EQ(PagesOf(list, 1), (std::vector<int>{0, 1}));
    EXPECT_EQ(list[1]->Text, L"on C");
    EXPECT_EQ(PagesOf(list, 2), (std::vector<int>{1}));
    EXPECT_FALSE(DeleteFormPage(list, pages, 1, 2));

    // Delete takes the selected and the current control of the page and
    // type; the resource control on the same page stays.
    setup(list, pages);
    list.push_back(Make(1, 1, 0, -1, 60, 40, 40, 20, L"second"));
    list.push_back(Make(1, 1, 0, -1, 60, 90, 40, 20, L"kept"));
    list[1]->Selected = 1;
    list[4]->Selected = 1;
    list[3]->Selected = 1;
    EXPECT_EQ(DeleteMarkedControls(list, 2, 1, 1), 2);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1]->Text, L"on C");
    EXPECT_EQ(list[2]->DataType, 2);
    EXPECT_EQ(list[3]->Text, L"kept");
    list[1]->Page = 1;
    EXPECT_EQ(DeleteMarkedControls(list, 1, 1, 1), 1) << "the current control alone";
}

TEST(FormClipboard, SelectedControlsTravelWholeAndDamageIsRefused) {
    FormControlList list;
    list.push_back(Make(1, 0, 1, 11, 10, 10, 40, 20));
    list.push_back(Make(1, 0, 0, -1, 10, 40, 40, 20, L"Note"));
    list.push_back(Make(1, 1, 2, -1, 0, 0, 90, 60));
    list[0]->Selected = 1;
    list[0]->Caption = L"Task name";
    list[2]->Selected = 1;
    const std::vector<uint8_t> block = FormClipboardBytes(list);

    FormControlList read;
    ASSERT_TRUE(ReadFormClipboard(block, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(*read[0], *list[0]);
    EXPECT_EQ(read[0]->Caption, L"Task name") << "the caption lies in line";
    EXPECT_EQ(*read[1], *list[2]);

    // Into the same form nothing is added while the copies are unchanged;
    // into another form both land on its active page.
    EXPECT_EQ(TakePastedControls(read, list, 1, 0), 0u);
    FormControlList other;
    other.push_back(Make(1, 0, 0, -1, 300, 300, 40, 20, L"Theirs"));
    read.clear();
    ASSERT_TRUE(ReadFormClipboard(block, read));
    EXPECT_EQ(TakePastedControls(read, other, 1, 2), 2u);
    ASSERT_EQ(other.size(), 3u);
    EXPECT_EQ(other[1]->Page, 2);
    EXPECT_EQ(other[2]->Page, 2);
    read.clear();
    ASSERT_TRUE(ReadFormClipboard(block, read));
    EXPECT_EQ(TakePastedControls(read, other, 4, 0), 0u) << "controls of another data type";

    // A block cut short keeps what came before; a count of 2^31 reads none.
    std::vector<uint8_t> cut(block.begin(), block.end() - 3);
    read.clear();
    EXPECT_FALSE(ReadFormClipboard(cut, read));
    EXPECT_EQ(read.size(), 1u);
    std::vector<uint8_t> huge = block;
    const uint32_t n = 0x80000000u;
    std::memcpy(huge.data(), &n, 4);
    read.clear();
    EXPECT_FALSE(ReadFormClipboard(huge, read));
    EXPECT_TRUE(read.empty());
    read.clear();
    EXPECT_FALSE(ReadFormClipboard({}, read));
}

TEST(FormText, ExportAndImportGiveTheSameControls) {
    FormControlList list;
    list.push_back(Make(1, 0, 1, 11, 10.7f, 12, 48, 24));
    list.push_back(Make(1, 1, 0, -1, 30, 40, 60, 20, L"Säkerhet; först"));
    list.push_back(Make(1, 0, 2, -1, 0, 0, 200, 90));
    list.push_back(Make(2, 0, 1, 12, 5, 5, 40, 20));
    list[0]->LabelPosition = 1;
    list[2]->FillStyle.SetColor(0xFF336699u);
    list[1]->TextStyle = CText(14.0f, L"Courier New");
    const std::vector<std::wstring> pages{L"Main", L"Notes"};
    auto names = [](int field) { return L"Field " + std::to_wstring(field); };
    const std::string file = FormTextFile(list, pages, 1, names);
    EXPECT_NE(file.find("1;Main\r\n1;Notes\r\n"), std::string::npos);
    EXPECT_NE(file.find(";Field 11\r\n"), std::string::npos);
    EXPECT_EQ(file.find("Field 12"), std::string::npos) << "only the task form";

    FormTextRead read;
    ASSERT_TRUE(ReadFormText(file, read));
    ASSERT_EQ(read.Controls.size(), 3u);
    EXPECT_EQ(read.Controls[0]->X, 10.0f) << "positions are whole units";
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CVexoFormControl expected = *list[i];
        expected.X = static_cast<float>(static_cast<int>(expected.X));
        EXPECT_EQ(*read.Controls[i], expected);
        EXPECT_EQ(read.Controls[i]->Text, list[i]->Text) << "no \";\" added";
    }
    EXPECT_EQ(read.Controls[2]->FillStyle.ToString(true), list[2]->FillStyle.ToString(true));
    EXPECT_EQ(read.Controls[1]->TextStyle.ToString(), list[1]->TextStyle.ToString());
    // A second round gives the same file.
    EXPECT_EQ(FormTextFile(read.Controls, pages, 1, names), file);

    // Applied with No, No: only the task controls and page list change.
    FormControlList held;
    held.push_back(Make(1, 0, 0, -1, 1, 1, 5, 5, L"old"));
    held.push_back(Make(2, 0, 0, -1, 1, 1, 5, 5, L"resource"));
    FormPageLists heldPages;
    heldPages[1] = {L"Old"};
    heldPages[2] = {L"Res"};
    read.Pages.emplace_back(3, L"Pool page");
    ApplyFormText(read, held, heldPages, 1, false, false);
    ASSERT_EQ(held.size(), 4u);
    EXPECT_EQ(held[0]->Text, L"resource");
    EXPECT_EQ(heldPages[1], pages);
    EXPECT_EQ(heldPages[2], (std::vector<std::wstring>{L"Res"}));
    EXPECT_EQ(heldPages[3], (std::vector<std::wstring>{L"Pool page"}));
}

TEST(FormText, BadLinesAreRefusedOrDropped) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        size_t controls, pages;
    };
    const std::string tabs(10000, '\t'), over(4095, 'x'), limit(4094, 'x');
    const std::vector<Case> cases = {
        {"a line of 10,000 tabs", "1;Main\r\n" + tabs + "\r\n", false, 0, 1},
        {"a line of 4,095 characters", over + "\n", false, 0, 0},
        {"a line of 4,094 characters", limit + "\n", true, 0, 0},
        {"three parts", "1;Main;More\r\n", true, 0, 0},
        {"a type out of range", "47;Main\r\n-1;Other\r\n", true, 0, 0},
        {"too few columns", "0\t5\t10\r\n", true, 1, 0},
        {"a control of type 99", "0\t5\t1\t1\t1\t1\t1\t0\t99\tx\ty\tz;\r\n", true, 0, 0},
        {"empty and blank lines", "\r\n   \r\n\r\n3;Pool\r\n", true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormTextRead read;
        EXPECT_EQ(ReadFormText(c.text, read), c.ok);
        if (!c.ok) {
            EXPECT_GT(read.BadLine, 0);
        }
        EXPECT_EQ(read.Controls.size(), c.controls);
        EXPECT_EQ(read.Pages.size(), c.pages);
    }
    // Too few columns: a default text control of type 0.
    FormTextRead read;
    ASSERT_TRUE(ReadFormText("0\t5\t10\r\n", read));
    EXPECT_EQ(read.Controls[0]->DataType, 0);
    EXPECT_EQ(read.Controls[0]->Field, -1);
}

namespace {
std::vector<uint8_t> FileOf(const FormControlList& list, const FormPageLists& pages) {
    return FormsFileBytes(list, pages);
}
}  // namespace

TEST(FormsFile, AWholeReadKeepsEveryControlAndTheLaterPagesStay) {
    FormControlList list;
    for (int type : {0, 1, 2, 3, 7, 8, 9, 21, 30}) {
        list.push_back(Make(type, 0, 1, 11, 10.f + type, 10, 40, 20));
        list.push_back(Make(type, 1, 0, -1, 10, 40, 40, 20, L"Text " + std::to_wstring(type)));
    }
    FormPageLists pages;
    for (int t = 0; t < 47; ++t) pages[static_cast<size_t>(t)] = {L"P" + std::to_wstring(t)};
    pages[5].clear();
    const std::vector<uint8_t> bytes = FileOf(list, pages);

    CVexoArchive ar(bytes);
    FormControlList read;
    FormPageLists readPages;
    ASSERT_TRUE(ReadFormsFile(ar, read, readPages));
    ASSERT_EQ(read.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(*read[i], *list[i]) << i;
    for (int t = 0; t < 22; ++t) EXPECT_EQ(readPages[static_cast<size_t>(t)], pages[static_cast<size_t>(t)]) << t;
    for (int t = 22; t < 47; ++t) EXPECT_TRUE(readPages[static_cast<size_t>(t)].empty()) << "a file holds 22 lists";

    FormControlList held;
    held.push_back(Make(1, 0, 0, -1, 1, 1, 1, 1, L"goes"));
    FormPageLists heldPages;
    for (int t = 0; t < 47; ++t) heldPages[static_cast<size_t>(t)] = {L"Mine"};
    ReplaceFormsFromFile(read, readPages, held, heldPages, L"General");
    EXPECT_EQ(held.size(), list.size());
    EXPECT_EQ(heldPages[1], (std::vector<std::wstring>{L"P1"}));
    EXPECT_EQ(heldPages[5], (std::vector<std::wstring>{L"General"}));
    for (int t = 22; t < 47; ++t) EXPECT_EQ(heldPages[static_cast<size_t>(t)], (std::vector<std::wstring>{L"Mine"}));

    // Damaged files: cut short, a count of 2^31, a string longer than the
    // bytes left.
    CVexoArchive header;
    CVexoVersion version;
    version.Revision = kFormsFileRevision;
    version.Serialize(header);
    const size_t countAt = header.TakeBytes().size();
    std::vector<uint8_t> huge = bytes;
    const uint32_t n = 0x80000000u;
    std::memcpy(huge.data() + countAt, &n, 4);
    std::vector<uint8_t> longString = bytes;
    // The first control's text: after page, field, rectangle, kind and label
    // position, the wide mark and its length byte.
    const size_t text = countAt + 4 + 24 + 8;
    ASSERT_EQ(longString[text], 0xFF);
    ASSERT_EQ(longString[text + 3], 0);
    longString[text + 3] = 0xFE;
    longString.resize(text + 40);
    const std::vector<std::vector<uint8_t>> damaged{std::vector<uint8_t>(bytes.begin(), bytes.end() - 5), huge,
                                                    longString, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6)};
    for (size_t k = 0; k < damaged.size(); ++k) {
        CVexoArchive bad(damaged[k]);
        FormControlList r;
        FormPageLists p;
        EXPECT_FALSE(ReadFormsFile(bad, r, p)) << k;
    }
}
