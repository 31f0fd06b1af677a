// The outlook bar's sample page: the sample project files of the sample
// folder; a double click opens one, the context menu opens the folder.
#pragma once

#include <functional>
#include <string>

#include <wx/treectrl.h>

namespace lumora {

class CVexoSampleList : public wxTreeCtrl {
public:
    static constexpr int kOpenFolder = 33961;
    explicit CVexoSampleList(wxWindow* parent, int id = 908);

    // Opens a sample file (the frame's open of a chosen file).
    std::function<void(const std::wstring& path)> OpenFile;

    // One item per "*.vxd" file of the sample folder; none when the folder
    // does not exist.
    void FillList();
    // The sample folder with a trailing slash.
    static std::wstring Folder();
    // The path of an item's file; empty for none.
    std::wstring PathOf(const wxTreeItemId& item) const;
    void OpenItem(const wxTreeItemId& item);
    // Command 33961: the sample folder in the desktop's file manager, only
    // when it exists.
    bool OpenFolder();

private:
    void OnActivated(wxTreeEvent& event);
    void OnRightUp(wxMouseEvent& event);
};

}  // namespace lumora
