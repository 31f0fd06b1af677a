// A table's row filters (see GridFilters.h).
#include "views/grid/GridFilters.h"

#include <algorithm>
#include <cwctype>
#include <set>

#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/records/Filter.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/project/Project.h"
#include "platform/DelimitedText.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/CommandTable.h"
#include "views/MenuModel.h"
#include "views/ValueQuestions.h"
#include "views/grid/GridTable.h"
#include "views/grid/TableExchange.h"

namespace lumora {

namespace {
constexpr CFieldDefBits kDateBit = 0x08, kNumberBit = 0x04, kYesNoBit = 0x800, kTextBit = 0x10;
// The caption of the filter questions; the text of no filters; the
// time-range filter and the tree restriction in the list; a file that
// cannot be read.
constexpr int kFilterCaption = 705, kNoFilters = 34010, kTimeRangeText = 555, kTreeText = 34848,
              kBadFilterFile = 39610, kConditionsMenu = 34845, kSubtasksText = 659, kSummaryText = 660,
              kFilterEveryPart = 34387, kFilterEveryPartText = 34973, kFilterFileTypes = 39611;
// A filter file is a few conditions; anything larger is no filter file.
constexpr size_t kMaxFilterFile = 16u << 20;
constexpr const wchar_t* kDateText = L"%d.%m.%y %H:%M";
// A column of the value menus breaks after this many entries.
constexpr int kMenuColumnLength = 30;

bool Editable(CGridTable& t) { return t.GetDocument() && !t.IsDocumentReadOnly(); }

CQFilterArray* FilterSet(CGridTable& t) { return t.Part ? t.Part->GetFilterSet() : nullptr; }

void RefreshRows(CGridTable& t) {
    if (t.Part) t.Part->RefreshFilteredRows();
}

int ColumnField(CGridTable& t, int column) {
    return column >= 0 && column < t.GetColumnCount() ? t.GetColumnFieldId(column) : 0;
}

// The collection whose names the fields of the conditions take.
CBaseArray* FieldArray(CGridTable& t) {
    CBaseArray* a = t.Part ? t.Part->GetFilterFieldArray() : nullptr;
    return a ? a : t.GetDataArray();
}

// A date condition between two times on the column's field.
std::unique_ptr<CQFilter> DateCondition(CGridTable& t, int column, TimeValue from, TimeValue to) {
    auto c = std::make_unique<CQFilter>();
    c->Field = ColumnField(t, column);
    c->Collection = t.GetDataArray();
    c->ValueKind = CQFilter::TypeDate;
    c->Operator = CQFilter::Between;
    c->DateValue = from;
    c->DateValue2 = to;
    c->Value = TIME::Format(from, kDateText);
    c->Value2 = TIME::Format(to, kDateText);
    return c;
}

// The user's text for a text condition; false on cancel.
bool AskConditionText(CGridTable& t, CQFilter& c) {
    CValueQuestion q;
    q.Parent = t.QuestionParent();
    q.Caption = LoadResString(kFilterCaption);
    q.Value = c.Value;
    q.Checked = c.MatchCase;
    if (!AskValue(q)) return false;
    c.Value = q.Value;
    c.MatchCase = q.Checked;
    return true;
}

// The condition goes into the part's set, or (markOnly) marks the rows
// that it would keep, changing neither the set nor the rows.
void FilterOrMark(CGridTable& t, const CQFilter& c, bool markOnly) {
    if (markOnly) {
        CQFilterArray test;
        test.Add(c);
        MarkPassingRows(t, test);
        t.MenuValueCount = 0;
        return;
    }
    if (CQFilterArray* set = FilterSet(t)) set->Add(c);
    RefreshRows(t);
}

// The value of a listed value's "..." entry; false on cancel.
bool AskTypedValue(CGridTable& t, std::wstring& value) {
    CQFilter c;
    if (!AskConditionText(t, c)) return false;
    value = c.Value;
    return true;
}

int TextOperatorOf(int command) {
    switch (command) {
        case FilterCmd::BeginsWith:
        case FilterCmd::MarkBeginsWith: return CQFilter::BeginsWith;
        case FilterCmd::Contains:
        case FilterCmd::MarkContains: return CQFilter::ContainsText;
        default: return CQFilter::EndsWith;
    }
}

void AddTextFilter(CGridTable& t, int command, bool markOnly) {
    CQFilterArray* set = FilterSet(t);
    if (!set && !markOnly) return;
    auto c = std::make_unique<CQFilter>();
    c->Field = ColumnField(t, FilterColumn(t));
    c->Collection = t.GetDataArray();
    c->ValueKind = CQFilter::TypeText;
    c->Operator = TextOperatorOf(command);
    if (!AskConditionText(t, *c)) return;
    FilterOrMark(t, *c, markOnly);
}

void AddDateFilter(CGridTable& t, int command) {
    CQFilterArray* set = FilterSet(t);
    if (!set) return;
    TimeValue viewStart = 0, viewEnd = 0, from = 0, to = 0;
    t.Part->GetVisiblePeriod(viewStart, viewEnd);
    if (!QuickDateRange(command, TIME::Now(), viewStart, viewEnd, from, to)) return;
    auto c = DateCondition(t, FilterColumn(t), from, to);
    c->Negate = command == FilterCmd::OutsideVisiblePeriod;
    set->Add(*c);
    RefreshRows(t);
}

void RemoveColumnFilters(CGridTable& t) {
    CQFilterArray* set = FilterSet(t);
    const int column = FilterColumn(t);
    if (!set || column < 0 || column >= t.GetColumnCount()) return;
    const int field = t.GetColumnFieldId(column);
    for (int i = set->GetSize() - 1; i >= 0; --i)
        if (set->GetAt(i).Field == field) set->RemoveAt(i);
    // The conditions on elements rather than fields go with any column's.
    for (int op : {int(CQFilter::Marked), int(CQFilter::Linked), int(CQFilter::ThisOrBelow)}) set->RemoveByOperator(op);
    t.Part->ClearPickedElements();
    RefreshRows(t);
}

int FindOperator(const CQFilterArray& set, int op) {
    for (int i = 0; i < set.GetSize(); ++i)
        if (set.GetAt(i).Operator == op) return i;
    return -1;
}

void FilterSelectedRows(CGridTable& t) {
    CQFilterArray* set = FilterSet(t);
    if (!set) return;
    if (const int at = FindOperator(*set, CQFilter::Marked); at >= 0) {
        set->RemoveAt(at);
        t.Part->ClearPickedElements();
    } else {
        CQFilter c;
        c.Operator = CQFilter::Marked;
        set->Add(c);
        t.Part->PickSelectedElements();
        t.ClearSelection(true);
        t.SetCurrentCell(0, false);
        t.CurrentColumn = 1;
        t.Selection = {-1, -1, -1, -1};
    }
    RefreshRows(t);
}

void FilterCurrentTask(CGridTable& t, int op) {
    CQFilterArray* set = FilterSet(t);
    CBaseData* current = t.GetCurrentObject();
    if (!set || !current) return;
    CQFilter c;
    c.Operator = op;
    c.Number = current->Id;
    set->Add(c);
    RefreshRows(t);
}

bool IsDateColumn(CGridTable& t, int column) { return (t.GetColumnFieldBits(column, false) & kDateBit) != 0; }

void FilterBetween(CGridTable& t, bool markOnly) {
    CQFilterArray* set = FilterSet(t);
    if (!set && !markOnly) return;
    const int column = FilterColumn(t);
    CBetweenQuestion q;
    q.Parent = t.QuestionParent();
    q.DateMode = IsDateColumn(t, column);
    if (CVexoDoc* doc = t.GetDocument(); doc && q.DateMode)
        if (CProject* p = doc->GetProject(-1)) {
            q.From = p->GetStart();
            q.To = p->GetFinish();
        }
    if (!AskBetween(q)) return;
    auto c = std::make_unique<CQFilter>();
    c->Field = ColumnField(t, column);
    c->Collection = t.GetDataArray();
    c->Operator = CQFilter::Between;
    const CFieldDefBits bits = t.GetColumnFieldBits(column, false);
    if (q.DateMode) {
        c = DateCondition(t, column, q.From, q.To);
    } else if (((bits & kNumberBit) && !(bits & kTextBit)) || (bits & kYesNoBit)) {
        c->ValueKind = CQFilter::TypeNumber;
        c->Number = TextToDouble(q.FromText);
        c->Number2 = TextToDouble(q.ToText);
    } else {
        c->ValueKind = CQFilter::TypeText;
        c->Value = q.FromText;
        c->Value2 = q.ToText;
    }
    FilterOrMark(t, *c, markOnly);
}

// Adds the condition unless the set holds the same one, which goes instead.
void ToggleCondition(CQFilterArray& set, const CQFilter& c) {
    if (const int same = set.FindSame(c); same >= 0) set.RemoveAt(same);
    else set.Add(c);
}

void FilterByCellValues(CGridTable& t, int command) {
    CQFilterArray* set = FilterSet(t);
    if (!set) return;
    const int column = t.GetCurrentColumn();
    std::vector<int> rows;
    if (command == FilterCmd::BySelectedValues) {
        for (int r = 0; r < t.GetRowCount(); ++r)
            if (t.IsRowDataRow(r) && t.IsRowSelected(r)) rows.push_back(r);
        if (rows.empty() && t.IsRowDataRow(t.CurrentRow)) rows.push_back(t.CurrentRow);
    } else if (t.IsRowDataRow(t.CurrentRow)) {
        rows.push_back(t.CurrentRow);
    }
    const int op = command == FilterCmd::UpToCellValue   ? CQFilter::AtMost
                   : command == FilterCmd::FromCellValue ? CQFilter::AtLeast
                                                         : CQFilter::Equal;
    for (int r : rows) ToggleCondition(*set, *MakeValueCondition(t, column, op, t.CellText(column, r)));
    RefreshRows(t);
    t.MenuValueCount = 0;
}

// The names and texts of the conditions, one a line.
std::wstring ConditionLines(CGridTable& t) {
    std::wstring text;
    CQFilterArray* set = FilterSet(t);
    if (!set) return text;
    CBaseArray* fields = FieldArray(t);
    for (int i = 0; i < set->GetSize(); ++i) {
        CQFilter& c = set->GetAt(i);
        if (!text.empty()) text += L"\n";
        std::wstring name;
        if (c.Operator != CQFilter::Marked && fields) fields->GetFieldName(c.Field, name);
        if (!name.empty()) text += name + L":";
        text += c.Text();
    }
    return text;
}

void AppendLine(std::wstring& text, const std::wstring& line) {
    if (!text.empty()) text += L"\n";
    text += line;
}

void ShowConditions(CGridTable& t) {
    const std::wstring text = FilterConditionsText(t, true);
    if (!text.empty()) ShowMessageBox(text, Msg::Ok);
}

void AskAndLoadFilterSet(CGridTable& t) {
    std::wstring path;
    int filter = 0;
    ITableFileHost* host = GetTableFileHost();
    if (!host || !host->AskPath(false, L"", LoadResString(kFilterFileTypes), path, filter)) return;
    LoadFilterSet(t, path);
}

// The listed value's operator (1 to 4) and entry of a value id; false when
// the id lists none.
bool DecodeListedValue(const CGridTable& t, int id, int first, int& op, int& entry) {
    const int n = t.MenuValueCount;
    if (n <= 0 || id < first || id >= first + 4 * n) return false;
    op = (id - first) / n + 1;
    entry = (id - first) % n;
    return entry < static_cast<int>(t.MenuValues.size());
}

// Case-free order of texts, the user's sense of alphabetical.
bool LessNoCase(const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(static_cast<wint_t>(x)) < std::towlower(static_cast<wint_t>(y));
    });
}
}  // namespace

