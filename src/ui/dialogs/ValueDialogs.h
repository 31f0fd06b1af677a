// The small dialogs through which commands ask for input: one value, a long
// text, a from-to range, a date with its time of day, a period, the choice
// values of a field and the name of a new target. Each takes its input from
// the public members that the caller sets before ShowModal, fills its
// controls when the dialog initialises, and writes the members back only on
// OK; after Cancel they keep the caller's input. None touches the model.
//
// CWxValueDialogs runs them for the views' question seam
// (views/ValueQuestions.h).
#pragma once

#include <wx/font.h>
#include <wx/vlbox.h>

#include <string>
#include <vector>

#include "model/core/Types.h"
#include "ui/dialogs/VexoDlg.h"
#include "views/ValueQuestions.h"

class wxButton;
class wxCheckBox;
class wxGenericCalendarCtrl;
class wxStaticText;
class wxTextCtrl;
class wxTimePickerCtrl;

namespace lumora {

class CCellEdit;
class CVexoDateTime;
enum class GridKey;

// Ends a dialog with `code`: modally when it runs modally, else it only
// records the code and hides (a dialog driven by a test).
void FinishDialog(wxDialog& dialog, int code);

class CFilterValueDlg : public CVexoDlg {
public:
    enum : int { kTemplate = 209, IdValue = 1014, IdPrompt = 1004, IdCheck = 1051 };
    explicit CFilterValueDlg(wxWindow* parent);

    std::wstring Value;
    std::wstring Prompt;
    std::wstring Caption;
    std::wstring CheckCaption;
    bool Checked = false;
    bool HideCheck = false;

    wxTextCtrl* Edit = nullptr;
    wxStaticText* PromptText = nullptr;
    wxCheckBox* CheckBox = nullptr;

    void InitControls();
    void OnOk();

private:
    wxString m_shown;
};

class CMultiLineEditDlg : public CVexoDlg {
public:
    enum : int { kTemplate = 217, IdText = 1014, IdStatic = 1004 };
    explicit CMultiLineEditDlg(wxWindow* parent);

    std::wstring Text;
    std::wstring Caption;

    wxTextCtrl* Edit = nullptr;

    void InitControls();
    void OnOk();
};

class CVexoBetweenDlg : public CVexoDlg {
public:
    enum : int { kTemplate = 629, IdFrom = 1014, IdTo = 1015, IdFromDate = 1064, IdToDate = 1065 };
    explicit CVexoBetweenDlg(wxWindow* parent);

    std::wstring FromText;
    std::wstring ToText;
    bool DateMode = false;
    TimeValue From = 0;
    TimeValue To = 0;

    wxTextCtrl* FromEdit = nullptr;
    wxTextCtrl* ToEdit = nullptr;
    CVexoDateTime* FromDate = nullptr;
    CVexoDateTime* ToDate = nullptr;

    void InitControls();
    void OnOk();
};

// Not of the program's dialog look: no background colour.
class CSelectDateDlg : public wxDialog {
public:
    enum : int { kTemplate = 610, IdCalendar = 1081, IdTime = 1064, IdEight = 108, IdSixteen = 116, IdNow = 10001 };
    explicit CSelectDateDlg(wxWindow* parent, const std::wstring& caption = std::wstring());

    TimeValue Time = 0;

    wxGenericCalendarCtrl* Calendar = nullptr;
    wxTimePickerCtrl* Clock = nullptr;

    void InitControls();
    void OnOk();
    // The time picker's time of day, in seconds.
    int SecondsOfDay() const;
    void SetSecondsOfDay(int seconds);
    // Ends at once with the program's current time.
    void OnNow();
};

class CPeriodDlg : public wxDialog {
public:
    enum : int { kTemplate = 646, IdStart = 1064, IdEnd = 1065 };
    explicit CPeriodDlg(wxWindow* parent);

    TimeValue Start = 0;
    TimeValue End = 0;

    CVexoDateTime* StartDate = nullptr;
    CVexoDateTime* EndDate = nullptr;

    void InitControls();
    void OnOk();
};

class CValuesDlg;

// A list whose entries are edited in place: F2, a double click or a typed
// character opens an editor on the entry; Enter, Tab, Up, Down, a click or
// the loss of focus end the edit keeping the text, Escape puts the prior
// text back. Insert adds an entry before the selected one, Delete removes
// it, Ctrl+Up and Ctrl+Down move it. The owner hears each change.
class CVexoListBox : public wxVListBox {
public:
    enum : int { IdEditor = 102, kNewEntryText = 714 };
    CVexoListBox(wxWindow* parent, wxWindowID id, const wxSize& size);
    ~CVexoListBox() override;

