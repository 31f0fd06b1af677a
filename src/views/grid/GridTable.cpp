#include "views/grid/GridTable.h"
#include "views/CommandTable.h"

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/FilePath.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridLayoutFile.h"
#include "views/grid/GridSettings.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora {

namespace {
IGridFrame* g_frame = nullptr;

// The default columns of the collections that declare none of their own:
// the task table's and the project table's, else the row header, the name
// and the first start and finish date fields.
const DefaultColumn kTaskColumns[] = {{0, 40},  {1, 30},  {10, 40}, {13, 40}, {14, 100}, {27, 40}, {18, 40},
                                      {17, 40}, {19, 40}, {20, 40}, {51, 40}, {52, 40},  {53, 40}, {56, 40},
                                      {57, 40}, {60, 40}, {86, 40}, {87, 40}, {88, 40},  {89, 40}};
const DefaultColumn kProjectColumns[] = {{0, 40},  {1, 40},  {13, 40}, {14, 100}, {34, 60},
                                         {35, 60}, {57, 50}, {71, 50}, {85, 50},  {88, 50}};

bool IsBaseAnswer(const std::vector<DefaultColumn>& c) {
    return c.size() == 2 && c[0].field == 0 && c[0].width == 40 && c[1].field == 1 && c[1].width == 40;
}
}  // namespace

IGridFrame* GetGridFrame() { return g_frame; }
void SetGridFrame(IGridFrame* frame) { g_frame = frame; }

int GridMaxRowHeight() { return std::max(5, TableSettings().MaxRowHeight); }

std::wstring CGridTable::UserFolder;

CGridTable::CGridTable() : m_layout(std::make_unique<CGridLayout>()) {
    m_layout->Owner = this;
    m_rows.SetGrowBy(1023);
    const int zoom = TableSettings().DefaultZoom;
    Zoom = zoom >= 10 && zoom <= 800 ? static_cast<float>(zoom) / 100.0f : 1.0f;
    struct FieldListColumn {
        int field, width, caption;
        const wchar_t* text;
    };
    static const FieldListColumn kFieldList[] = {{0, 40, 538, nullptr},   {1, 200, 895, nullptr},
                                                 {2, 200, 596, nullptr},  {3, 200, 538, nullptr},
                                                 {4, 200, 114, nullptr},  {5, 200, 34319, nullptr},
                                                 {6, 200, -1, L"XML"}};
    for (const auto& c : kFieldList) {
        CGridColumn& col = m_fieldListColumns.AddColumn(nullptr, c.field, c.width);
        std::wstring caption = c.text ? std::wstring(c.text) : LoadResString(c.caption);
        col.SetFieldText(10, caption);
    }
}

CGridTable::~CGridTable() {
    ReleaseLayoutState();
    DeleteRows();
}

// --- Binding ---

void CGridTable::BindArray(CBaseArray* collection, CVexoDoc* doc) {
    ExplicitArrayFlag = 1;
    ExplicitArray = collection;
    if (doc) ExplicitDocument = doc;
}

CVexoDoc* CGridTable::GetDocument() {
    if (ExplicitDocument) return ExplicitDocument;
    if (Part) return Part->GetPartDocument();
    if (ExplicitArray) return dynamic_cast<CVexoDoc*>(ExplicitArray->GetReachableDoc().Get());
    return nullptr;
}

int CGridTable::GetDataType() {
    if (ExplicitArrayFlag && ExplicitArray) return ExplicitArray->GetTypeCode();
    return Part ? Part->GetPartDataType() : 0;
}

CProject* CGridTable::GetCurrentProject() {
    CVexoDoc* doc = GetDocument();
    if (!doc) return nullptr;
    if (Part)
        if (CProject* p = Part->GetMasterProject()) return p;
    return doc->GetProject(-1);
}

