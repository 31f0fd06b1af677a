// The form view of a view part: the controls of the document's forms for
// the part's data type, page by page, showing the element of the table's
// current row (or, on a group heading, what its rows add up to) and
// editing its fields in place.
//
// The form set is the document's (its base document's when it names one);
// the page names are the document's page list of the data type. Controls
// are placed in form units from the form's origin under the page tabs; at
// scale s (screen scale times the form's zoom) a control lies at (x s,
// y s, width s, height s). Painting reads the element and writes nothing;
// every value written through the form is one undo step of the document's
// edit commit, with the multi-edit switch one step for all selected rows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/records/FieldDef.h"
#include "model/records/FormControl.h"
#include "views/form/FormLayout.h"
#include "views/grid/CellEdit.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"

class wxButton;
class wxComboBox;
class wxSlider;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

namespace lumora {

class CBaseArray;
class CBaseData;
class CEditCommit;
class CVexoBmpBtn;
class CVexoSpin;

class CVexoForm : public CTimeScale {
public:
    // What the view part asks of its shown form (TimeScale.h).
    void ShowCurrentElement() override { FillControls(nullptr, true); }
    void FollowPartRows() override;
    void FollowPartKind() override;
    bool RunShownCommand(int id) override;
    bool UpdateShownCommand(int id, bool& enabled, bool& checked) override;
    enum : int {
        IdEditBox = 102,
        IdToolMenu = 194,
        IdMultiEdit = 183,
        IdFirstRecord = 33388,
        IdPreviousRecord = 33390,
        IdNextRecord = 33392,
        IdLastRecord = 33394,
        IdZoomSlider = 666,
        IdZoom100 = 34332,
    };
    // The page strip and the tool strip are this high, times the screen
    // scale.
    static constexpr int kTabHeight = 24, kStripHeight = 20;
    static constexpr int kUndoCaption = 464;

    CVexoForm();
    ~CVexoForm() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // --- Form set ---
    // The control list and the page names the form shows: its own set when
    // it has one (the form pane's), else those of the view part's document,
    // or of the base document it names.
    FormControlList* GetControls();
    std::vector<std::wstring>* GetPages();
    // A set of the form's own, not owned: the form shows it and edits values
    // through it, but designs nothing in it (no document step would hold
    // such a change).
    FormControlList* OwnControls = nullptr;
    FormPageLists* OwnPages = nullptr;
    bool HasOwnFormSet() const { return OwnControls && OwnPages; }
    // Whether controls and pages may be changed here.
    bool MayDesign() const;
    // The collection whose fields the controls show.
    CBaseArray* GetDataArray();
    // The type of the rows the form follows.
    int ShownType();
    // The control on the active page of the shown type.
    bool IsOnPage(const CVexoFormControl& control);
    // Appends a control of the part's data type, its flags taken from its
    // field's definition; it becomes the current control.
    void AddControl(std::unique_ptr<CVexoFormControl> control);
    // Moves control i to the bottom (index 0) or the top (the end) of the
    // drawing order; an index outside the list changes nothing.
    void SendToBackAt(int index);
    void BringToFrontAt(int index);

    // --- The frame's field palette ---
    // The first control of the active page and shown type bound to
    // `field`, -1 when none; `select` makes it the current control.
    int FindFieldControl(int field, bool select);
    // The current control's field; 0 when there is none.
    int CurrentField();
    // A control for the field at the palette's insert point (100, 100);
    // its control removed again. Each one step of the forms.
    void InsertFieldFromPalette(int field);
    bool RemoveFieldControl(int field);

    // --- Slots ---
    void Draw(BaseGraphics& g) override;
    bool RepaintForRowChange(int) override;
    void UpdateView() override { FillControls(nullptr, true); }
    void PositionToolButtons() override;
    void ForgetElements(const std::unordered_set<const CBaseData*>& doomed) override;
    void HandleEditKey(int key) override;
    // The base's settings, then the snap flag and the grid step, and from
    // revision 407 on the form's settings record; older revisions kept a
    // page list or the controls here, which are read past.
    void SerializeSettings(CVexoArchive& ar) override;
    CTimeScaleData* GetTimeScaleData() override { return &Data; }

    // --- Showing an element ---
    // Shows the element, or with none the table's current row: a data
    // row's element, a heading's sums, else nothing.
    void FillControls(CBaseData* element, bool redraw);
    // The text a control shows for a group heading's rows.
    std::wstring GroupValueText(int field, const std::vector<CBaseData*>& rows);
    // The element an edit goes to: the shown one, else the current data
    // row's; null for none.
    CBaseData* TargetElement();
    CBaseData* ShownElement = nullptr;

    // --- Geometry ---
    float Scale() const;
    // The origin of form units in the window: under the page tabs.
    PointF Origin() const;
    RectF ControlWindowRect(const CVexoFormControl& control) const;
    // The label text of a field control: its caption, else the field's
    // name, tokens expanded.
    std::wstring LabelText(const CVexoFormControl& control);
    // A value the shown element's collection keeps on one line.
    bool IsSingleLine(int field);
    // The control at a window point (fieldOnly: controls with a field of 1
    // or more); it becomes the current index. -1 when none.
    int HitTestControl(wxPoint point, bool* onLabel = nullptr, bool fieldOnly = false);

