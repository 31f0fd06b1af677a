#include "document/BaseDocument.h"

#include "document/VexoDoc.h"

namespace lumora {

void WriteBaseDocument(const std::wstring& path) {
    CVexoDoc doc;
    doc.OnNewDocument();
    doc.CreateDefaultProject();
    doc.InitFieldDefs();
    doc.SaveToPath(path, nullptr);
}

}  // namespace lumora
