// Values typed into cells: the editor over a cell, and the commit that
// records the value as an actual of the row's task for exactly the cell's
// period, the task's field then holding the sum of its actuals.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <filesystem>

#include "document/VexoDoc.h"
#include "model/core/Types.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Time.h"
#include "platform/AppFolders.h"
#include "platform/DelimitedText.h"
#include "platform/Messages.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/CellEdit.h"
#include "views/timetable/TimeTable.h"

namespace lumora {

namespace {

constexpr int kActualsCaption = 837;
// A typed number longer than this is no number a planner types.
constexpr size_t kLongestNumber = 40;

// The text without blanks and no-break spaces.
std::wstring Compact(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text)
        if (!std::iswspace(c) && c != 0xA0) out += c;
    return out;
}

}  // namespace

bool CTimeTable::CanEditPeriodValue(CBaseData& element, int field, int unit) {
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    if (field <= 0) return false;
    // Of assignments and week tasks every field.
    if (type == DataType::Assignment) return dynamic_cast<CRes*>(&element) != nullptr;
    if (type == DataType::WeekTask) return dynamic_cast<CWeekTask*>(&element) != nullptr;
    // Of a resource only the available pieces, in periods of its own unit.
    if (type == DataType::Resource) {
        auto* resource = dynamic_cast<CResourcePool*>(&element);
        return resource && resource->IsPeriodEditable(field, unit < 2 ? Settings.PeriodUnit : unit);
    }
    if (type != DataType::Task || !dynamic_cast<CTask*>(&element)) return false;
    switch (field) {
        case 53: case 58: case 72: case 92: case 97: case 111: return true;
        default: return (field >= 237 && field <= 266) || (field >= 431 && field <= 460);
    }
}

bool CTimeTable::CheckPeriodText(const std::wstring& text, std::wstring& error) {
    const std::wstring t = Compact(text);
    if (t.empty()) return true;
    std::wstring number = t;
    if (number.front() == L'*' || number.front() == L'+') number.erase(0, 1);
    bool ok = !number.empty() && number.size() <= kLongestNumber;
    if (ok) {
        std::wstring dotted = number;
        std::replace(dotted.begin(), dotted.end(), L',', L'.');
        wchar_t* end = nullptr;
        errno = 0;
        const double v = std::wcstod(dotted.c_str(), &end);
        ok = end && *end == 0 && errno != ERANGE && std::isfinite(v);
    }
    if (!ok) error = Format(L"\"%s\" is not a number.", text.substr(0, 60));
    return ok;
}

const CTimeTable::DrawnCell* CTimeTable::CellAt(float x, float y) const {
    for (const DrawnCell& c : Cells)
        if (!c.Group && x >= c.Rect.X - 2 && x < c.Rect.X + c.Rect.Width && y >= c.Rect.Y &&
            y < c.Rect.Y + c.Rect.Height)
            return &c;
    return nullptr;
}

std::wstring CTimeTable::ValueTextOf(CBaseData& element) {
    // The value as it is, not rounded to the shown decimals: a commit of the
    // untouched text changes nothing. The period's own record when it has
    // one: what was typed there.
    double value = GetPeriodValue(EditField, element, EditStart, EditFinish);
    if (CActuals* record = FindCellActual(element)) value = record->Value.GetValue();
    std::wstring text;
    if (value != 0 && value != NoValue) CNumber(value).Format(text, 9, false, true);
    while (text.find(L'.') != std::wstring::npos && !text.empty() && (text.back() == L'0' || text.back() == L'.'))
        text.pop_back();
    return text;
}

