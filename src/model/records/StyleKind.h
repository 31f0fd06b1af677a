// The style kinds that GetStyleOf and SetStyleOf take: which of an object's
// styles a painter or a style copy asks for. They are no field numbers,
// though the fill's kind is the base style field's number.
#pragma once

namespace lumora {

namespace StyleKind {
enum : int { Fill = 8, Bar = 17, Text = 18, Line = 19, Symbol = 332 };
}  // namespace StyleKind

}  // namespace lumora
