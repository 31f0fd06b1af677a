// The options file of the application: its view settings records, what the
// option fields ask of the program, and the styles the views take from it.
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/VexoApp.h"
#include "model/options/VexoData.h"
#include "platform/FilePath.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/SecretStore.h"
#include "platform/Text.h"
#include "ui/frame/IMainFrame.h"
#include "ui/frame/MainFrame.h"
#include "ui/ribbon/VexoRibbon.h"
#include "views/timescale/GanttData.h"
#include "views/timescale/ChartOptions.h"
#include "views/grid/GridLayout.h"
#include "views/timescale/TimeScaleData.h"
#include "views/timescale/TimeTableData.h"

namespace lumora {

namespace {

class CAppOptionsHost : public IOptionsHost {
public:
    explicit CAppOptionsHost(CVexoApp& app) : m_app(app) {}

    void PostFrameMessage(unsigned message) override {
        if (IMainFrame* frame = m_app.MainFrame()) frame->PostFrameMessage(static_cast<int>(message));
    }
    void ShowRestartNote() override { LoadMessageBox(34732, Msg::Ok); }
    void AutosaveChanged() override {
        if (m_app.HasUi()) m_app.ApplyAutosaveInterval();
    }
    // Views and project dates are laid out again without marking the
    // document changed.
    void RelayoutViews() override { Refresh(); }
    void ProjectDatesChanged() override { Refresh(); }
    int UserLevel() override { return m_app.UserLevel(); }
    void SetUserLevel(int level) override {
        m_app.SetUserLevel(level);
        m_app.Profile().WriteInt(L"UserLevel", level);
    }
    void DataFolderChanged(const std::wstring& folder) override { m_app.Profile().WriteString(L"CommonFiles", folder); }
    int CfgToXml() override { return m_app.Profile().GetInt(L"CfgToXML", 0); }
    // Every frame's galleries of the kind take the palette's new size.
    void RefreshGallery(int kind, size_t) override {
        const GalleryKind gallery = kind == 1   ? GalleryKind::Line
                                    : kind == 2 ? GalleryKind::ObjectFill
                                    : kind == 3 ? GalleryKind::Text
                                                : GalleryKind::Symbol;
        for (IMainFrame* f : m_app.MainFrames())
            if (auto* frame = dynamic_cast<CMainFrame*>(f))
                if (CVexoRibbon* ribbon = frame->Ribbon()) ribbon->RebuildGalleries(gallery);
    }
    void SealSecret(const std::wstring& name, const std::wstring& value) override {
        std::wstring stored;
        if (m_app.Secrets().Seal(value, stored)) m_app.Profile().WriteString(name, stored);
    }
    std::wstring UnsealSecret(const std::wstring& name) override {
        const std::wstring stored = m_app.Profile().GetString(name);
        return stored.empty() ? std::wstring() : m_app.Secrets().Unseal(stored);
    }

private:
    void Refresh() {
        if (IMainFrame* frame = m_app.MainFrame()) frame->RefreshAfterChange(0, nullptr, 0x400);
    }
    CVexoApp& m_app;
};

template <class Record>
void Install(CVexoData::RecordSlot& slot) {
    if (!slot.Record) slot.Record = std::make_unique<Record>();
}

}  // namespace

std::wstring CVexoApp::OptionsPath() const { return m_strCfgPath.empty() ? DefaultOptionsPath() : m_strCfgPath; }

void CVexoApp::InstallOptionRecords() {
    CVexoData& data = Data();
    if (!m_optionsHost) m_optionsHost = std::make_unique<CAppOptionsHost>(*this);
    data.Host = m_optionsHost.get();
    Install<CGridLayout>(data.DefaultGridLayout);
    Install<CGANTTData>(data.GanttData);
    Install<CTimeScaleData>(data.ChartTimeScale);
    Install<CTimeScaleData>(data.FormTimeScale);
    Install<CGraphData>(data.GraphData);
    Install<CTimeTableData>(data.TimeTableData);
    Install<CTimeTableData>(data.BudgetTableData);
    Install<CTimeTableData>(data.MatrixTableData);
    // The time table's default series are not kept between sessions.
    data.TimeTableData.AfterPass = [](CBaseData& r) { static_cast<CTimeTableData&>(r).RemoveAllFields(); };
}

void CVexoApp::LoadOptions(const std::wstring& path) {
    InstallOptionRecords();
    std::error_code ec;
    const bool none = !std::filesystem::exists(PathOf(path), ec) && !ec;
    Data().Load(path);
    // The load guards a file it could not read; a first start has none to
    // guard, and what it chose (its language above all) must be there at the
    // next start.
    if (none) Data().DoNotSave = false;
    ApplyOptionsToViews();
}

void CVexoApp::SaveConfiguration() {
    try {
        Data().Save(OptionsPath());
    } catch (const std::exception& e) {
        WriteLog(L"The options were not saved: " + FromUtf8(e.what()));
    }
}

void CVexoApp::ApplyOptionsToViews() {
    const CVexoData& d = Data();
    CChartOptions& g = ChartOptions();
    g.PlannedBar = d.PlannedBar;
    g.ActualBar = d.ActualBar;
    g.TargetBar = d.TargetBar;
    g.RemainingBar = d.RemainingBar;
    g.FloatBar = d.FloatBar;
    g.AlarmBar = d.AlarmBar;
    g.CriticalBar = d.CriticalBar;
    g.NonCriticalBar = d.NonCriticalBar;
    g.OverLoadBar = d.OverLoadBar;
    g.UnderLoadBar = d.UnderLoadBar;
    g.NoLoadBar = d.NoLoadBar;
    g.ChartColor1 = d.ChartColor1;
    g.ChartColor2 = d.ChartColor2;
    g.ChartColor3 = d.ChartColor3;
    g.DefaultBar1 = d.DefaultBar1;
    g.CriticalLinkLine = d.CriticalLinkLine;
    g.AdjustingLinkLine = d.AdjustingLinkLine;
    g.NonCriticalLinkLine = d.NonCriticalLinkLine;
}

}  // namespace lumora
