// The assignment list of a project: it owns the project's assignments, gives
// them ids, describes their 263 fields, links every assignment to its
// resource by code and keeps the task chains when assignments are
// duplicated or dropped.
#pragma once

#include <string>
#include <vector>

#include "model/records/BaseHier.h"

namespace lumora {

class CRes;
class CResourcePoolArray;
class CTgtArray;
class CVexoArchive;

namespace db {
class CRowset;
class CConnection;
}  // namespace db

class CResArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CResArray)
public:
    // The rows of the "Res" table of project 0 whose task is in the
    // project, chained to their tasks in row order.
    void LoadFromDatabase(db::CRowset& rows);
    static constexpr int kFieldCount = 263;
    static constexpr int kFirstText = 75;
    static constexpr int kFirstNumber = 105;
    static constexpr int kFirstBool = 135;
    static constexpr int kFirstStart = 201;

    CResArray();
    ~CResArray() override;

    int GetTypeCode() override { return DataType::Assignment; }
    std::wstring GetTypeName() override { return L"Res"; }
    void GetClassName(std::wstring& text) override;
    std::wstring GetTableName() override { return L"Resource"; }
    int GetFieldCount() override { return kFieldCount; }
    CBaseData* NewElement() override;
    // Assignments are chained by their tasks, not by the outline: they are
    // added without linking.
    int Add(CBaseData* element) override { return CBaseArray::Add(element); }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override;
    void GetFieldDef(int field, CFieldDef* def) override;
    bool IsFieldShown(int field, CFieldDef* def) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    void GetCreateTableSql(std::wstring& text) override;
    // The text fields offer the value lists of the document's resources.
    // The document's resource pool lends the value lists.
    CBaseArray* ValueListOwner() override;
    // Whether field may show source: false when the chain of linked fields,
    // through this list and the project's tasks, comes back to a field it
    // has passed.
    bool IsSourceFieldAllowed(int field, int source) override;

    // The project's tasks keep one state image of everything that hangs on
    // them, the assignments included.
    void SerializeState(CVexoArchive& ar) override;

    CRes* GetRes(int index) const;
    int GetFirstTextField() const { return kFirstText; }

    // Links every assignment to the resource whose code it names (null when
    // none does) and widens the resources' planned spans by the
    // assignments' dates. Every caller matches on the code (-1).
    void LinkToResourcePools(int selector = -1);
    // Raised by loading and appending: CreateMissingPools checks the
    // assignments' resources and lowers it.
    bool PoolCheckPending = false;
    // Removes and deletes every assignment without a task.
    void RemoveInvalidAssignments();
    // A copy of the assignment, added and chained right behind it on its
    // task.
    CRes* DuplicateAssignment(CRes* source);
    // A loaded assignment joins the end of its task's chain; one without a
    // task leaves the list and is deleted (false).
    bool AppendToTask(CRes* res);
    // Every assignment's plan becomes its target block and the values of
    // its item of the current target, the item made when missing.
    void UpdateTargets(CTgtArray& targets);

private:
    CResourcePoolArray* DocumentPool() const;
    // The collection of the project's tasks, when the document has one.
    CBaseArray* TaskList() const;
};

}  // namespace lumora
