// The table window's painting entry, its overlay, and the window events
// that reach the table's rules: keys, characters, the wheel, clicks and
// drags, and the in-place edit box.
#include <algorithm>
#include <cmath>
#include <wx/dcclient.h>
#include <wx/utils.h>
#include <wx/slider.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/popupwin.h>

#include <algorithm>

#include "platform/Text.h"
#include "platform/gui/BaseGraphics.h"
#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/FieldDef.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/tasks/Task.h"
#include "views/CalendarDialogs.h"
#include "views/ElementDialogs.h"
#include "views/ViewGlobals.h"
#include "views/CommandIds.h"
#include "views/grid/CellEdit.h"
#include "views/grid/GridStyleCombo.h"
#include "views/grid/GridCellDoubleClick.h"
#include "views/grid/GridFilters.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridRowHeader.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/TimeScale.h"
#include "views/viewpart/LayoutPane.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora {

namespace {
// How far from a column's right edge the header starts a resize.
constexpr int kResizeGrip = 5;
constexpr int kCaptionMemo = 436;

GridKey KeyOf(int code) { return GridKeyOfWx(code); }

GridMods ModsOf(const wxKeyboardState& e) {
    GridMods m;
    m.shift = e.ShiftDown();
    m.ctrl = e.ControlDown();
    m.alt = e.AltDown();
    return m;
}

// The frame's text panel on an element's memo: 200 left of the current
// cell and 400 wider, 200 high, below the cell, or above it when it would
// start in the screen's lower half, kept on the screen. The stored memo is
// edited, not the shown one with its field references filled in.
void EditMemoOf(CVexoGrid& grid, CBaseData* element, int row) {
    CVexoDoc* doc = grid.GetDocument();
    IGridFrame* frame = GetGridFrame();
    const int field = MemoFieldOf(element);
    if (!doc || doc->IsWriteProtected() || grid.IsDocumentReadOnly() || !frame || !element || field < 0 || row < 0)
        return;
    frame->MakeDocumentCurrent(doc);
    if (grid.HasCapture()) grid.ReleaseMouse();
    float x, y, w, h;
    grid.GetCellRect(x, y, w, h, grid.GetCurrentColumn(), row);
    wxPoint corner = grid.ClientToScreen(wxPoint(static_cast<int>(x) - 200, static_cast<int>(y + h)));
    const int cellHeight = static_cast<int>(h), width = static_cast<int>(w) + 400;
    const wxSize screen = wxGetDisplaySize();
    if (corner.y > screen.GetHeight() / 2) corner.y -= cellHeight + 200;
    // A cell near the screen's left edge would put the panel partly off it.
    corner.x = std::max(0, std::min(corner.x, screen.GetWidth() - width));
    frame->EditElementText(element, field, MemoTextOf(element), corner.x, corner.y, width, 200, kCaptionMemo);
}
}  // namespace

// --- The edit box ---

void CVexoGrid::CellEditor::OpenAt(int left, int top, int right, int bottom) {
    CCellEdit* e = m_grid.CellEdit;
    e->Enable();
    e->SetSize(left, top, std::max(4, right - left), std::max(4, bottom - top));
    e->SetForegroundColour(*wxBLACK);
    e->SetBackgroundColour(*wxWHITE);
    e->Show();
    e->Clear();
    e->SetFocus();
}

void CVexoGrid::CellEditor::CloseEditor() {
    m_grid.CellEdit->Disable();
    m_grid.CellEdit->Hide();
    m_grid.SetFocus();
}

void CVexoGrid::CellEditor::SetEditorText(const std::wstring& text) {
    m_grid.CellEdit->ChangeValue(wxString(text.c_str()));
    m_grid.CellEdit->SetInsertionPointEnd();
    m_grid.CellEdit->ShowPosition(m_grid.CellEdit->GetLastPosition());
}

void CVexoGrid::CellEditor::SelectAllText() {
    m_grid.CellEdit->SetSelection(-1, -1);
    m_grid.CellEdit->ShowPosition(m_grid.CellEdit->GetLastPosition());
}

std::wstring CVexoGrid::CellEditor::GetEditorText() { return m_grid.CellEdit->GetValue().ToStdWstring(); }

long CVexoGrid::CellEditor::GetCaret() { return m_grid.CellEdit->GetInsertionPoint(); }

bool CVexoGrid::CellEditor::HasSelectedText() {
    long from = 0, to = 0;
    m_grid.CellEdit->GetSelection(&from, &to);
    return from != to;
}

namespace {
// One pinch at a time for all tables: its start's zoom and factor.
float g_pinchZoom = 1.0f;
double g_pinchFactor = 1.0;
}  // namespace

