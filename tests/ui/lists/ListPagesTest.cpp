#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/button.h>

#include "GuiTestEnvironment.h"
#include "TempFolder.h"
#include "document/RecentFileList.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "platform/Process.h"
#include "platform/Resources.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/lists/VexoBAKList.h"
#include "ui/lists/VexoFilterList.h"
#include "ui/lists/VexoMRUList.h"
#include "ui/lists/VexoSampleList.h"
#include "ui/ribbon/MessageBar.h"

namespace lumora::test {
namespace {

// The outlook bar's pages in a shown frame, with the recent-file list and
// the process starter of the test.
struct ListPagesTest : public FrameWithViews {
    void SetUp() override {
        kept = CRecentFileList::Instance().Entries();
        SetProcessSpawner([this](const std::vector<std::wstring>& argv) {
            spawned.push_back(argv);
            return true;
        });
        FrameWithViews::SetUp();
    }
    void TearDown() override {
        FrameWithViews::TearDown();
        SetProcessSpawner(nullptr);
        CRecentFileList::Instance().SetEntries(kept);
    }
    std::vector<std::wstring> Items(wxListCtrl* list) {
        std::vector<std::wstring> out;
        for (int i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemText(i).ToStdWstring());
        return out;
    }
    std::vector<std::wstring> kept;
    std::vector<std::vector<std::wstring>> spawned;
    TempFolder folder{"lumora_lists"};
};

TEST_F(ListPagesTest, TheRecentFilePageListsOpensAndDropsEntries) {
    CVexoMRUList* page = frame->RecentFilePage();
    ASSERT_NE(page, nullptr);
    const std::wstring here = std::filesystem::current_path().wstring();
    const std::wstring local = here + L"/Tower.vxd";
    const std::wstring deep = folder.File("a-long-folder-name/and-another-one/Bridge works.vxd");
    std::filesystem::create_directories(std::filesystem::path(deep).parent_path());
    std::ofstream(std::filesystem::path(deep)) << "x";
    CRecentFileList::Instance().SetEntries({local, L"qumo://12:Hall", deep});
    frame->RefreshListPanes(false);

    // A file here by its name, a server project as written, any other file
    // by its path shortened to 30 characters.
    const std::vector<std::wstring> items = Items(page);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], L"Tower.vxd");
    EXPECT_EQ(items[1], L"qumo://12:Hall");
    EXPECT_LE(items[2].size(), 30u);
    EXPECT_NE(items[2].find(L"..."), std::wstring::npos);
    EXPECT_NE(items[2].find(L"Bridge works.vxd"), std::wstring::npos);
    EXPECT_EQ(page->EntryText(2), deep) << "the tooltip shows the whole entry";
    EXPECT_EQ(CVexoMRUList::DisplayName(L"/a/b.vxd", L"/c"), L"/a/b.vxd");

    // A double click opens the entry of its index.
    page->OpenItem(2);
    EXPECT_EQ(host.recentOpened, (std::vector<int>{2}));

    // The context menu: with a document open every file command runs on
    // the entry's file, and the folder of the file opens.
    for (const CVexoMRUList::MenuItem& m : page->ContextMenu(2)) {
        if (m.Command == 0) continue;
        EXPECT_TRUE(m.Enabled) << m.Command;
        EXPECT_FALSE(m.Text.empty()) << m.Command;
    }
    page->RunCommand(33961, 2);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::wstring>{L"xdg-open", std::filesystem::path(deep).parent_path().wstring()}));
    // A server project has no folder to open.
    page->RunCommand(33961, 1);
    EXPECT_EQ(spawned.size(), 1u);
    // A file that another main window shows: that window comes up, and
    // nothing else happens.
    host.openElsewhere = {deep};
    page->RunCommand(33961, 2);
    EXPECT_EQ(host.raised, std::vector<std::wstring>{deep});
    EXPECT_EQ(spawned.size(), 1u);
    host.openElsewhere.clear();

    // Delete shifts the others up, in the page and in the list written to
    // the settings.
    const int writes = host.recentWrites;
    page->RemoveItem(0);
    EXPECT_EQ(Items(page), (std::vector<std::wstring>{items[1], items[2]}));
    EXPECT_EQ(CRecentFileList::Instance().Entries(), (std::vector<std::wstring>{L"qumo://12:Hall", deep}));
    EXPECT_EQ(host.recentWrites, writes + 1);
    page->OpenItem(1);
    EXPECT_EQ(host.recentOpened.back(), 1) << "the entry now at index 1";
}

