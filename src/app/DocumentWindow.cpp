#include "app/DocumentWindow.h"

#include <algorithm>

#include <wx/slider.h>

#include "app/VexoApp.h"
#include "platform/Profile.h"

#include "ui/ribbon/CommandRouter.h"
#include "ui/frame/FrameView.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/StatusBar.h"
#include "ui/ribbon/VexoRibbon.h"
#include "views/ViewGlobals.h"
#include "views/docview/PreviewView.h"
#include "views/docview/VexoView.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
// The document window as the frame's refresh sees a view, and the first
// target of the frame's command routing: the active part's switches.
class CFrameDocumentView : public CVexoView, public IFrameView, public ICommandTarget, public IPreviewControls {
public:
    explicit CFrameDocumentView(CMainFrame& frame) : m_frame(frame) { PreviewControls = this; }
    // The preview's controls are the ribbon's category of its own.
    void ShowPreviewControls(bool shown) override { m_frame.ShowPrintPreviewCategory(shown); }
    std::wstring PreviewBoxText(int id) override {
        CVexoRibbon* ribbon = m_frame.Ribbon();
        return ribbon ? ribbon->BoxText(id) : std::wstring();
    }
    void SetPreviewBoxText(int id, const std::wstring& text) override {
        if (CVexoRibbon* ribbon = m_frame.Ribbon()) ribbon->SetBoxText(id, text);
    }
    bool OnCommand(int id) override {
        if (CMainFrame::IsFrameRangeCommand(id)) return false;
        // The preview takes the time commands and its category's while it
        // shows.
        if (Preview && (Preview->RouteCommand(id) || Preview->RunBarCommand(id))) return true;
        if (RunViewCommand(id)) return true;
        CVexoViewPart* part = GetActiveViewPart();
        return part && part->RunPartCommand(id);
    }
    bool OnUpdateCommand(int id, CCmdUI& ui) override {
        if (CMainFrame::IsFrameRangeCommand(id)) return false;
        if (Preview && CVexoPreviewView::IsRoutedCommand(id)) {
            ui.Enabled = true;
            return true;
        }
        if (Preview && CVexoPreviewView::IsBarCommand(id)) {
            ui.Enabled = Preview->ControlEnabled(id);
            ui.Checked = Preview->ControlChecked(id);
            return true;
        }
        if (ViewCommands().OnUpdateCommand(id, ui)) return true;
        CVexoViewPart* part = GetActiveViewPart();
        return part && part->UpdatePartCommand(id, ui.Enabled, ui.Checked);
    }
    bool HasCommand(int id) override {
        if (CMainFrame::IsFrameRangeCommand(id)) return false;
        if (Preview && (CVexoPreviewView::IsRoutedCommand(id) || CVexoPreviewView::IsBarCommand(id))) return true;
        if (IsViewCommand(id)) return true;
        CVexoViewPart* part = GetActiveViewPart();
        bool enabled = true, checked = false;
        return part && part->UpdatePartCommand(id, enabled, checked);
    }
    std::wstring ViewName() const override { return CVexoView::ViewName; }
    int ViewUserLevel() const override { return GetUserLevel(); }
    bool IsViewVisible() const override { return IsShownOnScreen(); }
    bool RowsFresh() override { return CVexoView::RowsFresh(); }
    void RefreshViewParts(bool) override {
        ForgetFreshRows();
        for (int i = 0; i < ViewPartCount; ++i)
            if (CVexoViewPart* part = GetViewPart(i); part && part->GetHandle()) {
                // The refresh repaints the shown parts after this.
                part->RepaintLater = true;
                part->RefreshGrid();
                part->RepaintLater = false;
            }
    }
    void ApplyViewSettings(bool redraw) override {
        ApplySettingsToViewParts();
        if (redraw) CVexoView::RedrawViewParts();
    }
    void RepaintParts() override {
        if (!IsShown()) return;
        for (int i = 0; i < ViewPartCount && i < kMaxParts; ++i)
            if (CVexoViewPart* part = GetViewPart(i); part && part->GetHandle()) part->Refresh();
    }
    // Each part repaints its table and its chart, the chart's slider with
    // it: the slider needs no redraw of its own.
    void RedrawViewParts(CBaseData*) override {
        CVexoView::RedrawViewParts();
        SetTimeSlider();
    }
    // The view's range changed: the charts and the frame's zoom slider
    // follow.
    void UpdateTimeSlider() override {
        CVexoView::UpdateTimeSlider();
        SetTimeSlider();
    }
    void ApplyTimeSlider(int position, int maximum) override {
        // The slider's own move (or the slider set below) is not set back.
        if (m_sliderBusy) return;
        m_sliderBusy = true;
        OnTimeSliderMoved(position, maximum);
        m_sliderBusy = false;
    }
    void ReleaseTimeSlider(int position, int maximum) override {
        if (m_sliderBusy) return;
        OnTimeSliderReleased(position, maximum);
        // The charts show the moved range; the slider stays where it was
        // let go.
        CVexoView::RedrawViewParts();
    }
    // A chart's time scale goes to every view of the document.
    void ApplyTimeScaleToAll(const CBaseData& source) override { m_frame.ApplyTimeScaleToAllViews(source); }
    void StoreCellValue(const std::wstring& text) override {
        CVexoGrid* grid = GetCommandTarget();
        if (!grid || !grid->IsRowDataRow(grid->CurrentRow) || !grid->GetRowObject(grid->CurrentRow)) return;
        const int columns = grid->GetColumnCount();
        if (columns < 1) return;
        grid->SetCellValue(std::clamp(grid->GetCurrentColumn(), 0, columns - 1), grid->CurrentRow, text, true);
        grid->Redraw();
    }

private:
    void SetTimeSlider() {
        CVexoStatusBar* bar = m_frame.StatusBar();
        wxSlider* slider = bar ? bar->TimeSlider() : nullptr;
        const int maximum = slider ? slider->GetMax() - slider->GetMin() : 0;
        if (maximum <= 0 || m_sliderBusy) return;
        const int position = slider->GetMin() + std::clamp(TimeSliderPosition(maximum), 0, maximum);
        if (slider->GetValue() == position) return;
        // Setting the slider reports a move of its own.
        m_sliderBusy = true;
        slider->SetValue(position);
        m_sliderBusy = false;
    }
    CMainFrame& m_frame;
    bool m_sliderBusy = false;
};
}  // namespace

