// The text export of the outside scheduling product: one tab-separated
// file per table, in the product's single-byte code page, with dates as
// "dd.mm.yy HH:MM". The import mapping ("Brinta.txt") says which file holds
// which table and which field each of its columns feeds:
//
//   TaskPool=JWAKTKAT.TXT;Code;Name
//
// The whole set of tables comes into the document as one undo step of the
// whole model, or not at all: a missing or damaged file is told with its
// name and the document stays as it was.
#pragma once

#include <string>
#include <vector>

namespace lumora {
class CBaseArray;
class CVexoDoc;
}  // namespace lumora

namespace lumora::brinta {

// Reads the files the mapping entries name for `typeName` from `folder`
// (which ends in a separator) into the collection. With `update`, a line
// whose key matches an element changes that element instead of adding
// one. Raises projxml::Refusal naming the file for a file that is missing,
// too short, too large, named outside the folder, or has a line of too
// many columns; elements already read stay (the caller puts the document
// back).
void ImportTextFiles(CVexoDoc& doc, CBaseArray& list, const std::wstring& folder,
                     const std::vector<std::wstring>& entries, const std::wstring& typeName, bool update);

struct ImportResult {
    bool ok = false;
    std::wstring error;
};

// The tables in their order (places, task pools, resources, event pools,
// tasks, assignments, links, then the events onto the assignments), the
// relinking and the run, as one undo step of the whole model.
ImportResult ImportBrintaText(CVexoDoc& doc, const std::wstring& folder, const std::vector<std::wstring>& mapping);

}  // namespace lumora::brinta
