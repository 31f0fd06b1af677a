// The picture view's commands: the tolerance, the value-field presets,
// the copy of another part's picture-view settings, the key fields, the
// value fields, the tool menu and the data sets. Each id has one effect;
// what the matrix answers alike is the matrix's shared code.
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/slider.h>

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridHosts.h"
#include "views/grid/VexoGrid.h"
#include "views/matrix/Pict.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
// The step of the options, as the matrix's.
constexpr int kOptionsStep = 718;
constexpr int kSameTypeCaption = 39990, kDataSetCaption = 39984;
// The matrix's entries of its body menu that act on cells the picture view
// has not: the sub-cell layout, the value texts' sizes, the copy and the
// spreadsheet export.
constexpr int kMatrixOnly[] = {34873, 34275, 463, 34874, 33794, 33792, 57634, 33773};

// No separator leads, ends or doubles a menu or its popups.
void DropStraySeparators(CMenuNode& menu) {
    for (CMenuNode& item : menu.Items)
        if (item.Submenu) DropStraySeparators(item);
    std::vector<CMenuNode> kept;
    for (CMenuNode& item : menu.Items) {
        if (item.Separator && (kept.empty() || kept.back().Separator)) continue;
        kept.push_back(std::move(item));
    }
    while (!kept.empty() && kept.back().Separator) kept.pop_back();
    menu.Items = std::move(kept);
}

// A popup of the collection's named fields, ids base + field; `checked`
// is the field checked.
CMenuNode NamedFieldMenu(CBaseArray* c, const std::wstring& caption, int base, int checked) {
    CMenuNode menu = CMenuNode::Popup(caption);
    for (int f = 1; c && f < c->GetFieldCount() && f < 599; ++f) {
        std::wstring name = c->FieldName(f);
        if (name.empty()) continue;
        CMenuNode item = CMenuNode::Item(base + f, name);
        item.Checked = f == checked;
        menu.Append(std::move(item));
    }
    return menu;
}
}  // namespace

int CPICT::PartType() { return ViewPart ? ViewPart->GetDataType() : 0; }

CBaseArray* CPICT::DataSetCollection() {
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    return OptionsElementArray(doc, ViewPart, nullptr, DataSet);
}

void CPICT::AddValueField(int field) {
    GraphData.Fields.push_back(NewValueField(GraphData, field));
    GraphData.Rebuild = 1;
    if (GetHandle()) Redraw();
}

void CPICT::ApplyPreset(int id, bool ctrl) {
    if (id < IdPresetFirst || id > IdPresetLast) return;
    ReleaseFieldInProperties();
    if (CVexoDoc* doc = GetDocument()) doc->RefreshProperties();
    RecordUndo(kOptionsStep, [&] {
        if (!ctrl) {
            GraphData.Fields.clear();
            CurrentField = -1;
        }
        ColumnOrder = 2;
        ShowProgressBars = true;
        CBaseArray* set = DataSet != 0 ? DataSetCollection() : nullptr;
        const bool assignments = set && set->GetTypeCode() == DataType::Assignment;
        for (int field : PresetFields(id, PartType(), assignments)) AddValueField(field);
    });
    if (GetHandle()) Redraw();
}

void CPICT::SetKeyField(int level, int field) {
    if (level < 0) return;
    level = std::min(level, 4);
    RecordUndo(kOptionsStep, [&] {
        const int type = PartType();
        if (type >= 0 && type < kLevelTypes) LevelFields[static_cast<size_t>(level)][static_cast<size_t>(type)] = field;
        if (DataSet != 0) {
            ReleaseFieldInProperties();
            CBaseArray* old = DataSetCollection();
            DataSet = 0;
            if (old) RemapOptionFields(*this, old, DataSetCollection());
        }
    });
    if (GetHandle()) Redraw();
}

bool CPICT::CopySettingsFromPart(int n) {
    CVexoDoc* doc = GetDocument();
    const std::vector<CVexoViewPart*> parts = SameTypeParts(doc, PartType());
    if (n < 0 || static_cast<size_t>(n) >= parts.size()) return false;
    CPICT& from = parts[static_cast<size_t>(n)]->GetPicture();
    if (&from != this)
        RecordUndo(kOptionsStep, [&] {
            BackgroundFill = from.BackgroundFill;
            CopySettings(from);
        });
    if (GetHandle()) Redraw();
    return true;
}

bool CPICT::OnDataSetCommand(int id) {
    int set = 0, index = DataSetIndex;
    if (!DataSetOfCommand(id, set, index)) return false;
    RecordUndo(kOptionsStep, [&] {
        ReleaseFieldInProperties();
        CBaseArray* old = DataSetCollection();
        DataSet = set;
        DataSetIndex = index;
        if (DataSetCollection() != old) RemapOptionFields(*this, old, DataSetCollection());
    });
    if (GetHandle()) Redraw();
    return true;
}

CMenuNode CPICT::BuildToolMenu() {
    CMenuNode menu = LoadResMenu(488, "0");
    for (int id : kMatrixOnly) menu.RemoveId(id);
    for (int k = menu.Count() - 1; k >= 0; --k)
        if (CMenuNode* sub = menu.SubmenuAt(k)) {
            for (int id : kMatrixOnly) sub->RemoveId(id);
            // A popup of matrix entries alone goes with them.
            if (sub->FirstId() < 0) menu.RemoveAt(k);
        }
    DropStraySeparators(menu);
    CMenuNode dates = LoadResMenu(493, "0/0");
    dates.Submenu = true;
    dates.Text = LoadResString(465);
    menu.Append(std::move(dates));
    menu.Append(SameTypeMenu(GetDocument(), PartType(), IdCopyFirst, IdCopyLast, kSameTypeCaption));
    CMenuNode presets = CMenuNode::Popup(LoadResString(767));
    for (const auto& [id, caption] : PresetEntries(PartType())) presets.Append(CMenuNode::Item(id, LoadResString(caption)));
    menu.Append(std::move(presets));
    CMenuNode sets = DataSetMenu(GetDocument(), DataSet, DataSetIndex, false, false, kDataSetCaption);
    menu.Append(std::move(sets));
    return menu;
}

