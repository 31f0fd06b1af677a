// The captions of the project and effort record types: strings 110 and
// 33973 name a unit and the calculation rows, so these two have their own.
#pragma once

namespace lumora {

constexpr int kProjectTypeCaption = 190043;
constexpr int kEffortTypeCaption = 190044;

}  // namespace lumora
