// The rich text editor: RTF in and out through the program's reader and
// writer, links kept and found in typed text, alignment, the format
// commands and their shortcuts, and large or broken texts.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "GuiTestEnvironment.h"
#include "TempFolder.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "platform/Resources.h"
#include "views/docview/NoteEdit.h"
#include "views/docview/VexoRichEdit.h"
#include "views/paint/RichText.h"

namespace lumora::test {
namespace {

struct RichEdit : ::testing::Test {
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "rich", wxDefaultPosition, wxSize(500, 300));
        edit = new CVexoRichEdit(frame, 3001);
        edit->SetSize(0, 0, 480, 260);
        frame->Show();
        wxYield();
    }
    void TearDown() override {
        frame->Destroy();
        wxYield();
    }
    wxFrame* frame = nullptr;
    CVexoRichEdit* edit = nullptr;
};

TEST_F(RichEdit, TheTextGoesOutAsItCameIn) {
    edit->SetRTF(L"{\\rtf1 A {\\b bold} and {\\field{\\*\\fldinst{HYPERLINK \"https://example.org\"}}{\\fldrslt site}}"
                 L"\\par\\qc {\\i centre} \\u8364?}");
    EXPECT_EQ(edit->GetValue().ToStdWstring(), L"A bold and site\ncentre \u20ac");
    const RichDocument doc = ReadRtf(edit->GetRTF());
    ASSERT_EQ(doc.Paragraphs.size(), 2u);
    EXPECT_EQ(doc.PlainText(), L"A bold and site\ncentre \u20ac");
    const auto& runs = doc.Paragraphs[0].Runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_TRUE(runs[1].Bold);
    EXPECT_EQ(runs[3].Text, L"site");
    EXPECT_EQ(runs[3].Link, L"https://example.org");
    EXPECT_EQ(doc.Paragraphs[1].Align, 1);
    EXPECT_TRUE(doc.Paragraphs[1].Runs[0].Italic);
}

TEST_F(RichEdit, AnAlignmentHoldsForEveryLaterText) {
    edit->SetParagraphAlignment(1);
    edit->SetRTF(L"{\\rtf1 \\qr one\\par two}");
    const RichDocument doc = ReadRtf(edit->GetRTF());
    ASSERT_EQ(doc.Paragraphs.size(), 2u);
    for (const auto& p : doc.Paragraphs) EXPECT_EQ(p.Align, 1);
    edit->SetParagraphAlignment(7);
    EXPECT_EQ(edit->ParagraphAlignment(), 2);
    for (const auto& p : ReadRtf(edit->GetRTF()).Paragraphs) EXPECT_EQ(p.Align, 2);
}

TEST_F(RichEdit, TypedAddressesBecomeLinksAndBoldGoesOnTheSelection) {
    edit->SetRTF(L"");
    edit->WriteText("see https://a.example/x, or mailto:me@b.example.");
    edit->SetSelection(0, 3);
    edit->ApplyFormat(RichFormat::Bold);
    const RichDocument doc = ReadRtf(edit->GetRTF());
    ASSERT_EQ(doc.Paragraphs.size(), 1u);
    std::vector<std::wstring> links;
    bool boldSee = false;
    for (const RichRun& r : doc.Paragraphs[0].Runs) {
        if (!r.Link.empty()) links.push_back(r.Link);
        if (r.Text == L"see") boldSee = r.Bold;
    }
    EXPECT_TRUE(boldSee);
    EXPECT_EQ(links, (std::vector<std::wstring>{L"https://a.example/x", L"mailto:me@b.example"}));
    // A second bold on the same selection takes it off again.
    edit->SetSelection(0, 3);
    edit->ApplyFormat(RichFormat::Bold);
    EXPECT_FALSE(ReadRtf(edit->GetRTF()).Paragraphs[0].Runs[0].Bold);
}

