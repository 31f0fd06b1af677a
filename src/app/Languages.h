// The interface languages: per language its folder of tables under the
// program's "lang/", the section tag of the configuration files and the
// names of its forms and base documents.
#pragma once

#include <span>
#include <string>

namespace lumora {

struct CLanguageRow {
    int Command;
    const wchar_t* Code;  // the folder, and what the options store
    const wchar_t* Tag;
    const wchar_t* Forms;
    const wchar_t* BaseDoc;
    const wchar_t* QumoBaseDoc;
    const wchar_t* SupplyBaseDoc;
};

std::span<const CLanguageRow> Languages();
// The row of a command or of a stored code (case ignored); null when none.
const CLanguageRow* FindLanguage(int command);
const CLanguageRow* FindLanguage(const std::wstring& code);

}  // namespace lumora
