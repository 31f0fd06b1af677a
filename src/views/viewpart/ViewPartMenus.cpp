// The part's own menus: the element-name menu of its left strip (the part
// commands that add, remove, copy and move the parts of a view, and the
// part's display switches), the popup of command 32833, and the states that
// every popup shown over the part takes from the part's update handlers.
#include <algorithm>

#include <wx/menu.h>

#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "platform/Resources.h"
#include "views/PopupMenus.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
constexpr int kElementNameMenu = 354, kSheetMenu = 355, kFilterMenu = 189, kShowPopupMenu = 32833;
// The sheets other parts offer: the base document's, this document's.
constexpr int kBaseSheetsFirst = 17000, kOwnSheetsFirst = 18000, kSheetOffers = 101;
constexpr int kModelsCaption = 618, kFieldDefsCaption = 34423;
constexpr int kAddPart = 33104, kRemoveLastPart = 33105, kAddPartAndRefresh = 33106, kRemovePart = 33107,
              kDuplicatePart = 33108, kPartUp = 33109, kPartDown = 33110;
constexpr int kShowInPreview = 33884, kPredSucc = 33900, kSubTasks = 33901, kChartShown = 34161;
constexpr int kOwnRowHeights = 34302, kColumnMode = 34227, kEveryPartFilter = 34387, kRowOption = 34542;
constexpr int kTreeSubtasks = 33908, kTreeSumtasks = 33909;
constexpr int kMarkSelection = 33833, kUnmarkSelection = 33834, kClearMarks = 33835;

// The user-level keys that hide entries of the element-name menu.
struct MenuKey {
    int id;
    const wchar_t* key;
};
constexpr MenuKey kElementNameKeys[] = {
    {kPartUp, L"ShowMoveUpInElementNameMenu"},          {kPartDown, L"ShowMoveDownInElementNameMenu"},
    {kAddPartAndRefresh, L"ShowAddElementInElementNameMenu"}, {kRemovePart, L"ShowRemoveElementInElementNameMenu"},
    {kDuplicatePart, L"ShowDuplicateElementInElementNameMenu"},
    {Cmd::AddSheet, L"ShowAddSheetOnTableSheetPopup"},
    {Cmd::RemoveSheet, L"ShowRemoveSheetOnTableSheetPopup"},
    {Cmd::DuplicateSheet, L"ShowDuplicateSheetOnTableSheetPopup"},
    {Cmd::MoveSheetLeft, L"ShowMoveLeftSheetOnTableSheetPopup"},
    {Cmd::MoveSheetRight, L"ShowMoveRightSheetOnTableSheetPopup"},
    {Cmd::RenameSheet, L"ShowRenameSheetOnTableSheetPopup"},
};
}  // namespace

int CVexoViewPart::PartsInView() { return View ? std::clamp(View->PartCount(), 1, 5) : 1; }

uint32_t CVexoViewPart::MarkKey(CBaseData* element) {
    if (!element) return 0;
    int number = 0;
    CProject* project = element->pArray ? element->Proj() : nullptr;
    if (CVexoDoc* doc = GetDocument())
        for (int i = 0; CProject* p = doc->GetProject(i); ++i)
            if (p == project) number = i;
    return (static_cast<uint32_t>(element->Id & 0xFFFF) << 16) | (static_cast<uint32_t>(number + 1) & 0xFFFFu);
}

bool CVexoViewPart::IsMarkedElement(CBaseData* object) {
    if (MarkedKeys.empty() || !object) return false;
    const int key = static_cast<int>(MarkKey(object));
    return std::find(MarkedKeys.begin(), MarkedKeys.end(), key) != MarkedKeys.end();
}

void CVexoViewPart::MarkSelection(bool mark) {
    if (!Grid) return;
    std::vector<int> rows;
    GetSelectedRowIndexes(*Grid, rows);
    if (rows.empty()) rows.push_back(Grid->CurrentRow);
    for (int row : rows) {
        CBaseData* element = Grid->GetRowObject(row);
        if (!element) continue;
        const int key = static_cast<int>(MarkKey(element));
        auto it = std::find(MarkedKeys.begin(), MarkedKeys.end(), key);
        if (mark && it == MarkedKeys.end()) MarkedKeys.push_back(key);
        if (!mark && it != MarkedKeys.end()) MarkedKeys.erase(it);
    }
    if (CVexoDoc* doc = GetDocument()) doc->RefreshAfterChange(0, nullptr, 0);
    Redraw();
}

