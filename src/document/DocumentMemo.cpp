#include "document/DocumentMemo.h"

#include "document/VexoDoc.h"

namespace lumora {

std::wstring DocumentMemo(const CVexoDoc& doc) {
    std::wstring memo;
    doc.PropertyRecord.FindProperty(kMemoProperty, memo);
    return memo;
}

void SetDocumentMemo(CVexoDoc& doc, const std::wstring& memo) {
    if (memo.empty()) doc.PropertyRecord.RemoveProperty(kMemoProperty);
    else doc.PropertyRecord.SetProperty(kMemoProperty, memo);
}

}  // namespace lumora
