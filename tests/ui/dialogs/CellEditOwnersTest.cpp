// The in-place editor's keys as its owners see them: the table's cell and
// the value list's entry take the same keys, each by its own rules.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <map>
#include <memory>
#include <string>

#include "document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "ui/dialogs/ValueDialogs.h"
#include "views/grid/CellEdit.h"
#include "views/grid/CellEditPress.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"

namespace lumora::test {
namespace {

// One owner of an editor: an edit of a cell or entry that holds its prior
// text, started by typing "x" or by F2 (then "x" is typed over it).
class EditOwner {
public:
    virtual ~EditOwner() = default;
    virtual void Start(bool byF2) = 0;
    virtual CCellEdit* Editor() = 0;
    virtual bool Editing() = 0;
    // The current row, or the selected entry.
    virtual int Position() = 0;
    // What the cell or entry edited holds now.
    virtual std::wstring Stored() = 0;
    virtual std::wstring Prior() = 0;
    virtual int Count() = 0;
    // The window holding the owner (the frame, the dialog), and another
    // window of the program.
    virtual wxWindow* Top() = 0;
    virtual wxWindow* Other() = 0;
};

class TableOwner : public EditOwner {
public:
    TableOwner() {
        BuildSampleProject(m_doc);
        m_part.doc = &m_doc;
        m_part.type = DataType::Task;
        m_frame = new wxFrame(nullptr, wxID_ANY, "table", wxDefaultPosition, wxSize(900, 500));
        m_grid = new CVexoGrid;
        m_grid->Part = &m_part;
        m_grid->Create(m_frame, wxID_ANY, wxDefaultPosition, wxSize(880, 400));
        m_other = new wxTextCtrl(m_frame, wxID_ANY, "", wxPoint(0, 420));
        m_frame->Show();
        m_doc.GetProject(0)->Tasks.ForEachInOutline([&](CBaseHier* t) { m_grid->AddRow(t); });
        m_column = m_grid->GetColumns().FindField(14);
        m_prior = m_grid->CellText(m_column, kRow);
    }
    ~TableOwner() override {
        m_grid->Part = nullptr;
        m_frame->Destroy();
        wxYield();
    }
    void Start(bool byF2) override {
        m_grid->GoToCell(m_column, kRow);
        if (byF2) {
            m_grid->CGridTable::OnKeyDown(GridKey::F2, GridMods{});
            Editor()->ChangeValue("x");
        } else {
            m_grid->CGridTable::OnChar(L'x', GridMods{});
        }
    }
    CCellEdit* Editor() override { return m_grid->CellEdit; }
    bool Editing() override { return m_grid->EditorOpen != 0; }
    int Position() override { return m_grid->CurrentRow; }
    std::wstring Stored() override { return m_grid->CellText(m_column, kRow); }
    std::wstring Prior() override { return m_prior; }
    int Count() override { return m_doc.GetProject(0)->Tasks.GetSize(); }
    wxWindow* Top() override { return m_frame; }
    wxWindow* Other() override { return m_other; }

private:
    static constexpr int kRow = 1;
    CVexoDoc m_doc;
    FakeGridPart m_part;
    wxFrame* m_frame = nullptr;
    CVexoGrid* m_grid = nullptr;
    wxTextCtrl* m_other = nullptr;
    int m_column = -1;
    std::wstring m_prior;
};

class ValueListOwner : public EditOwner {
public:
    ValueListOwner() : m_dialog(new CValuesDlg(nullptr)) {
        m_dialog->Values = &m_values;
        m_dialog->InitDialog();
        m_dialog->Show();
    }
    ~ValueListOwner() override {
        m_dialog->Destroy();
        wxYield();
    }
    void Start(bool byF2) override {
        m_dialog->List->Select(kEntry);
        if (byF2) {
            Send(*m_dialog->List, wxEVT_KEY_DOWN, WXK_F2);
            Editor()->ChangeValue("x");
        } else {
            Send(*m_dialog->List, wxEVT_CHAR, 'x');
        }
    }
    CCellEdit* Editor() override { return m_dialog->List->Editor(); }
    bool Editing() override { return m_dialog->List->IsEditing(); }
    int Position() override { return m_dialog->List->GetSelection(); }
    std::wstring Stored() override { return m_dialog->List->GetString(kEntry).ToStdWstring(); }
    std::wstring Prior() override { return L"old"; }
    int Count() override { return m_dialog->List->GetCount(); }
    wxWindow* Top() override { return m_dialog; }
    wxWindow* Other() override { return m_dialog->Shown; }