bool CTimeTable::OpenCellEditor(float x, float y) {
    const DrawnCell* cell = CellAt(x, y);
    if (!cell || !Table || !IsDocumentEditable()) return false;
    CBaseData* element = Table->IsDataRow(cell->Row) ? Table->GetRowObject(cell->Row) : nullptr;
    const CGraphField* band = GetFieldOfBand(cell->Band);
    if (!element || (ViewPart && !ViewPart->CanEdit(element)) ||
        !CanEditPeriodValue(*element, cell->FieldNo, band ? UnitOfField(*band) : Settings.PeriodUnit))
        return false;
    // The double click selects the cell it opens.
    if (const int n = ShownFieldCount(); n > 0) {
        SelectionAnchor = 0;
        SelectedTime = cell->Start + 1;
        SelectedBand = cell->Row * n + cell->Band;
    }
    EditRow = cell->Row;
    EditField = cell->FieldNo;
    EditStart = cell->Start;
    EditFinish = cell->Finish;
    // The week task's switches commit at once instead of opening the editor.
    if (auto* weekTask = dynamic_cast<CWeekTask*>(element)) {
        bool isSwitch = false;
        const std::wstring next = WeekTaskSwitchText(*weekTask, EditField, EditStart, EditFinish, isSwitch);
        if (isSwitch) {
            std::wstring error;
            RecordPeriodValue(EditRow, EditField, EditStart, EditFinish, next, error);
            Redraw();
            return true;
        }
    }
    const std::wstring text = ValueTextOf(*element);
    const float x1 = TimeToX(EditStart), x2 = TimeToX(EditFinish);
    ShowCellEditor(RectF{x1, cell->Rect.Y, x2 - x1, cell->Rect.Height}, text, text, true);
    return true;
}

void CTimeTable::ShowCellEditor(const RectF& rect, const std::wstring& opened, const std::wstring& text,
                                bool selectAll) {
    if (!CellEdit) {
        // Several lines inside, one shown: the arrows then stay the
        // editor's for the toolkit instead of moving the focus on.
        CellEdit = new CCellEdit(this, 102,
                                 wxTE_MULTILINE | wxTE_DONTWRAP | wxTE_NO_VSCROLL | wxTE_PROCESS_ENTER |
                                     wxTE_PROCESS_TAB | wxTE_CENTRE | wxBORDER_NONE);
        CellEdit->Hide();
        // The cells' own letters.
        if (ViewFont.IsOk()) CellEdit->SetFont(ViewFont);
        CellEdit->Owner = [this](GridKey key, GridMods mods) { OnEditorKey(key, mods); };
    }
    CellEdit->Enable();
    CellEdit->SetSize(static_cast<int>(rect.X), static_cast<int>(rect.Y), static_cast<int>(rect.Width),
                      static_cast<int>(rect.Height));
    CellEdit->SetColors(*wxBLACK, *wxWHITE);
    EditOpenedText = opened;
    CellEdit->ChangeValue(wxString(text.c_str()));
    CellEdit->Show();
    CellEdit->SetFocus();
    if (selectAll) CellEdit->SelectAll();
    else CellEdit->SetInsertionPointEnd();
    CellEdit->ShowPosition(CellEdit->GetInsertionPoint());
    CellEditOpen = true;
}

void CTimeTable::OnEditorKey(GridKey key, GridMods mods) {
    // A key posted before the edit ended finds nothing to end.
    if (!CellEditOpen) return;
    // Ctrl+Up/Down would step the table's row height under the open edit.
    if (mods.ctrl && (key == GridKey::Up || key == GridKey::Down)) return;
    if (const int code = WxOfEndingKey(key)) HandleTableKey(code, mods.ctrl, mods.shift);
}

void CTimeTable::HideCellEditor() {
    CellEditOpen = false;
    if (CellEdit) CellEdit->EndFor(*this);
}

bool CTimeTable::CommitCellEdit() {
    // Only an open editor commits: its last text is not written again.
    if (!CellEditOpen || !CellEdit) return false;
    const std::wstring text = CellEdit->GetValue().ToStdWstring();
    HideCellEditor();
    if (text == EditOpenedText) return false;
    std::wstring error;
    const bool done = RecordPeriodValue(EditRow, EditField, EditStart, EditFinish, text, error);
    if (!error.empty()) CellEdit->Tell([error] { ShowErrorMessage(error); });
    Redraw();
    return done;
}

void CTimeTable::RemoveRecord(CProject& project, std::vector<CActuals*>& own, CActuals*& record, CBaseData& element,
                              int field) {
    const int at = project.Actuals.IndexOf(record);
    if (at >= 0) project.Actuals.RemoveAt(at);
    own.erase(std::remove(own.begin(), own.end(), record), own.end());
    delete record;
    record = nullptr;
    SetCurrentObject(nullptr);
    element.SetFieldValue(field, 0);
}