void InstallStoredViews(bool on) { CVexoDoc::SetViewFactory(on ? &CVexoView::MakeStoredView : nullptr); }

void InstallDocumentWindow() {
    // The parts' menus follow the user level and the register setting.
    SetUserLevelQuery([](const std::wstring& key) {
        CVexoApp* app = TheApp();
        return !app || app->IsUserLevelVisible(key);
    });
    if (CVexoApp* app = TheApp()) {
        SetRegisterTypesShown(app->m_bShowTextElements);
        SetGridFieldStateEnabled(app->m_bEnableGridFieldState);
    }
    // Only the models already read: a data-type switch reads no files.
    SetModelDocumentsQuery([] {
        std::vector<CVexoDoc*> docs;
        if (CVexoApp* app = TheApp())
            for (const std::wstring& name : app->ModelNames())
                if (CVexoDoc* doc = app->ModelDocument(name, false)) docs.push_back(doc);
        return docs;
    });
    SetBaseDocumentQuery([]() -> CVexoDoc* {
        CVexoApp* app = TheApp();
        return app ? app->BaseDocument() : nullptr;
    });
    SetFindTextStore([](const std::wstring& find, const std::wstring& replace) {
        if (CVexoApp* app = TheApp()) {
            app->Profile().WriteString(L"Find", L"FindString", find);
            app->Profile().WriteString(L"Find", L"ReplaceString", replace);
        }
    });
    CMainFrame::SetClientViewFactory(
        [](wxWindow* parent, CMainFrame& frame, CVexoDoc& document, int viewIndex) -> wxWindow* {
        auto* view = new CFrameDocumentView(frame);
        view->StoredViewIndex = viewIndex;
        // Made at the size of the area it fills: a first layout at a
        // window's default size would squeeze the stored part heights into
        // it and keep them so.
        if (!view->Create(parent, &document, wxID_ANY, wxDefaultPosition, parent->GetClientSize())) {
            delete view;
            return nullptr;
        }
        return view;
    });
}

}  // namespace lumora
