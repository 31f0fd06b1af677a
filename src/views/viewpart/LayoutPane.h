// The properties pane shows a table's layout when one of its sheets is
// chosen or its tab pressed.
#pragma once

namespace lumora {

class CGridTable;
class CVexoDoc;

// The document becomes the frame's current one and the pane lists the
// table's layout; nothing without a frame.
void ShowLayoutInPane(CGridTable& table, CVexoDoc* doc);

}  // namespace lumora