void CVexoGrid::BindExtraInput() {
    Bind(wxEVT_HELP, [](wxHelpEvent&) { ShowTableHelp(); });
    // The mouse's back and forward buttons step through the sheet tabs.
    auto stepSheet = [this](bool forward) {
        if (!Part) return;
        const int sheets = GetLayout().GetTypeSheets(std::clamp(GetDataType(), 0, kGridDataTypes - 1)).GetSize();
        const int sheet = SheetOfExtraButton(GetLayout().CurrentSheet, sheets + 1, forward);
        if (sheet < 0) return;
        Part->SelectTableLayout(sheet);
        ShowLayoutInPane(*this, GetDocument());
    };
    Bind(wxEVT_AUX1_DOWN, [stepSheet](wxMouseEvent&) { stepSheet(false); });
    Bind(wxEVT_AUX2_DOWN, [stepSheet](wxMouseEvent&) { stepSheet(true); });
    EnableTouchEvents(wxTOUCH_ZOOM_GESTURE | wxTOUCH_PRESS_GESTURES);
    Bind(wxEVT_GESTURE_ZOOM, [this](wxZoomGestureEvent& e) {
        if (e.IsGestureStart()) {
            g_pinchZoom = GetZoom();
            g_pinchFactor = e.GetZoomFactor();
            return;
        }
        if (e.GetZoomFactor() == g_pinchFactor) return;
        SetZoomValue(PinchZoom(g_pinchZoom, g_pinchFactor, e.GetZoomFactor()));
        if (Companion) Companion->RedrawChart();
    });
    // A two-finger tap and a press-and-tap act as a right click.
    auto rightClick = [this](wxPoint at) {
        if (EditorOpen) EndCellEdit(GridKey::Enter);
        OnRightPress({static_cast<float>(at.x), static_cast<float>(at.y)});
        ShowContextMenu(at, false);
    };
    Bind(wxEVT_TWO_FINGER_TAP, [rightClick](wxTwoFingerTapEvent& e) { rightClick(e.GetPosition()); });
    Bind(wxEVT_PRESS_AND_TAP, [rightClick](wxPressAndTapEvent& e) { rightClick(e.GetPosition()); });
}

void CVexoGrid::BindInput() {
    Editor = &m_editor;
    Bind(wxEVT_KEY_DOWN, &CVexoGrid::OnKeyDownEvent, this);
    Bind(wxEVT_CHAR, &CVexoGrid::OnCharEvent, this);
    Bind(wxEVT_LEFT_DOWN, &CVexoGrid::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CVexoGrid::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CVexoGrid::OnLeftDClick, this);
    Bind(wxEVT_MOTION, &CVexoGrid::OnMotion, this);
    // A drag whose pointer another window took ends where it stood.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndPointerDrags(); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
        SetFocus();
        HideMonthCalendar();
        if (EditorOpen) EndCellEdit(GridKey::Enter);
        m_panning = false;
        m_rightPanned = false;
        OnRightPress({static_cast<float>(e.GetX()), static_cast<float>(e.GetY())});
        e.Skip();
    });
    BindContextMenu();
    BindToolCommands();
    BindExtraInput();
    // A value picked in the list is stored at once; the list closes.
    ListCombo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnTableCommand(IdCombo, kListChosen); });
    ListCombo->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) {
        ListCombo->Hide();
        SetFocus();
    });
    // A switched box carries its choice out at once; a double click (or
    // Enter) carries out the item's and closes the tree; Escape closes it
    // unchanged.
    Tree->OnToggled = [this](const wxTreeItemId& item) { OnTreeItemToggled(item); };
    Tree->OnActivated = [this](const wxTreeItemId& item) {
        Tree->SelectItem(item);
        ChooseTreeItem();
    };
    Tree->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE) CloseTree();
        else e.Skip();
    });
    // The edit box hands the closing keys to the table; after F2 it keeps
    // the arrows and Tab for its caret.
    CellEdit->CaretKeysOf = &F2Edit;
    CellEdit->Owner = [this](GridKey key, GridMods mods) {
        if (EditorOpen) CGridTable::OnKeyDown(key, mods);
    };
}

// --- Painting ---

void CVexoGrid::Draw(BaseGraphics& g) {
    CVexoWnd::Draw(g);
    const bool page = g.IsPdf() || g.IsPrinter() || (Part && Part->GetPrintMode() != 0);
    // The filter button tells the part's conditions.
    if (!page) SetFilterButtonTip(FilterButtonTip(*this));
    try {
        PaintTable(g, !page);
    } catch (const std::exception&) {
        // The surface keeps what was drawn.
    }
}

void CVexoGrid::DrawOverlay(BaseGraphics& g) { PaintOverlay(g); }

