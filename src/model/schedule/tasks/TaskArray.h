// The task list of a project: owns the project's tasks, keeps them in an
// outline and offers the structural operations of commands, importers and
// merges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/core/TextUtil.h"

namespace lumora {

class CTask;
class CTaskPool;
class CTgtArray;

namespace db {
class CRowset;
class CConnection;
}  // namespace db

class CTaskArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CTaskArray)
public:
    // The rows of the exchange database's "Task" table of project 0, each a
    // new task; an id that stands twice raises db::CDbError.
    void LoadFromDatabase(db::CRowset& rows);
    CTaskArray();
    ~CTaskArray() override;

    CTask* GetTask(int i) const;
    CTask* RootTask() const;

    // --- Slots of the collection ---
    int GetTypeCode() override { return DataType::Task; }
    std::wstring GetTypeName() override { return L"Task"; }
    std::wstring GetTableName() override { return L"Task"; }
    void GetClassName(std::wstring& text) override { text = L"CTaskArray"; }
    CBaseData* NewElement() override;
    // Unlinks the task, deletes its sub-tasks and takes it out of the array
    // without destroying it.
    void RemoveItem(CBaseHier* item, bool recordUndo) override;
    // The undo image of the whole plan of the project.
    void SerializeState(CVexoArchive& ar) override;

    // --- Field catalogue (TaskFieldCatalogue.cpp) ---
    void GetFieldDef(int field, CFieldDef* def) override;
    // Whether the user level and the options offer the field.
    bool IsFieldShown(int field, CFieldDef* def) override;
    // The drop-down choices of a field; an index outside the list answers
    // false with an empty text.
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetGridColumns(columns, false); }
    // The value lists of the user texts are built from the tasks' texts as
    // they load; the task list's record in a file has none.
    bool StoresValueLists() const override { return false; }
    // A project's task list borrows the document's task pool lists.
    CBaseArray* ValueListOwner() override;
    // The default columns of a task table; the short form has the first
    // column only.
    void GetGridColumns(std::vector<DefaultColumn>& columns, bool shortForm);

    static constexpr int kCaptionId = 106;

    // --- Structure ---
    // Gives the task this list as owner and links it into the outline.
    CTask* InsertTask(CTask* task, CBaseHier* before, CBaseHier* after, bool recordUndo, bool defaultStart);
    // Deletes a task with everything that hangs on it; false for a task
    // protected from deletion.
    bool DeleteTask(CTask* task, bool undo);
    void DeleteMarkedTasks();
    CTask* DuplicateTask(CTask* source, CTask* parent, bool copyLinks);
    void CopyTaskTree(CTask* newTask, CTask* source, bool keepProgress);
    bool CanOutdent(CTask* task);
    bool CanIndent(CTask* a, CTask* b);
    bool CanMoveUnder(CTask* parent, CTask* task, CTask* after);
    // Task pools and places by the tasks' codes.
    void AssignTaskPools();
    void AssignPlaces(bool codeOnly, bool assign);
    // Links from the predecessor texts a table import left: each part a
    // unique id, or a task as a table shows it ("FS 1.2  Name  place"),
    // found among the imported tasks first.
    void BuildLinksFromText(const std::vector<CTask*>& imported = {});
    // Stores the plan of every task as the current target.
    void SaveTargets(CTgtArray& targets);
    void ClearLinkMarks();
    // The first task without a place whose server id is the text.
    CTask* FindUnplacedByServerId(const std::wstring& text) const;
    // The element names of the procurement XML with their task fields.
    int GetProcurementFields(std::vector<std::pair<std::wstring, int>>& list) const;

    // While set, DeleteTask only marks tasks; DeleteMarkedTasks deletes them.
    bool DeferDeletion = false;
    // Raised by loading and appending: CreateMissingPools checks the tasks'
    // task pools and lowers it.
    bool PoolCheckPending = false;
    // The ERP numbers of deleted tasks, each once.
    CVexoUIntArray MirvoDeletedTaskIds;
    // Each task's RefreshStoredNumbers, sub-tasks before their parents.
    void RefreshStoredNumbers();
    // Every field shows six decimals.
    bool SixDecimals = false;

private:
    // The project's tasks in outline order, the choices of the predecessor
    // and successor fields; rebuilt when asked or when the list changed.
    const std::vector<CTask*>& LinkChoices(bool rebuild);
    std::vector<CTask*> m_linkChoices;
    uint64_t m_linkChoicesMembership = ~0ULL;
    uint64_t m_linkChoicesOutline = ~0ULL;
    // Set once the catalogue builds its definitions: from then on
    // visibility follows the user level rather than the stored flags.
    bool m_defsStarted = false;

    // Destroys the sub-trees of the roots (outline order) with everything
    // that hangs on them; `doomed` lists every task of them.
    void DestroyTrees(const std::vector<CTask*>& roots, const std::vector<CTask*>& doomed);
    // Takes the task's efforts, week tasks and supplies out of the
    // project's lists into `dead`, and empties the task's own lists.
    void RemoveDependents(CTask* task, std::vector<CBaseData*>& dead);
};

}  // namespace lumora
