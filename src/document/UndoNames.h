// The names that undo steps are captioned with.
#pragma once

#include <string>

namespace lumora {

class CObject;

// The planner's noun for what a step applies to: a collection answers its
// element kind in the plural, an item its kind; never a class name.
std::wstring DisplayNameOf(CObject* target);
// The noun in the singular ("task") or the plural ("tasks").
std::wstring NounOf(CObject* target, bool plural);

// The caption of a step that a command's caption names after its target:
// "Insert" on the tasks reads "Insert task" for one, "Delete tasks" for
// several; a caption that already says what it works on ("Link" on the
// links, "Calendar" on a calendar) reads as a planner's phrase instead of
// repeating the noun.
std::wstring NamedStepCaption(const std::wstring& caption, CObject* target, bool one);

// Whether a text carries a code name (a word such as "CTaskArray") where a
// planner's word belongs.
bool HasClassName(const std::wstring& text);

}  // namespace lumora
