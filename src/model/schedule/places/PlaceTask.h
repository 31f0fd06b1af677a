// A task's quantity on one place of the location tree: the amount, the
// durations, hours and costs the task has there and the span it takes on
// that place. Owned by its task (CTask::PlaceTasks); the project's place-task
// list only answers their catalogue.
#pragma once

#include <cstdint>

#include "model/records/BaseHier.h"
#include "model/core/Values.h"

namespace lumora {

class CPlace;
class CTask;

class CPlaceTask : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CPlaceTask)
public:
    static constexpr int kFieldCount = 21;

    CPlaceTask() = default;
    explicit CPlaceTask(CTask* task) : Task(task) {}

    // The amounts, durations, hours and costs, the three times and the place
    // id; loading finds the place by that id in the task's document.
    void Serialize(CVexoArchive& ar) override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldCount() override { return kFieldCount; }
    void GetFieldDef(int field, CFieldDef* def) override;
    std::wstring& GetFieldCaptionRef(int field) override;
    double GetFieldValue(int field, double* out = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;
    // Fields 10 to 17; the dates are computed, other fields are ignored.
    bool SetFieldText(int field, std::wstring& text) override;
    TimeValue GetStart() override { return EarlyStart; }
    TimeValue GetFinish() override { return EarlyFinish; }
    // Kind 1: the owning task; kind 7: the place.
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int a = 0,
                            int b = -1) override;
    CCalendarRecord* GetCalendarRecord() override;

    // The place of LocationID in the task's document; null when gone.
    CPlace* GetPlace();
    // The part of the field's value that falls into [from, to] (both 0: the
    // whole value), in the share of the place task's working time there.
    double GetPeriodValue(int field, double& out, TimeValue from, TimeValue to, CObject* context = nullptr);

    // Shares the task's planned and actual values among its place tasks in
    // the proportion of their planned amounts.
    static void SpreadTaskValues(CTask& task);

    CTask* Task = nullptr;    // not owned
    CPlace* Place = nullptr;  // not owned; a cache of LocationID
    int32_t LocationID = -1;
    CNumber PlanAmount;
    CNumber ActAmount;
    CPeriod PlanDur;
    CPeriod ActDur;
    CNumber PlanHour;
    CNumber ActHour;
    CCurrency PlanCostAll;
    CCurrency ActCostAll;
    TimeValue EarlyStart = 0;
    TimeValue ActMoment = 0;
    TimeValue EarlyFinish = 0;
};

// The catalogue of place tasks (data type 36); it holds no elements.
class CPlaceTaskArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CPlaceTaskArray)
public:
    CPlaceTaskArray();
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetTypeCode() override { return 36; }
    std::wstring GetTableName() override { return L"PlaceTask"; }
    // A place task owned by the list, numbered from the list's counter.
    CBaseData* NewElement() override;
    // Field 0 and 1, the place, the planned amount, hours and duration.
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override;
    // The list's caption.
    static int CaptionId() { return 34542; }
};

}  // namespace lumora
