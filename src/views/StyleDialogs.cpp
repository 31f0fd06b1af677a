#include "views/StyleDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/dialog.h>
#include <wx/odcombo.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/fontdlg.h>

#include <algorithm>

#include "model/options/VexoData.h"
#include "model/records/Styles.h"
#include "platform/Resources.h"
#include "platform/StyleEditor.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"

namespace lumora {

namespace {
wxColour ToColour(Argb argb) { return wxColour((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }
Argb ToArgb(const wxColour& c) {
    return 0xFF000000u | (static_cast<Argb>(c.Red()) << 16) | (static_cast<Argb>(c.Green()) << 8) | c.Blue();
}
}  // namespace

double DialogPointSize(float pixels, int k) { return static_cast<double>(pixels) * std::max(1, k) * 0.75; }

float PixelSizeOfDialog(double points, int k) {
    return std::max(1.0f, static_cast<float>(points / 0.75 / std::max(1, k)));
}

Argb ColourAfterFontDialog(Argb old, Argb chosenRgb) {
    if ((old & 0xFFFFFFu) == (chosenRgb & 0xFFFFFFu)) return old;
    return 0xFF000000u | (chosenRgb & 0xFFFFFFu);
}

void FillColorSample(wxDC& dc, const wxRect& rect, uint32_t colorref) {
    // A COLORREF holds blue in its high byte.
    const wxColour c(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
    const bool white = (colorref & 0xFFFFFFu) == 0xFFFFFFu;
    const wxBrush oldBrush = dc.GetBrush();
    const wxPen oldPen = dc.GetPen();
    dc.SetBrush(white ? *wxWHITE_BRUSH : wxBrush(c));
    dc.SetPen(white ? *wxWHITE_PEN : wxPen(c, 1));
    dc.DrawRectangle(rect);
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
}

bool AskTextStyle(wxWindow* parent, CText& text, bool effects) {
    const int k = std::max(1, static_cast<int>(GetScreenScaleFactor()));
    wxFontData data;
    wxFont font(wxFontInfo(DialogPointSize(std::max(1.0f, text.Size), k))
                    .FaceName(wxString(text.FaceName.c_str()))
                    .Bold((text.StyleBits & 1) != 0)
                    .Italic((text.StyleBits & 2) != 0)
                    .Underlined((text.StyleBits & 4) != 0)
                    .Strikethrough((text.StyleBits & 8) != 0));
    data.SetInitialFont(font);
    data.SetColour(ToColour(text.Color));
    data.EnableEffects(effects);
    wxFontDialog dialog(parent, data);
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxFontData& chosen = dialog.GetFontData();
    const wxFont f = chosen.GetChosenFont();
    text.FaceName = f.GetFaceName().ToStdWstring();
    text.SetSize(PixelSizeOfDialog(f.GetFractionalPointSize(), k));
    const int kept = effects ? 0 : (text.StyleBits & 12);
    text.StyleBits = (f.GetWeight() >= wxFONTWEIGHT_BOLD ? 1 : 0) | (f.GetStyle() == wxFONTSTYLE_ITALIC ? 2 : 0) |
                     (effects ? ((f.GetUnderlined() ? 4 : 0) | (f.GetStrikethrough() ? 8 : 0)) : kept);
    if (effects) text.Color = ColourAfterFontDialog(text.Color, ToArgb(chosen.GetColour()));
    text.Font.Reset();
    return true;
}

bool EditDrawingStyle(wxWindow* parent, CDrawing& style, bool effects) {
    if (dynamic_cast<CNoteStyle*>(&style)) return true;
    if (auto* text = dynamic_cast<CText*>(&style)) return AskTextStyle(parent, *text, effects);
    if (auto* line = dynamic_cast<CLine*>(&style)) return EditLineStyle(parent, *line);
    if (auto* bar = dynamic_cast<CBar*>(&style)) {
        // Only the fill part: the end symbols stay as they are.
        CFill fill(*bar);
        if (!EditAreaStyle(parent, fill)) return false;
        static_cast<CFill&>(*bar) = fill;
        bar->DeleteBrush();
        return true;
    }
    if (auto* fill = dynamic_cast<CFill*>(&style)) {
        if (!EditAreaStyle(parent, *fill)) return false;
        fill->DeleteBrush();
        return true;
    }
    if (auto* symbol = dynamic_cast<CDrawingSymbol*>(&style)) return EditSymbolStyle(parent, *symbol);
    return false;
}

bool AskColour(wxWindow* parent, Argb& colour) {
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(ToColour(colour));
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    colour = ToArgb(dialog.GetColourData().GetColour());
    return true;
}

bool EditStyleOrAsk(wxWindow* parent, CDrawing& style) {
    if (HasStyleEditor()) return RunStyleEditor(style);
    return AskDrawingStyle(parent, style);
}

bool AskDrawingStyle(wxWindow* parent, CDrawing& style) {
    if (auto* text = dynamic_cast<CText*>(&style)) return AskTextStyle(parent, *text);
    if (auto* line = dynamic_cast<CLine*>(&style)) return EditLineStyle(parent, *line);
    if (auto* fill = dynamic_cast<CFill*>(&style)) return EditAreaStyle(parent, *fill);
    if (auto* symbol = dynamic_cast<CDrawingSymbol*>(&style)) return EditSymbolStyle(parent, *symbol);
    return false;
}

// --- The conventions ---

int TransparencyOfOpacity(float opacity) {
    const float t = 100.0f - std::clamp(opacity, 0.0f, 1.0f) * 100.0f;
    return std::clamp(static_cast<int>(t + 0.5f), 0, 100);
}

float OpacityOfTransparency(int transparency) { return 1.0f - static_cast<float>(std::clamp(transparency, 0, 100)) / 100.0f; }

void ClampLineForDialog(CLine& line) {
    if (!(line.Width >= 0.0f)) line.Width = 0.0f;
    line.Width = std::min(line.Width, 10.0f);
    if (line.DashStyle < 0 || line.DashStyle > 7) line.DashStyle = 0;
    line.SetDashPattern(line.DashStyle);
    line.Pen.Reset();
}

void ClampSymbolForDialog(CDrawingSymbol& symbol) {
    if (symbol.Shape < 0 || symbol.Shape > 847) symbol.Shape = 0;
    symbol.LineWidth = std::clamp(symbol.LineWidth, 0, 10);
    symbol.Size = std::clamp(symbol.Size, 2, 30);
}

void ClampFillForDialog(CFill& fill) {
    auto entry = [](int& v, int count) {
        if (v < 0 || v >= count) v = 0;
    };
    if (fill.Kind < 0 || fill.Kind > 4) fill.Kind = 1;
    entry(fill.HatchPattern, 53);
    entry(fill.GradientMode, 7);
    entry(fill.TextureIndex, 120);
    fill.CornerRadius = std::clamp(fill.CornerRadius, 0, 50);
    if (!(fill.Opacity >= 0.0f)) fill.Opacity = 0.0f;
    fill.Opacity = std::min(fill.Opacity, 1.0f);
    ClampLineForDialog(fill.Outline);
    fill.DeleteBrush();
}

namespace {

constexpr int kSwapColoursTip = 190041;

wxString Text(int id, const wchar_t* english) {
    const std::wstring t = LoadResString(id);
    return t.empty() ? wxString(english) : wxString(t);
}

// An owner-drawn list whose entries our painters draw.
class CSampleList : public wxOwnerDrawnComboBox {
public:
    CSampleList(wxWindow* parent, int id, std::function<void(BaseGraphics&, int, const RectF&)> draw)
        : wxOwnerDrawnComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxSize(140, -1), 0, nullptr, wxCB_READONLY),
          m_draw(std::move(draw)) {}
    void SetCount(int n) {
        Clear();
        for (int i = 0; i < n; ++i) Append(wxString::Format("%d", i));
    }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int) const override {
        if (item < 0) return;
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxWHITE_PEN);
        dc.DrawRectangle(rect);
        BaseGraphics g(dc);
        m_draw(g, item, RectF{static_cast<float>(rect.x + 2), static_cast<float>(rect.y + 2),
                              static_cast<float>(rect.width - 4), static_cast<float>(rect.height - 4)});
    }
    wxCoord OnMeasureItem(size_t) const override { return 20; }

private:
    std::function<void(BaseGraphics&, int, const RectF&)> m_draw;
};

// A button that shows a colour and asks the colour dialog for another.
class CColourSwatch : public wxButton {
public:
    CColourSwatch(wxWindow* parent, int id, Argb* colour, std::function<void()> changed)
        : wxButton(parent, id, wxEmptyString, wxDefaultPosition, wxSize(40, 22)), m_colour(colour) {
        Bind(wxEVT_BUTTON, [this, changed](wxCommandEvent&) {
            wxColourData data;
            data.SetColour(ToColour(*m_colour));
            wxColourDialog dialog(this, &data);
            if (dialog.ShowModal() != wxID_OK) return;
            *m_colour = ToArgb(dialog.GetColourData().GetColour());
            ShowColour();
            if (changed) changed();
        });
        ShowColour();
    }
    void ShowColour() {
        SetBackgroundColour(ToColour(*m_colour));
        Refresh();
    }

private:
    Argb* m_colour;
};

void DrawDashEntry(BaseGraphics& g, const CLine& like, int dash, const RectF& r) {
    CLine line(like);
    line.Width = 3;
    line.DashStyle = dash;
    line.SetDashPattern(dash);
    line.Pen.Reset();
    const float y = r.Y + r.Height / 2;
    line.DrawLine(g, r.X, y, r.GetRight() - 4, y);
}

// The line controls shared by the two dialogs: width, dash style, colour.
struct LineControls {
    wxSpinCtrl* Width = nullptr;
    CSampleList* Dash = nullptr;
    CColourSwatch* Colour = nullptr;
    bool WidthTouched = false;

