// The base documents of every interface language.
#pragma once

#include <filesystem>
#include <functional>

#include "model/records/FormControl.h"

namespace lumora {

class CVexoDoc;

// Writes the base document of each language into the folder, with the forms
// given. With the folder of the language tables ("lang/"), each is written
// while its language's string tables are loaded, so that the names of its
// views, tables, columns and holidays are that language's; English is
// built in. `addViews` puts the stored views into each (WriteBaseDocument).
// A table that cannot be read raises.
void WriteLanguageBaseDocuments(const std::filesystem::path& folder, const FormControlList* forms,
                                const FormPageLists* pages, const std::filesystem::path& languages,
                                const std::function<void(CVexoDoc&)>& addViews);

}  // namespace lumora