bool QuickDateRange(int command, TimeValue now, TimeValue viewStart, TimeValue viewEnd, TimeValue& from,
                    TimeValue& to) {
    constexpr TimeValue kDay = 86400, kWeek = 604800;
    const TimeValue today = TIME::DayStart(now);
    auto monthEnd = [](TimeValue t) { return TIME::EndOfMonthOf(TIME::GetYear(t), TIME::GetMonth(t) + 1); };
    auto week = [&](TimeValue t) {
        from = TIME::StartOfWeek(t);
        to = from + kWeek - 1;
    };
    auto month = [&](TimeValue t) {
        from = TIME::StartOfMonth(t);
        to = monthEnd(t);
    };
    auto quarter = [&](TimeValue t) {
        from = TIME::StartOfQuarter(t);
        to = TIME::EndOfQuarter(t);
    };
    auto year = [&](TimeValue t) {
        from = TIME::StartOfYear(t);
        to = TIME::EndOfYear(t);
    };
    // A day ends at its last second, as weeks, months and years do: an
    // element at the next midnight belongs to the next day.
    auto day = [&](TimeValue start) {
        from = start;
        to = start + kDay - 1;
    };
    switch (command) {
        case FilterCmd::Today: day(today); break;
        case FilterCmd::Yesterday: day(today - kDay); break;
        case FilterCmd::Tomorrow: day(today + kDay); break;
        case FilterCmd::ThisWeek: week(now); break;
        case FilterCmd::NextWeek: week(now + kWeek); break;
        case FilterCmd::LastWeek: week(now - kWeek); break;
        case FilterCmd::ThisMonth: month(now); break;
        case FilterCmd::NextMonth: month(monthEnd(now) + 2); break;
        case FilterCmd::LastMonth: month(TIME::StartOfMonth(now) - 2); break;
        case FilterCmd::ThisQuarter: quarter(now); break;
        case FilterCmd::NextQuarter: quarter(TIME::EndOfQuarter(now) + 2); break;
        case FilterCmd::LastQuarter: quarter(TIME::StartOfQuarter(now) - 2); break;
        case FilterCmd::ThisYear: year(now); break;
        case FilterCmd::NextYear: year(TIME::EndOfYear(now) + 2); break;
        case FilterCmd::LastYear: year(TIME::StartOfYear(now) - 2); break;
        case FilterCmd::VisiblePeriod:
        case FilterCmd::OutsideVisiblePeriod:
            from = viewStart;
            to = viewEnd;
            break;
        case FilterCmd::FirstHalfOfView:
            from = viewStart;
            to = viewStart + (viewEnd - viewStart) / 2;
            break;
        case FilterCmd::SecondHalfOfView:
            from = viewStart + (viewEnd - viewStart) / 2;
            to = viewEnd;
            break;
        default: return false;
    }
    return true;
}

