// The map view against a scripted page: the calls it makes and their
// arguments, the checked answers, Get as one undo step, the refused map
// addresses, and the script texts that carry hostile labels as text.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <map>

#include "GuiTestEnvironment.h"
#include "model/ArchiveFixture.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/grid/GridHosts.h"
#include "views/map/MapScript.h"
#include "views/map/VexoWeb.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// Reads the JSON string literals of a call's argument list.
std::vector<std::wstring> ParseArgs(const std::string& list) {
    std::vector<std::wstring> out;
    size_t i = 0;
    while (i < list.size()) {
        if (list[i] != '"') {
            ++i;
            continue;
        }
        std::string lit = "\"";
        for (++i; i < list.size() && list[i] != '"'; ++i) {
            lit += list[i];
            if (list[i] == '\\') lit += list[++i];
        }
        lit += "\"";
        ++i;
        auto v = mapscript::ReadAnswer(L"\"R" + FromUtf8(lit.substr(1)));
        out.push_back(v ? *v : L"?");
    }
    return out;
}

struct Call {
    std::string name;
    std::vector<std::wstring> args;
};

// A page that records its calls and answers from a table; functions named
// in Missing do not exist.
class RecordingPage : public IMapPage {
public:
    bool Loaded = true;
    std::vector<std::wstring> Navigations;
    std::vector<Call> Calls;
    std::map<std::string, std::wstring> Answers;
    std::map<std::string, std::wstring> Missing;
    std::function<std::wstring(const Call&)> Geometry;
    void Navigate(const std::wstring& a) override { Navigations.push_back(a); }
    bool IsLoaded() override { return Loaded; }
    bool Run(const std::string& script, std::wstring& answer) override {
        const size_t a = script.find("window[\"") + 8, b = script.find("\"]", a);
        Call c{script.substr(a, b - a), {}};
        const size_t l = script.find("apply(window,[") + 14, r = script.find("]);return");
        c.args = ParseArgs(script.substr(l, r - l));
        Calls.push_back(c);
        if (Missing.count(c.name)) {
            answer = L"M";
            return true;
        }
        if (c.name == "getElementYKJ" && Geometry) {
            answer = L"R" + Geometry(c);
            return true;
        }
        // The control may hand the text back as a JSON string literal.
        answer = FromUtf8(mapscript::JsonString(L"R" + Answers[c.name]));
        return true;
    }
    std::vector<Call> Named(const std::string& name) const {
        std::vector<Call> out;
        for (const Call& c : Calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
};

class CurrentRows : public FakeTable {
public:
    int Current = -1;
    CBaseData* GetCurrentObject() override { return Current >= 0 ? Objects[static_cast<size_t>(Current)] : nullptr; }
    int FindRowOfObject(CBaseData* o) override {
        for (size_t i = 0; i < Objects.size(); ++i)
            if (Objects[i] == o) return static_cast<int>(i);
        return -1;
    }
    void MakeRowCurrent(int row) override { Current = row; }
};

// The table side of a part: counts the current cell's look-ups.
class LookingUpPart : public IGridViewPart {
public:
    int Lookups = 0;
    CVexoDoc* GetPartDocument() override { return nullptr; }
    int GetPartDataType() override { return 0; }
    bool GeocodeCurrentCell() override {
        ++Lookups;
        return true;
    }
};

class SelectingPart : public FakeViewPart {
public:
    std::vector<CBaseData*> Selection;
    LookingUpPart Grid;
    std::vector<CBaseData*> GetSelectedElements() override { return Selection; }
    IGridViewPart* GetGridPart() override { return &Grid; }
};

// A map whose menus answer from the test.
class AnsweringWeb : public CVexoWeb {
public:
    int Answer = 0;
    CMenuNode Shown;
    int TrackPopup(const CMenuNode& menu, wxPoint) override {
        Shown = menu;
        return Answer;
    }
};

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "map", wxDefaultPosition, wxSize(800, 600));
        auto* panel = new wxPanel(frame);
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.ViewKind = 6;
        web = new AnsweringWeb;
        web->ViewPart = &part;
        web->Table = &table;
        ASSERT_TRUE(web->Create(panel, wxID_ANY, wxPoint(0, 0), wxSize(700, 500), 0, false));
        auto p = std::make_unique<RecordingPage>();
        page = p.get();
        web->SetPage(std::move(p));
        project = doc.GetProject(0);
        Options().MapFile.clear();
    }
    void TearDown() override {
        Options().MapFile.clear();
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    CTask* AddTask(const std::wstring& name, const std::wstring& geometry, Argb color, const std::wstring& label = L"") {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        project->Tasks.AppendRoot(t);
        t->Name = name;
        std::wstring g = geometry;
        t->SetFieldText(CVexoWeb::MapDataField(t), g);
        t->ExtraForWrite().Bar.Color2 = color;
        if (!label.empty()) {
            std::wstring l = label;
            t->SetFieldText(491, l);
        }
        table.Objects.push_back(t);
        return t;
    }

    CVexoDoc doc;
    FakeView view;
    SelectingPart part;
    CurrentRows table;
    CProject* project = nullptr;
    wxFrame* frame = nullptr;
    AnsweringWeb* web = nullptr;
    RecordingPage* page = nullptr;
};

