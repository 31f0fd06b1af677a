// Pieces of SQL text built from names and values.
#pragma once

#include <string>

namespace lumora {

// A table or column name as a delimited identifier: in square brackets, a
// closing bracket inside doubled.
std::wstring SqlIdentifier(const std::wstring& name);
// A text value as a string literal with every single quote doubled; NULL
// and integers (an optional minus sign and digits) stand bare.
std::wstring SqlLiteral(const std::wstring& value);
// The table statement of the collections whose rows join two tasks of a
// project (links, pole spaces, supply pools).
std::wstring LinkTableSql(const std::wstring& tableName);

}  // namespace lumora
