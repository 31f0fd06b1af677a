#include "app/WxAppUi.h"

#include <wx/dcscreen.h>
#include <wx/filedlg.h>
#include <wx/printdlg.h>
#include <wx/font.h>
#include <wx/timer.h>

#include "exchange/ProjectXml.h"
#include "app/BannerDlg.h"
#include "app/DocumentWindow.h"
#include "app/VexoApp.h"
#include "document/VexoDoc.h"
#include "platform/FilePath.h"
#include "platform/Resources.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/AutoSaveDlg.h"
#include "ui/dialogs/PasswordDialogs.h"
#include "ui/frame/MainFrame.h"
#include "views/docview/PageExport.h"
#include "views/docview/PrintSetup.h"

namespace lumora {

namespace {

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

class CRecoveryTimer : public wxTimer {
public:
    std::function<void()> Tick;
    void Notify() override {
        if (Tick) Tick();
    }
};

class CWxAppUi : public IAppUi {
public:
    // Documents open before their frames: the views they store are read
    // from the start.
    explicit CWxAppUi(CVexoApp& app) : m_app(app) {
        InstallStoredViews(true);
        projxml::InstallDocumentReaders();
        // The recent-file pages follow the list.
        m_app.RecentFilesChanged = [this] {
            for (IMainFrame* f : m_app.MainFrames())
                if (auto* frame = dynamic_cast<CMainFrame*>(f)) frame->RefreshListPanes(false);
        };
    }
    ~CWxAppUi() override {
        CloseSplash();
        m_app.RecentFilesChanged = nullptr;
        InstallStoredViews(false);
    }

    double ScaleFactor() override {
        if (!wxTheApp) return 1.0;
        wxScreenDC dc;
        const int dpi = dc.GetPPI().y;
        return dpi > 0 ? dpi / 96.0 : 1.0;
    }

    void CreateFonts(double scale) override {
        m_fontNormal = wxFont(wxFontInfo(10).FaceName("Arial"));
        const int tenths = static_cast<int>(24 / (scale > 0 ? scale : 1.0));
        m_fontTiny = wxFont(wxFontInfo(tenths / 10.0).FaceName("Arial"));
    }

    void ShowSplash() override {
        if (m_splash) return;
        m_splash = new CBannerDlg(m_app.m_scaleFactor);
        m_splash->Show();
        m_splash->Raise();
        Paint();
    }
    void SetSplashStatus(const std::wstring& text) override {
        if (!m_splash) return;
        m_splash->SetStatus(text);
        Paint();
    }
    // The toolkit maps and paints windows from its event loop only: start-up
    // lets it run for the splash between its steps.
    void Paint() {
        m_splash->Update();
        if (wxTheApp) wxTheApp->Yield(true);
    }
    void CloseSplash() override {
        if (m_splash) {
            m_splash->Hide();
            m_splash->Destroy();
        }
        m_splash = nullptr;
    }
    bool HasSplash() const override { return m_splash != nullptr; }

    IMainFrame* CreateMainFrame(std::unique_ptr<CVexoDoc> document) override {
        InstallDocumentWindow();
        auto* frame = new CMainFrame(m_app, std::move(document));
        // The first frame stays hidden behind the splash until start-up
        // closes it; later frames show at once.
        if (!m_splash) frame->ShowFrame();
        return frame;
    }

    int AskUserLevel(const std::vector<std::wstring>& names, int current, bool firstStart) override {
        if (names.empty()) return -1;
        CUserLevelDlg dialog(wxTheApp->GetTopWindow(), names, current, firstStart);
        return dialog.ShowModal() == wxID_OK ? dialog.Chosen : -1;
    }

    bool AskAutosaveRecovery(const std::wstring& folder, const std::vector<std::wstring>&,
                             std::wstring& chosen) override {
        CAutoSaveDlg dialog(wxTheApp->GetTopWindow(), folder);
        if (dialog.ShowModal() != wxID_OK) return false;
        chosen = dialog.Result;
        return true;
    }

    bool AskPassword(const std::wstring& caption, std::wstring& password) override {
        CEnterPasswordEditDlg dialog(wxTheApp->GetTopWindow(), caption, std::wstring());
        if (dialog.ShowModal() != wxID_OK) return false;
        password = dialog.Password;
        dialog.Password.clear();
        return true;
    }

    bool AskSavePath(CVexoDoc& document, std::wstring& path) override {
        // The name proposed (the document's own file) opens the dialog in
        // its folder; without one, the document's title.
        const std::wstring name = path.empty() ? document.Title + L".vxd" : TextOf(PathOf(path).filename());
        const std::wstring folder = path.empty() ? std::wstring() : TextOf(PathOf(path).parent_path());
        wxFileDialog dialog(wxTheApp->GetTopWindow(), wxString(), Wx(folder), Wx(name), Wx(LoadResString(745)),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return false;
        path = dialog.GetPath().ToStdWstring();
        return true;
    }

    bool AskOpenPath(std::wstring& path) override {
        wxFileDialog dialog(wxTheApp->GetTopWindow(), wxString(), wxString(), wxString(), Wx(LoadResString(745)),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return false;
        path = dialog.GetPath().ToStdWstring();
        return true;
    }

    void ShowAbout(const std::wstring& versionLine, const std::vector<std::pair<int, std::wstring>>& languages,
                   std::function<void(int)> onLanguage, std::function<void()> onUserLevel) override {
        std::vector<CAboutDlg::Language> buttons;
        for (const auto& [command, label] : languages) buttons.push_back({command, label});
        CAboutDlg dialog(wxTheApp->GetTopWindow(), versionLine, L"https://www.karvo.example/lumora", buttons,
                         std::move(onLanguage), std::move(onUserLevel));
        dialog.ShowModal();
    }

    void ShowPrintSetup() override {
        wxPageSetupDialogData data(AppPrintData());
        wxPageSetupDialog dialog(wxTheApp->GetTopWindow(), &data);
        if (dialog.ShowModal() != wxID_OK) return;
        AppPrintData() = dialog.GetPageSetupDialogData().GetPrintData();
        // The pages are laid out on the paper chosen here (a paper of no
        // known size leaves them as they were).
        SetPagePaper(AppPrintData().GetPaperId());
        NotifyPrinterSettings();
    }

    void SetRecoveryTimer(int intervalMs, std::function<void()> tick) override {
        if (!m_timer) m_timer = std::make_unique<CRecoveryTimer>();
        m_timer->Stop();
        m_timer->Tick = std::move(tick);
        if (intervalMs > 0) m_timer->Start(intervalMs);
    }

private:
    CVexoApp& m_app;
    CBannerDlg* m_splash = nullptr;
    wxFont m_fontNormal, m_fontTiny;
    std::unique_ptr<CRecoveryTimer> m_timer;
};

}  // namespace

std::unique_ptr<IAppUi> CreateWxAppUi(CVexoApp& app) { return std::make_unique<CWxAppUi>(app); }

}  // namespace lumora