    // The entries.
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    wxString GetString(int index) const;
    void SetString(int index, const wxString& text);
    void Append(const wxString& text);
    void Insert(const wxString& text, int index);
    void Delete(int index);
    void Clear();
    // Selects an entry (-1: none) without telling the owner.
    void Select(int index);

    CValuesDlg* Owner = nullptr;
    const wxFont* EditorFont = nullptr;

    // Opens the editor on entry `index`; a non-empty `typed` replaces its
    // text with that character, the caret after it.
    void StartEdit(int index, const wxString& typed = wxString());
    // Ends the edit: the editor's text, or the prior one when `keep` is
    // false. `select` chooses the entry then selected (-1: leave it);
    // `takeFocus` gives the focus back to the list.
    void EndEdit(bool keep, int select, bool takeFocus = true);
    bool IsEditing() const { return m_editing; }
    int EditedEntry() const { return m_edited; }
    CCellEdit* Editor() const { return m_editor; }
    // The key table; true when the key was taken.
    bool HandleKey(int key, bool ctrl);
    // Inserts the new-entry text before the selection and edits it.
    void InsertEntry();
    // Moves the selected entry one place up (-1) or down (+1).
    void MoveEntry(int delta);

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    // The keys the editor hands over while an entry is edited.
    void OnEditorKey(GridKey key);
    void Changed();
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

    std::vector<wxString> m_entries;
    CCellEdit* m_editor = nullptr;
    bool m_editing = false;
    int m_edited = -1;
    wxString m_prior;
};

class CValuesDlg : public CVexoDlg {
public:
    enum : int {
        kTemplate = 523,
        IdList = 1001,
        IdShown = 1014,
        IdUp = 1003,
        IdDown = 1007,
        IdInsert = 1008,
        IdDelete = 1005
    };
    explicit CValuesDlg(wxWindow* parent);

    // The caller's list; may be null.
    std::vector<std::wstring>* Values = nullptr;
    const wxFont* EditorFont = nullptr;
    // In: the text whose entry starts selected (else the first entry);
    // after OK: the selected entry's text, or the given text when it is in
    // no entry and the user picked none.
    std::wstring Chosen;

    CVexoListBox* List = nullptr;
    wxTextCtrl* Shown = nullptr;

    void InitControls();
    // The trailing blank rule: an empty last entry always stands ready.
    void EnsureBlankEntry();
    // The list box's entries changed.
    void OnListChanged();
    void OnSelectionChanged();
    void OnUp();
    void OnDown();
    void OnInsert();
    void OnDelete();
    // OK, and the close box: stores the list and ends with OK.
    void OnOk();
    // The entries as they stand.
    std::vector<std::wstring> Entries() const;

private:
    bool m_keepChosen = false;  // the given text is in no entry
    bool m_picked = false;      // the user moved the selection or changed the list
    int m_startSelection = 0;
};

class CTargetDlg : public CVexoDlg {
public:
    enum : int { kTemplate = 524, IdName = 1014, IdOption = 1051 };
    explicit CTargetDlg(wxWindow* parent);

    std::wstring Name;
    bool Option = false;

    wxTextCtrl* Edit = nullptr;
    wxCheckBox* OptionBox = nullptr;

    void InitControls();
    void OnOk();
};

// The views' questions, answered by these dialogs over the caller's window
// (else the program's top window).
class CWxValueDialogs : public IValueDialogs {
public:
    bool AskValue(CValueQuestion& question) override;
    bool EditText(wxWindow* parent, const std::wstring& caption, std::wstring& text) override;
    bool AskBetween(CBetweenQuestion& question) override;
    bool AskDateTime(wxWindow* parent, const std::wstring& caption, TimeValue& time) override;
    bool AskPeriod(wxWindow* parent, TimeValue& start, TimeValue& end) override;
    bool EditValues(wxWindow* parent, std::vector<std::wstring>* values, std::wstring* chosen,
                    const wxFont* font) override;
    bool AskTarget(CTargetQuestion& question) override;
};

}  // namespace lumora
