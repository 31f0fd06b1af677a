// A table's files (see TableExchange.h).
#include "views/grid/TableExchange.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/records/ListSearchSteps.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskRowText.h"
#include "platform/AppFolders.h"
#include "platform/DelimitedText.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/Workbook.h"
#include "platform/XmlFileWriter.h"
#include "views/grid/GridTable.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {
ITableFileHost* g_host = nullptr;

constexpr int kCaptionImport = 509;
// The caption of the CSV file's column 0.
constexpr int kRowCaption = 537;
constexpr int kUniqueIdField = 9;
constexpr int kOutlineField = 10;
constexpr int kIdField = 1;
constexpr CFieldDefBits kDateBit = 0x08, kNumberBit = 0x04;
// A table text read whole: far beyond any plan, short of exhausting memory.
constexpr size_t kMaxTextFile = size_t{1} << 30;

const wchar_t* const kTextFilter = L"Text files|*.txt;*.csv|ANSI Text files|*.txt;*.csv|All files|*.*";
const wchar_t* const kWorkbookSaveFilter = L"Excel files|*.xlsx|All files|*.*";
const wchar_t* const kWorkbookOpenFilter = L"Excel files|*.xlsx|Excel 97-2003 files|*.xls|All files|*.*";
const wchar_t* const kXmlFilter = L"XML files|*.xml|All files|*.*";
const wchar_t* const kLayoutFilter = L"Layout files|*.tbl";

// The export form of field texts (the outline number without its collapse
// mark, yes and no as 1 and 0) while a file is written.
struct ExportTexts {
    TextFormScope exchange{&TextForm::Exchange, true};
};

std::wstring HeaderOf(CGridTable& t, int column) {
    std::wstring text;
    t.GetColumnHeaderText(column, text);
    return text;
}

std::wstring CellOf(CGridTable& t, int column, int row, int set = -1) {
    std::wstring text;
    t.GetCellText(column, row, text, nullptr, set);
    return text;
}

// The file name a dialog proposes: the document's name with the extension.
std::wstring ProposedName(CGridTable& t, const std::wstring& extension, const std::wstring& fallback) {
    CVexoDoc* doc = t.GetDocument();
    if (!doc || doc->PathName.empty()) return fallback;
    return FileName(ChangeExtension(doc->PathName, extension), true);
}

void Tell(const std::wstring& error) {
    if (!error.empty()) ShowMessage(error, Msg::Ok | Msg::IconWarning);
}

// Whether the bytes of a file without a mark look like UTF-16LE: a zero
// byte in an odd place among the first ones.
bool LooksLikeUtf16(const std::string& bytes) {
    const size_t n = std::min<size_t>(bytes.size(), 4096);
    for (size_t i = 1; i < n; i += 2)
        if (bytes[i] == '\0') return true;
    return false;
}

bool IsDigitsAndDots(const std::wstring& s) {
    if (s.empty()) return false;
    for (wchar_t c : s)
        if (!(c == L'.' || (c >= L'0' && c <= L'9'))) return false;
    return true;
}

// The number a display text shows: grouping dropped, the user's decimal
// separator read as the point.
double NumberOfText(std::wstring text) {
    std::erase_if(text, [](wchar_t c) { return c == L' ' || c == 0xA0 || c == 0x202F; });
    const std::wstring separator = DecimalSeparator;
    if (!separator.empty() && separator != L".") {
        if (text.find(separator) != std::wstring::npos) {
            std::erase(text, L'.');
            ReplaceAll(text, separator, L".");
        }
    }
    if (separator == L".") std::erase(text, L',');
    return LeadingDouble(text);
}

// A header cell that holds a number: as a spreadsheet shows it.
std::wstring NumberText(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return Format(L"%lld", static_cast<long long>(v));
    return Format(L"%g", v);
}

