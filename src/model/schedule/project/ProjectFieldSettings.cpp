// The user settings of the fields (names, decimals, master switches) that
// a snapshot restore keeps across the load.
#include "model/records/BaseArray.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/core/Globals.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

// The five collections whose field settings the record holds, in its order.
std::array<CBaseArray*, 5> FieldSettingLists(CProject& p) {
    CVexoDocBase* doc = p.Document ? p.Document : p.Tasks.GetReachableDoc();
    auto documentList = [doc](int code) { return doc ? doc->GetDataArray(code, -1) : nullptr; };
    return {&p.Tasks, &p.Assignments, documentList(DataType::TaskPool), documentList(DataType::Resource),
            documentList(DataType::Place)};
}

}  // namespace

void CProject::SaveFieldSettings(CFieldSettingsRecord& record) {
    const auto lists = FieldSettingLists(*this);
    for (size_t k = 0; k < lists.size(); ++k) {
        record.Lists[k].clear();
        CBaseArray* list = lists[k];
        if (!list) continue;
        if (list->FieldFlags.empty()) list->InitFieldDefs();
        const int n = list->GetFieldCount();
        record.Lists[k].reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            CVexoFieldData entry;
            entry.Name = list->GetUserNameRef(i);
            entry.Decimals = DecimalsOverride >= 0 ? DecimalsOverride : list->GetFieldDecimals(i);
            entry.Master = list->GetMasterFieldSetting(i);
            record.Lists[k].push_back(std::move(entry));
        }
    }
}

void CProject::RestoreFieldSettings(const CFieldSettingsRecord& record) {
    const auto lists = FieldSettingLists(*this);
    for (size_t k = 0; k < lists.size(); ++k) {
        CBaseArray* list = lists[k];
        if (!list) continue;
        if (list->FieldFlags.empty()) list->InitFieldDefs();
        const int n = list->GetFieldCount();
        const auto& entries = record.Lists[k];
        for (int i = 0; i < n && static_cast<size_t>(i) < entries.size(); ++i) {
            const CVexoFieldData& entry = entries[static_cast<size_t>(i)];
            if (!entry.Name.empty()) list->MakeUniqueName(i, entry.Name);
            list->SetFieldDecimals(i, std::max(entry.Decimals, 0));
            list->SetMasterFieldSetting(i, entry.Master);
        }
    }
}

}  // namespace lumora
