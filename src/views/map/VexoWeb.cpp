#include "views/map/VexoWeb.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/places/Area.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Resources.h"
#include "views/MenuModel.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridHosts.h"
#include "views/map/MapScript.h"

namespace lumora {

namespace {
constexpr int kCaptionMapData = 788, kTaskLabelField = 491;
}  // namespace

CVexoWeb::CVexoWeb() = default;

CVexoWeb::~CVexoWeb() = default;

bool CVexoWeb::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                      bool withBrowser) {
    if (!CGANTT::Create(parent, id, pos, size, style)) return false;
    if (withBrowser) m_page = MakeWebViewPage(this, MapPageFolder(), [this] { OnPageLoaded(); });
    SelectionSwitch = new wxButton(this, IdSelectionSwitch, L"\u2713", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    MenuButton = new wxButton(this, wxID_ANY, L"\u2261", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // Command ids lie above the window ids: the buttons are told apart by
    // their objects.
    GoButton = new wxButton(this, wxID_ANY, wxString(LoadResText(34496).c_str()));
    GetButton = new wxButton(this, wxID_ANY, wxString(LoadResText(505).c_str()));
    MessageLabel = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        const wxObject* from = e.GetEventObject();
        if (from == GoButton) OnGo();
        else if (from == GetButton) OnGet();
        else if (from == SelectionSwitch) ToggleSelectionOnly();
        else if (from == MenuButton) RunChartCommand(IdPaletteButton);
        else e.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        PositionToolButtons();
        e.Skip();
    });
    PositionToolButtons();
    return true;
}

void CVexoWeb::SetPage(std::unique_ptr<IMapPage> page) {
    m_page = std::move(page);
    PageLoaded = false;
}

void CVexoWeb::PositionToolButtons() {
    CGANTT::PositionToolButtons();
    if (!GetHandle()) return;
    if (PaletteButton) PaletteButton->Hide();
    for (wxBitmapButton* b : FilterButtons)
        if (b) b->Hide();
    const wxSize size = GetClientSize();
    const float s = GetScreenScaleFactor();
    RectF band;
    GetLegendBandRect(band);
    const bool bar = band.Height > 0;
    const int h = static_cast<int>(20 * s), w = static_cast<int>(50 * s);
    if (m_page && m_page->Window()) m_page->Window()->SetSize(0, 0, size.x, std::max(0, bar ? size.y - h : size.y));
    if (MenuButton) {
        MenuButton->SetSize(0, size.y - h, static_cast<int>(20 * s), h);
        MenuButton->Show(bar);
    }
    if (SelectionSwitch) {
        SelectionSwitch->SetSize(static_cast<int>(20 * s), size.y - h, static_cast<int>(21 * s), h);
        SelectionSwitch->Show(bar);
        SelectionSwitch->Raise();
    }
    if (GoButton) {
        GoButton->SetSize(size.x - 2 * w, size.y - h, w, h);
        GoButton->Show(bar);
    }
    if (GetButton) {
        GetButton->SetSize(size.x - w, size.y - h, w, h);
        GetButton->Show(bar);
    }
    if (MessageLabel) {
        const int left = static_cast<int>(48 * s);
        MessageLabel->SetSize(left, size.y - h + static_cast<int>(3 * s), std::max(0, size.x - 2 * w - left - 4), h);
        // Over the legend only while it has something to say.
        MessageLabel->Show(bar && !Message.empty());
    }
}

void CVexoWeb::Draw(BaseGraphics& g) {
    // The screen shows the live page over this surface; a printed page, an
    // export or a copied picture gets the page's snapshot, fresh for print.
    const RectI client = GetPaintRect();
    const float w = static_cast<float>(client.Right - client.Left), h = static_cast<float>(client.Bottom - client.Top);
    g.FillRectangle(BrushSpec::SolidOf(0xFFFFFFFFu), RectF{0, 0, w, h});
    RectF band;
    GetLegendBandRect(band);
    if (GetView() && GetView()->GetPrintMode() != 0) RefreshSnapshot();
    if (SnapshotBitmap.IsOk()) {
        const float sw = static_cast<float>(SnapshotBitmap.GetWidth()), sh = static_cast<float>(SnapshotBitmap.GetHeight());
        const float room = std::max(0.0f, h - band.Height);
        // The page as it was shown, scaled to fit and never stretched.
        const float k = std::min(w / sw, room / sh);
        g.DrawImage(SnapshotBitmap, RectF{0, 0, sw * k, sh * k});
    }
    if (ShowLegend && band.Height > 0) {
        g.FillRectangle(BrushSpec::SolidOf(0xFFFFFFFFu), band);
        DrawColourLegend(g, band, true);
    }
}

void CVexoWeb::RefreshSnapshot() {
    if (!m_page || !m_page->IsLoaded() || IsBusy()) return;
    wxBitmap shot;
    if (m_page->Snapshot(shot) && shot.IsOk()) SnapshotBitmap = shot;
}

void CVexoWeb::Redraw() {
    CGANTT::Redraw();
    ShowElements();
}

