#include <algorithm>
#include <chrono>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

#include "GuiTestEnvironment.h"
#include "TempFolder.h"
#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/MainFrame.h"
#include "ui/ribbon/RibbonLayout.h"
#include "ui/ribbon/VexoRibbon.h"
#include "views/ViewGlobals.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

const RibbonItem* Sub(const RibbonLayout& layout, int id) { return FindLayoutItem(layout, id); }

// A host whose user level shows only the keys of a set (all when `all`).
class GateHost : public IFrameHost {
public:
    explicit GateHost(const TempFolder& folder)
        : profile(folder.File("user.bin"), folder.File("defaults.bin"), folder.File("machine.bin")),
          data(folder.path.wstring() + L"/") {}
    void AddMainFrame(IMainFrame*) override {}
    void RemoveMainFrame(IMainFrame*) override {}
    void SetMainWindow(IMainFrame*) override {}
    int FrameCount() const override { return 1; }
    void SetSplashStatus(const std::wstring&) override {}
    int UserLevel() const override { return 0; }
    bool IsUserLevelVisible(const std::wstring& key) const override { return all || shown.count(key) > 0; }
    std::wstring UserLevelName() const override { return {}; }
    IProfile& Profile() override { return profile; }
    bool IsClosing() const override { return false; }
    void SetClosing(bool) override {}
    std::unique_ptr<CVexoDoc> NewDocument() override { return nullptr; }
    std::wstring CommonDataFolder() const override { return data; }
    bool all = true;
    std::set<std::wstring> shown;
    CFileProfile profile;
    std::wstring data;
};

std::unique_ptr<CVexoDoc> NewDocument() {
    auto doc = std::make_unique<CVexoDoc>();
    doc->OnNewDocument();
    doc->CreateDefaultProject();
    return doc;
}

