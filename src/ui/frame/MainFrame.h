// The main window of one open document: a caption (message) bar, the row
// of view tabs, the document's view in the client area and the status bar,
// with room for the ribbon and the docking panes that the shell adds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include "document/VexoDoc.h"
#include "ui/frame/IMainFrame.h"

class wxStaticText;

namespace lumora {

class IFrameHost;

class CMainFrame : public wxFrame, public IMainFrame, public IDocumentListener {
public:
    // Makes the window that shows a document in the client area. Without a
    // factory the client is an empty window.
    using ClientViewFactory = std::function<wxWindow*(wxWindow* parent, CMainFrame& frame, CVexoDoc& document)>;
    static void SetClientViewFactory(ClientViewFactory factory);

    // Creates the frame (hidden) for the document, which it owns.
    CMainFrame(IFrameHost& host, std::unique_ptr<CVexoDoc> document);
    ~CMainFrame() override;

    // --- IMainFrame ---
    CVexoDoc* GetActiveDocument() override;
    void RefreshAfterChange(int64_t hint, CBaseData* object, int flags) override;
    void ShowMessageBar(const std::wstring& text) override;
    void PostFrameMessage(int message, intptr_t wParam = 0, intptr_t lParam = 0) override;
    void PostCommand(int id) override;
    void BringToTop() override;
    void LayoutTabRow() override;
    void SetUserLevelText(const std::wstring& text) override;
    void ShowFrame() override;
    bool CloseFrame() override;

    // --- IDocumentListener ---
    void RefreshAfterChange(CVexoDoc& doc, int hint, CBaseData* object, int flags) override;
    void ShowMessageBar(CVexoDoc& doc, const std::wstring& text) override;

    wxWindow* ClientView() const { return m_client; }
    const std::wstring& MessageBarText() const { return m_messageText; }
    // The frame's title: the document's title and the program's.
    std::wstring FrameTitle() const;
    IFrameHost& Host() { return m_host; }

protected:
    void OnCloseWindow(wxCloseEvent& event);
    void OnFrameMessage(wxThreadEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnActivate(wxActivateEvent& event);

    IFrameHost& m_host;
    std::unique_ptr<CVexoDoc> m_document;
    wxAuiManager m_aui;
    wxWindow* m_client = nullptr;
    wxStaticText* m_messageBar = nullptr;
    std::wstring m_messageText;
    bool m_closing = false;
};

}  // namespace lumora