TEST_F(ListPagesTest, TheSamplePageListsTheSampleFilesAndOpensOneIntoTheFrame) {
    const std::wstring samples = folder.File("samples");
    std::filesystem::create_directories(std::filesystem::path(samples));
    CVexoDoc sample;
    sample.OnNewDocument();
    sample.CreateDefaultProject();
    sample.GetProject(-1)->Name = L"Sample site";
    ASSERT_TRUE(sample.OnSaveDocument(samples + L"/Site.vxd"));
    sample.OnCloseDocument();
    std::ofstream(std::filesystem::path(samples + L"/notes.txt")) << "x";
    const std::wstring before = Options().SampleDir;
    Options().SampleDir = samples;
    CVexoSampleList* page = frame->SamplePage();
    ASSERT_NE(page, nullptr);
    frame->RefreshListPanes(true);
    ASSERT_EQ(page->GetCount(), 1u);
    wxTreeItemIdValue cookie;
    const wxTreeItemId item = page->GetFirstChild(page->GetRootItem(), cookie);
    EXPECT_EQ(page->GetItemText(item).ToStdWstring(), L"Site.vxd");

    // The folder opens only while it exists.
    EXPECT_TRUE(page->OpenFolder());
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0][0], L"xdg-open");

    // A double click opens the file into the frame's document.
    page->OpenItem(item);
    ASSERT_NE(frame->GetActiveDocument(), nullptr);
    EXPECT_EQ(frame->GetActiveDocument()->GetProject(-1)->Name, L"Sample site");
    frame->GetActiveDocument()->OnCloseDocument();

    Options().SampleDir = samples + L"/gone";
    frame->RefreshListPanes(true);
    EXPECT_EQ(page->GetCount(), 0u);
    EXPECT_FALSE(page->OpenFolder());
    EXPECT_EQ(spawned.size(), 1u);
    Options().SampleDir = before;
}

// The backup page purges the old backups when it fills, opens one so that
// its first save asks for a name, and deletes one or all after a question.
TEST_F(ListPagesTest, TheBackupPageOpensDeletesAndMakesBackups) {
    const std::filesystem::path bak = folder.path / "BAK";
    std::filesystem::create_directories(bak);
    auto save = [](const std::filesystem::path& path, const wchar_t* name) {
        CVexoDoc d;
        d.OnNewDocument();
        d.CreateDefaultProject();
        d.GetProject(-1)->Name = name;
        EXPECT_TRUE(d.OnSaveDocument(path.wstring()));
        d.OnCloseDocument();
    };
    save(bak / "Hall.vxd", L"Hall backup");
    save(bak / "annex.vxd", L"Annex backup");
    save(bak / "Stale.vxd", L"Stale");
    const auto old = std::filesystem::last_write_time(bak / "Stale.vxd") - std::chrono::hours(24 * 30);
    std::filesystem::last_write_time(bak / "Stale.vxd", old);
    CVexoData& o = Options();
    const std::wstring dir = o.BAKDir;
    const double period = o.BAKPeriod;
    o.BAKDir = bak.wstring();
    o.BAKPeriod = 7;
    CVexoBAKList2* page = frame->BackupPage();
    ASSERT_NE(page, nullptr);
    CVexoBAKList& list = *page->List;
    frame->RefreshListPanes(true);
    const std::vector<std::wstring> lines = list.Lines();
    ASSERT_EQ(lines.size(), 2u) << "the stale backup is purged";
    EXPECT_FALSE(std::filesystem::exists(bak / "Stale.vxd"));
    EXPECT_EQ(lines[0].substr(0, 11), L"annex.vxd| ");
    EXPECT_EQ(lines[1].substr(0, 10), L"Hall.vxd| ");

    // Opened: the frame shows it, and Save asks for a new name first.
    wxTreeItemIdValue cookie;
    wxTreeItemId first = list.GetFirstChild(list.GetRootItem(), cookie);
    wxTreeItemId second = list.GetNextChild(list.GetRootItem(), cookie);
    list.OpenItem(second);
    CVexoDoc* opened = frame->GetActiveDocument();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetProject(-1)->Name, L"Hall backup");
    EXPECT_TRUE(opened->OpenedFromBackup);
    EXPECT_FALSE(list.IsEnabled(CVexoBAKList::kMakeBackup)) << "no backup of a backup";
    const std::vector<uint8_t> bytes = [&] {
        std::ifstream in(bak / "Hall.vxd", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    opened->Modified = true;
    EXPECT_FALSE(opened->OnFileSave()) << "the name dialog is cancelled";
    std::ifstream in(bak / "Hall.vxd", std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), bytes) << "the backup stays as it was";
    opened->Modified = false;
    opened->OnCloseDocument();

    // Delete the selected one: No keeps it, Yes deletes it.
    first = list.GetFirstChild(list.GetRootItem(), cookie);
    list.SelectItem(first);
    messages.Push(Msg::IdNo);
    list.RunCommand(CVexoBAKList::kDeleteSelected);
    EXPECT_TRUE(std::filesystem::exists(bak / "annex.vxd"));
    messages.Push(Msg::IdYes);
    list.RunCommand(CVexoBAKList::kDeleteSelected);
    EXPECT_FALSE(std::filesystem::exists(bak / "annex.vxd"));
    ASSERT_EQ(list.Lines().size(), 1u);
    // Delete all: only Yes of Yes, No and Cancel deletes.
    for (int answer : {Msg::IdNo, Msg::IdCancel}) {
        messages.Push(answer);
        list.RunCommand(CVexoBAKList::kDeleteAll);
        EXPECT_EQ(list.Lines().size(), 1u) << answer;
    }
    messages.Push(Msg::IdYes);
    list.RunCommand(CVexoBAKList::kDeleteAll);
    EXPECT_TRUE(list.Lines().empty());
    EXPECT_FALSE(std::filesystem::exists(bak / "Hall.vxd"));
    o.BAKDir = dir;
    o.BAKPeriod = period;
}

