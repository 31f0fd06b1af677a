#include "document/BaseDocument.h"

#include "document/VexoDoc.h"

namespace lumora {

void WriteBaseDocument(const std::wstring& path, const std::function<void(CVexoDoc&)>& addViews) {
    CVexoDoc doc;
    doc.OnNewDocument();
    doc.CreateDefaultProject();
    doc.InitFieldDefs();
    if (addViews) addViews(doc);
    doc.SaveToPath(path, nullptr);
}

}  // namespace lumora