void CVexoGrid::DrawSelection() {
    // Called before and after every change of the marks: the two regions
    // are repainted from the kept picture, not the whole window.
    GridRectF b;
    if (!GetOverlayBounds(b)) {
        RefreshOverlay();
        return;
    }
    const wxRect r(static_cast<int>(std::floor(b.x)), static_cast<int>(std::floor(b.y)),
                   static_cast<int>(std::ceil(b.width)) + 1, static_cast<int>(std::ceil(b.height)) + 1);
    RefreshOverlay(&r);
}

void CVexoGrid::RepaintNow() {
    Redraw();
    Update();
    PaintMode = 0;
}

void CVexoGrid::OnRowHeightsChanged() {
    // The chart draws its bars on the table's rows.
    if (m_chart) m_chart->Redraw();
}

void CVexoGrid::OnZoomChanged() {
    const int percent = static_cast<int>(Zoom * 100.0f);
    if (ZoomSlider) ZoomSlider->SetValue(percent);
    if (ZoomButton) ZoomButton->SetLabel(wxString::Format("%d%%", percent));
    RowsChanged();
}

bool CVexoGrid::IsComboDropped() {
    // The combo boxes drop down only while shown.
    return (ListCombo && ListCombo->IsShown()) || (EditCombo && EditCombo->IsShown()) ||
           (StyleCombo && StyleCombo->IsShown());
}

// --- Keys and wheel ---

void CVexoGrid::OnKeyDownEvent(wxKeyEvent& event) {
    const GridKey key = KeyOf(event.GetKeyCode());
    const GridMods mods = ModsOf(event);
    if (key == GridKey::None) {
        event.Skip();
        return;
    }
    if (mods.alt && !mods.ctrl) {
        CGridTable::OnSysKeyDown(key, mods);
        if (key != GridKey::Left && key != GridKey::Right && key != GridKey::Up && key != GridKey::Down) return;
    }
    if (!CGridTable::OnKeyDown(key, mods)) event.Skip();
}

void CVexoGrid::OnCharEvent(wxKeyEvent& event) {
    const wxChar ch = event.GetUnicodeKey();
    if (ch == WXK_NONE) {
        event.Skip();
        return;
    }
    CGridTable::OnChar(static_cast<wchar_t>(ch), ModsOf(event));
}

bool CVexoGrid::HandleMouseWheel(int keyFlags, int delta, wxPoint point) {
    if (m_chart && m_chart->IsShown() && m_chart->GetScreenRect().Contains(point)) {
        return m_chart->HandleMouseWheel(keyFlags, delta, point);
    }
    const wxPoint client = ScreenToClient(point);
    GridMods mods;
    mods.shift = (keyFlags & kWheelShift) != 0;
    mods.ctrl = (keyFlags & kWheelControl) != 0;
    return HandleWheel(mods, delta, {static_cast<float>(client.x), static_cast<float>(client.y)});
}

// --- Mouse ---

int CVexoGrid::ColumnEdgeAt(int x) {
    UpdateColumnPositions();
    const int count = GetColumnCount();
    for (int c = 0; c < count; ++c) {
        float cx, cy, w, h;
        GetCellRect(cx, cy, w, h, c, 0);
        if (cx < 0 && c >= GetLayout().FrozenColumns && c < GetLayout().FirstScrolledColumn) continue;
        if (std::abs(static_cast<float>(x) - (cx + w)) <= kResizeGrip * GetScreenScaleFactor()) return c;
    }
    return -1;
}

