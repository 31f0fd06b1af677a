// The Format category on the active table: the style galleries' live
// preview and their click, the bar colours, transparency and line width
// from the ribbon's boxes, the text-case menu and the field boxes.
#include <algorithm>
#include <cmath>
#include <cwchar>

#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/MainFrame.h"
#include "ui/lists/VexoStyleList.h"
#include "ui/ribbon/RibbonLooks.h"
#include "ui/ribbon/VexoRibbon.h"
#include "views/StyleDialogs.h"
#include "views/grid/GridLayout.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/TimeScale.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {

bool Editable(CVexoDoc* doc) { return doc && !doc->ReadOnly && !doc->IsWriteProtected(); }

bool CtrlHeld() { return wxGetKeyState(WXK_CONTROL); }

// The window a gallery's change shows in: the chart beside the table, or
// the table when it has none; painted at once.
void RepaintAfterStyle(CVexoGrid& grid, bool chart) {
    CTimeScale* beside = grid.GetChart();
    if (chart && beside) {
        beside->Redraw();
        beside->Update();
        return;
    }
    grid.Redraw();
    grid.Update();
}

bool ChartShowsPreview(GalleryKind kind) {
    return kind == GalleryKind::BarFill || kind == GalleryKind::Line || kind == GalleryKind::LineStyle ||
           kind == GalleryKind::Symbol;
}

// The selected elements a gallery gives its item to, in the table's order.
std::vector<CBaseData*> GallerySelection(CVexoGrid& grid) {
    std::vector<CBaseData*> objects;
    grid.GetSelectedObjects(objects);
    if (objects.empty())
        if (CBaseData* current = grid.GetCurrentObject()) objects.push_back(current);
    return objects;
}

bool IsFillGallery(GalleryKind kind) { return kind == GalleryKind::ObjectFill || kind == GalleryKind::BarFill; }

}  // namespace

bool ParseRibbonNumber(const std::wstring& text, double low, double high, double& value) {
    const std::wstring t = Trim(text);
    if (t.empty()) return false;
    wchar_t* end = nullptr;
    const double v = std::wcstod(t.c_str(), &end);
    if (!end || *end != L'\0' || !std::isfinite(v)) return false;
    value = std::clamp(v, low, high);
    return true;
}

void CMainFrame::SetupStyleCommands() {
    m_ribbon->GalleryHandlers.Hover = [this](CStyleGalleryModel& model, int index) { OnGalleryHover(model, index); };
    m_ribbon->GalleryHandlers.Click = [this](CStyleGalleryModel& model, int index) { OnGalleryClick(model, index); };
    // The text and line colour commands read the frame's colours.
    m_ribbon->ColourChanged = [this](int id, const wxColour& c) {
        const uint32_t colorref = static_cast<uint32_t>(c.Red()) | static_cast<uint32_t>(c.Green()) << 8 |
                                  static_cast<uint32_t>(c.Blue()) << 16;
        if (id == 33810) TextButtonColor = colorref;
        else if (id == 33847) LineButtonColor = colorref;
    };
    for (int id : {33810, 33847}) m_ribbon->SetButtonColour(id, m_ribbon->ButtonColour(id));
    m_frameCommands.On(548, [this] { OnRibbonStyleNumber(548); });
    m_frameCommands.On(33879, [this] { OnRibbonStyleNumber(33879); });
    auto editableTarget = [this](CCmdUI& ui) {
        CVexoGrid* grid = GetActiveEditTarget();
        ui.Enabled = grid && Editable(grid->GetDocument());
    };
    m_frameCommands.On(33848, [this] { OnRibbonBarColor(true); }, editableTarget);
    m_frameCommands.On(33849, [this] { OnRibbonBarColor(false); }, editableTarget);
    m_frameCommands.OnRange(33911, 33915, [this](int id) { OnTextCase(id); },
                            [editableTarget](int, CCmdUI& ui) { editableTarget(ui); });
    m_frameCommands.OnRange(34048, 34051, [this](int id) { OnRibbonFieldBox(id); });
    // The case button only drops its menu down.
    m_frameCommands.On(33910, [] {});
    m_frameCommands.OnRange(1210, 1221, [this](int id) { OnApplicationLook(id); }, [this](int id, CCmdUI& ui) {
        ui.Checked = m_skin < 0 && m_look == id;
    });
    m_frameCommands.OnRange(1310, 1410, [this](int id) { OnApplicationLook(id); }, [this](int id, CCmdUI& ui) {
        ui.Enabled = id - 1310 < static_cast<int>(Options().Skins.size());
        ui.Checked = m_skin == id - 1310;
    });
}

void CMainFrame::OnGalleryHover(CStyleGalleryModel& model, int index) {
    CVexoGrid* grid = GetActiveEditTarget();
    if (!grid) {
        model.Restore();
        return;
    }
    CVexoDoc* doc = grid->GetDocument();
    if (!Editable(doc)) return;
    const GalleryKind kind = model.Kind();
    if (index < 0) {
        if (model.Restore()) RepaintAfterStyle(*grid, kind == GalleryKind::BarFill);
        return;
    }
    if (IsFillGallery(kind))
        if (CTimeScale* chart = grid->GetChart()) {
            chart->SetCurrentObject(nullptr);
            if (kind == GalleryKind::BarFill) chart->ClearHoverMark();
        }
    model.Preview(index, GallerySelection(*grid), CtrlHeld, Options(), grid->GetLayout().LevelStyles != 0);
    RepaintAfterStyle(*grid, ChartShowsPreview(kind));
}

