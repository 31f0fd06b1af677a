// The panel's modes: what each Show operation puts into the panel, and
// what OK writes into the model, as one undo step through the document's
// edit commit.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>

#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/formula/Formula.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "ui/panel/CommonPanel.h"
#include "ui/panel/PaneFrame.h"
#include "ui/ribbon/RibbonLayout.h"
#include "views/grid/CellEdit.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/VexoGrid.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

constexpr int kCaptionPlaces = 34390, kCaptionLeafPlaces = 34146, kCaptionPools = 34460, kCaptionComment = 34844;
constexpr int kCaptionFields = 895, kCaptionFormula = 114;
constexpr int kFirstCheckText = 34482, kLeafFirstCheckText = 34618;
constexpr int kCaptionInsert = 544, kCaptionSplit = 882;
// A formula field is one whose definition carries either bit.
constexpr uint64_t kFormulaFieldBits = 4 | 8;

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }
void* AsData(int id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

// The places of the level filter: k = 0 those without sub-places, 1 to 5
// those of level k - 1.
bool PassesLevel(const CBaseHier* place, int k) {
    if (k <= 0) return !place->HasChildren();
    return place->Level == k - 1;
}

std::wstring LabelOf(CBaseData* element, int variant) {
    std::wstring text;
    element->GetLabel(text, variant);
    return text;
}

int ProjectIndexOf(CVexoDoc* doc, const CProject* project) {
    if (!doc || !project) return -1;
    for (int i = 0; i < doc->ProjectList().GetSize(); ++i)
        if (doc->GetProject(i) == project) return i;
    return -1;
}

}  // namespace

// --- Show operations ---

void CCommonPanel::ShowFormulaEditor(CObject* owner, CBaseArray* collection, int field) {
    if (!collection) return;
    SetCaption(RibbonText(kCaptionFormula, L"Formula") + L":" + collection->FieldName(field));
    m_mode = Formula;
    m_owner = owner;
    m_field = field;
    m_collection = collection;
    m_doc = m_frame ? m_frame->GetActiveDocument() : nullptr;
    m_forgotten = false;
    AdjustLayout();
    std::wstring text = collection->GetFormulaRef(field);
    collection->ExpandFormulaRefs(text, 0);
    m_editor->Show();
    m_editor->Enable();
    m_editor->Flags = CellEditFlags{};
    m_editor->Flags.CaretKeys = true;
    m_editor->ChangeValue(Wx(text));
    m_target = nullptr;
    m_left->Clear();
    m_right->Clear();
    const int groups = collection->GetGroupCount();
    const int count = collection->GetFieldCount();
    for (int g = 0; g < groups; ++g)
        for (int i = 0; i < count; ++i) {
            CFieldDef def;
            collection->GetFieldDef(i, &def);
            if (def.Group == g && (def.Flags & kFormulaFieldBits)) m_left->Append(Wx(collection->FieldName(i)));
        }
    for (const std::wstring& entry : FormulaCatalogue()) m_right->Append(Wx(entry));
    ShowArrows(false);
    m_left->Show();
    m_right->Show();
    Open(true);
}

void CCommonPanel::ShowTextEditor(CBaseData* target, int field, const std::wstring& text, const std::wstring& caption) {
    if (!caption.empty()) SetCaption(caption);
    m_mode = Text;
    m_target = target;
    m_field = field;
    m_project = nullptr;
    m_table = nullptr;
    m_doc = m_frame ? m_frame->GetActiveDocument() : nullptr;
    m_forgotten = false;
    m_left->Hide();
    m_right->Hide();
    m_editor->Show();
    m_editor->Enable();
    m_editor->Flags = CellEditFlags{};
    m_editor->Flags.CaretKeys = true;
    m_editor->Flags.MultiLine = true;
    ShowArrows(false);
    m_editor->ChangeValue(Wx(text));
    Open(true);
}

