#include "SiteByInput.h"

#include <gtest/gtest.h>

#include <system_error>

#include "AppMenuFiles.h"
#include "TwoPartSample.h"
#include "WindowSteps.h"

namespace lumora::test::window {

namespace {
constexpr int kOk = 5100;
constexpr int kCreatePlacesButton = 96, kPrefix = 200, kCount = 220;
constexpr int kLinkFinishToStart = 33174;
constexpr int kLagField = 13, kPoolName = 15;

bool WaitForType(Program& lumora, int part, int type) {
    return WaitUntil([&] { return lumora.Part(part).type == type; });
}
}  // namespace

const std::vector<std::string>& SiteKinds() {
    static const std::vector<std::string> kinds = {"Formwork", "Rebar", "Concrete", "Walls", "Pipes", "Paint"};
    return kinds;
}

int ColumnX(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

void ShowDataType(Program& lumora, int downs, int type) {
    const PartInfo part = lumora.Part(0);
    if (part.type == type) return;
    const auto button = lumora.FindWindow("CVexoImageBtn", {}, [&](const WindowInfo& w) {
        return w.name == L"DataTypeButton" && part.rect.Contains(w.rect.Centre());
    });
    ASSERT_TRUE(button) << "the data-type button";
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < downs; ++k) lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForType(lumora, 0, type)) << "the part shows data type " << type;
}

bool SaveAs(Program& lumora, const fs::path& file, bool named, const std::string& shot) {
    std::error_code ec;
    const auto before = fs::exists(file) ? fs::last_write_time(file, ec) : fs::file_time_type{};
    lumora.Key("ctrl+s");
    if (!named) {
        ChooseFile(lumora, file, true, shot);
        if (::testing::Test::HasFatalFailure()) return false;
    }
    return WaitUntil([&] {
        return fs::exists(file) && fs::last_write_time(file, ec) != before && !lumora.State().modified;
    });
}

void BuildSiteByInput(Program& lumora, int& steps, const std::string& shots) {
    // --- Six kinds of work typed into the task-pool table ---
    ASSERT_NO_FATAL_FAILURE(ShowDataType(lumora, 4, 3));
    ++steps;
    for (const std::string& kind : SiteKinds()) {
        const PartInfo part = lumora.Part(0);
        const int nameX = ColumnX(part, kPoolName);
        ASSERT_GT(nameX, 0) << "the pool table shows names";
        const int rowHeight = part.rows.empty() ? 18 : part.rows.back().h;
        const int y = part.rows.empty() ? part.grid.y + 40 + rowHeight / 2 : part.rows.back().MidY() + rowHeight;
        lumora.Click({nameX, y});
        lumora.Type(kind);
        lumora.Key("Return");
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << kind << ": one step";
    }
    ASSERT_EQ(lumora.Part(0).rowCount, 6);
    lumora.Screenshot(shots + "-pools");

    // --- The pools' menu: add tasks to places, the places made first ---
    PartInfo pools = lumora.Part(0);
    const int poolX = ColumnX(pools, kPoolName);
    lumora.Click({poolX, pools.rows.front().MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Shift_L", {poolX, pools.rows.back().MidY()});
    lumora.Click({poolX, pools.rows.back().MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("t");
    lumora.Key("p");
    ASSERT_TRUE(WaitForDialog(lumora, "CInsertTasksDlg")) << "the pool menu opens the insert-tasks dialog";
    auto create = DialogControl(lumora, "CInsertTasksDlg", kCreatePlacesButton);
    ASSERT_TRUE(create && create->enabled) << "no places yet";
    lumora.Click(create->rect.Centre());
    ASSERT_TRUE(WaitForDialog(lumora, "CCreatePlacesDlg"));
    TypeInto(lumora, "CCreatePlacesDlg", kPrefix, "B");
    TypeInto(lumora, "CCreatePlacesDlg", kCount, "3");
    TypeInto(lumora, "CCreatePlacesDlg", kPrefix + 1, "F");
    TypeInto(lumora, "CCreatePlacesDlg", kCount + 1, "5");
    lumora.Screenshot(shots + "-create-places");
    auto ok = DialogControl(lumora, "CCreatePlacesDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "the places are one step";
    ASSERT_TRUE(WaitForDialog(lumora, "CInsertTasksDlg"));
    lumora.Screenshot(shots + "-insert-tasks");
    ok = DialogControl(lumora, "CInsertTasksDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "the tasks are one step";
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CInsertTasksDlg"); }));

    // --- The kinds chained on each floor: the floors' rows, Link FS ---
    ASSERT_NO_FATAL_FAILURE(ShowDataType(lumora, 9, 7));
    ++steps;
    PartInfo places = lumora.Part(0);
    ASSERT_EQ(places.rowCount, 18) << "three buildings and their floors";
    const int placeX = ColumnX(places, 14) > 0 ? ColumnX(places, 14) : places.columns.back().x + 10;
    bool first = true;
    for (const Row& r : places.rows) {
        if (r.name.find(L'F') == std::wstring::npos) continue;
        if (first) {
            lumora.Click({placeX, r.MidY()});
            lumora.Key("Escape");
            first = false;
        } else {
            lumora.ClickWith("Control_L", {placeX, r.MidY()});
        }
    }
    lumora.Screenshot(shots + "-floors-selected");
    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
    const RibbonElement link = lumora.RibbonButton(kLinkFinishToStart);
    ASSERT_TRUE(link.enabled);
    lumora.Click(link.rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "the floors' links are one step";

    // --- One lag typed into the link table ---
    ASSERT_NO_FATAL_FAILURE(ShowDataType(lumora, 7, 8));
    ++steps;
    const PartInfo links = lumora.Part(0);
    ASSERT_FALSE(links.rows.empty());
    // The link's row made current, its lag typed into the properties pane.
    lumora.Click({links.columns.front().x + links.columns.front().w / 2, links.rows.front().MidY()});
    TypeIntoPane(lumora, kLagField, "2");
    ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "the lag is one step, not " << lumora.State().undo - steps + 1;
    lumora.Screenshot(shots + "-lag");
}

}  // namespace lumora::test::window