CBaseArray* CGridTable::GetDataArray() {
    if (ExplicitDocument) {
        const int type = ExplicitArrayFlag && ExplicitArray ? ExplicitArray->GetTypeCode() : (Part ? Part->GetPartDataType() : 0);
        if (ExplicitArrayFlag && ExplicitArray && ExplicitArray->GetReachableDoc() == ExplicitDocument) return ExplicitArray;
        return ExplicitDocument->GetDataArray(type, -1);
    }
    if (ExplicitArrayFlag) return ExplicitArray;
    if (!Part || (!Part->HasPartWindow() && !Part->IsPartStandalone())) return nullptr;
    CVexoDoc* doc = Part->GetPartDocument();
    if (!doc) return nullptr;
    CProject* p = GetCurrentProject();
    switch (Part->GetPartDataType()) {
        case DataType::Task: return p ? &p->Tasks : nullptr;
        case DataType::Assignment: return p ? &p->Assignments : nullptr;
        case DataType::Link: return p ? &p->Links : nullptr;
        case DataType::PeriodValue: return p ? &p->Actuals : nullptr;
        case DataType::Effort: return p ? &p->Efforts : nullptr;
        case DataType::ProgressRow: return p ? &p->Progress.TaskItems : nullptr;
        case DataType::Supply: return p ? &p->Supplies : nullptr;
        case DataType::Progress: return p ? &p->Progress : nullptr;
        case DataType::WeekTask: return p ? &p->WeekTasks : nullptr;
        case DataType::Period: return Part->GetPeriods();
        case DataType::TaskPool:
        case DataType::Resource:
        case DataType::Place:
        case DataType::Project:
        case DataType::Calendar:
        case DataType::Area:
        case DataType::SupplyPool: return doc->GetDataArray(Part->GetPartDataType(), -1);
        case DataType::Milestone: return &doc->Milestones();
        case DataType::TaskRegister:
        case DataType::ResourceRegister:
        case DataType::ProjectRegister:
        case DataType::PlaceRegister: return doc->GetDataArray(Part->GetPartDataType(), Part->GetRegisterIndex());
        default: return nullptr;
    }
}

CBaseArray* CGridTable::GetLayoutDataArrayOf(int type) {
    if (type == GetDataType()) return GetDataArray();
    CVexoDoc* doc = GetDocument();
    if (!doc) return nullptr;
    CProject* p = GetCurrentProject();
    switch (type) {
        case DataType::Task: return p ? &p->Tasks : nullptr;
        case DataType::Assignment: return p ? &p->Assignments : nullptr;
        case DataType::Link: return p ? &p->Links : nullptr;
        case DataType::TaskPool:
        case DataType::Resource:
        case DataType::Place:
        case DataType::Project:
        case DataType::Calendar:
        case DataType::SupplyPool: return doc->GetDataArray(type, -1);
        case DataType::Milestone: return &doc->Milestones();
        default: return nullptr;
    }
}

void CGridTable::SetDocumentChanged(bool changed) {
    CVexoDoc* doc = GetDocument();
    if (!doc) return;
    doc->RefreshNeeded = changed;
    doc->RefreshAfterChange(0, nullptr, 0);
}

bool CGridTable::IsRowDataRow(int row) const {
    const CGridRow* r = m_rows.GetAt(row);
    return r && r->IsDataRow();
}

CBaseData* CGridTable::GetRowObject(int row) const {
    const CGridRow* r = m_rows.GetAt(row);
    return r ? r->Object : nullptr;
}

CBaseData* CGridTable::GetCurrentObject() const {
    const CGridRow* r = m_rows.GetAt(CurrentRow);
    return r && r->IsDataRow() ? r->Object : nullptr;
}

void CGridTable::DeleteRows() {
    m_rows.RemoveAll();
    m_layoutDirty = true;
    InvalidateColumnSums();
}

CGridRow* CGridTable::AddRow(CBaseData* object) {
    auto row = m_rows.NewRow(this);
    row->Object = object;
    m_layoutDirty = true;
    InvalidateColumnSums();
    return m_rows.Add(std::move(row));
}

// --- Columns ---

