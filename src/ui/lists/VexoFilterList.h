// The outlook bar's filter page: the model documents of the model folder,
// each with its saved filters. A model is read when it is first expanded;
// a double click on a filter applies it to the active table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/treectrl.h>

class wxAuiNotebook;

namespace lumora {

class CQFilterArray;
class CVexoDoc;
class CViewPartCore;

// The conditions of a saved filter put in the place of the part's own,
// taken over by the part's collection. False, and the part as it was, when
// a condition names elements of the model or a field the part's elements
// do not have.
bool ApplyFilterToPart(CViewPartCore& part, const CQFilterArray& set);

class CVexoFilterList : public wxTreeCtrl {
public:
    enum : int { kOpenFolder = 33961, kCaption = 705 };
    explicit CVexoFilterList(wxWindow* parent);

    // The page in the bar, if it was made.
    static CVexoFilterList* InBar(wxAuiNotebook* bar);

    // What the page asks of the frame and the application.
    std::function<std::vector<std::wstring>()> ModelNames;
    // The model's document, read first when `load`; null when it is not
    // read or cannot be.
    std::function<CVexoDoc*(const std::wstring& name, bool load)> Model;
    // A double click on a saved filter.
    std::function<void(const CQFilterArray& set)> Apply;

    void FillList();
    // Reads the model of a top-level item and lists its filters; an already
    // read model stays as it is.
    void LoadItem(const wxTreeItemId& item);
    // The item under `parent` with the text (the root when not ok).
    wxTreeItemId Child(const wxTreeItemId& parent, const std::wstring& text) const;
    // The saved filter of the item, or null.
    const CQFilterArray* FilterOf(const wxTreeItemId& item) const;
    void ApplyItem(const wxTreeItemId& item);

private:
    void AddFilters(const wxTreeItemId& model, CVexoDoc& doc);

    bool m_filling = false;
};

}  // namespace lumora
