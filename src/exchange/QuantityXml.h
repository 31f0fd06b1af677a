// The schedule and quantities of a building-model take-off product's XML
// file read into a document: schedule and summary tasks with their timings,
// the methods and their quantity lines as efforts, the locations as places,
// resources, task pools, assignments and links; each schedule task's
// quantities go to it or to its child on their place.
#pragma once

#include <string>

namespace lumora {

class CVexoDoc;

namespace qtyxml {

struct ImportOptions {
    // One undo step (an import into an open document).
    bool record = true;
    // The document's projects are emptied first, inside the import's step.
    bool emptyProjects = false;
    // The application's base document: with a stored view, its settings,
    // summary task, name and code go to the first project within the step.
    CVexoDoc* base = nullptr;
};

struct ImportResult {
    bool ok = false;
    int line = 0;        // where the file was refused; 0 when not in the file
    std::wstring error;  // "file, line N: reason"
    int tasks = 0, efforts = 0, places = 0, quantities = 0;
};

// Elements nest at most this deep.
constexpr int kMaxDepth = 10;

// Reads the file into the document's first project as one whole-model
// step. A file the reader refuses (malformed or cut off, a document type,
// deeper than kMaxDepth, a summary task or a location that names itself or
// closes a loop) changes nothing and gives its reason and line.
ImportResult OpenQuantityXML(CVexoDoc& doc, const std::wstring& path, const ImportOptions& options = {});

}  // namespace qtyxml
}  // namespace lumora
