// A frame host for the frame tests: an empty profile, a fresh document on
// request, and the recent files and frames it was asked about.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/VexoDoc.h"
#include "platform/EmptyProfile.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/IMainFrame.h"

namespace lumora::test {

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
    EmptyProfile profile;
};

}  // namespace lumora::test
