// The view-kind tabs of the first part in the real program, on the sample
// (a file written without views or forms) and on a new document: Form,
// Time table and Matrix each show the project's fields from the base
// document before anything is chosen, and the Map tab shows its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

// The tab of a view kind inside the first part.
std::optional<WindowInfo> KindTab(Program& lumora, int kind) {
    const PartInfo part = lumora.Part(0);
    for (const WindowInfo& w : lumora.Windows())
        if (w.cls.ends_with("PartTab") && w.id == kind && w.rect.Inside(part.rect)) return w;
    return std::nullopt;
}

// What the probe says of one view kind's window: whether it is shown, the
// fields it lists, and the texts and values it drew.
struct Shown {
    bool shown = false;
    std::vector<int> fields;
    std::vector<std::wstring> texts;
    std::vector<double> values;
};

std::wstring Quoted(const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "=\"");
    if (at == std::string::npos) return {};
    const size_t from = at + key.size() + 2, to = line.find('"', from);
    return FromUtf8(line.substr(from, to == std::string::npos ? std::string::npos : to - from));
}

Shown Ask(Program& lumora, const std::string& probe) {
    Shown s;
    for (const std::string& line : lumora.Ask(probe + " 0")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == probe) {
            s.shown = line.find("shown=1") != std::string::npos;
        } else if (word == "field") {
            int field = 0;
            in >> field;
            s.fields.push_back(field);
        } else if (word == "control") {
            // index, kind, field, rect, then its value
            int index = 0, kind = 0, field = 0;
            in >> index >> kind >> field;
            s.fields.push_back(field);
            if (std::wstring v = Quoted(line, "value"); !v.empty()) s.texts.push_back(v);
        } else if (word == "header") {
            const size_t a = line.find('"'), b = line.rfind('"');
            if (a != std::string::npos && b > a) s.texts.push_back(FromUtf8(line.substr(a + 1, b - a - 1)));
        } else if (word == "cell" && probe == "timetable") {
            // row band field start finish x y w h value group
            double skip = 0, value = 0;
            for (int k = 0; k < 9; ++k) in >> skip;
            in >> value;
            if (value > 0) s.values.push_back(value);
        } else if (word == "cell" && probe == "matrix") {
            const size_t a = line.find('"'), b = line.rfind('"');
            if (a != std::string::npos && b > a + 1) s.values.push_back(std::stod(line.substr(a + 1, b - a - 1)));
        }
    }
    return s;
}