int FilterColumn(CGridTable& t) {
    if (t.MenuColumn > 0 && t.MenuColumn < t.GetColumnCount()) return t.MenuColumn;
    return t.GetCurrentColumn();
}

std::unique_ptr<CQFilter> MakeValueCondition(CGridTable& t, int column, int op, const std::wstring& value) {
    auto c = std::make_unique<CQFilter>();
    c->Field = ColumnField(t, column);
    c->Collection = t.GetDataArray();
    c->Operator = op;
    const CFieldDefBits bits = t.GetColumnFieldBits(column, false);
    if (bits & kDateBit) {
        c->ValueKind = CQFilter::TypeDate;
        c->DateValue = TIME::Parse(value, t.GetDateFormat());
        c->Value = TIME::Format(c->DateValue, kDateText);
    } else if ((bits & kNumberBit) && !(bits & kTextBit)) {
        c->ValueKind = CQFilter::TypeNumber;
        c->Number = TextToDouble(value);
        c->Value = value;
    } else if (bits & kYesNoBit) {
        c->ValueKind = CQFilter::TypeBool;
        c->Number = TextToBool(value) ? 1 : 0;
        c->Value = value;
    } else if (bits & kTextBit) {
        c->ValueKind = CQFilter::TypeText;
        c->Value = value;
    }
    return c;
}

