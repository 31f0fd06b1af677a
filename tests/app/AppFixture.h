// Stand-ins for the application's services: a window side that records what
// start-up showed, frames without windows, a profile that records what was
// written, and a temporary set of folders.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppUi.h"
#include "app/VexoApp.h"
#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/SecretStore.h"
#include "platform/Text.h"
#include "ui/frame/IMainFrame.h"

namespace lumora::test {

class FakeFrame : public IMainFrame {
public:
    explicit FakeFrame(std::unique_ptr<CVexoDoc> doc) : Document(std::move(doc)) {}
    CVexoDoc* GetActiveDocument() override { return Document.get(); }
    void RefreshAfterChange(int64_t, CBaseData*, int flags) override { Refreshes.push_back(flags); }
    void ShowMessageBar(const std::wstring& text) override { Messages.push_back(text); }
    void PostFrameMessage(int message, intptr_t, intptr_t) override { Posted.push_back(message); }
    void PostCommand(int id) override { Commands.push_back(id); }
    void BringToTop() override { ++Raised; }
    void LayoutTabRow() override {}
    void SetUserLevelText(const std::wstring& text) override { UserLevelText = text; }
    void ShowFrame() override { Shown = true; }
    bool CloseFrame() override { return true; }
    void SetDocument(std::unique_ptr<CVexoDoc> doc) override {
        Document = std::move(doc);
        ++Replaced;
    }

    std::unique_ptr<CVexoDoc> Document;
    std::vector<int> Refreshes, Posted, Commands;
    std::vector<std::wstring> Messages;
    std::wstring UserLevelText;
    int Raised = 0;
    int Replaced = 0;
    bool Shown = false;
};

class FakeUi : public IAppUi {
public:
    double ScaleFactor() override { return Scale; }
    void CreateFonts(double) override {}
    void ShowSplash() override { Splash = true; }
    void SetSplashStatus(const std::wstring& text) override { SplashTexts.push_back(text); }
    void CloseSplash() override { Splash = false; }
    bool HasSplash() const override { return Splash; }
    IMainFrame* CreateMainFrame(std::unique_ptr<CVexoDoc> document) override {
        if (RefuseFrames) return nullptr;
        Frames.push_back(std::make_unique<FakeFrame>(std::move(document)));
        if (App) App->AddMainFrame(Frames.back().get());
        return Frames.back().get();
    }
    int AskUserLevel(const std::vector<std::wstring>& names, int, bool firstStart) override {
        AskedLevels.push_back(names);
        FirstStartAsks.push_back(firstStart);
        return LevelAnswer;
    }
    bool AskPassword(const std::wstring& caption, std::wstring& password) override {
        PasswordCaptions.push_back(caption);
        if (PasswordAnswers.empty()) return false;
        password = PasswordAnswers.front();
        PasswordAnswers.erase(PasswordAnswers.begin());
        return true;
    }
    bool AskAutosaveRecovery(const std::wstring&, const std::vector<std::wstring>& files, std::wstring& chosen) override {
        RecoveryOffers.push_back(files);
        if (RecoveryChoice < 0 || static_cast<size_t>(RecoveryChoice) >= files.size()) return false;
        chosen = files[static_cast<size_t>(RecoveryChoice)];
        return true;
    }
    bool AskSavePath(CVexoDoc&, std::wstring& path) override {
        ++SaveQuestions;
        if (SavePath.empty()) return false;
        path = SavePath;
        return true;
    }
    void SetRecoveryTimer(int intervalMs, std::function<void()> tick) override {
        TimerInterval = intervalMs;
        Tick = std::move(tick);
    }