void CVexoViewPart::BuildMenuCommands() {
    CCommandTable& t = PartCommands();
    auto editable = [this](CCmdUI& ui) { ui.Enabled = !IsReadOnly(); };
    auto always = [](CCmdUI& ui) { ui.Enabled = true; };
    // A sheet of another part, or of a part of the base document, taken
    // over into the current sheet.
    t.OnRange(kBaseSheetsFirst, kBaseSheetsFirst + kSheetOffers - 1,
              [this](int id) { TakeOverOffer(SheetModelDocument(), id - kBaseSheetsFirst); },
              [this](int, CCmdUI& ui) { ui.Enabled = !IsReadOnly() && Table; });
    t.OnRange(kOwnSheetsFirst, kOwnSheetsFirst + kSheetOffers - 1,
              [this](int id) { TakeOverOffer(GetDocument(), id - kOwnSheetsFirst); },
              [this](int, CCmdUI& ui) { ui.Enabled = !IsReadOnly() && Table; });
    // The parts of the view.
    t.On(kAddPart, [this] {
        if (View) View->AddPartBelow();
    }, [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Enabled = ui.Enabled && PartsInView() < 5;
    });
    t.On(kAddPartAndRefresh, [this] {
        if (!View) return;
        View->AddPartBelow();
        if (CVexoDoc* doc = GetDocument()) doc->RefreshAfterChange(0, nullptr, 0);
    }, [this, editable](CCmdUI& ui) {
        editable(ui);
        // A full view keeps the entry as it is.
        if (PartsInView() >= 5) ui.Enabled = ui.Enabled && false;
    });
    t.On(kRemoveLastPart, [this] {
        const int n = View ? View->PartCount() : 1;
        if (n < 2) return;
        View->RemovePartAt(n >= 5 ? 4 : n - 1);
    }, [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Enabled = ui.Enabled && PartsInView() >= 2;
    });
    t.On(kRemovePart, [this] {
        if (View) View->RemovePartAt(PartIndex);
    }, [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Enabled = ui.Enabled && PartsInView() >= 2;
    });
    t.On(kDuplicatePart, [this] {
        if (View) View->DuplicatePart(PartIndex);
    }, [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Enabled = ui.Enabled && PartsInView() < 5;
    });
    t.On(kPartUp, [this] {
        if (View && PartIndex >= 1) View->SwapParts(PartIndex, PartIndex - 1);
    }, [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Enabled = ui.Enabled && PartIndex >= 1 && PartsInView() >= 2;
    });
    t.On(kPartDown, [this] {
        if (View && PartIndex < PartsInView() - 1) View->SwapParts(PartIndex, PartIndex + 1);
    }, [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Enabled = ui.Enabled && PartIndex < PartsInView() - 1 && PartsInView() >= 2;
    });
    // The part's switches.
    t.On(kShowInPreview, [this] {
        ShowInPreview = !ShowInPreview;
        if (View) View->LayoutParts();
    }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = ShowInPreview;
    });
    auto rows = [this](bool& flag) {
        flag = !flag;
        RefreshGrid();
        Redraw();
    };
    t.On(kPredSucc, [this, rows] { rows(ShowPredSucc); }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = ShowPredSucc;
    });
    t.On(kSubTasks, [this, rows] { rows(ShowSubTasks); }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = ShowSubTasks;
    });
    t.On(kChartShown, [this] {
        PaneModeB = !PaneModeB;
        LayoutDirty = true;
        RecalcLayout();
        if (ActiveWindow) ActiveWindow->Redraw();
    }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = !PaneModeB;
    });
    for (int id : {kTreeSubtasks, kTreeSumtasks})
        t.On(id, [this, id] {
            ToggleTreeOption(id);
            if (CVexoDoc* doc = GetDocument()) doc->RefreshAfterChange(0, nullptr, 0);
        }, [this, id](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = id == kTreeSubtasks ? Subtasks : Sumtasks;
        });
    // Marks of the selected rows' elements.
    t.On(kMarkSelection, [this] { MarkSelection(true); },
         [this](CCmdUI& ui) { ui.Enabled = Grid && Grid->GetCurrentObject(); });
    t.On(kUnmarkSelection, [this] { MarkSelection(false); },
         [this](CCmdUI& ui) { ui.Enabled = Grid && IsMarkedElement(Grid->GetCurrentObject()); });
    t.On(kClearMarks, [this] {
        MarkedKeys.clear();
        if (Grid) Grid->Redraw();
    }, always);
    t.On(kShowPopupMenu, [this] {
        CMenuNode menu = LoadResMenu(kFilterMenu, "0");
        if (menu.Items.empty()) return;
        ApplyMenuStates(menu);
        if (const int chosen = ShowPopupMenu(*this, menu)) RunPartCommand(chosen);
    }, always);
}

void CVexoViewPart::ApplyMenuStates(CMenuNode& menu) {
    for (size_t k = 0; k < menu.Items.size();) {
        CMenuNode& item = menu.Items[k];
        if (item.Submenu) {
            ApplyMenuStates(item);
        } else if (item.Id > 0) {
            bool hidden = false;
            for (const MenuKey& key : kElementNameKeys)
                if (key.id == item.Id && !IsUserLevelShown(key.key)) hidden = true;
            if (hidden) {
                menu.Items.erase(menu.Items.begin() + static_cast<std::ptrdiff_t>(k));
                continue;
            }
            bool enabled = item.Enabled, checked = item.Checked;
            if (UpdatePartCommand(item.Id, enabled, checked)) {
                item.Enabled = enabled;
                item.Checked = checked;
            }
        }
        ++k;
    }
}

