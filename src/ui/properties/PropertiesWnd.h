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
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>

#include "model/records/Transport.h"

class wxAnyButton;
class wxChoice;

namespace lumora {

class CBaseArray;
class CBaseData;
class CDrawing;
class CGridTable;
class CTask;
class CVexoDoc;
class CPropertiesWnd;
class IPaneFrame;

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
    IPaneFrame* m_pFrame = nullptr;
    // The transport the transport modes edit.
    CVexoTransport m_Transport;
};

class CPropertiesWnd : public wxPanel {
public:
    // The object combo's entries.
    enum Mode { Options = 0, Element = 1, TransportExport = 2, TransportImport = 3, Project = 4, SummaryTask = 5 };

    CPropertiesWnd(wxWindow* parent, IPaneFrame* frame);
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
    // Another table's new data kind leaves the shown element alone.
    void TableRetyped(CGridTable* table);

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

    // --- The options mode ---
    // The options' rows in their five groups; nothing while they stand.
    void FillOptionsList();
    // A value typed or picked into an option's row; false when it was
    // refused (the message says why) or the option takes no text.
    bool WriteOption(int field, const std::wstring& text);
    // Why a text is no folder for a folder option (empty when it is one):
    // empty, too long, a file, or no folder there.
    static std::wstring CheckFolderText(const std::wstring& text);
    // Whether an option is one of the folders.
    static bool IsFolderOption(int field);
    // The button of a row (the pickers): folders, the default document,
    // dates and styles.
    void OnClickButton(int field);
    // Which editor of the common edit panel a field of the element opens
    // (none, the formula editor, the text editor), and for the formula the
    // collection and field whose formula it is.
    enum class PanelEditor { None, Formula, Text };
    static PanelEditor PanelEditorOf(CBaseData* element, int field, CBaseArray** collection = nullptr,
                                     int* formulaField = nullptr);
    // The folder picker; tests and the window side may replace it. Answers
    // false for Cancel.
    std::function<bool(const std::wstring& current, std::wstring& chosen)> AskFolder;
    // After a folder option changed: the models read again, the ribbon and
    // the list panes rebuilt.
    std::function<void(int field)> AfterFolderChanged;
    // The options' expanded groups (bit g for group g).
    uint32_t m_nOptionsExpanded = 0xFFFFFFFFu;

    // --- The toolbar's commands ---
    void OnExpandAllProperties();
    void OnSortProperties();
    void OnEditableOnly();
    // 1153 in the element mode: the selected row's field gets a column in
    // the table, or loses the one it has.
    void OnExecuteColumn();
    void OnHideField();
    void OnShowHiddenFields();
    // 1309 in the element mode: the selected row's value of a task pool or
    // a resource pool goes into its instances in every project.
    bool PushPoolValue();
    // The enabled and checked states of a toolbar command.
    void UpdateTool(int id, bool& enabled, bool& checked);
    // The row that the toolbar's commands take: the grid's selection.
    int SelectedField() const;
    // Sets or clears the hidden byte (t, f) of the options; a type or field
    // outside the table changes nothing and answers false.
    static bool SetHiddenField(int type, int field, bool hidden);

    // --- The layout of a table (a sheet tab pressed) and its columns ---
    // The table whose layout the rows show; null when they show anything
    // else.
    CGridTable* LayoutShownTable() const;
    // A layout's field typed: one layout step of its table (the sheet's
    // name through its part, which refuses an empty one). False when
    // nothing changed.
    bool WriteLayoutValue(int field, const std::wstring& text);
    // The table one of whose current sheet's columns the rows show; null
    // when they show anything else.
    CGridTable* ColumnShownTable() const;
    // A column's field typed: one step of the table's layout and the
    // field settings of the column's collection. False when nothing
    // changed.
    bool WriteColumnValue(int field, const std::wstring& text);
    // Runs a change of the shown layout or column as one step, then the
    // table and the rows show it.
    bool ChangeShownLayout(const std::function<bool()>& change);
    // A layout's or column's field typed: refused as any element's field
    // is, else one step when the text differs.
    bool WriteShownField(CBaseData& element, int field, const std::wstring& text);

