// The language resources: string tables addressed by numeric identifier.
// English is built in; another language's table is loaded at start-up from
// resources/lang/<language>/strings.txt and takes precedence.
#pragma once

#include <string>

namespace lumora {

// The text of a string identifier; empty when no table has it.
std::wstring LoadResString(int id);
bool HasResString(int id);

// Loads a table file ("id<TAB>text" lines, "#" comments, \n \t \\ escapes)
// over the built-in English one; answers false when the file cannot be read.
bool LoadStringTable(const std::string& path);
// Drops a loaded table: only the built-in English texts remain.
void ResetStringTable();
// Sets or replaces one text (tests and configuration overrides).
void SetResString(int id, const std::wstring& text);

}  // namespace lumora
