// What the application and the document ask of a main window, without the
// window library: the application keeps its frames through this interface,
// so that start-up and the document's services run with stand-in frames in
// tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace lumora {

class CBaseData;
class CVexoDoc;

// Messages that other code posts to a main frame for work that must wait
// until the current one is done.
namespace FrameMsg {
constexpr int RebuildRibbon = 0xD901;
constexpr int DescribeCell = 0xD903;
constexpr int Refresh = 0xD904;
constexpr int RefillProjectTree = 0xD905;
constexpr int RescanMultiProject = 0xD907;
constexpr int ReloadModels = 0xD908;
constexpr int MarkRefresh = 0xD90A;
constexpr int MarkRecalc = 0xD90B;
}  // namespace FrameMsg

class IMainFrame {
public:
    virtual ~IMainFrame() = default;

    // The frame's document; null while the program is closing.
    virtual CVexoDoc* GetActiveDocument() = 0;
    // The one refresh that every change ends in (flag bits skip steps).
    virtual void RefreshAfterChange(int64_t hint, CBaseData* object, int flags) = 0;
    virtual void ShowMessageBar(const std::wstring& text) = 0;
    // Posts one of the FrameMsg messages; it runs after the current event.
    virtual void PostFrameMessage(int message, intptr_t wParam = 0, intptr_t lParam = 0) = 0;
    // Posts a command to the frame's routing.
    virtual void PostCommand(int id) = 0;
    // Brings the frame to the top.
    virtual void BringToTop() = 0;
    // Places and recolours the view tab row.
    virtual void LayoutTabRow() = 0;
    // The text of the status bar's user-level button.
    virtual void SetUserLevelText(const std::wstring& text) = 0;
    // Shows the frame (the first frame is created hidden behind the splash).
    virtual void ShowFrame() = 0;
    // Closes the frame as the exit command does; false when the user kept
    // the document open.
    virtual bool CloseFrame() = 0;
    // The frame goes on with another document: the old one is closed and its
    // views go with it.
    virtual void SetDocument(std::unique_ptr<CVexoDoc> document) = 0;
};

}  // namespace lumora
