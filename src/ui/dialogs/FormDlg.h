// The form-based element dialogs: a link, a task (and later a task pool
// and a project) edited in a dialog laid out from the user's forms, page by
// page, with the forms' positions, sizes and captions.
//
// Two variants share the frame. The tab-strip variant (link, project) puts
// a tab strip over the controls; the page-list variant (task, task pool)
// lists the pages on the left and, after the first change, names OK
// "Close" and hides Cancel. In both every control writes its value into the
// element as soon as the user leaves it or picks a value, and the views
// behind the dialog show the change at once; the opener's edit commit makes
// everything the dialog wrote one undo step.
//
// A field control's id is page × 1000 + field; captions, texts and frames
// have the id -1. Each created window keeps its page index.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/records/FieldDef.h"
#include "model/records/FormControl.h"
#include "ui/dialogs/VexoDlg.h"
#include "views/ElementDialogs.h"

class wxButton;
class wxCheckBox;
class wxListBox;
class wxNotebook;
class wxTextCtrl;

namespace lumora {

class CBaseData;
class CVexoCombo;
class CVexoDateTime;
class CVexoGrid;
class IGridViewPart;

// A style button shows the sample of the element's style field (the text
// when the field draws none); true when a sample was drawn.
bool PaintStyleButton(wxButton& button, CBaseData& element, int field, CFieldDefBits flags);

class CFormDlg : public CVexoDlg {
public:
    enum class Variant { TabStrip, PageList };
    enum : int { IdTabStrip = 10000, IdPageList = 20000, kCloseCaption = 504 };
    // How a field's control is made, by its definition's flag word.
    enum class ControlKind { Date, Check, StyleButton, Edit, Choice };
    static ControlKind KindOf(CFieldDefBits flags);
    static bool IsStyleField(CFieldDefBits flags);

    CFormDlg(wxWindow* parent, Variant variant, const CElementDialogRequest& request);
    ~CFormDlg() override;

    // Builds the windows from the forms file named (in the product folder;
    // "Base_3_5.forms" there, then the document's own forms, when it gives
    // no control of the element's type) and loads the values.
    void Build(const std::wstring& formsFile);

    // Loads the element's current values into the controls.
    virtual void RefreshControls();
    void UpdateFormPage() override;
    // The page shown: the tab strip's active tab or the list's selection.
    int ActivePage() const;
    // Shows page `page` (the tab or list entry) and its controls.
    void SelectPage(int page);

    // The control of a field on a page; null when the form has none.
    wxWindow* FieldControl(int page, int field) const;

    Variant GetVariant() const { return m_variant; }
    CVexoDoc* Document = nullptr;
    CBaseArray* DataArray = nullptr;
    CBaseData* Element = nullptr;
    int OpenerRow = -1;
    CEditCommit* Commit = nullptr;
    // Every field shown for reading only.
    bool ReadOnly = false;
    // Every window made at run time (children of the dialog).
    std::vector<wxWindow*> Created;
    // Their controls are made disabled and never written.
    std::vector<int> LockedFields;
    FormControlList FormControls;
    std::vector<std::wstring> PageNames;
    wxNotebook* TabStrip = nullptr;
    wxListBox* PageList = nullptr;
    wxButton* OkButton = nullptr;
    wxButton* CancelButton = nullptr;
    // Tab-strip variant: OK writes what is still pending while set.
    bool CommitFlag = true;
    // Something was written (page-list variant: OK renamed, Cancel hidden).
    bool Changed = false;
    // Dates get pickers; else right-aligned edit boxes.
    bool DatePickers = true;
    // What OK does before the dialog closes: writes what is still pending.
    virtual void Accept();
    float Sx = 1.0f, Sy = 1.0f;

protected:
    // The extra entries of the page list after the form's pages.
    virtual void AddTablePages() {}
    // The tab-strip variant's tabs after the form's pages.
    virtual std::vector<std::wstring> ExtraTabs() const { return {}; }
    // The tab strip's height (0 without one).
    int TabHeight() const { return m_tabHeight; }
    // Shows or hides the extra pages for the selection.
    virtual void ShowTablePages(int /*selection*/) {}
    // Makes the extra pages' windows beside the controls; may widen the
    // rightmost and lowest edges.
    virtual void PlaceTablePages(int& /*right*/, int& /*bottom*/) {}
    // The type code whose element gets the bare type name as its title.
    int OwnTitleCode() const { return m_variant == Variant::TabStrip ? 9 : 1; }
    void SetTitleFromElement();
    // After a write: OK renamed and Cancel hidden (page-list variant), the
    // views refreshed, the values reloaded.
    void AfterWrite(bool reload = true);

private:
    struct FieldWindow {
        wxWindow* Window = nullptr;
        int Page = 0;
        int Field = 0;
        ControlKind Kind = ControlKind::Edit;
        CFieldDefBits Flags = 0;
        // The field's text length; 0: no limit.
        int MaxLength = 0;
    };
    void LoadForms(const std::wstring& formsFile);
    void BuildControl(const CVexoFormControl& form, int& right, int& bottom);
    void LoadField(FieldWindow& f);
    // Writes a text, a date or a switch; then the refresh and the reload.
    void WriteText(FieldWindow& f, std::wstring text);
    void WriteDate(FieldWindow& f, TimeValue time);
    bool IsLocked(int field) const;
    FieldWindow* FieldOf(wxWindow* w);
    // Writes the edit box or the typed choice box that has not been written.
    void WritePending();
    void OnOk(wxCommandEvent& event);

