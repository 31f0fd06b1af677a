// The project: its settings and member lists.
#pragma once

#include <memory>
#include <string>

#include "model/Actuals.h"
#include "model/BaseHier.h"
#include "model/Effort.h"
#include "model/LinkArray.h"
#include "model/PlaceArray.h"
#include "model/ResArray.h"
#include "model/Target.h"
#include "model/Task.h"
#include "model/TaskArray.h"
#include "model/WeekTask.h"

namespace lumora {

class CProject : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CProject)
public:
    CProject();
    ~CProject() override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;
    CProject* Proj() override { return this; }

    // A sub-project of a combined document.
    bool IsSubProjectOfDocument() const { return SubProjectNo > 0 || !File.empty(); }

    std::wstring Code;
    std::wstring Name;
    std::wstring File;
    int32_t SubProjectNo = 0;
    int32_t ProjType = 0;
    bool IsSubProject = false;
    bool InCalculation = false;
    // Calculation is suspended while set.
    bool CalcSuspended = false;
    // The deepest outline level of the project's tasks.
    int32_t MaxOutlineLevel = 0;

    CResArray Assignments;
    CActualsArray Actuals;
    // The project's own place list; a project read in from another file
    // holds a copy of the document's places in it.
    CPlaceArray Places;
    CEffortArray Efforts;
    CWeekTaskArray WeekTasks;

    // --- Member lists ---
    CTaskArray Tasks;
    CLinkArray Links;
    // The supplies of the project; each is tied to its task through the
    // task's own list.
    CBaseArray Supplies;
    CTgtArray Targets;
    // The task that stands for the whole project; not in the task list.
    CTask SummaryTask;

    // --- Settings and state the tasks and links read ---
    // The time up to which progress is reported.
    TimeValue StatusTime = 0;
    // The base date of the scheduling run: tasks that nothing else dates
    // start there.
    TimeValue ProjectStart = 0;
    // The latest finish the project allows; 0 = none.
    TimeValue FinishLimit = 0;
    // Cleared whenever a fixed start or finish is set.
    bool StateFlag = false;
    // Set while the project is filled from the ERP service.
    bool MirvoLoading = false;
    // The ERP numbers of removed links, each once.
    CVexoUIntArray MirvoDeletedLinkIds;

    // --- Links ---
    // The embedded summary task, with its owner list pointed at the tasks.
    CTask* GetSummaryTask();
    // Adds a link after its checks; a refused link is deleted (false).
    bool AddLink(CLink* link, bool withUndo = false, bool resetLoopMarks = true, bool silentDuplicate = true,
                 bool askAndReport = false, bool checkDuplicates = true);
    // Whether the link must be refused: its ends lie in one parent chain or
    // it would close a loop. The list is left as it was.
    bool AttachLink(CLink* link);
    // Rebuilds the link list of one task (null: every task) from the
    // project's links, dropping links that break the rules.
    void BuildTaskLinks(CTask* task = nullptr);
    // Takes a link out of the list for good: the successor's asked flags,
    // its ERP number recorded once, the link destroyed.
    void DeleteLink(CLink* link);
    // For each link of the source, a copy that ends at the new task instead.
    void CopyLinksOfTask(CTask* source, CTask* newTask);
    bool HasLinks(const CTask* task) const;
    // Schedules the supplies of one task (null: all).
    void CalcSupplies(CTask* task);
    // Resolves the chain references stored in the tasks' properties.
    void ResolveLoadedReferences();
    // The later of the finish limit and the summary task's MustFinish.
    TimeValue GetFinishLimit(bool moveToWorkTime);
    // Whether a task reaches `target` along outgoing links, its parent chain,
    // its sub-tree and its place successor.
    bool Reaches(CTask* from, const CTask* target) const;
};

class CProjectArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CProjectArray)
public:
    CProjectArray();
    int GetTypeCode() override { return DataType::Project; }
    std::wstring GetTypeName() override { return L"Proj"; }
    std::wstring GetTableName() override { return L"Proj"; }
    CBaseData* NewElement() override;
    CProject* GetProject(int index) const { return static_cast<CProject*>(GetAt(index)); }
};

}  // namespace lumora