bool Has(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }
bool Has(const std::vector<std::wstring>& list, const std::wstring& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

struct Kind {
    int kind;
    const char* probe;
};
constexpr Kind kKinds[] = {{2, "form"}, {3, "timetable"}, {5, "matrix"}, {6, "map"}};

// The sample, a file that stores no view, opens on the base's first view
// as a new document does: its task table leads with the planner's columns
// (the name first, the style columns after), not with Font, Fill and Line.
TEST(BaseViewsWindow, TheSampleLeadsItsTaskTableAsANewDocumentDoes) {
    Screen screen(1600, 1000);
    Program lumora(screen, "base-views-lead");
    std::vector<std::wstring> lead[2];
    for (const bool sample : {false, true}) {
        SCOPED_TRACE(sample ? "sample" : "new");
        ASSERT_TRUE(lumora.Start(sample ? lumora.CopyOfSample() : fs::path()));
        std::vector<std::wstring> headers;
        for (const std::wstring& h : lumora.Cells(0).headers)
            if (!h.empty()) headers.push_back(h);
        ASSERT_GE(headers.size(), 3u);
        EXPECT_EQ(headers[0], L"Name");
        EXPECT_EQ(headers[1], L"Place");
        for (const wchar_t* style : {L"Font", L"Fill", L"Line"})
            EXPECT_EQ(std::find(headers.begin(), headers.begin() + 3, style), headers.begin() + 3) << ToUtf8(style);
        lead[sample ? 1 : 0] = std::vector<std::wstring>(headers.begin(), headers.begin() + 3);
        if (sample) lumora.Screenshot("sample-first-view");
        EXPECT_EQ(lumora.Close(), 0);
    }
    EXPECT_EQ(lead[1], lead[0]);
}

// The sample's first view shows the name, place and pool columns whole:
// the table's edge falls after the pool's column, so that it cuts none of
// them ("Task pool" and "Reinforcement" read whole).
TEST(BaseViewsWindow, TheSamplesTableEdgeCutsNoneOfItsLeadingColumns) {
    Screen screen(1600, 1000);
    Program lumora(screen, "base-views-edge");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    const PartInfo part = lumora.Part(0);
    for (const int field : {TaskField::Name, TaskField::Place, TaskField::TaskPoolName}) {
        const auto c = std::find_if(part.columns.begin(), part.columns.end(), [&](const Column& k) { return k.field == field; });
        ASSERT_NE(c, part.columns.end()) << "field " << field;
        EXPECT_GE(c->x, part.grid.x) << "field " << field;
        EXPECT_LE(c->x + c->w, part.grid.Right()) << "field " << field << " whole";
    }
    for (const Column& c : part.columns) {
        if (c.x >= part.grid.x && c.x < part.grid.Right()) {
            EXPECT_LE(c.x + c.w, part.grid.Right()) << "field " << c.field << " is cut by the table's edge";
        }
    }
    lumora.Screenshot("sample-first-view-edge");
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(BaseViewsWindow, TheFormTimeTableAndMatrixTabsShowTheProjectWithoutSetUp) {
    Screen screen(1600, 1000);
    Program lumora(screen, "base-views");
    struct Case {
        const char* name;
        bool sample;
    };
    for (const Case c : {Case{"sample", true}, Case{"new", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(lumora.Start(c.sample ? lumora.CopyOfSample() : fs::path()));
        for (const Kind& k : kKinds) {
            SCOPED_TRACE(k.probe);
            auto tab = KindTab(lumora, k.kind);
            ASSERT_TRUE(tab) << "the tab of view kind " << k.kind;
            lumora.Click(tab->rect.Centre());
            lumora.Sync();
            ASSERT_EQ(lumora.Part(0).kind, k.kind);
            const Shown s = Ask(lumora, k.probe);
            lumora.Screenshot(std::string("base-views-") + c.name + "-" + k.probe);
            EXPECT_TRUE(s.shown);
            const std::string kind = k.probe;
            if (kind == "form") {
                // The task's main fields; on the sample, the first task's.
                for (int field : {TaskField::Name, TaskField::Place, TaskField::EarlyStart, TaskField::EarlyFinish})
                    EXPECT_TRUE(Has(s.fields, field)) << "form field " << field;
                if (c.sample) {
                    EXPECT_TRUE(Has(s.texts, L"Formwork A1"));
                    EXPECT_TRUE(Has(s.texts, L"Building A>Floor 1"));
                }
            } else if (kind == "timetable") {
                EXPECT_TRUE(Has(s.fields, TaskField::PlanHour)) << "planned hours";
                // Each crew's hours in the weeks of its task.
                if (c.sample) {
                    EXPECT_FALSE(s.values.empty());
                    EXPECT_TRUE(std::find(s.values.begin(), s.values.end(), 24.0) != s.values.end());
                }
            } else if (kind == "matrix") {
                EXPECT_TRUE(Has(s.fields, TaskField::PlanHour)) << "planned hours";
                // The tasks' hours under the six floors.
                if (c.sample) {
                    EXPECT_TRUE(Has(s.texts, L"Building A>Floor 1"));
                    EXPECT_TRUE(Has(s.texts, L"Building B>Floor 3"));
                    EXPECT_EQ(s.values.size(), 18u) << "one value for each task";
                }
            }
        }
        lumora.Kill();
    }
}

}  // namespace
}  // namespace lumora::test::window
