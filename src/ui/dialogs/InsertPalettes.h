// The main window's floating insert palettes: the fields of the focused
// table's collection (added and removed as columns, renamed, their decimals
// and allowed values set), and the document's resources and task pools
// (given to the selected rows, or made into new tasks). Each palette is made
// once per main window, then only shown and hidden, and follows the table
// that has the focus.
#pragma once

#include <wx/frame.h>
#include <wx/treectrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/dialogs/VexoDlg.h"

class wxButton;
class wxSpinButton;
class wxTextCtrl;

namespace lumora {

class CBaseArray;
class CBaseHier;
class CGridTable;
class CHierArray;
class CVexoDoc;
class CVexoForm;

// The palettes' window style: a small tool window over the main window.
constexpr long kPaletteStyle = wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;

class CInsertFieldDlg : public CVexoDlg {
public:
    enum : int {
        kTemplate = 526,
        IdTree = 1079,
        IdInsert = 1003,
        IdRemove = 1007,
        IdRename = 1008,
        IdValues = 1005,
        IdDecimals = 1014,
        IdSpin = 1056
    };
    // Longer names are refused: a column header could not show them.
    static constexpr size_t kLongestName = 255;
    static constexpr int kMostDecimals = 16;

    explicit CInsertFieldDlg(wxWindow* parent);

    // The table becomes the target and its collection's fields are listed;
    // the same table again without `force` only renews the marks.
    void FillFieldTree(CGridTable* table, bool force);
    // The marks (bold: the table shows the field) and the selection (the
    // current column's field); groups left without fields go.
    void UpdateFieldStates(CGridTable* table);
    // The form becomes the target and lists its collection's fields, its
    // controls' fields bold; the same form again without `force` only
    // renews the marks.
    void FillFieldTreeForForm(CVexoForm* form, bool force);
    // The marks and the selection for the present target.
    void RenewMarks();
    // The table or form goes away: the palette forgets it.
    void ForgetTable(const void* table);
    CGridTable* Target() const { return m_table; }
    CVexoForm* FormTarget() const { return m_form; }

    // --- The tree, as the tests read it ---
    bool SelectField(int field);
    int SelectedField() const;
    bool IsFieldBold(int field) const;
    // The listed fields in tree order, and the items' texts.
    std::vector<int> ListedFields() const;
    std::wstring FieldText(int field) const;
    int GroupCount() const;

    // --- Actions on the selected field; false when nothing changed ---
    bool OnInsert();
    bool OnRemove();
    bool OnToggleField();
    // Starts editing the selected field's name in the tree.
    void OnRename();
    // The end of an accepted edit: the field's new name (empty: its own
    // name again). False when the name is refused.
    bool RenameSelected(const std::wstring& text);
    // The decimals box's text: not a whole number is refused, more than 16
    // is 16.
    bool SetDecimalsText(const std::wstring& text);
    bool OnValues();

    wxTreeCtrl* Tree = nullptr;
    wxButton* InsertButton = nullptr;
    wxButton* RemoveButton = nullptr;
    wxButton* RenameButton = nullptr;
    wxButton* ValuesButton = nullptr;
    wxTextCtrl* Decimals = nullptr;
    wxSpinButton* Spin = nullptr;

private:
    CBaseArray* Collection() const;
    bool HasColumn(int field) const;
    wxTreeItemId ItemOf(int field) const;
    std::wstring ItemText(int field) const;
    std::vector<std::wstring>* ValueListOf(int field) const;
    void OnSelectionChanged();
    void ShowDecimals();
    // After a column came or went: positions, sums, scroll range, repaint.
    void ColumnsChanged();

    // The target: a table or a form, never both.
    CVexoDoc* TargetDocument() const;
    bool TargetEditable() const;
    bool TargetNoUndo() const;
    void RepaintTarget();
    // Lists the target collection's fields anew.
    void ListFields();

