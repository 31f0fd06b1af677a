// Alt+click on a number cell: the main window's one floating graph shows
// the column's field for the selected rows (the clicked one first) over
// the rows' span widened by a fifth on each side. The table asks for it
// through the chart services this room registers (GraphKind.cpp).
#include <wx/frame.h>

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "views/graph/FloatingGraph.h"
#include "views/graph/Graph.h"
#include "views/grid/GridRow.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {

constexpr const char* kQuickGraphName = "TableQuickGraph";

CFloatingGraphFrame* FindQuickGraph(wxWindow* main) {
    if (!main) return nullptr;
    for (wxWindow* w : main->GetChildren())
        if (w->GetName() == kQuickGraphName)
            if (auto* frame = dynamic_cast<CFloatingGraphFrame*>(w)) return frame;
    return nullptr;
}

}  // namespace

CFloatingGraphFrame* CVexoGrid::GetQuickGraph() const { return FindQuickGraph(wxGetTopLevelParent(const_cast<CVexoGrid*>(this))); }

bool CVexoGrid::OpenQuickGraph(int column, int row) {
    wxWindow* main = wxGetTopLevelParent(this);
    CVexoDoc* doc = GetDocument();
    if (!main || !doc || column <= 0 || !GetColumnFieldFlag2(column)) return false;
    const int field = GetColumnFieldId(column);
    CBaseArray* collection = GetDataArray();
    if (field < 0 || !collection) return false;

    CFloatingGraphFrame* frame = FindQuickGraph(main);
    if (!frame) {
        frame = new CFloatingGraphFrame(main, std::wstring(), wxDefaultPosition, wxSize(600, 420));
        frame->SetName(kQuickGraphName);
        // Closing hides it: the window, its size and place stay for the next.
        frame->Bind(wxEVT_CLOSE_WINDOW, [frame](wxCloseEvent& e) {
            wxWindow* owner = frame->GetParent();
            if (!e.CanVeto() || !owner || owner->IsBeingDeleted() || !owner->IsShown()) {
                e.Skip();
                return;
            }
            e.Veto();
            frame->Remembered = frame->GetSize();
            frame->Hide();
        });
    } else if (frame->IsShown()) {
        frame->Remembered = frame->GetSize();
    }
    frame->DropGraph();
    frame->Doc = doc;
    if (!frame->CreateGraph(ViewPart, this)) return false;
    frame->Owner = this;
    CGraph* graph = frame->Graph;
    graph->AdoptSettingsFromOpenView();

    TimeValue start = 0, finish = 0;
    if (!GetRowsTimeRange(start, finish)) {
        start = View ? View->GetViewStart() : 0;
        finish = View ? View->GetViewEnd() : 0;
    }
    const TimeValue margin = (finish - start) / 5;
    frame->Start = start - margin;
    frame->End = finish + margin;

    const CGridRow* clicked = GetRow(row);
    if (GetCurrentObject() || (clicked && clicked->IsGroupRow())) {
        std::vector<CBaseData*> elements;
        GetSelectedObjects(elements);
        if (CBaseData* first = GetRowObject(row)) {
            elements.erase(std::remove(elements.begin(), elements.end(), first), elements.end());
            elements.insert(elements.begin(), first);
        }
        graph->ElementSubset = std::move(elements);
        graph->ElementSubsetInUse = true;
    }
    // The chart's axis and look, then a unit the graph can sum by.
    if (m_chart && m_chart->GetTimeScaleData())
        static_cast<CTimeScaleData&>(graph->Data) = *m_chart->GetTimeScaleData();
    if (graph->GraphData.PeriodUnit < 2 || graph->GraphData.PeriodUnit > 18) graph->GraphData.PeriodUnit = 4;
    graph->RemoveAllFields();
    graph->AddField(field, 0, 0, false, nullptr, false);
    graph->GraphData.Rebuild = 1;
    frame->SetTitle(wxString(collection->FieldName(field).c_str()));

    // Beside the cell, its middle at the row's middle, inside the main window.
    float x = 0, y = 0, w = 0, h = 0;
    GetCellRect(x, y, w, h, column, row);
    const int hcell = std::min(static_cast<int>(h), 20);
    const wxSize size(frame->Remembered.x > 200 ? frame->Remembered.x : 600,
                      frame->Remembered.y > 100 ? frame->Remembered.y : hcell + 400);
    const wxPoint origin = ClientToScreen(wxPoint(0, 0));
    const wxPoint corner(origin.x + static_cast<int>(x) + 1,
                         origin.y + static_cast<int>(y + h * 0.5f - static_cast<float>(hcell) * 0.5f) + 1);
    frame->SetSize(wxRect(KeepInside(corner, size, main->GetScreenRect()), size));
    frame->Layout();
    frame->Show();
    frame->Raise();
    graph->SetFocus();
    return true;
}

void CVexoGrid::CloseQuickGraph() {
    CFloatingGraphFrame* frame = FindQuickGraph(wxGetTopLevelParent(this));
    if (!frame || frame->Owner != this) return;
    frame->Remembered = frame->GetSize();
    frame->DropGraph();
    frame->Hide();
}

}  // namespace lumora