TEST(MapScript, ArgumentsAreStringLiteralsThatCannotEndEarly) {
    const std::wstring hostile = L"\");window.x=1;//";
    const std::string call = mapscript::BuildCall("addElementWithColor", {L"G", L"#ff0000", hostile});
    // The quote is escaped, so the text stays inside its literal.
    EXPECT_NE(call.find("\"\\\");window.x=1;//\""), std::string::npos) << call;
    EXPECT_EQ(mapscript::JsonString(L"a\nb</script>\u2028"), "\"a\\nb\\u003c/script\\u003e\\u2028\"");
    EXPECT_TRUE(mapscript::BuildCall("eval", {L"1"}).empty());
    EXPECT_TRUE(mapscript::BuildCall("alert", {}).empty());
}

TEST(MapScript, AnswersAreChecked) {
    EXPECT_EQ(mapscript::ReadAnswer(L"R12"), std::optional<std::wstring>(L"12"));
    EXPECT_EQ(mapscript::ReadAnswer(L"\"R1\\n2\""), std::optional<std::wstring>(L"1\n2"));
    EXPECT_FALSE(mapscript::ReadAnswer(L"M"));
    EXPECT_FALSE(mapscript::ReadAnswer(L"E"));
    EXPECT_FALSE(mapscript::ReadAnswer(L""));
    const std::pair<const wchar_t*, std::optional<int>> indexes[] = {
        {L"", 0}, {L"3", 3}, {L"-1", -1}, {L"1e3", std::nullopt}, {L"abc", std::nullopt}, {L"99999999999", std::nullopt}};
    for (const auto& [text, value] : indexes) EXPECT_EQ(mapscript::ParseIndex(text), value) << ToUtf8(text);
    EXPECT_EQ(mapscript::ParseCount(L"65539"), 3);
    EXPECT_FALSE(mapscript::ParseCount(L"-2"));
}

TEST(MapScript, OnlyHttpPagesAreTakenAndTheAreaIsEncoded) {
    std::wstring message;
    EXPECT_EQ(mapscript::PageAddress(L"", L"", &message), mapscript::DefaultPage());
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(mapscript::PageAddress(L"", L"A1", &message), mapscript::DefaultPage() + L"?area=A1");
    EXPECT_EQ(mapscript::PageAddress(L"https://maps.example/m.php", L"x y&z=#", &message),
              L"https://maps.example/m.php?area=x%20y%26z%3D%23");
    for (const wchar_t* bad : {L"javascript:alert(1)", L"file:///etc/passwd", L"lumora-map://map/index.html",
                               L"http://user:pw@host/x", L"data:text/html,hi"}) {
        message.clear();
        EXPECT_EQ(mapscript::PageAddress(bad, L"", &message), mapscript::DefaultPage()) << ToUtf8(bad);
        EXPECT_FALSE(message.empty()) << ToUtf8(bad);
    }
    EXPECT_EQ(mapscript::OriginOf(L"HTTPS://Maps.Example:8443/a?b"), "https://maps.example:8443");
    EXPECT_TRUE(mapscript::IsServableName(L"index.html"));
    for (const wchar_t* bad : {L"../x", L".hidden", L"a/b", L"", L"a%2fb"})
        EXPECT_FALSE(mapscript::IsServableName(bad)) << ToUtf8(bad);
}