void CGridTable::BindTypeSheets(int type, CBaseArray* collection) {
    CArrayOfGridColumnArrays& sheets = m_layout->GetTypeSheets(type);
    GridCollections arrays;
    arrays.Data = collection;
    uint8_t linked = 0;
    CVexoDoc* doc = GetDocument();
    CProject* p = GetCurrentProject();
    if (doc && type == DataType::Task) {
        arrays.Linked = {doc->GetDataArray(DataType::Project, -1), doc->GetDataArray(DataType::TaskPool, -1),
                         doc->GetDataArray(DataType::Place, -1), p ? &p->Assignments : nullptr};
    } else if (doc && type == DataType::Assignment) {
        arrays.Linked = {p ? &p->Tasks : nullptr, doc->GetDataArray(DataType::Project, -1),
                         doc->GetDataArray(DataType::Resource, -1), doc->GetDataArray(DataType::Place, -1)};
        linked = 1;
    }
    if (type == DataType::Project) linked = 1;
    if (sheets.Arrays == arrays && sheets.LinkedFlag == linked) {
        // Still check the columns: sets added since take the list's collections.
        for (int s = 0; s < sheets.GetSize(); ++s) {
            CGridColumnArray& set = sheets.GetAt(s);
            if (!(set.Arrays == arrays) || set.LinkedFlag != linked) set.SetCollections(arrays, linked);
        }
        return;
    }
    sheets.SetCollections(arrays, linked);
}

CGridColumnArray& CGridTable::GetColumns(int type, int set) {
    if (Part && Part->IsFieldListMode()) {
        m_fieldListColumns.SetDataArray(GetDataArray());
        return m_fieldListColumns;
    }
    if (type < 0) type = GetDataType();
    CBaseArray* collection = type == GetDataType() ? GetDataArray() : GetLayoutDataArrayOf(type);
    if (type >= 0 && type < kGridDataTypes) BindTypeSheets(type, collection);
    CGridColumnArray& columns = m_layout->GetColumnArray(type, set);
    if (!(columns.Arrays.Data == collection)) columns.SetDataArray(collection);
    if (columns.GetSize() > 0 && columns.GetAt(0).FieldId >= 1) columns.InsertColumn(collection, 0, 0);
    return columns;
}

int CGridTable::GetColumnCount() {
    if (Part && Part->IsFieldListMode()) return 7;
    CArrayOfGridColumnArrays& sheets = m_layout->GetTypeSheets(std::clamp(GetDataType(), 0, kGridDataTypes - 1));
    if (sheets.IsEmpty()) {
        m_layout->ColumnCount = 0;
        return 0;
    }
    const int n = GetColumns().GetSize();
    m_layout->ColumnCount = n;
    return n;
}

int CGridTable::GetColumnFieldId(int column) { return GetColumns().GetAt(column).FieldId; }

int CGridTable::GetColumnSubField(int column) { return GetColumns().GetAt(column).SubField; }

// --- Layouts ---

void CGridTable::AddDefaultColumns(CGridColumnArray& set, CBaseArray* collection, int sheet) {
    std::vector<DefaultColumn> columns;
    if (collection) {
        if (auto* places = dynamic_cast<CPlaceArray*>(collection)) places->GetDefaultColumns(columns, sheet);
        else if (sheet == 0) collection->GetDefaultColumns(columns);
        else columns.push_back({0, 40});
        if (sheet == 0 && IsBaseAnswer(columns)) {
            const int type = collection->GetTypeCode();
            if (type == DataType::Task) {
                columns.assign(std::begin(kTaskColumns), std::end(kTaskColumns));
            } else if (type == DataType::Project) {
                columns.assign(std::begin(kProjectColumns), std::end(kProjectColumns));
            } else {
                // The row header, the name and the first start and finish.
                int name = -1, start = -1, finish = -1;
                const int n = collection->GetFieldCount();
                for (int f = 1; f < n && (name < 0 || start < 0 || finish < 0); ++f) {
                    CFieldDef def;
                    collection->GetFieldDef(f, &def);
                    if (name < 0 && (def.Flags & 0x2000)) name = f;
                    if (start < 0 && (def.Flags & 0x200000)) start = f;
                    if (finish < 0 && (def.Flags & 0x400000)) finish = f;
                }
                if (name >= 0 || start >= 0 || finish >= 0) {
                    columns = {{0, 40}};
                    if (name >= 0) columns.push_back({name, 100});
                    if (start >= 0) columns.push_back({start, 60});
                    if (finish >= 0) columns.push_back({finish, 60});
                }
            }
        }
    } else {
        columns.push_back({0, 40});
    }
    set.RemoveAll();
    for (const DefaultColumn& c : columns) set.AddColumn(collection, c.field, c.width);
}