    Variant m_variant;
    // The view part the dialog was opened from (the opener window or one of
    // its parents): its choice lists fill the choice fields. Null for a
    // dialog opened elsewhere.
    IGridViewPart* m_openerPart = nullptr;
    std::vector<FieldWindow> m_fields;
    CVexoCombo* m_editedChoice = nullptr;
    int m_captionOffset = 14;
    int m_tabHeight = 0;
};

// The link dialog (tab-strip variant): "Link.forms", data type 8.
class CLinkDlg : public CFormDlg {
public:
    CLinkDlg(wxWindow* parent, const CElementDialogRequest& request);
    void Build();
};

// The task dialog (page-list variant): the language's forms file, data type
// 1; field 23 (the assignments as text) is locked. After the form's pages
// come four tables: the links that end at the task (predecessors), those
// that start there (successors), its period values and its assignments.
// Their rows are rebuilt from the task after every change; typing a task
// into a link table's last, empty row adds that link.
class CTaskDlg : public CFormDlg {
public:
    enum : int {
        kResourcesField = 23,
        IdPeriodValues = 20001,
        IdAssignments = 20002,
        IdSuccessors = 20003,
        IdPredecessors = 20004,
    };
    enum : int { PagePredecessors = 0, PageSuccessors, PagePeriodValues, PageAssignments, kTablePages };
    CTaskDlg(wxWindow* parent, const CElementDialogRequest& request);
    ~CTaskDlg() override;
    void Build();
    // The form's values, then every table's rows.
    void RefreshControls() override;
    CVexoGrid* TableGrid(int page) const;

protected:
    // The table pages' labels follow the form's pages: predecessors,
    // successors, period values, assignments.
    void AddTablePages() override;
    void ShowTablePages(int selection) override;
    void PlaceTablePages(int& right, int& bottom) override;

private:
    struct Table;
    friend struct Table;
    void FillTables();
    // A table stored a value: links added there that never got their
    // other end go again, and the dialog reloads.
    void TableChanged();
    bool InsertLink(int page);
    std::vector<std::unique_ptr<Table>> m_tables;
    std::vector<CBaseData*> m_addedLinks;
};

// The project dialog (tab-strip variant): the language's forms file, data
// type 9, and after the form's pages two of rich text: the document's memo
// and the project's save log (field 607), which can be edited only with the
// user setting "EditProjectLog". OK takes the memo into the document
// whatever the commit flag; Cancel loses what was typed into it.
class CProjectDlg : public CFormDlg {
public:
    enum : int { IdMemo = 3001, IdLog = 4001, kLogField = 607, kLogTab = 34862 };
    CProjectDlg(wxWindow* parent, const CElementDialogRequest& request, bool editLog);
    void Build();
    void UpdateFormPage() override;
    void Accept() override;
    // The tab indexes of the memo and the log: after the form's pages.
    int MemoTab() const { return static_cast<int>(PageNames.size()); }
    int LogTab() const { return MemoTab() + 1; }
    class CVexoRichEdit* Memo = nullptr;
    class CVexoRichEdit* Log = nullptr;
    const bool EditLog;

protected:
    std::vector<std::wstring> ExtraTabs() const override;
    void PlaceTablePages(int& right, int& bottom) override;

private:
    std::wstring m_logLoaded;
};

// Builds a form dialog for the request, runs it modally and answers OK and
// whether it wrote anything.
template <class Dlg, class... More>
CElementDialogResult RunFormDialog(const CElementDialogRequest& request, More... more) {
    Dlg dlg(request.Parent, request, more...);
    dlg.Build();
    CElementDialogResult result;
    result.Ok = dlg.ShowModal() == wxID_OK;
    result.Changed = dlg.Changed;
    return result;
}

// The seam's window side: the dialogs run modally over the opener.
class CWxElementDialogs : public IElementDialogs {
public:
    CElementDialogResult EditLink(const CElementDialogRequest& request) override;
    CElementDialogResult EditTask(const CElementDialogRequest& request) override;
    CElementDialogResult EditProject(const CElementDialogRequest& request) override;
    CElementDialogResult EditTaskPool(const CElementDialogRequest& request, bool newPool) override;
    bool EditGrouping(wxWindow* parent, CGridTable& table, bool full) override;
    bool EditOutline(wxWindow* parent, CVexoDoc* doc, CHierArray* collection) override;
    bool EditHighlights(wxWindow* parent, CVexoDoc* doc) override;
    // The user setting "EditProjectLog" (0: the log is read-only).
    std::function<int()> EditProjectLog;
};

}  // namespace lumora
