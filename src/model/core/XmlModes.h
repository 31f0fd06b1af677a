// The marks of the text form that the program's own XML sets, under the
// exchange's names.
#pragma once

#include "model/core/Globals.h"

namespace lumora {

// Field texts in the machine form of the exchanges: coded fields as
// numbers, references as ids.
constexpr auto XmlWriteMode = &TextForm::Numeric;
// Field texts in their stored form: fixed words for booleans, numbers
// without units.
constexpr auto XmlReadMode = &TextForm::Storage;

}  // namespace lumora
