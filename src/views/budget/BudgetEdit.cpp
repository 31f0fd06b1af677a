// The budget view's mouse, keys and cell editor: a press selects a cell,
// the arrows move the selection, a typed character opens the editor over
// it, and Enter stores the number as the project's budget row of exactly
// the cell's period, one undo step. A text that is no number is told and
// changes nothing.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/core/Values.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "views/budget/Budget.h"
#include "views/grid/CellEdit.h"

namespace lumora {

namespace {

// A typed number longer than this is no number a planner types.
constexpr size_t kLongestNumber = 40;
// Left and right give up after a year of weeks without working time.
constexpr int kMostSteps = 53;

}  // namespace

bool CBudget::ParseBudgetText(const std::wstring& text, double& value, std::wstring& error) {
    std::wstring t;
    for (wchar_t c : text)
        if (!std::iswspace(c) && c != 0xA0 && c != 0x202F) t += c;
    auto refuse = [&] {
        error = Format(L"\"%s\" is not a number.", text.substr(0, 60));
        return false;
    };
    if (t.empty() || t.size() > kLongestNumber) return refuse();
    // The number part, then at most one of the scaling suffixes.
    std::wstring number = t;
    for (const wchar_t* suffix : {L"Mrd", L"t", L"k", L"M", L"m"}) {
        const size_t n = std::wcslen(suffix);
        if (number.size() > n && number.compare(number.size() - n, n, suffix) == 0) {
            number.erase(number.size() - n);
            break;
        }
    }
    std::replace(number.begin(), number.end(), L',', L'.');
    wchar_t* end = nullptr;
    errno = 0;
    const double parsed = std::wcstod(number.c_str(), &end);
    if (!end || *end != 0 || end == number.c_str() || errno == ERANGE || !std::isfinite(parsed)) return refuse();
    value = TextToDouble(t);
    if (!std::isfinite(value)) return refuse();
    return true;
}

bool CBudget::LocateCell(wxPoint point, int& row, int& band, TimeValue& time) {
    if (!Table || static_cast<float>(point.y) <= GetHeaderHeight()) return false;
    const int n = ShownFieldCount();
    if (n < 1) return false;
    const float py = static_cast<float>(point.y);
    const int count = Table->GetRowCount();
    for (int r = std::max(0, Table->GetFirstVisibleRow()); r < count; ++r) {
        float top = 0, height = 0;
        GetRowPosition(r, top, height);
        if (py < top) return false;
        if (py >= top + height || height <= 0) continue;
        if (!Table->IsDataRow(r)) return false;
        row = r;
        band = std::clamp(static_cast<int>(std::trunc((py - top) / (height / static_cast<float>(n)))), 0, n - 1);
        time = XToTime(static_cast<float>(point.x));
        return true;
    }
    return false;
}

bool CBudget::SelectAt(wxPoint point) {
    int row = -1, band = -1;
    TimeValue t = 0;
    if (!LocateCell(point, row, band, t)) return false;
    TimeValue p = 0, q = 0;
    if (!GetCellPeriod(t, p, q)) return false;
    EditRow = row;
    EditStart = p;
    EditFinish = q;
    SelectedTime = p + 1;
    SelectedBand = row * ShownFieldCount() + band;
    if (GetHandle()) {
        SetFocus();
        RefreshOverlay();
    }
    return true;
}

void CBudget::StepPeriod(int direction) {
    TimeValue p = 0, q = 0;
    if (!GetCellPeriod(SelectedTime, p, q)) return;
    const TimeValue before = SelectedTime;
    IViewHost* view = GetView();
    bool found = false;
    for (int tries = 0; tries < kMostSteps && !found; ++tries) {
        if (direction < 0) {
            SelectedTime -= PeriodLength;
            if (view && SelectedTime < view->GetViewStart()) OnHScroll(0, 0);
        } else {
            SelectedTime += PeriodLength + 1;
            if (view && SelectedTime > view->GetViewEnd()) OnHScroll(1, 0);
            SelectedTime -= ((SelectedTime % 86400) + 86400) % 86400;
        }
        GetCellPeriod(SelectedTime, p, q);
        found = IsWorkDay(SelectedTime);
    }
    // No period with working time within reach: the selection stays.
    if (!found) SelectedTime = before;
    if (GetHandle()) RefreshOverlay();
}

void CBudget::StepBand(int step) {
    const int n = ShownFieldCount();
    const int rows = Table ? Table->GetRowCount() : 0;
    SelectedBand = std::clamp(SelectedBand + step, -1, std::max(0, rows * n));
    if (GetHandle()) RefreshOverlay();
}

bool CBudget::SelectedCellReady() {
    const int n = ShownFieldCount();
    if (n < 1 || SelectedBand < 0 || !Table) return false;
    const int row = SelectedBand / n;
    return row < Table->GetRowCount() && Table->IsDataRow(row);
}

bool CBudget::OpenCellEditor(const std::wstring& text, bool selectAll) {
    if (!SelectedCellReady() || !IsDocumentEditable() || !CellEdit) return false;
    const int n = ShownFieldCount();
    const int row = SelectedBand / n, k = SelectedBand % n;
    CGraphField* f = GetFieldOfBand(k);
    if (!f || !GetCellPeriod(SelectedTime, EditStart, EditFinish)) return false;
    EditRow = row;
    EditField = f->FieldNo;
    double value = 0;
    auto* project = ViewPart && ViewPart->GetDataType() == DataType::Project
                        ? dynamic_cast<CProject*>(Table->GetRowObject(row))
                        : nullptr;
    if (project) {
        int origin = 0;
        bool money = true;
        project->SumFieldInPeriod(EditField, value, EditStart, EditFinish, origin, money);
    }
    std::wstring shown = text;
    if (selectAll) CNumber(std::isfinite(value) ? value : 0).Format(shown, 0);
    float y = 0, h = 0;
    GetRowPosition(row, y, h);
    const float band = h / static_cast<float>(n);
    const float top = std::trunc(y + band * static_cast<float>(k));
    const int x1 = static_cast<int>(TimeToX(EditStart)), x2 = static_cast<int>(TimeToX(EditFinish));
    CellEdit->Enable();
    CellEdit->SetSize(x1, static_cast<int>(top), std::max(x2 - x1, 20), std::max(static_cast<int>(band), 14));
    CellEdit->SetColors(*wxBLACK, *wxWHITE);
    CellEdit->ChangeValue(wxString(shown.c_str()));
    CellEdit->Show();
    CellEdit->SetFocus();
    if (selectAll) CellEdit->SelectAll();
    else CellEdit->SetInsertionPointEnd();
    CellEdit->ShowPosition(CellEdit->GetInsertionPoint());
    CellEditOpen = true;
    return true;
}

void CBudget::CloseCellEditor() {
    CellEditOpen = false;
    if (CellEdit) CellEdit->EndFor(*this);
}

bool CBudget::CommitCellEdit() {
    // Only an open editor commits: its last text is not stored again.
    if (!CellEditOpen || !CellEdit) return false;
    const std::wstring text = CellEdit->GetValue().ToStdWstring();
    CloseCellEditor();
    std::wstring error;
    const bool done = StoreBudgetValue(EditRow, EditField, EditStart, EditFinish, text, error);
    if (!error.empty()) CellEdit->Tell([error] { ShowErrorMessage(error); });
    if (GetHandle()) Redraw();
    return done;
}

void CBudget::OnEditorKey(GridKey key) {
    // A key posted before the edit ended finds nothing to end.
    if (!CellEditOpen) return;
    switch (key) {
        case GridKey::Enter: CommitCellEdit(); break;
        // The typed text is dropped; the cell keeps its value.
        case GridKey::Escape:
            CloseCellEditor();
            if (GetHandle()) Redraw();
            break;
        case GridKey::Left:
        case GridKey::Right:
            CommitCellEdit();
            StepPeriod(key == GridKey::Left ? -1 : 1);
            break;
        // The cursor moves; the edit stays on its own cell.
        case GridKey::Up:
        case GridKey::Down: StepBand(key == GridKey::Up ? -1 : 1); break;
        default: break;
    }
}

bool CBudget::StoreBudgetValue(int row, int field, TimeValue start, TimeValue finish, const std::wstring& text,
                               std::wstring& error) {
    if (!Table || row < 0 || row >= Table->GetRowCount() || !Table->IsDataRow(row)) return false;
    if (!ViewPart || ViewPart->GetDataType() != DataType::Project) return false;
    auto* project = dynamic_cast<CProject*>(Table->GetRowObject(row));
    if (!project || start >= finish) return false;
    double value = 0;
    if (!ParseBudgetText(text, value, error)) return false;
    CVexoDoc* doc = Doc();
    if (!doc) {
        project->SetPeriodValue(field, value, start, finish);
        return true;
    }
    CEditCommit step(doc);
    step.Collection(&project->Budget);
    project->SetPeriodValue(field, value, start, finish);
    step.Push(kValueCaption);
    return true;
}

bool CBudget::HandleKey(int key, bool alt, bool ctrl) {
    (void)alt;
    if (CellEditOpen || ctrl) return false;
    switch (key) {
        case WXK_LEFT: StepPeriod(-1); return true;
        case WXK_RIGHT: StepPeriod(1); return true;
        case WXK_UP: StepBand(-1); return true;
        case WXK_DOWN: StepBand(1); return true;
        case WXK_F2: OpenCellEditor(std::wstring(), true); return true;
        // Without an open editor Enter stores nothing.
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: return true;
        default: return false;
    }
}

bool CBudget::HandleViewMouse(wxMouseEvent& event) {
    const wxPoint point = event.GetPosition();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION) {
        LastPoint = point;
        return false;
    }
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
        if (CellEditOpen) CommitCellEdit();
        LastPoint = point;
        if (InLegendZone(static_cast<float>(point.y))) {
            const int i = LegendIndexAt(static_cast<float>(point.x), GetScreenScaleFactor());
            if (i >= 0 && i < Settings.FieldCount()) RunChartCommand(33143);
            return false;
        }
        if (!SelectAt(point)) return false;
        if (type == wxEVT_LEFT_DCLICK) OpenCellEditor(std::wstring(), true);
        return true;
    }
    if (type == wxEVT_RIGHT_DOWN) {
        LastPoint = point;
        CurrentField = LegendIndexAt(static_cast<float>(point.x), GetScreenScaleFactor());
        return false;
    }
    if (type == wxEVT_RIGHT_UP) {
        if (static_cast<float>(LastPoint.y) <= GetHeaderHeight()) return false;
        const bool legend = InLegendZone(static_cast<float>(point.y));
        if (legend) LastPoint = point;
        else CurrentField = -1;
        const int chosen = TrackPopup(legend ? BuildLegendMenu() : BuildCellsMenu(), point);
        if (chosen != 0) OnBudgetCommand(chosen);
        return true;
    }
    return false;
}

}  // namespace lumora
