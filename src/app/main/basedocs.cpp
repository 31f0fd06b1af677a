// Writes the base document of every interface language into the folder
// given (a step of the build): "lumora_basedocs FOLDER [TABLES [LANGUAGES]]".
// With the forms' text tables the base documents carry those forms; with the
// folder of the language tables each document is named in its language.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/BaseDocuments.h"
#include "app/Languages.h"
#include "document/BaseDocument.h"
#include "document/VexoDoc.h"
#include "model/core/Types.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/docview/VexoView.h"
#include "views/graph/Graph.h"
#include "views/matrix/Matrix.h"
#include "views/timetable/TimeTable.h"
#include "views/placediagram/PlaceDiag.h"
#include "views/grid/ModelTables.h"
#include "views/viewpart/VexoViewPart.h"
#include "platform/FilePath.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace {
// Names of the views a new document opens on.
constexpr int kPlaceDiagramViewName = 35830;
constexpr int kResourcesViewName = 109;

// The task part's other view kinds show the project before anything is
// chosen: the time table each task's planned hours per week, the matrix
// the tasks' planned hours under their places.
void AddTaskTimeTableAndMatrix(lumora::CVexoViewPart& part) {
    using namespace lumora;
    constexpr int kPlannedHours = TaskField::PlanHour, kWeek = 6, kHoursPreset = CMatrix::IdPresetFirst;
    CTimeTable hours;
    hours.ViewPart = &part;
    hours.Settings.PeriodUnit = kWeek;
    hours.Settings.CumulativeMode = 0;
    hours.AddField(kPlannedHours, 0);
    part.KeepTimeTableSettings(hours);
    // Its columns are the places the tasks stand on, one header level:
    // the copy a matrix takes from the base keeps the level fields.
    CMatrix places;
    places.ViewPart = &part;
    places.SetLevelField(0, DataType::Task, TaskField::Place);
    for (int level = 1; level < CMatrix::kLevelCount; ++level) places.SetLevelField(level, DataType::Task, 0);
    places.LevelCount = 1;
    places.ApplyPreset(kHoursPreset, false);
    part.KeepMatrixSettings(places);
}

// A new document opens on three views: the tasks with their Gantt chart,
// the places with the place diagram, and the resources with the graph of
// their planned and available hours, which a part switched to resources
// takes over.
void AddBaseViews(lumora::CVexoDoc& doc) {
    using namespace lumora;
    auto tasks = std::make_unique<CVexoView>();
    // The task table leads with what a planner reads; the style columns
    // come after. The split falls after the pool's column (the splitter bar
    // takes two pixels of the table), so that the table's edge cuts none of
    // the leading columns.
    const int lead = LeadWithPlannerColumns(doc, *tasks->GetViewPart(0));
    if (lead > 0) tasks->SplitterPos = lead + 2;
    // Its bars carry their tasks' names, and every link has its arrow.
    NameBarsByTheirTasks(*tasks->GetViewPart(0));
    DrawEveryLink(*tasks->GetViewPart(0));
    AddTaskTimeTableAndMatrix(*tasks->GetViewPart(0));
    doc.Views.push_back(std::move(tasks));
    auto places = std::make_unique<CVexoView>();
    places->ViewName = LoadResString(kPlaceDiagramViewName);
    CVexoViewPart* part = places->GetViewPart(0);
    part->DataType = 7;
    part->ViewKind = 8;
    part->TasksByLocation = true;
    // A flowline chart that reads at a glance: each pool its colour, the
    // pools in the legend, every link, the target and actual lines ready
    // for the first Set Target and progress, the tasks' names on their
    // lines.
    CPlaceDiag flowlines;
    flowlines.ViewPart = part;
    flowlines.TakePlannerLook();
    part->KeepPlaceDiagSettings(flowlines);
    if (CProject* project = doc.GetProject(0)) project->DefaultTask.PlaceText = 1;
    doc.Views.push_back(std::move(places));
    auto resources = std::make_unique<CVexoView>();
    resources->ViewName = LoadResString(kResourcesViewName);
    CVexoViewPart* pools = resources->GetViewPart(0);
    pools->DataType = DataType::Resource;
    pools->ViewKind = 4;
    CGraph hours;
    hours.ViewPart = pools;
    hours.ApplyPreset(14201, false);
    pools->KeepGraphSettings(hours);
    doc.Views.push_back(std::move(resources));
    // Behind them, the tables that new and reset tables take their
    // layouts from; new documents do not show them.
    AddModelTables(doc);
}
}  // namespace

int main(int argc, char** argv) {
    using namespace lumora;
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s FOLDER [TABLES [LANGUAGES]]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    try {
        FormControlList forms;
        FormPageLists pages;
        if (argc >= 3)
            for (const char* name : {"Link.txt", "Task.txt", "Project.txt"}) {
                const std::filesystem::path table = std::filesystem::path(argv[2]) / name;
                std::ifstream in(table, std::ios::binary);
                if (!in) throw std::runtime_error("cannot read " + table.string());
                const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                ParseFormTable(FromUtf8(bytes), forms, pages);
            }
        WriteLanguageBaseDocuments(folder, argc >= 3 ? &forms : nullptr, argc >= 3 ? &pages : nullptr,
                                   argc == 4 ? std::filesystem::path(argv[3]) : std::filesystem::path(), AddBaseViews);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "base documents: %s\n", e.what());
        return 1;
    }
    return 0;
}