    CGridTable* m_table = nullptr;
    CVexoForm* m_form = nullptr;
    // The collection the tree lists.
    CBaseArray* m_listed = nullptr;
    bool m_editing = false;
};

class CInsertTreePalette;

// The item tree of the resource and task palettes: a right click offers the
// label orders, and the chosen one goes to the owner palette.
class CViewTreeDlg : public wxTreeCtrl {
public:
    enum : int { kOrderFirst = 10000, kOrderLast = 10005, kDefaultOrder = 10002 };
    CViewTreeDlg(wxWindow* parent, int id);
    CInsertTreePalette* Owner = nullptr;
    int OrderCommand = kDefaultOrder;
    // The menu's command: it becomes the order and goes to the owner.
    void OnOrderCommand(int id);
};

// What the resource and the task palettes share: the tree of a document's
// elements by outline, labelled in the chosen order, and the table they act
// on.
class CInsertTreePalette : public CVexoDlg {
public:
    enum : int { IdTree = 1079, IdInsert = 1003, IdRemove = 1007 };
    CInsertTreePalette(wxWindow* parent, const wxString& title, const wxString& name);

    // The label order, 10000 to 10005; `shared` is the application's value
    // that a new palette starts from and each choice is written to.
    void SetOrder(int order, int32_t* shared);
    int Order() const { return Tree->OrderCommand; }
    // The label of an element by the order.
    static std::wstring Label(int order, const std::wstring& code, const std::wstring& name);
    void GetContextMenuItems(wxMenu* menu) override;
    // An order command from the tree: stored, and the tree listed again.
    void OnOrderCommand(int id);

    // The table becomes the target; the tree is listed again unless the
    // previous target showed the same data type of the same document.
    void FillTree(CGridTable* table);
    // The tree is built again for the target (the elements changed).
    void Relist();
    // The table goes away: the palette forgets it.
    void ForgetTable(const void* table);
    CGridTable* Target() const { return m_table; }
    // The marks of the target's current element (the resource palette's).
    virtual void UpdateStates(CGridTable* /*table*/) {}
    virtual bool OnInsert() = 0;

    // --- The tree, as the tests read it ---
    bool SelectCode(const std::wstring& code);
    std::wstring SelectedCode() const;
    std::vector<std::wstring> ItemTexts() const;
    bool IsCodeBold(const std::wstring& code) const;

    CViewTreeDlg* Tree = nullptr;
    wxButton* InsertButton = nullptr;
    wxButton* RemoveButton = nullptr;

protected:
    // The listed collection of a document.
    virtual CHierArray* Listed(CVexoDoc* doc) = 0;
    static void CodeAndName(CBaseHier* element, std::wstring& code, std::wstring& name);
    wxTreeItemId ItemOf(const std::wstring& code) const;
    template <typename F>
    void ForEachItem(F&& f) const;
    CVexoDoc* Document() const;

    CGridTable* m_table = nullptr;
    // What the tree lists: the document and the data type of its table.
    CVexoDoc* m_listedDoc = nullptr;
    int m_listedType = -1;
    int32_t* m_sharedOrder = nullptr;
};

// The document's resources: a double click gives the selected tasks or
// pools the resource, or adds an assignment of it; remove takes one unit
// back.
class CInsertResourceDlg : public CInsertTreePalette {
public:
    explicit CInsertResourceDlg(wxWindow* parent);
    // Bold: the resources of the target's current task or pool.
    void UpdateStates(CGridTable* table) override;
    bool OnInsert() override;
    bool OnRemove();

protected:
    CHierArray* Listed(CVexoDoc* doc) override;
};

// The document's task pools: a double click adds a task of the pool at the
// task table's current row and moves the row down.
class CInsertTaskDlg : public CInsertTreePalette {
public:
    explicit CInsertTaskDlg(wxWindow* parent);
    bool OnInsert() override;

protected:
    CHierArray* Listed(CVexoDoc* doc) override;
};

}  // namespace lumora