bool CTimeTable::RecordPeriodValue(int row, int field, TimeValue start, TimeValue finish, const std::wstring& text,
                                   std::wstring& error) {
    if (!Table || row < 0 || row >= Table->GetRowCount() || !Table->IsDataRow(row)) return false;
    CBaseData* element = Table->GetRowObject(row);
    auto* task = dynamic_cast<CTask*>(element);
    auto* res = dynamic_cast<CRes*>(element);
    if (auto* weekTask = dynamic_cast<CWeekTask*>(element)) {
        if (!CanEditPeriodValue(*element, field, UnitOfFieldNo(field)) || !CheckPeriodText(text, error)) return false;
        return RecordWeekTaskValue(*weekTask, field, start, finish, text, wxGetKeyState(WXK_CONTROL));
    }
    if (auto* resource = dynamic_cast<CResourcePool*>(element)) {
        if (!CanEditPeriodValue(*element, field, resource->AvailPeriod) || !CheckPeriodText(text, error)) return false;
        return RecordResourceValue(*resource, field, start, finish, text);
    }
    const int unit = UnitOfFieldNo(field);
    if ((!task && !res) || !CanEditPeriodValue(*element, field, unit)) return false;
    if (!CheckPeriodText(text, error)) return false;
    CProject* project = ProjectOf(element);
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!project || !doc) return false;
    // What differs between tasks and assignments: the look-up, the seeding,
    // the element's own list, the redistribution and the sum.
    std::vector<CActuals*>& own = task ? task->ActualsList : res->CActualsList;
    auto find = [&] {
        return task ? project->Actuals.FindTaskActual(task, start, finish, field)
                    : project->Actuals.FindAssignmentActual(res, start, finish, field);
    };
    auto distribute = [&] {
        if (task) project->DistributeActualsToTasks();
        else project->DistributeActualsToAssignments();
    };
    auto sum = [&] {
        if (task) return task->SumActuals(field);
        double value = 0;
        int state = 0;
        bool flag = false;
        return res->SumActuals(field, value, 0, 0, state, flag);
    };
    // The element and the project's actuals change together: one step.
    CEditCommit step(doc);
    step.Object(element);
    step.Collection(&project->Actuals);
    // A first entry spreads the plan value over the element's periods first.
    if (!element->IsInIdList(field) && element->GetFieldValue(field) != 0 && element->GetFieldValue(field) != NoValue) {
        if (task) project->Actuals.BuildTaskActuals(task, field, unit);
        else project->Actuals.BuildAssignmentActuals(res, field, unit);
        AddUniqueUInt(element->ActualFieldsForWrite(), static_cast<uint32_t>(field));
        distribute();
    }
    CActuals* record = find();
    if (Compact(text).empty()) {
        if (record) {
            RemoveRecord(*project, own, record, *element, field);
            distribute();
        }
    } else {
        const int kind = task ? CActuals::KindTask : CActuals::KindAssignment;
        if (!record) {
            record = project->Actuals.AddActual(element, kind, field, start, finish, 0);
            AddUniqueUInt(element->ActualFieldsForWrite(), static_cast<uint32_t>(field));
            if (std::find(own.begin(), own.end(), record) == own.end()) own.push_back(record);
        }
        record->Field = field;
        record->ActualOwnerKind = kind;
        record->Value.Parse(text);
    }
    element->SetFieldValue(field, sum());
    step.Push(kActualsCaption);
    return true;
}

