// The base of the program's dialogs: one look (a light blue background on
// which texts, check boxes and frames show it, edit boxes white) and four
// hooks through which the form-based dialogs and the list dialogs are driven
// by their own controls.
#pragma once

#include <wx/dialog.h>

#include <cstdint>

class wxMenu;

namespace lumora {

class CVexoDlg : public wxDialog {
public:
    // A colour reference (0x00BBGGRR): red 206, green 222, blue 238.
    static constexpr uint32_t kBackground = 0xEEDECE;
    // The form-based dialogs' template.
    static constexpr int kFormTemplate = 360;

    CVexoDlg(wxWindow* parent, int templateId, const wxString& title = wxString(),
             long style = wxDEFAULT_DIALOG_STYLE);

    int GetTemplateId() const { return m_templateId; }
    // 0: the colour is not applied again when the background is repainted.
    uint32_t BackgroundColor = kBackground;
    // Applies the background colour (when not 0) to the dialog and to its
    // texts, check boxes and frames; edit boxes are white, or grey while
    // read-only or disabled.
    void ApplyBackground();
    static wxColour ColourOf(uint32_t colorRef);
    // Colours one child as the rule of its kind says.
    void ColourChild(wxWindow* child);

    // --- The hooks ---
    virtual int QueryHook101() { return 0; }
    virtual void GetContextMenuItems(wxMenu* /*menu*/) {}
    virtual int QueryHook103() { return 0; }
    virtual void UpdateFormPage() {}

private:
    int m_templateId;
};

}  // namespace lumora