CMenuNode CPICT::BuildValueFieldMenu(int i) {
    CBaseArray* set = DataSetCollection();
    CMenuNode menu = LoadResMenu(491, "0");
    const CGraphField* field = i >= 0 && i < GraphData.FieldCount() ? GraphData.GetField(i) : nullptr;
    menu.InsertAt(0, NamedFieldMenu(set, LoadResString(456), IdAddFieldBase, -1));
    menu.InsertAt(1, NamedFieldMenu(set, LoadResString(457), IdChangeFieldBase, field ? field->FieldNo : -1));
    return menu;
}

void CPICT::ReleaseFieldInProperties() {
    if (!m_fieldInProperties) return;
    m_fieldInProperties = false;
    if (IGridFrame* frame = GetGridFrame()) frame->ResetPropertyList();
}

void CPICT::ValueFieldMenu(int i) {
    CurrentField = i;
    if (!DataSetCollection() || i < 0 || i >= GraphData.FieldCount()) return;
    CMenuNode menu = BuildValueFieldMenu(i);
    ShowInProperties(GraphData.GetField(i));
    m_fieldInProperties = true;
    UpdateMenuStates(menu);
    const int chosen = TrackPopup(menu, wxPoint(0, 0));
    if (chosen > 0) OnPictureCommand(chosen);
}

bool CPICT::OnPictureCommand(int id, int index, bool ctrl) {
    try {
        if (id == IdTolerance) {
            if (index < 0 && !GetRibbonSelection(IdTolerance, index)) index = -1;
            if (index >= 0 && index < 9) SnapStep = kToleranceSeconds[index];
            if (GetHandle()) Redraw();
            return true;
        }
        if (id >= IdPresetFirst && id <= IdPresetLast) {
            ApplyPreset(id, ctrl || (GetHandle() && wxGetKeyState(WXK_CONTROL)));
            return true;
        }
        if (id >= IdCopyFirst && id <= IdCopyLast) return CopySettingsFromPart(id - IdCopyFirst) || RunChartCommand(id);
        if (id == IdFollowSelectionButton) {
            // Handled here alone: the chart's route for this id is this one.
            SetFollowSelection(GraphData.SelectionOnly == 0 ? 1 : 0);
            return true;
        }
        if (id >= IdKeyFieldBase && id <= IdKeyFieldLast) {
            const int k = (id - IdKeyFieldBase) / 500;
            SetKeyField(k, id - IdKeyFieldBase - 500 * k);
            return true;
        }
        if (id > IdAddFieldBase && id < IdAddFieldBase + 599) {
            RecordUndo(kOptionsStep, [&] { AddValueField(id - IdAddFieldBase); });
            return true;
        }
        if (id > IdChangeFieldBase && id < IdChangeFieldBase + 599) {
            if (CurrentField >= 0 && CurrentField < GraphData.FieldCount()) {
                RecordUndo(kOptionsStep, [&] { GraphData.GetField(CurrentField)->FieldNo = id - IdChangeFieldBase; });
                if (GetHandle()) Redraw();
            }
            return true;
        }
        if (id == IdToolMenu || id == IdPaletteButton) {
            const wxPoint at = GetHandle() ? ScreenToClient(wxGetMousePosition()) : wxPoint(0, 0);
            CMenuNode menu = BuildToolMenu();
            UpdateMenuStates(menu);
            const int chosen = TrackPopup(menu, at);
            if (chosen > 0 && chosen != id) OnPictureCommand(chosen, -1, GetHandle() && wxGetKeyState(WXK_CONTROL));
            return true;
        }
        if (id == IdAddFieldButton) {
            CBaseArray* c = DataSetCollection();
            const int number = c ? c->FindField(LoadResString(221), 0) : -1;
            if (number > 0) RecordUndo(kOptionsStep, [&] { AddValueField(number); });
            return true;
        }
        if (id >= IdFieldButtonBase && id < IdFieldButtonBase + GraphData.FieldCount()) {
            ValueFieldMenu(id - IdFieldButtonBase);
            return true;
        }
        if (id == IdDeleteField) {
            if (CurrentField < 0 || CurrentField >= GraphData.FieldCount()) return true;
            ReleaseFieldInProperties();
            if (CVexoDoc* doc = GetDocument()) doc->RefreshProperties();
            RecordUndo(kOptionsStep, [&] {
                GraphData.Fields.erase(GraphData.Fields.begin() + CurrentField);
                CurrentField = -1;
            });
            if (GetHandle()) Redraw();
            return true;
        }
        if (id == IdZoomReset) {
            SetZoom(1.0f);
            Redraw();
            return true;
        }
        if (id == IdOpenPicture) {
            OpenPicture();
            return true;
        }
        if (OnDataSetCommand(id)) return true;
        return RunChartCommand(id);
    } catch (const CInvalidArgException&) {
        return true;
    }
}

}  // namespace lumora