// The number of a cell: the element's own value where the text shows that
// value rounded (more decimals than the table shows), else the number the
// text shows (a duration shown in days, kept in seconds).
double NumberOfCell(CBaseData* object, int field, const std::wstring& text) {
    const double shown = NumberOfText(text);
    if (!object || field < 0) return shown;
    const double exact = object->GetFieldValue(field);
    int decimals = 0;
    const size_t mark = text.find_first_of(DecimalSeparator->empty() ? std::wstring(L".") : DecimalSeparator.Get());
    if (mark != std::wstring::npos)
        for (size_t i = mark + 1; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) ++decimals;
    const double step = 0.5 * std::pow(10.0, -decimals);
    return std::isfinite(exact) && std::fabs(exact - shown) <= step * (1 + 1e-9) ? exact : shown;
}

// A number cell as the text a person would type: the user's decimal
// separator, no grouping.
std::wstring TextOfNumber(double v) {
    std::wstring text = Format(L"%.15g", v);
    const std::wstring separator = DecimalSeparator;
    if (!separator.empty() && separator != L".") ReplaceAll(text, L".", separator);
    return text;
}

double SerialOf(TimeValue t) {
    TIME::Fields f;
    if (t <= 0 || !TIME::Split(t, f)) return NAN;
    return WorkbookDate(f.year, f.mon + 1, f.mday, f.hour, f.min, f.sec);
}

// --- One cell of an import ---
// A text cell is a view into the file as read, which outlives the import.
struct InCell {
    enum class Kind : uint8_t { Missing, Text, Number, Date } Type = Kind::Missing;
    std::wstring_view Text;
    double Number = 0;
    TimeValue Time = 0;
};

// The rows below the header, each cell read from the file's own form when
// the import comes to it: a copy of a large file's cells would cost more
// than the reading.
class InRows {
public:
    virtual ~InRows() = default;
    virtual size_t Count() const = 0;
    virtual size_t Width(size_t row) const = 0;
    virtual InCell At(size_t row, size_t column) const = 0;
};

struct InTable {
    std::vector<std::wstring> Header;
    const InRows* Rows = nullptr;
    // A workbook: header matching also by stored names, the id column as
    // the fallback key, empty texts leave fields as they are.
    bool Workbook = false;
};

