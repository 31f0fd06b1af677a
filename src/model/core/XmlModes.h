// The switches of the program's own XML under the exchange's names, mapped
// once onto the formatting switches the field texts read.
#pragma once

#include "model/core/Globals.h"

namespace lumora {

// Field texts in the machine form of the exchanges: coded fields as
// numbers, references as ids.
inline bool& XmlWriteMode = ExchangeNumeric;
// Field texts in their stored form: fixed words for booleans, numbers
// without units.
inline bool& XmlReadMode = StorageText;

}  // namespace lumora
