// The progress pane: the progress snapshots of every project of the active
// document, under their projects, each with a picture of its line and a
// check box that shows or hides its progress line in the charts. The tool
// row makes, deletes and edits snapshots; its menu button chooses one of
// four commands.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/treelist.h>

#include "model/core/Types.h"

class wxBitmapButton;

namespace lumora {

class CBaseData;
class CProgressArray;
class CProgressInfo;
class CProject;
class CVexoDoc;
class CPaneTreeEdits;

class CProgressView : public wxPanel {
public:
    enum : int { IdTree = 2, kFirstMenuCommand = 1145, kLastMenuCommand = 1148 };
    explicit CProgressView(wxWindow* parent);
    ~CProgressView() override;
    // F2 on the selected snapshot: its name in a text box on the item.
    bool StartRename();
    // A snapshot renamed, one undo step.
    void RenameSnapshot(CProgressInfo& snapshot, const std::wstring& name);

    // What the pane asks of its frame.
    std::function<CVexoDoc*()> ActiveDocument;
    // The central refresh after a change.
    std::function<void()> DocumentChanged;
    // The views paint again (a snapshot shown or hidden).
    std::function<void()> RepaintViews;
    std::function<void(CBaseData* element)> ShowProperties;
    std::function<void()> ResetProperties;
    // The project dialog on a snapshot of a list; whether OK.
    std::function<bool(CVexoDoc& doc, CProgressArray& list, CProgressInfo& snapshot)> EditSnapshot;

    // Rebuilds the tree from the active document.
    void FillProgressTree();
    // A snapshot's picture: 16 × 16, white, with its line drawn from (8, 0)
    // to (8, 16) in its line style (nothing for a width of 0).
    static wxBitmap SnapshotPicture(const CProgressInfo& snapshot);
    // The name of a snapshot made at `now`: string 714, a blank and the day.
    static std::wstring NewSnapshotName(TimeValue now);
    // A new snapshot of the first project, opened in the project dialog
    // (Cancel takes it away again): one undo step.
    void NewSnapshot();
    // The selected snapshot deleted: one undo step.
    void DeleteSnapshot();
    // The selected snapshot in the project dialog.
    void EditSelected();
    // Shows or hides a snapshot's line, one undo step.
    void SetVisible(CProgressInfo& snapshot, bool visible);
    void SetMenuCommand(int id);
    int MenuCommand() const { return m_menuCommand; }
    wxTreeListCtrl* Tree() const { return m_tree; }
    // The tree takes the pane's font too.
    bool SetFont(const wxFont& font) override;
    // The snapshot of an item; null for a project.
    CProgressInfo* SnapshotOf(wxTreeListItem item) const;
    // The project of an item: its own, or its snapshot's.
    CProject* ProjectOf(wxTreeListItem item) const;
    // A snapshot copied into another project's list (a drop): one undo step.
    void CopySnapshotTo(CProgressInfo& snapshot, CProject& project);

private:
    void RunCommand(int command);
    void ShowMenu();
    void UpdateButtons();
    void ItemChecked(wxTreeListItem item);

    wxTreeListCtrl* m_tree = nullptr;
    std::unique_ptr<CPaneTreeEdits> m_edits;
    std::vector<wxBitmapButton*> m_buttons;
    bool m_filling = false;
    int m_menuCommand = kFirstMenuCommand;
};

}  // namespace lumora
