// A frame host for the frame tests: a profile of a few integers, a fresh document on
// request, and the recent files and frames it was asked about.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/VexoDoc.h"
#include "platform/EmptyProfile.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/IMainFrame.h"

namespace lumora::test {

// The integers set here, every other read its default.
class FakeProfile : public EmptyProfile {
public:
    using IProfile::GetInt;
    int GetInt(std::wstring_view, std::wstring_view entry, int def) override {
        auto it = ints.find(std::wstring(entry));
        return it != ints.end() ? it->second : def;
    }
    std::map<std::wstring, int> ints;
};

class FakeHost : public IFrameHost {
public:
    void AddMainFrame(IMainFrame* f) override { frames.push_back(f); }
    void RemoveMainFrame(IMainFrame* f) override { std::erase(frames, f); }
    void SetMainWindow(IMainFrame*) override {}
    int FrameCount() const override { return static_cast<int>(frames.size()); }
    void SetSplashStatus(const std::wstring&) override {}
    int UserLevel() const override { return level; }
    bool IsUserLevelVisible(const std::wstring&) const override { return true; }
    std::wstring UserLevelName() const override { return levelName; }
    IProfile& Profile() override { return profile; }
    bool IsClosing() const override { return closing; }
    void SetClosing(bool c) override { closing = c; }
    std::unique_ptr<CVexoDoc> NewDocument() override {
        auto doc = std::make_unique<CVexoDoc>();
        doc->OnNewDocument();
        doc->Title = L"Fresh";
        ++newDocuments;
        return doc;
    }
    int newDocuments = 0;
    bool OpenRecentFile(int index) override {
        recentOpened.push_back(index);
        return index < 2;
    }
    std::vector<int> recentOpened;

    std::vector<IMainFrame*> frames;
    int level = 1;
    std::wstring levelName;
    bool closing = false;
    FakeProfile profile;
};

}  // namespace lumora::test
