// The status bar's rows: they follow the bar's width alone. New dates of
// the form a date button shows move nothing; a new user level widens or
// narrows its button, and only the Value box beside it gives or takes the
// room, or on more rows nothing else moves. Rows break between the groups
// that the separators close.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "GuiTestEnvironment.h"
#include "platform/Text.h"
#include "platform/gui/CompactControls.h"
#include "ui/frame/StatusBar.h"

namespace lumora::test {
namespace {

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "status", wxDefaultPosition, wxSize(2600, 200));
        bar = new CVexoStatusBar(frame, L"");
        frame->Show();
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    // Lays the bar out at a width; its elements' rectangles.
    std::vector<wxRect> At(int width) {
        bar->SetSize(0, 0, width, bar->HeightFor(width));
        std::vector<wxRect> rects;
        for (wxWindow* w : bar->Elements()) rects.push_back(w->GetRect());
        return rects;
    }
    // The rows: the distinct tops of the elements' centres, in order.
    static std::vector<int> Rows(const std::vector<wxRect>& rects) {
        std::vector<int> rows;
        for (const wxRect& r : rects) {
            const int y = r.y + r.height / 2;
            bool found = false;
            for (int known : rows) found = found || std::abs(known - y) < 8;
            if (!found) rows.push_back(y);
        }
        return rows;
    }
    wxFrame* frame = nullptr;
    CVexoStatusBar* bar = nullptr;
};

