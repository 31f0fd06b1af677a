// The outlook bar's style page: the option palettes of lines, texts, fills
// (twice: as an element's fill and as its second fill) and symbols, each
// entry drawn as a sample. A double click gives the selected rows of the
// active table the style (with Ctrl the following rows the following
// styles); the page edits, adds, deletes and reorders entries, and reads
// and writes the style text file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/treectrl.h>

#include "ui/ribbon/StyleGallery.h"

class wxImageList;

namespace lumora {

class CDrawing;
class CVexoStyleList2;

class CVexoStyleList : public wxTreeCtrl {
public:
    enum : int { kImport = 34586, kExport = 505 };
    // The headings in their order; each lists one palette.
    enum class Heading { Lines, Texts, Fills, SecondFills, Symbols };
    CVexoStyleList(CVexoStyleList2* page, wxWindow* parent);
    ~CVexoStyleList() override;

    void FillList();
    // The selected style's heading and palette index; false on a heading or
    // without a selection.
    bool Selected(Heading& heading, int& index) const;
    void Select(Heading heading, int index);
    // The gallery whose style field an entry of the heading goes to.
    static GalleryKind KindOf(Heading heading);
    // The palette's size for the heading.
    static int PaletteSize(Heading heading);
    // The selected style to the selected rows (with `ctrl` the following
    // rows the following styles of the heading).
    void ApplyStyle(bool ctrl);
    // Ctrl+Up / Ctrl+Down: the style changes places with its neighbour;
    // at the end nothing changes and no item stays selected.
    void MoveSelected(int step);
    void ImportStyles();
    void ExportStyles();

private:
    void OnActivated(wxTreeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnRightDown(wxMouseEvent& event);
    wxTreeItemId HeadingItem(Heading heading) const;

    CVexoStyleList2* m_page;
    wxImageList* m_images = nullptr;
};

class CVexoStyleList2 : public wxPanel {
public:
    enum : int { IdTree = 912, kEdit = 33753, kAdd = 33806, kDelete = 33812 };
    explicit CVexoStyleList2(wxWindow* parent);

    CVexoStyleList* List = nullptr;

    // What the page asks of the frame: the styles given to the active
    // table's selected rows as one undo step (`kind`'s field, the palette
    // entries from `first` on, one per row with `ctrl`); a style's editor;
    // a file name for the import (`save` false) or the export.
    std::function<void(GalleryKind kind, int first, bool ctrl)> Apply;
    std::function<bool(CDrawing& style)> EditDrawing;
    std::function<bool(bool save, std::wstring& path)> AskPath;
    // A message for the user.
    std::function<void(const std::wstring& text)> Tell;

    void EditStyle();
    void AddStyle();
    void DeleteStyle();
};

}  // namespace lumora
