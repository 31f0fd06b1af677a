// A field's text read or set in a text form the caller names, whatever form
// it stands in; the form is the caller's again afterwards, also when the
// call throws.
#pragma once

#include <string>

#include "model/core/Globals.h"

namespace lumora {

class CBaseData;

int FieldTextIn(CBaseData& element, int field, std::wstring& text, const TextForm& form);
bool SetFieldTextIn(CBaseData& element, int field, std::wstring& text, const TextForm& form);

}  // namespace lumora