void CVexoGrid::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    // A click while a list is dropped down only takes the focus back.
    if (IsComboDropped()) return;
    HideMonthCalendar();
    m_pressPoint = event.GetPosition();
    m_pressTime = wxGetLocalTimeMillis();
    if (EditorOpen) {
        // A click elsewhere ends the edit and stores it.
        EndCellEdit(GridKey::Enter);
    }
    const GridPoint p{static_cast<float>(event.GetX()), static_cast<float>(event.GetY())};
    const float header = GetLayout().HeaderHeight * WindowScale * GetZoom();
    if (event.AltDown() && p.y >= header) {
        // Alt+click on a number cell opens the quick graph and selects nothing.
        int column = 0, row = 0;
        HitTestRow(p, &column, &row, nullptr);
        if (row >= 0 && ShowQuickGraph(column, row)) return;
    }
    if (p.y < header) {
        const int edge = ColumnEdgeAt(event.GetX());
        if (edge >= 0) {
            m_resizeColumn = edge;
            m_resizeStartX = event.GetX();
            m_resizeStartWidth = GetColumns().GetAt(edge).Width;
            CaptureMouse();
            return;
        }
        int column = 0;
        HitTestRow(p, &column, nullptr, nullptr);
        // Ctrl on a column header moves the column with the pointer.
        if (event.ControlDown() && column > 0) {
            m_moveColumn = column;
            DrawSelection();
            Selection = {column, -2, column, -2};
            CurrentColumn = column;
            DrawSelection();
            CaptureMouse();
            return;
        }
        // A header click selects the whole column.
        DrawSelection();
        Selection = {column, -2, column, -2};
        if (column > 0) CurrentColumn = column;
        DrawSelection();
        return;
    }
    // The header's bottom and a row's bottom in the row header size them.
    int zoneIndex = -1;
    const GridMouseZone zone = HitMouseZone(p, &zoneIndex);
    if (zone == GridMouseZone::HeaderBorder || zone == GridMouseZone::RowBorder) {
        m_headerDrag = zone == GridMouseZone::HeaderBorder;
        m_rowDrag = zone == GridMouseZone::RowBorder ? zoneIndex : -1;
        m_lastDragY = event.GetY();
        CaptureMouse();
        return;
    }
    int column = 0, row = 0;
    HitTestRow(p, &column, &row, nullptr);
    if (row < 0) return;
    // A second click on the current cell opens its list or calendar.
    if (!event.ControlDown() && !event.ShiftDown() && column > 0 && column == GetCurrentColumn() && row == CurrentRow &&
        IsSelectionCollapsed() && OpenCellDropDown(column, row))
        return;
    if (column == 0) {
        DrawSelection();
        PressRowHeader(*this, row, event.ControlDown(), event.ShiftDown());
        m_dragging = true;
        CaptureMouse();
        DrawSelection();
        OnCurrentRowMoved();
        return;
    }
    ShiftHeld = event.ShiftDown();
    if (event.ControlDown()) {
        // Ctrl+click marks the row.
        if (CGridRow* r = GetRow(row)) SetRowMarked(row, !r->Marked);
    } else if (!ShiftHeld) {
        GoToCell(column, row);
        Selection = {column, row, column, row};
    } else {
        GoToCell(column, row);
    }
    ShiftHeld = false;
    m_dragging = true;
    CaptureMouse();
    DrawSelection();
    OnCurrentRowMoved();
}

void CVexoGrid::OnMotion(wxMouseEvent& event) {
    if (m_resizeColumn >= 0 && event.LeftIsDown()) {
        const float z = GetZoom();
        CGridColumn& col = GetColumns().GetAt(m_resizeColumn);
        col.SetWidth(m_resizeStartWidth + static_cast<int>((event.GetX() - m_resizeStartX) / (z > 0 ? z : 1.0f)));
        UpdateColumnPositions();
        Redraw();
        return;
    }
    if (event.LeftIsDown() && m_moveColumn >= 0) {
        int column = -1;
        HitTestRow({static_cast<float>(event.GetX()), 1.0f}, &column, nullptr, nullptr);
        if (column > 0 && column != m_moveColumn && DragColumnTo(m_moveColumn, column)) m_moveColumn = column;
        return;
    }
    if (event.LeftIsDown() && m_headerDrag) {
        DragHeaderHeight(static_cast<float>(event.GetY()));
        return;
    }
    if (event.LeftIsDown() && m_rowDrag >= 0) {
        DragRowHeight(m_rowDrag, static_cast<float>(event.GetY() - m_lastDragY));
        m_lastDragY = event.GetY();
        return;
    }
    const GridPoint at{static_cast<float>(event.GetX()), static_cast<float>(event.GetY())};
    // The right button pans, and so does the left while Scroll Lock is on.
    if (event.RightIsDown() || (event.LeftIsDown() && wxGetKeyState(WXK_SCROLL))) {
        if (!m_panning) {
            m_panning = true;
            m_panLast = at;
        }
        if (PanTo(m_panLast, at) && event.RightIsDown()) m_rightPanned = true;
        return;
    }
    if (m_dragging && event.LeftIsDown()) {
        // Dragging spans a range from the pressed cell; Ctrl marks rows
        // instead.
        if (!event.ControlDown()) DragRangeTo(at);
        return;
    }
    m_panning = false;
    int zoneIndex = -1;
    const GridMouseZone zone = HitMouseZone(at, &zoneIndex);
    ShowHeaderButtons(zone == GridMouseZone::ColumnHeader ? zoneIndex : -1);
    const wxStockCursor cursor = zone == GridMouseZone::ColumnBorder ? wxCURSOR_SIZEWE
                                 : (zone == GridMouseZone::HeaderBorder || zone == GridMouseZone::RowBorder) ? wxCURSOR_SIZENS
                                                                                                              : wxCURSOR_ARROW;
    SetCursor(wxCursor(cursor));
    // A memo mark shows its memo as the tooltip, a header its field's
    // description, a cell its comment.
    const CMemoArea* memo = MemoAreaAt(at);
    wxString tip = memo ? wxString(memo->Text.c_str()) : wxString();
    m_hotColumn = m_hotRow = -1;
    if (!memo) {
        int column = -1, row = -1;
        HitTestRow(at, &column, &row, nullptr);
        const float header = GetLayout().HeaderHeight * WindowScale * GetZoom();
        if (at.y <= header) {
            if (zone == GridMouseZone::ColumnHeader && !event.ButtonIsDown(wxMOUSE_BTN_ANY))
                tip = wxString(GetHeaderTip(column).c_str());
        } else if (row >= 0) {
            if (IsClickableCell(column, row)) {
                m_hotColumn = column;
                m_hotRow = row;
            }
            tip = wxString(GetCellTip(column, row).c_str());
        }
    }
    if (GetToolTipText() != tip) SetToolTip(tip);
    EchoTip(tip);
    event.Skip();
}

