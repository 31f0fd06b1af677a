#include "model/core/Globals.h"

namespace lumora {

std::atomic<int> CalendarCacheBypass{0};
bool ExchangeUniqueIds = false;
bool ExchangeNumeric = false;
bool ServerIdProtection = true;
int DecimalsOverride = -1;
bool StructureChanged = false;
bool DocumentChangedFlag = false;
bool CompareDrawing = false;
bool MatrixSummaryMode = false;
bool IdExchangeMode = false;
bool StampSuspended = false;
bool TextImportMode = false;
bool ICalendarImportUnderWay = false;
std::atomic<uint64_t> UsageItemsDestroyed{0};
std::atomic<bool> ObjectsCreated{false};
std::atomic<bool> ObjectsDeleted{false};
bool ServerOpenMode = false;
bool ImportMode = false;
bool CopyWithoutServerIds = false;

bool StorageText = false;
bool ExchangeText = false;
bool ProjectXmlText = false;
thread_local bool FormulaText = false;
bool Grouping = true;
bool UnitNames = true;
wchar_t PercentSign = L'%';
bool SortText = false;
bool EditTextMode = false;
bool FormulaEditMode = false;
bool PlaceByUniqueIdMode = false;

bool XmlSettingsWriting = false;
bool ChangeStamping = true;
bool PlainProjectXml = false;
bool FormulasOff = false;
std::wstring ProgramDateFormat = L"%d.%m.%y";

wchar_t LanguageDecimalMark = L'.';

std::wstring DecimalSeparator = L",";
std::wstring MoneyDecimalSeparator = L",";
std::wstring CurrencySymbol = L"\u20AC";

}  // namespace lumora