void CVexoWeb::SerializeSettings(CVexoArchive& ar) {
    if (ar.GetRevision() < kSettingsRevision) return;
    ar.Io(SelectionOnly);
    if (ar.IsLoading()) SelectionOnly = SelectionOnly ? 1 : 0;
}

void CVexoWeb::Tell(const std::wstring& message) {
    // Said in the view's own strip: a box would stop the paint that found
    // the refused page, and a Get that found nothing needs no answer.
    Message = message;
    if (MessageLabel) {
        MessageLabel->SetLabel(wxString(message.c_str()));
        MessageLabel->SetToolTip(wxString(message.c_str()));
        PositionToolButtons();
    }
}

// --- Script calls ---

bool CVexoWeb::CallScript(const std::string& name, const std::vector<std::wstring>& args, std::wstring* result) {
    // A call that waits for the page must not start another one.
    if (!m_page || !m_page->IsLoaded() || m_inScript) return false;
    const std::string script = mapscript::BuildCall(name, args);
    if (script.empty()) return false;
    std::wstring answer;
    m_inScript = true;
    const bool ran = m_page->Run(script, answer);
    m_inScript = false;
    if (!ran) return false;
    std::optional<std::wstring> value = mapscript::ReadAnswer(answer);
    if (!value) return false;
    if (result) *result = std::move(*value);
    return true;
}

std::wstring CVexoWeb::StartAddress(std::wstring* message) {
    std::wstring area;
    if (Table)
        if (CBaseData* current = Table->GetCurrentObject()) area = MapData(current);
    return mapscript::PageAddress(Options().MapFile, area, message);
}

// --- Elements ---

int CVexoWeb::MapDataField(CBaseData* element) {
    CBaseArray* array = element ? element->pArray : nullptr;
    if (!array) return -1;
    int field = array->FindField(L"MapData", 1);
    if (field < 0) field = array->FindField(L"MapData", 0);
    return field;
}

std::wstring CVexoWeb::MapData(CBaseData* element) {
    const int field = MapDataField(element);
    std::wstring text;
    if (field >= 0) element->GetFieldText(field, text);
    return text;
}

std::wstring CVexoWeb::BackgroundMapData(CBaseData* element) {
    CPlace* place = nullptr;
    if (auto* t = AsTask(element)) place = TaskPlace(*t);
    else if (auto* a = dynamic_cast<CArea*>(element)) place = a->GetPlace();
    return place ? MapData(place) : std::wstring();
}

std::wstring CVexoWeb::ElementLabel(CBaseData* element) {
    if (!AsTask(element)) return {};
    std::wstring text;
    element->GetFieldText(kTaskLabelField, text);
    element->ExpandText(text, kTaskLabelField);
    return mapscript::LabelText(text);
}

std::wstring CVexoWeb::ElementColor(CBaseData* element) {
    CFill fill;
    if (auto* t = AsTask(element)) GetTaskBarStyle(*t, fill);
    else if (auto* a = dynamic_cast<CRes*>(element)) GetAssignmentBarStyle(*a, fill);
    else if (element) fill = element->Fill();
    return mapscript::ColorText(fill.Color2);
}

void CVexoWeb::ShowElements() {
    if (SelectionSwitch) SelectionSwitch->SetLabel(SelectionOnly ? L"\u2713" : L"\u2022");
    if (GetButton) GetButton->Enable(SelectionOnly == 1);
    if (!PageLoaded) {
        std::wstring message;
        const std::wstring address = StartAddress(&message);
        if (m_page) m_page->Navigate(address);
        PageLoaded = true;
        if (!message.empty()) Tell(message);
    }
    if (!m_page || !m_page->IsLoaded() || IsBusy() || !Table) return;
    // One push at a time, whole: the control runs other events while a call
    // waits, and a repaint among them must not start another push.
    m_pushing = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_pushing};
    CallScript("deleteAllFeatures", {});
    bool shown = false;
    auto push = [&](CBaseData* e) {
        const std::wstring geometry = MapData(e);
        CallScript("addElementWithColor", {geometry, ElementColor(e), ElementLabel(e)});
        shown = shown || !geometry.empty();
        const std::wstring back = BackgroundMapData(e);
        if (!back.empty()) {
            CallScript("addBackElement", {back});
            shown = true;
        }
    };
    if (SelectionOnly == 0) {
        ElementIndexes.clear();
        int k = 0;
        for (int row = 0; row < Table->GetRowCount(); ++row) {
            ElementIndexes.push_back(-1);
            CBaseData* e = Table->IsDataRow(row) ? Table->GetRowObject(row) : nullptr;
            if (!e || MapData(e).empty()) continue;
            ElementIndexes.back() = k++;
            push(e);
        }
    } else {
        // The part's selected rows, the current one among them.
        if (ViewPart)
            for (CBaseData* e : ViewPart->GetSelectedElements())
                if (e) push(e);
    }
    CallScript("setControls", {L"0"});
    if (shown) CallScript("showMap", {});
    // The snapshot once the page has drawn what it got.
    if (GetHandle()) CallAfter([this] { RefreshSnapshot(); });
}