void CMainFrame::OnGalleryClick(CStyleGalleryModel& model, int index) {
    CVexoGrid* grid = GetActiveEditTarget();
    CVexoDoc* doc = grid ? grid->GetDocument() : nullptr;
    if (!grid || !Editable(doc)) {
        model.Restore();
        return;
    }
    // The step holds the styles from before the preview.
    model.Restore();
    const GalleryKind kind = model.Kind();
    if (IsFillGallery(kind))
        if (CTimeScale* chart = grid->GetChart()) {
            chart->SetCurrentObject(nullptr);
            if (kind == GalleryKind::BarFill) chart->ClearHoverMark();
        }
    const std::vector<CBaseData*> objects = GallerySelection(*grid);
    CEditCommit step(doc, !grid->NoUndo);
    for (CBaseData* object : objects) step.Object(object);
    model.Write(index, objects, CtrlHeld, Options(), grid->GetLayout().LevelStyles != 0);
    std::wstring name;
    if (CBaseArray* array = grid->GetDataArray()) array->GetClassName(name);
    step.Push(LoadResString(856) + L" " + name, Refresh::NoRecalc);
    RepaintAfterStyle(*grid, ChartShowsPreview(kind));
    RepaintAfterStyle(*grid, false);
}

void CMainFrame::ApplyPaletteStyle(GalleryKind kind, int first, bool ctrl) {
    CVexoGrid* grid = GetActiveEditTarget();
    CVexoDoc* doc = grid ? grid->GetDocument() : nullptr;
    if (!grid || !Editable(doc)) return;
    CStyleGalleryModel model(kind);
    const int builtIn = model.BuiltInCount();
    const int count = model.ItemCount(Options()) - builtIn;
    if (first < 0 || first >= count) return;
    const std::vector<CBaseData*> objects = GallerySelection(*grid);
    CEditCommit step(doc, !grid->NoUndo);
    for (CBaseData* object : objects) step.Object(object);
    const bool own = grid->GetLayout().LevelStyles != 0;
    for (size_t k = 0; k < objects.size(); ++k) {
        const int entry = ctrl ? (first + static_cast<int>(k)) % count : first;
        model.Write(builtIn + entry, {objects[k]}, [] { return false; }, Options(), own);
    }
    std::wstring name;
    if (CBaseArray* array = grid->GetDataArray()) array->GetClassName(name);
    step.Push(LoadResString(856) + L" " + name, Refresh::NoRecalc);
    RepaintAfterStyle(*grid, ChartShowsPreview(kind));
    RepaintAfterStyle(*grid, false);
}

