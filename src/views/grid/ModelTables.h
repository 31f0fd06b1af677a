// The model tables of a base document: a view for each data type a table
// can show, its table holding that type's default column set, so that a
// new or reset table of any type finds a layout to take.
#pragma once

#include <vector>

namespace lumora {

class CVexoDoc;
class CVexoViewPart;

// The fields a planner reads first, in the order a new document's task
// table leads with them: name, place, pool, start, finish, duration,
// predecessors and % complete.
std::vector<int> PlannerTaskFields();

// Gives the document's task part a table that leads with the planner's
// fields (each once, kept at its width where the default set has it), the
// default set's other columns after them in their order. Answers the width
// of the row header and the name, place and pool columns, for a split that
// shows them whole.
int LeadWithPlannerColumns(CVexoDoc& doc, CVexoViewPart& part);

// Appends the model views behind the document's views. A type whose
// default set would hold no field column gets none.
void AddModelTables(CVexoDoc& doc);

// Gives the part's Gantt chart bars that carry their task's name.
void NameBarsByTheirTasks(CVexoViewPart& part);

// Gives the part's Gantt chart every kind of link: a chart's own default
// draws only links with free float, so a chain linked finish-to-start
// showed no arrow at all.
void DrawEveryLink(CVexoViewPart& part);

// The key of the document property that says how many of a base
// document's views a new document shows; the model views come after.
inline constexpr const wchar_t* kShownBaseViewsKey = L"ShownBaseViews";

// A new document's views from its base: those the base shows, not its
// model views; false when none could be made (the document keeps its own).
bool CopyShownBaseViews(CVexoDoc& doc, CVexoDoc& base);

}  // namespace lumora