void CVexoWeb::SelectCurrentElement() {
    ShowElements();
    if (SelectionOnly != 0 || !Table) return;
    CBaseData* current = Table->GetCurrentObject();
    const int row = current ? Table->FindRowOfObject(current) : -1;
    if (row < 0 || row >= static_cast<int>(ElementIndexes.size()) || !Table->IsDataRow(row)) return;
    const int index = ElementIndexes[static_cast<size_t>(row)];
    if (index >= 0) CallScript("selectFeature", {std::to_wstring(index)});
}

void CVexoWeb::OnGo() {
    std::wstring text;
    if (!Table || !CallScript("getSelectedInd2", {}, &text)) return;
    const std::optional<int> index = mapscript::ParseIndex(text);
    if (!index || *index < 0) return;
    for (size_t row = 0; row < ElementIndexes.size(); ++row)
        if (ElementIndexes[row] == *index) {
            Table->MakeRowCurrent(static_cast<int>(row));
            return;
        }
}

bool CVexoWeb::OnGet() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    CBaseData* current = Table ? Table->GetCurrentObject() : nullptr;
    const int field = MapDataField(current);
    Message.clear();
    if (!doc || !current || field < 0 || !IsDocumentEditable()) return false;
    std::wstring text;
    const bool haveIndex = CallScript("getSelectedInd", {}, &text);
    std::optional<int> n = haveIndex ? mapscript::ParseIndex(text) : std::nullopt;
    if (SelectionOnly == 0) CallScript("unselectFeatures", {});
    std::optional<int> count;
    if (CallScript("getElementCount", {}, &text)) count = mapscript::ParseCount(text);
    const std::wstring nothing = L"The map gave no geometry; nothing was stored.";
    if (!count) {
        Tell(nothing);
        return false;
    }
    auto geometryOf = [&](int i, std::wstring& out) {
        return CallScript("getElementYKJ", {std::to_wstring(i)}, &out) && out.size() <= mapscript::kMaxGeometry;
    };
    GeometryBuffer.clear();
    if (SelectionOnly == 0) {
        if (!n) return false;
        int index = *n;
        if (index == -1 && *count == 1) index = 0;
        if (index < 0 || index >= *count) return false;
        if (!geometryOf(index, GeometryBuffer)) {
            GeometryBuffer.clear();
            Tell(nothing);
            return false;
        }
    } else {
        // All or nothing: a failed call stores no part of the geometry.
        for (int i = 0; i < *count; ++i) {
            std::wstring part;
            if (!geometryOf(i, part) || GeometryBuffer.size() + part.size() > mapscript::kMaxGeometry) {
                GeometryBuffer.clear();
                Tell(nothing);
                return false;
            }
            GeometryBuffer += part;
        }
        if (GeometryBuffer.empty()) {
            Tell(nothing);
            return false;
        }
    }
    CEditCommit step(doc);
    step.Field(current, field);
    std::wstring value = GeometryBuffer;
    current->SetFieldText(field, value);
    step.Push(LoadResString(kCaptionMapData), Refresh::NoRecalc);
    Table->Redraw();
    SelectCurrentElement();
    return true;
}

void CVexoWeb::OnAddress() {
    if (IGridViewPart* part = ViewPart ? ViewPart->GetGridPart() : nullptr) part->GeocodeCurrentCell();
    PageLoaded = false;
}

void CVexoWeb::ShowMapMenu() {
    CMenuNode menu = LoadResMenu(kMapMenu, "0");
    UpdateMenuStates(menu);
    const wxPoint at = GetHandle() ? ScreenToClient(wxGetMousePosition()) : ContextPoint;
    ContextPoint = at;
    const int chosen = TrackPopup(menu, at);
    if (chosen > 0) RunChartCommand(chosen);
}

void CVexoWeb::BuildChartCommands(CCommandTable& t) {
    // Ahead of the Gantt's rows: the information bar's button opens the
    // map's menu, not the palette.
    auto always = [](CCmdUI& ui) { ui.Enabled = true; };
    t.On(IdPaletteButton, [this] { ShowMapMenu(); }, always);
    t.On(IdSelectionSwitch, [this] { ToggleSelectionOnly(); }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = SelectionOnly == 1;
    });
    t.On(CmdGo, [this] { OnGo(); }, always);
    t.On(CmdGet, [this] { OnGet(); }, [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && Table && Table->GetCurrentObject(); });
    t.On(CmdMap, [this] { ShowElements(); }, always);
    t.On(CmdAddress, [this] { OnAddress(); }, always);
    t.On(CmdRoute, [this] { OnAddress(); }, always);
    CGANTT::BuildChartCommands(t);
}

void CVexoWeb::FetchGeocodes(const std::wstring& address) { CallScript("fetchGeocodes", {address}); }

void CVexoWeb::ToggleSelectionOnly() {
    SelectionOnly = SelectionOnly ? 0 : 1;
    if (GetHandle()) ShowElements();
}

void CVexoWeb::OnPageLoaded() {
    // The elements go to the page as soon as its scripts can take them.
    if (GetHandle() && IsShown()) ShowElements();
}

}  // namespace lumora
