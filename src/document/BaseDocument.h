// The base document that new documents copy their calendars and field
// settings from, made from the model rather than kept as a binary file.
#pragma once

#include <string>

namespace lumora {

// Writes a base document: one project on a Monday-to-Friday calendar, a
// 24/7 calendar, and the field definitions of every collection. A failure
// raises the file exception.
void WriteBaseDocument(const std::wstring& path);

}  // namespace lumora
