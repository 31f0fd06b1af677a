// The time table as the view part's chart of view kind 3.
#include "views/timetable/TimeTable.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

void CTimeTable::ResetValueFields() {
    // The fields were the old type's: the defaults, or a base view's.
    CurrentField = -1;
    Settings.RemoveAllFields();
    AdoptBaseDocumentSettings();
    LayoutFieldButtons();
}

bool CTimeTable::CellClipboardCommand(bool copy, bool paste) {
    if (paste) PasteFromClipboard();
    else if (copy) CopySelectedCell();
    return true;
}

bool CTimeTable::CellPasteEnabled(bool& enabled) {
    enabled = IsSelectedCellEditable();
    return true;
}

bool CVexoViewPart::ReadTimeTableSettings(CTimeTable& into) {
    if (CTimeTable* table = TimeTableIfMade()) {
        if (table == &into) return false;
        into.BackgroundFill = table->BackgroundFill;
        into.Data = table->Data;
        into.Settings = table->Settings;
        return true;
    }
    return ReadKeptSettings(ChartKind::TimeTable, into);
}

namespace {
const CChartRegistrar kTimeTableKind(ChartKind::TimeTable, ChartMakerFor<CTimeTable>(CVexoViewPart::IdTimeTable, nullptr, [](CTimeScale& chart, bool read) {
                                                                if (!read) static_cast<CTimeTable&>(chart).AdoptBaseDocumentSettings();
                                                            }));
}  // namespace

}  // namespace lumora
