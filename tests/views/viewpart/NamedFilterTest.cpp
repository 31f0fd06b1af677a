// A part's conditions kept as a named filter of the document: the name
// asked with the conditions' texts proposed, one step, nothing on Cancel or
// for a set the document already keeps; the kept sets travel with the file
// and through undo, and a read whose count runs past its bytes keeps nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "views/ValueDialogsStub.h"
#include "SampleView.h"
#include "model/records/Filter.h"
#include "platform/Exceptions.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

// Answers the naming question with a name, or Cancel; remembers what was
// proposed.
struct NamingDialogs : CValueDialogsStub {
    bool AskValue(CValueQuestion& q) override {
        Proposed.push_back(q.Value);
        Caption = q.Caption;
        if (Cancel) return false;
        q.Value = Answer;
        return true;
    }
    bool Cancel = false;
    std::wstring Answer = L"Walls first";
    std::wstring Caption;
    std::vector<std::wstring> Proposed;
};

CQFilter Condition(int field, int op, const std::wstring& value) {
    CQFilter c;
    c.Field = field;
    c.Operator = op;
    c.Value = value;
    c.ValueKind = CQFilter::TypeText;
    return c;
}

struct NamedFilter : SampleViewTest {
    void SetUp() override {
        SampleViewTest::SetUp();
        SetValueDialogs(&dialogs);
        part = view->GetViewPart(0);
        ASSERT_NE(part, nullptr);
    }
    void TearDown() override {
        SetValueDialogs(nullptr);
        SampleViewTest::TearDown();
    }
    void Keep(const std::vector<CQFilter>& conditions) {
        part->Filters.RemoveAll();
        for (const CQFilter& c : conditions) part->Filters.Add(c);
        part->SaveNamedFilter();
    }
    NamingDialogs dialogs;
    CVexoViewPart* part = nullptr;
};

TEST_F(NamedFilter, KeepingIsOneStepAndASetTheDocumentKeepsIsNotKeptTwice) {
    const CQFilter a = Condition(11, CQFilter::Equal, L"Floor");
    const CQFilter b = Condition(11, CQFilter::ContainsText, L"Wall");
    struct Case {
        const char* what;
        std::vector<CQFilter> conditions;
        bool cancel;
        size_t kept;
    };
    // In order, each on what the ones before kept.
    const Case cases[] = {
        {"Cancel keeps nothing", {a}, true, 0},
        {"{A} into none", {a}, false, 1},
        {"{A} again", {a}, false, 1},
        {"{A, B} beside {A}: longer, so its own", {a, b}, false, 2},
        {"{A, B} again", {a, b}, false, 2},
        {"{B} beside {A} and {A, B}", {b}, false, 3},
        {"no condition: as long as none kept", {}, false, 4},
        {"no condition again", {}, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = doc.NamedFilters.size();
        const size_t steps = doc.UndoStack.size();
        dialogs.Cancel = c.cancel;
        Keep(c.conditions);
        ASSERT_EQ(doc.NamedFilters.size(), c.kept);
        EXPECT_EQ(doc.UndoStack.size(), steps + (c.kept > before ? 1 : 0)) << "one step when kept, else none";
    }
    EXPECT_EQ(dialogs.Caption, L"Filter");

    // What a kept set holds: the answered name, each condition tied to the
    // part's data type and named by its text.
    const CQFilterArray& kept = *doc.NamedFilters[1];
    EXPECT_EQ(kept.Name, L"Walls first");
    ASSERT_EQ(kept.GetSize(), 2);
    EXPECT_EQ(kept.GetAt(0).DataType, part->DataType);
    EXPECT_EQ(kept.GetAt(1).Value, L"Wall");
    CQFilter copyA = a, copyB = b;
    EXPECT_EQ(kept.GetAt(0).Name, copyA.Text());
    // The proposed name: the conditions' texts, one a line.
    EXPECT_EQ(dialogs.Proposed[3], copyA.Text() + L"\n" + copyB.Text());

    // Undo takes the last one back, and no more.
    ASSERT_TRUE(view->RunViewCommand(57643));
    EXPECT_EQ(doc.NamedFilters.size(), 3u);
    EXPECT_EQ(doc.NamedFilters[1]->Name, L"Walls first");
    EXPECT_EQ(doc.NamedFilters[1]->GetSize(), 2);
}

TEST_F(NamedFilter, KeptSetsTravelWithTheFile) {
    dialogs.Answer = L"Floors & walls";
    Keep({Condition(11, CQFilter::Equal, L"Floor"), Condition(12, CQFilter::BeginsWith, L"")});
    dialogs.Answer = L"Second";
    Keep({Condition(13, CQFilter::NotEqual, L"x")});
    ASSERT_EQ(doc.NamedFilters.size(), 2u);

    // Saved, opened and saved: the named filters come back whole, and a
    // second round writes them as the first did.
    std::vector<uint8_t> first, second;
    doc.SaveToMemory(first);
    auto opened = OpenStored(first);
    ASSERT_EQ(opened->NamedFilters.size(), 2u);
    EXPECT_EQ(opened->NamedFilters[0]->Name, L"Floors & walls");
    ASSERT_EQ(opened->NamedFilters[0]->GetSize(), 2);
    EXPECT_EQ(opened->NamedFilters[0]->GetAt(1).Operator, CQFilter::BeginsWith);
    EXPECT_EQ(opened->NamedFilters[0]->GetAt(1).Value, L"");
    EXPECT_EQ(opened->NamedFilters[1]->Name, L"Second");
    opened->SaveToMemory(second);
    auto again = OpenStored(second);
    auto setBytes = [](CVexoDoc& d) {
        CVexoArchive out;
        out.LinkAllToSelf();
        for (const auto& set : d.NamedFilters) set->Serialize(out);
        return out.TakeBytes();
    };
    EXPECT_TRUE(setBytes(*again) == setBytes(doc)) << "the sets as they were kept";
    EXPECT_TRUE(setBytes(*opened) == setBytes(doc));
}

// The sets are read whole before any is kept: a count past the bytes, or a
// set cut short, leaves the document's sets as they were.
TEST_F(NamedFilter, ACountPastTheBytesOrASetCutShortKeepsNothing) {
    struct Reader : CVexoDoc {
        using CVexoDoc::LoadFilterSets;
    };
    Reader target;
    target.NamedFilters.push_back(std::make_unique<CQFilterArray>());
    target.NamedFilters.back()->Name = L"Held";
    CQFilterArray one;
    one.Add(Condition(11, CQFilter::Equal, L"Floor"));
    CVexoArchive out;
    one.Serialize(out);
    const std::vector<uint8_t> set = out.TakeBytes();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t count;
    };
    const Case cases[] = {
        {"a count of 0x7fffffff", set, 0x7fffffffu},
        {"two sets, one there", set, 2},
        {"one set cut short", std::vector<uint8_t>(set.begin(), set.end() - 3), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexoArchive in(c.bytes);
        EXPECT_ANY_THROW(target.LoadFilterSets(in, c.count));
        ASSERT_EQ(target.NamedFilters.size(), 1u);
        EXPECT_EQ(target.NamedFilters[0]->Name, L"Held");
    }
    CVexoArchive in(set);
    target.LoadFilterSets(in, 1);
    ASSERT_EQ(target.NamedFilters.size(), 2u) << "a whole set is appended";
    EXPECT_EQ(target.NamedFilters[1]->GetSize(), 1);
}

}  // namespace
}  // namespace lumora::test
