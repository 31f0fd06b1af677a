// A combo box whose entries are texts or samples of styles: the text,
// fill, line and marker palettes' pickers of the tables and the view parts,
// and plain text lists of dialogs and forms.
#pragma once

#include <wx/odcombo.h>

#include <string>
#include <vector>

namespace lumora {

class CDrawing;

class CVexoCombo : public wxOwnerDrawnComboBox {
public:
    // What an entry shows: 0 its text, 1 a text style's font description in
    // that style, 2 and 4 a fill, 3 a line, 5 a marker.
    enum SampleKind : int { Text = 0, TextStyle = 1, Fill = 2, Line = 3, Bar = 4, Marker = 5 };

    CVexoCombo(wxWindow* parent, wxWindowID id, long style = wxCB_READONLY, const wxSize& size = wxSize(256, -1));
    ~CVexoCombo() override;

    int SampleKind = Text;

    // Kinds 1 to 5: one entry per style, with an empty text; the styles are
    // the palettes' own (not owned). The list is refilled.
    void SetStyles(int kind, const std::vector<const CDrawing*>& styles);
    int GetStyleKind() const { return SampleKind; }
    const CDrawing* GetStyleAt(int index) const;

    // The selected entry's text, else the edit field's; false without
    // either. Typing over the selected entry's text leaves none selected.
    bool GetCurrentText(wxString& text) const;
    // Shows `text` in the field with the entry of exactly that text
    // selected, or none.
    void SetCurrentText(const wxString& text);

    // The drawing of one entry: a white item, the sample or text by the
    // kind, and a focus frame for the selected or focused item.
    void DrawEntry(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) const;
    // Every entry is 24 pixels high times the screen scale.
    static int ItemHeight();

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;

private:
    std::vector<const CDrawing*> m_styles;
};

}  // namespace lumora
