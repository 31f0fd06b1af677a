// What the edit panel and the properties pane ask of the main window they
// stand in: its document, its message bar and refresh, the active table and
// the panel's own place. The frame implements it, so that the panes name no
// frame header and build before the frame does.
#pragma once

#include <cstdint>
#include <string>

#include <wx/gdicmn.h>

namespace lumora {

class CBaseData;
class CCommonPanel;
class CVexoDoc;
class CVexoGrid;

class IPaneFrame {
public:
    virtual ~IPaneFrame() = default;

    // The frame's document; null while the program is closing.
    virtual CVexoDoc* GetActiveDocument() = 0;
    virtual void RefreshAfterChange(int64_t hint, CBaseData* object, int flags) = 0;
    virtual void ShowMessageBar(const std::wstring& text) = 0;
    // The table that an edit of the panes goes to (null: none).
    virtual CVexoGrid* GetActiveEditTarget() = 0;
    // An element about to be deleted leaves every view.
    virtual void RemoveObjectFromViews(CBaseData* element) = 0;
    // The middle of the window, where a floating panel opens.
    virtual wxRect MiddleHalfOfWindow() const = 0;
    virtual double ScaleFactor() const = 0;
    virtual CCommonPanel* CommonPanel() = 0;
    virtual void FloatCommonPanel(const wxRect& rect, bool raise) = 0;
    virtual void HideCommonPanel() = 0;
    virtual void SetCommonPanelCaption(const std::wstring& text) = 0;
};

}  // namespace lumora
