// The form pane: one collection of the active document, chosen by a data
// type, as an outline tree on the left (each element with its sub-elements;
// a childless place or task pool with the tasks that refer to it, a
// resource pool with its assignments, a task with its assignments) and a
// table of an embedded view part on the right, with a splitter between
// them. Its tool row inserts, deletes, indents, outdents and moves rows of
// the embedded table and makes places, and shows the part's form beside the
// table: the pane's own set of forms, a copy of the document's that follows
// them, showing the table's current row.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/panel.h>
#include <wx/treectrl.h>

#include "model/records/FormControl.h"
#include "views/ViewHosts.h"

class wxBitmapButton;

namespace lumora {

class CBaseArray;
class CBaseData;
class CVexoDoc;
class CVexoForm;
class CVexoGrid;
class CVexoViewPart;

class CFormPanel : public wxPanel, public IViewHost {
public:
    enum : int {
        kToggleTree = 1079,
        kToggleShow = 32801,
        kToggleForm = 1082,
        kCreatePlaces = 34288,
        kGridId = 156,
        kTreeId = 919,
    };
    explicit CFormPanel(wxWindow* parent);
    ~CFormPanel() override;

    // What the pane asks of its frame.
    std::function<CVexoDoc*()> ActiveDocument;
    std::function<CVexoGrid*()> ActiveGrid;

    // The data type shown (3 task pools, 4 resource pools, 7 places).
    int DataType = 0;
    bool TreeVisible = false;
    bool ShowFlag = true;
    bool FormShown = false;
    int SplitterPos = 160;

    // Fills the pane from the source table: the table of the data type
    // with the source's look, the tree of the collection's outline.
    // Nothing while the pane is hidden or without a source.
    void ShowElement(CVexoGrid* source, int flag, CVexoDoc* doc, bool keepLayout);
    // ShowElement from the active table once the current event is done;
    // requests before it runs come to one.
    void ShowElementLater();
    void RecalcLayout();
    // Moves the pane's floating rectangle onto the screen and floats it
    // there.
    void PlaceFloating();
    // A rectangle normalised and moved so that it lies on a screen of that
    // size: a negative edge to 0, one past the screen back to its edge.
    static wxRect KeepOnScreen(wxRect rect, wxSize screen);

    void RunCommand(int id);
    bool IsCommandEnabled(int id);

    wxTreeCtrl* Tree() const { return m_tree; }
    CVexoViewPart* Part() const { return m_part; }
    CVexoGrid* Table() const;
    CBaseArray* ShownCollection() const { return m_shown; }
    // The embedded part's form while it shows; null before.
    CVexoForm* Form() const;
    // The pane's own forms: the document's (its base document's when it
    // names one) copied when they differ from what was copied last. True
    // when they were copied.
    bool FollowDocumentForms(CVexoDoc* doc);
    const FormControlList& OwnControls() const { return m_formControls; }
    const FormPageLists& OwnPages() const { return m_formPages; }
    CBaseData* ItemElement(wxTreeItemId item) const;
    // The splitter's hot zone: strictly within 3 pixels of its x.
    bool InSplitter(int x) const;

    // --- IViewHost ---
    TimeValue GetViewStart() override { return m_start; }
    TimeValue GetViewEnd() override { return m_end; }
    void SetViewStart(TimeValue t) override { m_start = t; }
    void SetViewEnd(TimeValue t) override { m_end = t; }
    CVexoDoc* GetViewDocument() override { return m_doc; }

private:
    void FillTree(CVexoDoc* doc, CVexoGrid* source);
    void ShowForm(bool on);
    // The form follows the document's forms and the table's current row.
    void RefreshForm(CVexoDoc* doc);
    void AddSubItems(wxTreeItemId item, CBaseData* element);
    void TreeSelected(wxTreeItemId item);
    void OnMouse(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);
    CVexoDoc* CurrentDocument();

    wxPanel* m_tools = nullptr;
    wxTreeCtrl* m_tree = nullptr;
    CVexoViewPart* m_part = nullptr;
    CVexoDoc* m_doc = nullptr;
    CBaseArray* m_shown = nullptr;
    bool m_tracking = false;
    bool m_showPending = false;
    FormControlList m_formControls;
    FormPageLists m_formPages;
    // What the copy was taken from: the forms' stored bytes and captions.
    std::vector<uint8_t> m_formsImage;
    std::vector<std::wstring> m_formsCaptions;
    FormPageLists m_formsPagesCopied;
    // The part's view kind before the form showed.
    int m_tableKind = 1;
    TimeValue m_start = 0, m_end = 0;
};

}  // namespace lumora
