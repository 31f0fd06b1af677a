// The document's project list as a collection: its own record, the values
// that project fields offer, which fields are available, its default
// columns and its relational table.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/schedule/places/Area.h"
#include "model/records/CollectionParts.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/schedule/project/Project.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/records/Sql.h"
#include "model/schedule/tasks/Task.h"
#include "model/records/archive/VexoArchive.h"
#include "model/options/VexoData.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "platform/Exceptions.h"
#include "platform/FilePath.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

constexpr int kTexts = CBaseArray::kValueLists;
constexpr int kFieldBarType = 20;
constexpr int kFieldAlap = 24;
constexpr int kFieldSchedule = 25;
constexpr int kFieldPlaceType = 333;
constexpr int kFieldAreas = 604;

bool IsTextField(int field) {
    return field >= CProjectArray::kFirstTextField && field < CProjectArray::kFirstTextField + kTexts;
}

// Fields that only tasks carry, which the project list never offers.
bool IsTaskOnlyField(int field) {
    static const int kSingles[] = {10, 11, 12, 22, 23, 26, 27, 28, 29, 32, 33, 59, 73, 98, 112, 137, 151, 176, 190, 490};
    static const int kRanges[][2] = {{333, 339}, {345, 352}, {362, 367}, {369, 400}, {421, 430}, {463, 487}};
    if (std::find(std::begin(kSingles), std::end(kSingles), field) != std::end(kSingles)) return true;
    for (const auto& r : kRanges) {
        if (field >= r[0] && field <= r[1]) return true;
    }
    return false;
}

bool InSnapshot(CBaseArray& list, CVexoArchive& ar) {
    CVexoDocBase* doc = list.GetReachableDoc();
    if (!doc) doc = ar.Document;
    return doc && (doc->IsSnapshotPass() || doc->WithoutFieldDefs);
}

const std::vector<std::wstring>& ValueListOf(CBaseArray& list, int k) {
    const std::vector<std::wstring>* values = list.GetValueList(k);
    if (!values) throw CInvalidArgException("the project list keeps no such value list");
    return *values;
}

}  // namespace

CProjectArray::CProjectArray() {
    TypeName = L"Proj";
    FieldCount = kFieldCount;
    DateFormat = L"%d.%m.%y";
    OutlineChanged = true;
    InitValueLists();
}

CBaseData* CProjectArray::NewElement() {
    auto* p = new CProject;
    p->pArray = this;
    return p;
}

void CProjectArray::GetClassName(std::wstring& text) { text = LoadResString(110); }

// --- The list's record ---

void CProjectArray::SerializeAll(CVexoArchive& ar) {
    const bool withFieldRecords = !InSnapshot(*this, ar);
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(GetSize());
        if (withFieldRecords) WriteListFieldRecords(*this, ar, true);
        for (CBaseData* d : *this) ar << static_cast<CProject*>(d)->ListText;
        if (ar.Above(133) && ValueListCount > 0) StoreValueLists(*this, ar);
        return;
    }

    // The projects held are forgotten, not deleted.
    FirstRoot = nullptr;
    ForgetTail();
    Clear();
    OutlineChanged = true;
    int32_t projects = 0;
    ar >> projects;
    if (projects < 0) projects = 0;
    ar.CheckCount(projects, 1);
    if (withFieldRecords) ReadListFieldRecords(*this, ar, true);
    std::wstring text;
    for (int32_t i = 0; i < projects; ++i) {
        ar >> text;
        auto* p = static_cast<CProject*>(NewElement());
        p->ListText = text;
        Add(p);
    }
    if (ar.Above(133) && ValueListCount > 0) LoadValueLists(*this, ar);
}

// --- Values the fields offer ---

std::vector<std::wstring> CProjectArray::TransportTemplates() {
    std::vector<std::wstring> names;
    const std::wstring folder = Options().GetTransportDir();
    if (folder.empty()) return names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(PathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        const std::wstring name = TextOf(it->path().filename());
        if (name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), L".ptr")) names.push_back(name);
    }
    // The order of the folder's entries is the file system's; by name the
    // choices stay where they were between two looks.
    std::sort(names.begin(), names.end());
    return names;
}

