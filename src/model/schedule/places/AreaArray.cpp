// The document's area list: its archive form, columns, choices, copies,
// moves, removal, deletion and insertion, and its relational table.
#include <algorithm>

#include "model/schedule/places/Area.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/records/Sql.h"
#include "model/records/archive/VexoArchive.h"
#include "model/options/VexoData.h"
#include "platform/Exceptions.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CAreaArray, CHierArray)

CAreaArray::CAreaArray() : CHierArray(CArea::kFieldCount) {
    OutlineChanged = true;
    DateFormat = L"%d.%m.%y";
    TypeName = L"Areas";
    InitFieldDefs();
    RenumberOutline();
}

CAreaArray::~CAreaArray() {
    FirstRoot = nullptr;
    CBaseArray::RemoveAll();
}

CBaseData* CAreaArray::NewElement() {
    auto* a = new CArea;
    a->pArray = this;
    return a;
}

CProject* CAreaArray::OwnerProject() const {
    // The document's first project; a list outside a document has its own.
    CVexoDocBase* doc = GetReachableDoc();
    CProject* first = doc ? doc->GetProject(-1) : nullptr;
    return first ? first : static_cast<CProject*>(Project);
}

void CAreaArray::GetClassName(std::wstring& text) { text = LoadResString(34305); }

void CAreaArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, int kind) {
    static const DefaultColumn kKind0[] = {{0, 40},  {1, 30},  {10, 40}, {13, 40}, {14, 100}, {23, 40}, {18, 40},
                                           {17, 40}, {19, 40}, {47, 40}, {48, 40}, {49, 40},  {52, 40}, {53, 40},
                                           {56, 40}, {82, 40}, {83, 40}, {84, 40}, {85, 40}};
    columns.clear();
    if (kind == 0) columns.assign(std::begin(kKind0), std::end(kKind0));
    else columns.push_back({0, 40});
}

int CAreaArray::GetValueCount(int field) {
    if (field == 20 || field == 21) return 2;
    if (field == CArea::PlaceField) {
        CVexoDocBase* doc = GetReachableDoc();
        return doc ? doc->GetPlaceArray().GetSize() : 0;
    }
    return CHierArray::GetValueCount(field);
}

bool CAreaArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    if (field == CArea::PlaceField) {
        CVexoDocBase* doc = GetReachableDoc();
        if (doc && index >= 0) {
            CBaseHier* h = doc->GetPlaceArray().FirstRoot;
            for (int step = 0; h && step < index; ++step) h = h->GetNextInOutline();
            if (h) {
                h->GetLabel(text, 11);
                return true;
            }
        }
    }
    return CHierArray::GetValueText(field, index, text, flag);
}

bool CAreaArray::IsFieldShown(int field, CFieldDef* def) {
    if (field == 21) return false;
    const CVexoData& options = Options();
    if (def && options.IsGroupHidden(def->Group)) return false;
    return !options.IsFieldHidden(DataType::Area, field);
}

void CAreaArray::GetCreateTableSql(std::wstring& text) {
    text = L"CREATE TABLE " + SqlIdentifier(GetTableName()) +
           L" (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), MASTER_ID INTEGER NULL, FIRST_SUB "
           L"INTEGER NULL, NEXT_TASK INTEGER NULL, FIRST_RES INTEGER NULL, PRIMARY KEY (PROJ_ID, ID))";
}

std::vector<std::wstring> CAreaArray::CreateTableStatements() {
    const std::wstring table = SqlIdentifier(GetTableName());
    std::vector<std::wstring> out;
    out.push_back(L"CREATE TABLE " + table +
                  L" (ID INTEGER NULL, PROJ_ID INTEGER NULL, MASTER_ID INTEGER NULL, FIRST_SUB INTEGER NULL, NEXT_TASK "
                  L"INTEGER NULL, FIRST_RES INTEGER NULL)");
    const int n = GetFieldCount();
    if (n <= 2) return out;
    for (int i = 2; i < n; ++i) {
        CFieldDef def;
        GetFieldDef(i, &def);
        if (def.CodeName.empty()) continue;
        std::wstring type;
        if (def.Flags & FieldBit::Date) type = L" TIMESTAMP ";
        else if (def.Flags & FieldBit::Number) type = L" FLOAT ";
        else if (def.Flags & FieldBit::LongText) type = L" VARCHAR(MAX) ";
        else if (def.Flags & FieldBit::Text) type = Format(L" VARCHAR (%d) ", def.TextLength);
        else if (def.Flags & FieldBit::YesNo) type = L" INTEGER ";
        else type = Format(L" VARCHAR (%d) ", def.TextLength);
        out.push_back(L"ALTER TABLE " + table + L" ADD " + SqlIdentifier(def.CodeName) + type + L"NULL");
    }
    return out;
}

