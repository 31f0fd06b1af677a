#include "views/graph/FloatingGraph.h"

#include <wx/sizer.h>

#include <algorithm>

#include "views/graph/Graph.h"

namespace lumora {

CFloatingGraphFrame::CFloatingGraphFrame(wxWindow* parent, const std::wstring& title, wxPoint at, wxSize size)
    : wxFrame(parent, wxID_ANY, wxString(title.c_str()), at, size,
              wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxSYSTEM_MENU |
                  wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW) {}

bool CFloatingGraphFrame::CreateGraph(IViewPartHost* part, ITableRows* table) {
    Graph = new CGraph;
    Graph->ViewPart = part;
    Graph->View = this;
    Graph->Table = table;
    if (!Graph->Create(this, wxID_ANY, wxPoint(0, 0), GetClientSize())) {
        Graph = nullptr;
        return false;
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Graph, 1, wxEXPAND);
    SetSizer(sizer);
    return true;
}

void CFloatingGraphFrame::DropGraph() {
    if (!Graph) return;
    SetSizer(nullptr);
    Graph->ViewPart = nullptr;
    Graph->Table = nullptr;
    Graph->Destroy();
    Graph = nullptr;
    Owner = nullptr;
}

void ForgetInFloatingGraphs(wxWindow* main, const std::unordered_set<const CBaseData*>& doomed) {
    if (!main) return;
    for (wxWindow* w : main->GetChildren())
        if (auto* frame = dynamic_cast<CFloatingGraphFrame*>(w); frame && frame->Graph) frame->Graph->ForgetElements(doomed);
}

wxPoint KeepInside(wxPoint corner, wxSize size, const wxRect& bounds) {
    wxPoint at = corner;
    if (at.x + size.x > bounds.GetRight() + 1) at.x = bounds.GetRight() + 1 - size.x;
    if (at.y + size.y > bounds.GetBottom() + 1) at.y = bounds.GetBottom() + 1 - size.y;
    at.x = std::max(at.x, bounds.GetLeft());
    at.y = std::max(at.y, bounds.GetTop());
    return at;
}

}  // namespace lumora