CMenuNode CVexoViewPart::BuildElementNameMenu() {
    CMenuNode menu = LoadResMenu(kElementNameMenu, "0");
    auto entry = [&menu](int id, int caption) {
        CMenuNode item = CMenuNode::Item(id, LoadResText(caption));
        menu.Append(std::move(item));
    };
    auto* master = dynamic_cast<CVexoViewPart*>(MasterPart);
    if (DataType == 1 && master && master->DataType == 1) {
        menu.Append(CMenuNode::Line());
        entry(kPredSucc, 821);
        entry(kSubTasks, 659);
    }
    menu.Append(CMenuNode::Line());
    entry(kChartShown, kChartShown);
    entry(kOwnRowHeights, kOwnRowHeights);
    if (IsGridFieldStateEnabled()) entry(kColumnMode, kColumnMode);
    entry(kEveryPartFilter, 35005);
    if (DataType == 7) entry(kRowOption, kRowOption);
    return menu;
}

void CVexoViewPart::ShowElementNameMenu(wxPoint at) {
    CMenuNode menu = BuildElementNameMenu();
    ApplyMenuStates(menu);
    if (const int chosen = ShowPopupMenu(*this, menu, at)) RunPartCommand(chosen);
}

std::vector<CVexoViewPart::SheetOffer> CVexoViewPart::SheetOffers(CVexoDoc* doc) {
    std::vector<SheetOffer> out;
    if (!doc) return out;
    std::wstring caption;
    // The view on screen stands in the list by an entry of its window.
    auto* shown = dynamic_cast<CVexoView*>(View);
    for (size_t v = 0; v < doc->Views.size(); ++v) {
        CDocView* entry = doc->Views[v].get();
        auto* view = dynamic_cast<CVexoView*>(entry);
        if (!view && shown && shown->DocEntry() == entry) view = shown;
        if (!view) continue;
        for (int k = 0; k < std::min(view->ViewPartCount, CVexoView::kMaxParts); ++k) {
            CVexoViewPart* part = view->GetViewPart(k);
            if (!part || part->DataType != DataType) continue;
            part->GetDataTypeCaption(caption);
            const auto sheets = part->CopyTableSheets(DataType);
            for (size_t n = 0; n < sheets.size(); ++n)
                out.push_back({static_cast<int>(v), view->ViewName, caption + L" " + sheets[n]->Name, part,
                               static_cast<int>(n)});
        }
    }
    return out;
}

bool CVexoViewPart::TakeOverOffer(CVexoDoc* from, int n) {
    const std::vector<SheetOffer> offers = SheetOffers(from);
    if (n < 0 || n >= static_cast<int>(offers.size())) return false;
    const SheetOffer& offer = offers[static_cast<size_t>(n)];
    const auto sheets = offer.Part->CopyTableSheets(DataType);
    if (offer.Sheet >= static_cast<int>(sheets.size())) return false;
    // The step is this part's, also for a sheet of the base document.
    return TakeOverSheet(*sheets[static_cast<size_t>(offer.Sheet)]);
}

CVexoDoc* CVexoViewPart::SheetModelDocument() {
    // The planner's pick: a document that names no base of its own offers
    // the application's.
    CVexoDoc* doc = GetDocument();
    return doc ? BaseDocumentOf(doc) : nullptr;
}

CMenuNode CVexoViewPart::BuildSheetMenu() {
    CMenuNode menu = LoadResMenu(kSheetMenu, "0");
    // One submenu per view that offers sheets, under a title of its own.
    auto offers = [&](CVexoDoc* from, int first, int title) {
        CMenuNode list = CMenuNode::Popup(LoadResText(title));
        const std::vector<SheetOffer> found = SheetOffers(from);
        int view = -1;
        for (size_t n = 0; n < found.size() && n < static_cast<size_t>(kSheetOffers); ++n) {
            if (found[n].View != view) {
                view = found[n].View;
                list.Append(CMenuNode::Popup(found[n].ViewName));
            }
            list.Items.back().Append(CMenuNode::Item(first + static_cast<int>(n), found[n].Text));
        }
        if (!list.Items.empty()) menu.Append(std::move(list));
    };
    if (SheetModelDocument() && IsUserLevelShown(L"ShowModelsFromBaseOnTableSheetPopup"))
        offers(SheetModelDocument(), kBaseSheetsFirst, kModelsCaption);
    if (IsUserLevelShown(L"ShowLoadFieldDefsOnTableSheetPopup"))
        offers(GetDocument(), kOwnSheetsFirst, kFieldDefsCaption);
    ApplyMenuStates(menu);
    return menu;
}

void CVexoViewPart::ShowSheetMenu(wxPoint at) {
    if (!IsUserLevelShown(L"ShowPopupMenuOnTableSheet")) return;
    CMenuNode menu = BuildSheetMenu();
    // The strip may be rebuilt by the command: not inside the tab's handler.
    if (const int chosen = ShowPopupMenu(*this, menu, at))
        CallAfter([this, chosen] {
            RunPartCommand(chosen);
            if (Grid) Grid->SetFocus();
        });
}

}  // namespace lumora