TEST_F(ListPagesTest, OpeningIntoAChangedDocumentAsksAndNoLeavesItToAnotherRun) {
    const std::wstring path = folder.File("Other.vxd");
    {
        CVexoDoc other;
        other.OnNewDocument();
        other.CreateDefaultProject();
        other.GetProject(-1)->Name = L"Other";
        ASSERT_TRUE(other.OnSaveDocument(path));
        other.OnCloseDocument();
    }
    doc->Modified = true;
    doc->GetProject(-1)->Name = L"Mine";
    // Cancel: nothing happens.
    messages.Push(Msg::IdCancel);
    EXPECT_EQ(frame->OnDocumentOpened(path, false), 0);
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    // No: the program runs again with the file as one argument, this
    // document stays.
    messages.Push(Msg::IdNo);
    EXPECT_EQ(frame->OnDocumentOpened(path, false), 1);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::wstring>{L"/opt/lumora/lumora", path}));
    EXPECT_EQ(frame->GetActiveDocument()->GetProject(-1)->Name, L"Mine");
    EXPECT_EQ(frame->ReplaceAnswer, 0);

    // Unchanged: opened as new, named by string 714, its projects changed.
    doc->Modified = false;
    EXPECT_EQ(frame->OnDocumentOpened(path, true), 1);
    CVexoDoc* now = frame->GetActiveDocument();
    EXPECT_EQ(now->GetProject(-1)->Name, L"Other");
    EXPECT_EQ(now->PathName, LoadResText(714) + L".vxd");
    EXPECT_TRUE(now->GetProject(-1)->Modified);
    EXPECT_TRUE(now->Modified);
    now->Modified = false;
    now->OnCloseDocument();
}

