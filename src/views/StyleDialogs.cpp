#include "views/StyleDialogs.h"

#include <wx/colordlg.h>
#include <wx/fontdlg.h>

#include <algorithm>

#include "model/records/Styles.h"

namespace lumora {

namespace {
wxColour ToColour(Argb argb) { return wxColour((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }
Argb ToArgb(const wxColour& c) {
    return 0xFF000000u | (static_cast<Argb>(c.Red()) << 16) | (static_cast<Argb>(c.Green()) << 8) | c.Blue();
}
}  // namespace

bool AskTextStyle(wxWindow* parent, CText& text) {
    wxFontData data;
    wxFont font(wxFontInfo(static_cast<double>(std::max(1.0f, text.Size)))
                    .FaceName(wxString(text.FaceName.c_str()))
                    .Bold((text.StyleBits & 1) != 0)
                    .Italic((text.StyleBits & 2) != 0)
                    .Underlined((text.StyleBits & 4) != 0)
                    .Strikethrough((text.StyleBits & 8) != 0));
    data.SetInitialFont(font);
    data.SetColour(ToColour(text.Color));
    data.EnableEffects(true);
    wxFontDialog dialog(parent, data);
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxFontData& chosen = dialog.GetFontData();
    const wxFont f = chosen.GetChosenFont();
    text.FaceName = f.GetFaceName().ToStdWstring();
    text.SetSize(std::max(1.0f, static_cast<float>(f.GetFractionalPointSize())));
    text.StyleBits = (f.GetWeight() >= wxFONTWEIGHT_BOLD ? 1 : 0) | (f.GetStyle() == wxFONTSTYLE_ITALIC ? 2 : 0) |
                     (f.GetUnderlined() ? 4 : 0) | (f.GetStrikethrough() ? 8 : 0);
    text.Color = ToArgb(chosen.GetColour());
    text.Font.Reset();
    return true;
}

bool AskDrawingStyle(wxWindow* parent, CDrawing& style) {
    if (auto* text = dynamic_cast<CText*>(&style)) return AskTextStyle(parent, *text);
    Argb* colour = nullptr;
    if (auto* fill = dynamic_cast<CFill*>(&style)) colour = &fill->Color1;
    else if (auto* line = dynamic_cast<CLine*>(&style)) colour = &line->Color;
    else if (auto* symbol = dynamic_cast<CDrawingSymbol*>(&style)) colour = &symbol->Color;
    if (!colour) return false;
    wxColourData data;
    data.SetColour(ToColour(*colour));
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    const Argb picked = ToArgb(dialog.GetColourData().GetColour());
    if (auto* fill = dynamic_cast<CFill*>(&style)) {
        fill->SetColor(picked);
    } else {
        *colour = picked;
    }
    if (auto* line = dynamic_cast<CLine*>(&style)) line->Pen.Reset();
    return true;
}

}  // namespace lumora
