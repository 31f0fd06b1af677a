// Hands the records their face of the formula evaluator (FormulaLanguage.h).
// A project and a document call it when they are made, so that every program
// that holds one evaluates the records' calculated fields; calling it again
// does nothing.
#pragma once

namespace lumora {

void UseScheduleFormulas();

}  // namespace lumora