void CCommonPanel::ShowCommentEditor(CBaseData* target, int field, const std::wstring& text) {
    ShowTextEditor(target, field, text);
    m_mode = Comment;
    SetCaption(RibbonText(kCaptionComment, L"Comment"));
    AdjustLayout();
    Refresh();
}

void CCommonPanel::BeginChoice(int mode, CProject* project, CVexoGrid* table) {
    m_mode = mode;
    m_project = project;
    m_table = table;
    m_doc = table ? table->GetDocument() : (m_frame ? m_frame->GetActiveDocument() : nullptr);
    m_forgotten = false;
    m_left->Show();
    m_right->Show();
    m_left->Clear();
    m_right->Clear();
    m_editor->Hide();
    m_editor->Flags.MultiLine = false;
}

void CCommonPanel::FillPlaces(bool allAvailable, bool leavesOnly, bool reverse) {
    if (!m_doc) return;
    const int level = m_level->GetSelection();
    CPlaceArray& places = m_doc->GetPlaceArray();
    CTask* task = m_mode == TaskPlaces && m_table ? dynamic_cast<CTask*>(m_table->GetCurrentObject()) : nullptr;
    int seen = 0;
    for (CBaseHier* h = places.FirstRoot; h && seen < places.GetSize(); h = h->GetNextInOutline(), ++seen) {
        auto* place = dynamic_cast<CPlace*>(h);
        if (!place) continue;
        if (leavesOnly ? place->HasChildren() : !PassesLevel(place, level)) continue;
        const wxString text = Wx(LabelOf(place, 11));
        bool right = !allAvailable;
        if (m_mode == TaskPlaces) right = !allAvailable && (!task || task->FindChildOnPlace(place));
        wxListBox* list = right ? m_right : m_left;
        if (reverse) list->Insert(text, 0, AsData(place->Id));
        else list->Append(text, AsData(place->Id));
    }
}

void CCommonPanel::Present(bool floatIt) {
    if (floatIt) {
        ShowArrows(true);
        Open(true);
    } else {
        AdjustLayout();
        Refresh();
    }
}

void CCommonPanel::ShowPlaceChooser(CProject* project, CVexoGrid* table, bool allAvailable, bool floatIt, bool ordered) {
    BeginChoice(Places, project, table);
    m_show = PanelShowFlags{};
    SetCaption(RibbonText(kCaptionPlaces, L"Split by places"));
    m_check1->SetLabel(Wx(RibbonText(kFirstCheckText, L"By quantities")));
    FillPlaces(allAvailable, false, true);
    Present(floatIt);
    if (ordered) ReverseChosenList();
    m_ordered = ordered;
}

void CCommonPanel::ShowLeafPlaceChooser(CProject* project, CVexoGrid* table, bool allAvailable) {
    CBaseData* target = m_target;
    BeginChoice(Places, project, table);
    m_target = target;
    m_show.Level = false;
    m_show.First = true;
    FillPlaces(allAvailable, true, false);
    m_check1->SetLabel(Wx(RibbonText(kLeafFirstCheckText, L"Keep the quantities")));
    SetCaption(RibbonText(kCaptionLeafPlaces, L"Replicate on places"));
    ShowArrows(true);
    Open(true, false);
}

void CCommonPanel::ShowTaskPoolChooser(CProject* project, CVexoGrid* table, bool allAvailable, bool floatIt) {
    BeginChoice(TaskPools, project, table);
    SetCaption(RibbonText(kCaptionPools, L"Split by task pools"));
    m_target = nullptr;
    if (m_doc) {
        CTaskPoolArray& pools = m_doc->TaskPools();
        int seen = 0;
        for (CBaseHier* h = pools.FirstRoot; h && seen < pools.GetSize(); h = h->GetNextInOutline(), ++seen)
            (allAvailable ? m_left : m_right)->Append(Wx(LabelOf(h, 10)), AsData(h->Id));
    }
    Present(floatIt);
}

