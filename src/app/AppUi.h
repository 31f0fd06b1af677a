// The window side of the application object: what start-up and the
// application's services show or ask on the screen. The program fills it
// with real windows; tests fill it with stand-ins that record what was
// asked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumora {

class CVexoDoc;
class IMainFrame;

class IAppUi {
public:
    virtual ~IAppUi() = default;

    // The screen's vertical dots per inch over 96; 1.0 without a screen.
    virtual double ScaleFactor() = 0;
    // Makes the two shared fonts of the scale factor.
    virtual void CreateFonts(double scale) = 0;

    // The splash window with its status line and progress bar.
    virtual void ShowSplash() = 0;
    virtual void SetSplashStatus(const std::wstring& text) = 0;
    virtual void CloseSplash() = 0;
    virtual bool HasSplash() const = 0;

    // A main window for the document, which it then owns; null when it
    // cannot be made.
    virtual IMainFrame* CreateMainFrame(std::unique_ptr<CVexoDoc> document) = 0;

    // The user-level dialog: the level names, the current level, whether
    // it is the first start's question; answers the chosen level, or -1
    // when it was closed without a choice.
    virtual int AskUserLevel(const std::vector<std::wstring>& names, int current, bool firstStart) = 0;
    // The autosave dialog over the autosave folder (ending with a
    // separator) and the copies found there (full paths), which the user may
    // delete; false when cancelled, else `chosen` is the file to recover
    // (empty when none was chosen).
    virtual bool AskAutosaveRecovery(const std::wstring& folder, const std::vector<std::wstring>& files,
                                     std::wstring& chosen) = 0;
    // The password of a protected document, under a caption that names it:
    // false for Cancel. The text goes to the caller alone.
    virtual bool AskPassword(const std::wstring& /*caption*/, std::wstring& /*password*/) { return false; }
    // The Save As question of a recovered document: false when cancelled,
    // else `path` is where to save it.
    virtual bool AskSavePath(CVexoDoc& document, std::wstring& path) = 0;

    // The Open dialog: false when cancelled, else `path` is the file.
    virtual bool AskOpenPath(std::wstring& /*path*/) { return false; }

    // The About box: the version line, the languages whose buttons show
    // (command, label), what a language button and the user-level button do.
    virtual void ShowAbout(const std::wstring& /*versionLine*/,
                           const std::vector<std::pair<int, std::wstring>>& /*languages*/,
                           std::function<void(int)> /*onLanguage*/, std::function<void()> /*onUserLevel*/) {}
    // The print set-up on the program's printer settings.
    virtual void ShowPrintSetup() {}

    // The recovery timer: `tick` runs every `intervalMs` milliseconds;
    // an interval of 0 stops it.
    virtual void SetRecoveryTimer(int intervalMs, std::function<void()> tick) = 0;
};

}  // namespace lumora
