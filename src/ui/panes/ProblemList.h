// The outlook bar's problem-report browser: the reports of one report
// table as a tree of groups and reports, with a table chooser, a filter, a
// reload button and a box for the hidden reports above it. A double click
// opens a report's plan into the main window with its log; a press held on
// a report shows its log; the context menu replaces the plan, edits the
// text, hides, shows, deletes and regroups a report.
//
// Which reports a user may change is for the report database's own rights
// to decide: the browser's page is only shown by a setting.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/panel.h>
#include <wx/treectrl.h>

#include "exchange/ProblemReports.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

namespace lumora {

class CVexoDoc;
class CVexoRichEdit;
class CVexoProblemList2;

// What the browser and the report command ask of the main window.
class IProblemHost {
public:
    virtual ~IProblemHost() = default;
    virtual CVexoDoc* ActiveDocument() = 0;
    virtual wxWindow* MainWindow() = 0;
    virtual exchange::ProblemDbSettings ReportDbSettings() = 0;
    // The save question for the active document's unsaved work; false for
    // Cancel.
    virtual bool AskToSaveActive() = 0;
    // A fresh document as File New gives it.
    virtual std::unique_ptr<CVexoDoc> NewDocument() = 0;
    // Shows the document in the main window in place of the active one.
    virtual void ShowDocument(std::unique_ptr<CVexoDoc> doc) = 0;
    virtual void ForgetProperties() = 0;
    // The index of the active view tab and the active view's name.
    virtual int ActiveTab() = 0;
    virtual std::wstring ActiveViewName() = 0;
};

// The column values every new or rewritten report gets.
void FillReportSource(exchange::ProblemRow& row);
// "Ver: 1.0.279.0 Rev: Rev. 406".
std::wstring ReportVersionText();
// A connection to the report database from the host's settings.
exchange::CProblemDb::Connect ReportConnect(IProblemHost& host);

class CVexoProblemList : public wxTreeCtrl {
public:
    CVexoProblemList(wxWindow* parent, IProblemHost& host, int id = 917);
    ~CVexoProblemList() override;

    CVexoProblemList2* Owner = nullptr;
    std::vector<std::wstring> GroupNames;
    int32_t MaxId = -1;
    std::wstring Table = exchange::kDefaultReportTable;
    CProblemArray Problems;
    // The listed reports' logs by id.
    std::vector<std::pair<int32_t, std::wstring>> LogTexts;

    // Lists the current table again.
    void FillList();
    // Opens the selected report's plan into the main window (a double
    // click).
    void ShowProblemLog();
    // The context menu of the selected item, at the mouse.
    void OnContextCommand();
    // The descriptions of the selected group's reports onto the clipboard.
    void CopyGroupTexts();
    // Runs a report's menu command on the selected report.
    void RunCommand(int command);

    enum Command : int {
        kShowAgain = 9998,
        kHide = 9999,
        kNewGroup = 10000,
        kDelete = 11000,
        kEdit = 12000,
        kReplace = 13000,
        kFirstGroup = 20000,
    };

private:
    int32_t SelectedId() const;
    void ShowError(const std::wstring& text);
    void Edit(int32_t id, const wxTreeItemId& item);
    void Replace(int32_t id, const wxTreeItemId& item);
    void ShowPopup();
    void HidePopup();

    IProblemHost& m_host;
    CVexoRichEdit* m_popup = nullptr;
};

class CVexoProblemList2 : public wxPanel {
public:
    CVexoProblemList2(wxWindow* parent, IProblemHost& host);

    CVexoProblemList* List = nullptr;
    std::vector<std::wstring> Tables;
    wxTextCtrl* FilterEdit = nullptr;
    wxButton* ReloadButton = nullptr;
    wxCheckBox* HiddenCheck = nullptr;
    wxChoice* TableCombo = nullptr;

    // Loads the table list from the settings "ProblemsDBs" and
    // "ProblemsNoLimits"; the first entry becomes the current table.
    void LoadTables(const std::wstring& setting, bool noLimits);
    std::wstring Filter() const;
    bool HiddenOnly() const;

private:
    void Layout(const wxSize& size);
};

}  // namespace lumora