bool CTimeTable::RecordWeekTaskValue(CWeekTask& weekTask, int field, TimeValue start, TimeValue finish,
                                     const std::wstring& text, bool sameDays) {
    CProject* project = ProjectOf(&weekTask);
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!project || !doc) return false;
    // A week task of kind 1, or a period its own week gives no working time,
    // records nothing.
    if (weekTask.GetFieldValue(12) == 1) return false;
    if (weekTask.DayPeriodSet.Week.Days[0].WorkSeconds > 0 && weekTask.DayPeriodSet.Week.GetWorkTime(start, finish) <= 0)
        return false;
    const int unit = UnitOfFieldNo(field);
    CEditCommit step(doc);
    step.Object(&weekTask);
    step.Collection(&project->Actuals);
    std::vector<CActuals*>& own = weekTask.CActualsList;
    // The plan of the amount and the duration goes out over the periods on
    // their first entry.
    if ((field == 15 || field == 17) && !weekTask.IsInIdList(field) && weekTask.GetFieldValue(field) != 0 &&
        weekTask.GetFieldValue(field) != NoValue) {
        project->Actuals.BuildWeekTaskActuals(&weekTask, field, unit);
        for (CBaseData* d : project->Actuals)
            if (auto* a = static_cast<CActuals*>(d); a->WeekTask == &weekTask && a->Field == field &&
                                                      std::find(own.begin(), own.end(), a) == own.end())
                own.push_back(a);
        AddUniqueUInt(weekTask.ActualFieldsForWrite(), static_cast<uint32_t>(field));
    }
    // Ctrl held: a record on the same days matches too.
    CActuals* record = weekTask.FindPeriod(start, finish, field, !sameDays);
    auto remove = [&] {
        RemoveRecord(*project, own, record, weekTask, field);
        project->DistributeActualsToWeekTasks();
    };
    // Any entry into the durations means one.
    const std::wstring value = field == 17 || field == 18 ? std::wstring(L"1") : text;
    if (Compact(text).empty()) {
        if (record) remove();
    } else if (!record) {
        record = project->Actuals.AddActual(&weekTask, CActuals::KindWeekTask, field, start, finish, 0);
        own.push_back(record);
        AddUniqueUInt(weekTask.ActualFieldsForWrite(), static_cast<uint32_t>(field));
        record->Value.Parse(value);
    } else {
        CNumber next = record->Value;
        next.Parse(value);
        // A zero takes the record away, but on-schedule keeps its zero.
        if (next.GetValue() == 0 && field != 102) {
            remove();
        } else {
            record->Field = field;
            record->ActualOwnerKind = CActuals::KindWeekTask;
            record->Value = next;
        }
    }
    weekTask.SetFieldValue(field, weekTask.CalcPeriodValue(field, 0, 0));
    step.Push(kActualsCaption);
    return true;
}

int CTimeTable::UnitOfFieldNo(int field) const {
    for (const auto& f : Settings.Fields)
        if (f->FieldNo == field) return UnitOfField(*f);
    return Settings.PeriodUnit;
}

bool CTimeTable::RecordResourceValue(CResourcePool& resource, int field, TimeValue start, TimeValue finish,
                                     const std::wstring& text) {
    // The resource's records live in the project whose run hands them out.
    CProject* project = resource.Proj();
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!project || !doc) return false;
    // Only a whole period of the resource's own unit.
    TimeValue periodStart = 0, periodEnd = 0;
    if (!CActualsArray::PeriodOf(resource.AvailPeriod, start, periodStart, periodEnd) || periodStart != start ||
        (periodEnd != finish && periodEnd != finish + 1))
        return false;
    CEditCommit step(doc);
    step.Object(&resource);
    step.Collection(&project->Actuals);
    CActuals* record = project->Actuals.FindResourceActual(&resource, start, finish, field);
    // The records are the period's pieces; the resource's own availability
    // stays what every other period shows, so neither the sum nor a
    // removal writes it.
    if (Compact(text).empty()) {
        if (!record) return false;
        const int at = project->Actuals.IndexOf(record);
        if (at >= 0) project->Actuals.RemoveAt(at);
        std::erase(resource.ActualsList, record);
        delete record;
        SetCurrentObject(nullptr);
    } else {
        if (!record) record = project->Actuals.AddActual(&resource, CActuals::KindResource, field, start, finish, 0);
        record->Field = field;
        record->ActualOwnerKind = CActuals::KindResource;
        record->Value.Parse(text);
    }
    project->DistributeActualsToResources();
    step.Push(kActualsCaption);
    return true;
}

std::wstring CTimeTable::WeekTaskSwitchText(CWeekTask& weekTask, int field, TimeValue start, TimeValue finish,
                                            bool& isSwitch) {
    isSwitch = field == 17 || field == 18 || field == 102;
    if (!isSwitch) return std::wstring();
    if (field == 18) return L"1";
    const double value = GetPeriodValue(field, weekTask, start, finish);
    if (value != 0 && value != NoValue) return std::wstring();
    return weekTask.FindPeriod(start, finish, field, false) ? L"1" : L"0";
}

}  // namespace lumora

// --- Text out ---