bool FillValueMenu(CGridTable& t, CMenuNode& menu, int column, int firstId, int& count) {
    const int limit = std::max(0, Options().FilterListLen);
    const CFieldDefBits bits = t.GetColumnFieldBits(column, false);
    const int field = ColumnField(t, column);
    const bool dates = t.GetDataArray() && (bits & kDateBit);
    const bool numeric = (bits & kNumberBit) && !(bits & kTextBit);
    std::vector<std::wstring>& values = t.MenuValues;
    values.assign(1, std::wstring());
    if (!menu.Items.empty()) menu.RemoveAt(0);

    // The collections of the part's data type, project by project, each
    // once (a document-wide one is the same in every project).
    std::vector<CBaseArray*> collections;
    CVexoDoc* doc = t.GetDocument();
    if (doc && t.Part)
        for (int i = 0; i < doc->Projects().GetSize(); ++i)
            if (CBaseArray* a = t.Part->GetPartDataArray(doc->GetProject(i));
                a && std::find(collections.begin(), collections.end(), a) == collections.end())
                collections.push_back(a);
    if (collections.empty())
        if (CBaseArray* a = t.GetDataArray()) collections.push_back(a);

    std::set<TimeValue> times;
    std::vector<double> numbers{0.0};  // beside values, for the numeric order
    bool full = false;
    std::wstring text;
    for (CBaseArray* a : collections) {
        for (CBaseData* e : *a) {
            // A deleted element gives no value; the count marks that the
            // time views leave on elements are no reason to leave one out.
            if (!e || e->Hidden) continue;
            if (dates) {
                times.insert(e->GetDateValue(field));
                continue;
            }
            text.clear();
            e->GetFieldText(field, text);
            size_t at;
            if (numeric) {
                const double v = TextToDouble(text);
                auto it = std::lower_bound(numbers.begin(), numbers.end(), v);
                if (it != numbers.end() && *it == v) continue;
                at = static_cast<size_t>(it - numbers.begin());
                numbers.insert(it, v);
            } else {
                auto it = std::lower_bound(values.begin(), values.end(), text, LessNoCase);
                if (it != values.end() && !LessNoCase(text, *it)) continue;
                at = static_cast<size_t>(it - values.begin());
            }
            values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), text);
            if (static_cast<int>(values.size()) > limit) {
                full = true;
                break;
            }
        }
        if (full || (dates && static_cast<int>(times.size()) > limit)) break;
    }
    for (TimeValue v : times) values.push_back(TIME::Format(v, kDateText));
    // "..." first, and no more entries than the submenus' ids hold.
    values.insert(values.begin(), L"...");
    if (static_cast<int>(values.size()) > kMaxListedValues) values.resize(kMaxListedValues);
    for (size_t k = 0; k < values.size(); ++k) {
        std::wstring label = values[k];
        for (size_t p = label.find(L'&'); p != std::wstring::npos; p = label.find(L'&', p + 2)) label.insert(p, 1, L'&');
        CMenuNode item = CMenuNode::Item(firstId + static_cast<int>(k), label);
        item.Break = k > 0 && k % kMenuColumnLength == 0;
        menu.Append(std::move(item));
    }
    count = static_cast<int>(values.size());
    return true;
}

