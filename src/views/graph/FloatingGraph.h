// A graph in a floating window of its own: the window is the graph's view
// and holds its own time range, apart from the view the graph came from.
// The matrix's cell graph and the table's quick graph are such windows.
#pragma once

#include <wx/frame.h>

#include <string>
#include <unordered_set>

#include "views/ViewHosts.h"

namespace lumora {

class CBaseData;
class CGraph;
class ITableRows;
class IViewPartHost;

class CFloatingGraphFrame : public wxFrame, public IViewHost {
public:
    CFloatingGraphFrame(wxWindow* parent, const std::wstring& title, wxPoint at, wxSize size);
    CVexoDoc* Doc = nullptr;
    TimeValue Start = 0, End = 0;
    CGraph* Graph = nullptr;  // a child of the window
    // The window that filled the graph; it takes the graph away when it goes.
    wxWindow* Owner = nullptr;
    // The size it had when last shown; 0 before.
    wxSize Remembered{0, 0};
    TimeValue GetViewStart() override { return Start; }
    TimeValue GetViewEnd() override { return End; }
    void SetViewStart(TimeValue start) override { Start = start; }
    void SetViewEnd(TimeValue end) override { End = end; }
    CVexoDoc* GetViewDocument() override { return Doc; }
    // Makes the graph filling the window, owned by `part` and following
    // `table`'s rows; false when the window could not be made.
    bool CreateGraph(IViewPartHost* part, ITableRows* table);
    // The graph goes (it points at its part's rows and elements); the
    // window stays for the next one.
    void DropGraph();
};

// Every floating graph of the main window `main` lets go of the elements.
void ForgetInFloatingGraphs(wxWindow* main, const std::unordered_set<const CBaseData*>& doomed);

// Where a floating window of `size` goes so that its corner sits at
// `corner` but the window stays inside `bounds` (screen coordinates).
wxPoint KeepInside(wxPoint corner, wxSize size, const wxRect& bounds);

}  // namespace lumora