// Reads the elements into the table's collection as one undo step.
bool ImportIntoTable(CGridTable& t, const InTable& in, std::wstring& error) {
    CVexoDoc* doc = t.GetDocument();
    CBaseArray* collection = t.GetDataArray();
    if (!doc || !collection) {
        error = L"The table has no collection to import into.";
        return false;
    }
    const bool tasks = t.GetDataType() == DataType::Task;
    auto* taskList = tasks ? dynamic_cast<CTaskArray*>(collection) : nullptr;
    CProject* project = taskList ? taskList->GetTopProject() : doc->GetProject(0);
    if (tasks && (!taskList || !project)) {
        error = L"The table's tasks belong to no project.";
        return false;
    }
    // The target of each column; the key column.
    std::vector<int> fields(in.Header.size(), -1);
    int keyColumn = -1, idColumn = -1;
    // The fields by their names (and a workbook's by their code names)
    // without case, the first one winning, made once: a header of thousands
    // of cells would otherwise read every field's name for each cell.
    std::unordered_map<std::wstring, int> byName, byCode;
    const int fieldCount = collection->GetFieldCount();
    AddListSearchSteps(static_cast<uint64_t>(fieldCount));
    for (int i = 0; i < fieldCount; ++i) byName.try_emplace(ToLower(collection->FieldName(i)), i);
    if (in.Workbook) {
        const int codes = std::min(fieldCount, static_cast<int>(collection->CodeNames.size()));
        for (int i = 0; i < codes; ++i) {
            std::wstring code = collection->CodeNames[static_cast<size_t>(i)];
            ReplaceAll(code, L"(*)", L"");
            byCode.try_emplace(ToLower(code), i);
        }
    }
    auto lookUp = [](const std::unordered_map<std::wstring, int>& map, const std::wstring& name) {
        const auto it = map.find(ToLower(name));
        return it == map.end() ? -1 : it->second;
    };
    for (size_t j = 0; j < in.Header.size(); ++j) {
        const std::wstring& name = in.Header[j];
        if (in.Workbook && name.empty()) break;
        int f = lookUp(byName, name);
        if (f < 0 && in.Workbook) f = lookUp(byCode, name);
        fields[j] = f;
        if (tasks && f == kUniqueIdField) keyColumn = static_cast<int>(j);
        if (tasks && f == kIdField && idColumn < 0) idColumn = static_cast<int>(j);
    }
    int keyField = kUniqueIdField;
    if (keyColumn < 0 && in.Workbook && idColumn >= 0) keyColumn = idColumn, keyField = kIdField;
    // The existing elements by their key text, first one winning.
    std::unordered_map<std::wstring, CBaseData*> byKey;
    if (keyColumn >= 0) {
        std::wstring text;
        for (CBaseData* d : *collection) {
            text.clear();
            d->GetFieldText(keyField, text);
            if (!text.empty()) byKey.emplace(ToLower(text), d);
        }
    }
    auto* hier = dynamic_cast<CHierArray*>(collection);
    CObject* target = t.Part && t.Part->GetUndoTarget() ? t.Part->GetUndoTarget() : collection;
    ValueGuard<bool> importing(TextImportMode, true);
    CEditCommit step(doc, !t.NoUndo);
    // Into a project's empty task list the step keeps the order alone: an
    // image of the whole list would be written after the import only to
    // find that it changed.
    const std::vector<int> noTasks;
    if (taskList && target == collection && taskList->Project && collection->GetSize() == 0)
        step.Elements(taskList, noTasks);
    else
        step.Collection(target);
    if (project && tasks) step.Collection(&project->Links);
    bool outlineColumn = false;
    const InRows& rows = *in.Rows;
    std::wstring cellText;
    CTaskRowText taskRow;
    std::vector<CTask*> imported;
    for (size_t r = 0; r < rows.Count(); ++r) {
        const size_t width = rows.Width(r);
        if (in.Workbook && (r + 1) % 100 == 0) doc->ShowMessageBar(Format(L"Excel import: %d", static_cast<int>(r + 1)));
        CBaseData* element = nullptr;
        if (keyColumn >= 0 && static_cast<size_t>(keyColumn) < width) {
            const InCell key = rows.At(r, static_cast<size_t>(keyColumn));
            std::wstring text(key.Text);
            if (key.Type == InCell::Kind::Number) text = Format(L"%lld", static_cast<long long>(key.Number));
            if (!text.empty()) {
                auto it = byKey.find(ToLower(text));
                if (it != byKey.end()) element = it->second;
                if (element && in.Workbook) outlineColumn = true;
            }
        }
        std::unique_ptr<CBaseData> made;
        if (!element) {
            made.reset(collection->NewElement());
            if (!made) {
                error = L"The table's collection takes no new elements.";
                step.Revert();
                return false;
            }
            if (auto* task = dynamic_cast<CTask*>(made.get())) {
                task->pArray = collection;
                project->DefaultTask.pArray = collection;
                task->Copy(project->DefaultTask);
            } else {
                made->pArray = collection;
            }
            element = made.get();
        }
        CTask* task = tasks ? dynamic_cast<CTask*>(element) : nullptr;
        if (task) taskRow.Begin(*task);
        auto setText = [&](int f, std::wstring& text) { task ? taskRow.Set(f, text) : element->SetFieldText(f, text); };
        for (size_t j = 0; j < fields.size() && j < width; ++j) {
            const int f = fields[j];
            if (f < 0) continue;
            const InCell cell = rows.At(r, j);
            if (cell.Type == InCell::Kind::Missing) continue;
            switch (cell.Type) {
                case InCell::Kind::Date:
                    if (task) taskRow.SetDate(f, cell.Time);
                    else element->SetDateValue(f, cell.Time);
                    break;
                case InCell::Kind::Number: {
                    // As the text the cell shows: a duration in the unit the
                    // table showed, not in seconds.
                    std::wstring text = TextOfNumber(cell.Number);
                    setText(f, text);
                    break;
                }
                default: {
                    if (in.Workbook && cell.Text.empty()) break;
                    if (tasks && f == kOutlineField) outlineColumn = true;
                    cellText.assign(cell.Text);
                    setText(f, cellText);
                    break;
                }
            }
        }
        if (task) {
            taskRow.End();
            imported.push_back(task);
        }
        if (made) {
            CBaseData* added = made.release();
            if (auto* item = hier ? dynamic_cast<CBaseHier*>(added) : nullptr) hier->Insert(item, nullptr, nullptr, false);
            else collection->Add(added);
        }
    }
    // The closing steps: outline numbers, the outline from them, then the
    // links, which may name their tasks by those numbers.
    if (taskList && !outlineColumn)
        for (CBaseData* d : *taskList) static_cast<CBaseHier*>(static_cast<CTask*>(d))->OutlineNumber.clear();
    if (hier) {
        if (project) project->SortByOutline(hier);
        hier->RenumberOutline();
    }
    if (taskList) taskList->BuildLinksFromText(imported);
    step.Push(kCaptionImport, in.Workbook ? Refresh::NoRecalc : 0);
    t.RowsChanged();
    t.RepaintNow();
    return true;
}