// --- Archive form ---

void CAreaArray::SerializeAll(CVexoArchive& ar) {
    CVexoDocBase* doc = GetReachableDoc();
    if (!doc) doc = ar.Document;
    const bool withFieldDefs = !(doc && doc->WithoutFieldDefs);
    CVexoArchive* rev153 = ar.GetLink(CVexoArchive::Rev153);
    CVexoArchive* rev200 = ar.GetLink(CVexoArchive::Rev200);
    // The formulas lie where the reader of the file's revision looks for
    // them: through the first revision link before revision 218, through
    // the second from it on.
    CVexoArchive* formulas = nullptr;
    if (ar.Above(154)) formulas = ar.Above(217) ? (rev200 ? rev200 : rev153) : rev153;

    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(GetSize());
        if (withFieldDefs) WriteFieldRecords(*this, ar);
        for (int i = 0; i < GetSize(); ++i) {
            CBaseData* e = GetAt(i);
            e->Index = i;
            e->Serialize(ar);
        }
        if (ar.Above(33)) ar << DateFormat;
        if (ar.Above(88)) ar << Setting4;
        if (formulas) WriteFormulas(*this, *formulas);
        if (ar.Above(206) && rev200) {
            WriteSourceFields(*this, *rev200);
            if (ar.Above(214)) LockedFields.Serialize(*rev200);
        }
        return;
    }

    const bool merge = doc && doc->MergeLoad;
    if (!merge) RemoveAllItems(false);
    int32_t n = 0;
    ar >> n;
    WriteLog(Format(L"Loading Table %s Records:%d", GetTypeName(), n));
    if (n < 0) n = 0;
    ar.CheckCount(n, 1);
    if (withFieldDefs) {
        int32_t stored = 0;
        ar >> stored;
        ReadFieldRecords(*this, ar, stored, FieldRecordUse::Collection);
    }
    for (int32_t i = 0; i < n; ++i) {
        auto* a = static_cast<CArea*>(NewElement());
        if (merge) {
            try {
                a->Serialize(ar);
            } catch (...) {
                delete a;
                throw;
            }
            // Two codes clash only when both are set: areas without a code
            // are all kept.
            bool clash = false;
            if (!a->Code.empty()) {
                for (CBaseData* d : *this) {
                    if (EqualsNoCase(static_cast<CArea*>(d)->Code, a->Code)) {
                        clash = true;
                        break;
                    }
                }
            }
            if (clash) {
                delete a;
                continue;
            }
            a->Index = Append(a);
        } else {
            a->Index = Append(a);
            a->Serialize(ar);
        }
    }
    if (ar.Above(33)) ar >> DateFormat;
    if (ar.Above(88)) ar >> Setting4;
    if (formulas) ReadFormulas(*this, *formulas, 0, 0);
    if (ar.Above(206) && rev200) {
        int32_t k = 0;
        *rev200 >> k;
        if (k < 0) k = 0;
        rev200->CheckCount(k, 5);
        std::wstring caption;
        for (int32_t i = 0; i < k; ++i) {
            int32_t order = -1;
            *rev200 >> order >> caption;
            if (i < GetFieldCount()) ApplySourceField(*this, i, order, caption);
        }
        if (ar.Above(214)) LockedFields.Serialize(*rev200);
    }
    RebuildFromOutlineNumbers();
    OutlineChanged = true;
    RebuildIdIndex();
    if (DateFormat.empty()) DateFormat = L"%d.%m.%y";
}

void CAreaArray::SerializeState(CVexoArchive& ar) {
    CBaseArray::SerializeState(ar);
    if (ar.IsLoading()) {
        // Linked from the stored texts, which stay: an element added
        // without a number reads back without one.
        RelinkKeepingOutlineTexts();
        OutlineChanged = true;
    }
}

// --- Operations of the list ---

