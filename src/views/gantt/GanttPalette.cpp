// The palette button's menu (the chart's date formats, its layout and the
// looks of the base document's charts of the same data type) and the
// run-time entries of the chart's menus: a base chart's look copied, a task
// moved to a place, a note shown in the properties pane.
#include <algorithm>

#include <wx/utils.h>

#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "views/CommandTable.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/GridHosts.h"
#include "views/timescale/NoteEntries.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

constexpr int kDatesMenu = 493, kTaskLayoutMenu = 422, kOtherLayoutMenu = 430;
constexpr int kLayoutCaption = 39, kBaseLooksCaption = 618, kOverloadCaption = 34600, kOverloads = 34853;
constexpr int kCaptionLook = 720, kCaptionPlace = 71;
constexpr int kFirstBaseLook = 17000, kLastBaseLook = 17050;
constexpr int kFirstPlace = 16500, kLastPlace = 16999;
constexpr int kFirstNote = kFirstNoteEntry, kLastNote = kLastNoteEntry;

int ChartType(IViewPartHost* part) { return part ? part->GetDataType() : DataType::Task; }

}  // namespace

std::vector<CGANTT::BaseChart> CGANTT::BaseDocumentCharts() {
    std::vector<BaseChart> found;
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    // The document's own base, else the application's.
    CVexoDoc* base = BaseDocumentOf(doc);
    if (!base) return found;
    const int type = ChartType(ViewPart);
    for (auto& stored : base->Views) {
        auto* view = dynamic_cast<CVexoView*>(stored.get());
        if (!view) continue;
        for (int k = 0; k < std::min(view->ViewPartCount, CVexoView::kMaxParts); ++k) {
            CVexoViewPart* part = view->GetViewPart(k);
            if (!part || part->DataType != type) continue;
            std::wstring caption;
            part->GetDataTypeCaption(caption);
            found.push_back({view->ViewName + L"\\" + caption, part});
        }
    }
    return found;
}

bool CGANTT::ApplyBaseDocumentSettings(size_t index) {
    const std::vector<BaseChart> charts = BaseDocumentCharts();
    if (index >= charts.size()) return false;
    CGANTTData data;
    CFill fill;
    charts[index].Part->ReadGanttSettings(data, fill);
    Data = data;
    BackgroundFill = fill;
    BackgroundFill.DeleteBrush();
    InvalidateContent();
    if (GetHandle()) {
        PositionToolButtons();
        Redraw();
    }
    return true;
}

CMenuNode CGANTT::BuildPaletteMenu() {
    const int type = ChartType(ViewPart);
    CMenuNode menu = LoadResMenu(kDatesMenu, "0");
    const bool taskLike = type == DataType::Task || type == DataType::TaskPool || type == DataType::Place ||
                          type == DataType::Project;
    CMenuNode layout = LoadResMenu(taskLike ? kTaskLayoutMenu : kOtherLayoutMenu, "0/0");
    if (!layout.Items.empty()) {
        layout.Text = LoadResString(kLayoutCaption);
        menu.Append(std::move(layout));
    }
    const std::vector<BaseChart> charts = BaseDocumentCharts();
    if (!charts.empty()) {
        CMenuNode looks = CMenuNode::Popup(LoadResString(kBaseLooksCaption));
        for (size_t k = 0; k < charts.size() && kFirstBaseLook + static_cast<int>(k) <= kLastBaseLook; ++k)
            looks.Append(CMenuNode::Item(kFirstBaseLook + static_cast<int>(k), charts[k].Label));
        menu.Append(std::move(looks));
    }
    if (type == DataType::Assignment) {
        menu.InsertAt(0, CMenuNode::Line());
        menu.InsertAt(0, CMenuNode::Item(kOverloads, LoadResString(kOverloadCaption)));
    }
    return menu;
}

void CGANTT::ShowPaletteMenu() {
    CMenuNode menu = BuildPaletteMenu();
    UpdateMenuStates(menu);
    const wxPoint at = GetHandle() ? ScreenToClient(wxGetMousePosition()) : ContextPoint;
    ContextPoint = at;
    const int chosen = TrackPopup(menu, at);
    if (chosen > 0) RunChartCommand(chosen);
}

CMenuNode CGANTT::PlaceMenu(CTask& task) {
    CMenuNode places = CMenuNode::Popup(LoadResString(kCaptionPlace));
    CVexoDoc* doc = GetDocument();
    if (!doc) return places;
    CPlaceArray& list = doc->GetPlaceArray();
    CPlace* own = task.GetPlace();
    for (int k = 0; k < list.GetSize() && kFirstPlace + k <= kLastPlace; ++k) {
        std::wstring label;
        list.GetAt(k)->GetLabel(label, 10);
        CMenuNode item = CMenuNode::Item(kFirstPlace + k, label);
        item.Checked = list.GetAt(k) == own;
        places.Append(std::move(item));
    }
    return places;
}

std::vector<CNote*> CGANTT::MenuNotes() { return NoteEntries(GetCurrentProject(), ChartType(ViewPart)); }

void CGANTT::AppendNoteEntries(CMenuNode& menu) { lumora::AppendNoteEntries(menu, MenuNotes()); }

bool CGANTT::MoveTaskToPlace(int index) {
    CVexoDoc* doc = GetDocument();
    auto* task = dynamic_cast<CTask*>(GetCurrentTask());
    if (!doc || !task || !IsDocumentEditable() || ChartType(ViewPart) == DataType::Task) return false;
    CPlaceArray& list = doc->GetPlaceArray();
    if (index < 0 || index >= list.GetSize()) return false;
    // By the place itself: floors of several buildings share their names.
    auto* place = static_cast<CPlace*>(list.GetAt(index));
    if (task->GetPlace() == place) return false;
    CEditCommit commit(doc);
    commit.Object(task);
    task->SetPlace(place, true);
    commit.Push(kCaptionPlace);
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::ShowNoteProperties(int index) { return ShowNoteEntry(GetCurrentProject(), index); }

void CGANTT::BuildPaletteCommands(CCommandTable& t) {
    auto editable = [this](int, CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); };
    t.On(IdPaletteButton, [this] { ShowPaletteMenu(); }, [](CCmdUI& ui) { ui.Enabled = true; });
    t.OnRange(kFirstBaseLook, kLastBaseLook, [this](int id) {
        const auto k = static_cast<size_t>(id - kFirstBaseLook);
        if (k >= BaseDocumentCharts().size()) return;
        RecordUndo(kCaptionLook, [this, k] { ApplyBaseDocumentSettings(k); });
    }, [this](int id, CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && static_cast<size_t>(id - kFirstBaseLook) < BaseDocumentCharts().size();
    });
    t.OnRange(kFirstPlace, kLastPlace, [this](int id) { MoveTaskToPlace(id - kFirstPlace); }, editable);
    t.OnRange(kFirstNote, kLastNote, [this](int id) { ShowNoteProperties(id - kFirstNote); },
              [](int, CCmdUI& ui) { ui.Enabled = true; });
}

}  // namespace lumora
