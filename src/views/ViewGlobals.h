// Program-wide values of the views that the application sets at start-up.
#pragma once

#include <functional>
#include <string>
#include <vector>

class wxWindow;

namespace lumora {

class CVexoDoc;

// The screen's vertical dots per inch over 96.
float GetScreenScaleFactor();
void SetScreenScaleFactor(float factor);
// Views draw mirrored, right to left.
bool IsRightToLeft();
void SetRightToLeft(bool on);
// Chart views show the element-info band at their bottom.
bool IsElementInfoShown();
void SetElementInfoShown(bool on);
// Whether the user level shows the entry of a key ("ShowTaskInDataTypeMenu"
// ...); every entry is shown until the application installs its answer.
bool IsUserLevelShown(const std::wstring& key);
void SetUserLevelQuery(std::function<bool(const std::wstring&)> query);
// The data-type menu offers the registers ("ShowTextElements").
bool AreRegisterTypesShown();
void SetRegisterTypesShown(bool on);
// The element-name menu offers the field-state columns ("EnableGridFieldState").
bool IsGridFieldStateEnabled();
void SetGridFieldStateEnabled(bool on);

// The model documents that the application has read, in list order (a
// graph takes a model's definition of its data type before the base
// document's); none until the application installs its answer.
std::vector<CVexoDoc*> ModelDocuments();
void SetModelDocumentsQuery(std::function<std::vector<CVexoDoc*>()> query);
// The base document a document's views start from: the document's own
// link when it has one, else the application's base document (null until
// the application installs its answer); never the document itself.
CVexoDoc* BaseDocumentOf(CVexoDoc* doc);
void SetBaseDocumentQuery(std::function<CVexoDoc*()> query);

// The find dialog's last texts go to the settings when it closes; until the
// application installs a store they are dropped.
void SetFindTextStore(std::function<void(const std::wstring& find, const std::wstring& replace)> store);
void StoreFindTexts(const std::wstring& find, const std::wstring& replace);
// Context help: opens a topic of the help book. Until the application sets
// a book (an .htb or .hhp file) nothing opens; tests install a handler.
void SetHelpBook(const std::wstring& path);
void SetHelpTopicHandler(std::function<void(int topic)> handler);
void ShowHelpTopic(int topic);

// The frame's ribbon controls that a view mirrors its settings in (the
// matrix's tolerance, state and decimals boxes and its colours switch):
// the selected item of a combo box (-1 none) and the selection made by a
// view. Both answer false while the ribbon has no such control.
struct RibbonControlAccess {
    std::function<bool(int id, int& selected)> Selected;
    std::function<bool(int id, int item)> Select;
    // A view window that mirrors its settings took the focus: the controls
    // act on it until another does.
    std::function<void(wxWindow* window)> Focused;
};
void SetRibbonControlAccess(RibbonControlAccess access);
bool GetRibbonSelection(int id, int& selected);
bool SelectRibbonItem(int id, int item);
void NoteRibbonViewFocus(wxWindow* window);

}  // namespace lumora
