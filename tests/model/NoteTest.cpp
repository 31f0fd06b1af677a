// Notes: their catalogue and choices, field texts and setters, labels,
// copies, pictures and the removal of an element's notes.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/records/archive/VexoArchive.h"

namespace lumora::test {
namespace {

class NoteTest : public TaskTest {
protected:
    CNote* AddNote(CBaseData* on, const std::wstring& text) {
        auto* n = static_cast<CNote*>(project->Notes.NewElement());
        n->Text = text;
        n->Attached = on;
        project->Notes.Add(n);
        return n;
    }
    std::vector<std::wstring> NoteTexts() {
        std::vector<std::wstring> t;
        for (int i = 0; i < project->Notes.GetSize(); ++i) t.push_back(project->Notes.GetNote(i)->Text);
        return t;
    }
};

TEST_F(NoteTest, CatalogueAndChoices) {
    CNoteArray list;
    EXPECT_EQ(list.GetFieldCount(), 24);
    EXPECT_EQ(list.GetTypeCode(), 37);
    EXPECT_EQ(list.GetTypeName(), L"Note");
    CFieldDef def;
    list.GetFieldDef(9, &def);
    EXPECT_EQ(def.CodeName, L"Name");
    EXPECT_EQ(def.Flags, 0x10000013u);
    list.GetFieldDef(1, &def);
    EXPECT_EQ(def.ProjectXmlName, L"UID");
    list.GetFieldDef(20, &def);
    EXPECT_EQ(def.GetCaption(), L"X Pos");
    list.GetFieldDef(8, &def);  // a base field takes the availability answer
    EXPECT_FALSE(def.Flags & FieldBit::Shown);
    list.GetFieldDef(7, &def);
    EXPECT_TRUE(def.Flags & FieldBit::Shown);
    EXPECT_FALSE(list.IsFieldShown(19, &def));
    EXPECT_FALSE(list.IsFieldShown(12, &def));
    EXPECT_TRUE(list.IsFieldShown(18, &def));
    list.GetFieldDef(11, &def);
    EXPECT_EQ(def.Flags, 0u);

    struct Choice {
        int field, count;
        std::vector<int> ids;
    } choices[] = {
        {13, 4, {479, 42, 33245, 43}},
        {14, 4, {540, 33245, 541, 479}},
        {15, 4, {33247, 33245, 33249, 479}},
        {17, 3, {535, 37, 878}},
        {18, 10, {34643, 34644, 34645, 34646, 34647, 34648, 34655, 34656, 34657, 34658}},
        {16, 0, {}},
        {9, 0, {}},
        {5, 8, {}},
    };
    for (const Choice& c : choices) {
        EXPECT_EQ(list.GetValueCount(c.field), c.count) << c.field;
        for (size_t j = 0; j < c.ids.size(); ++j) {
            std::wstring text;
            ASSERT_TRUE(list.GetValueText(c.field, static_cast<int>(j), text));
            EXPECT_EQ(text, LoadResString(c.ids[j])) << c.field << " " << j;
            EXPECT_FALSE(text.empty());
        }
    }
    std::wstring text;
    EXPECT_FALSE(list.GetValueText(18, 10, text));
    // The connector choices are told apart by their texts.
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b) {
            std::wstring x, y;
            list.GetValueText(18, a, x);
            list.GetValueText(18, b, y);
            EXPECT_NE(x, y);
        }
}

TEST_F(NoteTest, FieldTextsAndSetters) {
    CNote* n = AddNote(nullptr, L"");
    struct Case {
        int field;
        std::wstring text;
        int32_t CNote::*member;
        int32_t value;
    } cases[] = {
        {13, LoadResString(42), &CNote::Anchor, 1},
        {13, LoadResString(43), &CNote::Anchor, 3},
        {13, L"nonsense", &CNote::Anchor, 0},
        {14, LoadResString(541), &CNote::TextHAlign, 2},
        {14, LoadResString(479), &CNote::TextHAlign, 3},
        {15, LoadResString(33249), &CNote::TextVAlign, 2},
        {15, L"", &CNote::TextVAlign, 0},
        {17, LoadResString(878), &CNote::Choice17, 2},
        {17, LoadResString(37), &CNote::Choice17, 1},
        {18, LoadResString(34655), &CNote::Connector, 6},
        {18, LoadResString(876), &CNote::Connector, 1},
        {18, LoadResString(877), &CNote::Connector, 2},
    };
    for (const Case& c : cases) {
        std::wstring t = c.text;
        EXPECT_TRUE(n->SetFieldText(c.field, t));
        EXPECT_EQ(n->*c.member, c.value) << c.field << " " << std::string(c.text.begin(), c.text.end());
        if (c.value != 0 || c.field != 13) {
            std::wstring back;
            n->GetFieldText(c.field, back);
            std::wstring expected;
            CNoteArray().GetValueText(c.field, c.value, expected);
            EXPECT_EQ(back, expected);
        }
    }
    // A text that names no connector leaves it.
    n->Connector = 4;
    std::wstring t = L"nonsense";
    n->SetFieldText(18, t);
    EXPECT_EQ(n->Connector, 4);
    // A connector on a note that hangs nowhere hangs it at the middle.
    n->Anchor = 0;
    t = LoadResString(34644);
    n->SetFieldText(18, t);
    EXPECT_EQ(n->Connector, 1);
    EXPECT_EQ(n->Anchor, 2);
    n->Anchor = 3;
    n->SetFieldText(18, t);
    EXPECT_EQ(n->Anchor, 3);
    t = LoadResString(34643);
    n->Anchor = 0;
    n->SetFieldText(18, t);
    EXPECT_EQ(n->Anchor, 0);
    // A value outside the table leaves the text as handed in.
    n->Anchor = 9;
    std::wstring kept = L"kept";
    n->GetFieldText(13, kept);
    EXPECT_EQ(kept, L"kept");

    // The box: numbers, shown whole.
    t = L"12.6";
    n->SetFieldText(22, t);
    EXPECT_FLOAT_EQ(n->BoxWidth, 12.6f);
    EXPECT_EQ(n->FieldText(22), L"13");
    t = BoolToText(true);
    n->SetFieldText(19, t);
    EXPECT_TRUE(n->Hidden);
    EXPECT_EQ(n->FieldText(19), BoolToText(true));
    t = L"memo text";
    n->SetFieldText(12, t);
    EXPECT_EQ(n->Memo, t);
    EXPECT_EQ(n->FieldText(12), t);
    EXPECT_EQ(n->FieldText(1), std::to_wstring(n->Id));
    // The fill by its text form.
    CNote other;
    other.FillForWrite().SetColor(0xFF00FF00);
    t = other.FieldText(10);
    n->SetFieldText(10, t);
    EXPECT_TRUE(n->Fill() == other.Fill());
}

TEST_F(NoteTest, TheTextKeepsFieldReferencesNumbered) {
    CTask* t = AddTask(L"Dig");
    CNote* n = AddNote(t, L"");
    // A field the user named.
    const int field = 10;
    const std::wstring name = L"Crane hours";
    auto& names = project->Tasks.UserFieldNames;
    if (names.size() <= static_cast<size_t>(field)) names.resize(static_cast<size_t>(field) + 1);
    names[static_cast<size_t>(field)] = name;
    ASSERT_EQ(project->Tasks.FieldName(field), name);
    std::wstring text = L"Task: [" + name + L"]";
    n->SetFieldText(9, text);
    EXPECT_EQ(n->Text, L"Task: [" + std::to_wstring(field) + L"]");
    EXPECT_EQ(n->FieldText(9), L"Task: [" + name + L"]");
    // Without an element the text stays as written.
    CNote* loose = AddNote(nullptr, L"");
    loose->SetFieldText(9, text);
    EXPECT_EQ(loose->Text, text);
    EXPECT_EQ(loose->GetStart(), 0);
    EXPECT_EQ(loose->GetFinish(), 0);
    t->Plan.Start = At(2024, 3, 4, 8);
    EXPECT_EQ(n->GetStart(), t->GetStart());
    EXPECT_EQ(n->GetFinish(), t->GetFinish());
}

TEST_F(NoteTest, LabelsAndCopies) {
    CNote n;
    n.Text = L"Crane";
    std::wstring label = L"x";
    n.GetLabel(label, 10);
    EXPECT_EQ(label, L"Crane    ");
    n.GetLabel(label, 9);
    EXPECT_TRUE(label.empty());
    CNote empty;
    empty.GetLabel(label, 10);
    EXPECT_EQ(label, L"    ");

    CTask* t = AddTask(L"Lift");
    n.Attached = t;
    n.Memo = L"m";
    n.Anchor = 3;
    n.Connector = 7;
    n.BoxX = 4;
    n.BoxHeight = 55;
    n.Reserved680 = {1, 2};
    n.Reserved704 = 99;
    n.Choice17 = 2;
    n.Font.Size = 14;
    n.FillForWrite().SetColor(0xFFFFFF00);
    n.Picture = {1, 2, 3};
    n.PictureWidth = 30;
    n.PictureHeight = 20;
    CNote copy;
    copy.CopyFrom(n);
    EXPECT_EQ(copy.Text, n.Text);
    EXPECT_EQ(copy.Attached, t);
    EXPECT_EQ(copy.Memo, L"m");
    EXPECT_EQ(copy.Anchor, 3);
    EXPECT_EQ(copy.Connector, 7);
    EXPECT_EQ(copy.BoxX, 4);
    EXPECT_EQ(copy.BoxHeight, 55);
    EXPECT_EQ(copy.Reserved680, n.Reserved680);
    EXPECT_EQ(copy.Reserved704, 99);
    EXPECT_EQ(copy.Choice17, 2);
    EXPECT_EQ(copy.Font.Size, 14);
    EXPECT_TRUE(copy.Fill() == n.Fill());
    EXPECT_EQ(copy.Picture, n.Picture);
    EXPECT_EQ(copy.PictureWidth, 30);
}

TEST_F(NoteTest, PicturesTravelOnlyWithTheRevisionStream) {
    CNote n;
    n.Text = L"photo";
    n.Picture = {0xFF, 0xD8, 0xFF, 0xE0, 7, 8, 9};
    n.PictureWidth = 640;
    n.PictureHeight = 480;
    for (int revision : {276, 275}) {
        CVexoVersion v;
        v.Revision = revision;
        CVexoArchive out;
        out.SetVersion(v);
        out.Links[CVexoArchive::Rev275] = &out;
        n.Serialize(out);
        CVexoArchive in(out.Bytes());
        in.SetVersion(v);
        in.Links[CVexoArchive::Rev275] = &in;
        CNote back;
        back.Serialize(in);
        EXPECT_EQ(back.Text, L"photo");
        if (revision == 276) {
            EXPECT_EQ(back.Picture, n.Picture);
            EXPECT_EQ(back.PictureWidth, 640);
            EXPECT_EQ(back.PictureHeight, 480);
        } else {
            EXPECT_TRUE(back.Picture.empty());
        }
    }
}

TEST_F(NoteTest, AnElementsNotesGoWithItAndTheOthersKeepTheirOrder) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    AddNote(a, L"a1");
    AddNote(b, L"b1");
    AddNote(a, L"a2");
    AddNote(nullptr, L"none");
    AddNote(b, L"b2");
    AddNote(a, L"a3");
    project->Notes.RemoveNotesOf(a);
    EXPECT_EQ(NoteTexts(), (std::vector<std::wstring>{L"b1", L"none", L"b2"}));
    // The document's slot reaches every project.
    CVexoDocBase whole;
    auto* p = new CProject;
    whole.AddProject(p);
    auto* n = static_cast<CNote*>(p->Notes.NewElement());
    n->Attached = b;
    p->Notes.Add(n);
    whole.RemoveNotesOf(b);
    EXPECT_TRUE(p->Notes.IsEmpty());
    project->Notes.RemoveNotesOf(nullptr);
    EXPECT_EQ(project->Notes.GetSize(), 3);
}

}  // namespace
}  // namespace lumora::test
