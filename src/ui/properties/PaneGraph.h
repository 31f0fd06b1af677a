// The graph whose series or chart settings the properties pane shows.
#pragma once

namespace lumora {

class CBaseData;
class CGraph;
class CGridTable;

// The graph of the table's part when the element is one of its series or
// its chart settings; null for any other element. Edits of these are steps
// of the view part, not of the document's elements.
CGraph* GraphShowingSettings(CBaseData* element, CGridTable* table);

}  // namespace lumora
