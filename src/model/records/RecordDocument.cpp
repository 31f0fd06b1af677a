#include "model/records/RecordDocument.h"

namespace lumora {

namespace {

CDocumentLink g_activeDocument;

}  // namespace

CDocumentLink ActiveDocument() { return g_activeDocument; }
void SetActiveDocument(CDocumentLink doc) { g_activeDocument = doc; }

}  // namespace lumora
