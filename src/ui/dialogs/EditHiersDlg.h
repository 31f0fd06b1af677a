// The hierarchy editor: the outline of one hierarchical collection in a
// tree whose items are renamed, added, removed, reordered, indented and
// outdented; OK writes the names, makes the new elements, removes the
// deleted ones with their subtrees and rebuilds the outline from the tree,
// as one step. A task outline that would make the links loop is refused
// with a message and leaves the document as it was.
#pragma once

#include <string>

#include "ui/dialogs/VexoDlg.h"

namespace lumora {

class CHierArray;
class CHierTree;
class CVexoDoc;

class CEditHiersDlg : public CVexoDlg {
public:
    static constexpr int kTemplate = 360;
    enum : int { IdTree = 102, IdExpandAll = 105, IdCollapseAll = 106, IdReverseSelected = 107, IdReverseAll = 108 };

    CEditHiersDlg(wxWindow* parent, CVexoDoc* doc, CHierArray* collection);

    CHierTree* Tree() const { return m_tree; }
    // Applies the tree to the collection (one step); false when nothing was
    // applied (a looping outline, a failure, no document).
    bool ApplyTree();
    // The message shown for a looping outline, and the failures; tests
    // read them.
    std::wstring LastMessage;

private:
    void Fill();
    void ExpandAll(bool expand);

    CVexoDoc* m_doc;
    CHierArray* m_collection;
    int m_nameField = -1;
    CHierTree* m_tree = nullptr;
};

}  // namespace lumora
