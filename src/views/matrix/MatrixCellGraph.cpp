// The floating graph of a cell (Alt+click): a window over the cell whose
// graph draws the cell's elements over their own time span, widened by a
// fifth on each side, with the value field of the cursor's sub-cell. The
// next left click in the matrix closes it.
#include <wx/frame.h>

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "views/graph/FloatingGraph.h"
#include "views/graph/Graph.h"
#include "views/matrix/Matrix.h"

namespace lumora {

void CMatrix::CloseCellGraph() {
    if (!CellGraphFrame) return;
    wxFrame* frame = CellGraphFrame;
    CellGraphSize = frame->GetSize();
    // Hidden and cut off from this part until it goes at the next idle.
    if (CellGraph) {
        CellGraph->ViewPart = nullptr;
        CellGraph->Table = nullptr;
    }
    CellGraphFrame = nullptr;
    CellGraph = nullptr;
    frame->Hide();
    frame->Destroy();
}

bool CMatrix::ShowCellGraph(wxPoint point) {
    const int n = CountShownFields();
    if (n < 1 || !Table) return false;
    const int row = RowAtY(point.y);
    const int column = ColumnAtX(point.x);
    const int columns = static_cast<int>(Columns.size());
    if (row < 0 || column < 0 || column >= columns) return false;
    float top = 0, h = 0;
    Table->GetRowRect(row, top, h);
    const int k = std::clamp(static_cast<int>((static_cast<float>(point.y) - top) / (h / static_cast<float>(n))), 0, n - 1);
    EditColumn = column;
    EditSubRow = row * n + k;
    const int shown = GetShownField(k);
    EditField = shown >= 0 ? GraphData.Fields[static_cast<size_t>(shown)]->FieldNo : -1;
    const CMatrixValue* cell = ValueAt(row, column);
    if (!cell) return false;

    // The cell's span; without elements the view's.
    TimeValue start = CMatrixValue::kOpenEnd, finish = 0;
    for (CBaseData* e : cell->Elements) {
        if (!e) continue;
        if (const TimeValue s = e->GetStart(); s != 0) start = std::min(start, s);
        finish = std::max(finish, e->GetFinish());
    }
    if (finish == 0) {
        IViewHost* view = GetView();
        start = view ? view->GetViewStart() : 0;
        finish = view ? view->GetViewEnd() : 0;
    }
    const TimeValue margin = (finish - start) / 5;

    CloseCellGraph();

    // Placed under the sub-cell, kept inside the main window.
    const int hcell = std::min(static_cast<int>(h), 20);
    const wxSize client = GetClientSize();
    const wxPoint origin = ClientToScreen(wxPoint(0, 0));
    wxSize size(CellGraphSize.x > 40 ? CellGraphSize.x : 600, CellGraphSize.y > 40 ? CellGraphSize.y : hcell + 400);
    wxPoint at(origin.x + column * (client.x / columns) + 1,
               origin.y + static_cast<int>(top + static_cast<float>(k) * h / static_cast<float>(n)) + hcell);
    wxWindow* main = wxGetTopLevelParent(this);
    if (main) {
        const wxRect frame = main->GetScreenRect();
        if (at.x + size.x > frame.GetRight()) at.x = frame.GetRight() - size.x + 1;
        if (at.y + size.y > frame.GetBottom()) at.y = frame.GetBottom() - size.y + hcell;
    }
    const std::wstring title = EditField >= 0 ? FieldName(EditField) : std::wstring();
    auto* frame = new CFloatingGraphFrame(main, title, at, size);
    frame->Doc = Doc();
    frame->Start = start - margin;
    frame->End = finish + margin;
    CellGraphFrame = frame;
    CellGraphFrame->SetName("MatrixCellGraph");
    CellGraphFrame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        if (CellGraphFrame) CellGraphSize = CellGraphFrame->GetSize();
        CellGraphFrame = nullptr;
        CellGraph = nullptr;
        e.Skip();
    });
    if (!frame->CreateGraph(ViewPart, Table)) {
        CloseCellGraph();
        return false;
    }
    CellGraph = frame->Graph;
    CellGraph->ElementSubset.assign(1, Table->GetRowObject(row));
    CellGraph->ElementSubset.insert(CellGraph->ElementSubset.end(), cell->Elements.begin(), cell->Elements.end());
    CellGraph->ElementSubsetInUse = true;
    if (!title.empty()) {
        CellGraph->RemoveAllFields();
        // The value field may be another collection's than the part's
        // rows (a pool part's tasks): its button takes the cell's name.
        CellGraph->FieldLabel = title;
        CellGraph->AddField(EditField, 0, 0, false, nullptr, false);
    }
    CellGraph->GraphData.Rebuild = 1;
    CellGraphFrame->Show();
    CellGraphFrame->Raise();
    if (GetHandle()) RefreshOverlay();
    return true;
}

}  // namespace lumora
