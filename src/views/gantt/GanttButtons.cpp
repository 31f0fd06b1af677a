// The chart's own tool buttons, its context help and the current-row
// marker.
#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/event.h>

#include <functional>

#include "platform/Resources.h"
#include "platform/gui/CompactControls.h"
#include "views/ViewGlobals.h"
#include "views/gantt/Gantt.h"

namespace lumora {

namespace {

constexpr int kFilterTips[3] = {760, 761, 762};
constexpr int kPaletteTip = 39;

// A button face 21 x 20: raised (light, dark rim below right) or pressed
// (darker, dark rim above left, the picture a pixel lower right).
wxBitmap Face(bool down, const std::function<void(wxDC&, int)>& picture) {
    wxBitmap bmp(21, 20, 24);
    wxMemoryDC dc(bmp);
    dc.SetBackground(wxBrush(down ? wxColour(200, 200, 200) : wxColour(240, 240, 240)));
    dc.Clear();
    dc.SetPen(wxPen(down ? wxColour(90, 90, 90) : wxColour(255, 255, 255)));
    dc.DrawLine(0, 0, 20, 0);
    dc.DrawLine(0, 0, 0, 19);
    dc.SetPen(wxPen(down ? wxColour(255, 255, 255) : wxColour(90, 90, 90)));
    dc.DrawLine(0, 19, 21, 19);
    dc.DrawLine(20, 0, 20, 20);
    picture(dc, down ? 1 : 0);
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

}  // namespace

wxBitmap GanttFilterBitmap(int kind, bool down) {
    return Face(down, [kind](wxDC& dc, int o) {
        // A bar: empty, half filled or filled, as the tasks it stands for.
        dc.SetPen(wxPen(wxColour(0, 0, 128)));
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(4 + o, 7 + o, 13, 6);
        if (kind == 0) return;
        dc.SetBrush(wxBrush(wxColour(0, 0, 128)));
        dc.DrawRectangle(4 + o, 7 + o, kind == 1 ? 7 : 13, 6);
    });
}

wxBitmap GanttPaletteBitmap(bool down) {
    return Face(down, [](wxDC& dc, int o) {
        // Three colour spots of a palette.
        const wxColour spots[3] = {wxColour(220, 0, 0), wxColour(0, 160, 0), wxColour(0, 0, 220)};
        dc.SetPen(*wxBLACK_PEN);
        for (int i = 0; i < 3; ++i) {
            dc.SetBrush(wxBrush(spots[i]));
            dc.DrawCircle(6 + i * 4 + o, 7 + (i % 2) * 5 + o, 2);
        }
    });
}

int GanttHelpTopic(int dataType) {
    switch (dataType) {
        case DataType::Task: return 10200;
        case DataType::Assignment: return 18800;
        case DataType::TaskPool: return 10900;
        case DataType::Resource: return 19500;
        case DataType::Place: return 14100;
        case DataType::Project: return 15000;
        default: return 0;
    }
}

void CGANTT::CreateToolButtons() {
    // The command ids lie above the window ids the toolkit takes: the
    // buttons get their own, and clicks are told apart by the button.
    auto make = [this](const wxBitmap& up, const wxBitmap& down, int tip) {
        auto* b = new wxBitmapButton(this, wxID_ANY, up, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
        b->SetBitmapPressed(down);
        b->Hide();
        const std::wstring text = LoadResString(tip);
        if (!text.empty()) b->SetToolTip(text);
        return b;
    };
    PaletteButton = make(GanttPaletteBitmap(false), GanttPaletteBitmap(true), kPaletteTip);
    // The button is as tall as the chart: a face of the toolkit's, as a
    // hover lights it, would cover the chart's left edge.
    SetFacelessButton(*PaletteButton);
    for (int i = 0; i < 3; ++i)
        FilterButtons[i] = make(GanttFilterBitmap(i, false), GanttFilterBitmap(i, true), kFilterTips[i]);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        if (e.GetEventObject() == PaletteButton) {
            ShowPaletteMenu();
            return;
        }
        const int ids[3] = {IdNotStartedButton, IdStartedButton, IdFinishedButton};
        for (int i = 0; i < 3; ++i)
            if (e.GetEventObject() == FilterButtons[i]) {
                ToggleFilter(ids[i]);
                return;
            }
        e.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        PositionToolButtons();
        e.Skip();
    });
    Bind(wxEVT_HELP, &CGANTT::OnHelp, this);
}

void CGANTT::PositionToolButtons() {
    if (!GetHandle()) return;
    const float s = GetScreenScaleFactor();
    const bool allowed = ToolButtonsAllowed();
    RectF chart;
    GetChartRect(chart);
    if (PaletteButton) {
        if (IsUserLevelShown(L"ShowGANTTPaletteButton")) {
            // A window still being laid out can have less than no chart.
            PaletteButton->SetSize(0, static_cast<int>(chart.Y), static_cast<int>(21 * s),
                                   std::max(0, static_cast<int>(chart.Height)));
            PaletteButton->Show(allowed);
        } else {
            PaletteButton->Hide();
        }
    }
    const bool filters = allowed && IsUserLevelShown(L"ShowGANTTFilterButtons");
    const int y = GetClientSize().y - static_cast<int>(20 * s);
    const int settings[3] = {Data.NotStarted, Data.Started, Data.Finished};
    for (int i = 0; i < 3; ++i) {
        wxBitmapButton* b = FilterButtons[i];
        if (!b) continue;
        b->SetSize(FilterButtonX + static_cast<int>(22 * s * i), y, static_cast<int>(21 * s),
                   static_cast<int>(20 * s));
        // A setting that is on shows the pressed picture as the button's own.
        const bool on = settings[i] != 0;
        b->SetBitmapLabel(GanttFilterBitmap(i, on));
        b->SetBitmapPressed(GanttFilterBitmap(i, !on));
        b->Show(filters);
        if (filters) b->Raise();
    }
}

void CGANTT::OnHelp(wxHelpEvent& event) {
    const int topic = GanttHelpTopic(ViewPart ? ViewPart->GetDataType() : 0);
    // A data type without a topic leaves the key to the frame's help.
    if (topic > 0) ShowHelpTopic(topic);
    else event.Skip();
}

bool CGANTT::GetCurrentRowMarker(float& top, float& bottom) {
    const int row = Table ? Table->GetSingleCellRow() : -1;
    if (row < 0 || row >= Table->GetRowCount()) return false;
    float y = 0, h = 0;
    GetRowPosition(row, y, h);
    if (h <= 0 || y < GetHeaderHeight()) return false;
    top = y + 1;
    bottom = y + h - 1;
    return true;
}

void CGANTT::DrawCurrentRowMarker(BaseGraphics& g) {
    float top = 0, bottom = 0;
    if (!GetCurrentRowMarker(top, bottom)) return;
    const float w = static_cast<float>(GetClientSize().x);
    BrushSpec black = BrushSpec::SolidOf(0xFF000000u);
    g.FillRectangle(black, RectF{0, top, w, 1});
    g.FillRectangle(black, RectF{0, bottom, w, 1});
}

}  // namespace lumora
