// The frame's window commands on a real frame: the status bar's check box,
// the window layout's reset, the model folder, Send, and the entries whose
// work the ribbon's galleries and menus do, shown by the document's rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <wx/aui/framemanager.h>

#include "GuiTestEnvironment.h"
#include "TempFolder.h"
#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "platform/Mail.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "ui/frame/FakeFrameHost.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/StatusBar.h"
#include "ui/ribbon/VexoRibbon.h"

namespace lumora::test {
namespace {

class ModelHost : public FakeHost {
public:
    void ReloadModels() override { ++reloaded; }
    int reloaded = 0;
};

struct FrameWindowCommands : ::testing::Test {
    void SetUp() override {
        auto doc = std::make_unique<CVexoDoc>();
        doc->OnNewDocument();
        doc->CreateDefaultProject();
        document = doc.get();
        frame = new CMainFrame(host, std::move(doc));
        keptModelDir = Options().ModelDir;
    }
    void TearDown() override {
        Options().ModelDir = keptModelDir;
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    bool Shown(wxWindow* window) { return frame->AuiManager().GetPane(window).IsShown(); }
    // The ribbon's application menu entries under New, by label.
    std::vector<std::wstring> ModelEntries() {
        std::vector<std::wstring> labels;
        for (const RibbonItem& item : frame->Ribbon()->Layout().AppMenu)
            for (const RibbonItem& sub : item.Menu)
                if (sub.Id > 49152 && sub.Id < 49408) labels.push_back(sub.Label);
        return labels;
    }
    ModelHost host;
    CVexoDoc* document = nullptr;
    CMainFrame* frame = nullptr;
    ScriptedMessageHost messages;
    std::wstring keptModelDir;
};

TEST_F(FrameWindowCommands, TheStatusBarCheckBoxHidesAndShowsTheBar) {
    ASSERT_TRUE(Shown(frame->StatusBar()));
    EXPECT_TRUE(frame->CommandState(59393).Enabled);
    EXPECT_TRUE(frame->CommandState(59393).Checked);
    frame->OnCommand(59393, 0);
    EXPECT_FALSE(Shown(frame->StatusBar()));
    EXPECT_FALSE(frame->CommandState(59393).Checked);
    frame->OnCommand(59393, 0);
    EXPECT_TRUE(Shown(frame->StatusBar()));
    EXPECT_TRUE(frame->CommandState(59393).Checked);
}

// Only Yes puts the panes back; No and Cancel leave them as they are.
TEST_F(FrameWindowCommands, ResetLayoutAsksAndOnYesPutsThePanesBackAsTheFrameFirstHadThem) {
    struct Case {
        int answer;
        bool shownAfter;
    };
    for (const Case c : {Case{Msg::IdNo, false}, Case{Msg::IdCancel, false}, Case{Msg::IdYes, true}}) {
        frame->OnCommand(59393, 0);
        ASSERT_FALSE(Shown(frame->StatusBar()));
        messages.shown.clear();
        messages.Push(c.answer);
        EXPECT_TRUE(frame->CommandState(16910).Enabled);
        frame->OnCommand(16910, 0);
        ASSERT_EQ(messages.shown.size(), 1u) << c.answer;
        EXPECT_EQ(messages.shown[0].text, LoadResString(34933));
        EXPECT_EQ(messages.shown[0].type & Msg::ButtonsMask, static_cast<unsigned>(Msg::YesNoCancel));
        EXPECT_EQ(Shown(frame->StatusBar()), c.shownAfter) << c.answer;
        if (!c.shownAfter) frame->OnCommand(59393, 0);
    }
    // The reset kept every other pane as the frame first laid it out.
    EXPECT_TRUE(Shown(frame->Ribbon()));
    EXPECT_TRUE(Shown(frame->ClientView()));
}

TEST_F(FrameWindowCommands, TheModelFolderChosenListsItsModelsAndACancelKeepsTheOldOne) {
    TempFolder first("lumora_models_a"), second("lumora_models_b");
    for (auto [folder, name] : {std::pair{&first, "Office.vxd"}, std::pair{&second, "Bridge.vxd"},
                                std::pair{&second, "notes.txt"}})
        std::ofstream(folder->path / name) << "x";
    Options().ModelDir = first.path.wstring();
    frame->BuildRibbon(false);
    EXPECT_EQ(ModelEntries(), std::vector<std::wstring>{L"Office.vxd"});

    std::vector<std::pair<int, std::wstring>> asked;
    std::wstring answer;
    bool choose = false;
    frame->FolderQuestion = [&](int title, std::wstring& folder) {
        asked.emplace_back(title, folder);
        if (choose) folder = answer;
        return choose;
    };
    EXPECT_TRUE(frame->CommandState(49152).Enabled);
    frame->OnCommand(49152, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 747);
    // The option has its separator from the question on, cancelled or not.
    EXPECT_EQ(asked[0].second, first.path.wstring() + L"/");
    EXPECT_EQ(Options().ModelDir, first.path.wstring() + L"/");
    EXPECT_EQ(ModelEntries(), std::vector<std::wstring>{L"Office.vxd"});
    EXPECT_EQ(host.reloaded, 0);

    choose = true;
    answer = second.path.wstring();
    frame->OnCommand(49152, 0);
    EXPECT_EQ(Options().GetModelDir(), second.path.wstring() + L"/");
    EXPECT_EQ(ModelEntries(), std::vector<std::wstring>{L"Bridge.vxd"}) << "the ribbon lists the new folder's models";
    EXPECT_EQ(host.reloaded, 1) << "the model page follows the folder";
}

TEST_F(FrameWindowCommands, SendHandsTheSavedFileToTheMailProgram) {
    TempFolder folder("lumora_send");
    std::wstring path = folder.File("Plan.vxd");
    ASSERT_TRUE(document->DoSave(&path, true));
    RecordingMailService mail;
    EXPECT_TRUE(frame->CommandState(57612).Enabled);
    frame->OnCommand(57612, 0);
    ASSERT_EQ(mail.sent.size(), 1u);
    EXPECT_EQ(mail.sent[0], path);
    EXPECT_TRUE(messages.shown.empty()) << "a saved file is sent without a question";
}

// The galleries and Highlight do their work in the ribbon's own windows;
// their entries show by the rule of an editable document.
TEST_F(FrameWindowCommands, TheGalleriesAndHighlightShowEnabledOnlyForAnEditableDocument) {
    for (int id : {32883, 32884, 32885, 32894, 32895, 34505}) {
        document->ReadOnly = false;
        EXPECT_TRUE(frame->CommandState(id).Enabled) << id;
        document->ReadOnly = true;
        EXPECT_FALSE(frame->CommandState(id).Enabled) << id;
        EXPECT_TRUE(frame->OnCommand(id, 0)) << id << " is taken, and changes nothing";
    }
    document->ReadOnly = false;
}

}  // namespace
}  // namespace lumora::test
