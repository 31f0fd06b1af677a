// The main window's floating insert palettes: the fields of the focused
// table's collection (added and removed as columns, renamed, their decimals
// and allowed values set), and the document's resources and task pools
// (given to the selected rows, or made into new tasks). Each palette is made
// once per main window, then only shown and hidden, and follows the table
// that has the focus.
#pragma once

#include <wx/frame.h>
#include <wx/treectrl.h>

#include <string>
#include <vector>

#include "ui/dialogs/VexoDlg.h"

class wxButton;
class wxSpinButton;
class wxTextCtrl;

namespace lumora {

class CBaseArray;
class CGridTable;
class CVexoDoc;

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
    // The table goes away: the palette forgets it.
    void ForgetTable(const void* table);
    CGridTable* Target() const { return m_table; }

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

    CGridTable* m_table = nullptr;
    bool m_editing = false;
};

}  // namespace lumora
