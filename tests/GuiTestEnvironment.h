// The wx application that display tests need, started once per test
// program, and off-screen canvases whose pixels tests read and keep as
// screenshots under the build folder.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>
#include <wx/debug.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace lumora::test {

class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A failed toolkit assertion fails the test instead of opening a
        // dialog that nobody closes, which would hang the run.
        wxSetAssertHandler(&FailOnAssert);
        wxApp::SetInstance(new wxApp);
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        if (!wxEntryStart(argc, argv)) {
            std::fprintf(stderr, "The display tests need a display: run them under xvfb-run -a.\n");
            std::exit(1);
        }
        wxTheApp->CallOnInit();
        wxInitAllImageHandlers();
    }
    void TearDown() override {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }

private:
    static void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                             const wxString& msg) {
        ADD_FAILURE_AT(file.utf8_str().data(), line)
            << "toolkit assertion " << cond.utf8_str().data() << " in " << func.utf8_str().data() << ": "
            << msg.utf8_str().data();
    }
};

inline const bool kWxEnvironmentAdded = (::testing::AddGlobalTestEnvironment(new WxEnvironment), true);

// Sends a control's command event to its handler, as a click does.
inline void SendCommand(wxEventType type, int id, wxWindow* control, int value = 0) {
    wxCommandEvent e(type, id);
    e.SetEventObject(control);
    e.SetInt(value);
    control->GetEventHandler()->ProcessEvent(e);
}

// The folder of kept screenshots.
inline std::filesystem::path ArtefactDir() {
    const char* kept = std::getenv("LUMORA_ARTEFACT_DIR");
    std::filesystem::path dir =
        kept && *kept ? std::filesystem::path(kept) : std::filesystem::temp_directory_path() / "lumora-artefacts";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

inline void KeepScreenshot(const wxImage& image, const std::string& name) {
    image.SaveFile((ArtefactDir() / (name + ".png")).string(), wxBITMAP_TYPE_PNG);
}

struct Rgba {
    uint8_t r, g, b, a;
};

inline Rgba PixelOf(const wxImage& img, int x, int y) {
    Rgba p{img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y), 255};
    if (img.HasAlpha()) p.a = img.GetAlpha(x, y);
    return p;
}

// Whether a pixel has the colour within a tolerance per channel.
inline ::testing::AssertionResult NearColour(const wxImage& img, int x, int y, uint32_t argb, int tolerance = 3) {
    Rgba p = PixelOf(img, x, y);
    int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p.r) << "," << int(p.g)
                                         << "," << int(p.b) << " not " << r << "," << g << "," << b;
}

// An off-screen bitmap with a white (or, with alpha, transparent) start.
class Canvas {
public:
    Canvas(int w, int h, bool alpha = false) {
        wxImage img(w, h);
        if (alpha) {
            img.InitAlpha();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    img.SetRGB(x, y, 0, 0, 0);
                    img.SetAlpha(x, y, 0);
                }
            m_bitmap = wxBitmap(img, 32);
        } else {
            img.SetRGB(wxRect(0, 0, w, h), 255, 255, 255);
            m_bitmap = wxBitmap(img, 24);
        }
        m_dc = std::make_unique<wxMemoryDC>(m_bitmap);
    }
    wxMemoryDC& DC() { return *m_dc; }
    // Ends drawing and answers the picture.
    wxImage Image() {
        m_dc->SelectObject(wxNullBitmap);
        wxImage img = m_bitmap.ConvertToImage();
        m_dc->SelectObject(m_bitmap);
        return img;
    }

private:
    wxBitmap m_bitmap;
    std::unique_ptr<wxMemoryDC> m_dc;
};

}  // namespace lumora::test