    // --- Editing ---
    // The in-place editor over a control: the list for a choice or yes/no
    // field, else the edit box (read-only when the field is not editable).
    bool BeginEdit(int index);
    // A style button's style through the style editor; OK writes it to the
    // target element and, with the multi-edit switch, to every data row of
    // the table's first selection block, as one undo step.
    bool EditStyleButton(int index);
    // Writes a text into an element's field (null: the target element),
    // and with the multi-edit switch into every data row of the table's
    // first selection block: one undo step. False when nothing was
    // written.
    bool WriteText(int field, const std::wstring& text, CBaseData* element = nullptr);
    // The open editor's text is written when it was changed; the editor
    // closes.
    bool CommitEdit();
    // Tab from the edited control: the next field control in its row, then
    // in the next row; false when the editor stayed.
    bool TabToNext(bool backward);
    void CloseEditor();
    bool IsEditing() const { return m_editing; }
    // A key the edit box hands over: Enter writes and opens the field
    // again, Escape drops the typing and opens it again, Tab goes on to
    // the next field (Shift: the previous one); the arrows stay the text's.
    // The Enter of a focus lost to another window writes and closes.
    void OnEditorKey(GridKey key, GridMods mods);
    CCellEdit* EditBox = nullptr;
    wxComboBox* List = nullptr;
    int CurrentIndex = -1;
    int EditedIndex = -1;
    int EditedField = -1;
    // The element the open editor writes to, taken when it opened.
    CBaseData* EditedElement = nullptr;

    // --- Commands ---
    // The record buttons, multi-edit, zoom, the design commands and the
    // control, page, clipboard and file commands; false for others.
    bool OnFormCommand(int id);
    // The state of a command the form answers; false for others.
    bool OnUpdateFormCommand(int id, bool& enabled, bool& checked);
    // Commands whose ids the table's sheets share: the form takes them
    // while it is shown.
    static bool IsFormCommand(int id);
    // The commands that change controls or pages.
    static bool ChangesFormSet(int id);
    void GoToRecord(int id);
    void ToggleMultiEdit();
    void SetZoom(float zoom);
    float Zoom = 1.0f;
    bool MultiEdit = false;
    bool DesignMode = false;

    // --- Design mode ---
    enum : int {
        IdDesignMode = 32856,
        IdFormFromTable = 32855,
        IdInsertText = 33382,
        IdInsertTextMenu = 33396,
        IdInsertBox = 33384,
        IdInsertBoxMenu = 33397,
        IdInsertFieldMenu = 33386,
        IdInsertFieldButton = 9999,
        IdSnap = 184,
        IdGridStep = 210,
        IdEditCaption = 32849,
        IdDeleteControls = 33398,
        IdBringToFront = 33399,
        IdSendToBack = 33400,
        IdLabelAbove = 33402,
        IdLabelLeft = 33403,
        IdLabelRight = 33414,
        IdLabelInside = 33404,
        IdControlStyle = 33405,
        IdControlStyle2 = 33407,
        IdFormBackground = 33409,
        IdFormAreaStyle = 33410,
        IdTakeDefaultStyle = 33542,
        IdSaveDefaultStyle = 33543,
        IdInsertPage = 33111,
        IdDeletePage = 33112,
        IdDuplicatePage = 33113,
        IdMovePageLeft = 33114,
        IdMovePageRight = 33115,
        IdRenamePage = 33116,
        IdCopy = 57634,
        IdCut = 57635,
        IdPaste = 57637,
        IdLoadFormsFile = 34107,
        IdSaveFormsFile = 34108,
        IdFormsFromDocument = 33808,
        IdExportText = 34449,
        IdImportText = 34299,
        IdInsertFieldFirst = 10001,
        IdInsertFieldLast = 10598,
        IdBindFieldFirst = 10601,
        IdBindFieldLast = 11198,
    };
    void SetDesignMode(bool on);
    // The window point in whole form units.
    wxPoint ToFormUnits(wxPoint window) const;
    // Whether a control takes part in what design mode does: on the active
    // page and of the shown type.
    bool IsDesigned(int index);
    int DragMode = 0;
    // Form units: where the last hover or drag step was; 0,0 none.
    wxPoint DragPoint{0, 0};
    wxPoint GrabOffset{0, 0};
    wxPoint MouseDownPoint{0, 0};
    // Window pixels: the rubber band's two corners.
    wxPoint BandFrom{0, 0}, BandTo{0, 0};
    int DragCopyIndex = -1;
    wxPoint NextFreePosition{100, 100};
    // The control the properties pane shows; null when none.
    CVexoFormControl* PaneControl = nullptr;