bool FilterOnListedValue(CGridTable& t, int id) {
    int op = 0, entry = 0;
    CQFilterArray* set = FilterSet(t);
    if (!set || !DecodeListedValue(t, id, FilterCmd::FilterValueFirst, op, entry)) return false;
    std::wstring value = t.MenuValues[static_cast<size_t>(entry)];
    if (entry == 0 && !AskTypedValue(t, value)) return false;
    ToggleCondition(*set, *MakeValueCondition(t, t.MenuColumn, op, value));
    RefreshRows(t);
    t.MenuValueCount = 0;
    return true;
}

bool MarkListedValue(CGridTable& t, int id) {
    int op = 0, entry = 0;
    if (!DecodeListedValue(t, id, FilterCmd::MarkValueFirst, op, entry)) return false;
    std::wstring value = t.MenuValues[static_cast<size_t>(entry)];
    // "..." asks for the value, as it does in the filter menus.
    if (entry == 0 && !AskTypedValue(t, value)) return false;
    FilterOrMark(t, *MakeValueCondition(t, t.MenuColumn, op, value), true);
    return true;
}

bool IsListedValueFiltered(CGridTable& t, int id) {
    int op = 0, entry = 0;
    CQFilterArray* set = FilterSet(t);
    if (!set || !DecodeListedValue(t, id, FilterCmd::FilterValueFirst, op, entry) || entry == 0) return false;
    return set->FindSame(*MakeValueCondition(t, t.MenuColumn, op, t.MenuValues[static_cast<size_t>(entry)])) >= 0;
}