void CGridTable::CreateDefaultSheets(int type, int count) {
    CArrayOfGridColumnArrays& sheets = m_layout->GetTypeSheets(type);
    CBaseArray* collection = sheets.Arrays.Data;
    for (int k = 0; k < count; ++k) {
        auto set = std::make_unique<CGridColumnArray>();
        set->Name = LoadResString(726) + Format(L" %d", k + 1);
        set->SetCollections(sheets.Arrays, sheets.LinkedFlag);
        AddDefaultColumns(*set, collection, k);
        sheets.Add(std::move(set));
    }
}

void CGridTable::PrepareDataType(bool clearKeys) {
    CGridLayout& layout = *m_layout;
    if (!Part) {
        if (!ExplicitArrayFlag || !ExplicitArray) return;
        const int t = std::clamp(ExplicitArray->GetTypeCode(), 0, kGridDataTypes - 1);
        layout.TopRow = 0;
        layout.CurrentType = t;
        BindTypeSheets(t, ExplicitArray);
        if (layout.GetTypeSheets(t).IsEmpty()) CreateDefaultSheets(t, 1);
        return;
    }
    const int t = std::clamp(GetDataType(), 0, kGridDataTypes - 1);
    if (clearKeys) {
        layout.ClearKeys();
        Part->RefreshFilterBar();
        Part->ClearSelectionLists();
    }
    layout.TopRow = 0;
    if (CVexoDoc* doc = GetDocument())
        if (IGridFrame* frame = GetGridFrame()) {
            frame->MakeDocumentCurrent(doc);
            // A dialog's own tables leave the pane on the main view's row.
            frame->TableRetyped(this);
        }
    layout.CurrentType = t;
    CBaseArray* collection = GetDataArray();
    BindTypeSheets(t, collection);
    CArrayOfGridColumnArrays& sheets = layout.GetTypeSheets(t);
    if (sheets.IsEmpty()) {
        CreateDefaultSheets(t, std::max(1, Part->GetDefaultSheetCount()));
        if (layout.CurrentSheet < 0 || layout.CurrentSheet >= sheets.GetSize()) layout.CurrentSheet = 0;
        CopyLayoutFrom(&sheets.GetAt(layout.CurrentSheet));
    }
    if (layout.CurrentSheet < 0 || layout.CurrentSheet >= sheets.GetSize()) layout.CurrentSheet = 0;
    if (Part->HasPartWindow()) {
        Part->FillViewKinds();
        Part->FillTableTabs(-1);
        if (SheetToSelect >= 0 && SheetToSelect < sheets.GetSize()) Part->SelectTableLayout(SheetToSelect);
        Part->SetGridScrollRange(GetColumnCount());
        RedrawTable();
    }
    if (Part->GetSubMode() == 2) Part->RefreshForm();
    Part->UpdateViewParts();
    if (!Part->IsFieldListMode()) {
        CGridColumnArray& set = sheets.GetAt(layout.CurrentSheet);
        layout.ColumnCount = set.GetSize();
        if (set.IsEmpty() && collection) {
            AddDefaultColumns(sheets.GetAt(0), collection, 0);
            layout.ColumnCount = sheets.GetAt(layout.CurrentSheet).GetSize();
        }
    }
    if (!ExplicitArrayFlag) PickDisplayFormat();
    m_layoutDirty = true;
}

