// The document's memo: one RTF text a document. It is kept in the
// document's property record (property "RTFMemo"), which every revision of
// the file reads and writes, and belongs to the settings: a step of the
// settings holds it.
#pragma once

#include <string>

namespace lumora {

class CVexoDoc;

constexpr const wchar_t* kMemoProperty = L"RTFMemo";

std::wstring DocumentMemo(const CVexoDoc& doc);
// An empty memo takes the property away.
void SetDocumentMemo(CVexoDoc& doc, const std::wstring& memo);

}  // namespace lumora