namespace lumora {

std::wstring CTimeTable::CsvText() { return BandsText(true); }

std::wstring CTimeTable::BandsText(bool csv) {
    if (!Table) return std::wstring();
    const wxSize size = GetClientSize();
    wxBitmap scratch(std::max(size.x, 1), std::max(size.y, 1), 24);
    wxMemoryDC dc(scratch);
    BaseGraphics g(dc);
    PrepareGeometry();
    // The painters in their text mode, over every row.
    const bool machine = MachineText;
    MachineText = true;
    Cells.clear();
    std::vector<std::wstring> scratchLines;
    const int rows = Table->GetRowCount();
    for (int r = 0; r < rows; ++r) {
        if (Table->IsDataRow(r)) DrawDataRow(g, r, &scratchLines, L";");
        else if (Table->GetRowChildren(r)) DrawGroupRow(g, r, Settings.PeriodUnit, &scratchLines, L";");
    }
    MachineText = machine;
    // The CSV in its safe form; the clipboard's text plain, on tabs.
    auto line = [csv](const std::vector<std::wstring>& fields) {
        std::wstring out;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) out += csv ? L';' : L'\t';
            if (csv) AppendDelimitedCell(out, fields[i], L';');
            else
                for (wchar_t c : fields[i]) out += c == L'\t' || c == L'\n' || c == L'\r' ? L' ' : c;
        }
        return out + L"\n";
    };
    std::wstring text;
    // Every unit of the bands has a date line of its own, so that each
    // band's cells stand under their own periods.
    std::vector<int> units;
    for (int band = 0; band < ShownFieldCount(); ++band)
        if (CGraphField* f = GetFieldOfBand(band)) {
            const int unit = UnitOfField(*f);
            if (std::find(units.begin(), units.end(), unit) == units.end()) units.push_back(unit);
        }
    for (int unit : units) {
        CPeriodList periods;
        BuildTimeValues(periods, unit, GetRangeStart(), GetRangeEnd());
        std::vector<std::wstring> fields{UnitLabel(unit)};
        if (csv) fields.push_back(std::wstring());
        for (int k = 0; k + 1 < periods.GetSize(); ++k) fields.push_back(TIME::Format(periods[k].Start, L"%d.%m.%Y"));
        text += line(fields);
    }
    CBaseArray* catalogue = FieldArray();
    for (int r = 0; r < rows; ++r) {
        CBaseData* element = Table->IsDataRow(r) ? Table->GetRowObject(r) : nullptr;
        std::wstring name;
        if (auto* task = dynamic_cast<CTask*>(element)) name = task->Name;
        else if (element) element->GetLabel(name, 0);
        for (int band = 0; band < ShownFieldCount(); ++band) {
            std::vector<std::wstring> fields;
            if (csv) fields.push_back(name);
            std::wstring fieldName;
            CGraphField* f = GetFieldOfBand(band);
            if (f && catalogue && f->FieldNo > 0 && f->FieldNo < catalogue->GetFieldCount())
                catalogue->GetFieldName(f->FieldNo, fieldName);
            // The clipboard's band caption names its unit as well.
            if (!csv && f) fieldName = Format(L"%s ", fieldName) + UnitLabel(UnitOfField(*f));
            fields.push_back(fieldName);
            bool any = false;
            for (const DrawnCell& c : Cells)
                if (c.Row == r && c.Band == band) {
                    fields.push_back(c.Text);
                    any = true;
                }
            if (any) text += line(fields);
        }
    }
    Cells.clear();
    Redraw();
    return text;
}

bool CTimeTable::ExportCsv(const std::wstring& path, std::wstring& error) {
    return WriteFileReplacing(path, EncodeTextFile(CsvText(), true), &error);
}

std::wstring CTimeTable::CsvPath() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    std::wstring name = doc && !doc->PathName.empty() ? std::filesystem::path(doc->PathName).stem().wstring() : L"";
    name = name.empty() ? std::wstring(L"Time table") : name + L" time table";
    for (wchar_t& c : name)
        if (c < 32 || std::wcschr(L"/\\:*?\"<>|", c)) c = L'_';
    while (!name.empty() && name.front() == L'.') name.erase(name.begin());
    if (name.empty()) name = L"Time table";
    const std::wstring folder = AppFolders::FromEnvironment().DataRoot + L"Exports/";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder), ec);
    return folder + name + L".csv";
}

bool CTimeTable::CopyAsText() {
    const std::wstring text = BandsText(false);
    wxClipboardLocker lock;
    if (!lock) return false;
    return wxTheClipboard->SetData(new wxTextDataObject(wxString(text.c_str())));
}

void CTimeTable::OnExportCsv() {
    const std::wstring path = CsvPath();
    std::wstring error;
    if (!ExportCsv(path, error)) {
        ShowMessage(error, Msg::Ok | Msg::IconWarning);
        return;
    }
    OpenTarget(path);
}

}  // namespace lumora