    CVexoApp* App = nullptr;
    bool RefuseFrames = false;
    double Scale = 1.0;
    bool Splash = false;
    std::vector<std::wstring> SplashTexts;
    std::vector<std::unique_ptr<FakeFrame>> Frames;
    std::vector<std::vector<std::wstring>> AskedLevels;
    int LevelAnswer = -1;
    std::vector<bool> FirstStartAsks;
    std::vector<std::wstring> PasswordCaptions;
    std::vector<std::wstring> PasswordAnswers;
    std::vector<std::vector<std::wstring>> RecoveryOffers;
    int RecoveryChoice = -1;
    std::wstring SavePath;
    int SaveQuestions = 0;
    int TimerInterval = -1;
    std::function<void()> Tick;
};

// A profile held in memory that records every value written, in order.
class RecordingProfile : public IProfile {
public:
    using IProfile::GetInt;
    using IProfile::GetString;
    using IProfile::WriteInt;
    using IProfile::WriteString;
    struct Write {
        std::wstring Name;
        std::wstring Value;
    };
    static std::wstring Key(std::wstring_view section, std::wstring_view entry) {
        return ToLower(std::wstring(section) + L"\\" + std::wstring(entry));
    }
    int GetInt(std::wstring_view section, std::wstring_view entry, int def) override {
        auto it = Ints.find(Key(section, entry));
        return it == Ints.end() ? def : it->second;
    }
    std::wstring GetString(std::wstring_view section, std::wstring_view entry, const std::wstring& def) override {
        auto it = Texts.find(Key(section, entry));
        return it == Texts.end() ? def : it->second;
    }
    bool GetBinary(std::wstring_view, std::wstring_view, std::vector<uint8_t>&) override { return false; }
    bool WriteInt(std::wstring_view section, std::wstring_view entry, int value) override {
        Ints[Key(section, entry)] = value;
        Writes.push_back({std::wstring(entry), Format(L"%d", value)});
        return true;
    }
    bool WriteString(std::wstring_view section, std::wstring_view entry, std::wstring_view value) override {
        Texts[Key(section, entry)] = std::wstring(value);
        Writes.push_back({std::wstring(entry), std::wstring(value)});
        return true;
    }
    bool WriteBinary(std::wstring_view, std::wstring_view, const std::vector<uint8_t>&) override { return true; }
    bool ReadMachineString(std::wstring_view name, std::wstring& value) override {
        auto it = MachineTexts.find(std::wstring(name));
        if (it == MachineTexts.end()) return false;
        value = it->second;
        return true;
    }
    bool ReadMachineInt(std::wstring_view name, int& value) override {
        auto it = MachineInts.find(std::wstring(name));
        if (it == MachineInts.end()) return false;
        value = it->second;
        return true;
    }
    bool UserKeyExists() override { return UserKey; }
    void UseStore(Store store) override { Current = store; }
    Store CurrentStore() const override { return Current; }

    void SetInt(const std::wstring& name, int value) { Ints[Key(L"", name)] = value; }
    void SetText(const std::wstring& name, const std::wstring& value) { Texts[Key(L"", name)] = value; }
    int IntOr(const std::wstring& name, int def) { return GetInt(L"", name, def); }
    std::wstring TextOr(const std::wstring& name, const std::wstring& def = L"") { return GetString(L"", name, def); }

    std::map<std::wstring, int> Ints;
    std::map<std::wstring, std::wstring> Texts;
    std::map<std::wstring, std::wstring> MachineTexts;
    std::map<std::wstring, int> MachineInts;
    std::vector<Write> Writes;
    bool UserKey = true;
    Store Current = Store::User;
};

// A secret store whose sealed form is visibly not the password.
class MarkingSecretStore : public ISecretStore {
public:
    bool Seal(const std::wstring& plain, std::wstring& stored) override {
        stored = plain.empty() ? std::wstring() : L"sealed:" + ToUpper(plain);
        return true;
    }
    std::wstring Unseal(const std::wstring& stored) override {
        return StartsWithNoCase(stored, L"sealed:") ? ToLower(stored.substr(7)) : std::wstring();
    }
};

// A temporary tree of the folders that the application uses.
class TempFolders {
public:
    TempFolders() {
        namespace fs = std::filesystem;
        Root = fs::temp_directory_path() /
               ("lumora-app-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Root);
        fs::create_directories(Root / "program");
        fs::create_directories(Root / "config");
        fs::create_directories(Root / "data");
        fs::create_directories(Root / "state");
        fs::create_directories(Root / "etc");
        Folders.ModulePath = TextOf(Root / "program" / "lumora");
        Folders.ProgramFolder = TextOf(Root / "program") + L"/";
        Folders.UserConfigFolder = TextOf(Root / "config") + L"/";
        Folders.MachineConfigFolder = TextOf(Root / "etc") + L"/";
        Folders.DataRoot = TextOf(Root / "data") + L"/";
        Folders.StateFolder = TextOf(Root / "state") + L"/";
    }
    ~TempFolders() { std::filesystem::remove_all(Root); }
    // The common folder of the program's files.
    std::wstring Common() const { return Folders.DataRoot + L"Karvo Lumora 3.5/"; }
    static void WriteText(const std::wstring& path, const std::string& text) {
        std::filesystem::create_directories(PathOf(path).parent_path());
        std::ofstream out(PathOf(path), std::ios::binary);
        out << text;
    }

    std::filesystem::path Root;
    AppFolders Folders;
};

// Resets the options object to a fresh one between tests.
inline void ResetOptions() { Options() = CVexoData(); }

// An application over stand-ins: a recording profile, a recording window
// side, scripted messages, a marking secret store and temporary folders.
// Set the profile's values before InitInstance.
struct StubApp {
    explicit StubApp(ISecretStore* secretStore = nullptr) {
        ResetOptions();
        app = std::make_unique<CVexoApp>(
            CVexoApp::Services{&profile, &ui, &messages, secretStore ? secretStore : &secrets, folders.Folders});
        ui.App = app.get();
    }
    TempFolders folders;
    RecordingProfile profile;
    FakeUi ui;
    ScriptedMessageHost messages;
    MarkingSecretStore secrets;
    std::unique_ptr<CVexoApp> app;
};

}  // namespace lumora::test