void MarkPassingRows(CGridTable& t, CQFilterArray& set) {
    std::vector<CQFilter*> conditions;
    for (const auto& c : set) conditions.push_back(c.get());
    for (int r = 0; r < t.GetRowCount(); ++r) {
        if (!t.IsRowDataRow(r)) continue;
        CBaseData* e = t.GetRowObject(r);
        if (e && e->IsShownInViewPart(&conditions, nullptr, 1, true, false)) t.SetRowMarked(r, true);
    }
}

std::wstring FilterConditionsText(CGridTable& t, bool withTree) {
    std::wstring text = ConditionLines(t);
    if (t.Part && t.Part->IsTimeRangeFiltered()) AppendLine(text, LoadResString(kTimeRangeText));
    if (withTree && t.Part && t.Part->HasTreeRestriction()) AppendLine(text, LoadResString(kTreeText));
    return text;
}

std::wstring FilterButtonTip(CGridTable& t) {
    std::wstring text = FilterConditionsText(t, false);
    return text.empty() ? LoadResString(kNoFilters) : text;
}

namespace {
constexpr int kFilterFieldLimit = 2000;
}  // namespace

bool ReadFilterFile(const std::vector<uint8_t>& bytes, CQFilterArray& into) {
    CQFilterArray scratch;
    try {
        // Not linked to revision archives: the file holds the conditions
        // without the set's name and number.
        CVexoArchive ar(bytes);
        scratch.Serialize(ar);
    } catch (const std::exception&) {
        return false;
    }
    for (const auto& c : scratch) {
        const int kind = c->ValueKind;
        const bool knownKind = kind == 0 || kind == CQFilter::TypeNumber || kind == CQFilter::TypeDate ||
                               kind == CQFilter::TypeText || kind == CQFilter::TypeBool;
        if (!knownKind || c->Operator < 0 || c->Operator >= CQFilter::kOperatorCount) return false;
        // A file's field number is checked before any table or value block
        // is looked up by it: a collection's own fields, and 1001 to 1999
        // for the project list's.
        if (c->Field < 0 || c->Field >= kFilterFieldLimit) return false;
    }
    into = scratch;
    return true;
}

bool LoadFilterSet(CGridTable& t, const std::wstring& path) {
    CQFilterArray* set = FilterSet(t);
    if (!set) return false;
    std::string raw;
    std::wstring error;
    // The message names the file: the planner may have picked another.
    if (!ReadWholeFile(path, raw, kMaxFilterFile, &error)) {
        // The reason names the file already.
        ShowMessageBox(error.empty() ? path + L"\n" + LoadResString(kBadFilterFile) : error, Msg::Ok | Msg::IconWarning);
        return false;
    }
    if (!ReadFilterFile(std::vector<uint8_t>(raw.begin(), raw.end()), *set)) {
        ShowMessageBox(path + L"\n" + LoadResString(kBadFilterFile), Msg::Ok | Msg::IconWarning);
        return false;
    }
    for (const auto& c : *set) c->Collection = t.GetDataArray();
    RefreshRows(t);
    return true;
}

CMenuNode BuildViewFilterMenu(CGridTable& t) {
    CMenuNode menu = LoadResMenu(189, "0");
    CQFilterArray* set = FilterSet(t);
    if (set && !set->IsEmpty()) {
        CMenuNode conditions = CMenuNode::Popup(LoadResString(kConditionsMenu));
        CBaseArray* fields = FieldArray(t);
        for (int j = 0; j < set->GetSize() && FilterCmd::RemoveConditionFirst + j <= FilterCmd::RemoveConditionLast; ++j) {
            CQFilter& c = set->GetAt(j);
            std::wstring name;
            if (fields) fields->GetFieldName(c.Field, name);
            conditions.Append(CMenuNode::Item(FilterCmd::RemoveConditionFirst + j, name + L" : " + c.Text()));
        }
        menu.Append(std::move(conditions));
    }
    if (t.Part && t.Part->HasTreeRestriction())
        menu.Append(CMenuNode::Item(FilterCmd::ClearTreeRestriction, LoadResString(FilterCmd::ClearTreeRestriction)));
    if (t.Part && t.Part->IsTimeRangeFiltered())
        menu.Append(CMenuNode::Item(FilterCmd::ClearTimeRange, LoadResString(FilterCmd::ClearTimeRange)));
    menu.Append(CMenuNode::Item(FilterCmd::ShowSubtasks, LoadResString(kSubtasksText)));
    menu.Append(CMenuNode::Item(FilterCmd::ShowSummaryTasks, LoadResString(kSummaryText)));
    menu.Append(CMenuNode::Item(kFilterEveryPart, LoadResString(kFilterEveryPartText)));
    return menu;
}