TEST_F(MapViewTest, AllRowsPushEveryRowWithGeometryInItsColourAndLabel) {
    AddTask(L"a", L"POINT(1 1)", 0xFFFF0000u, L"Line1\\nLine2");
    AddTask(L"no geometry", L"", 0xFF00FF00u);
    AddTask(L"b", L"POINT(2 2)", 0xFF00FF00u);
    AddTask(L"c", L"LINE(3 3,4 4)", 0xFF0000FFu, L"\");window.x=1;//");
    web->SelectionOnly = 0;
    web->ShowElements();
    ASSERT_EQ(page->Navigations.size(), 1u);
    EXPECT_EQ(page->Navigations[0], mapscript::DefaultPage());
    ASSERT_FALSE(page->Calls.empty());
    EXPECT_EQ(page->Calls.front().name, "deleteAllFeatures");
    const std::vector<Call> added = page->Named("addElementWithColor");
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0].args, (std::vector<std::wstring>{L"POINT(1 1)", L"#ff0000", L"Line1\nLine2"}));
    EXPECT_EQ(added[1].args[1], L"#00ff00");
    EXPECT_EQ(added[2].args[2], L"\");window.x=1;//");
    EXPECT_EQ(web->ElementIndexes, (std::vector<int>{0, -1, 1, 2}));
    EXPECT_EQ(page->Named("setControls").at(0).args, std::vector<std::wstring>{L"0"});
    EXPECT_EQ(page->Named("showMap").size(), 1u);
    // The current row is selected on the map by its page index.
    table.Current = 2;
    web->SelectCurrentElement();
    EXPECT_EQ(page->Named("selectFeature").back().args, std::vector<std::wstring>{L"1"});
    // The selected rows only: each one, with or without geometry.
    page->Calls.clear();
    part.Selection = {table.Objects[1], table.Objects[3]};
    web->SelectionOnly = 1;
    web->ShowElements();
    const std::vector<Call> selected = page->Named("addElementWithColor");
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].args[0], L"");
    EXPECT_EQ(selected[1].args[0], L"LINE(3 3,4 4)");
    EXPECT_TRUE(page->Named("selectFeature").empty());
}

TEST_F(MapViewTest, TheFirstShowOpensThePageWithTheCurrentArea) {
    AddTask(L"a", L"A1", 0xFFFF0000u);
    table.Current = 0;
    web->ShowElements();
    ASSERT_EQ(page->Navigations.size(), 1u);
    EXPECT_EQ(page->Navigations[0], mapscript::DefaultPage() + L"?area=A1");
    web->ShowElements();
    EXPECT_EQ(page->Navigations.size(), 1u) << "opened once";
    web->OnAddress();
    web->ShowElements();
    EXPECT_EQ(page->Navigations.size(), 2u);
}

TEST_F(MapViewTest, ABadMapFileOpensTheBuiltInPageWithAMessage) {
    for (const wchar_t* bad : {L"javascript:alert(1)", L"file:///etc/passwd"}) {
        Options().MapFile = bad;
        web->OnAddress();
        web->Message.clear();
        web->ShowElements();
        EXPECT_EQ(page->Navigations.back(), mapscript::DefaultPage()) << ToUtf8(bad);
        EXPECT_FALSE(web->Message.empty()) << ToUtf8(bad);
    }
}

TEST_F(MapViewTest, GetStoresTheGeometryInOneStepAndUndoClearsIt) {
    CTask* a = AddTask(L"a", L"", 0xFFFF0000u);
    table.Current = 0;
    web->SelectionOnly = 0;
    web->ShowElements();
    page->Answers["getSelectedInd"] = L"-1";
    page->Answers["getElementCount"] = L"1";
    page->Geometry = [](const Call& c) { return L"POLY(" + c.args.at(0) + L")"; };
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(web->OnGet());
    EXPECT_EQ(CVexoWeb::MapData(a), L"POLY(0)");
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(page->Named("unselectFeatures").size(), 1u);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(CVexoWeb::MapData(a), L"");
}

TEST_F(MapViewTest, GetInSelectionModeJoinsTheGeometriesOrStoresNothing) {
    CTask* a = AddTask(L"a", L"old", 0xFFFF0000u);
    table.Current = 0;
    web->SelectionOnly = 1;
    web->ShowElements();
    page->Answers["getSelectedInd"] = L"0";
    page->Answers["getElementCount"] = L"3";
    page->Geometry = [](const Call& c) { return L"G" + c.args.at(0); };
    ASSERT_TRUE(web->OnGet());
    EXPECT_EQ(CVexoWeb::MapData(a), L"G0G1G2");
    // A page without the geometry function changes nothing and says so.
    const size_t steps = doc.UndoStack.size();
    page->Geometry = nullptr;
    page->Missing["getElementYKJ"] = L"";
    web->Message.clear();
    EXPECT_FALSE(web->OnGet());
    EXPECT_EQ(CVexoWeb::MapData(a), L"G0G1G2");
    EXPECT_EQ(doc.UndoStack.size(), steps);
    EXPECT_FALSE(web->Message.empty());
    // Geometry beyond the bound is refused.
    page->Missing.clear();
    page->Geometry = [](const Call&) { return std::wstring(mapscript::kMaxGeometry / 2 + 1, L'x'); };
    EXPECT_FALSE(web->OnGet());
    EXPECT_EQ(CVexoWeb::MapData(a), L"G0G1G2");
}