    static void Send(wxWindow& to, wxEventType type, int code) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.m_uniChar = code < WXK_START ? code : WXK_NONE;
        event.SetEventObject(&to);
        to.GetEventHandler()->ProcessEvent(event);
    }

private:
    static constexpr int kEntry = 1;
    std::vector<std::wstring> m_values = {L"a", L"old", L"c"};
    CValuesDlg* m_dialog;
};

enum class Stored { Prior, Typed };
enum class Action { Key, FocusToOther, FocusToNone };

struct Outcome {
    bool editing;
    // Rows or entries moved.
    int moved;
    Stored stored;
    // How often the key reached the owner.
    int ownerGets;
};

TEST(CellEditOwners, TheTableAndTheValueListTakeTheEditorsKeysByTheirRules) {
    TableSettingsGuard settings;
    TableSettings().EnterMove = 0;
    struct Case {
        const char* what;
        bool byF2;
        Action action;
        int key;
        Outcome table, list;
    };
    const Case cases[] = {
        {"Down after typing leaves the cell once", false, Action::Key, WXK_DOWN,
         {false, 1, Stored::Typed, 1}, {false, 1, Stored::Typed, 1}},
        {"after F2 Down moves the table's caret; the list's entry ends below", true, Action::Key, WXK_DOWN,
         {true, 0, Stored::Prior, 0}, {false, 1, Stored::Typed, 1}},
        {"Up after typing keeps the text, one up", false, Action::Key, WXK_UP,
         {false, -1, Stored::Typed, 1}, {false, -1, Stored::Typed, 1}},
        {"Escape reaches the owner once and drops the text", false, Action::Key, WXK_ESCAPE,
         {false, 0, Stored::Prior, 1}, {false, 0, Stored::Prior, 1}},
        {"Enter takes the text", true, Action::Key, WXK_RETURN,
         {false, 0, Stored::Typed, 1}, {false, 0, Stored::Typed, 1}},
        {"focus to another window keeps the text", false, Action::FocusToOther, 0,
         {false, 0, Stored::Typed, 1}, {false, 0, Stored::Typed, 1}},
        {"a focus change naming no window: the table keeps editing; the list's own loss ends it", false,
         Action::FocusToNone, 0, {true, 0, Stored::Prior, 0}, {false, 0, Stored::Typed, 0}},
        {"Delete stays in the editor", false, Action::Key, WXK_DELETE,
         {true, 0, Stored::Prior, 0}, {true, 0, Stored::Prior, 0}},
        {"Home stays in the editor", false, Action::Key, WXK_HOME,
         {true, 0, Stored::Prior, 0}, {true, 0, Stored::Prior, 0}},
        {"End stays in the editor", false, Action::Key, WXK_END,
         {true, 0, Stored::Prior, 0}, {true, 0, Stored::Prior, 0}},
    };
    for (const bool list : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(list ? "value list: " : "table: ") + c.what);
            std::unique_ptr<EditOwner> owner;
            if (list) owner = std::make_unique<ValueListOwner>();
            else owner = std::make_unique<TableOwner>();
            wxYield();
            const int count = owner->Count();
            owner->Start(c.byF2);
            ASSERT_TRUE(owner->Editing());
            CCellEdit& editor = *owner->Editor();
            ASSERT_EQ(editor.GetValue(), "x");
            const int at = owner->Position();
            std::map<GridKey, int> heard;
            auto ownerKeys = editor.Owner;
            editor.Owner = [&heard, ownerKeys](GridKey key, GridMods mods) {
                ++heard[key];
                ownerKeys(key, mods);
            };
            // What the dialog would end or move on, or the table's window
            // take, before the editor.
            int seenAbove = 0;
            owner->Top()->Bind(wxEVT_CHAR_HOOK, [&seenAbove](wxKeyEvent& e) {
                if (e.GetKeyCode() == WXK_ESCAPE || e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_TAB) ++seenAbove;
                e.Skip();
            });
            switch (c.action) {
                case Action::Key: PressEditorKey(editor, c.key); break;
                case Action::FocusToOther: EditorLosesFocus(editor, owner->Other()); break;
                case Action::FocusToNone: EditorLosesFocus(editor, nullptr); break;
            }
            wxYield();
            const Outcome& want = list ? c.list : c.table;
            EXPECT_EQ(owner->Editing(), want.editing);
            EXPECT_EQ(owner->Position() - at, want.moved);
            EXPECT_EQ(owner->Stored(), want.stored == Stored::Typed ? L"x" : owner->Prior());
            const GridKey reaches = c.action == Action::Key ? GridKeyOfWx(c.key) : GridKey::Enter;
            EXPECT_EQ(heard[reaches], want.ownerGets);
            EXPECT_EQ(seenAbove, 0) << "no window above the editor sees an ending key";
            EXPECT_EQ(owner->Count(), count);
            editor.Owner = ownerKeys;
        }
    }
}

TEST(CellEditOwners, ControlCharactersOfCtrlLettersReachNoText) {
    for (const bool list : {false, true}) {
        SCOPED_TRACE(list ? "value list" : "table");
        std::unique_ptr<EditOwner> owner;
        if (list) owner = std::make_unique<ValueListOwner>();
        else owner = std::make_unique<TableOwner>();
        owner->Start(false);
        CCellEdit& editor = *owner->Editor();
        struct Char {
            int code;
            bool ctrl;
            bool reachesText;
        };
        // Ctrl+A, Ctrl+V, Ctrl+Enter's line feed, Tab, Escape; Backspace
        // and plain letters go on to the text.
        for (const Char c : {Char{1, true, false}, Char{22, true, false}, Char{10, true, false}, Char{9, false, false},
                             Char{27, false, false}, Char{8, false, true}, Char{'a', false, true}, Char{0xE4, false, true}}) {
            wxKeyEvent event(wxEVT_CHAR);
            event.m_keyCode = c.code;
            event.m_uniChar = c.code;
            event.m_controlDown = c.ctrl;
            event.SetEventObject(&editor);
            editor.GetEventHandler()->ProcessEvent(event);
            EXPECT_EQ(event.GetSkipped(), c.reachesText) << c.code;
        }
        EXPECT_TRUE(owner->Editing());
    }
}

}  // namespace
}  // namespace lumora::test
