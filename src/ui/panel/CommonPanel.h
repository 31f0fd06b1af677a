// The common edit panel: one floating pane of the main frame that tables,
// charts and the properties pane borrow to edit one thing in place — a
// calculated field's formula, a field's long text or comment, or a choice
// from two lists (places, task pools, a table's fields). A Show operation
// puts it into one mode, OK applies the edit as one undo step and Cancel
// drops it; both hide the panel and refresh the frame.
//
// While it stays open the panel holds what it edits; the frame tells it
// when that may have gone (another document, an undo, a removed element or
// table), and OK then changes nothing and says so.
#pragma once

#include <wx/gdicmn.h>
#include <wx/panel.h>

#include <array>
#include <string>
#include <vector>

#include "views/CommandTable.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;

namespace lumora {

class CBaseArray;
class CBaseData;
class CCellEdit;
class CObject;
class IPaneFrame;
class CProject;
class CVexoDoc;
class CVexoGrid;
class CVexoUIntArray;

// The entries of the function list of the formula mode, in order.
const std::vector<std::wstring>& FormulaCatalogue();

// Where each control of the panel stands in a mode (client coordinates).
struct PanelSlot {
    int Id = 0;
    bool Shown = false;
    wxRect Rect;
};
struct PanelShowFlags {
    bool Level = true, First = true, Second = true;
};
// The layout of a mode in a client area of W x H at scale s (screen scale
// times font ratio); only the controls the mode places are listed.
std::vector<PanelSlot> PanelLayout(int mode, const PanelShowFlags& flags, double s, int width, int height);

class CCommonPanel : public wxPanel {
public:
    enum Mode : int { NoMode = -1, Formula = 0, Places = 1, TaskPools = 2, Text = 3, Comment = 6, TaskPlaces = 9, Fields = 10 };
    enum Id : int {
        IdOk = 1, IdCancel = 2, IdEditor = 102, IdLeft = 103, IdRight = 104, IdBack = 105, IdChoose = 106,
        IdUp = 107, IdDown = 108, IdReverse = 109, IdAllAvailable = 110, IdAllChosen = 111, IdLevel = 112,
        IdFirstCheck = 113, IdSecondCheck = 114, IdHeaderCheck = 115, IdSecondHeaderCheck = 116
    };
    static constexpr int kPaneId = 925;

    CCommonPanel(wxWindow* parent, IPaneFrame* frame);

    // --- Show operations ---
    void ShowFormulaEditor(CObject* owner, CBaseArray* collection, int field);
    // An empty caption keeps the panel's own.
    void ShowTextEditor(CBaseData* target, int field, const std::wstring& text, const std::wstring& caption = {});
    void ShowCommentEditor(CBaseData* target, int field, const std::wstring& text);
    void ShowPlaceChooser(CProject* project, CVexoGrid* table, bool allAvailable, bool floatIt, bool ordered);
    // The leaf-place choice replicates the target set before it.
    void SetTarget(CBaseData* target) { m_target = target; }
    void ShowLeafPlaceChooser(CProject* project, CVexoGrid* table, bool allAvailable);
    void ShowTaskPoolChooser(CProject* project, CVexoGrid* table, bool allAvailable, bool floatIt);
    void ShowTaskPlaceChooser(CProject* project, CVexoGrid* table, bool allAvailable, bool floatIt, bool ordered);
    // The caller's lists stay the caller's: the chosen list is rewritten on
    // OK (and at once by "<<" and ">>").
    void ShowFieldChooser(CVexoGrid* table, CBaseArray* collection, CVexoUIntArray* allIds, CVexoUIntArray* chosenIds);

    // A button's or a list's command (OK, Cancel, the list commands, the
    // level list); what the mode does not name does nothing.
    void RunCommand(int id);
    void ReverseChosenList();
    void AdjustLayout();
    void UpdateFonts();

    // What the panel holds may have gone: it forgets it. With a table (or
    // an element), only when that is the one it holds.
    void Forget();
    void ForgetTable(const void* table);
    void ForgetElement(const CBaseData* element);

    // While the focus is in the panel the frame routes commands here first:
    // the table's edit and row commands are taken and do nothing, so that
    // keys typed into the panel never reach the table behind it.
    ICommandTarget* CommandRoute() { return &m_route; }
    bool HasFocusInside() const;

    // --- For the frame and the tests ---
    int GetMode() const { return m_mode; }
    const std::wstring& Caption() const { return m_caption; }
    wxListBox* LeftList() const { return m_left; }
    wxListBox* RightList() const { return m_right; }
    CCellEdit* Editor() const { return m_editor; }
    wxChoice* LevelList() const { return m_level; }
    wxCheckBox* FirstCheck() const { return m_check1; }
    wxCheckBox* SecondCheck() const { return m_check2; }
    // The item data of a list, in order (element ids or field ids).
    std::vector<int> ListIds(bool right) const;
    std::vector<std::wstring> ListTexts(bool right) const;
    bool OrderFlag() const { return m_ordered; }
    // Where the caller wants the panel (screen coordinates).
    wxRect PanelRect;

private:
    void OnButton(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnHelpKey(wxKeyEvent& event);

    void Open(bool floatIt, bool takeFocus = true);
    // A refilled choice floated with its arrows, or only laid out again.
    void Present(bool floatIt);
    void Close();
    void SetCaption(const std::wstring& text);
    void BeginChoice(int mode, CProject* project, CVexoGrid* table);
    void ShowArrows(bool show);
    void MoveItem(wxListBox* from, wxListBox* to, bool keepSource);
    void InsertText(const std::wstring& text, bool betweenParentheses);
    void FillPlaces(bool allAvailable, bool leavesOnly, bool reverse);
    void FillFields();

    // OK per mode; false when what it edits has gone.
    bool ApplyFormula();
    bool ApplyText(bool comment);
    bool ApplyChoice();
    bool ApplyFields();
    // The document, project and table of a choice, still there.
    CVexoDoc* LiveDocument() const;
    CProject* LiveProject() const;

    IPaneFrame* m_frame;
    CCommandTable m_route;
    int m_mode = NoMode;
    PanelShowFlags m_show;
    double m_fontRatio = 1.0;
    bool m_ordered = true;
    std::wstring m_caption;

    // What the mode edits.
    CVexoDoc* m_doc = nullptr;
    CVexoGrid* m_table = nullptr;
    CProject* m_project = nullptr;
    CBaseData* m_target = nullptr;
    CObject* m_owner = nullptr;
    CBaseArray* m_collection = nullptr;
    int m_field = -1;
    CVexoUIntArray* m_allIds = nullptr;
    CVexoUIntArray* m_chosenIds = nullptr;
    // Set when what the mode edits went while the panel was open.
    bool m_forgotten = false;

    std::array<wxButton*, 9> m_buttons{};
    CCellEdit* m_editor = nullptr;
    wxListBox* m_left = nullptr;
    wxListBox* m_right = nullptr;
    wxChoice* m_level = nullptr;
    wxCheckBox* m_check1 = nullptr;
    wxCheckBox* m_check2 = nullptr;
    wxCheckBox* m_header1 = nullptr;
    wxCheckBox* m_header2 = nullptr;
};

}  // namespace lumora