// --- XML names ---
bool IsNameStart(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}
bool IsNameChar(wchar_t c) {
    return IsNameStart(c) || c == L'-' || c == L'.' || (c >= L'0' && c <= L'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}
}  // namespace

void SetTableFileHost(ITableFileHost* host) { g_host = host; }
ITableFileHost* GetTableFileHost() { return g_host; }

std::wstring XmlElementName(const std::wstring& caption) {
    std::wstring name;
    name.reserve(caption.size() + 1);
    for (wchar_t c : caption) name += IsNameChar(c) ? c : L'_';
    if (name.empty()) return L"Column";
    if (!IsNameStart(name[0])) name.insert(name.begin(), L'_');
    return name;
}

std::wstring WorkbookPathOf(const std::wstring& path) {
    if (EndsWithNoCase(path, L".xlsx")) return path;
    if (EndsWithNoCase(path, L".xls")) return path + L"x";
    return path + L".xlsx";
}

bool IsTableImportEnabled(CGridTable& t) {
    switch (t.GetDataType()) {
        case DataType::Task:
        case DataType::TaskPool:
        case DataType::Resource:
        case DataType::Place:
        case DataType::SupplyPool: break;
        default: return false;
    }
    // A part that follows another part's selection shows a subset, which
    // an import would not fit.
    return t.Part && !t.Part->IsLinkedToMaster() && t.GetDocument() && t.GetDataArray() && !t.IsDocumentReadOnly();
}

// --- Delimited text ---

std::wstring TableText(CGridTable& t) {
    ExportTexts mode;
    const int columns = t.GetColumnCount();
    const int rows = t.GetRowCount();
    std::wstring out, cell;
    out.reserve(static_cast<size_t>(rows + 1) * static_cast<size_t>(std::max(columns, 1)) * 8);
    // A file of one column holds no ";", so a reader would take a comma for
    // the separator.
    const wchar_t alsoQuote = columns == 2 ? L',' : 0;
    for (int r = -1; r < rows; ++r) {
        for (int c = 1; c < columns; ++c) {
            cell.clear();
            if (r < 0) t.GetColumnHeaderText(c, cell);
            else t.GetCellText(c, r, cell);
            AppendDelimitedCell(out, cell, L';', alsoQuote);
            if (c + 1 < columns) out += L';';
        }
        if (r + 1 < rows) out += L"\r\n";
    }
    return out;
}

bool ExportTableText(CGridTable& t, const std::wstring& path, bool utf16, std::wstring& error) {
    return WriteFileReplacing(path, EncodeTextFile(TableText(t), utf16), &error);
}

bool ImportTableText(CGridTable& t, const std::wstring& path, bool utf16, std::wstring& error) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, kMaxTextFile, &error)) return false;
    if (bytes.empty()) {
        error = L"The file " + path + L" is empty.";
        return false;
    }
    const bool marked = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                              (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0));
    const std::wstring text = DecodeTextFile(bytes, marked ? false : utf16 && LooksLikeUtf16(bytes));
    const DelimitedFields table = SplitDelimitedFields(text, GuessSeparator(text));
    if (table.UnclosedQuoteLine) {
        error = Format(L"The file %s cannot be read: the quoted field that begins on line %d is never closed.", path,
                       static_cast<int>(table.UnclosedQuoteLine));
        return false;
    }
    if (table.LineCount() == 0) {
        error = L"The file " + path + L" is empty.";
        return false;
    }
    struct Lines : InRows {
        explicit Lines(const DelimitedFields& f) : fields(f) {}
        size_t Count() const override { return fields.LineCount() - 1; }
        size_t Width(size_t row) const override { return fields.FieldCount(row + 1); }
        InCell At(size_t row, size_t column) const override {
            InCell cell;
            cell.Type = InCell::Kind::Text;
            cell.Text = WithoutFormulaGuard(fields.Field(row + 1, column));
            return cell;
        }
        const DelimitedFields& fields;
    } lines(table);
    InTable in;
    for (size_t k = 0; k < table.FieldCount(0); ++k) in.Header.emplace_back(table.Field(0, k));
    in.Rows = &lines;
    return ImportIntoTable(t, in, error);
}

