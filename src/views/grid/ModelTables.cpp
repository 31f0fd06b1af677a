#include "views/grid/ModelTables.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "document/VexoDoc.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridTable.h"
#include "model/core/Types.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/timescale/GanttData.h"
#include "views/timescale/TimeScale.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
// The table of a part of the type in the document, as a view part makes it.
class ModelPart : public IGridViewPart {
public:
    ModelPart(CVexoDoc& doc, int type) : m_doc(doc), m_type(type) {}
    CVexoDoc* GetPartDocument() override { return &m_doc; }
    int GetPartDataType() override { return m_type; }

private:
    CVexoDoc& m_doc;
    int m_type;
};

struct LeadingColumn {
    int field, width;
};
constexpr LeadingColumn kPlannerColumns[] = {
    {TaskField::Name, 160},       {TaskField::Place, 150},        {TaskField::TaskPoolName, 90},
    {TaskField::EarlyStart, 70},  {TaskField::EarlyFinish, 70},   {TaskField::PlanDur, 50},
    {TaskField::Predecessors, 80}, {TaskField::ActDurPct, 50},
};
}  // namespace

std::vector<int> PlannerTaskFields() {
    std::vector<int> fields;
    for (const LeadingColumn& c : kPlannerColumns) fields.push_back(c.field);
    return fields;
}

int LeadWithPlannerColumns(CVexoDoc& doc, CVexoViewPart& part) {
    ModelPart host(doc, DataType::Task);
    CGridTable table;
    table.Part = &host;
    table.PrepareDataType(false);
    CArrayOfGridColumnArrays& sets = table.GetLayout().GetTypeSheets(DataType::Task);
    CBaseArray* tasks = table.GetDataArray();
    if (sets.IsEmpty() || !tasks) {
        table.Part = nullptr;
        return 0;
    }
    CGridColumnArray& set = sets.GetAt(0);
    const CGridColumnArray before = set;
    set.RemoveAll();
    // The row header stays first.
    if (!before.IsEmpty()) set.AddColumn(tasks, before.GetAt(0).FieldId, before.GetAt(0).Width);
    // Wide enough for a name and a place's whole path ("Building A>Floor 1").
    for (const LeadingColumn& c : kPlannerColumns) set.AddColumn(tasks, c.field, c.width);
    int lead = before.IsEmpty() ? 0 : before.GetAt(0).Width;
    for (size_t k = 0; k < 3; ++k) lead += kPlannerColumns[k].width;
    for (int i = 1; i < before.GetSize(); ++i) {
        const int field = before.GetAt(i).FieldId;
        if (set.FindField(field) < 0) set.AddColumn(tasks, field, before.GetAt(i).Width);
    }
    part.Document = &doc;
    part.KeepTableSettings(table);
    part.Document = nullptr;
    table.Part = nullptr;
    return lead;
}

// A scratch Gantt chart from the kind's maker: the table names no chart.
std::unique_ptr<CTimeScale> ScratchGantt() {
    const CChartMaker* maker = ChartMakerOf(ChartKind::Gantt);
    return std::unique_ptr<CTimeScale>(maker ? maker->Make() : nullptr);
}

void NameBarsByTheirTasks(CVexoViewPart& part) {
    std::unique_ptr<CTimeScale> chart = ScratchGantt();
    if (!chart) return;
    chart->ViewPart = &part;
    static_cast<CGANTTData&>(*chart->GetTimeScaleData()).BarTextField[0] = TaskField::Name;
    part.KeepChartSettings(ChartKind::Gantt, *chart);
    chart->ViewPart = nullptr;
}

void DrawEveryLink(CVexoViewPart& part) {
    std::unique_ptr<CTimeScale> chart = ScratchGantt();
    if (!chart) return;
    auto& data = static_cast<CGANTTData&>(*chart->GetTimeScaleData());
    part.ReadGanttSettings(data, chart->BackgroundFill);
    chart->ViewPart = &part;
    // Conflicting, without free float and the others.
    data.LinkShowBits = 7;
    data.ShowLinks = 1;
    part.KeepChartSettings(ChartKind::Gantt, *chart);
    chart->ViewPart = nullptr;
}

void AddModelTables(CVexoDoc& doc) {
    const size_t shown = doc.Views.size();
    CVexoViewPart probe;
    probe.Document = &doc;
    for (const DataTypeChoice& choice : probe.GetDataTypeChoices(nullptr, false)) {
        ModelPart host(doc, choice.DataType);
        CGridTable table;
        table.Part = &host;
        table.PrepareDataType(false);
        const CArrayOfGridColumnArrays& sets = std::as_const(table.GetLayout()).GetTypeSheets(choice.DataType);
        // The row header alone would empty every table that takes it.
        if (!table.GetDataArray() || sets.IsEmpty() || sets.GetAt(0).GetSize() < 2) continue;
        auto view = std::make_unique<CVexoView>();
        CVexoViewPart* part = view->GetViewPart(0);
        part->DataType = choice.DataType;
        part->Document = &doc;
        // Named as the part's strip names the type.
        part->GetDataTypeCaption(view->ViewName);
        if (view->ViewName.empty()) view->ViewName = choice.Text;
        part->KeepTableSettings(table);
        part->Document = nullptr;
        table.Part = nullptr;
        doc.Views.push_back(std::move(view));
    }
    doc.PropertyRecord.SetProperty(kShownBaseViewsKey, std::to_wstring(shown));
}

bool CopyShownBaseViews(CVexoDoc& doc, CVexoDoc& base) {
    std::wstring text;
    if (!base.PropertyRecord.FindProperty(kShownBaseViewsKey, text, true)) return doc.CopyViewsFrom(base);
    const size_t shown = std::min(base.Views.size(), static_cast<size_t>(std::max(0L, std::wcstol(text.c_str(), nullptr, 10))));
    if (&doc == &base || shown == 0) return false;
    std::vector<CDocView*> states;
    for (size_t v = 0; v < shown; ++v) states.push_back(base.Views[v].get());
    return doc.RestoreViews(nullptr, states);
}

}  // namespace lumora