    void Build(wxWindow* parent, wxSizer* sizer, CLine& line, std::function<void()> changed, int colourId) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(parent, wxID_ANY, Text(548, L"Width")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        Width = new wxSpinCtrl(parent, 1014, wxEmptyString, wxDefaultPosition, wxSize(90, -1), wxSP_ARROW_KEYS, 0, 10,
                               static_cast<int>(line.Width));
        Width->SetName("1014");
        // The spin holds whole numbers: a width the user leaves alone keeps
        // its fraction.
        auto touched = [this, &line, changed](wxCommandEvent&) {
            WidthTouched = true;
            line.Width = static_cast<float>(Width->GetValue());
            line.Pen.Reset();
            changed();
        };
        Width->Bind(wxEVT_SPINCTRL, touched);
        Width->Bind(wxEVT_TEXT, touched);
        row->Add(Width, 0, wxRIGHT, 8);
        Dash = new CSampleList(parent, 1055, [&line](BaseGraphics& g, int i, const RectF& r) { DrawDashEntry(g, line, i, r); });
        Dash->SetName("1055");
        Dash->SetCount(8);
        Dash->SetSelection(std::clamp(line.DashStyle, 0, 7));
        Dash->Bind(wxEVT_COMBOBOX, [this, &line, changed](wxCommandEvent&) {
            line.DashStyle = std::max(0, Dash->GetSelection());
            line.SetDashPattern(line.DashStyle);
            line.Pen.Reset();
            changed();
        });
        row->Add(Dash, 0, wxRIGHT, 8);
        Colour = new CColourSwatch(parent, colourId, &line.Color, [&line, changed] {
            line.Pen.Reset();
            changed();
        });
        Colour->SetName(wxString::Format("%d", colourId));
        row->Add(Colour, 0);
        sizer->Add(row, 0, wxALL, 6);
    }
    void Update(const CLine& line) {
        Width->SetValue(static_cast<int>(line.Width));
        WidthTouched = false;
        Dash->SetSelection(std::clamp(line.DashStyle, 0, 7));
        Colour->ShowColour();
    }
};

// The preview panel, painted by the style's own painter.
wxWindow* MakePreview(wxWindow* parent, std::function<void(BaseGraphics&, const RectF&)> paint) {
    auto* preview = new wxWindow(parent, 1054, wxDefaultPosition, wxSize(220, 60), wxBORDER_SIMPLE);
    preview->SetName("1054");
    preview->SetBackgroundStyle(wxBG_STYLE_PAINT);
    preview->Bind(wxEVT_PAINT, [preview, paint](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(preview);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        BaseGraphics g(dc);
        const wxSize s = preview->GetClientSize();
        paint(g, RectF{8, 8, static_cast<float>(s.x - 16), static_cast<float>(s.y - 16)});
    });
    return preview;
}

// The palette list beside the check box that adds the style on OK.
wxCheckBox* AddPaletteRow(wxDialog& dialog, wxSizer* sizer, wxWindow* palette) {
    auto* add = new wxCheckBox(&dialog, 1063, wxString("Add to the palette"));
    add->SetName("1063");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(palette, 0, wxRIGHT, 8);
    row->Add(add, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxALL, 6);
    return add;
}

}  // namespace

void AddStyleDialogButtons(wxDialog& dialog, wxSizer* sizer, std::function<void()> restore) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (restore) {
        auto* reset = new wxButton(&dialog, 3, wxString("Restore"));
        reset->SetName("3");
        reset->Bind(wxEVT_BUTTON, [restore](wxCommandEvent&) { restore(); });
        row->Add(reset, 0, wxRIGHT, 20);
    }
    row->AddStretchSpacer();
    auto* ok = new wxButton(&dialog, wxID_OK);
    ok->SetName("1");
    row->Add(ok, 0, wxRIGHT, 4);
    row->Add(new wxButton(&dialog, wxID_CANCEL), 0);
    sizer->Add(row, 0, wxEXPAND | wxALL, 6);
}