std::vector<fs::path> Bitmaps(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".bmp") out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(RibbonLayoutTest, LayoutRulesAsATable) {
    struct Case {
        const char* what;
        RibbonInputs in;
        std::function<void(const RibbonLayout&)> check;
    };
    auto only = [](std::set<std::wstring> keys) {
        return [keys](const std::wstring& k) { return keys.count(k) > 0; };
    };
    RibbonInputs none;
    none.IsVisible = only({});
    RibbonInputs importOnly;
    importOnly.IsVisible = only({L"ShowImportOnMainMenu"});
    importOnly.Templates = {L"a.ptr", L"b.ptr", L"c.ptr"};
    RibbonInputs help;
    help.HelpLines = {L"Manual;manual.pdf", L"Guides", L"one;two;three", L"", L"Web;https://example.invalid/"};
    RibbonInputs problem = none;
    problem.ProblemReport = true;
    RibbonInputs columnsOff;
    columnsOff.IsVisible = [](const std::wstring& k) { return k != L"ShowColumnPanelInRibbonHome"; };
    RibbonInputs models;
    models.Models = {L"zeta.vxd", L"alpha.vxt"};
    const Case cases[] = {
        {"every panel key off: no category", none,
         [](const RibbonLayout& l) {
             EXPECT_TRUE(l.Categories.empty());
             // The application menu's fixed items stay, its gated ones go.
             EXPECT_TRUE(Sub(l, 57601));
             EXPECT_FALSE(Sub(l, 33592));
             EXPECT_FALSE(Sub(l, 33779));
         }},
        {"all keys on: six categories in order", RibbonInputs{},
         [](const RibbonLayout& l) {
             std::vector<std::wstring> names;
             for (const RibbonCategory& c : l.Categories) names.push_back(c.Name);
             EXPECT_EQ(names, (std::vector<std::wstring>{L"Home", L"Format", L"Desktop", L"View", L"Edit", L"Project"}));
             const std::vector<int> ids = LayoutCommands(l);
             for (int id : {57643, 57644, 33259, 33260, 33594, 33604, 34961, 33809})
                 EXPECT_TRUE(Has(ids, id)) << id;
             EXPECT_EQ(Sub(l, 33809)->Choices[static_cast<size_t>(Sub(l, 33809)->Selected)], L"11");
             // Without EnableXMLUpdate the update list holds only 34692.
             ASSERT_EQ(Sub(l, 33771)->Menu.size(), 1u);
             EXPECT_EQ(Sub(l, 33771)->Menu[0].Id, 34692);
             // One user level: no user-level button.
             EXPECT_FALSE(Has(ids, 34886));
         }},
        {"import shown, export hidden: three templates", importOnly,
         [](const RibbonLayout& l) {
             ASSERT_TRUE(Sub(l, 33592));
             EXPECT_FALSE(Sub(l, 33501));
             std::vector<int> ids;
             for (const RibbonItem& i : Sub(l, 33592)->Menu)
                 if (i.Id >= 49409) ids.push_back(i.Id);
             EXPECT_EQ(ids, (std::vector<int>{49409, 49410, 49411}));
         }},
        {"a help line of three parts is a separator, the index goes on", help,
         [](const RibbonLayout& l) {
             const std::vector<RibbonItem>& list = Sub(l, 57670)->Menu;
             ASSERT_EQ(list.size(), 5u);
             EXPECT_EQ(list[0].Id, 9800);
             EXPECT_EQ(list[0].Label, L"Manual");
             EXPECT_EQ(list[1].Type, RibbonItem::Kind::Header);
             EXPECT_EQ(list[1].Id, 9801);
             EXPECT_EQ(list[2].Type, RibbonItem::Kind::Separator);
             EXPECT_EQ(list[3].Type, RibbonItem::Kind::Separator);
             EXPECT_EQ(list[4].Id, 9804);
         }},
        {"no help list: no help item", RibbonInputs{}, [](const RibbonLayout& l) { EXPECT_FALSE(Sub(l, 9800)); }},
        {"the problem panel keeps Home", problem,
         [](const RibbonLayout& l) {
             ASSERT_EQ(l.Categories.size(), 1u);
             EXPECT_EQ(l.Categories[0].Name, L"Home");
             EXPECT_EQ(l.Categories[0].Panels.back().Items[0].Id, 33903);
         }},
        {"columns off: the rows' size buttons take B and B+1", columnsOff,
         [](const RibbonLayout& l) {
             EXPECT_EQ(Sub(l, 34045)->Small, 31);
             EXPECT_EQ(Sub(l, 34046)->Small, 32);
         }},
        {"models in the folder's order, with extensions", models,
         [](const RibbonLayout& l) {
             const std::vector<RibbonItem>& list = Sub(l, 57600)->Menu;
             ASSERT_EQ(list.size(), 6u);
             EXPECT_EQ(list[2].Label, L"zeta.vxd");
             EXPECT_EQ(list[2].Id, 49153);
             EXPECT_EQ(list[3].Id, 49154);
             // A window of its own comes after the models.
             EXPECT_EQ(list[5].Id, 57613);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(BuildRibbonLayout(c.in));
    }
}

TEST(RibbonLayoutTest, TheQuickAccessStripStartsWithSavePreviewUndoAndKeepsItsCommandsLater) {
    EXPECT_EQ(QuickAccessCommands(true, {1, 2}), (std::vector<int>{57603, 57609, 57643}));
    EXPECT_EQ(QuickAccessCommands(false, {57603, 33259}), (std::vector<int>{57603, 33259}));
}

struct RibbonFrame : public ::testing::Test {
    void TearDown() override {
        if (frame) frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    TempFolder folder{"lumora_ribbon"};
    GateHost host{folder};
    CMainFrame* frame = nullptr;
};

TEST_F(RibbonFrame, CategoriesWriteTheirImageFilesOnlyWhenTheyStand) {
    frame = new CMainFrame(host, NewDocument());
    EXPECT_EQ(Bitmaps(folder.path).size(), 12u);
    for (const fs::path& p : Bitmaps(folder.path)) fs::remove(folder.path / p);
    // Every panel key off: no category, no image file.
    host.all = false;
    frame->BuildRibbon(false);
    EXPECT_EQ(frame->Ribbon()->GetPageCount(), 0u);
    EXPECT_TRUE(Bitmaps(folder.path).empty());
    // Only View's period panel: one category, its two files.
    host.shown = {L"ShowPeriodPanelInRibbonView"};
    frame->BuildRibbon(false);
    EXPECT_EQ(frame->Ribbon()->GetPageCount(), 1u);
    EXPECT_EQ(Bitmaps(folder.path), (std::vector<fs::path>{"ViewBig.bmp", "ViewSmall.bmp"}));
    const wxImage small(wxString((folder.path / "ViewSmall.bmp").string()), wxBITMAP_TYPE_BMP);
    EXPECT_EQ(small.GetHeight(), 16);
    EXPECT_EQ(small.GetWidth(), 16 * frame->Ribbon()->Layout().Categories[0].ImageCount);
}

// The image files again at a build only when one is missing or holds
// other bytes: the others keep their time stamps.
TEST_F(RibbonFrame, ImageFilesAreWrittenOnlyWhenMissingOrChanged) {
    frame = new CMainFrame(host, NewDocument());
    const std::vector<fs::path> files = Bitmaps(folder.path);
    ASSERT_EQ(files.size(), 12u);
    auto read = [&](const fs::path& name) {
        std::ifstream in(folder.path / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::map<fs::path, std::string> bytes;
    for (const fs::path& f : files) bytes[f] = read(f);
    const fs::file_time_type old = fs::last_write_time(folder.path / files[0]) - std::chrono::hours(24 * 365);
    auto age = [&] {
        for (const fs::path& f : files) fs::last_write_time(folder.path / f, old);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::set<fs::path> rewritten;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, {}},
        {"one removed", [&] { fs::remove(folder.path / "HomeBig.bmp"); }, {"HomeBig.bmp"}},
        {"one cut short, one of other bytes",
         [&] {
             std::ofstream(folder.path / "ViewSmall.bmp", std::ios::binary | std::ios::trunc) << "BM";
             std::string other = bytes["EditBig.bmp"];
             other[other.size() / 2] ^= 0x5A;
             std::ofstream(folder.path / "EditBig.bmp", std::ios::binary | std::ios::trunc) << other;
         },
         {"ViewSmall.bmp", "EditBig.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        age();
        c.change();
        frame->BuildRibbon(false);
        ASSERT_EQ(Bitmaps(folder.path), files);
        for (const fs::path& f : files) {
            EXPECT_EQ(read(f), bytes[f]) << f;
            EXPECT_EQ(fs::last_write_time(folder.path / f) != old, c.rewritten.count(f) > 0) << f;
        }
    }
}

// The panels of a category are built when it is first shown: the first at
// once, each other at its first showing, with every panel, button, box and
// gallery of its layout (a built category answers from its windows); what
// the frame asks of a button answers the same before.
TEST_F(RibbonFrame, EachCategoryIsBuiltWhenFirstShownWithAllItsElements) {
    frame = new CMainFrame(host, NewDocument());
    CVexoRibbon& ribbon = *frame->Ribbon();
    const std::vector<RibbonCategory> categories = ribbon.Layout().Categories;
    ASSERT_EQ(categories.size(), 6u);
    ASSERT_EQ(ribbon.GetPageCount(), categories.size());
    auto barButton = [](const RibbonItem& i) {
        return !i.Tool && (i.Type == RibbonItem::Kind::Button || i.Type == RibbonItem::Kind::Check);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first build" : "a rebuild");
        EXPECT_EQ(ribbon.GetActivePage(), 0);
        for (size_t k = 0; k < categories.size(); ++k) EXPECT_EQ(ribbon.PageBuilt(k), k == 0) << k;
        for (size_t k = 0; k < categories.size(); ++k) {
            const RibbonCategory& c = categories[k];
            SCOPED_TRACE(testing::Message() << "category " << std::string(c.Name.begin(), c.Name.end()));
            wxRibbonPage* page = ribbon.GetPage(static_cast<int>(k));
            ASSERT_TRUE(page);
            if (k > 0) {
                EXPECT_TRUE(page->GetChildren().empty()) << "nothing built before it is shown";
            }
            for (const RibbonPanel& p : c.Panels)
                for (const RibbonItem& i : p.Items)
                    EXPECT_TRUE(!barButton(i) || ribbon.HasButton(i.Id)) << i.Id << " before";
            ASSERT_TRUE(ribbon.SetActivePage(k));
            EXPECT_TRUE(ribbon.PageBuilt(k));
            EXPECT_EQ(ribbon.GetActivePage(), static_cast<int>(k));
            std::vector<std::wstring> labels, expected;
            for (wxWindow* w : page->GetChildren())
                if (auto* panel = wxDynamicCast(w, wxRibbonPanel)) labels.push_back(panel->GetLabel().ToStdWstring());
            for (const RibbonPanel& p : c.Panels) expected.push_back(p.Label);
            EXPECT_EQ(labels, expected);
            for (const RibbonPanel& p : c.Panels)
                for (const RibbonItem& i : p.Items) {
                    EXPECT_TRUE(!barButton(i) || ribbon.HasButton(i.Id)) << i.Id;
                    EXPECT_TRUE(i.Type != RibbonItem::Kind::Combo || ribbon.FindCombo(i.Id)) << i.Id;
                    EXPECT_TRUE(i.Type != RibbonItem::Kind::Gallery ||
                                ribbon.FindGallery(static_cast<GalleryKind>(i.Gallery)))
                        << i.Gallery;
                }
        }
        frame->BuildRibbon(false);
    }
    EXPECT_FALSE(ribbon.HasButton(4242)) << "no such command";
}

// Every command of every category, the print preview's too, shows a
// picture that says it (the theme's or the program's own), none a strip's
// coloured tile; so does each of them put on the quick-access strip.
TEST_F(RibbonFrame, NoCommandShowsAColouredTileInACategoryOrTheQuickAccessStrip) {
    frame = new CMainFrame(host, NewDocument());
    CVexoRibbon& ribbon = *frame->Ribbon();
    const RibbonLayout layout = ribbon.Layout();
    std::vector<int> all;
    for (const RibbonCategory& c : layout.Categories)
        for (const RibbonPanel& p : c.Panels)
            for (const RibbonItem& i : p.Items)
                if (i.Type == RibbonItem::Kind::Button || i.Type == RibbonItem::Kind::Check) all.push_back(i.Id);
    ASSERT_GT(all.size(), 150u);
    ribbon.Build(layout, all);
    for (size_t k = 0; k < ribbon.GetPageCount(); ++k) ASSERT_TRUE(ribbon.SetActivePage(k));
    ribbon.AddPrintPreviewCategory();
    std::string listed;
    for (const auto& [id, group] : ribbon.TiledCommands()) {
        const RibbonItem* item = FindLayoutItem(ribbon.Layout(), id);
        listed += "  " + std::to_string(id) + " " + ToUtf8(group) + " / " + (item ? ToUtf8(item->Label) : "?") + "\n";
    }
    EXPECT_TRUE(listed.empty()) << "shown as a tile:\n" << listed;
}

// A box of a category not built yet keeps what the views tell it and shows
// it when built; the line boxes are filled for the current rows then.
TEST_F(RibbonFrame, TheBoxesOfACategoryBuiltLaterShowWhatTheyWereTold) {
    frame = new CMainFrame(host, NewDocument());
    CVexoRibbon& ribbon = *frame->Ribbon();
    ASSERT_FALSE(ribbon.FindCombo(7000));
    int selected = -2;
    ASSERT_TRUE(GetRibbonSelection(7000, selected));
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(SelectRibbonItem(7000, 3));
    EXPECT_TRUE(SelectRibbonItem(7000, 99)) << "out of range: kept";
    ASSERT_TRUE(GetRibbonSelection(7000, selected));
    EXPECT_EQ(selected, 3);
    EXPECT_FALSE(SelectRibbonItem(4242, 1));
    ASSERT_TRUE(ribbon.ShowCategory(L"View"));
    ASSERT_TRUE(ribbon.FindCombo(7000));
    EXPECT_EQ(ribbon.FindCombo(7000)->GetSelection(), 3);
    ASSERT_FALSE(ribbon.FindCombo(34050));
    ASSERT_TRUE(ribbon.ShowCategory(L"Format"));
    for (int id : {34050, 34051}) {
        ASSERT_TRUE(ribbon.FindCombo(id)) << id;
        EXPECT_EQ(ribbon.FindCombo(id)->GetCount(), 5u) << id << ": the task lists";
    }
    EXPECT_FALSE(ribbon.ShowCategory(L"Nothing"));
}

TEST(RibbonLayoutTest, ThePrintPreviewCategoryHoldsItsPanelsInOrder) {
    const RibbonCategory c = PrintPreviewCategory();
    ASSERT_EQ(c.Panels.size(), 4u);
    std::vector<int> ids;
    const RibbonItem* zoom = nullptr;
    const RibbonItem* mail = nullptr;
    for (const RibbonPanel& p : c.Panels)
        for (const RibbonItem& i : p.Items) {
            ids.push_back(i.Id);
            if (i.Id == 1076) zoom = &i;
            if (i.Id == 1072) mail = &i;
            if (i.Type == RibbonItem::Kind::Edit) {
                EXPECT_EQ(i.Text, L"1") << i.Id;
                EXPECT_EQ(i.Min, 1) << i.Id;
                EXPECT_EQ(i.Max, 1000) << i.Id;
            }
            EXPECT_EQ(i.Label.find(L'&') != std::wstring::npos, i.Id == 1072) << i.Id << " carries no ampersand";
        }
    const std::vector<int> expected{58116, 57605, 1072, 33959, 58117, 58118, 58113, -1, 1076, 1089, 1080, 58114,
                                    58115, -1, 58112, 1001, 1000, 1071, -1, 33259, 33260, 1075, 1077, 33775, 33885,
                                    57634, 506, -1, 33975, 33976, 33977};
    EXPECT_EQ(ids, expected);
    ASSERT_NE(zoom, nullptr);
    ASSERT_EQ(zoom->Choices.size(), 18u);
    EXPECT_EQ(zoom->Choices.front(), L"10 %");
    EXPECT_EQ(zoom->Choices[14], L"150 %");
    EXPECT_EQ(zoom->Choices[15], L"200 %");
    EXPECT_EQ(zoom->Choices.back(), L"400 %");
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->Label, L"PDF & EMAIL");
}

TEST_F(RibbonFrame, ThePreviewCategoryIsBuiltOnceAndStandsAloneWhileShown) {
    frame = new CMainFrame(host, NewDocument());
    CVexoRibbon& ribbon = *frame->Ribbon();
    const size_t pages = ribbon.GetPageCount();
    ASSERT_GE(pages, 2u);
    const int preview = ribbon.AddPrintPreviewCategory();
    EXPECT_EQ(preview, static_cast<int>(pages));
    EXPECT_EQ(ribbon.AddPrintPreviewCategory(), preview) << "a second call answers the category built";
    EXPECT_EQ(ribbon.GetPageCount(), pages + 1);
    EXPECT_FALSE(ribbon.IsPageShown(static_cast<size_t>(preview)));
    ribbon.SetActivePage(1);
    frame->ShowPrintPreviewCategory(true);
    EXPECT_TRUE(frame->PreviewShown);
    for (size_t i = 0; i < ribbon.GetPageCount(); ++i)
        EXPECT_EQ(ribbon.IsPageShown(i), static_cast<int>(i) == preview) << i;
    EXPECT_EQ(ribbon.GetActivePage(), preview);
    EXPECT_EQ(ribbon.BoxText(1089), L"1");
    // The boxes take whole numbers of 1 to 1000; others keep the last.
    ribbon.SetBoxText(1089, L"12");
    EXPECT_EQ(ribbon.BoxText(1089), L"12");
    for (const wchar_t* bad : {L"0", L"5000", L"abc", L""}) {
        ribbon.SetBoxText(1089, bad);
        EXPECT_EQ(ribbon.BoxText(1089), L"12") << bad;
    }
    // A rebuild while the preview shows keeps it shown.
    frame->BuildRibbon(false);
    EXPECT_TRUE(ribbon.PrintPreviewShown());
    EXPECT_EQ(ribbon.GetPageCount(), pages + 1);
    frame->ShowPrintPreviewCategory(false);
    EXPECT_FALSE(frame->PreviewShown);
    for (size_t i = 0; i < ribbon.GetPageCount(); ++i)
        EXPECT_EQ(ribbon.IsPageShown(i), static_cast<int>(i) != preview) << i;
    EXPECT_EQ(ribbon.GetActivePage(), 1) << "the page shown before the preview";
}

TEST_F(RibbonFrame, ARebuildKeepsAUserAddedQuickAccessCommandAndTheFirstBuildResets) {
    frame = new CMainFrame(host, NewDocument());
    EXPECT_EQ(frame->Ribbon()->QuickAccess(), (std::vector<int>{57603, 57609, 57643}));
    frame->Ribbon()->AddQuickAccess(33259);
    frame->BuildRibbon(false);
    EXPECT_EQ(frame->Ribbon()->QuickAccess(), (std::vector<int>{57603, 57609, 57643, 33259}));
    frame->Ribbon()->RemoveQuickAccess(57609);
    frame->BuildRibbon(false);
    EXPECT_EQ(frame->Ribbon()->QuickAccess(), (std::vector<int>{57603, 57643, 33259}));
    frame->BuildRibbon(true);
    EXPECT_EQ(frame->Ribbon()->QuickAccess(), (std::vector<int>{57603, 57609, 57643}));
}

TEST_F(RibbonFrame, AnIdWithoutAHandlerShowsDisabledAndTheSharedRulesHold) {
    auto doc = NewDocument();
    CVexoDoc* d = doc.get();
    frame = new CMainFrame(host, std::move(doc));
    // No handler anywhere: disabled.
    EXPECT_FALSE(frame->CommandState(57637).Enabled);
    // The frame's own handlers: exit always, close (pre-handled), the
    // project start while the document takes edits and no preview shows.
    EXPECT_TRUE(frame->CommandState(57665).Enabled);
    EXPECT_TRUE(frame->CommandState(57602).Enabled);
    EXPECT_TRUE(frame->CommandState(33672).Enabled);
    (void)d;
    frame->PreviewShown = true;
    EXPECT_FALSE(frame->CommandState(33672).Enabled);
    EXPECT_FALSE(frame->CommandState(57604).Enabled);
    frame->PreviewShown = false;
    EXPECT_TRUE(frame->CommandState(57604).Enabled);
}

// The ribbon's own tip: the frame's picture of the command beside the
// title and description where the frame keeps one (the application button's
// 33066), no room for one elsewhere; it goes on Hide and when its element's
// window went before the delay ended.
TEST_F(RibbonFrame, TheTipShowsTheFramesPictureOfItsCommandAndNoRoomForNone) {
    frame = new CMainFrame(host, NewDocument());
    frame->Show();
    CVexoRibbon& ribbon = *frame->Ribbon();
    CRibbonTip& tip = ribbon.HoverTip();
    wxWindow* app = ribbon.ApplicationButton();
    ASSERT_NE(app, nullptr);
    struct Case {
        int id;
        bool picture;
    };
    for (const Case& c : {Case{33066, true}, Case{33026, true}, Case{57603, false}}) {
        SCOPED_TRACE(c.id);
        tip.Hover(app, wxRect(app->GetClientSize()), c.id, L"Title", L"First line\nSecond line");
        EXPECT_FALSE(tip.State().Visible) << "only after the delay";
        ASSERT_TRUE(tip.ShowNow());
        const CRibbonTip::Shown shown = tip.State();
        EXPECT_TRUE(shown.Visible);
        EXPECT_EQ(shown.Id, c.id);
        EXPECT_EQ(shown.Title, L"Title");
        const wxBitmap* picture = frame->GetCommandImage(c.id);
        ASSERT_EQ(picture != nullptr, c.picture);
        if (c.picture) {
            EXPECT_EQ(shown.PictureRect.GetSize(), picture->GetSize());
            EXPECT_TRUE(shown.Rect.Contains(shown.PictureRect));
        } else {
            EXPECT_TRUE(shown.PictureRect.IsEmpty()) << "no room for a picture";
        }
        // Below the element.
        EXPECT_GT(shown.Rect.y, app->GetScreenRect().GetBottom());
        tip.Hide();
        EXPECT_FALSE(tip.State().Visible);
    }
    // The same texts without a picture make a narrower tip.
    tip.Hover(app, wxRect(app->GetClientSize()), 33066, L"Title", L"Text");
    ASSERT_TRUE(tip.ShowNow());
    const int withPicture = tip.State().Rect.width;
    tip.Hover(app, wxRect(app->GetClientSize()), 57603, L"Title", L"Text");
    ASSERT_TRUE(tip.ShowNow());
    EXPECT_LT(tip.State().Rect.width, withPicture);
    tip.Hide();
    // An element whose window goes before the delay ends shows nothing.
    auto* gone = new wxWindow(&ribbon, wxID_ANY, wxPoint(0, 0), wxSize(20, 20));
    tip.Hover(gone, wxRect(0, 0, 20, 20), 33066, L"Title", {});
    gone->Destroy();
    EXPECT_FALSE(tip.ShowNow());
    EXPECT_FALSE(tip.State().Visible);
}

// A button's tip texts: the label and the command's description; only the
// label without descriptions, nothing without tooltips.
TEST_F(RibbonFrame, TheTipTextsFollowTheTooltipSettings) {
    frame = new CMainFrame(host, NewDocument());
    CVexoRibbon& ribbon = *frame->Ribbon();
    const RibbonItem* item = FindLayoutItem(ribbon.Layout(), 57603);
    ASSERT_NE(item, nullptr);
    const std::wstring kept = LoadResString(57603);
    struct Case {
        std::wstring resource, description;
    };
    const Case cases[] = {
        {item->Label + L"\nSaves the document", L"Saves the document"},
        {L"Saves the document", L"Saves the document"},
        {item->Label, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.resource));
        SetResString(57603, c.resource);
        EXPECT_EQ(ribbon.TipTexts(*item), std::make_pair(item->Label, c.description));
        EXPECT_EQ(ribbon.TooltipOf(*item), c.description.empty() ? item->Label : item->Label + L"\n" + c.description);
    }
    SetResString(57603, item->Label + L"\nSaves the document");
    ribbon.TooltipDescriptions = false;
    EXPECT_EQ(ribbon.TipTexts(*item), std::make_pair(item->Label, std::wstring()));
    ribbon.ShowTooltips = false;
    EXPECT_EQ(ribbon.TipTexts(*item), std::make_pair(std::wstring(), std::wstring()));
    SetResString(57603, kept);
}

// The index of a category by its name; the page count when none.
size_t PageOf(const CVexoRibbon& ribbon, const std::wstring& name) {
    const auto& c = ribbon.Layout().Categories;
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].Name == name) return i;
    return c.size();
}

TEST_F(RibbonFrame, TheFontListArrivesFromItsThreadAndARibbonThatWentTakesNone) {
    frame = new CMainFrame(host, NewDocument());
    CVexoRibbon& ribbon = *frame->Ribbon();
    EXPECT_FALSE(ribbon.FindCombo(33800)) << "the Format category is built when first shown";
    ribbon.SetActivePage(PageOf(ribbon, L"Format"));
    wxComboBox* fonts = ribbon.FindCombo(33800);
    ASSERT_TRUE(fonts);
    for (int k = 0; k < 100 && fonts->GetCount() == 0; ++k) {
        wxMilliSleep(50);
        wxTheApp->ProcessPendingEvents();
    }
    EXPECT_GT(fonts->GetCount(), 0u) << "the installed fonts";
    // A rebuild keeps the list: the font box built again has it at once.
    const unsigned listed = fonts->GetCount();
    frame->BuildRibbon(false);
    ribbon.SetActivePage(PageOf(ribbon, L"Format"));
    ASSERT_TRUE(ribbon.FindCombo(33800));
    EXPECT_EQ(ribbon.FindCombo(33800)->GetCount(), listed);
    // A rebuild and the frame's end while the lists are under way: what
    // arrives afterwards finds nothing to fill.
    frame->BuildRibbon(false);
    frame->Destroy();
    frame = nullptr;
    wxTheApp->ProcessIdle();
    wxMilliSleep(500);
    wxTheApp->ProcessPendingEvents();
    SUCCEED();
}

// Every group of every category is as wide as its label, which the art
// would cut with an ellipsis (its label sits two pixels in on either side).
TEST_F(RibbonFrame, NoGroupLabelIsCutInAnyCategory) {
    frame = new CMainFrame(host, NewDocument());
    CVexoRibbon& ribbon = *frame->Ribbon();
    size_t panels = 0;
    for (size_t k = 0; k < ribbon.GetPageCount(); ++k) {
        ASSERT_TRUE(ribbon.SetActivePage(k));
        for (wxWindow* child : ribbon.GetPage(static_cast<int>(k))->GetChildren()) {
            auto* panel = wxDynamicCast(child, wxRibbonPanel);
            if (!panel) continue;
            wxClientDC dc(panel);
            dc.SetFont(ribbon.GetArtProvider()->GetFont(wxRIBBON_ART_PANEL_LABEL_FONT));
            EXPECT_GE(panel->GetSize().x, dc.GetTextExtent(panel->GetLabel()).x + 4) << panel->GetLabel();
            ++panels;
        }
    }
    EXPECT_GT(panels, 25u);
}

// A colour button given a colour keeps its picture under the new colour:
// another colour shows another picture, its first colour the one it was
// built with (it fell back to a strip's tile).
TEST_F(RibbonFrame, AColourButtonKeepsItsPictureUnderANewColour) {
    frame = new CMainFrame(host, NewDocument());
    CVexoRibbon& ribbon = *frame->Ribbon();
    ribbon.SetActivePage(PageOf(ribbon, L"Format"));
    for (int id : {33810, 33847, 33848, 33849}) {
        SCOPED_TRACE(id);
        const uint64_t built = ribbon.ButtonPicture(id);
        ASSERT_NE(built, 0u);
        const wxColour colour = ribbon.ButtonColour(id);
        ribbon.SetButtonColour(id, wxColour(20, 160, 90));
        EXPECT_NE(ribbon.ButtonPicture(id), built);
        ribbon.SetButtonColour(id, colour);
        EXPECT_EQ(ribbon.ButtonPicture(id), built);
    }
}

// The program's own drawings of its things: each command's at 16 and 32
// pixels of that size, drawn (not empty), and no two commands alike.
TEST(RibbonOwnPictures, EachCommandOfTheProgramsThingsHasADrawingOfItsOwn) {
    const int ids[] = {33635, 34684, 34601, 13000, 34512, 13100, 34081, 13300, 34513, 34417, 34507,
                       34508, 13600, 13800, 13700, 34384, 34086, 34385, 34509, 34510, 34511,
                       // The desktop's panes and layout, the project's versions, schedule
                       // and buffers, the outline, tasks, actuals, progress and snapshots,
                       // texts, lines, fills and pages.
                       463, 734, 1001, 1075, 1077, 1998, 7004, 7100, 13400, 13500, 32803, 32867,
                       32900, 33172, 33272, 33273, 33274, 33291, 33303, 33636, 33672, 33727, 33739, 33782,
                       33788, 33792, 33794, 33810, 33814, 33820, 33828, 33829, 33847, 33848, 33849, 33860,
                       33880, 33892, 33894, 33895, 33896, 33897, 33898, 33904, 33910, 33943, 33959, 33975,
                       34074, 34088, 34091, 34228, 34229, 34381, 34411, 34505, 34506, 34514, 34516, 34517,
                       34518, 34520, 34521, 34522, 34523, 34524, 34525, 34526, 34527, 34528, 34529, 34543,
                       34544, 34545, 34546, 34563, 34565, 34569, 34570, 34578, 34620, 34623, 34635, 34671,
                       34676, 34695, 34888, 58113, 59393};
    for (int size : {16, 32}) {
        std::map<std::vector<unsigned char>, int> seen;
        for (int id : ids) {
            SCOPED_TRACE(testing::Message() << id << " at " << size);
            const wxBitmap b = CVexoRibbon::OwnCommandPicture(id, size);
            ASSERT_TRUE(b.IsOk());
            const wxImage image = b.ConvertToImage();
            ASSERT_EQ(image.GetWidth(), size);
            ASSERT_EQ(image.GetHeight(), size);
            ASSERT_TRUE(image.HasAlpha());
            const unsigned char* alpha = image.GetAlpha();
            const size_t n = static_cast<size_t>(size * size);
            const size_t drawn = static_cast<size_t>(std::count_if(alpha, alpha + n, [](unsigned char a) { return a > 0; }));
            EXPECT_GT(drawn, n / 10) << "drawn";
            EXPECT_LT(drawn, n) << "a shape, not a square";
            std::vector<unsigned char> pixels(image.GetData(), image.GetData() + 3 * n);
            pixels.insert(pixels.end(), alpha, alpha + n);
            const auto [at, fresh] = seen.emplace(pixels, id);
            EXPECT_TRUE(fresh) << "looks like " << at->second;
        }
    }
    EXPECT_FALSE(CVexoRibbon::OwnCommandPicture(57603, 16).IsOk()) << "the theme's commands draw nothing of ours";
}

// The tiles of the image strips are drawn once and handed out again: the
// same pixels on every call, a tile of its own for each index and size,
// and a caller that paints on the copy it got changes no later copy.
TEST(RibbonTiles, EachTileKeepsItsPixelsWhateverItsCallersPaint) {
    struct Case {
        int index, size;
    };
    const std::vector<Case> cases = {{0, 16}, {0, 32}, {1, 16}, {2, 32}, {3, 16}, {27, 16}, {1037, 32}};
    auto pixels = [](const wxImage& image) {
        return std::vector<unsigned char>(image.GetData(), image.GetData() + 3 * image.GetWidth() * image.GetHeight());
    };
    std::vector<std::vector<unsigned char>> firsts;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " at " << c.size);
        wxImage first = CVexoRibbon::DrawStripImage(c.index, c.size);
        ASSERT_TRUE(first.IsOk());
        ASSERT_EQ(first.GetWidth(), c.size);
        ASSERT_EQ(first.GetHeight(), c.size);
        const std::vector<unsigned char> before = pixels(first);
        // Black is the strips' transparent colour; the tile is drawn on it.
        EXPECT_TRUE(first.HasMask());
        EXPECT_NE(std::count(before.begin(), before.end(), 0), static_cast<long>(before.size()));
        // Painted over by its caller, as a coloured button's icon is.
        first.SetRGB(wxRect(0, 0, c.size, c.size), 255, 255, 255);
        const wxImage again = CVexoRibbon::DrawStripImage(c.index, c.size);
        EXPECT_EQ(pixels(again), before);
        for (const auto& other : firsts) EXPECT_NE(other, before);
        firsts.push_back(before);
    }
}

