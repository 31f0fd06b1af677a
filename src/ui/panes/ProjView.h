// The project pane: the projects of the active document, under a root for
// the document when it has a master project. A check box means checked out
// for editing by this user: checking takes the lock of the project's file
// (or of the document's), unchecking gives it up; the text names who holds
// the lock file and since when, the picture tells the lock state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/treelist.h>

class wxBitmapButton;

namespace lumora {

class CPaneTreeEdits;

class CBaseData;
class CProject;
class CVexoDoc;

class CProjView : public wxPanel {
public:
    enum : int { IdTree = 4, IdToolBar = 1194 };
    // The pictures of a project item by its lock state.
    enum Image : int { ReadOnlyImage = 2, CheckedOutImage = 3, HeldBeforeImage = 4, OtherHolderImage = 6 };
    explicit CProjView(wxWindow* parent);
    ~CProjView() override;

    // What the pane asks of its frame.
    std::function<CVexoDoc*()> ActiveDocument;
    std::function<void()> DocumentChanged;
    std::function<void(CBaseData* element)> ShowProperties;
    std::function<void()> ResetProperties;
    // The multi-project list reads its folder again.
    std::function<void()> ReloadFolder;
    std::function<void()> NewProject;

    // Rebuilds the tree from the active document.
    void FillProjectTree();
    static bool IsProjectEditable(CProject* project);
    // The item's text for a project: its label and, when its lock file
    // names a user, " (user dd.mm.yy hh:mm)".
    static std::wstring ProjectText(CVexoDoc& doc, CProject& project);
    // The picture of a project item by its lock state.
    static int ProjectImage(CVexoDoc& doc, CProject& project);
    // Takes or gives up the lock of an item's project or document; false
    // (after telling who holds it) when refused.
    bool SetCheckedOut(wxTreeListItem item, bool checkedOut);
    void AddProjectFile(const std::wstring& path);
    void RemoveProject();
    void OnReloadProject();
    // The save menu's choice 1 to 3 on the selected item.
    void SaveProjects(int choice);
    wxTreeListCtrl* Tree() const { return m_tree; }
    // The tree takes the pane's font too.
    bool SetFont(const wxFont& font) override;
    // F2 on the selected project: its name in a text box on the item.
    bool StartRename();
    // A project renamed, one undo step.
    void RenameProject(CProject& project, const std::wstring& name);
    // Two projects change places in the document's list, one undo step:
    // a project dropped on another.
    void SwapProjects(CProject& dragged, CProject& target);

private:
    CBaseData* ItemElement(wxTreeListItem item) const;
    void OnChecked(wxTreeListEvent& event);
    void ItemChecked(wxTreeListItem item);
    void OnSelection(wxTreeListEvent& event);
    // A command of the tool row.
    void RunCommand(int command);
    void UpdateButtons();
    void ShowSaveMenu();
    void AfterChange();

    std::vector<wxBitmapButton*> m_buttons;
    wxTreeListCtrl* m_tree = nullptr;
    std::unique_ptr<CPaneTreeEdits> m_edits;
    bool m_filling = false;
};

}  // namespace lumora
