// A view window over the sample project, with the helpers of tests that
// save its document and read it back with stored views.
#pragma once

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>
#include <vector>

#include "document/SampleProject.h"
#include "model/records/archive/VexoArchive.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTableFixture.h"

namespace lumora::test {

struct SampleViewTest : ::testing::Test {
    void SetUp() override {
        // Settings made with a window carry the time they were made: the
        // clock stands still, so that a record written a second later is
        // the same record.
        TIME::SetFixedNow(TIME::MakeTime(2026, 3, 2, 8));
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(1000, 600));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(980, 560)));
        frame->Show();
        wxYield();
    }
    void TearDown() override {
        TIME::SetFixedNow(0);
        CVexoDoc::SetViewFactory(nullptr);
        frame->Destroy();
        wxYield();
    }
    // A document read from the bytes, its views kept as stored views.
    static std::unique_ptr<CVexoDoc> OpenStored(const std::vector<uint8_t>& bytes) {
        CVexoDoc::SetViewFactory(&CVexoView::MakeStoredView);
        auto opened = std::make_unique<CVexoDoc>();
        opened->LoadFromMemory(bytes);
        return opened;
    }
    static CVexoView* StoredView(CVexoDoc& d) {
        return d.Views.empty() ? nullptr : dynamic_cast<CVexoView*>(d.Views[0].get());
    }
    static std::vector<uint8_t> ViewBytes(CVexoView& v) {
        CVexoArchive out;
        out.LinkAllToSelf();
        v.SerializeView(out);
        return out.TakeBytes();
    }

    TableSettingsGuard settings;
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
};

}  // namespace lumora::test
