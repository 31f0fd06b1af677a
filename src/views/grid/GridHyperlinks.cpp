// The current cell's hyperlink: a file (or a typed address) linked,
// replaced, removed, taken from the clipboard's text and opened. Each
// change is one step; opening goes only through the checked opener.
#include <filesystem>
#include <string>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/BaseData.h"
#include "model/records/EditCommit.h"
#include "platform/Messages.h"
#include "platform/Process.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/CommandTable.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridTable.h"
#include "views/grid/TableExchange.h"

namespace lumora {

namespace {
constexpr int kLinkCaption = 33545, kRefusedLink = 62172, kOpenFailed = 62173;

using CurrentCell = CurrentDataCell;

CurrentCell Current(CGridTable& t) { return CurrentCellOf(t); }

bool Editable(CGridTable& t) { return t.GetDocument() && !t.IsDocumentReadOnly(); }

// Replaces the text of the field's first link or appends one; at the end
// when `toEnd` (the old entry goes first).
bool StoreLink(CGridTable& t, const CurrentCell& c, const std::wstring& text, bool toEnd) {
    if (!c.object || text.empty()) return false;
    CEditCommit step(t.GetDocument(), !t.NoUndo);
    step.Object(c.object);
    std::vector<CHyperLink> links = c.object->HyperLinks();
    const int at = c.object->FindHyperLink(c.field);
    if (at >= 0 && !toEnd) {
        links[static_cast<size_t>(at)].Text = text;
    } else {
        if (at >= 0) links.erase(links.begin() + at);
        links.emplace_back(c.field, text);
    }
    c.object->SetHyperLinks(std::move(links));
    step.Push(kLinkCaption, Refresh::NoRecalc);
    t.RepaintNow();
    return true;
}

// The dialog's answer as a link: the full path of an existing file, else
// the name as it was typed (an address, a mail link).
std::wstring LinkText(const std::wstring& fullPath, const std::wstring& typed) {
    std::error_code error;
    if (!fullPath.empty() && std::filesystem::exists(std::filesystem::path(ToUtf8(fullPath)), error)) return fullPath;
    return typed.empty() ? fullPath : typed;
}
}  // namespace

CurrentDataCell CurrentCellOf(CGridTable& t) {
    CurrentDataCell c;
    const int column = t.GetCurrentColumn();
    if (t.CurrentRow < 0 || t.CurrentRow >= t.GetRowCount() || !t.IsRowDataRow(t.CurrentRow)) return c;
    if (column < 0 || column >= t.GetColumnCount()) return c;
    c.object = t.GetRowObject(t.CurrentRow);
    c.field = t.GetColumnFieldId(column);
    return c;
}

bool InsertCellHyperlink(CGridTable& t) {
    const CurrentCell c = Current(t);
    ITableFileHost* host = GetTableFileHost();
    if (!c.object || !Editable(t) || !host) return false;
    std::wstring path, typed;
    if (!host->AskLinkTarget(L"", path, typed)) return false;
    return StoreLink(t, c, LinkText(path, typed), false);
}

bool EditCellHyperlink(CGridTable& t) {
    const CurrentCell c = Current(t);
    ITableFileHost* host = GetTableFileHost();
    CHyperLink link;
    if (!c.object || !Editable(t) || !host || c.object->FindHyperLink(c.field, &link) < 0) return false;
    std::wstring path, typed;
    if (!host->AskLinkTarget(link.Text, path, typed)) return false;
    return StoreLink(t, c, LinkText(path, typed), true);
}

bool RemoveCellHyperlink(CGridTable& t) {
    const CurrentCell c = Current(t);
    if (!c.object || !Editable(t)) return false;
    const int at = c.object->FindHyperLink(c.field);
    if (at < 0) return false;
    CEditCommit step(t.GetDocument(), !t.NoUndo);
    step.Object(c.object);
    std::vector<CHyperLink> links = c.object->HyperLinks();
    links.erase(links.begin() + at);
    c.object->SetHyperLinks(std::move(links));
    step.Push(kLinkCaption, Refresh::NoRecalc);
    t.RepaintNow();
    return true;
}

bool PasteCellHyperlink(CGridTable& t) {
    IGridClipboard* clipboard = GetGridClipboard();
    if (!Editable(t) || !clipboard || !clipboard->Open()) return false;
    std::wstring text;
    const bool got = clipboard->GetText(text);
    clipboard->Close();
    text = Trim(text);
    if (!got || text.empty()) return false;
    // On the empty row past the last one the link makes its element.
    if (t.CurrentRow >= 0 && (t.CurrentRow >= t.GetRowCount() || !t.IsRowDataRow(t.CurrentRow)) && t.Part)
        t.Part->InsertElementAtCurrentRow();
    return StoreLink(t, Current(t), text, false);
}

bool OpenCellHyperlink(CGridTable& t) {
    const CurrentCell c = Current(t);
    CHyperLink link;
    if (!c.object || c.object->FindHyperLink(c.field, &link) < 0) return false;
    std::vector<std::wstring> argv;
    if (!CGridTable::CheckLinkTarget(link.Text, argv)) {
        ShowMessageBox(LoadResString(kRefusedLink) + L"\n" + link.Text, Msg::Ok | Msg::IconWarning);
        return false;
    }
    if (!StartProcess(argv)) {
        ShowMessageBox(LoadResString(kOpenFailed) + L"\n" + link.Text, Msg::Ok | Msg::IconWarning);
        return false;
    }
    return true;
}

void AddHyperlinkCommands(CGridTable& t, CCommandTable& c) {
    CGridTable* g = &t;
    auto insert = [g](CCmdUI& ui) { ui.Enabled = Editable(*g) && Current(*g).object; };
    auto hasLink = [g](CCmdUI& ui) {
        const CurrentCell cell = Current(*g);
        ui.Enabled = cell.object && cell.object->FindHyperLink(cell.field) >= 0;
    };
    auto editLink = [g, hasLink](CCmdUI& ui) {
        hasLink(ui);
        ui.Enabled = ui.Enabled && Editable(*g);
    };
    c.On(33545, [g] { InsertCellHyperlink(*g); }, insert);
    c.On(33546, [g] { EditCellHyperlink(*g); }, editLink);
    c.On(33890, [g] { RemoveCellHyperlink(*g); }, editLink);
    c.On(33547, [g] { PasteCellHyperlink(*g); }, [g](CCmdUI& ui) { ui.Enabled = Editable(*g); });
    c.On(34295, [g] { OpenCellHyperlink(*g); }, hasLink);
}

}  // namespace lumora
