// The properties pane: an object combo that chooses what the list shows, a
// small toolbar and the property grid. In the element modes the grid lists
// the fields of the current element (of a table's row, of the current
// project or of its summary task) in the collection's field groups, with
// captions, values, choices and read-only rows; a value typed into a row is
// written back to the element, or to every selected row of its table, in
// one undo step, and the views follow.
//
// The rows are built again only when the kind of element changes; moving
// between elements of one kind rewrites the values in place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>

#include "model/records/Transport.h"

class wxChoice;
class wxToolBar;

namespace lumora {

class CBaseArray;
class CBaseData;
class CGridTable;
class CMainFrame;
class CVexoDoc;
class CPropertiesWnd;

class CVexoPropertyGrid : public wxPropertyGrid {
public:
    CVexoPropertyGrid(CPropertiesWnd* pane, wxWindow* parent);

    // The element whose fields the rows show and the table it was chosen
    // in (borrowed).
    CBaseData* m_pElement = nullptr;
    CGridTable* m_pElementGrid = nullptr;
    bool m_bOptionsShown = false;
    bool m_bRefillPending = false;
    bool m_bRefilling = false;
    bool m_bSkipNextChange = false;
    wxChoice* m_pObjectCombo = nullptr;
    CPropertiesWnd* m_pPane = nullptr;
    CMainFrame* m_pFrame = nullptr;
    // The transport the transport modes edit.
    CVexoTransport m_Transport;
};

class CPropertiesWnd : public wxPanel {
public:
    // The object combo's entries.
    enum Mode { Options = 0, Element = 1, TransportExport = 2, TransportImport = 3, Project = 4, SummaryTask = 5 };

    CPropertiesWnd(wxWindow* parent, CMainFrame* frame);
    ~CPropertiesWnd() override;

    // Shows an element's fields (null: the active table's kind with empty
    // values); `rebuild` builds the rows anew even for the same kind;
    // `fieldMask` lists only fields sharing a flag bit with it, and no
    // empty one.
    void FillPropertyList(CBaseData* element, CGridTable* table, bool rebuild, uint32_t fieldMask);
    // Forgets the element shown (it may be replaced or deleted): the rows
    // that stay are blank and take no edit.
    void ResetPropertyList(bool noRefill);
    // Shows the pane and chooses the element mode.
    void ResetSelection();
    // The frame's refresh: the values of the element its table now has as
    // current.
    void RefreshValues();
    // The table went: the pane forgets it.
    void TableDestroyed(CGridTable* table);

    int GetMode() const;
    void SetMode(int mode);
    CVexoPropertyGrid* Grid() const { return m_grid; }
    // The row of a field; null when it has none.
    wxPGProperty* RowOf(int field) const;
    // Writes a row's text back as a typed value does; false when it was
    // refused (its message is in the frame's message bar).
    bool WriteValue(int field, const std::wstring& text);

    // --- The transport modes ---
    // The rows of the transport: -2 its file, -1 its database, -3 the
    // table option, -4 the duration unit, 1000 x (k + 1) the table of
    // target k and 1000 x (k + 1) + f the column of its field f.
    wxPGProperty* TransportRow(int data) const;
    CVexoTransport& Transport() { return m_grid->m_Transport; }
    // The rows built anew from the transport (a refill).
    void FillTransportList();
    // The rows read back into the transport: the option, the unit, the
    // tables and, for each target with a table, its mappings.
    void ReadTransportRows();
    // Command 1153 (F8): the run of the mode shown. True when it ran.
    bool ExecuteTransport();
    // Command 1309: the rows read back and the transport saved to a file.
    bool SaveTransport();
    // A value typed or picked into a transport row, as a change commits it.
    void TransportRowChanged(int data, const std::wstring& text);
    // The button of a transport row.
    void TransportButton(int data);
    // What the frame does after an import or a save (refresh, the ribbon's
    // lists).
    std::function<void(CVexoDoc&)> AfterTransportImport;
    std::function<void()> AfterTransportSave;
    // The save dialog; tests and the window side may replace it. Answers
    // false for Cancel.
    std::function<bool(std::wstring& path)> AskTransportSavePath;

    // Why a typed text is no value for the field (empty when it is one).
    static std::wstring CheckTypedText(uint64_t fieldFlags, const std::wstring& text);

    uint32_t m_nFieldFilter = 0;
    int m_nTypeShown = 0;
    bool m_bFillLock = false;
    bool m_bEditableOnly = true;
    bool m_bExpandAll = true;
    bool m_bHiddenFieldsShown = false;

private:
    void AdjustLayout();
    void OnComboChanged();
    void OnChanging(wxPropertyGridEvent& event);
    void OnChanged(wxPropertyGridEvent& event);
    void OnToolbar(wxCommandEvent& event);
    // The object of the current mode for a given element.
    CBaseData* ChooseObject(CBaseData* element);
    void Rebuild(CBaseArray* collection, CBaseData* element);
    void UpdateValues(CBaseData* element);
    void BlankValues(bool readOnly);
    std::wstring ValueText(CBaseData* element, int field, uint64_t flags);
    bool DocumentEditable() const;

    CMainFrame* m_pFrame;
    wxChoice* m_combo = nullptr;
    wxToolBar* m_toolbar = nullptr;
    CVexoPropertyGrid* m_grid = nullptr;
    // The pane's own font: each pane keeps one of its own.
    wxFont m_font;
    CBaseArray* m_collection = nullptr;
    std::unordered_map<int, wxPGProperty*> m_transportRows;
    void ListSourceTables();
    void ListSourceColumns(int k);
    void SetRowChoices(wxPGProperty* row, const std::vector<std::wstring>& texts);
    std::unordered_map<int, wxPGProperty*> m_rows;
    std::unordered_map<int, uint64_t> m_flags;
};

}  // namespace lumora
