// The fixed value scale (its dialog) and the year-comparison axis: one
// calendar year across the chart in months, two-month periods, quarters,
// four-month periods or half years, every year of the data a narrow slot of
// its own in each column.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "model/core/Time.h"
#include "model/core/Types.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/graph/Graph.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {

// The month names' strings, January to December.
constexpr int kMonthNames[12] = {121, 122, 123, 124, 125, 126, 127, 382, 383, 384, 385, 386};

// Months per column of the year axis's units.
int MonthsPerColumn(int unit) {
    switch (unit) {
        case 4: return 1;
        case 15: return 2;
        case 3: return 3;
        case 16: return 4;
        case 14: return 6;
        default: return 0;
    }
}

// A number for the dialog: up to ten decimals, trailing zeros dropped, the
// no-value mark as 0.
std::wstring ScaleNumberText(double v) {
    if (v == NoValue || !std::isfinite(v)) v = 0;
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 10);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return std::wstring(text.begin(), text.end());
}

// A finite number typed into the dialog (blanks dropped, either decimal
// mark); an empty text is 0.
bool ParseScaleNumber(const std::wstring& text, double& out) {
    std::string s;
    for (wchar_t c : text) {
        if (c == L' ' || c == L'\u00a0') continue;
        if (c > 127) return false;
        s.push_back(c == L',' ? '.' : static_cast<char>(c));
    }
    if (s.empty()) {
        out = 0;
        return true;
    }
    const char* first = s.data();
    if (*first == '+') ++first;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The dialog itself, laid out with sizers.
bool ScaleDialog(GraphScaleTexts& texts) {
    wxDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, wxString(LoadResString(34740).c_str()));
    dialog.SetBackgroundColour(wxColour(0xCE, 0xDE, 0xEE));
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    auto add = [&](int id, const wchar_t* label, const std::wstring& value) {
        grid->Add(new wxStaticText(&dialog, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(&dialog, id, wxString(value.c_str()));
        grid->Add(edit, 1, wxEXPAND);
        return edit;
    };
    wxTextCtrl* max = add(1014, L"Maximum", texts.Max);
    wxTextCtrl* min = add(1004, L"Minimum", texts.Min);
    wxTextCtrl* step = add(1015, L"Step", texts.Step);
    // The decimals' arrows step within 0 to 10; a typed number is checked on OK.
    grid->Add(new wxStaticText(&dialog, wxID_ANY, L"Decimals"), 0, wxALIGN_CENTER_VERTICAL);
    auto* decimals = new wxTextCtrl(&dialog, 1016, wxString(texts.Decimals.c_str()));
    auto* spin = new wxSpinButton(&dialog, 1056, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    spin->SetRange(0, 10);
    spin->SetValue(std::clamp(std::stoi(L"0" + texts.Decimals), 0, 10));
    spin->Bind(wxEVT_SPIN, [decimals](wxSpinEvent& e) { decimals->ChangeValue(wxString::Format("%d", e.GetPosition())); });
    auto* buddy = new wxBoxSizer(wxHORIZONTAL);
    buddy->Add(decimals, 1, wxEXPAND);
    buddy->Add(spin, 0, wxEXPAND);
    grid->Add(buddy, 1, wxEXPAND);
    auto* fixed = new wxCheckBox(&dialog, 1043, L"Fixed scale");
    fixed->SetValue(texts.Fixed);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL | wxEXPAND, 10);
    column->Add(fixed, 0, wxLEFT | wxRIGHT, 10);
    column->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
    dialog.SetSizerAndFit(column);
    if (dialog.ShowModal() != wxID_OK) return false;
    texts.Max = max->GetValue().ToStdWstring();
    texts.Min = min->GetValue().ToStdWstring();
    texts.Step = step->GetValue().ToStdWstring();
    texts.Decimals = decimals->GetValue().ToStdWstring();
    texts.Fixed = fixed->GetValue();
    return true;
}

}  // namespace

// --- The scale dialog ---

std::function<bool(GraphScaleTexts&)>& CGraph::ScaleQuestion() {
    static std::function<bool(GraphScaleTexts&)> question;
    return question;
}

GraphScaleTexts CGraph::ScaleTextsOf(const CGraphData& d) {
    GraphScaleTexts t;
    t.Max = ScaleNumberText(d.ScaleMax);
    t.Min = ScaleNumberText(d.ScaleMin);
    t.Step = ScaleNumberText(d.ScaleStep);
    t.Decimals = std::to_wstring(d.GraphStyle);
    t.Fixed = d.FixedScale != 0;
    return t;
}

bool CGraph::ApplyScaleTexts(const GraphScaleTexts& shown, const GraphScaleTexts& edited, CGraphData& d,
                             std::wstring& error) {
    double max = d.ScaleMax, min = d.ScaleMin, step = d.ScaleStep, decimals = d.GraphStyle;
    const std::pair<const std::wstring*, const std::wstring*> pairs[] = {
        {&shown.Max, &edited.Max}, {&shown.Min, &edited.Min}, {&shown.Step, &edited.Step},
        {&shown.Decimals, &edited.Decimals}};
    double* targets[] = {&max, &min, &step, &decimals};
    for (size_t k = 0; k < 4; ++k) {
        // An untouched text keeps the exact number it shows.
        if (*pairs[k].first == *pairs[k].second) continue;
        if (!ParseScaleNumber(*pairs[k].second, *targets[k])) {
            error = L"\"" + *pairs[k].second + L"\" is not a number.";
            return false;
        }
    }
    if (decimals < 0 || decimals > 10) {
        error = L"The decimals must lie between 0 and 10.";
        return false;
    }
    d.ScaleMax = max;
    d.ScaleMin = min;
    d.ScaleStep = step;
    d.GraphStyle = static_cast<int32_t>(decimals);
    d.FixedScale = edited.Fixed ? 1 : 0;
    return true;
}

void CGraph::RunScaleDialog() {
    const GraphScaleTexts shown = ScaleTextsOf(GraphData);
    GraphScaleTexts edited = shown;
    const bool ok = ScaleQuestion() ? ScaleQuestion()(edited) : ScaleDialog(edited);
    if (!ok) return;
    CGraphData check;
    static_cast<CTimeTableData&>(check) = GraphData;
    check.ScaleMax = GraphData.ScaleMax;
    check.ScaleMin = GraphData.ScaleMin;
    check.ScaleStep = GraphData.ScaleStep;
    check.GraphStyle = GraphData.GraphStyle;
    std::wstring error;
    if (!ApplyScaleTexts(shown, edited, check, error)) {
        ShowErrorMessage(error);
        return;
    }
    ChangeSettings([&] {
        GraphData.ScaleMax = check.ScaleMax;
        GraphData.ScaleMin = check.ScaleMin;
        GraphData.ScaleStep = check.ScaleStep;
        GraphData.GraphStyle = check.GraphStyle;
        GraphData.FixedScale = check.FixedScale;
    });
}

// --- The year axis ---

void CGraph::ToggleUnitAxis() {
    GraphData.UnitAxis = GraphData.UnitAxis ? 0 : 1;
    if (GraphData.UnitAxis) {
        if (GraphData.CumulativeMode != 0) {
            GraphData.Rebuild = 1;
            GraphData.CumulativeMode = 0;
            UpdateButtonFaces();
        }
        const int u = GraphData.PeriodUnit;
        if (u == 2 || (u >= 5 && u <= 9)) {
            GraphData.Rebuild = 1;
            GraphData.PeriodUnit = 4;
        }
    }
    if (GetHandle()) {
        LayoutFieldButtons();
        Redraw();
    }
}

int CGraph::UnitAxisColumns(int unit) {
    const int months = MonthsPerColumn(unit);
    return months == 0 ? 0 : 12 / months;
}

std::wstring CGraph::UnitAxisLabel(int unit, int c) {
    auto month = [](int m) { return LoadResString(kMonthNames[((m % 12) + 12) % 12]); };
    switch (unit) {
        case 4: return month(c);
        case 15: return month(2 * c) + L"-" + month(2 * c + 1);
        case 3: return L"Q" + std::to_wstring(c + 1);
        case 16: return month(4 * c) + L"-" + month(4 * c + 3);
        case 14: return L"H" + std::to_wstring(c + 1);
        default: return L"";
    }
}

void CGraph::DrawUnitAxis(BaseGraphics& g) {
    const int n = UnitAxisColumns(GraphData.PeriodUnit);
    if (n == 0) return;
    RectF C;
    GetChartRect(C);
    CLine line;
    line.Color = 0xFF000000u;
    line.Width = 1.0f;
    CText text = GraphData.GraphText;
    text.ScaleSize(ScaleFactor * (Table ? Table->GetPartZoom() : 1.0f));
    text.Alignment = CText::Center;
    text.LineAlignment = CText::Center;
    text.FormatFlags |= 0x1000;
    const float header = Table ? Table->GetLayoutHeaderHeight() * Table->GetZoom() : 0;
    const float w = C.Width / static_cast<float>(n);
    for (int c = 0; c < n; ++c) {
        const float x = static_cast<float>(c) * w;
        line.DrawLine(g, x, 0, x, C.Y + C.Height);
        text.DrawString(g, UnitAxisLabel(GraphData.PeriodUnit, c),
                        RectF{std::trunc(x), std::trunc(C.Y), std::trunc(w), std::trunc(header)});
    }
}

bool CGraph::GetUnitAxisSlot(int j, const CPeriodList& values, float& left, float& right, std::wstring& year,
                             CFill* fill) {
    const int months = MonthsPerColumn(GraphData.PeriodUnit);
    if (months == 0 || values.GetSize() < 2 || j < 0 || j >= values.GetSize()) return false;
    RectF C;
    GetChartRect(C);
    const float cw = C.Width / static_cast<float>(12 / months);
    const int y0 = TIME::GetYear(values[0].Start);
    const int y1 = TIME::GetYear(values[values.GetSize() - 1].Start);
    const int N = y1 > y0 ? y1 - y0 : 1;
    const TimeValue start = values[j].Start;
    const int Y = TIME::GetYear(start);
    year = std::to_wstring(Y);
    const int i = TIME::GetMonth(start) / months;
    left = static_cast<float>(Y - y0) * cw / static_cast<float>(N) + static_cast<float>(i) * cw;
    right = left + cw / static_cast<float>(N);
    // The first year is not transparent: every slot has some colour.
    if (fill) fill->Opacity = static_cast<float>(Y - y0 + 1) / static_cast<float>(N);
    return true;
}

}  // namespace lumora