int CProjectArray::GetValueCount(int field) {
    if (IsTextField(field)) {
        const std::vector<std::wstring>* values = GetValueList(field - kFirstTextField);
        return values ? static_cast<int>(values->size()) : 0;
    }
    switch (field) {
        case kFieldAreas: {
            CVexoDocBase* doc = GetReachableDoc();
            return doc ? doc->Areas().GetSize() : 0;
        }
        case kFieldPlaceType: return 5;
        case kFieldBarType: return 7;
        case kFieldAlap:
        case kFieldSchedule: return 2;
        case ProjectField::Import:
        case ProjectField::Export: return static_cast<int>(TransportTemplates().size());
        default: return CHierArray::GetValueCount(field);
    }
}

bool CProjectArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    if (IsTextField(field)) {
        const auto& values = ValueListOf(*this, field - kFirstTextField);
        if (index < 0 || static_cast<size_t>(index) >= values.size()) throw CInvalidArgException("no such value");
        text = values[static_cast<size_t>(index)];
        return true;
    }
    switch (field) {
        case kFieldAreas: {
            CVexoDocBase* doc = GetReachableDoc();
            if (!doc || index < 0 || index >= doc->Areas().GetSize()) throw CInvalidArgException("no such area");
            text = static_cast<CArea*>(doc->Areas().GetAt(index))->Code;
            return true;
        }
        case kFieldPlaceType: text = CTask::GetPlaceTypeText(index); return true;
        case kFieldBarType: text = CTask::GetBarTypeText(index); return true;
        case kFieldAlap: text = index == 0 ? L"ASAP" : L"ALAP"; return true;
        case kFieldSchedule:
            text = TextMode->Numeric ? Format(L"%d", index) : LoadResString(index == 0 ? 641 : 642);
            return CHierArray::GetValueText(field, index, text, flag);
        case ProjectField::Import:
        case ProjectField::Export: {
            const std::vector<std::wstring> names = TransportTemplates();
            if (index >= 0 && static_cast<size_t>(index) < names.size()) text = names[static_cast<size_t>(index)];
            return CHierArray::GetValueText(field, index, text, flag);
        }
        default: return CHierArray::GetValueText(field, index, text, flag);
    }
}

bool CProjectArray::IsFieldShown(int field, CFieldDef* def) {
    const CVexoData& options = Options();
    if (def && options.IsGroupHidden(def->Group)) return false;
    if (options.IsFieldHidden(DataType::Project, field)) return false;
    if (IsTaskOnlyField(field)) return false;
    // The yes/no fields, the three budget records and the second symbols.
    if ((field >= 267 && field <= 330) || (field >= ProjectField::FirstBudget && field <= ProjectField::LastBudget) ||
        (field >= 411 && field <= 420))
        return false;
    if ((field >= 401 && field <= 410) || !def) return true;
    return (def->Flags & FieldBit::Shown) != 0;
}

// --- Columns and table ---

void CProjectArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, bool brief) {
    DefaultColumnsOf(columns, brief,
                     {{1, 40}, {13, 40}, {14, 100}, {34, 60}, {35, 60}, {57, 50}, {71, 50}, {85, 50}, {88, 50}});
}

void CProjectArray::GetCreateTableSql(std::wstring& text) {
    text = L"CREATE TABLE " + SqlIdentifier(GetTableName()) +
           L" (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL, PROJ_TYPE INTEGER NULL, UserId VARCHAR(255), Opened "
           L"DATETIME, Saved DATETIME, Reserved DATETIME, ProjMessage VARCHAR(255), PRIMARY KEY (PROJ_ID))";
}

// --- The project's answer to a date ---

TimeValue CProject::AdjustDate(TimeValue) {
    SummaryTask.pArray = &Tasks;
    return SummaryTask.AdjustDate(StatusTime);
}

}  // namespace lumora
