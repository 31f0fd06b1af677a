// The highlight dialog: the document's value formats listed by their match
// texts; the selected one's text, comparison, four styles and four switch
// bits are edited in place.
#pragma once

#include "ui/dialogs/VexoDlg.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxTextCtrl;

namespace lumora {

class CDrawing;
class CVexoDoc;
class CVexoValueFormat;

class CVexoHighlightDlg : public CVexoDlg {
public:
    static constexpr int kTemplate = 221;
    enum : int { IdList = 1001, IdText = 1014, IdComparison = 1004, IdTextStyle = 1003, IdSymbol = 1007,
                 IdFill = 1008, IdLine = 1005 };
    static constexpr int kBitBoxes[4] = {1051, 1043, 1044, 1045};

    CVexoHighlightDlg(wxWindow* parent, CVexoDoc* doc);

    // The rule of the list's selection becomes current (none outside it).
    void SelectFormat(int index);
    CVexoValueFormat* Current() const { return m_current; }
    // Edits one of the current rule's styles in the desktop's dialog.
    bool EditStyle(CDrawing& style);

private:
    void ShowCurrent();
    // The current rule's four styles drawn on their buttons.
    void ShowSamples();
    CVexoDoc* m_doc;
    CVexoValueFormat* m_current = nullptr;
    wxListBox* m_list = nullptr;
    wxTextCtrl* m_text = nullptr;
    wxChoice* m_comparison = nullptr;
    wxCheckBox* m_bits[4] = {};
    wxButton* m_samples[4] = {};
    bool m_showing = false;
};

}  // namespace lumora
