// The document view's own menu (a right click between its parts) and the
// note rows it switches, and what the frame lends the view for them: its
// commands and their states, and the steps the undo buttons' lists chose.
#pragma once

#include <functional>

#include <wx/gdicmn.h>

#include "views/CommandTable.h"
#include "views/MenuModel.h"

namespace lumora {

class CVexoView;

// Installed by the frame; without them the view's menu runs and asks the
// view's own commands only, and an undo takes one step.
struct ViewFrameHooks {
    // A command through the frame's routing; false when nothing took it.
    std::function<bool(int id)> Run;
    // The command's state as the frame shows it; false for none.
    std::function<bool(int id, CCmdUI& ui)> State;
    // The steps the undo (redo) buttons' lists chose, the largest (-1:
    // none); asking sets every list back to one step.
    std::function<int(bool redo)> TakeUndoCount;
};
void SetViewFrameHooks(ViewFrameHooks hooks);

// The steps one undo (redo) command takes: what the lists chose, else one.
int TakeRibbonUndoCount(bool redo);

// The header (footer) note row shows on screen: the view's switch and the
// options' note-rows switch (33727) are both on.
bool HeaderRowShown(const CVexoView& view);
bool FooterRowShown(const CVexoView& view);
// Commands 33649 and 33650: the row on or off, one view step; a row
// switched on brings the options' note rows on with it.
void ToggleNoteRow(CVexoView& view, bool header);

// Menu 137: the parts' layout and order, the note rows and Duplicate View
// (where the user level shows it), each with its state.
CMenuNode BuildViewMenu(CVexoView& view);
void ShowViewMenu(CVexoView& view, wxPoint at);

}  // namespace lumora