TEST(RibbonKeys, TheKeyTableSendsTheFileAndEditCommands) {
    std::set<int> commands;
    for (const CMainFrame::KeyCommand& k : CMainFrame::KeyCommands()) commands.insert(k.Command);
    // F1 asks the window under the pointer first (9900), then opens the help list.
    EXPECT_EQ(commands, (std::set<int>{57600, 57601, 57602, 57603, 57604, 57607, 57643, 57644, 9900}));
}

// Every label of the ribbon's layout: tabs, groups, items and their menus,
// the application menu and the tab row, in layout order.
void CollectLabels(const std::vector<RibbonItem>& items, std::vector<std::wstring>& out) {
    for (const RibbonItem& i : items) {
        if (!i.Label.empty()) out.push_back(i.Label);
        CollectLabels(i.Menu, out);
    }
}

std::vector<std::wstring> LayoutLabels(const RibbonLayout& layout) {
    std::vector<std::wstring> out;
    CollectLabels(layout.AppMenu, out);
    CollectLabels(layout.AppBottom, out);
    CollectLabels(layout.TabRow, out);
    for (const RibbonCategory& c : layout.Categories) {
        out.push_back(c.Label);
        for (const RibbonPanel& p : c.Panels) {
            out.push_back(p.Label);
            CollectLabels(p.Items, out);
        }
    }
    return out;
}

