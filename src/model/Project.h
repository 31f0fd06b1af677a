// The project: its settings and member lists.
#pragma once

#include <memory>
#include <string>

#include "model/Actuals.h"
#include "model/BaseHier.h"
#include "model/Effort.h"
#include "model/ResArray.h"
#include "model/PlaceArray.h"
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