void AddFilterCommands(CGridTable& t, CCommandTable& table) {
    CGridTable* g = &t;
    auto editable = [g](CCmdUI& ui) { ui.Enabled = Editable(*g); };
    auto always = [](CCmdUI& ui) { ui.Enabled = true; };
    for (int id : {FilterCmd::Today, FilterCmd::Yesterday, FilterCmd::Tomorrow, FilterCmd::ThisWeek,
                   FilterCmd::NextWeek, FilterCmd::LastWeek, FilterCmd::ThisMonth, FilterCmd::NextMonth,
                   FilterCmd::LastMonth, FilterCmd::ThisQuarter, FilterCmd::NextQuarter, FilterCmd::LastQuarter,
                   FilterCmd::ThisYear, FilterCmd::NextYear, FilterCmd::LastYear, FilterCmd::VisiblePeriod,
                   FilterCmd::OutsideVisiblePeriod, FilterCmd::FirstHalfOfView, FilterCmd::SecondHalfOfView})
        table.On(id, [g, id] { AddDateFilter(*g, id); }, editable);
    for (int id : {FilterCmd::BeginsWith, FilterCmd::Contains, FilterCmd::EndsWith})
        table.On(id, [g, id] { AddTextFilter(*g, id, false); }, editable);
    for (int id : {FilterCmd::MarkBeginsWith, FilterCmd::MarkContains, FilterCmd::MarkEndsWith})
        table.On(id, [g, id] { AddTextFilter(*g, id, true); }, always);
    table.On(FilterCmd::RemoveAll, [g] {
        if (!g->Part) return;
        g->Part->RemoveAllFilters();
        RefreshRows(*g);
    }, editable);
    table.On(FilterCmd::RemoveColumn, [g] { RemoveColumnFilters(*g); }, always);
    table.On(FilterCmd::SelectedOnly, [g] { FilterSelectedRows(*g); }, [g](CCmdUI& ui) {
        ui.Enabled = Editable(*g);
        CQFilterArray* set = FilterSet(*g);
        ui.Checked = set && set->GetSize() == 1 && set->GetAt(0).Operator == CQFilter::Marked;
    });
    auto taskTable = [g](CCmdUI& ui) { ui.Enabled = Editable(*g) && g->GetDataType() == 1; };
    table.On(FilterCmd::LinkedTasks, [g] { FilterCurrentTask(*g, CQFilter::Linked); }, taskTable);
    table.On(FilterCmd::Subtasks, [g] { FilterCurrentTask(*g, CQFilter::ThisOrBelow); }, taskTable);
    table.On(FilterCmd::Between, [g] { FilterBetween(*g, false); }, editable);
    table.On(FilterCmd::MarkBetween, [g] { FilterBetween(*g, true); }, editable);
    table.On(FilterCmd::ShowConditions, [g] { ShowConditions(*g); }, always);
    table.On(FilterCmd::LoadSet, [g] { AskAndLoadFilterSet(*g); }, editable);
    // The cell filters: a single cell for the two bounds.
    table.On(FilterCmd::BySelectedValues, [g] { FilterByCellValues(*g, FilterCmd::BySelectedValues); }, editable);
    auto oneCell = [g](CCmdUI& ui) {
        const auto& s = g->Selection;
        ui.Enabled = Editable(*g) && s[0] == s[2] && s[1] == s[3] && s[0] >= -1 && s[1] >= -1;
    };
    for (int id : {FilterCmd::UpToCellValue, FilterCmd::FromCellValue})
        table.On(id, [g, id] { FilterByCellValues(*g, id); }, oneCell);
}

}  // namespace lumora