// Each language's tables give every label of the whole ribbon (all keys on)
// a text of its language: what stays as in English is a name, a unit or a
// word both languages write alike.
TEST(RibbonLayoutTest, EveryLabelReadsInEachLanguage) {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    const fs::path lang = fs::path(source ? source : ".") / "resources" / "lang";
    ASSERT_TRUE(fs::is_directory(lang / "Fin")) << lang;
    const std::wstring tag = Options().LanguageTag;
    RibbonInputs all;
    all.IsVisible = [](const std::wstring&) { return true; };
    all.EnableXmlUpdate = all.ProblemReport = all.ShowHighlightDialog = true;
    ResetStringTable();
    ResetMenuTable();
    Options().LanguageTag = L"[Eng]";
    const std::vector<std::wstring> english = LayoutLabels(BuildRibbonLayout(all));
    ASSERT_GT(english.size(), 300u);
    // Names and words the languages share; a label is counted once.
    const std::set<std::wstring> alike = {L"^", L"?", L"ASCII", L"Brinta", L"iCalendar", L"Karvo Lumora", L"Karvo Stovra",
                                          L"Karvo Lumora XML", L"Karvo Lumora/Orsella Project", L"MS Project XML",
                                          L"MS Project MPD", L"Quantity XML", L"Qumo", L"Mirvo", L"RATU", L"PDF",
                                          L"Suomi", L"English", L"Svenska", L"Deutsch", L"Русский", L"Norsk", L"Dansk"};
    for (const char* code : {"Fin", "Sve", "Ger", "Rus", "Nor", "Dan"}) {
        SCOPED_TRACE(code);
        ResetStringTable();
        ResetMenuTable();
        for (const std::string& f : LanguageTableFiles((lang / code).string(), "strings")) ASSERT_TRUE(LoadStringTable(f));
        for (const std::string& f : LanguageTableFiles((lang / code).string(), "menus")) ASSERT_TRUE(LoadMenuTable(f));
        Options().LanguageTag = std::wstring(L"[") + FromUtf8(code) + L"]";
        const std::vector<std::wstring> shown = LayoutLabels(BuildRibbonLayout(all));
        ASSERT_EQ(shown.size(), english.size()) << "the same layout";
        std::set<std::wstring> same;
        for (size_t k = 0; k < shown.size(); ++k)
            if (shown[k] == english[k] && !alike.count(shown[k]) && std::any_of(shown[k].begin(), shown[k].end(), iswalpha))
                same.insert(shown[k]);
        std::wstring list;
        for (const std::wstring& t : same) list += L"\n  " + t;
        // A few words are written alike ("Format", "Element", "Start").
        EXPECT_LE(same.size(), 12u) << "labels still in English:" << ToUtf8(list);
    }
    ResetStringTable();
    ResetMenuTable();
    Options().LanguageTag = tag;
}

}  // namespace
}  // namespace lumora::test

