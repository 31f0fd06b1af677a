// Copy, cut, paste and clear of a table as tab-separated text. The text is
// what other programs read: one line per selected row, cells split by TAB,
// lines by CR LF; a cell that holds a TAB, a line break or a double quote
// is quoted with its quotes doubled. A paste reads lines ended by CR LF, CR
// or LF and writes them cell by cell from the current cell, making new
// elements where the lines run past the last row; every paste, cut or
// clear is one undo step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

class CGridTable;

// The system clipboard as a table uses it: the window layer's, or a
// stand-in. Every Open that answers true is followed by one Close.
class IGridClipboard {
public:
    virtual ~IGridClipboard() = default;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Replaces the clipboard's content with a text.
    virtual bool SetText(const std::wstring& text) = 0;
    // False when the clipboard holds no text.
    virtual bool GetText(std::wstring& text) = 0;
    // Replaces the content with a text, a block of whole elements in the
    // private format (empty: none) and a PNG picture of the table (empty:
    // none); a clipboard without those forms takes the text.
    virtual bool SetContent(const std::wstring& text, const std::vector<uint8_t>& /*block*/,
                            const std::vector<uint8_t>& /*png*/) {
        return SetText(text);
    }
    // False when the clipboard holds no block of the private format.
    virtual bool GetBlock(std::vector<uint8_t>& /*block*/) { return false; }
};
// The name of the private format (the desktop's clipboards list it).
extern const char* const kPrivateClipboardFormat;
// The clipboard of the program (null: none; copy and paste do nothing).
void SetGridClipboard(IGridClipboard* clipboard);
IGridClipboard* GetGridClipboard();

// The lines and cells of a text, lines ended by CR LF, CR or LF, quoted
// cells read with "" as one quote; a final line break ends no empty line.
std::vector<std::vector<std::wstring>> SplitClipboardText(const std::wstring& text);
// A cell as the copied text holds it: quoted when it holds a TAB, CR, LF
// or a double quote.
std::wstring QuoteClipboardCell(const std::wstring& cell);

// The text a copy of the table's selection puts on the clipboard.
std::wstring BuildCopyText(CGridTable& table);
// Writes a text into the table from the current cell (see above); Shift
// makes a new element for every line. One undo step; false when the
// document refuses changes.
bool PasteTextIntoTable(CGridTable& table, const std::wstring& text, bool shift);

// The private block of a copy of whole rows: the data type, the count and
// one record per selected row with an element (the element, its parent's
// id when that parent's row is selected too, else -1, and what hangs on
// it), then for tasks the links among them. Empty for the cell form.
std::vector<uint8_t> BuildPrivateBlock(CGridTable& table);
enum class PrivatePaste { OtherType, Pasted, Refused, Damaged };
// Pastes a private block from the current row: new elements of the records
// with their outline and links among them rebuilt, in one undo step. A
// block of another data type the table can show is left to the text
// (OtherType); a block that cannot be read (cut short, counts past its
// bytes, an unknown data type) is reported and changes nothing (Damaged).
PrivatePaste PastePrivateBlock(CGridTable& table, const std::vector<uint8_t>& block);

// The edit commands on the program's clipboard; false when nothing was done.
bool CopyTableToClipboard(CGridTable& table);
bool PasteClipboardIntoTable(CGridTable& table, bool shift);
bool CutTableToClipboard(CGridTable& table);
// Empties the selected cells in one undo step: for the whole table or
// whole columns every data row's cells, and the selection goes.
bool ClearTableSelection(CGridTable& table);

}  // namespace lumora