TEST_F(RichEdit, BrokenAndLargeTextsShowWhatWasRead) {
    std::wstring deep = L"{\\rtf1 ";
    for (int i = 0; i < 100000; ++i) deep += L"{";
    deep += L"inside";
    edit->SetRTF(deep);
    EXPECT_EQ(edit->GetValue(), "inside");
    std::wstring big = L"{\\rtf1 ";
    const std::wstring line = L"{\\b word} text and more text of the memo\\par\n";
    while (big.size() < 10u * 1024u * 1024u) big += line;
    big += L"{\\i last";
    const auto start = std::chrono::steady_clock::now();
    edit->SetRTF(big);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The start is shown, read-only: the editor holds no whole text to keep.
    EXPECT_TRUE(edit->Truncated());
    EXPECT_FALSE(edit->IsEditable());
    const std::wstring value = edit->GetValue().ToStdWstring();
    EXPECT_EQ(value.substr(0, 9), L"word text");
    size_t chars = 0;
    for (wchar_t c : value) chars += c != L'\n';
    EXPECT_EQ(chars, CVexoRichEdit::kShownLimit);
    // Generous: a hang, not a slow machine, fails.
    EXPECT_LT(seconds, 120.0);
    // A text within the limit is whole and editable again.
    edit->SetRTF(L"{\\rtf1 short}");
    EXPECT_FALSE(edit->Truncated());
    EXPECT_TRUE(edit->IsEditable());
    edit->SetReadOnly(true);
    EXPECT_FALSE(edit->IsEditable());
}

// The ids of a menu's items at any depth.
void Ids(const CMenuNode& node, std::vector<int>& out) {
    for (const CMenuNode& item : node.Items) {
        if (item.Id) out.push_back(item.Id);
        Ids(item, out);
    }
}