TEST_F(StatusBarTest, TheRowsFollowTheWidthAloneAndBreakBetweenGroups) {
    const struct {
        int width;
        size_t fewestRows, mostRows;
        // Whether the boxes' captions have room.
        bool captions;
    } cases[] = {{2500, 1, 1, true}, {1600, 1, 1, true}, {1280, 1, 1, false}, {1024, 1, 1, false}, {700, 2, 4, false}};
    const auto& table = CVexoStatusBar::Table();
    for (const auto& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        bar->SetElementText(33672, L"16.12.2026 08:00");
        bar->SetElementText(33694, L"16.12.26");
        bar->SetElementText(34886, CVexoStatusBar::kNoLevelText);
        const int height = bar->HeightFor(c.width);
        const std::vector<wxRect> before = At(c.width);
        const std::vector<int> rows = Rows(before);
        EXPECT_GE(rows.size(), c.fewestRows);
        EXPECT_LE(rows.size(), c.mostRows);
        // A box without its caption tells its label as its tooltip.
        EXPECT_EQ(bar->CaptionsShown(), c.captions);
        for (const auto& [command, label] : {std::pair{33888, L"Count"}, std::pair{33875, L"Code"}}) {
            const wxWindow* box = bar->FindElement(command);
            ASSERT_NE(box, nullptr);
            if (!c.captions) {
                EXPECT_EQ(box->GetToolTipText().ToStdWstring(), label);
            }
            bool captionShown = false;
            for (const wxWindow* w : bar->GetChildren())
                if (w->IsShown() && w->GetLabel().ToStdWstring() == label) captionShown = true;
            EXPECT_EQ(captionShown, c.captions) << ToUtf8(label);
        }
        // Each element lies inside the bar, clear of the one before it on
        // its row; a new row begins only after a separator.
        for (size_t i = 0; i < before.size(); ++i) {
            const wxRect& r = before[i];
            EXPECT_GE(r.x, 0) << i;
            EXPECT_LE(r.GetRight(), c.width) << i;
            EXPECT_LE(r.GetBottom(), height) << i;
            if (i == 0) continue;
            const wxRect& p = before[i - 1];
            const bool newRow = std::abs((r.y + r.height / 2) - (p.y + p.height / 2)) >= 8;
            if (newRow) {
                EXPECT_EQ(table[i - 1].Type, CVexoStatusBar::Kind::Separator) << "a row breaks after element " << i - 1;
                EXPECT_GT(r.y, p.y);
            } else {
                EXPECT_GE(r.x, p.GetRight()) << i;
            }
        }
        // New texts of every length in the buttons move nothing but the
        // level's button and, on one row, the separator and the left edge
        // of the Value box after it.
        const bool oneRow = rows.size() == 1;
        for (const auto& [start, status, level] :
             {std::tuple{L"1.1.2027 08:00", L"1.1.27", L"Planner"},
              std::tuple{L"28.12.2026 18:00", L"28.12.26", L"Expert"},
              std::tuple{L"", L"", L"A level whose name is far longer than its button"}}) {
            bar->SetElementText(33672, start);
            bar->SetElementText(33694, status);
            bar->SetElementText(34886, level);
            EXPECT_EQ(bar->HeightFor(c.width), height);
            const std::vector<wxRect> after = At(c.width);
            ASSERT_EQ(after.size(), before.size());
            EXPECT_EQ(after[0].GetPosition(), before[0].GetPosition()) << "the level's button";
            EXPECT_EQ(after[0].height, before[0].height);
            EXPECT_EQ(after[1].y, before[1].y);
            EXPECT_EQ(after[2].GetRight(), before[2].GetRight()) << "the Value box";
            EXPECT_EQ(after[2].y, before[2].y);
            if (oneRow) {
                EXPECT_GE(after[1].x, after[0].GetRight()) << ToUtf8(level);
                EXPECT_GE(after[2].x, after[1].GetRight()) << ToUtf8(level);
            } else {
                EXPECT_EQ(after[1], before[1]);
                EXPECT_EQ(after[2], before[2]);
            }
            for (size_t i = 3; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << "element " << i;
            // The bar keeps the whole texts.
            EXPECT_EQ(bar->ElementText(33672), start);
            EXPECT_EQ(bar->ElementText(34886), level);
        }
    }
}

// From 1024 pixels up the bar stands on one row and the Value box shows a
// task's name whole ("Formwork A1" read "Formwo"); the zoom slider and the
// name box narrow for it at the least, and have their widths back where the
// bar has room.
TEST_F(StatusBarTest, OnOneRowTheValueBoxShowsATasksNameWhole) {
    const struct {
        int width;
        int slider;  // the slider's width at the least
        bool captions;
    } cases[] = {{1024, 40, false}, {1280, 200, false}, {1920, 200, true}};
    bar->SetElementText(33672, L"16.12.2026 08:00");
    bar->SetElementText(33694, L"16.12.26");
    bar->SetElementText(34886, L"Expert");
    bar->SetElementText(33877, L"Formwork A1");
    for (const auto& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        const std::vector<wxRect> rects = At(c.width);
        wxTheApp->ProcessIdle();
        EXPECT_EQ(Rows(rects).size(), 1u);
        EXPECT_EQ(bar->CaptionsShown(), c.captions);
        auto* value = dynamic_cast<wxTextCtrl*>(bar->FindElement(33877)->GetChildren().front());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetValue(), "Formwork A1");
        const wxSize fit = TextBoxTextAndRoom(*value);
        EXPECT_GT(fit.x, 0);
        EXPECT_LE(fit.x, fit.y) << "the Value box cuts its text";
        EXPECT_GE(bar->TimeSlider()->GetSize().x, c.slider);
        EXPECT_LE(bar->TimeSlider()->GetSize().x, 200);
        EXPECT_LE(rects.back().GetRight(), c.width);
    }
}

// A date of two-digit day and month fits its button whole; a user level
// too long for its button shows shortened, and whole in its tooltip.
TEST_F(StatusBarTest, ATextTooLongForItsButtonIsShortenedAndWholeInItsTooltip) {
    At(2500);
    auto* start = bar->FindElement(33672);
    auto* level = bar->FindElement(34886);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(level, nullptr);
    const wxString tip = level->GetToolTipText();
    bar->SetElementText(33672, L"28.12.2026 18:00");
    EXPECT_EQ(start->GetLabel(), "28.12.2026 18:00");
    const std::wstring long_ = L"A level whose name is far longer than its button";
    bar->SetElementText(34886, long_);
    EXPECT_NE(level->GetLabel().ToStdWstring(), long_);
    EXPECT_TRUE(level->GetLabel().EndsWith(wxString::FromUTF8("\u2026")) || level->GetLabel().EndsWith("..."))
        << level->GetLabel();
    EXPECT_EQ(level->GetToolTipText().ToStdWstring(), long_);
    bar->SetElementText(34886, L"Planner");
    EXPECT_EQ(level->GetLabel(), "Planner");
    EXPECT_EQ(level->GetToolTipText(), tip) << "its own tooltip again";
}

}  // namespace
}  // namespace lumora::test
