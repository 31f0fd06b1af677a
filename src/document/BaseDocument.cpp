#include "document/BaseDocument.h"

#include "document/VexoDoc.h"

namespace lumora {

void WriteBaseDocument(const std::wstring& path, const FormControlList* forms, const FormPageLists* pages,
                       const std::function<void(CVexoDoc&)>& addViews) {
    CVexoDoc doc;
    doc.OnNewDocument();
    doc.CreateDefaultProject();
    doc.InitFieldDefs();
    if (forms)
        for (const auto& c : *forms) doc.FormControls.push_back(std::make_unique<CVexoFormControl>(*c));
    if (pages) doc.FormTabNames = *pages;
    if (addViews) addViews(doc);
    doc.SaveToPath(path, nullptr);
}

}  // namespace lumora
