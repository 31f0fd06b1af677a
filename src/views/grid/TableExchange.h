// A table's files: what it shows goes out as delimited text, CSV, XML or a
// workbook (a sheet per column set), and elements come in from delimited
// text or a workbook, matched to the collection's fields by the header
// captions. An import is one undo step; in a task table a UniqueID column
// updates the task that has it instead of adding one. A failure is told to
// the user and leaves the document as it was.
//
// Delimited text and CSV carry RFC 4180 fields on ";": a field that holds
// ";", a line break or a double quote is quoted with its quotes doubled, and
// a cell that a spreadsheet would run as a formula takes an apostrophe in
// front (our import takes it off again).
#pragma once

#include <string>
#include <vector>

namespace lumora {

class CGridTable;

// The dialogs the commands ask through: the window layer's, or a script.
class ITableFileHost {
public:
    virtual ~ITableFileHost() = default;
    // A save or open dialog over a filter of "caption|patterns" pairs; the
    // chosen filter comes back in filterIndex (from 0). False: cancelled.
    virtual bool AskPath(bool save, const std::wstring& proposed, const std::wstring& filter, std::wstring& path,
                         int& filterIndex) = 0;
    // The sheet or named range to import; -1: cancelled.
    virtual int ChooseSheet(const std::vector<std::wstring>& choices) = 0;
    // A link's target in the save form of the file dialog, which takes any
    // typed name: the full path and the name as typed. False: cancelled.
    virtual bool AskLinkTarget(const std::wstring& /*proposed*/, std::wstring& /*fullPath*/, std::wstring& /*typed*/) {
        return false;
    }
    // A written file goes to the desktop's program for it.
    virtual void OpenFile(const std::wstring& path) = 0;
};
void SetTableFileHost(ITableFileHost* host);
ITableFileHost* GetTableFileHost();
// The window library's dialogs (TableFileDialogs.cpp).
ITableFileHost& DesktopTableFileHost();

// The command ids.
namespace TableFileCmd {
constexpr int ExportText = 34449;
constexpr int ImportText = 34299;
constexpr int ImportWorkbook = 34300;
constexpr int ExportWorkbook = 34538;
constexpr int ExportXml = 32964;
constexpr int ExportCsv = 33773;
constexpr int SaveLayout = 33093;
constexpr int LoadLayout = 33094;
}  // namespace TableFileCmd

// --- The operations on a chosen path (the commands ask for it) ---
// Header captions and display texts of the current column set.
std::wstring TableText(CGridTable& t);
bool ExportTableText(CGridTable& t, const std::wstring& path, bool utf16, std::wstring& error);
// `utf16` is the reading of a file without a byte-order mark.
bool ImportTableText(CGridTable& t, const std::wstring& path, bool utf16, std::wstring& error);
// Column 0 included, lines split by LF; UTF-8 with its mark.
std::wstring TableCsv(CGridTable& t);
bool ExportTableCsv(CGridTable& t, const std::wstring& path, std::wstring& error);
bool ExportTableXml(CGridTable& t, const std::wstring& path, std::wstring& error);
// A caption as an XML element name: characters a name cannot hold become
// "_", a leading digit, "-" or "." takes "_" before it, empty is "Column".
std::wstring XmlElementName(const std::wstring& caption);
// Every column set of the table's type as a sheet of an .xlsx workbook.
bool ExportTableWorkbook(CGridTable& t, const std::wstring& path, std::wstring& error);
// One sheet or named range, chosen through the host when there are more.
// False with an empty error: the choice was cancelled.
bool ImportTableWorkbook(CGridTable& t, const std::wstring& path, std::wstring& error);

// The imports are open for tasks, task pools, resources, places and supply
// pools of an editable document.
bool IsTableImportEnabled(CGridTable& t);
// The path a workbook export writes: ".xlsx" added or mended, any case.
std::wstring WorkbookPathOf(const std::wstring& path);

// Runs one of the commands above with its dialog; false for other ids.
bool RunTableFileCommand(CGridTable& t, int id);

}  // namespace lumora
