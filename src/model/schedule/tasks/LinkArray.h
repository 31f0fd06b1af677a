// The link list of a project: owns its links, describes the link fields to
// views and exchanges, and answers whether two tasks are linked.
#pragma once

#include <string>
#include <vector>

#include "model/records/BaseHier.h"

namespace lumora {

class CLink;
class CTask;

constexpr int kLinkFieldCount = 22;

namespace db {
class CRowset;
class CConnection;
}  // namespace db

class CLinkArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CLinkArray)
public:
    // The rows of the "Link" table of that project, each through the
    // project's link checks.
    void LoadFromDatabase(db::CRowset& rows, int projectId);
    CLinkArray();
    ~CLinkArray() override;

    CLink* GetLink(int i) const;

    // --- Slots of the collection ---
    void GetFieldDef(int field, CFieldDef* def) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    bool IsFieldShown(int field, CFieldDef* def) override { (void)def; return field != 9; }
    int GetTypeCode() override { return DataType::Link; }
    std::wstring GetTypeName() override { return L"Link"; }
    std::wstring GetTableName() override { return L"Link"; }
    void GetClassName(std::wstring& text) override { text = L"CLinkArray"; }
    CBaseData* NewElement() override;
    // Links are added without outline links: the list keeps them in
    // insertion order only.
    int Add(CBaseData* element) override { return CBaseArray::Add(element); }
    // The list's undo image.
    void SerializeState(CVexoArchive& ar) override;

    // The list's caption string.
    static constexpr int kCaptionId = 621;

    // --- Operations ---
    // In every link, an end with the old task's id becomes the new task.
    void ReplaceTask(const CTask* oldTask, CTask* newTask);
    // Removes the active links whose two ends both lie in the set.
    void RemoveLinksBetween(const CBaseDataList& tasks);
    // Removes the links that are not active; with `show` reports them.
    void RemoveInvalidLinks(bool show);
    // Whether the two tasks are linked, directly, as place neighbours, or
    // (deep) through a chain of links or a sub-task of b.
    static bool AreLinked(CTask* a, CTask* b, CBaseDataPtrArray& visited, bool deep);

private:
    // Takes a removed link out: its successor's asked flags, its service id
    // recorded once, the link destroyed.
    void DiscardLink(CLink* link, bool successorFlags);
};

}  // namespace lumora