    // --- Control commands ---
    void InsertText();
    void InsertBox();
    void InsertField(int field);
    void BindField(int field);
    void FormFromTable();
    void ShowFieldMenu(bool bind, wxPoint at);
    void DeleteControls();
    void SetLabelPosition(int position);
    void EditControlStyle();
    void EditCaption();
    void EditFormBackground(bool area);
    // Pages: each a step of the forms.
    void InsertPage();
    void DeletePage();
    void DuplicatePage();
    void RenamePageAsked();
    void MovePage(int step);
    // The clipboard: the selected controls with a picture of the form.
    void CopyControls();
    void CutControls();
    void PasteControls();
    // A picture of the form at half size.
    wxBitmap FormPicture();
    // Files: the forms file, the forms of another document, the text.
    bool SaveFormsFile(const std::wstring& path);
    bool LoadFormsFile(const std::wstring& path);
    bool TakeFormsFromDocument(const std::wstring& path);
    bool ExportText(const std::wstring& path);
    bool ImportText(const std::wstring& path, bool removeAll, bool readAll);
    // The forms and pages of the document (or its base) that the form
    // edits; null without a document.
    FormPageLists* GetPageLists();

    // --- Pages ---
    int ActivePage = 0;
    // Rebuilds the page tabs from the page list (a default page when it
    // is empty; a last "+" while forms may be edited).
    void RebuildPageTabs();
    // Shows a page; the "+" tab adds a page there.
    void OnPageChanged(int page);
    // A page tab's label edited in place: the page takes it.
    bool RenamePage(int page, const std::wstring& name);
    std::vector<wxToggleButton*> PageTabs;
    wxTextCtrl* TabEdit = nullptr;

    // --- Tool strip ---
    CVexoBmpBtn* ToolMenuButton = nullptr;
    std::vector<CVexoBmpBtn*> RecordButtons;
    CVexoBmpBtn* MultiEditButton = nullptr;
    CVexoBmpBtn* DesignButton = nullptr;
    std::vector<CVexoBmpBtn*> DesignButtons;  // field menu, text, box, snap
    wxStaticText* GridStepText = nullptr;
    CVexoSpin* GridStepSpin = nullptr;
    wxButton* ZoomButton = nullptr;
    wxSlider* ZoomSlider = nullptr;
    void LayoutToolStrip();

    // --- Settings ---
    // The form's own settings record: its second fill is the area style
    // that paints the info band. New forms take the options' default.
    CTimeScaleData Data;
    // The area style in its dialog; OK is one step of the view.
    bool EditAreaStyle();
    // The options' default background and settings record taken, one step
    // of the view; or given to the options.
    void TakeDefaultStyle();
    void SaveDefaultStyle();
    // A change of the settings record as one step of the view.
    bool ChangeSettings(const std::function<void(CTimeScaleData&)>& change);
    bool Snap = false;
    int32_t GridStep = 5;
    bool InfoBand = true;

protected:
    bool HandleViewMouse(wxMouseEvent& event) override;

private:
    // The multi-edit's other rows: the data rows of the table's first
    // selection block that are not the target, each once, that the part
    // lets be edited and that `also` accepts.
    std::vector<CBaseData*> MultiEditRows(CBaseData* target, const std::function<bool(CBaseData*)>& also = {});
    void CreateTools();
    void DrawControl(BaseGraphics& g, CVexoFormControl& control);
    void DrawBox(BaseGraphics& g, CVexoFormControl& control);
    void PositionEditor(wxWindow* editor, const RectF& rect);
    CFieldDefBits FieldBits(int field);
    // The page-tab strip's rename box.
    void BeginTabRename(int page);
    void EndTabRename(bool keep);
    void OnEditKey(wxKeyEvent& event);
    // Design mode's mouse: hover handles, press, drag, release, double
    // click; the context menus in both modes.
    bool DesignMouse(wxMouseEvent& event);
    void HoverHandles(wxPoint window);
    void DragStep(wxPoint window, bool shift);
    void EndDrag(bool ctrl);
    void ShowContextMenu(wxPoint window);
    // Enables and checks a menu's entries by the form's commands; with
    // `chartCommands` the view's others too, the rest greyed.
    void SetMenuStates(CMenuNode& menu, bool chartCommands);
public:
    // The tool button's menu: the form's tools and the date format.
    CMenuNode BuildToolMenu();
    // Runs a command of that menu; false when nothing took it.
    bool RunToolMenuCommand(int id);
private:
    void OnDesignKey(wxKeyEvent& event);
    // A step of the forms around `change`; the form follows.
    void FormStep(const std::function<void()>& change);
    void AfterFormChange();
    wxPoint TakeInsertPoint();
    void ShowInPane(CVexoFormControl* control);
    std::unique_ptr<CEditCommit> m_dragStep;
    // What a step of the settings record holds: the record itself.
    class SettingsState;
    SettingsState* m_settingsState = nullptr;
    void ReleaseSettingsState();
    bool m_pressed = false;
    // The editor ends as Escape ends it, without opening again.
    void HandleEditKeyEnd();
    int GetPrintModeOf() const;
    bool m_editing = false;
    bool m_pageGuard = false;
    int m_renamedPage = -1;
    std::wstring m_openedText;
};

}  // namespace lumora