CArea* CAreaArray::CopyItem(CArea* source, CArea* newParent) {
    if (!source) return nullptr;
    // Each copy with the parent it goes under; a work list, not recursion.
    struct Pending {
        CArea* source;
        CArea* parent;
        bool top;
    };
    CArea* first = nullptr;
    std::vector<Pending> pending{{source, newParent, true}};
    const size_t cap = static_cast<size_t>(GetSize()) + 1;
    for (size_t k = 0; k < pending.size() && k <= cap; ++k) {
        const Pending p = pending[k];
        auto* copy = static_cast<CArea*>(NewElement());
        CBaseArray::Add(copy);
        copy->pArray = p.source->pArray ? p.source->pArray : this;
        copy->Copy(*p.source);
        if (p.parent) {
            copy->Parent = p.parent;
            if (CBaseHier* last = p.parent->GetLastChild()) last->Next = copy;
            else p.parent->FirstChild = copy;
        } else {
            copy->Parent = p.source->Parent;
            copy->Next = p.source->NextSibling();
            p.source->Next = copy;
        }
        if (p.top) first = copy;
        for (CArea* c = p.source->FirstChildArea(); c; c = c->NextArea()) pending.push_back({c, copy, false});
    }
    ForgetTail();
    OutlineChanged = true;
    return first;
}

bool CAreaArray::CanMoveItem(CBaseHier* parent, CBaseHier* item, CBaseHier*) {
    OutlineChanged = true;
    if (!parent || !item) return true;
    if (item->Parent != parent) return false;
    CVexoDocBase* doc = GetReachableDoc();
    if (doc && doc->ServerDocument && (!item->QumoId().empty() || !parent->QumoId().empty())) return false;
    return true;
}

bool CAreaArray::CanOutdent(CArea* area) {
    if (!area || !area->Parent) return true;
    CVexoDocBase* doc = GetReachableDoc();
    if (!doc || !doc->ServerDocument) return true;
    for (CArea* a = area->NextArea(); a; a = a->NextArea()) {
        if (!a->QumoId().empty()) return false;
    }
    return true;
}

void CAreaArray::RemoveItem(CBaseHier* item, bool) {
    auto* area = dynamic_cast<CArea*>(item);
    if (!area) return;
    if (DeferDeletion) {
        for (CArea* c = area->FirstChildArea(); c;) {
            CArea* next = c->NextArea();
            DeleteItem(c);
            c = next;
        }
        return;
    }
    CBaseHier* previous = FindPrevious(area);
    CBaseHier* next = area->NextSibling();
    if (area->Parent && area->Parent->FirstChild == area) area->Parent->FirstChild = next;
    else if (previous) previous->Next = next;
    // A first root that goes leaves the first root to the area after it.
    if (FirstRoot.get() == area) FirstRoot = next;
    const int cap = GetSize() + 1;
    for (int n = 0; area->HasChildren() && n < cap; ++n) {
        CArea* child = area->FirstChildArea();
        if (!DeleteItem(child)) {
            // A protected sub-area leaves the outline but stays in the list.
            area->FirstChild = child->NextSibling();
            child->Parent = nullptr;
            child->Next = nullptr;
        }
    }
    area->Next = nullptr;
    area->Parent = nullptr;
    RemovePointer(area);
    ForgetTail();
    OutlineChanged = true;
}

bool CAreaArray::DeleteItem(CArea* area) {
    if (!area) return false;
    if (area->Flags & CBaseData::FlagKeep) return false;
    if (DeferDeletion) {
        area->Deleted = true;
        return true;
    }
    CBaseHier* next = area->NextSibling();
    const bool wasFirst = !FirstRoot || FirstRoot.get() == area;
    RemoveItem(area, false);
    if (wasFirst) FirstRoot = next;
    if (IndexOf(area) >= 0) RemovePointer(area);
    delete area;
    return true;
}

CBaseHier* CAreaArray::InsertItem(CArea* area, CBaseHier* before, CBaseHier* after, bool recordUndo, bool startAtStatusDate) {
    if (!area) return nullptr;
    area->pArray = this;
    if (startAtStatusDate && !ImportMode && !TextImportMode && !StampSuspended) {
        if (CProject* p = OwnerProject()) {
            TimeValue t = p->StatusTime;
            if (CCalendar* cal = p->GetCalendar(); cal && t != 0) t = cal->AddWorkTime(t, 0);
            area->SetMustStartDate(t);
        }
    }
    return CHierArray::Insert(area, before, after, recordUndo);
}

}  // namespace lumora