// Content that came in from an import and that no file holds yet counts as
// a change: opening a file over it or closing it asks first, and what the
// answers say happens to it.
TEST_F(ListPagesTest, ImportedContentIsAskedForBeforeAnOpenOrACloseReplacesIt) {
    const std::wstring path = folder.File("Other.vxd");
    {
        CVexoDoc other;
        other.OnNewDocument();
        other.CreateDefaultProject();
        other.GetProject(-1)->Name = L"Other";
        ASSERT_TRUE(other.OnSaveDocument(path));
        other.OnCloseDocument();
    }
    struct Case {
        const char* name;
        bool close;                // File Close, else an open of the file
        std::vector<int> answers;  // the replace question's, then the save question's
        bool kept;                 // the imported document still shows
        size_t spawned;
        size_t asked;
    };
    const Case cases[] = {
        {"open, Cancel", false, {Msg::IdCancel}, true, 0, 1},
        {"open, No: another run takes the file", false, {Msg::IdNo}, true, 1, 1},
        {"open, Yes, then Cancel at the save question", false, {Msg::IdYes, Msg::IdCancel}, true, 0, 2},
        {"open, Yes, then No at the save question", false, {Msg::IdYes, Msg::IdNo}, false, 0, 2},
        {"close, Cancel at the save question", true, {Msg::IdCancel}, true, 0, 1},
        {"close, No at the save question", true, {Msg::IdNo}, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVexoDoc* shown = frame->GetActiveDocument();
        ASSERT_NE(shown, nullptr);
        shown->GetProject(-1)->Name = L"Imported";
        shown->UnsavedContent = true;
        shown->Modified = false;
        const size_t askedBefore = messages.shown.size();
        const size_t spawnedBefore = spawned.size();
        for (int answer : c.answers) messages.Push(answer);
        if (c.close) frame->OnCommand(57602, 0);
        else frame->OnDocumentOpened(path, false);
        EXPECT_EQ(messages.shown.size() - askedBefore, c.asked);
        EXPECT_EQ(spawned.size() - spawnedBefore, c.spawned);
        CVexoDoc* now = frame->GetActiveDocument();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now == shown, c.kept);
        if (c.kept) EXPECT_EQ(now->GetProject(-1)->Name, L"Imported");
        else EXPECT_NE(now->GetProject(-1)->Name, L"Imported");
        // The next case starts from a document of its own.
        now->Modified = false;
        now->UnsavedContent = false;
    }
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::wstring>{L"/opt/lumora/lumora", path}));

    // A save puts the content into a file: nothing is asked after it.
    CVexoDoc* shown = frame->GetActiveDocument();
    shown->UnsavedContent = true;
    const std::wstring saved = folder.File("Imported.vxd");
    ASSERT_TRUE(shown->DoSave(&saved, true));
    EXPECT_FALSE(shown->UnsavedContent);
    const size_t askedBefore = messages.shown.size();
    EXPECT_EQ(frame->OnDocumentOpened(path, false), 1);
    EXPECT_EQ(messages.shown.size(), askedBefore);
    EXPECT_EQ(frame->GetActiveDocument()->GetProject(-1)->Name, L"Other");
}

TEST_F(ListPagesTest, ADamagedFileLeavesTheDocumentAndAnOpenAsNewLeavesTheRecentFiles) {
    const std::wstring damaged = folder.File("Damaged.vxd");
    std::ofstream(std::filesystem::path(damaged), std::ios::binary) << "not a project file at all";
    const std::wstring good = folder.File("Good.vxd");
    {
        CVexoDoc other;
        other.OnNewDocument();
        other.CreateDefaultProject();
        other.GetProject(-1)->Name = L"Good";
        ASSERT_TRUE(other.OnSaveDocument(good));
        other.OnCloseDocument();
    }
    CRecentFileList::Instance().SetEntries({});
    doc->GetProject(-1)->Name = L"Mine";
    // The failure is told; the shown document stays as it was.
    const size_t asked = messages.shown.size();
    messages.Push(Msg::IdOk);
    EXPECT_EQ(frame->OnDocumentOpened(damaged, false), 0);
    EXPECT_GT(messages.shown.size(), asked) << "the failure is told";
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_EQ(doc->GetProject(-1)->Name, L"Mine");
    EXPECT_TRUE(CRecentFileList::Instance().Entries().empty());
    // As new: the file is not a recent one; opened, it is.
    ASSERT_EQ(frame->OnDocumentOpened(good, true), 1);
    EXPECT_TRUE(CRecentFileList::Instance().Entries().empty());
    frame->GetActiveDocument()->Modified = false;
    ASSERT_EQ(frame->OnDocumentOpened(good, false), 1);
    EXPECT_EQ(CRecentFileList::Instance().Entries(), std::vector<std::wstring>{good});
    EXPECT_EQ(Items(frame->RecentFilePage()).size(), 1u) << "the page shows it";
}

TEST_F(ListPagesTest, APageChangeRefreshesTheListsOnlyWhileTheFrameShows) {
    wxAuiNotebook* bar = frame->OutlookBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->GetPageCount(), 2u);
    CVexoMRUList* page = frame->RecentFilePage();
    CRecentFileList::Instance().SetEntries({});
    frame->RefreshListPanes(true);
    ASSERT_EQ(page->GetItemCount(), 0);
    const std::wstring entry = folder.File("Later.vxd");
    CRecentFileList::Instance().SetEntries({entry});
    // Hidden (minimised at the start): nothing is refilled.
    frame->Hide();
    bar->SetSelection(1);
    EXPECT_EQ(page->GetItemCount(), 0);
    frame->Show();
    bar->SetSelection(0);
    EXPECT_EQ(Items(page), std::vector<std::wstring>{CVexoMRUList::DisplayName(entry, std::filesystem::current_path().wstring())});
}

