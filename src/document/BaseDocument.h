// The base document that new documents copy their calendars and field
// settings from, made from the model rather than kept as a binary file.
#pragma once

#include <functional>
#include <string>

#include "model/records/FormControl.h"

namespace lumora {

// Writes a base document: one project on a Monday-to-Friday calendar, a
// 24/7 calendar, and the field definitions of every collection. A failure
// raises the file exception. Given forms, the document carries them, so
// that the form view of a new document has pages to show.
// `addViews`, when given, puts the stored views into the document before
// it is written.
class CVexoDoc;
void WriteBaseDocument(const std::wstring& path, const FormControlList* forms = nullptr,
                       const FormPageLists* pages = nullptr,
                       const std::function<void(CVexoDoc&)>& addViews = nullptr);

}  // namespace lumora