bool EditLineStyle(wxWindow* parent, CLine& original) {
    CLine line(original);
    ClampLineForDialog(line);
    const float incomingWidth = original.Width;
    wxDialog dialog(parent, wxID_ANY, wxString("Line Style"));
    dialog.SetName("CLineStyleDlg");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxWindow* preview = nullptr;
    auto changed = [&preview] {
        if (preview) preview->Refresh();
    };
    LineControls controls;
    controls.Build(&dialog, sizer, line, changed, 1052);
    auto* palette = new CSampleList(&dialog, 1062, [](BaseGraphics& g, int i, const RectF& r) {
        const auto& p = Options().LinePalette;
        if (i < 0 || static_cast<size_t>(i) >= p.size()) return;
        const float y = r.Y + r.Height / 2;
        p[static_cast<size_t>(i)].DrawLine(g, r.X, y, r.GetRight() - 4, y);
    });
    palette->SetName("1062");
    palette->SetCount(static_cast<int>(Options().LinePalette.size()));
    wxCheckBox* add = AddPaletteRow(dialog, sizer, palette);
    preview = MakePreview(&dialog, [&line](BaseGraphics& g, const RectF& r) {
        const float y = r.Y + r.Height / 2;
        line.DrawLine(g, r.X, y, r.GetRight(), y);
    });
    sizer->Add(preview, 0, wxEXPAND | wxALL, 6);
    palette->Bind(wxEVT_COMBOBOX, [&](wxCommandEvent&) {
        const auto& p = Options().LinePalette;
        const int i = palette->GetSelection();
        if (i < 0 || static_cast<size_t>(i) >= p.size()) return;
        line = p[static_cast<size_t>(i)];
        controls.Update(line);
        controls.WidthTouched = true;
        changed();
    });
    AddStyleDialogButtons(dialog, sizer, [&] {
        line = CLine();
        controls.Update(line);
        controls.WidthTouched = true;
        changed();
    });
    dialog.SetSizerAndFit(sizer);
    if (dialog.ShowModal() != wxID_OK) return false;
    if (!controls.WidthTouched) line.Width = incomingWidth;
    line.SetDashPattern(line.DashStyle);
    line.Pen.Reset();
    original = line;
    if (add->IsChecked()) Options().AddLineToPalette(line, nullptr);
    return true;
}