void CGridTable::LoadDefaultLayout() {
    if (!Part && !(ExplicitArrayFlag && ExplicitArray)) return;
    const int t = std::clamp(GetDataType(), 0, kGridDataTypes - 1);
    const int n = Part ? std::max(1, Part->GetDefaultSheetCount()) : 1;
    CArrayOfGridColumnArrays& sheets = m_layout->GetTypeSheets(t);
    BindTypeSheets(t, GetDataArray());
    // The sheets are made first, so that asking for the current sheet below
    // cannot come back here.
    if (sheets.IsEmpty()) CreateDefaultSheets(t, n);
    if (m_layout->CurrentSheet < 0 || m_layout->CurrentSheet >= sheets.GetSize()) m_layout->CurrentSheet = 0;
    const wchar_t* file = t == DataType::TaskPool ? L"Taskpool.tbl"
                        : t == DataType::Resource ? L"Respool.tbl"
                        : t == DataType::Place    ? L"Place.tbl"
                                                  : nullptr;
    if (ExplicitArrayFlag && Standalone && file && !UserFolder.empty()) {
        std::wstring path = UserFolder;
        if (path.back() != L'/') path += L'/';
        path += file;
        if (FileExists(path)) {
            CopyLayoutFrom(&sheets.GetAt(m_layout->CurrentSheet));
            LoadLayoutFile(path);
            if (Part) Part->SetGridScrollRange(GetColumnCount());
            return;
        }
    }
    CopyLayoutFrom(&sheets.GetAt(m_layout->CurrentSheet));
    if (Part) Part->SetGridScrollRange(GetColumnCount());
}

void CGridTable::ResetSheetToDefaults() {
    CBaseArray* collection = GetDataArray();
    if (!collection) return;
    CGridColumnArray& set = GetColumns();
    set.RemoveAll();
    AddDefaultColumns(set, collection, std::max(0, m_layout->CurrentSheet));
    UpdateColumnPositions();
    if (Part) Part->SetGridScrollRange(GetColumnCount());
}

void CGridTable::InsertDefaultSheet(int position, const std::wstring& name) {
    const int t = std::clamp(GetDataType(), 0, kGridDataTypes - 1);
    m_layout->CurrentType = t;
    CArrayOfGridColumnArrays& sheets = m_layout->GetTypeSheets(t);
    auto set = std::make_unique<CGridColumnArray>();
    set->Name = name;
    set->SetCollections(sheets.Arrays, sheets.LinkedFlag);
    AddDefaultColumns(*set, GetDataArray(), 0);
    sheets.InsertAt(std::clamp(position, 0, sheets.GetSize()), std::move(set));
}

void CGridTable::SheetsRenamed() {
    if (Part) Part->FillTableTabs(m_layout->CurrentSheet);
}

void CGridTable::SerializeSettings(CVexoArchive& ar) {
    WindowBackground().SerializeStyle(ar);
    Fill1.SerializeStyle(ar);
    Fill2.SerializeStyle(ar);
    m_layout->Serialize(ar);
    if (ar.IsLoading()) {
        SheetToSelect = m_layout->CurrentSheet;
        m_layoutDirty = true;
        InvalidateColumnSums();
    }
}

bool CGridTable::LoadLayoutFile(const std::wstring& path, std::wstring* error) {
    CGridLayout scratch;
    scratch.Owner = nullptr;
    GridLayoutImage fills;
    try {
        LoadGridLayoutFile(path, fills, scratch);
    } catch (const CException& e) {
        if (error) *error = FromUtf8(e.what());
        return false;
    }
    WindowBackground() = fills.Background;
    Fill2 = fills.SecondFill;
    m_layout->CopyScope = 0;
    m_layout->CopyFrom(scratch);
    m_layout->CurrentSheet = 0;
    if (Part) {
        Part->FillTableTabs(-1);
        Part->SelectTableLayout(0);
    }
    m_layoutDirty = true;
    InvalidateColumnSums();
    RedrawTable();
    return true;
}

void CGridTable::SaveLayout(const std::wstring& path) {
    GridLayoutImage fills;
    fills.Background = WindowBackground();
    fills.HeaderFill = m_layout->HeaderFill;
    fills.SecondFill = Fill2;
    SaveGridLayoutFile(path, fills, *m_layout);
}


}  // namespace lumora