void CVexoGrid::EchoTip(const wxString& tip) {
    // The message bar repeats a tip on one line, once per new tip.
    if (tip == m_echoedTip) return;
    m_echoedTip = tip;
    if (tip.empty()) return;
    wxString line = tip;
    line.Replace("\r\n", " ");
    line.Replace("\n", " ");
    line.Replace("\r", " ");
    if (CVexoDoc* doc = GetDocument()) doc->ShowMessageBar(line.ToStdWstring());
}

void CVexoGrid::EndPointerDrags() {
    m_dragging = false;
    m_moveColumn = -1;
    m_headerDrag = false;
    m_rowDrag = -1;
    if (m_resizeColumn >= 0) {
        // The width the drag left changes how many rows a page holds.
        m_resizeColumn = -1;
        CGridTable::CalcPageRows(true, 1.0f, 0);
        if (Part) Part->UpdatePartScrollBars();
    }
}

void CVexoGrid::OnLeftUp(wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    EndPointerDrags();
    UpdateSelectionSummary(false);
    const wxPoint at = event.GetPosition();
    OpenLinkOnRelease({static_cast<float>(m_pressPoint.x), static_cast<float>(m_pressPoint.y)},
                      {static_cast<float>(at.x), static_cast<float>(at.y)}, (wxGetLocalTimeMillis() - m_pressTime).GetValue());
    m_panning = false;
    // A painter the frame holds applies to the rows just selected.
    ApplyPainters();
    event.Skip();
}

void CVexoGrid::OnLeftDClick(wxMouseEvent& event) {
    int column = 0, row = 0;
    const GridPoint at{static_cast<float>(event.GetX()), static_cast<float>(event.GetY())};
    HitTestRow(at, &column, &row, nullptr);
    if (column <= 0) {
        // A row's memo mark: the memo in the frame's text panel.
        if (const CMemoArea* memo = MemoAreaAt(at)) EditMemoOf(*this, memo->Object, row);
        return;
    }
    if (row < 0) {
        // On the header: with Ctrl a calculated column's formula, else the
        // column's field takes a new name.
        // A double click on a border is the resize its first press began.
        if (IsDocumentReadOnly() || ColumnEdgeAt(event.GetX()) >= 0) return;
        // The question takes the release: the drag the first press began
        // (a Ctrl move) ends here.
        if (HasCapture()) ReleaseMouse();
        m_resizeColumn = m_moveColumn = m_rowDrag = -1;
        m_headerDrag = false;
        CurrentColumn = column;
        if (event.ControlDown() && EditColumnFormula(*this)) return;
        OnTableCommand(Cmd::RenameField);
        return;
    }
    if (column != CurrentColumn || row != CurrentRow) GoToCell(column, row);
    const GridDoubleClick action = ClassifyDoubleClick(column, row);
    if (action == GridDoubleClick::None) return;
    if (ToggleGroupHeading(*this, row)) return;
    if (action == GridDoubleClick::InsertElement || action == GridDoubleClick::OpenLink) {
        RunDoubleClick(action, column, row);
        return;
    }
    // A calculated cell opens its column's formula while formulas may be
    // edited.
    if (HasCapture()) ReleaseMouse();
    if (EditCurrentColumnFormula(*this)) return;
    if (action == GridDoubleClick::ToggleOutline && RunDoubleClick(action, column, row)) return;
    // A style cell opens its style dialog before the yes/no, list and date
    // editors.
    if (GetCellDropDown(column, row) == GridDropDown::StyleList) {
        if (HasCapture()) ReleaseMouse();
        if (EditCellStyle(column, row)) return;
    }
    if (RunDoubleClick(action, column, row)) return;
    // The option to edit every cell in place comes before the lists, the
    // calendar and the dialogs.
    if (Options().Option78) {
        BeginCellEdit(0);
        return;
    }
    if (PickCellFromValueList(*this, column, row)) return;
    if (action == GridDoubleClick::Calendar && Month) {
        if (HasCapture()) ReleaseMouse();
        float x, y, w, h;
        GetCellRect(x, y, w, h, column, row);
        m_dropColumn = column;
        m_dropRow = row;
        Month->ShowAt(ClientToScreen(wxPoint(static_cast<int>(x), static_cast<int>(y + h))), GetDropDownDay(column, row));
        return;
    }
    // A week task's day periods (field 104): its work week in the calendar
    // times dialog, the week alone.
    if (auto* weekTask = IsRowDataRow(row) ? dynamic_cast<CWeekTask*>(GetRowObject(row)) : nullptr;
        weekTask && GetColumnFieldId(column) == 104 && CalendarDialogs()) {
        if (HasCapture()) ReleaseMouse();
        EditWeekTaskDays(GetDocument(), *weekTask, this);
        return;
    }
    // A task's value whose field has recorded actuals: the actuals are
    // listed in the properties pane.
    if (auto* task = IsRowDataRow(row) ? dynamic_cast<CTask*>(GetRowObject(row)) : nullptr; task && GetGridFrame()) {
        const int field = GetColumnFieldId(column);
        const bool recorded = std::any_of(task->ActualsList.begin(), task->ActualsList.end(),
                                          [field](const CActuals* a) { return a && a->Field == field; });
        if (field > 0 && recorded) {
            if (HasCapture()) ReleaseMouse();
            GetGridFrame()->ShowActuals(task, field, this);
            return;
        }
    }
    if (OpenElementDialogAt(column, row)) return;
    // An address cell beside a map looks the address up on the map page.
    if (Part && IsRowDataRow(row))
        if (CBaseData* element = GetRowObject(row); element && element->pArray) {
            const int field = GetColumnFieldId(column);
            const int first = element->pArray->FindField(L"Address1", 1), second = element->pArray->FindField(L"Address2", 1);
            if (field >= 0 && (field == first || field == second)) {
                std::wstring address;
                element->GetFieldText(field, address);
                if (Part->FetchGeocodes(address)) return;
            }
        }
    // A cell no editor takes: its element's text style.
    if ((GetColumnFieldBits(column, true) & (FieldBit::Number | FieldBit::Text)) && CanEditCell(column, row))
        BeginCellEdit(0);
    else EditRowTextStyle(*this, row);
}