CVexoStyleList2* CMainFrame::CreateStylePage() {
    auto* page = new CVexoStyleList2(m_outlook);
    page->Apply = [this](GalleryKind kind, int first, bool ctrl) { ApplyPaletteStyle(kind, first, ctrl); };
    page->EditDrawing = [this](CDrawing& style) {
        if (auto* line = dynamic_cast<CLine*>(&style)) return EditLineStyle(this, *line);
        if (auto* fill = dynamic_cast<CFill*>(&style)) return EditAreaStyle(this, *fill);
        return AskDrawingStyle(this, style);
    };
    page->AskPath = [this](bool save, std::wstring& path) {
        wxFileDialog dialog(this, wxEmptyString, wxEmptyString, "*.csv;*.txt",
                            "Textfiles (*.csv;*.txt)|*.csv;*.txt|All files(*.*)|*.*",
                            save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return false;
        path = dialog.GetPath().ToStdWstring();
        return true;
    };
    page->Tell = [](const std::wstring& text) { ShowMessageBox(text, Msg::Ok | Msg::IconWarning); };
    return page;
}

void CMainFrame::OnRibbonStyleNumber(int id) {
    wxComboBox* box = m_ribbon ? m_ribbon->FindCombo(id) : nullptr;
    CVexoGrid* grid = GetActiveEditTarget();
    if (!box || !grid) return;
    const bool width = id == 548;
    const double high = width ? kLargestLineWidth : 100.0;
    double value = 0;
    if (!ParseRibbonNumber(box->GetValue().ToStdWstring(), 0.0, high, value)) {
        // Only numbers go in; the elements keep their styles.
        ShowMessageBox(Format(L"%s: 0 - %d", LoadResString(width ? 548 : kTransparencyCaption), static_cast<int>(high)), Msg::Ok | Msg::IconWarning);
        return;
    }
    box->ChangeValue(wxString::Format("%g", value));
    if (width) grid->SetLineWidth(static_cast<float>(value));
    else grid->SetBarTransparency(value);
}

void CMainFrame::OnRibbonBarColor(bool front) {
    const wxColour c = m_ribbon ? m_ribbon->ButtonColour(front ? 33848 : 33849) : wxColour(0, 0, 0);
    const Argb argb = 0xFF000000u | static_cast<Argb>(c.Red()) << 16 | static_cast<Argb>(c.Green()) << 8 | c.Blue();
    if (CVexoGrid* grid = GetActiveEditTarget()) grid->SetBarColor(front, argb);
    // The bar-fill gallery's samples show the colours last applied, with
    // or without a table.
    if (m_ribbon) {
        CStyleGalleryModel& gallery = m_ribbon->GalleryModel(GalleryKind::BarFill);
        gallery.SetColour(front, argb);
        m_ribbon->RebuildGalleries(GalleryKind::BarFill);
    }
}

void CMainFrame::OnTextCase(int id) {
    if (CVexoGrid* grid = GetActiveEditTarget()) grid->ChangeCaseOfSelection(id - 33911);
}

void CMainFrame::FillList34050(int dataType) {
    FillFieldList(34050, dataType, {479, 480, 481, 437, 559});
}

void CMainFrame::FillList34051(int dataType) {
    FillFieldList(34051, dataType, {479, 34412, 34413, 33245, 34414});
}

void CMainFrame::FillFieldList(int id, int dataType, std::vector<int> texts) {
    int& filled = m_fieldListType[id == 34050 ? 0 : 1];
    if (filled == dataType) return;
    // A box whose category is not built yet is filled when it is.
    wxComboBox* box = m_ribbon ? m_ribbon->FindCombo(id) : nullptr;
    if (!box) return;
    filled = dataType;
    box->Clear();
    // Week tasks leave out the last entry; other types get none.
    if (dataType == 40) texts.pop_back();
    else if (dataType != 1) texts.clear();
    for (int t : texts) box->Append(wxString(LoadResString(t)));
    m_ribbon->FitChoiceBox(box);
}

void CMainFrame::OnRibbonFieldBox(int id) {
    CVexoGrid* grid = GetActiveEditTarget();
    wxComboBox* box = m_ribbon ? m_ribbon->FindCombo(id) : nullptr;
    CVexoDoc* doc = grid ? grid->GetDocument() : nullptr;
    CBaseArray* collection = grid ? grid->GetDataArray() : nullptr;
    if (!grid || !box || !collection || !Editable(doc)) return;
    static const int captions[] = {439, 564, 502, 563};
    const int caption = captions[id - 34048];
    const int field = collection->FindField(LoadResString(caption), 0);
    std::wstring value;
    switch (id) {
        case Cmd::BarTextBox: value = BoolToText(box->GetSelection() == 1); break;
        case Cmd::PlaceTextBox: {
            static const int texts[] = {479, 34412, 34413, 33245, 34414};
            const int k = box->GetSelection();
            if (k < 0 || k > 4) return;
            value = LoadResString(texts[k]);
            break;
        }
        default: value = box->GetValue().ToStdWstring(); break;
    }
    std::vector<CBaseData*> objects;
    grid->GetSelectedObjects(objects);
    CEditCommit step(doc, !grid->NoUndo);
    if (field >= 0) {
        for (CBaseData* object : objects) step.Object(object);
        for (CBaseData* object : objects) {
            std::wstring text = value;
            object->SetFieldText(field, text);
        }
    }
    step.Push(caption);
}

void CMainFrame::OnApplicationLook(int id) {
    const int skins = static_cast<int>(Options().Skins.size());
    if (id < 1310 || id >= 1310 + skins) m_skin = -1;
    SetApplicationLook(id, false);
}

void CMainFrame::SetApplicationLook(int id, bool startup) {
    wxBusyCursor wait;
    const auto& skins = Options().Skins;
    LookScheme scheme;
    if (id >= 1310 && id < 1310 + static_cast<int>(skins.size())) {
        SkinColours colours = DefaultSkinColours();
        if (!ParseSkinColours(skins[static_cast<size_t>(id - 1310)].Value, colours)) {
            // A skin of fewer than twelve colours leaves the look as it is.
            ShowMessageBox(Format(L"The skin %s has fewer than twelve colours.",
                                  std::wstring(skins[static_cast<size_t>(id - 1310)].Name)),
                           Msg::Ok | Msg::IconWarning);
            return;
        }
        m_skin = id - 1310;
        scheme = SkinScheme(colours);
        m_host.Profile().WriteInt(L"Skin", m_skin);
    } else {
        m_look = id;
        if (!startup) {
            m_skin = -1;
            m_host.Profile().WriteInt(L"Skin", -1);
        }
        scheme = LookSchemeOf(id);
    }
    {
        // Unlocked however the change ends.
        wxWindowUpdateLocker lock(this);
        if (m_ribbon) {
            m_ribbon->SetArtProvider(MakeRibbonArt(scheme));
            m_ribbon->Realize();
        }
        if (wxAuiDockArt* dock = m_aui.GetArtProvider()) ApplyDockColours(*dock, scheme);
        m_aui.Update();
    }
    Refresh(true);
    Update();
    m_host.Profile().WriteInt(L"ApplicationLook", m_look);
}

}  // namespace lumora
