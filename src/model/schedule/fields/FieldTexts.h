// Field texts that many records format alike: the field's decimals, dates in
// the list's form, money with the document's symbol, and durations in the
// element's own unit and calendar.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "model/core/Types.h"

namespace lumora {

class CBaseArray;
class CBaseData;

// The list's decimals of the field, at most 16; 2 without a list.
int FieldDecimalsOf(CBaseData& element, int field);
// Empty below 1; else in the list's date form, or the program's.
std::wstring DateTextOf(const CBaseArray* list, TimeValue time);
// The document's currency text, else the program's symbol.
std::wstring CurrencySymbolOf(CBaseData& element);
// An amount of money with the field's decimals and the document's symbol.
std::wstring MoneyTextOf(CBaseData& element, int field, double value);
// A duration in the element's unit through its calendar, with the field's
// decimals.
std::wstring DurationTextOf(CBaseData& element, int field, int64_t seconds);
// A duration typed into a field, read in the element's unit against the
// current value; kept within what a period holds, also below zero.
int64_t ParseDurationOf(CBaseData& element, const std::wstring& text, int64_t current);

// The unit words after quantities, capacities and rates, as the options ask
// for them; none in the exchanges (TextForm::Numeric) or when `plain`.
enum class UnitSuffix { None, Unit, PerDay, PerHour, HoursPerUnit };
std::wstring WithUnitSuffix(std::wstring text, const std::wstring& unit, UnitSuffix suffix, bool plain);
// A price per unit ("/m2") or per hour ("/h").
std::wstring MoneyPerUnitText(std::wstring text, const std::wstring& unit, bool plain);
std::wstring MoneyPerHourText(std::wstring text, bool plain);

// Label parts joined by two blanks.
std::wstring JoinLabelParts(std::initializer_list<std::wstring> parts);

// The user fields that many catalogues number alike (n from 1): texts with
// or without a choice list, numbers, flags with their flag word, and extra
// start or finish dates (which carry their name as the column name).
class CFieldDef;
void FillUserTextField(CFieldDef* def, int n, bool hasChoices);
void FillUserNumberField(CFieldDef* def, int n);
void FillUserFlagField(CFieldDef* def, int n, uint64_t flags);
void FillUserDateField(CFieldDef* def, int n, bool start);

// A style given to a style field of the matching kind; false for a style of
// another kind. A fill given to a bar colours the bar; cached brushes, fonts
// and pens are dropped.
class CBar;
class CDrawing;
class CDrawingSymbol;
class CLine;
class CText;
bool TakeBarStyle(CBar& bar, const CDrawing& style);
// A bar handed to a style asked of a bar field: whole into a bar, as its
// colour into a plain fill.
void GiveBarStyle(const CBar& bar, CDrawing& style);
bool TakeTextStyle(CText& text, const CDrawing& style);
bool TakeLineStyle(CLine& line, const CDrawing& style);
bool TakeSymbolStyle(CDrawingSymbol& symbol, const CDrawing& style);
// The bar style of another element copied onto a bar: its bar whole, or a
// plain fill as the bar's colour; false when it has no fill style.
bool CopyBarStyle(CBar& bar, CBaseData& other);

}  // namespace lumora