// Each placeholder of the menu replaces the selection by "[name]" as one
// step of the editor's undo, and the owner is told once; a project field's
// name comes from the document, and without one nothing goes in.
TEST_F(RichEdit, APlaceholderReplacesTheSelectionAsOneStep) {
    auto doc = std::make_unique<CVexoDoc>();
    doc->OnNewDocument();
    doc->CreateDefaultProject();
    std::wstring field;
    doc->GetProject(-1)->GetFieldName(207, field);
    ASSERT_FALSE(field.empty());
    struct Case {
        int command;
        bool document;
        std::wstring inserted;
    };
    const Case cases[] = {
        {33666, false, L"[" + LoadResString(900) + L"]"},
        {33676, false, L"[" + LoadResString(908) + L"]"},
        {33694, false, L"[" + LoadResString(602) + L"]"},
        {34020, false, L"[" + LoadResString(34020) + L"]"},
        {870, false, L"[" + LoadResString(870) + L"]"},
        {33697, true, L"[" + field + L"]"},
        {33697, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        edit->Document = c.document ? doc.get() : nullptr;
        int told = 0;
        edit->Changed = [&] { ++told; };
        edit->SetRTF(L"{\\rtf1 one two three}");
        edit->SetSelection(4, 7);
        ASSERT_TRUE(edit->RunCommand(c.command));
        EXPECT_EQ(edit->GetValue().ToStdWstring(), c.inserted.empty() ? L"one two three" : L"one " + c.inserted + L" three");
        if (c.inserted.empty()) continue;
        EXPECT_EQ(told, 1);
        edit->Undo();
        EXPECT_EQ(edit->GetValue().ToStdWstring(), L"one two three") << "one step";
    }
    EXPECT_FALSE(edit->RunCommand(33669)) << "no entry of the menu";
    edit->Document = nullptr;
    edit->Changed = nullptr;
}

// A page note puts in the code its page fills in, the one the printing
// reads (views/docview/NoteText.cpp), for the same entries.
TEST_F(RichEdit, ANotePutsInThePlaceholdersCode) {
    auto doc = std::make_unique<CVexoDoc>();
    doc->OnNewDocument();
    doc->CreateDefaultProject();
    auto* note = new CNoteEdit(frame, 0);
    note->Document = doc.get();
    const std::pair<int, std::wstring> cases[] = {
        {33666, L"[1]"}, {33671, L"[5]"}, {33676, L"[9]"}, {33692, L"[10]"}, {33696, L"[14]"},
        {34020, L"[46]"}, {870, L"[47]"}, {33697, L"[15]"}, {33726, L"[44]"},
    };
    for (const auto& [command, code] : cases) {
        SCOPED_TRACE(command);
        note->SetRTF(L"{\\rtf1 x}");
        note->SelectAll();
        ASSERT_TRUE(note->RunCommand(command));
        EXPECT_EQ(note->GetValue().ToStdWstring(), code);
    }
    note->Destroy();
}

// The menu holds every placeholder, the project fields under their own
// entry when there is a document, the zone entries only for a note, the
// formats checked as the selection has them, the picture and the RTF file.
TEST_F(RichEdit, TheMenuOffersItsEntriesByTheEditorsState) {
    auto doc = std::make_unique<CVexoDoc>();
    doc->OnNewDocument();
    doc->CreateDefaultProject();
    edit->SetRTF(L"{\\rtf1 {\\b bold} plain}");
    edit->SetSelection(0, 4);
    std::vector<int> ids;
    Ids(edit->ContextMenu(), ids);
    auto has = [&](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    for (int id : {57643, 57644, 57635, 57634, 57637, 33371, 33372, 33373, 33377, 33378, 33651, 33666, 33667, 33668,
                   33670, 33671, 33672, 33673, 33675, 33676, 33692, 33693, 33694, 33695, 33696, 34020, 870, 99, 98})
        EXPECT_TRUE(has(id)) << id;
    EXPECT_FALSE(has(33678)) << "no zone without a note";
    EXPECT_FALSE(has(33697)) << "no fields without a document";
    CMenuNode menu = edit->ContextMenu();
    ASSERT_NE(menu.Find(33371), nullptr);
    EXPECT_TRUE(menu.Find(33371)->Checked) << "the selection is bold";
    EXPECT_FALSE(menu.Find(33372)->Checked);
    EXPECT_NE(menu.Find(99)->Text.find(L"\tCtrl+L"), std::wstring::npos);
    edit->Document = doc.get();
    edit->ChangeZone = [](int) {};
    ids.clear();
    Ids(edit->ContextMenu(), ids);
    EXPECT_TRUE(has(33678));
    EXPECT_TRUE(has(33679));
    EXPECT_TRUE(has(33697));
    EXPECT_TRUE(has(33726));
    edit->SetReadOnly(true);
    menu = edit->ContextMenu();
    EXPECT_FALSE(menu.Find(33666)->Enabled) << "a read-only text takes no placeholder";
    EXPECT_TRUE(menu.Find(57634)->Enabled) << "but is copied";
    edit->Document = nullptr;
    edit->ChangeZone = nullptr;
}

// A picture file goes in at the caret on white, one step; it is kept in
// the RTF and read back from it at its size.
TEST_F(RichEdit, APictureGoesInOnWhiteAndStaysInTheRtf) {
    TempFolder folder("lumora_richedit");
    wxImage picture(6, 4);
    picture.SetRGB(wxRect(0, 0, 6, 4), 200, 20, 20);
    picture.InitAlpha();
    for (int x = 0; x < 6; ++x) picture.SetAlpha(x, 0, 0);  // the top row clear
    const std::wstring file = folder.File("red.png");
    ASSERT_TRUE(picture.SaveFile(wxString(file), wxBITMAP_TYPE_PNG));
    edit->SetRTF(L"{\\rtf1 ab}");
    edit->SetInsertionPoint(1);
    int told = 0;
    edit->Changed = [&] { ++told; };
    ASSERT_TRUE(edit->InsertPictureFile(file));
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(edit->InsertPictureFile(folder.File("none.png")));
    const std::wstring rtf = edit->GetRTF();
    EXPECT_NE(rtf.find(L"\\pngblip"), std::wstring::npos);
    RichDocument doc = ReadRtf(rtf);
    ASSERT_EQ(doc.Paragraphs.size(), 1u);
    const auto& runs = doc.Paragraphs[0].Runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].Text, L"a");
    EXPECT_EQ(runs[2].Text, L"b");
    ASSERT_FALSE(runs[1].Picture.empty());
    EXPECT_FLOAT_EQ(runs[1].PictureWidth, 6 * 0.75f);
    EXPECT_FLOAT_EQ(runs[1].PictureHeight, 4 * 0.75f);
    wxMemoryInputStream in(runs[1].Picture.data(), runs[1].Picture.size());
    wxImage stored(in, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(stored.IsOk());
    EXPECT_FALSE(stored.HasAlpha());
    EXPECT_EQ(wxColour(stored.GetRed(0, 0), stored.GetGreen(0, 0), stored.GetBlue(0, 0)), *wxWHITE) << "clear on white";
    EXPECT_EQ(wxColour(stored.GetRed(0, 3), stored.GetGreen(0, 3), stored.GetBlue(0, 3)), wxColour(200, 20, 20));
    // Through the editor again: the same picture comes out.
    edit->SetRTF(rtf);
    EXPECT_EQ(ReadRtf(edit->GetRTF()).Paragraphs[0].Runs[1].Picture, runs[1].Picture);
    edit->Undo();
    edit->Changed = nullptr;
}

// An RTF file's text replaces the selection with its formats, one step.
TEST_F(RichEdit, AnRtfFileReplacesTheSelectionAsOneStep) {
    TempFolder folder("lumora_richedit");
    const std::wstring file = folder.File("part.rtf");
    {
        wxFFile out(wxString(file), "wb");
        ASSERT_TRUE(out.IsOpened());
        out.Write(std::string("{\\rtf1 {\\b thick} caf\\'e9\\par next}"));
    }
    edit->SetRTF(L"{\\rtf1 one two three}");
    edit->SetSelection(4, 7);
    ASSERT_TRUE(edit->InsertRtfFile(file));
    EXPECT_EQ(edit->GetValue().ToStdWstring(), L"one thick caf\u00e9\nnext three");
    const RichDocument doc = ReadRtf(edit->GetRTF());
    bool thick = false;
    for (const RichRun& r : doc.Paragraphs[0].Runs)
        if (r.Text.find(L"thick") != std::wstring::npos) thick = r.Bold;
    EXPECT_TRUE(thick);
    edit->Undo();
    EXPECT_EQ(edit->GetValue().ToStdWstring(), L"one two three") << "one step";
    EXPECT_FALSE(edit->InsertRtfFile(folder.File("none.rtf")));
}

// The font dialog's choice goes on the selection: size, weight, slant,
// underline and colour, kept in the RTF; one step.
TEST_F(RichEdit, TheChosenFontGoesOnTheSelection) {
    edit->SetRTF(L"{\\rtf1 one two}");
    edit->SetSelection(0, 3);
    edit->ApplyFont(wxFontInfo(18).Bold().Italic().Underlined(), wxColour(0, 0, 255));
    const RichDocument doc = ReadRtf(edit->GetRTF());
    ASSERT_GE(doc.Paragraphs[0].Runs.size(), 2u);
    const RichRun& one = doc.Paragraphs[0].Runs[0];
    EXPECT_EQ(one.Text, L"one");
    EXPECT_FLOAT_EQ(one.Size, 18.0f);
    EXPECT_TRUE(one.Bold && one.Italic && one.Underline);
    EXPECT_EQ(one.Color, 0xFF0000FFu);
    EXPECT_FALSE(doc.Paragraphs[0].Runs[1].Bold);
    edit->Undo();
    EXPECT_FALSE(ReadRtf(edit->GetRTF()).Paragraphs[0].Runs[0].Bold) << "one step";
}

}  // namespace
}  // namespace lumora::test
