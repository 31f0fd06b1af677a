// The problem reports of the main frame: the report command (33903) and the
// browser's page in the outlook bar. The report database's password is kept
// sealed in the settings by the user's secret store.
#include <wx/aui/auibook.h>
#include <wx/utils.h>

#include "document/VexoDoc.h"
#include "exchange/ProblemReports.h"
#include "model/core/Time.h"
#include "platform/ExchangeDb.h"
#include "platform/FileLock.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/SecretStore.h"
#include "platform/Text.h"
#include "ui/dialogs/ProblemDlg.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/FrameView.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainTabCtrl.h"
#include "ui/panes/ProblemList.h"

namespace lumora {

class CFrameProblemHost : public IProblemHost {
public:
    CFrameProblemHost(CMainFrame& frame, IFrameHost& host) : m_frame(frame), m_host(host) {}
    CVexoDoc* ActiveDocument() override { return m_frame.GetActiveDocument(); }
    wxWindow* MainWindow() override { return &m_frame; }
    exchange::ProblemDbSettings ReportDbSettings() override {
        IProfile& p = m_host.Profile();
        exchange::ProblemDbSettings s;
        s.Connection = p.GetString(L"ProblemReportConnStr", L"");
        s.Login = p.GetString(L"ProblemReportLogin", L"");
        s.Driver = p.GetString(L"ProblemReportDriver", L"FreeTDS");
        if (ISecretStore* secrets = m_host.SecretStore()) s.Password = secrets->Unseal(p.GetString(L"ProblemReportPassword", L""));
        return s;
    }
    bool AskToSaveActive() override {
        CVexoDoc* doc = ActiveDocument();
        return !doc || CMainFrame::SaveUnsavedWork(*doc);
    }
    std::unique_ptr<CVexoDoc> NewDocument() override { return m_host.NewDocument(); }
    void ShowDocument(std::unique_ptr<CVexoDoc> doc) override {
        m_frame.SetDocument(std::move(doc));
        CVexoDoc* shown = m_frame.GetActiveDocument();
        if (!shown) return;
        shown->SetRecalcFlag(true);
        m_frame.RefreshAfterChange(0, nullptr, 0);
        m_frame.FitActiveChart();
        m_frame.ShowPanels(false);
        shown->Modified = false;
        m_frame.SetTitle(wxString(m_frame.FrameTitle().c_str()));
    }
    void ForgetProperties() override { m_frame.ResetPropertyList(); }
    int ActiveTab() override { return m_frame.TabRow() ? m_frame.TabRow()->GetActiveTab() : 0; }
    std::wstring ActiveViewName() override {
        CVexoDoc* doc = ActiveDocument();
        const auto& views = m_frame.FrameViews();
        const int i = doc ? m_frame.ActiveViewIndex(*doc) : -1;
        return i >= 0 && static_cast<size_t>(i) < views.size() ? views[static_cast<size_t>(i)]->ViewName() : L"";
    }

private:
    CMainFrame& m_frame;
    IFrameHost& m_host;
};

IProblemHost& CMainFrame::ProblemHost() {
    if (!m_problemHost) m_problemHost = std::make_unique<CFrameProblemHost>(*this, m_host);
    return *m_problemHost;
}

std::wstring CMainFrame::ProblemTable() const {
    return m_problemPage ? m_problemPage->List->Table : std::wstring(exchange::kDefaultReportTable);
}

CVexoProblemList2* CMainFrame::CreateProblemPage(wxWindow* parent) {
    auto* page = new CVexoProblemList2(parent, ProblemHost());
    IProfile& p = m_host.Profile();
    page->LoadTables(p.GetString(L"ProblemsDBs", L"Qumo"), p.GetInt(L"ProblemsNoLimits", 0) != 0);
    m_problemPage = page;
    return page;
}

void CMainFrame::OnReportProblem() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc) return;
    // The report goes to the table the browser's page chose.
    EnsureOutlookPages();
    IProblemHost& host = ProblemHost();
    const std::wstring date = TIME::Format(TIME::Now(), exchange::kReportTimePattern);
    const std::wstring head = CurrentUserName() + L":\r\n" + date + L":\r\n" + ReportVersionText() + L":\r\n" +
                              doc->PathName + L":\r\n" + host.ActiveViewName() + L":\r\n\r\n";
    CProblemDlg dialog(this);
    dialog.Description = head;
    if (dialog.ShowModal() != wxID_OK) return;
    wxBusyCursor wait;
    const std::wstring table = ProblemTable();
    try {
        exchange::CProblemDb db(table, ReportConnect(host));
        exchange::ProblemRow row;
        // The stored plan carries its report's log.
        doc->KeyText = dialog.Log;
        doc->SaveToMemory(row.Plan);
        row.Length = row.OrigLength = static_cast<int32_t>(row.Plan.size());
        row.ActPage = host.ActiveTab();
        row.UserName = TIME::Format(TIME::Now(), exchange::kReportTimePattern);
        row.Name = dialog.Description;
        if (row.Name.size() > exchange::kNameWritten) row.Name.resize(exchange::kNameWritten);
        row.Log = exchange::EncodeReportLog(dialog.Log);
        FillReportSource(row);
        db.File(std::move(row), m_problemPage ? m_problemPage->List->MaxId : -1);
    } catch (const exchange::CProblemError& e) {
        ShowMessageBox(e.Text, Msg::Ok | Msg::IconError);
        return;
    } catch (const db::CDbError& e) {
        ShowMessageBox(L"Couldn't create session on data source\n" + e.Message(), Msg::Ok | Msg::IconError);
        return;
    }
    if (m_problemPage) m_problemPage->List->FillList();
}

}  // namespace lumora