void CCommonPanel::ShowTaskPlaceChooser(CProject* project, CVexoGrid* table, bool allAvailable, bool floatIt,
                                        bool ordered) {
    BeginChoice(TaskPlaces, project, table);
    SetCaption(RibbonText(kCaptionPlaces, L"Split by places"));
    m_target = nullptr;
    FillPlaces(allAvailable, false, true);
    Present(floatIt);
    if (ordered) ReverseChosenList();
    m_ordered = ordered;
}

void CCommonPanel::ShowFieldChooser(CVexoGrid* table, CBaseArray* collection, CVexoUIntArray* allIds,
                                    CVexoUIntArray* chosenIds) {
    SetCaption(RibbonText(kCaptionFields, L"Field"));
    m_allIds = allIds;
    m_chosenIds = chosenIds;
    m_table = table;
    m_collection = collection;
    m_doc = table ? table->GetDocument() : nullptr;
    m_target = nullptr;
    m_forgotten = false;
    m_mode = Fields;
    AdjustLayout();
    m_editor->Hide();
    m_left->Show();
    m_right->Show();
    FillFields();
    ShowArrows(true);
    Open(true);
}

void CCommonPanel::FillFields() {
    m_left->Clear();
    m_right->Clear();
    if (!m_allIds || !m_chosenIds || !m_collection) return;
    for (uint32_t id : *m_allIds) {
        const wxString text = Wx(m_collection->FieldName(static_cast<int>(id)));
        (FindInUIntArray(*m_chosenIds, id) >= 0 ? m_right : m_left)->Append(text, AsData(static_cast<int>(id)));
    }
}

// --- OK ---

CVexoDoc* CCommonPanel::LiveDocument() const {
    if (m_forgotten || !m_doc || !m_frame) return nullptr;
    // A document the frame no longer shows is gone.
    return m_frame->GetActiveDocument() == m_doc ? m_doc : nullptr;
}

CProject* CCommonPanel::LiveProject() const {
    CVexoDoc* doc = LiveDocument();
    return doc && ProjectIndexOf(doc, m_project) >= 0 ? m_project : nullptr;
}

bool CCommonPanel::ApplyFormula() {
    CVexoDoc* doc = LiveDocument();
    if (!doc || !m_collection) return false;
    std::wstring& stored = m_collection->GetFormulaRef(m_field);
    const std::wstring previous = stored;
    std::wstring text = m_editor->GetValue().ToStdWstring();
    m_collection->ExpandFormulaRefs(text, 1);
    if (text == previous) return true;
    CEditCommit commit(doc);
    commit.FieldSettings(m_collection);
    m_collection->GetFormulaRef(m_field) = text;
    std::wstring message = text;
    int failed = -1, code = 0;
    if (!CheckCollectionFormulas(m_collection, message, &failed, &code)) {
        // The formula goes back before anything is recorded. The refusal
        // names the field and the error even while the cells hide error
        // texts: a converted formula alone would not say what is wrong.
        commit.Revert();
        m_collection->GetFormulaRef(m_field) = previous;
        if (failed >= 0 && code != 0) message = m_collection->FieldName(failed) + L":" + FormulaErrorText(code);
        ShowMessage(message);
        return true;
    }
    commit.Push(kCaptionFormula);
    return true;
}

bool CCommonPanel::ApplyText(bool comment) {
    CVexoDoc* doc = LiveDocument();
    if (!doc || !m_target) return false;
    std::wstring text = m_editor->GetValue().ToStdWstring();
    CEditCommit commit(doc);
    if (comment) {
        commit.Object(m_target);
        if (CBaseArray* collection = m_target->GetFieldArray()) collection->ExpandFormulaRefs(text, 1);
        if (text.empty()) m_target->RemoveComment(m_field);
        else m_target->SetComment(CComment(m_field, text));
        commit.Push(kCaptionComment);
        return true;
    }
    CBaseData* target = m_target;
    if (target->pArray) {
        commit.Field(target, m_field);
    } else {
        // A column's texts are settings of the collection that defines its
        // field.
        commit.Object(target);
        if (auto* column = dynamic_cast<CGridColumn*>(target)) {
            int field = -1;
            if (CBaseArray* collection = column->FieldCollection(field)) commit.FieldSettings(collection);
        }
    }
    target->SetFieldText(m_field, text);
    commit.Push();
    return true;
}

