// The base document's tables that a table can take its layout from.
#pragma once

#include <vector>

#include "views/MenuModel.h"

namespace lumora {

// The layout menu's base tables: 17000 + k.
constexpr int kBaseLayoutFirst = 17000, kBaseLayoutLast = 17050;

class CGridTable;
class CVexoDoc;
class CVexoViewPart;

// The base document's parts that show the data type and hold a table, in
// view and part order (at most five parts a view); none without a base.
// `picked`: for the planner's own pick, which may take the application's
// base when the document names none.
std::vector<CVexoViewPart*> BaseTableParts(CVexoDoc* doc, int type, bool picked);
// The layout menu's list of them: 17000 + k, "view\type"; empty when the
// table's document has no such base tables.
CMenuNode BaseLayoutMenu(CGridTable& table);

}  // namespace lumora