bool CVexoGrid::OpenElementDialogAt(int column, int row) {
    CVexoDoc* doc = GetDocument();
    if (!ElementDialogs() || !doc || !IsRowDataRow(row)) return false;
    CBaseData* element = GetRowObject(row);
    if (!element) return false;
    const int type = element->GetTypeCode();
    constexpr int kProjectType = 9, kPoolType = 3, kProgressType = 26;
    constexpr int kProjectCaption = 110, kProgressCaption = 925;
    // A task's and a pool's resources (field 23) keep their editor in the
    // cell.
    const bool resources = GetColumnFieldId(column) == TaskField::Resources;
    const bool task = type == DataType::Task && !resources;
    const bool pool = type == kPoolType && !resources;
    // A task's or a pool's resources: the resource palette for the row.
    if (resources && (type == DataType::Task || type == kPoolType) && GetGridFrame()) {
        if (HasCapture()) ReleaseMouse();
        if (!doc->IsWriteProtected()) TogglePalette(IGridFrame::Palette::Resources);
        return true;
    }
    if (type != DataType::Link && !task && !pool && type != kProjectType && type != kProgressType) return false;
    // A write-protected document opens nothing.
    if (doc->IsWriteProtected()) return true;
    if (HasCapture()) ReleaseMouse();
    CElementDialogRequest request;
    request.Parent = this;
    request.Document = doc;
    request.DataArray = GetDataArray();
    request.Element = element;
    request.OpenerRow = row;
    if (type == kProjectType) {
        request.DataArray = &doc->Projects();
        OpenProjectDialog(request, kProjectCaption);
    } else if (type == kProgressType) {
        OpenProjectDialog(request, kProgressCaption);
    } else if (pool) {
        request.DataArray = &doc->TaskPools();
        request.OpenerRow = -1;
        OpenTaskPoolDialog(request, false);
    } else {
        OpenElementDialog(request);
    }
    return true;
}

}  // namespace lumora