bool CCommonPanel::ApplyChoice() {
    CVexoDoc* doc = LiveDocument();
    CProject* project = LiveProject();
    // Held here: the work may make the frame forget what the panel holds.
    CVexoGrid* table = m_table;
    CBaseData* target = m_target;
    if (!doc || !project || !table) return false;
    const int type = table->GetDataType();
    const bool placeMode = m_mode == Places;
    if (!(placeMode && (type == 7 || type == 3 || type == 1)) && !((m_mode == TaskPools || m_mode == TaskPlaces) && type == 1))
        return true;
    // The chosen elements, in list order; what went meanwhile is skipped.
    CBaseDataPtrArray chosen;
    CBaseArray& source = m_mode == TaskPools ? static_cast<CBaseArray&>(doc->TaskPools()) : doc->GetPlaceArray();
    for (int id : ListIds(true))
        if (CBaseData* e = source.FindById(id)) chosen.Append(e);
    const bool first = m_check1->GetValue(), second = m_check2->GetValue();
    std::vector<CTask*> rows;
    if (type == 1) {
        std::vector<int> indexes;
        GetSelectedRowIndexes(*table, indexes);
        for (int r : indexes)
            if (r >= 0 && r < table->GetRowCount())
                if (auto* task = dynamic_cast<CTask*>(table->GetRowObject(r))) rows.push_back(task);
    }
    // One step for everything the work changes: the tasks, their links and
    // their assignments.
    CEditCommit commit(doc);
    commit.Collection(&project->Tasks).Collection(&project->Links).Collection(&project->Assignments);
    if (placeMode && type != 1) {
        CBaseDataPtrArray sources;
        if (type == 7) {
            if (target) sources.Append(target);
        } else {
            std::vector<CBaseData*> selected;
            table->GetSelectedObjects(selected);
            for (CBaseData* e : selected) sources.Append(e);
        }
        project->CreateTasksOnPlaces(sources, chosen, first, second, false, false, false);
        commit.Push(kCaptionInsert);
        return true;
    }
    for (CTask* task : rows) {
        if (m_mode == TaskPools) {
            project->SplitTaskByTaskPools(task, chosen);
            continue;
        }
        if (m_mode == TaskPlaces) {
            std::vector<CTask*> doomed;
            for (auto* c = dynamic_cast<CTask*>(task->FirstChild); c; c = dynamic_cast<CTask*>(c->NextSibling()))
                if (c->IsPlace) doomed.push_back(c);
            for (CTask* c : doomed) {
                if (m_frame) m_frame->RemoveObjectFromViews(c);
                project->Tasks.DeleteTask(c, true);
            }
        }
        project->CreateTasksFromPlaceTasks(task, chosen, first, second, false, false, false);
    }
    commit.Push(kCaptionSplit);
    table->Selection = {1, table->CurrentRow, 1, table->CurrentRow};
    return true;
}

bool CCommonPanel::ApplyFields() {
    CVexoDoc* doc = LiveDocument();
    if (!doc || !m_table || !m_chosenIds) return false;
    CVexoGrid* table = m_table;
    CVexoUIntArray chosen;
    for (int id : ListIds(true)) chosen.push_back(static_cast<uint32_t>(id));
    const bool first = m_header1->GetValue(), second = m_header2->GetValue();
    // The lists live in the table's column set: one layout step, with the
    // element columns built again from the new choice.
    CVexoUIntArray* target = m_chosenIds;
    table->ChangeLayout(kCaptionFields, [&] {
        *target = chosen;
        if (table->Part) table->Part->RebuildElementColumns();
    });
    table->RelatedShowName = first ? 1 : 0;
    table->RelatedSecondText = second ? 1 : 0;
    table->RebuildRowsFromKeys();
    table->Redraw();
    return true;
}

}  // namespace lumora
