// What a main frame asks of the application that owns it: the list of main
// windows, the splash status, the user level and the settings. The
// application fills it in; the frame never reaches the application's class.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

class CDocView;
class ICommandTarget;
class CVexoDoc;
class IMainFrame;
class IProfile;
class ISecretStore;

class IFrameHost {
public:
    virtual ~IFrameHost() = default;
    // A frame adds itself while it is created and goes when it closes.
    virtual void AddMainFrame(IMainFrame* frame) = 0;
    virtual void RemoveMainFrame(IMainFrame* frame) = 0;
    // The frame activated last is the application's main window.
    virtual void SetMainWindow(IMainFrame* frame) = 0;
    virtual int FrameCount() const = 0;
    virtual void SetSplashStatus(const std::wstring& text) = 0;
    virtual int UserLevel() const = 0;
    virtual bool IsUserLevelVisible(const std::wstring& key) const = 0;
    // The name of the current user level (empty when none).
    virtual std::wstring UserLevelName() const = 0;
    virtual IProfile& Profile() = 0;
    // Whether the program is closing a main window (no refresh runs then).
    virtual bool IsClosing() const = 0;
    // A fresh document from the base document (what File New gives).
    virtual std::unique_ptr<CVexoDoc> NewDocument() = 0;
    virtual void SetClosing(bool closing) = 0;
    // The last target of the command routing; null for none.
    virtual ICommandTarget* AppCommands() { return nullptr; }
    // A recent-file command: the entry of the recent-file list at `index`
    // (0 first); false when there was nothing to open it into.
    virtual bool OpenRecentFile(int /*index*/) { return false; }
    // The application's base document (the user's template settings and
    // stored views); null when there is none.
    virtual CVexoDoc* BaseDocument() const { return nullptr; }
    // The base document of procurement and server plans; null when its
    // file is missing.
    virtual CVexoDoc* SupplyBaseDocument() { return nullptr; }
    // The procurement site of the command line; empty without the switch.
    virtual std::wstring ProcurementCode() const { return {}; }
    // Where the user's passwords are kept sealed; null for none.
    virtual ISecretStore* SecretStore() { return nullptr; }
    // A new document in a window of its own, filled by `read`; nothing is
    // shown when `read` answers false (it has told the user why).
    virtual bool OpenInNewWindow(const std::function<bool(CVexoDoc&)>& /*read*/) { return false; }
    // The label order that the resource (false) and the task (true)
    // palettes remember, 10000 to 10005; null when the host keeps none.
    virtual int32_t* PaletteOrder(bool /*tasks*/) { return nullptr; }
    // The common data folder (with a trailing slash); empty for none.
    virtual std::wstring CommonDataFolder() const { return {}; }
    // The list path of the work-content library (its file is the same path
    // with ".DAT"); empty for none.
    virtual std::wstring WorkLibraryPath() { return {}; }
    // A main window that shows the file comes to the top; false when none
    // shows it.
    virtual bool ActivateOpenDocument(const std::wstring& /*path*/) { return false; }
    // Writes the recent-file list to the settings.
    virtual void WriteRecentFiles() {}
    // The program's own executable (another run of it opens a file).
    virtual std::wstring ProgramPath() const { return {}; }
    // Whether the ribbon shows tooltips at all ("ShowToolTips").
    virtual bool ShowsTooltips() const { return true; }
    // Whether tooltips carry their descriptions and images.
    virtual bool ShowsTooltipDescriptions() const { return true; }
    // The names of the base document's views (the tab row's base-model
    // menu); empty when no base document is loaded.
    virtual std::vector<std::wstring> BaseViewNames() const { return {}; }
    // The base document's view i (its configuration); null past the end.
    virtual CDocView* BaseView(int /*index*/) const { return nullptr; }
    // The predefined elements (a data type, a view kind and a name), in file
    // order.
    struct PredefinedElement {
        int DataType = 0, ViewKind = 0;
        std::wstring Name;
    };
    virtual std::vector<PredefinedElement> PredefinedElements() const { return {}; }
    // The model documents read again from the model folder.
    virtual void ReloadModels() {}
    // The model documents' file names, in list order; a model's document,
    // read on first use when `load` (null when not read or unreadable).
    virtual std::vector<std::wstring> ModelNames() const { return {}; }
    virtual CVexoDoc* ModelDocument(const std::wstring& /*name*/, bool /*load*/) { return nullptr; }
    // The commands of the interface languages whose resources are installed.
    virtual std::vector<int> LanguageCommands() const { return {}; }
};

}  // namespace lumora
