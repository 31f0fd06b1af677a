#include "model/core/Globals.h"

namespace lumora {

std::atomic<int> CalendarCacheBypass{0};
ScopedGlobal<bool> ExchangeUniqueIds{false};
ScopedGlobal<bool> ServerIdProtection{true};
ScopedGlobal<int> DecimalsOverride{-1};
ScopedGlobal<bool> CompareDrawing{false};
ScopedGlobal<bool> MatrixSummaryMode{false};
ScopedGlobal<bool> IdExchangeMode{false};
ScopedGlobal<bool> StampSuspended{false};
ScopedGlobal<bool> TextImportMode{false};
ScopedGlobal<bool> ICalendarImportUnderWay{false};
ScopedGlobal<bool> ServerOpenMode{false};
ScopedGlobal<bool> ImportMode{false};
ScopedGlobal<bool> CopyWithoutServerIds{false};

ScopedGlobal<TextForm> TextMode{TextForm{}};
thread_local ScopedGlobal<bool> FormulaText{false};
ScopedGlobal<wchar_t> PercentSign{L'%'};
ScopedGlobal<bool> PlaceByUniqueIdMode{false};

ScopedGlobal<bool> XmlSettingsWriting{false};
ScopedGlobal<bool> ChangeStamping{true};
ScopedGlobal<bool> PlainProjectXml{false};
ScopedGlobal<bool> FormulasOff{false};
std::wstring ProgramDateFormat = L"%d.%m.%y";

ScopedGlobal<wchar_t> LanguageDecimalMark{L'.'};

ScopedGlobal<std::wstring> DecimalSeparator{L","};
ScopedGlobal<std::wstring> MoneyDecimalSeparator{L","};
ScopedGlobal<std::wstring> CurrencySymbol{L"\u20AC"};

}  // namespace lumora
