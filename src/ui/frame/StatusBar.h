// The main window's status bar: the user level, the value and statistics of
// the current cell, the project's code, name, start and status date, the
// visible time with its zoom slider and a few view commands. Every element
// is found by its command id.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/panel.h>

class wxSizeEvent;
class wxSlider;

namespace lumora {

class CVexoStatusBar : public wxPanel {
public:
    enum class Kind { Button, Separator, Edit, SpinEdit, Slider };
    struct Element {
        bool Extended;
        Kind Type;
        int Command;  // 0 for a separator
        int Label;    // string id of the label (and tooltip)
        int Tooltip;  // string id of the tooltip when it differs; 0: the label
        int TextId;   // string id of the initial text; 0: Text
        const wchar_t* Text;
        int Width;  // edit boxes and the slider
    };
    // The elements in the order in which they are added.
    static const std::vector<Element>& Table();
    // The user-level button's text while no level has a name: it keeps the
    // button's width.
    static const wchar_t* const kNoLevelText;

    CVexoStatusBar(wxWindow* parent, const std::wstring& userLevelName);

    // Removes every element and adds the elements of the layout again.
    void CreateStatusBar(const std::wstring& userLevelName);

    // The element of a command; null when the bar has none.
    wxWindow* FindElement(int command) const;
    // The text of a button or edit box.
    std::wstring ElementText(int command) const;
    void SetElementText(int command, const std::wstring& text);
    // The zoom slider (element 1087); its moves and its zoom buttons send
    // wxEVT_SLIDER under the command id, and letting go of its thumb after
    // a drag wxEVT_SCROLL_THUMBRELEASE.
    wxSlider* TimeSlider() const { return m_slider; }
    // The windows of the elements in order (separators included).
    const std::vector<wxWindow*>& Elements() const { return m_windows; }

    // The height the elements take at a width: one row when they fit,
    // else as many rows as they need, so that none lies out of sight.
    // Where the boxes' captions leave too little room for one row, the
    // captions go (each box keeps its label as its tooltip); then the zoom
    // slider and the name box narrow to their least, and the Value box has
    // what is left, before a row breaks. Rows break between the groups that
    // the separators close (the slider stays with its ends). A button is as
    // wide as its text: a date button as the widest date of the form it
    // shows, the user level's at most as its placeholder.
    int HeightFor(int width) const;
    // Whether the boxes' captions show at the bar's present width.
    bool CaptionsShown() const { return m_captionsShown; }
    // Told when a new text changed the height the bar needs.
    std::function<void()> HeightChanged;

private:
    void Add(const Element& element);
    // Places the elements in rows at the width; answers the height.
    int Arrange(int width, bool place) const;
    // The width of each slot at the widths of the growing boxes; with
    // `reserve` the user level's button at its most.
    std::vector<int> Widths(bool captions, bool tight, const std::map<int, int>& grown, bool reserve) const;
    // The rows of slots at the width, each slot as wide as given.
    std::vector<std::vector<size_t>> Rows(int width, const std::vector<int>& widths) const;
    // The room a button's text gets: fixed for most, from the text for the
    // date and user-level buttons. Answers whether it changed.
    bool FitButton(size_t slot, int command, const std::wstring& text);
    void OnSize(wxSizeEvent& event);
    std::vector<wxWindow*> m_windows;
    std::vector<int> m_commands;
    // Each element with its label, as one slot of a row; the extended
    // ones stand right on a single row.
    struct Slot {
        std::vector<wxWindow*> Windows;
        // Each window's size, fixed when it is added.
        std::vector<wxSize> Sizes;
        bool Extended = false;
        // A separator: it closes the group of slots before it.
        bool EndsGroup = false;
        // The first window is the caption of the box after it.
        bool Captioned = false;
        // A box or slider whose width the bar's room sets (its command),
        // the window that widens and the width it was built with.
        int Grows = 0;
        wxWindow* Inner = nullptr;
        int Built = 0;
        // The width a slot keeps where the bar takes more than one row.
        int Reserved = 0;
        // The box's own tooltip while its caption shows; its label stands
        // in while the caption is hidden.
        std::wstring Tip, Label;
        // The size with or without the caption, the growing window as
        // built.
        wxSize Size(bool captions) const;
    };
    mutable bool m_captionsShown = true;
    std::vector<Slot> m_slots;
    // The whole text of each button, also when it is shown shortened.
    std::map<int, std::wstring> m_texts;
    // Each button's own tooltip, given back when its text fits again.
    std::map<int, std::wstring> m_tips;
    // The room for each button's text, and the button's own margins.
    std::map<int, int> m_widths, m_margins;
    // The widths the growing windows have now.
    mutable std::map<int, int> m_grown;
    // The form each date button was last measured for, and the widest
    // digit of the bar's font (0 until measured).
    std::map<int, std::wstring> m_forms;
    wchar_t m_widestDigit = 0;
    wxSlider* m_slider = nullptr;
    std::map<int, wxWindow*> m_spins;
};

}  // namespace lumora
