// The map view: a web page in a browser control that shows the elements of
// its part's rows by their map geometry (the text field "MapData"),
// coloured like their Gantt bars, selects the current row's element on the
// map, brings the map's selection back into the table and stores geometry
// chosen on the map into the current element.
//
// The view drives the page only through the page's script functions
// (MapScript.h). The page is the program's own (served from resources/map
// under its own scheme, drawing the geometry without outside tiles) unless
// the setting MapFile names an http(s) page; the page cannot navigate off
// its origin. The browser sits behind IMapPage, so the view's logic runs in
// tests against a scripted page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "views/gantt/Gantt.h"
#include "views/map/MapPage.h"

class wxButton;
class wxStaticText;

namespace lumora {


class CVexoWeb : public CGANTT {
public:
    void ShowCurrentElement() override { SelectCurrentElement(); }
    void GeocodeAddress(const std::wstring& address) override { FetchGeocodes(address); }
    void ShowElementsOnMap() override { ShowElements(); }
    enum : int {
        CmdGo = 33743,
        CmdGet = 33827,
        CmdMap = 33830,
        CmdAddress = 33831,
        CmdRoute = 33832,
        IdSelectionSwitch = 195,
        kMapMenu = 423,
        kSettingsRevision = 160,
    };

    CVexoWeb();
    ~CVexoWeb() override;

    // Makes the browser control when the toolkit has one (and `withBrowser`).
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, bool withBrowser = true);

    // --- Slots ---
    void Draw(BaseGraphics& g) override;
    void Redraw() override;
    void SerializeSettings(CVexoArchive& ar) override;
    void RedrawTimeAxis(bool) override { SelectCurrentElement(); }
    int GetScrollFlags() override { return 0; }
    void InvalidateContent() override { SelectCurrentElement(); }
    void PositionToolButtons() override;
    void BuildChartCommands(CCommandTable& table) override;

    // --- The page ---
    // Replaces the page (tests give a scripted one); owned.
    void SetPage(std::unique_ptr<IMapPage> page);
    IMapPage* Page() const { return m_page.get(); }
    // Calls a page function; false without a loaded page, for a missing
    // function or a failed call. The result text when asked for.
    bool CallScript(const std::string& name, const std::vector<std::wstring>& args, std::wstring* result = nullptr);
    // A script call is waiting for the page (the control runs other events
    // meanwhile).
    bool IsBusy() const { return m_inScript || m_pushing; }
    // The address the first show opens; a message when MapFile was refused.
    std::wstring StartAddress(std::wstring* message);

    // --- Operations ---
    void ShowElements();
    // Takes the page's picture for print, export and copies.
    void RefreshSnapshot();
    void SelectCurrentElement();
    void OnGo();
    // Stores the map's geometry into the current element, one undo step;
    // false with Message set when nothing was stored.
    bool OnGet();
    // Address and Route: the current cell's text to the page's geocoding,
    // the page opened again at the next show.
    void OnAddress();
    // The information bar's menu: Go, Get, Map, Address, Route.
    void ShowMapMenu();
    void FetchGeocodes(const std::wstring& address);
    void ToggleSelectionOnly();
    // The element's colour on the map: its Gantt bar colour for tasks and
    // assignments, else its fill's second colour.
    std::wstring ElementColor(CBaseData* element);
    // The element's label (tasks: field 491, references expanded).
    static std::wstring ElementLabel(CBaseData* element);
    // "MapData" of an element; of the place a task or area lies on.
    static std::wstring MapData(CBaseData* element);
    static std::wstring BackgroundMapData(CBaseData* element);
    static int MapDataField(CBaseData* element);

    // --- Members ---
    int32_t SelectionOnly = 1;
    bool PageLoaded = false;
    std::vector<int> ElementIndexes;
    std::wstring GeometryBuffer;
    // What the last operation had to say (a refused page, a failed Get),
    // shown in the strip under the page.
    std::wstring Message;
    wxButton* GoButton = nullptr;
    wxButton* GetButton = nullptr;
    wxButton* SelectionSwitch = nullptr;
    wxButton* MenuButton = nullptr;
    // The Gantt legend in the information bar.
    bool ShowLegend = true;
    wxStaticText* MessageLabel = nullptr;
    wxBitmap SnapshotBitmap;

private:
    void OnPageLoaded();
    void Tell(const std::wstring& message);
    std::unique_ptr<IMapPage> m_page;
    bool m_inScript = false;
    bool m_pushing = false;
};

// The page in a wxWebView (WebKitGTK) with the program's own scheme; null
// when the toolkit has no web view. `pageFolder` holds the built-in pages.
std::unique_ptr<IMapPage> MakeWebViewPage(wxWindow* parent, const std::wstring& pageFolder,
                                          std::function<void()> loaded);
// The folder of the built-in map pages (the program's "map" folder).
std::wstring MapPageFolder();
void SetMapPageFolder(const std::wstring& folder);

}  // namespace lumora
