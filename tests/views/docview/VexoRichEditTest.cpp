// The rich text editor: RTF in and out through the program's reader and
// writer, links kept and found in typed text, alignment, the format
// commands and their shortcuts, and large or broken texts.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <chrono>

#include "../../GuiTestEnvironment.h"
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

}  // namespace
}  // namespace lumora::test