bool EditAreaStyle(wxWindow* parent, CFill& original) {
    CFill fill;
    static_cast<CFill&>(fill) = original;
    ClampFillForDialog(fill);
    const float incomingWidth = original.Outline.Width;
    wxDialog dialog(parent, wxID_ANY, wxString("Area Style"));
    dialog.SetName("CAreaStyleDlg");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxWindow* preview = nullptr;
    auto changed = [&preview] {
        if (preview) preview->Refresh();
    };
    auto* kinds = new wxChoice(&dialog, 1060);
    kinds->SetName("1060");
    for (int k = 0; k < 5; ++k) {
        static const wchar_t* names[] = {L"Hatch", L"Gradient", L"Texture", L"Solid", L"No fill"};
        kinds->Append(Text(92 + k, names[k]));
    }
    kinds->SetSelection(fill.Kind);
    auto* patterns = new CSampleList(&dialog, 1053, [&fill](BaseGraphics& g, int i, const RectF& r) {
        CFill sample(fill);
        if (sample.Kind == 0) sample.HatchPattern = i;
        else if (sample.Kind == 1) sample.GradientMode = i;
        else if (sample.Kind == 2) sample.TextureIndex = i;
        sample.Opacity = 1.0f;
        sample.DeleteBrush();
        sample.CreateBrush(&r);
        sample.FillRectF(g, r);
    });
    patterns->SetName("1053");
    auto fillPatterns = [&] {
        static const int counts[] = {53, 7, 120, 0, 0};
        patterns->SetCount(counts[std::clamp(fill.Kind, 0, 4)]);
        const int at = fill.Kind == 0 ? fill.HatchPattern : fill.Kind == 1 ? fill.GradientMode : fill.TextureIndex;
        if (fill.Kind <= 2) patterns->SetSelection(std::max(0, at));
    };
    fillPatterns();
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(kinds, 0, wxRIGHT, 8);
    top->Add(patterns, 0);
    sizer->Add(top, 0, wxALL, 6);
    auto* colours = new wxBoxSizer(wxHORIZONTAL);
    auto* first = new CColourSwatch(&dialog, 1005, &fill.Color1, [&fill, changed] {
        fill.DeleteBrush();
        changed();
    });
    first->SetName("1005");
    auto* second = new CColourSwatch(&dialog, 1003, &fill.Color2, [&fill, changed] {
        fill.DeleteBrush();
        changed();
    });
    second->SetName("1003");
    // As large as its label needs: a fixed size left the label clipped away.
    auto* swap = new wxButton(&dialog, 1061, wxString("<>"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    swap->SetName("1061");
    swap->SetToolTip(Text(kSwapColoursTip, L"Swaps the two colours"));
    swap->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        std::swap(fill.Color1, fill.Color2);
        fill.DeleteBrush();
        first->ShowColour();
        second->ShowColour();
        changed();
    });
    colours->Add(first, 0, wxRIGHT, 4);
    colours->Add(swap, 0, wxRIGHT, 4);
    colours->Add(second, 0, wxRIGHT, 12);
    colours->Add(new wxStaticText(&dialog, wxID_ANY, Text(kTransparencyCaption, L"Transparency")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* transparency = new wxSpinCtrl(&dialog, 1015, wxEmptyString, wxDefaultPosition, wxSize(90, -1), wxSP_ARROW_KEYS, 0,
                                        100, TransparencyOfOpacity(fill.Opacity));
    transparency->SetName("1015");
    transparency->SetIncrement(10);
    auto opacity = [&](wxCommandEvent&) {
        fill.Opacity = OpacityOfTransparency(transparency->GetValue());
        fill.DeleteBrush();
        changed();
    };
    transparency->Bind(wxEVT_SPINCTRL, opacity);
    transparency->Bind(wxEVT_TEXT, opacity);
    colours->Add(transparency, 0, wxRIGHT, 12);
    colours->Add(new wxStaticText(&dialog, wxID_ANY, wxString("Rounding")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* rounding = new wxSpinCtrl(&dialog, 1004, wxEmptyString, wxDefaultPosition, wxSize(90, -1), wxSP_ARROW_KEYS, 0, 50,
                                    fill.CornerRadius);
    rounding->SetName("1004");
    rounding->Bind(wxEVT_SPINCTRL, [&](wxCommandEvent&) {
        fill.CornerRadius = rounding->GetValue();
        changed();
    });
    colours->Add(rounding, 0);
    sizer->Add(colours, 0, wxALL, 6);
    LineControls outline;
    outline.Build(&dialog, sizer, fill.Outline, changed, 1052);
    kinds->Bind(wxEVT_CHOICE, [&](wxCommandEvent&) {
        fill.Kind = std::max(0, kinds->GetSelection());
        fill.DeleteBrush();
        fillPatterns();
        patterns->Refresh();
        changed();
    });
    patterns->Bind(wxEVT_COMBOBOX, [&](wxCommandEvent&) {
        fill.Kind = std::max(0, kinds->GetSelection());
        const int at = std::max(0, patterns->GetSelection());
        if (fill.Kind == 0) fill.HatchPattern = at;
        else if (fill.Kind == 1) fill.GradientMode = at;
        else if (fill.Kind == 2) fill.TextureIndex = at;
        fill.DeleteBrush();
        changed();
    });
    auto update = [&] {
        kinds->SetSelection(fill.Kind);
        fillPatterns();
        first->ShowColour();
        second->ShowColour();
        transparency->SetValue(TransparencyOfOpacity(fill.Opacity));
        rounding->SetValue(fill.CornerRadius);
        outline.Update(fill.Outline);
        outline.WidthTouched = true;
        changed();
    };
    auto* palette = new CSampleList(&dialog, 1062, [](BaseGraphics& g, int i, const RectF& r) {
        const auto& p = Options().FillPalette;
        if (i < 0 || static_cast<size_t>(i) >= p.size()) return;
        CFill sample(p[static_cast<size_t>(i)]);
        sample.CreateBrush(&r);
        sample.FillRectF(g, r);
    });
    palette->SetName("1062");
    palette->SetCount(static_cast<int>(Options().FillPalette.size()));
    palette->Bind(wxEVT_COMBOBOX, [&](wxCommandEvent&) {
        const auto& p = Options().FillPalette;
        const int i = palette->GetSelection();
        if (i < 0 || static_cast<size_t>(i) >= p.size()) return;
        static_cast<CFill&>(fill) = p[static_cast<size_t>(i)];
        ClampFillForDialog(fill);
        update();
    });
    wxCheckBox* add = AddPaletteRow(dialog, sizer, palette);
    preview = MakePreview(&dialog, [&fill](BaseGraphics& g, const RectF& r) {
        fill.CreateBrush(&r);
        if (fill.CornerRadius > 1) fill.FillShape(g, r);
        else fill.FillRectF(g, r);
        fill.DrawOutlineF(g, r);
    });
    sizer->Add(preview, 0, wxEXPAND | wxALL, 6);
    AddStyleDialogButtons(dialog, sizer, [&] {
        static_cast<CFill&>(fill) = CFill();
        update();
    });
    dialog.SetSizerAndFit(sizer);
    if (dialog.ShowModal() != wxID_OK) return false;
    if (!outline.WidthTouched) fill.Outline.Width = incomingWidth;
    fill.DeleteBrush();
    // Only the fill part: a bar keeps its end symbols.
    static_cast<CFill&>(original) = fill;
    original.DeleteBrush();
    if (add->IsChecked()) Options().AddFillToPalette(fill, nullptr);
    return true;
}

namespace {
// The number a spin's text holds, limited to its range; text that is no
// number keeps `fallback`.
int SpinNumber(const wxSpinCtrl& spin, int fallback) {
    long v = 0;
    if (!spin.GetTextValue().Trim().Trim(false).ToLong(&v)) v = fallback;
    return static_cast<int>(std::clamp<long>(v, spin.GetMin(), spin.GetMax()));
}
}  // namespace

bool EditSymbolStyle(wxWindow* parent, CDrawingSymbol& original) {
    CDrawingSymbol symbol(original);
    ClampSymbolForDialog(symbol);
    wxDialog dialog(parent, wxID_ANY, wxString("Symbol Style"));
    dialog.SetName("CSymbolStyleDlg");
    const int s = std::max(1, static_cast<int>(GetScreenScaleFactor()));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxWindow* preview = nullptr;
    auto changed = [&preview] {
        if (preview) preview->Refresh();
    };
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* shapes = new CSampleList(&dialog, 1055, [s](BaseGraphics& g, int i, const RectF& r) {
        CDrawingSymbol entry;
        entry.Shape = i;
        entry.Size = 14 * s;
        entry.Draw(g, r.X, r.Y, r.Width, r.Height);
    });
    shapes->SetName("1055");
    shapes->SetCount(848);
    shapes->SetSelection(symbol.Shape);
    row->Add(shapes, 0, wxRIGHT, 8);
    auto* colour = new CColourSwatch(&dialog, 1052, &symbol.Color, changed);
    colour->SetName("1052");
    row->Add(colour, 0, wxRIGHT, 8);
    row->Add(new wxStaticText(&dialog, wxID_ANY, Text(548, L"Width")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* width = new wxSpinCtrl(&dialog, 1014, wxEmptyString, wxDefaultPosition, wxSize(90, -1), wxSP_ARROW_KEYS, 0, 10,
                                 symbol.LineWidth);
    width->SetName("1014");
    row->Add(width, 0, wxRIGHT, 8);
    row->Add(new wxStaticText(&dialog, wxID_ANY, wxString("Size")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* size = new wxSpinCtrl(&dialog, 1015, wxEmptyString, wxDefaultPosition, wxSize(90, -1), wxSP_ARROW_KEYS, 2, 30,
                                symbol.Size);
    size->SetName("1015");
    row->Add(size, 0);
    sizer->Add(row, 0, wxALL, 6);
    auto update = [&] {
        shapes->SetSelection(symbol.Shape);
        width->SetValue(symbol.LineWidth);
        colour->ShowColour();
        changed();
    };
    auto widthChanged = [&](wxCommandEvent&) {
        symbol.LineWidth = SpinNumber(*width, symbol.LineWidth);
        changed();
    };
    width->Bind(wxEVT_SPINCTRL, widthChanged);
    width->Bind(wxEVT_TEXT, widthChanged);
    shapes->Bind(wxEVT_COMBOBOX, [&](wxCommandEvent&) {
        if (shapes->GetSelection() >= 0) symbol.Shape = shapes->GetSelection();
        changed();
    });
    auto sizeChanged = [&](wxCommandEvent&) {
        symbol.Size = SpinNumber(*size, symbol.Size);
        update();
    };
    size->Bind(wxEVT_SPINCTRL, sizeChanged);
    size->Bind(wxEVT_TEXT, sizeChanged);
    auto* palette = new CSampleList(&dialog, 1062, [s](BaseGraphics& g, int i, const RectF& r) {
        const auto& p = Options().SymbolPalette;
        if (i < 0 || static_cast<size_t>(i) >= p.size()) return;
        CDrawingSymbol entry(p[static_cast<size_t>(i)]);
        entry.Size *= s;
        entry.Draw(g, r.X, r.Y, r.Width, r.Height);
    });
    palette->SetName("1062");
    palette->SetCount(static_cast<int>(Options().SymbolPalette.size()));
    palette->Bind(wxEVT_COMBOBOX, [&](wxCommandEvent&) {
        const auto& p = Options().SymbolPalette;
        const int i = palette->GetSelection();
        if (i >= 0 && static_cast<size_t>(i) < p.size()) {
            const CDrawingSymbol& entry = p[static_cast<size_t>(i)];
            symbol.Shape = entry.Shape;
            symbol.Color = entry.Color;
            symbol.LineWidth = entry.LineWidth;
            symbol.Size = entry.Size;
            ClampSymbolForDialog(symbol);
            size->SetValue(symbol.Size);
        }
        update();
    });
    wxCheckBox* add = AddPaletteRow(dialog, sizer, palette);
    preview = MakePreview(&dialog, [&symbol](BaseGraphics& g, const RectF& r) { symbol.DrawSample(g, r); });
    sizer->Add(preview, 0, wxEXPAND | wxALL, 6);
    AddStyleDialogButtons(dialog, sizer, [&] {
        symbol = CDrawingSymbol();
        size->SetValue(symbol.Size);
        update();
    });
    dialog.SetSizerAndFit(sizer);
    if (dialog.ShowModal() != wxID_OK) return false;
    symbol.LineWidth = SpinNumber(*width, symbol.LineWidth);
    symbol.Size = SpinNumber(*size, symbol.Size);
    if (shapes->GetSelection() >= 0) symbol.Shape = shapes->GetSelection();
    original.Shape = symbol.Shape;
    original.Color = symbol.Color;
    original.LineWidth = symbol.LineWidth;
    original.Size = symbol.Size;
    if (add->IsChecked()) Options().AddSymbolToPalette(symbol, nullptr);
    return true;
}

}  // namespace lumora
