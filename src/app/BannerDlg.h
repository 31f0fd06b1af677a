// The splash window shown while the program starts: a picture of its own,
// a status line and a progress bar of 15 steps that wraps around.
#pragma once

#include <string>

#include <wx/frame.h>

namespace lumora {

// The progress bar: its range, its position and how much of it is done.
struct CVexoProgress {
    int Lower = 0;
    int Upper = 15;
    int Position = 0;
    int Step = 1;
    // Advances by one step; past the upper end the position starts again
    // at the lower end.
    void StepIt();
    // The width of the done part of a bar `width` pixels wide: none outside
    // the range.
    int DoneWidth(int width) const;
};

class CBannerDlg : public wxFrame {
public:
    explicit CBannerDlg(double scale);
    // Advances the progress bar and shows the text on the status line (an
    // empty text keeps the last one); paints at once.
    void SetStatus(const std::wstring& text);
    const CVexoProgress& Progress() const { return m_progress; }
    const std::wstring& StatusText() const { return m_status; }

private:
    void OnPaint(wxPaintEvent& event);
    void Draw(wxDC& dc);
    CVexoProgress m_progress;
    std::wstring m_status = L"Initializing...";
    double m_scale;
};

}  // namespace lumora