// --- CSV ---

std::wstring TableCsv(CGridTable& t) {
    ExportTexts mode;
    const int columns = t.GetColumnCount();
    const int rows = t.GetRowCount();
    std::wstring out;
    for (int r = -1; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            std::wstring cell;
            if (r < 0) cell = c == 0 ? LoadResString(kRowCaption) : HeaderOf(t, c);
            else cell = CellOf(t, c, r);
            std::erase(cell, L'\x20AC');
            // An outline number stays a text in a spreadsheet.
            if (r >= 0 && t.CodeField >= 0 && t.GetColumnFieldId(c) == t.CodeField && cell.find(L'.') != std::wstring::npos &&
                IsDigitsAndDots(cell)) {
                cell = L"=\"" + cell + L"\"";
            } else {
                cell = FormulaSafeText(cell);
                if (cell.find_first_of(L" .-/\\,;:") != std::wstring::npos && cell.find(L'"') == std::wstring::npos)
                    cell = L"\"" + cell + L"\"";
                else
                    cell = QuoteDelimitedField(cell, L';');
            }
            out += cell;
            if (c + 1 < columns) out += L';';
        }
        if (r + 1 < rows) out += L'\n';
    }
    return out;
}

bool ExportTableCsv(CGridTable& t, const std::wstring& path, std::wstring& error) {
    return WriteFileReplacing(path, EncodeTextFile(TableCsv(t), true), &error);
}

// --- XML ---

bool ExportTableXml(CGridTable& t, const std::wstring& path, std::wstring& error) {
    ExportTexts mode;
    CXmlFileWriter w;
    w.Create(path, true);
    w.SetIndent(true);
    w.StartDocument();
    const int columns = t.GetColumnCount();
    std::vector<std::wstring> names;
    for (int c = 0; c < columns; ++c) names.push_back(XmlElementName(c == 0 ? LoadResString(kRowCaption) : HeaderOf(t, c)));
    w.StartElement(L"Table");
    for (int r = 0; r < t.GetRowCount() && !w.Failed(); ++r) {
        w.StartElement(L"Row");
        for (int c = 0; c < columns; ++c) w.WriteElementString(names[static_cast<size_t>(c)], CellOf(t, c, r));
        w.FullEndElement();
    }
    w.FullEndElement();
    w.EndDocument();
    w.Flush();
    if (w.Commit() != 0) {
        error = Format(L"The file %s cannot be written (%s failed).", path, FromUtf8(w.FirstErrorStep()));
        w.Close();
        return false;
    }
    w.Close();
    return true;
}

// --- Workbooks ---

