#include "app/BannerDlg.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>

namespace lumora {

void CVexoProgress::StepIt() {
    Position += Step;
    if (Position > Upper) Position = Lower + (Position - Upper - 1);
}

int CVexoProgress::DoneWidth(int width) const {
    if (Upper <= Lower || Position < Lower || Position > Upper) return 0;
    const int percent = (Position - Lower) * 100 / (Upper - Lower);
    return width * percent / 100 + 1;
}

namespace {
// The splash's size in pixels at scale 1.
constexpr int kWidth = 498;
constexpr int kHeight = 304;
}  // namespace

CBannerDlg::CBannerDlg(double scale)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
              wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE),
      m_scale(scale > 0 ? scale : 1.0) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetClientSize(wxSize(static_cast<int>(kWidth * m_scale), static_cast<int>(kHeight * m_scale)));
    CentreOnScreen();
    Bind(wxEVT_PAINT, &CBannerDlg::OnPaint, this);
}

void CBannerDlg::SetStatus(const std::wstring& text) {
    m_progress.StepIt();
    if (!text.empty()) m_status = text;
    Refresh();
    Update();
}

void CBannerDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void CBannerDlg::Draw(wxDC& dc) {
    const wxSize size = GetClientSize();
    // The picture: the splash's own background colour with a band in the
    // colour of the program's charts and the product name.
    dc.SetBackground(wxBrush(wxColour(0xCE, 0xDE, 0xEE)));
    dc.Clear();
    dc.GradientFillLinear(wxRect(0, 0, size.x, size.y * 45 / 100), wxColour(0x2F, 0x5F, 0x8F),
                          wxColour(0xCE, 0xDE, 0xEE), wxDOWN);
    wxFont title(wxFontInfo(static_cast<int>(26 * m_scale)).Family(wxFONTFAMILY_SWISS).Bold());
    dc.SetFont(title);
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText("Karvo Lumora 3.5", static_cast<int>(24 * m_scale), static_cast<int>(40 * m_scale));
    // Status line and progress bar, laid out as the splash template places
    // them: the bar at 1/1.75 of the picture's height.
    const int y = static_cast<int>(size.y / 1.75);
    const int x = static_cast<int>(16 * m_scale);
    const int width = size.x - 2 * x;
    const int barHeight = static_cast<int>(10 * m_scale);
    dc.SetFont(wxFont(wxFontInfo(static_cast<int>(11 * m_scale)).Family(wxFONTFAMILY_SWISS)));
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(wxString(m_status.c_str()), x, y - static_cast<int>(20 * m_scale));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(0xC0, 0xC0, 0xC0)));
    dc.DrawRectangle(x + 1, y + 1, width, barHeight);
    dc.SetBrush(wxBrush(wxColour(0x80, 0x80, 0x80)));
    const int done = m_progress.DoneWidth(width);
    if (done > 0) dc.DrawRectangle(x + 1, y + 1, done, barHeight);
}

}  // namespace lumora