namespace lumora {

// In another language an element takes the table's text of its id only where
// that id's English text is the element's own: a reused id names another
// thing, and its translation would mislabel the command.
TEST(RibbonLayoutTest, ATranslatedTextNamesAnElementOnlyWhereItsIdMeansIt) {
    const std::wstring tag = Options().LanguageTag;
    struct Case {
        int id;
        const wchar_t* english;
        const wchar_t* loaded;  // the other language's text, or none
        const wchar_t* own;     // the other language's text of the label's own id, or none
        const wchar_t* shown;
    } cases[] = {
        {34094, L"No", L"Ei", nullptr, L"Ei"},                  // the id's English text is the element's
        {486, L"Edit", L"Muokattava", nullptr, L"Edit"},        // 486 is "Editable": never its text
        {486, L"Edit", L"Muokattava", L"Muokkaa", L"Muokkaa"},  // the label's own id gives it
        {1278, L"Copy", L"Kopioi näkymä", nullptr, L"Copy"},    // 1278 is "Copy View"
        {1278, L"Copy", L"Kopioi näkymä", L"Kopioi", L"Kopioi"},
        {110, L"Project", L"Oletus", L"Projekti", L"Projekti"},  // 110 is "Default"
        {34094, L"No", nullptr, nullptr, L"No"},                // no text loaded: the English fallback
        {486, L"No such label", L"Muokattava", nullptr, L"No such label"},  // no id of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        ResetStringTable();
        if (c.loaded) SetResString(c.id, c.loaded);
        if (c.own) {
            const int own = OwnRibbonTextId(c.english);
            ASSERT_GE(own, kFirstOwnRibbonText) << "the English ribbon table gives the label an id";
            ASSERT_LE(own, kLastOwnRibbonText);
            SetResString(own, c.own);
        }
        Options().LanguageTag = L"[Fin]";
        EXPECT_EQ(RibbonText(c.id, c.english), c.shown) << c.id;
        Options().LanguageTag = L"[Eng]";
        EXPECT_EQ(RibbonText(c.id, c.english), c.english) << c.id;
    }
    ResetStringTable();
    Options().LanguageTag = tag;
}

}  // namespace lumora

namespace lumora {

// Home's Filter shows the selected rows alone: its label is that command's
// own text, in English and in a translation, not a cell filter's.
TEST(RibbonLayoutTest, TheGridPanelsFilterIsLabelledAsTheCommandItRuns) {
    const std::wstring tag = Options().LanguageTag;
    RibbonInputs all;
    all.IsVisible = [](const std::wstring&) { return true; };
    ResetStringTable();
    Options().LanguageTag = L"[Eng]";
    const RibbonLayout english = BuildRibbonLayout(all);
    const RibbonItem* filter = FindLayoutItem(english, 33820);
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->Label, LoadEnglishResString(33820));
    SetResString(33820, L"Vain valitut elementit");
    Options().LanguageTag = L"[Fin]";
    const RibbonLayout finnish = BuildRibbonLayout(all);
    filter = FindLayoutItem(finnish, 33820);
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->Label, L"Vain valitut elementit");
    ResetStringTable();
    Options().LanguageTag = tag;
}

}  // namespace lumora