bool ExportTableWorkbook(CGridTable& t, const std::wstring& path, std::wstring& error) {
    CBaseArray* collection = t.GetDataArray();
    if (!t.GetDocument() || !collection) {
        error = L"The table has nothing to export.";
        return false;
    }
    ExportTexts mode;
    CWorkbookWriter book;
    if (!book.Create(path)) {
        error = L"The workbook " + path + L" cannot be created.";
        return false;
    }
    const int type = t.GetDataType();
    CGridLayout& layout = t.GetLayout();
    const int saved = layout.CurrentSheet;
    const int sets = layout.GetTypeSheets(type).GetSize();
    const int rows = t.GetRowCount();
    for (int s = 0; s < sets; ++s) {
        CGridColumnArray& set = t.GetColumns(type, s);
        layout.CurrentSheet = s;
        if (!book.AddSheet(set.Name)) continue;
        const int columns = set.GetSize();
        std::vector<CFieldDefBits> bits(static_cast<size_t>(columns), 0);
        for (int c = 1; c < columns; ++c) {
            const int f = set.GetAt(c).FieldId;
            if (f >= 0 && f < collection->GetFieldCount())
                if (CFieldDefBits* b = collection->GetFieldBits(f)) bits[static_cast<size_t>(c)] = *b;
            book.WriteString(0, c - 1, HeaderOf(t, c));
        }
        for (int k = 0; k < rows; ++k) {
            CBaseData* object = t.IsRowDataRow(k) ? t.GetRowObject(k) : nullptr;
            for (int c = 1; c < columns; ++c) {
                const std::wstring text = CellOf(t, c, k, s);
                const CFieldDefBits b = bits[static_cast<size_t>(c)];
                const int f = set.GetAt(c).FieldId;
                if (b & kDateBit) {
                    // The element's own time keeps the time of day that the
                    // display may leave out.
                    TimeValue when = object && f >= 0 && !text.empty() ? object->GetDateValue(f) : 0;
                    if (when <= 0) when = TIME::Parse(text, t.GetDateFormat());
                    const double serial = SerialOf(when);
                    if (std::isfinite(serial)) book.WriteDate(k + 1, c - 1, serial);
                } else if (b & kNumberBit) {
                    if (!Trim(text).empty()) book.WriteNumber(k + 1, c - 1, NumberOfCell(object, f, text));
                } else {
                    book.WriteString(k + 1, c - 1, text);
                }
            }
        }
    }
    layout.CurrentSheet = saved;
    return book.Save(error);
}

bool ImportTableWorkbook(CGridTable& t, const std::wstring& path, std::wstring& error) {
    error.clear();
    if (!t.GetDocument() || !t.GetDataArray()) {
        error = L"The table has no collection to import into.";
        return false;
    }
    Workbook book;
    if (!ReadWorkbook(path, book, error)) return false;
    if (book.Sheets.empty()) {
        error = L"The workbook " + path + L" holds no sheet.";
        return false;
    }
    // The sheets, each followed by its named ranges.
    struct Choice {
        std::wstring text;
        int sheet;
        const WorkbookName* range;
    };
    std::vector<Choice> choices;
    for (size_t s = 0; s < book.Sheets.size(); ++s) {
        choices.push_back({book.Sheets[s].Name, static_cast<int>(s), nullptr});
        for (const WorkbookName& n : book.Names)
            if (n.Sheet == static_cast<int>(s)) choices.push_back({book.Sheets[s].Name + L":" + n.Name, n.Sheet, &n});
    }
    size_t chosen = 0;
    if (choices.size() > 1) {
        std::vector<std::wstring> texts;
        for (const Choice& c : choices) texts.push_back(c.text);
        const int pick = g_host ? g_host->ChooseSheet(texts) : -1;
        if (pick < 0 || static_cast<size_t>(pick) >= choices.size()) return false;
        chosen = static_cast<size_t>(pick);
    }
    const Choice& choice = choices[chosen];
    const WorkbookSheet& sheet = book.Sheets[static_cast<size_t>(choice.sheet)];
    int top = sheet.FirstRow, bottom = sheet.LastRow, left = sheet.FirstColumn, right = sheet.LastColumn;
    if (choice.range) {
        top = choice.range->FirstRow, bottom = choice.range->LastRow + 1;
        left = choice.range->FirstColumn, right = choice.range->LastColumn + 1;
    }
    InTable in;
    in.Workbook = true;
    auto textOf = [](const WorkbookCell* cell) {
        if (!cell) return std::wstring();
        if (cell->Type == WorkbookCell::Kind::Text) return cell->Text;
        return NumberText(cell->Number);
    };
    if (bottom > top) {
        for (int c = left; c < right; ++c) {
            const std::wstring name = textOf(sheet.Cell(top, c));
            if (name.empty()) break;
            in.Header.push_back(name);
        }
    }
    struct SheetRows : InRows {
        SheetRows(const WorkbookSheet& s, int first, int count, int l, size_t w)
            : sheet(s), top(first), rows(count), left(l), columns(w) {}
        size_t Count() const override { return static_cast<size_t>(std::max(rows, 0)); }
        size_t Width(size_t) const override { return columns; }
        InCell At(size_t row, size_t column) const override {
            InCell out;
            const WorkbookCell* cell = sheet.Cell(top + static_cast<int>(row), left + static_cast<int>(column));
            if (!cell) return out;
            if (cell->Type == WorkbookCell::Kind::Text) {
                out.Type = InCell::Kind::Text;
                out.Text = cell->Text;
            } else if (cell->IsDate) {
                int y, mo, d, h, mi, s;
                if (!WorkbookDateParts(cell->Number, y, mo, d, h, mi, s)) return out;
                const TimeValue when = TIME::MakeTime(y, mo, d, h, mi, s);
                if (when <= 0) return out;
                out.Type = InCell::Kind::Date;
                out.Time = when;
            } else {
                out.Type = InCell::Kind::Number;
                out.Number = cell->Number;
            }
            return out;
        }
        const WorkbookSheet& sheet;
        int top, rows, left;
        size_t columns;
    } rows(sheet, top + 1, bottom > top ? bottom - top - 1 : 0, left, in.Header.size());
    in.Rows = &rows;
    if (rows.Count() == 0) return true;
    return ImportIntoTable(t, in, error);
}