    // --- Entry points of other windows ---
    // Shows an element as the table's mouse and the frame do; the refill
    // leaves the remembered groups alone.
    void ShowElement(CBaseData* element, CGridTable* table);
    // The task's recorded actuals of a field, one row each (data: the
    // actual's index in the task's list); a value typed goes into that
    // actual's value, one undo step.
    void ShowActuals(CTask* task, int field, CGridTable* table);
    bool WriteActual(int index, const std::wstring& text);
    bool ActualsShown() const { return m_actualsTask >= 0; }
    // The expanded groups of the rows remembered by their collection (or
    // the options).
    void SaveExpandedGroups();
    // The group menu's entry (1 top, 2 bottom, 3 hide, 4 show all) for the
    // group row of that caption; false when it names no group.
    bool RunGroupCommand(const std::wstring& caption, int entry);
    // A row with a button that OnClickButton answers.
    wxPGProperty* NewButtonRow(int field, const wxString& caption, const wxString& name, const wxString& value);
    // A style row: an empty value behind the style's sample, and a button.
    wxPGProperty* NewStyleRow(int field, const wxString& caption, const wxString& name);
    // The style rows' pictures, drawn again from the element or the
    // options shown.
    void UpdateStyleSamples();
    // A style option in its dialog; on OK the central refresh runs. False
    // for Cancel or no style option.
    bool EditOptionStyle(int field);
    // The shown element's style in its dialog; on OK the selected rows of
    // the element's kind take it too, all one undo step. False for Cancel
    // or when nothing may change.
    bool EditElementStyle(int field);
    // The style dialogs (a test's answer when the tables' editor is set).
    bool EditStyleInDialog(CDrawing& style);
    static std::unique_ptr<CDrawing> NewStyleFor(uint64_t fieldFlags);
    // The help topic of the mode shown (0: none).
    int HelpTopic() const;
    // Where the date picker opens: the row's date, else the element's, else
    // today at midnight (local wall-clock); a midnight gets 08:00 for a
    // start and 16:00 for a finish.
    static int64_t PickerStartTime(int64_t rowTime, int64_t ownTime, bool startType, int64_t wallNow);
    // Now as local wall-clock seconds, with the zone's offset of this
    // moment (daylight saving included).
    static int64_t WallClockNow();
    // A picked date into the shown element, one undo step.
    bool WriteDate(int field, int64_t time);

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
    void OnToolbar(int id);
    // The object of the current mode for a given element.
    CBaseData* ChooseObject(CBaseData* element);
    void Rebuild(CBaseArray* collection, CBaseData* element);
    void UpdateValues(CBaseData* element);
    void BlankValues(bool readOnly);
    std::wstring ValueText(CBaseData* element, int field, uint64_t flags);
    bool DocumentEditable() const;
    // Whether a typed value may reach the field at all: not a field never
    // written, not a locked element or collection.
    static bool FieldTakesText(CBaseData& element, int field);

    IPaneFrame* m_pFrame;
    wxChoice* m_combo = nullptr;
    wxPanel* m_toolbar = nullptr;
    std::unordered_map<int, wxAnyButton*> m_tools;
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
    // The expanded groups of each collection, by its data type.
    std::unordered_map<int, uint32_t> m_expandedGroups;
    // The task whose actuals are listed (by id; -1 none), their field and
    // the rows by index.
    int m_actualsTask = -1, m_actualsField = -1;
    std::unordered_map<int, wxPGProperty*> m_actualRows;
    void ForgetActuals();
    CTask* ActualsTaskNow() const;
    uint32_t& ExpandedMaskOf(CBaseArray* collection);
    void ApplyExpandedGroups(CBaseArray* collection);
    void OnRightClick(wxPropertyGridEvent& event);
    void UpdateToolbar();
    void AddPaneTools(int mode);
};

}  // namespace lumora
