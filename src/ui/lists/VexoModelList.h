// The outlook bar's model page: the model documents of the model folder as
// a tree. A model is read when it is first expanded and then shows its
// categories (tasks, task pools, places, resources, calendars, supply pools,
// milestones, views) with their elements in their outlines. A double click
// applies the selection: a model opens as itself or as a new project that
// starts today; a category or an element is copied into the active
// document.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/treectrl.h>

namespace lumora {

class CBaseData;
class CDocView;
class CVexoDoc;
class CVexoModelList2;

// The model folder with a trailing slash: the option, or where an options
// file read without one puts it while no options file exists; empty when
// neither is known.
std::wstring ModelFolder();

class CVexoModelList : public wxTreeCtrl {
public:
    enum : int { kOpenFolder = 33961 };
    CVexoModelList(CVexoModelList2* page, wxWindow* parent);

    void FillList();
    // Reads the model of a top-level item and lists its categories; an
    // already read model stays as it is.
    void LoadItem(const wxTreeItemId& item);
    // The top-level item of a model, by its file name.
    wxTreeItemId ModelItem(const std::wstring& name) const;
    // The first item below `parent` with the text.
    wxTreeItemId Child(const wxTreeItemId& parent, const std::wstring& text) const;
    void ApplySelected();

private:
    void AddCategories(const wxTreeItemId& model, CVexoDoc& doc);
    void OnExpanding(wxTreeEvent& event);
    void OnActivated(wxTreeEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    CVexoModelList2* m_page;
};

class CVexoModelList2 : public wxPanel {
public:
    enum : int { IdTree = 904, kChooseFolder = 33753, kApply = 33806, kNone = 33812 };
    explicit CVexoModelList2(wxWindow* parent);

    CVexoModelList* List = nullptr;

    // What the page asks of the frame and the application.
    std::function<std::vector<std::wstring>()> ModelNames;
    // The model's document, read first when `load`; null when it is not
    // read or cannot be.
    std::function<CVexoDoc*(const std::wstring& name, bool load)> Model;
    // A double click on a model, on an element of a read model (a view
    // comes as `view`, anything else as `element`).
    std::function<void(const std::wstring& name)> ApplyModel;
    std::function<void(CVexoDoc& model, CBaseData* element, CDocView* view)> ApplyElement;
    // A double click on a category of a read model: its data-type code (47:
    // the views).
    std::function<void(CVexoDoc& model, int code)> ApplyCategory;
    std::function<void()> Reload;
    std::function<bool(std::wstring& folder)> AskFolder;
    std::function<void(const std::wstring& folder)> FolderChosen;
};

}  // namespace lumora
