// The table's list of a style field: one entry per palette style, each drawn
// as a sample of its kind (a text, a fill, a line, a bar or a marker) with
// no text of its own.
#pragma once

#include <wx/odcombo.h>

#include <functional>
#include <vector>

namespace lumora {

class CDrawing;

class CGridStyleCombo : public wxOwnerDrawnComboBox {
public:
    CGridStyleCombo(wxWindow* parent, wxWindowID id);
    // The kind (1 text, 2 fill, 3 line, 4 bar, 5 symbol) and the entries,
    // not owned; the list is refilled.
    void SetStyles(int kind, const std::vector<const CDrawing*>& styles);
    int GetStyleKind() const { return m_kind; }
    const CDrawing* GetStyleAt(int index) const;
    // Draws entry `index` as the list draws it.
    void DrawSample(wxDC& dc, const wxRect& rect, int index) const;
    // A picked entry; the combo hides itself afterwards.
    std::function<void(const CDrawing&)> OnPicked;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    int m_kind = 0;
    std::vector<const CDrawing*> m_styles;
};

}  // namespace lumora