namespace lumora {

bool CVexoGrid::OpenCellDropDown(int column, int row) {
    const GridDropDown kind = GetCellDropDown(column, row);
    if (kind == GridDropDown::None) return false;
    float x, y, w, h;
    GetCellRect(x, y, w, h, column, row);
    m_dropColumn = column;
    m_dropRow = row;
    const std::wstring current = CellText(column, row);
    if (kind == GridDropDown::Calendar) {
        Month->ShowAt(ClientToScreen(wxPoint(static_cast<int>(x), static_cast<int>(y + h))), GetDropDownDay(column, row));
        return true;
    }
    if (kind == GridDropDown::StyleList) {
        std::vector<const CDrawing*> styles;
        const int sample = GetCellStyleChoices(column, row, styles);
        if (styles.empty()) return false;
        StyleCombo->SetStyles(sample, styles);
        StyleCombo->SetSize(static_cast<int>(x) + 1, static_cast<int>(y) + 1, std::max(20, static_cast<int>(w) - 4), -1);
        StyleCombo->Show();
        StyleCombo->SetFocus();
        StyleCombo->Popup();
        return true;
    }
    std::vector<std::wstring> choices;
    if (kind == GridDropDown::ChoiceList) {
        // The part knows the values of its fields; without one the
        // collection lists them.
        if (!Part || !Part->FillFieldChoices(GetColumnFieldId(column), current, nullptr)) {
            GetCellChoices(column, row, choices);
            m_listChoices.ResetContent();
            for (const std::wstring& c : choices) m_listChoices.AddItem(c, 0);
            const int at = ListCombo->FindString(wxString(current.c_str()));
            if (at != wxNOT_FOUND) ListCombo->SetSelection(at);
        }
        if (m_listChoices.StyleKind > 0 && !m_listChoices.Styles.empty()) {
            StyleCombo->SetStyles(m_listChoices.StyleKind, m_listChoices.Styles);
            StyleCombo->SetSize(static_cast<int>(x) + 1, static_cast<int>(y) + 1, std::max(20, static_cast<int>(w) - 4), -1);
            StyleCombo->Show();
            StyleCombo->SetFocus();
            StyleCombo->Popup();
            return true;
        }
        ListCombo->SetSize(static_cast<int>(x) + 1, static_cast<int>(y) + 1, std::max(20, static_cast<int>(w) - 4), -1);
        ListCombo->Show();
        ListCombo->SetFocus();
        ListCombo->Popup();
        return true;
    }
    // A tree. The part fills the trees of fields that choose an element of
    // an outline; the others list the field's choices, the checked ones
    // those the cell names.
    std::vector<ChoiceTreeItem> items;
    CBaseData* element = IsRowDataRow(row) ? GetRowObject(row) : nullptr;
    m_partTree = Part && Part->FillChoiceTree(GetColumnFieldId(column), element, items);
    if (!m_partTree) {
        GetCellChoices(column, row, choices);
        std::vector<std::wstring> named;
        for (size_t start = 0; start <= current.size();) {
            const size_t end = std::min(current.find(L';', start), current.size());
            std::wstring part = current.substr(start, end - start);
            while (!part.empty() && part.front() == L' ') part.erase(0, 1);
            if (!part.empty()) named.push_back(part);
            start = end + 1;
        }
        for (const std::wstring& c : choices) {
            ChoiceTreeItem item;
            item.Text = c;
            item.Checked = kind == GridDropDown::CheckTree &&
                           std::any_of(named.begin(), named.end(), [&](const std::wstring& n) { return EqualsNoCase(n, c); });
            item.Selected = EqualsNoCase(c, current);
            items.push_back(item);
        }
    }
    TreeElement = nullptr;
    Tree->Freeze();
    Tree->DeleteChildren(Tree->GetRootItem());
    Tree->SetChecks(kind == GridDropDown::CheckTree);
    std::vector<wxTreeItemId> parents{Tree->GetRootItem()};
    std::vector<std::pair<wxTreeItemId, bool>> made;
    wxTreeItemId selected, shown;
    for (const ChoiceTreeItem& c : items) {
        // An item stands under the last item one level above it.
        parents.resize(std::min(static_cast<size_t>(std::max(c.Depth, 0)), parents.size() - 1) + 1);
        const wxTreeItemId item = Tree->AddItem(parents.back(), c.Text, c.Element);
        if (c.Checked) Tree->SetChecked(item, true);
        if (c.Selected) selected = item;
        if (c.EnsureVisible && !shown.IsOk()) shown = item;
        parents.push_back(item);
        made.emplace_back(item, c.Expanded);
    }
    // A parent is expanded once its children are in.
    for (const auto& [item, expanded] : made)
        if (expanded && Tree->ItemHasChildren(item)) Tree->Expand(item);
    Tree->Thaw();
    Tree->Show();
    const wxSize size(400, static_cast<int>(h) + 300);
    TreePopup->SetClientSize(size);
    Tree->SetSize(size);
    if (selected.IsOk()) {
        Tree->SelectItem(selected);
        Tree->EnsureVisible(selected);
    } else if (shown.IsOk()) {
        Tree->EnsureVisible(shown);
    }
    const wxSize client = GetClientSize();
    int top = static_cast<int>(y + h / 2) - size.y / 2;
    top = std::max(0, std::min(top, client.y - size.y));
    const int left = std::max(0, std::min(static_cast<int>(x), client.x - size.x));
    TreePopup->Position(ClientToScreen(wxPoint(left, top)), wxSize(0, 0));
    TreePopup->Popup(Tree);
    TreeElement = m_partTree && selected.IsOk() ? static_cast<const CBaseData*>(Tree->ElementOf(selected)) : nullptr;
    return true;
}

void CVexoGrid::ChooseTreeItem() {
    const wxTreeItemId item = Tree->GetSelection();
    if (!item.IsOk() || m_dropColumn < 0) return;
    const int column = m_dropColumn, row = m_dropRow;
    const std::wstring text = Tree->GetItemText(item).ToStdWstring();
    auto* chosen = static_cast<CBaseData*>(Tree->ElementOf(item));
    // In a tree without boxes the item counts as checked.
    const bool checked = !Tree->HasChecks() || Tree->IsChecked(item);
    if (m_partTree) {
        // A heading item does nothing and the tree stays.
        if (!chosen) return;
        CloseTree();
        CBaseData* element = IsRowDataRow(row) ? GetRowObject(row) : nullptr;
        if (Part) Part->ApplyTreeChoice(GetColumnFieldId(column), element, chosen, checked, true);
    } else if (!Tree->HasChecks()) {
        CloseTree();
        CommitChoice(text);
    } else {
        CloseTree();
        CommitCheckedTreeItems();
    }
}

void CVexoGrid::OnTreeItemToggled(const wxTreeItemId& item) {
    if (m_dropColumn < 0) return;
    if (!m_partTree) {
        CommitCheckedTreeItems();
        return;
    }
    auto* chosen = static_cast<CBaseData*>(Tree->ElementOf(item));
    CBaseData* element = IsRowDataRow(m_dropRow) ? GetRowObject(m_dropRow) : nullptr;
    bool uncheck = false;
    if (Part && chosen && element)
        Part->ApplyTreeChoice(GetColumnFieldId(m_dropColumn), element, chosen, Tree->IsChecked(item), false, &uncheck);
    // A refused link takes its mark back.
    if (uncheck) Tree->SetChecked(item, false);
}

void CVexoGrid::CloseTree() {
    if (TreePopup->IsShown()) TreePopup->Dismiss();
    TreeElement = nullptr;
    SetFocus();
}

void CVexoGrid::CommitChoice(const std::wstring& text) {
    if (m_dropColumn < 0) return;
    StoreChosenValue(m_dropColumn, m_dropRow, text);
}

void CVexoGrid::CommitCheckedTreeItems() {
    std::wstring joined;
    for (const wxTreeItemId& item : Tree->AllItems()) {
        if (!Tree->IsChecked(item)) continue;
        if (!joined.empty()) joined += L";";
        joined += Tree->GetItemText(item).ToStdWstring();
    }
    CommitChoice(joined);
}

}  // namespace lumora

