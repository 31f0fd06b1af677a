// Spreadsheet workbooks: written as .xlsx through libxlsxwriter; read from
// .xlsx by our own reader (minizip and libxml2) and from .xls through
// freexl. A workbook is outside input: every zip entry, row, column and
// shared-string index is bounded before anything is allocated, the XML is
// read without entities, document types or network access, and a refusal
// names what was wrong.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

struct WorkbookCell {
    enum class Kind : uint8_t { Empty, Text, Number };
    Kind Type = Kind::Empty;
    // A number whose format shows a date: a serial day count (days since
    // 1899-12-30, the fraction the time of day).
    bool IsDate = false;
    double Number = 0;
    std::wstring Text;
};

struct WorkbookSheet {
    std::wstring Name;
    // Row r, column c (both from 0); rows and columns past the used area
    // hold no cells.
    std::vector<std::vector<WorkbookCell>> Rows;
    const WorkbookCell* Cell(int row, int column) const;
    // The used area: its first row and column and the index after its last
    // (first == last: empty).
    int FirstRow = 0, LastRow = 0, FirstColumn = 0, LastColumn = 0;
};

// A named range of one sheet, both corners included.
struct WorkbookName {
    std::wstring Name;
    int Sheet = -1;
    int FirstRow = 0, FirstColumn = 0, LastRow = 0, LastColumn = 0;
};

struct Workbook {
    std::vector<WorkbookSheet> Sheets;
    std::vector<WorkbookName> Names;
};

// The limits of the reader.
struct WorkbookLimits {
    uint64_t MaxEntryBytes = uint64_t{512} << 20;  // one unpacked zip entry
    int MaxRows = 1048576;
    int MaxColumns = 16384;
    size_t MaxStrings = size_t{4} << 20;
    uint64_t MaxCells = uint64_t{64} << 20;
};

// Reads the workbook at the path: .xls through freexl, anything else as a
// zip workbook. False with the reason when it cannot be read; `out` is then
// empty.
bool ReadWorkbook(const std::wstring& path, Workbook& out, std::wstring& error,
                  const WorkbookLimits& limits = WorkbookLimits{});

// A spreadsheet date from its calendar parts, and back (whole seconds).
double WorkbookDate(int year, int month, int day, int hour, int minute, int second);
bool WorkbookDateParts(double serial, int& year, int& month, int& day, int& hour, int& minute, int& second);

// An .xlsx workbook written sheet by sheet. Cells go to the current sheet;
// dates take the built-in date format 14. Save writes the file beside the
// target and renames it over it; nothing reaches the target before.
class CWorkbookWriter {
public:
    CWorkbookWriter();
    ~CWorkbookWriter();
    CWorkbookWriter(const CWorkbookWriter&) = delete;
    CWorkbookWriter& operator=(const CWorkbookWriter&) = delete;

    // False when the file cannot be started.
    bool Create(const std::wstring& path);
    // A sheet name the writer refuses (too long, forbidden characters, a
    // repeat) is mended: cut to 31 characters, those characters as "_", a
    // number after a repeat.
    bool AddSheet(const std::wstring& name);
    void WriteString(int row, int column, const std::wstring& text);
    void WriteNumber(int row, int column, double value);
    void WriteDate(int row, int column, double serial);
    // False with the reason when the workbook cannot be written.
    bool Save(std::wstring& error);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace lumora
