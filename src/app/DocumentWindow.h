// The document window in the main window's client area.
#pragma once

namespace lumora {

// Makes every main window show its document as a stack of view parts; a
// second call changes nothing.
void InstallDocumentWindow();
// Documents read the views that files and undo steps hold as document
// windows' configurations (null: no views can be read).
void InstallStoredViews(bool on);

}  // namespace lumora
