#include "ui/frame/MainFrame.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/frame/FrameHost.h"

namespace lumora {

namespace {

wxDEFINE_EVENT(EVT_FRAME_MESSAGE, wxThreadEvent);

CMainFrame::ClientViewFactory& Factory() {
    static CMainFrame::ClientViewFactory factory;
    return factory;
}

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

struct FramePayload {
    intptr_t wParam = 0;
    intptr_t lParam = 0;
};

}  // namespace

void CMainFrame::SetClientViewFactory(ClientViewFactory factory) { Factory() = std::move(factory); }

CMainFrame::CMainFrame(IFrameHost& host, std::unique_ptr<CVexoDoc> document)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(1200, 800)),
      m_host(host),
      m_document(std::move(document)) {
    m_aui.SetManagedWindow(this);
    m_host.AddMainFrame(this);
    SetTitle(Wx(FrameTitle()));

    m_messageBar = new wxStaticText(this, 1998, wxString(" "), wxDefaultPosition, wxDefaultSize,
                                    wxST_NO_AUTORESIZE | wxALIGN_LEFT);
    m_aui.AddPane(m_messageBar,
                  wxAuiPaneInfo().Name("caption").Top().CaptionVisible(false).PaneBorder(false).Layer(1).Gripper(false)
                      .CloseButton(false).Floatable(false).Movable(false));

    if (Factory()) m_client = Factory()(this, *this, *m_document);
    if (!m_client) m_client = new wxPanel(this, wxID_ANY);
    m_aui.AddPane(m_client, wxAuiPaneInfo().Name("client").CenterPane().PaneBorder(false));
    m_aui.Update();

    m_document->Listener = this;
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseWindow, this);
    Bind(EVT_FRAME_MESSAGE, &CMainFrame::OnFrameMessage, this);
    Bind(wxEVT_MENU, &CMainFrame::OnMenuCommand, this);
    Bind(wxEVT_ACTIVATE, &CMainFrame::OnActivate, this);
}

CMainFrame::~CMainFrame() {
    m_aui.UnInit();
    if (m_document) m_document->Listener = nullptr;
    m_host.RemoveMainFrame(this);
}

std::wstring CMainFrame::FrameTitle() const {
    std::wstring app = LoadResString(57344);
    if (app.empty()) app = L"Karvo Lumora 3.5";
    app += L" 64-bit";
    if (!m_document) return app;
    std::wstring title = m_document->Title.empty() ? LoadResString(714) : m_document->Title;
    return title.empty() ? app : title + L" - " + app;
}

CVexoDoc* CMainFrame::GetActiveDocument() { return m_host.IsClosing() ? nullptr : m_document.get(); }

void CMainFrame::RefreshAfterChange(int64_t, CBaseData*, int) {
    if (m_host.IsClosing()) return;
    SetTitle(Wx(FrameTitle()));
}

void CMainFrame::RefreshAfterChange(CVexoDoc&, int hint, CBaseData* object, int flags) {
    RefreshAfterChange(static_cast<int64_t>(hint), object, flags);
}

void CMainFrame::ShowMessageBar(const std::wstring& text) {
    m_messageText = text;
    if (m_messageBar) m_messageBar->SetLabel(Wx(text));
}

void CMainFrame::ShowMessageBar(CVexoDoc&, const std::wstring& text) { ShowMessageBar(text); }

void CMainFrame::PostFrameMessage(int message, intptr_t wParam, intptr_t lParam) {
    auto* event = new wxThreadEvent(EVT_FRAME_MESSAGE, message);
    event->SetPayload(FramePayload{wParam, lParam});
    wxQueueEvent(this, event);
}

void CMainFrame::PostCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(this);
    wxPostEvent(this, event);
}

void CMainFrame::BringToTop() {
    Show();
    Raise();
}

void CMainFrame::LayoutTabRow() {}

void CMainFrame::SetUserLevelText(const std::wstring&) {}

void CMainFrame::ShowFrame() {
    Show();
    Raise();
}

bool CMainFrame::CloseFrame() {
    if (m_document && !m_document->SaveModified()) return false;
    if (m_document) m_document->Modified = false;
    m_closing = true;
    Destroy();
    return true;
}

void CMainFrame::OnCloseWindow(wxCloseEvent& event) {
    if (event.CanVeto() && m_document && !m_document->SaveModified()) {
        event.Veto();
        return;
    }
    if (m_document) m_document->Modified = false;
    m_closing = true;
    Destroy();
}

void CMainFrame::OnFrameMessage(wxThreadEvent& event) {
    switch (event.GetId()) {
    case FrameMsg::Refresh:
    case FrameMsg::MarkRecalc:
        if (event.GetId() == FrameMsg::MarkRecalc && m_document) m_document->SetRecalcFlag(true);
        RefreshAfterChange(0, nullptr, 0);
        break;
    default:
        break;
    }
}

void CMainFrame::OnMenuCommand(wxCommandEvent& event) { event.Skip(); }

void CMainFrame::OnActivate(wxActivateEvent& event) {
    if (event.GetActive()) m_host.SetMainWindow(this);
    event.Skip();
}

}  // namespace lumora