// --- The commands ---

bool RunTableFileCommand(CGridTable& t, int id) {
    using namespace TableFileCmd;
    if (id != ExportText && id != ImportText && id != ImportWorkbook && id != ExportWorkbook && id != ExportXml &&
        id != ExportCsv && id != SaveLayout && id != LoadLayout)
        return false;
    std::wstring path, error;
    int filter = 0;
    auto ask = [&](bool save, const std::wstring& proposed, const wchar_t* filters) {
        return g_host && g_host->AskPath(save, proposed, filters, path, filter);
    };
    const bool importing = id == ImportText || id == ImportWorkbook;
    if (importing && !IsTableImportEnabled(t)) return true;
    switch (id) {
        case ExportText:
            if (!ask(true, ProposedName(t, L".TXT", L"Qumo.TXT"), kTextFilter)) return true;
            if (ExportTableText(t, path, filter != 1, error)) {
                if (g_host) g_host->OpenFile(path);
            }
            break;
        case ImportText:
            if (!ask(false, ProposedName(t, L".TXT", L"Qumo.TXT"), kTextFilter)) return true;
            ImportTableText(t, path, filter != 1, error);
            break;
        case ExportWorkbook:
            if (!t.GetDocument() || !t.GetDataArray()) return true;
            if (!ask(true, ProposedName(t, L".xlsx", L".xlsx"), kWorkbookSaveFilter)) return true;
            ExportTableWorkbook(t, WorkbookPathOf(path), error);
            break;
        case ImportWorkbook:
            if (!ask(false, ProposedName(t, L".xlsx", L".xlsx"), kWorkbookOpenFilter)) return true;
            ImportTableWorkbook(t, path, error);
            break;
        case ExportXml:
            if (!ask(true, ProposedName(t, L".xml", L"Table.xml"), kXmlFilter)) return true;
            ExportTableXml(t, path, error);
            break;
        case ExportCsv: {
            if (CVexoDoc::CommonDataFolder.empty()) {
                error = L"There is no data folder to write Excel.csv into.";
                break;
            }
            path = WithSlash(CVexoDoc::CommonDataFolder) + L"Excel.csv";
            if (ExportTableCsv(t, path, error) && g_host) g_host->OpenFile(path);
            break;
        }
        case SaveLayout:
            if (!ask(true, L"Orsella.tbl", kLayoutFilter)) return true;
            try {
                t.SaveLayout(path);
            } catch (const std::exception&) {
                error = L"The layout file " + path + L" cannot be written.";
            }
            break;
        case LoadLayout:
            if (!ask(false, L"Orsella.tbl", kLayoutFilter)) return true;
            if (!t.LoadLayoutFile(path, &error) && error.empty()) error = L"The file " + path + L" is no layout file.";
            break;
        default: break;
    }
    Tell(error);
    return true;
}

}  // namespace lumora