TEST_F(ListPagesTest, TheMessageBarTakesTextsAndItsButtonSendsItsCommand) {
    CMessageBar* bar = frame->MessageBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->ButtonLabel(), LoadResText(110));
    frame->ShowMessageBar(L"Reading tasks...");
    EXPECT_EQ(bar->Text(), L"Reading tasks...");
    EXPECT_EQ(frame->MessageBarText(), L"Reading tasks...");
    bar->Hide();
    frame->ShowMessageBar(L"");
    EXPECT_FALSE(bar->IsShown()) << "a text leaves the bar as it is";
    EXPECT_EQ(bar->ButtonLabel(), LoadResText(110));
    int sent = 0;
    bar->Command = [&sent](int id) { sent = id; };
    wxCommandEvent click(wxEVT_BUTTON, bar->Button()->GetId());
    click.SetEventObject(bar->Button());
    bar->Button()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(sent, 1997);
}

TEST_F(ListPagesTest, TheBarHoldsTheRecentFilePageAlwaysAndTheSamplePageByItsKey) {
    ASSERT_NE(frame->OutlookBar(), nullptr);
    // Folded away at the start; Desktop's Outlook Bar shows and hides it.
    EXPECT_FALSE(frame->OutlookBar()->IsShown());
    EXPECT_FALSE(frame->CommandState(33828).Checked);
    frame->OnCommand(33828, 0);
    EXPECT_TRUE(frame->OutlookBar()->IsShown());
    EXPECT_TRUE(frame->CommandState(33828).Checked);
    frame->OnCommand(33828, 0);
    EXPECT_FALSE(frame->OutlookBar()->IsShown());
    // Recent files, models, samples, styles, the multi-project folder, the
    // work-content library, the backups, the calendars and the models'
    // filters.
    EXPECT_EQ(frame->OutlookBar()->GetPageCount(), 9u);
    EXPECT_EQ(frame->OutlookBar()->GetPageText(0).ToStdWstring(), LoadResText(514));
    EXPECT_EQ(frame->OutlookBar()->GetPageText(1).ToStdWstring(), LoadResText(767));
    EXPECT_EQ(frame->OutlookBar()->GetPageText(3).ToStdWstring(), LoadResText(1286));
    EXPECT_EQ(frame->OutlookBar()->GetPageText(4).ToStdWstring(), LoadResText(34122));
    EXPECT_EQ(frame->OutlookBar()->GetPageText(5).ToStdWstring(), L"RATU");
    EXPECT_EQ(frame->OutlookBar()->GetPageText(6).ToStdWstring(), LoadResText(34320));
    EXPECT_EQ(frame->OutlookBar()->GetPageText(7).ToStdWstring(), LoadResText(36713));
    EXPECT_EQ(frame->OutlookBar()->GetPageText(8).ToStdWstring(), LoadResText(705));
    EXPECT_NE(frame->MultiProjectPage(), nullptr);
    EXPECT_NE(frame->WorkLibraryPage(), nullptr);
    // Another language's texts: each page takes its caption again.
    const std::wstring recent = LoadResText(514), samples = LoadResText(766);
    SetResString(514, L"Viimeisimm\u00e4t");
    SetResString(766, L"Esimerkit");
    frame->RelabelOutlookPages();
    EXPECT_EQ(frame->OutlookBar()->GetPageText(0).ToStdWstring(), L"Viimeisimm\u00e4t");
    EXPECT_EQ(frame->OutlookBar()->GetPageText(2).ToStdWstring(), L"Esimerkit");
    SetResString(514, recent);
    SetResString(766, samples);
    frame->RelabelOutlookPages();
    EXPECT_EQ(frame->OutlookBar()->GetPageText(0).ToStdWstring(), recent);
    host.hidden = {L"ShowModelsInGallery", L"ShowSamplesInGallery", L"ShowStylesInGallery", L"ShowMultiProjectInGallery", L"ShowBAKInGallery", L"ShowRATUInGallery"};
    auto* second = new CMainFrame(host, nullptr);
    // The recent files and the calendars have no key; the filters go with
    // the models.
    EXPECT_EQ(second->OutlookBar()->GetPageCount(), 2u);
    EXPECT_EQ(CVexoFilterList::InBar(second->OutlookBar()), nullptr);
    EXPECT_EQ(second->SamplePage(), nullptr);
    EXPECT_EQ(second->MultiProjectPage(), nullptr);
    EXPECT_EQ(second->BackupPage(), nullptr);
    EXPECT_EQ(second->StylePage(), nullptr);
    EXPECT_EQ(second->ModelPage(), nullptr);
    EXPECT_EQ(second->WorkLibraryPage(), nullptr);
    second->RelabelOutlookPages();
    EXPECT_EQ(second->OutlookBar()->GetPageText(0).ToStdWstring(), LoadResText(514));
    second->Destroy();
    wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace lumora::test