TEST_F(MapViewTest, GetOutOfRangeAndGoFindTheirRows) {
    AddTask(L"a", L"P1", 0xFFFF0000u);
    AddTask(L"b", L"P2", 0xFFFF0000u);
    table.Current = 0;
    web->SelectionOnly = 0;
    web->ShowElements();
    page->Answers["getSelectedInd"] = L"5";
    page->Answers["getElementCount"] = L"2";
    page->Geometry = [](const Call&) { return std::wstring(L"X"); };
    EXPECT_FALSE(web->OnGet());
    EXPECT_EQ(CVexoWeb::MapData(table.Objects[0]), L"P1");
    page->Answers["getSelectedInd2"] = L"1";
    web->OnGo();
    EXPECT_EQ(table.Current, 1);
    page->Answers["getSelectedInd2"] = L"not a number";
    web->OnGo();
    EXPECT_EQ(table.Current, 1);
}

TEST_F(MapViewTest, TheSettingsKeepTheSelectionSwitchFromRevision160) {
    web->SelectionOnly = 0;
    const Image img = SaveImage(160, [&](CVexoArchive& ar) { web->SerializeSettings(ar); });
    EXPECT_EQ(img.main.size(), 4u);
    web->SelectionOnly = 1;
    LoadImage(img, [&](CVexoArchive& ar) { web->SerializeSettings(ar); });
    EXPECT_EQ(web->SelectionOnly, 0);
    const Image old = SaveImage(159, [&](CVexoArchive& ar) { web->SerializeSettings(ar); });
    EXPECT_TRUE(old.main.empty());
    web->SelectionOnly = 1;
    LoadImage(old, [&](CVexoArchive& ar) { web->SerializeSettings(ar); });
    EXPECT_EQ(web->SelectionOnly, 1);
}

}  // namespace

namespace {

TEST_F(MapViewTest, TheBarsMenuRunsGoGetMapAddressAndRoute) {
    AddTask(L"a", L"POINT(1 1)", 0xFFFF0000u);
    table.Current = 0;
    web->ShowElements();
    ASSERT_EQ(page->Navigations.size(), 1u);
    // The bar's button opens the map's own menu, not the Gantt's palette.
    web->Answer = 0;
    EXPECT_TRUE(web->RunChartCommand(194));
    std::vector<std::pair<int, std::wstring>> items;
    for (const CMenuNode& n : web->Shown.Items)
        if (n.Id > 0) items.emplace_back(n.Id, n.Text);
    const std::vector<std::pair<int, std::wstring>> expected = {
        {33743, L"Go"}, {33827, L"Get"}, {33830, L"Map"}, {33831, L"Address"}, {33832, L"Route"}};
    EXPECT_EQ(items, expected);
    for (const CMenuNode& n : web->Shown.Items)
        if (n.Id > 0) { EXPECT_TRUE(n.Enabled) << n.Id; }
    // Map pushes the rows again.
    web->SelectionOnly = 0;
    page->Calls.clear();
    web->Answer = CVexoWeb::CmdMap;
    web->RunChartCommand(194);
    EXPECT_EQ(page->Named("addElementWithColor").size(), 1u);
    // Address and Route look the current cell up and open the page again.
    for (int command : {CVexoWeb::CmdAddress, CVexoWeb::CmdRoute}) {
        const int lookups = part.Grid.Lookups;
        const size_t opened = page->Navigations.size();
        web->Answer = command;
        web->RunChartCommand(194);
        EXPECT_EQ(part.Grid.Lookups, lookups + 1) << command;
        web->ShowElements();
        EXPECT_EQ(page->Navigations.size(), opened + 1) << command;
    }
}

TEST_F(MapViewTest, TheInformationBarShowsTheGanttLegend) {
    const bool info = IsElementInfoShown();
    SetElementInfoShown(true);
    project->DefaultTask.ExtraForWrite().Bar.SetColor(0xFF00C000u);
    project->DefaultTask.ExtraForWrite().Bar.Outline.Width = 0;
    web->Data.LegendMode = 0;
    const int height = web->GetClientSize().y;
    const float s = GetScreenScaleFactor();
    // The first swatch of the legend, as the Gantt chart draws it.
    const int x = static_cast<int>(static_cast<float>(web->LegendIndent) + 50 * s + 9 * s);
    const int y = static_cast<int>(static_cast<float>(height) - 20 * s + 9 * s);
    wxImage shown = web->Snapshot().ConvertToImage();
    KeepScreenshot(shown, "map-info-bar-legend");
    const Rgba swatch = PixelOf(shown, x, y);
    EXPECT_TRUE(swatch.g > 150 && swatch.r < 80 && swatch.b < 80) << int(swatch.r) << "," << int(swatch.g);
    web->ShowLegend = false;
    const Rgba plain = PixelOf(web->Snapshot().ConvertToImage(), x, y);
    EXPECT_TRUE(plain.r > 240 && plain.g > 240 && plain.b > 240) << "no legend: the bar stays white";
    SetElementInfoShown(info);
}

}  // namespace