namespace lumora {

void CVexoGrid::StepChartRowHeight(int step) {
    CGridLayout& layout = GetLayout();
    // The second height is held to the same range as the first.
    if (layout.LocationTask) {
        layout.AltRowHeight = ClampRowHeight(layout.AltRowHeight + static_cast<float>(step));
    } else {
        layout.RowHeight = ClampRowHeight(layout.RowHeight * WindowScale + static_cast<float>(step));
    }
    RowsChanged();
    CGridTable::CalcPageRows(true, 1.0f, 0);
    UpdateScrollBars();
    RepaintNow();
}

void CVexoGrid::SetFirstVisibleRow(int row) {
    GetLayout().TopRow = std::max(0, row);
    UpdateScrollBars();
    RepaintNow();
}

}  // namespace lumora

namespace lumora {

bool CVexoGrid::ListChoices::HasWindow() { return m_grid.ListCombo != nullptr; }

void CVexoGrid::ListChoices::ResetContent() {
    m_grid.ListCombo->Clear();
    Styles.clear();
}

void CVexoGrid::ListChoices::AddItem(const std::wstring& text, uintptr_t data) {
    m_grid.ListCombo->Append(wxString(text.c_str()));
    if (StyleKind > 0) Styles.push_back(reinterpret_cast<const CDrawing*>(data));
}

int CVexoGrid::ListChoices::GetCount() { return static_cast<int>(m_grid.ListCombo->GetCount()); }

std::wstring CVexoGrid::ListChoices::GetItemText(int index) {
    return index >= 0 && index < GetCount() ? m_grid.ListCombo->GetString(static_cast<unsigned>(index)).ToStdWstring()
                                            : std::wstring();
}

void CVexoGrid::ListChoices::SetCurSel(int index) { m_grid.ListCombo->SetSelection(index < 0 ? wxNOT_FOUND : index); }

}  // namespace lumora

namespace lumora {

bool CVexoGrid::MoveSplitterBy(int dx) {
    IViewHost* view = GetView();
    return view && view->MoveSplitterBy(dx);
}

}  // namespace lumora
