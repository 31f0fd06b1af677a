// The table's clipboard commands on tab-separated text (see GridClipboard.h).
#include "views/grid/GridClipboard.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

constexpr int kCaptionPaste = 1276;
constexpr int kCaptionClear = 484;
// "The elements on the clipboard cannot be read ...".
constexpr int kDamagedBlock = 39601;
constexpr int kTaskType = 1;
// The least a record takes in a block: the element's id, its parent id and
// its related count.
constexpr size_t kMinRecordBytes = 12;
// A link's record: its two ends and its type at least.
constexpr size_t kMinLinkBytes = 12;

IGridClipboard* g_clipboard = nullptr;

// Open for one operation; closed on every way out.
class ClipboardSession {
public:
    explicit ClipboardSession(IGridClipboard* c) : m_clipboard(c && c->Open() ? c : nullptr) {}
    ~ClipboardSession() {
        if (m_clipboard) m_clipboard->Close();
    }
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;
    IGridClipboard* operator->() const { return m_clipboard; }
    explicit operator bool() const { return m_clipboard != nullptr; }

private:
    IGridClipboard* m_clipboard;
};

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

// A cell as it goes into the table: no TAB or line break stays in it.
std::wstring CellForStore(std::wstring cell) {
    std::erase_if(cell, [](wchar_t c) { return c == L'\t' || c == L'\r' || c == L'\n'; });
    return cell;
}

// Long copies and pastes tell their progress every hundred rows.
constexpr int kProgressStep = 100;
void ShowProgress(CVexoDoc* doc, const std::wstring& text) {
    if (doc) doc->ShowMessageBar(text);
}

bool IsWholeRowsSelection(const CGridTable& t) {
    const auto& s = t.Selection;
    return s[0] < 0 && s[2] < 0 && !(s[0] == -1 && s[1] == -1 && s[2] == -1 && s[3] == -1);
}
}  // namespace

const char* const kPrivateClipboardFormat = "Orsella format 1.0.279.0";

void SetGridClipboard(IGridClipboard* clipboard) { g_clipboard = clipboard; }
IGridClipboard* GetGridClipboard() { return g_clipboard; }

std::wstring QuoteClipboardCell(const std::wstring& cell) {
    if (cell.find_first_of(L"\t\r\n\"") == std::wstring::npos) return cell;
    std::wstring out = L"\"";
    for (wchar_t c : cell) {
        if (c == L'"') out += L'"';
        out += c;
    }
    out += L'"';
    return out;
}

std::vector<std::vector<std::wstring>> SplitClipboardText(const std::wstring& text) {
    std::vector<std::vector<std::wstring>> lines;
    const size_t n = text.size();
    size_t i = 0;
    std::vector<std::wstring> line;
    while (i < n) {
        std::wstring field;
        if (text[i] == L'"') {
            // Quoted: up to the quote that is not doubled; what follows it
            // up to the field's end stays with the field.
            ++i;
            while (i < n) {
                if (text[i] == L'"') {
                    if (i + 1 < n && text[i + 1] == L'"') {
                        field += L'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        }
        while (i < n && text[i] != L'\t' && !IsLineEnd(text[i])) field += text[i++];
        line.push_back(std::move(field));
        if (i >= n) break;
        if (text[i] == L'\t') {
            ++i;
            // A TAB at the very end leaves an empty last field.
            if (i >= n) line.emplace_back();
            continue;
        }
        // A line end: CR LF, CR or LF.
        if (text[i] == L'\r' && i + 1 < n && text[i + 1] == L'\n') ++i;
        ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::wstring BuildCopyText(CGridTable& t) {
    const auto& s = t.Selection;
    const bool empty = s[0] == -1 && s[1] == -1 && s[2] == -1 && s[3] == -1;
    const bool cellForm = (s[0] >= 0 || s[2] >= 0 || empty) && CountMarkedRows(t) == 0;
    if (NormalizeSelection(t) == 0) return t.CellText(t.GetCurrentColumn(), t.CurrentRow);
    std::wstring text;
    auto appendLine = [&](int row, int firstColumn, int lastColumn) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (c > firstColumn) text += L'\t';
            text += QuoteClipboardCell(t.CellText(c, row));
        }
    };
    if (cellForm) {
        int c0, r0, c1, r1;
        if (!t.GetSelectionBounds(c0, r0, c1, r1)) return t.CellText(t.GetCurrentColumn(), t.CurrentRow);
        r1 = std::min(r1, t.GetRowCount() - 1);
        for (int r = std::max(r0, 0); r <= r1; ++r) {
            appendLine(r, c0, c1);
            if (r < r1) text += L"\r\n";
        }
        return text;
    }
    const int lastColumn = t.GetColumnCount() - 1;
    const int rows = t.GetRowCount();
    for (int r = 0; r < rows; ++r) {
        if (!IsRowSelected(t, r, false, true)) continue;
        appendLine(r, 0, lastColumn);
        text += L"\r\n";
    }
    return text;
}

bool PasteTextIntoTable(CGridTable& t, const std::wstring& text, bool shift) {
    if (t.IsDocumentReadOnly()) return false;
    CVexoDoc* doc = t.GetDocument();
    const std::vector<std::vector<std::wstring>> lines = SplitClipboardText(text);
    int startColumn = t.GetCurrentColumn();
    const auto s = t.Selection;
    int columnSpan = 1, rowSpan = 1;
    if (!t.IsSelectionCollapsed()) {
        columnSpan = s[0] >= 0 && s[2] >= 0 ? std::abs(s[2] - s[0]) + 1 : 1;
        rowSpan = s[1] >= 0 && s[3] >= 0 ? std::abs(s[3] - s[1]) + 1 : 1;
        if (columnSpan > 1) startColumn = std::min(s[0], s[2]);
        if (rowSpan > 1) t.SetCurrentCell(std::min(s[1], s[3]), true, 0, false);
    }
    const int lineCount = static_cast<int>(lines.size());
    const int fieldCount = lines.empty() ? 0 : static_cast<int>(lines.front().size());
    // A text that ends with a line break is pasted once; one without fills
    // a larger selection by whole repeats.
    const bool endsWithBreak = !text.empty() && IsLineEnd(text.back());
    int rowRepeat = 1, columnRepeat = 1;
    if (!endsWithBreak) {
        if (lineCount > 0 && rowSpan % lineCount == 0) rowRepeat = std::max(1, rowSpan / lineCount);
        if (fieldCount > 0 && columnSpan % fieldCount == 0) columnRepeat = std::max(1, columnSpan / fieldCount);
    }
    // Below the elements the first line goes into the first empty row, where
    // a new element shows.
    for (int r = t.CurrentRow; r > 0 && r <= t.GetRowCount(); --r) {
        const CGridRow* above = t.GetRow(r - 1);
        const CGridRow* at = t.GetRow(r);
        if ((at && (at->IsDataRow() || at->IsGroupRow())) || !above || above->IsDataRow() || above->IsGroupRow()) break;
        t.CurrentRow = r - 1;
    }
    if (t.CurrentRow > t.GetRowCount()) t.CurrentRow = t.GetRowCount();

    CObject* target = t.Part && t.Part->GetUndoTarget() ? t.Part->GetUndoTarget() : t.GetDataArray();
    CEditCommit step(doc, !t.NoUndo);
    step.Collection(target);
    const bool fieldList = t.Part && t.Part->IsFieldListMode();
    const int columnLimit = t.GetColumnCount();
    for (int repeat = 0; repeat < rowRepeat; ++repeat) {
        for (const auto& line : lines) {
            const int row = t.CurrentRow;
            if (row % kProgressStep == 0) ShowProgress(doc, Format(L"Paste %d/%d", row, lineCount));
            bool writable = row < t.GetRowCount() && t.IsRowDataRow(row);
            const bool needsElement = row >= t.GetRowCount() || !t.IsRowDataRow(row) || shift;
            if (needsElement && !fieldList) {
                // A refused insert writes nothing: the line never lands on
                // the element that happens to be in the row.
                writable = t.Part && t.Part->InsertElementAtCurrentRow();
                if (writable) t.RowsChanged();
                writable = writable && t.IsRowDataRow(t.CurrentRow);
            }
            if (writable || (fieldList && row < t.GetRowCount())) {
                for (int k = 0; k < columnRepeat; ++k) {
                    for (size_t j = 0; j < line.size(); ++j) {
                        const int column = startColumn + k * fieldCount + static_cast<int>(j);
                        if (column >= columnLimit) break;
                        t.SetCellValue(column, t.CurrentRow, CellForStore(line[j]), false);
                    }
                }
            }
            t.CurrentRow = t.CurrentRow + 1;
        }
    }
    step.Push(kCaptionPaste, Refresh::TableEdit);
    t.InvalidateColumnSums();
    t.SetCurrentCell(t.CurrentRow, true, 0, false);
    t.RepaintNow();
    return true;
}

namespace {
// A block archive: every revision field in line, the clipboard flag set.
void PrepareBlockArchive(CVexoArchive& ar, CVexoDoc* doc) {
    ar.LinkAllToSelf();
    ar.PasteFlag = 1;
    ar.Document = doc;
}

bool IsRowForm(const CGridTable& t) {
    const auto& s = t.Selection;
    const bool empty = s[0] == -1 && s[1] == -1 && s[2] == -1 && s[3] == -1;
    return !((s[0] >= 0 || s[2] >= 0 || empty) && CountMarkedRows(t) == 0);
}

// What reading a record into an element must leave as it was: its place in
// the outline and in the collection, its id and its marks.
struct KeptPlace {
    explicit KeptPlace(CBaseData& e) : element(e), hier(dynamic_cast<CBaseHier*>(&e)) {
        id = e.Id;
        mark = e.Mark;
        if (!hier) return;
        next = hier->Next;
        child = hier->FirstChild;
        parent = hier->Parent;
        level = hier->Level;
        sibling = hier->SiblingIndex;
        outline = hier->OutlineNumber;
        collapsed = hier->IsCollapsed;
    }
    void Restore() {
        element.Id = id;
        element.Mark = mark;
        if (!hier) return;
        hier->Next = next;
        hier->FirstChild = child;
        hier->Parent = parent;
        hier->Level = level;
        hier->SiblingIndex = sibling;
        hier->OutlineNumber = outline;
        hier->IsCollapsed = collapsed;
    }
    CBaseData& element;
    CBaseHier* hier;
    int32_t id = 0;
    uint8_t mark = 0;
    CBaseHier *next = nullptr, *child = nullptr, *parent = nullptr;
    int32_t level = 0, sibling = 0;
    std::wstring outline;
    bool collapsed = false;
};

struct PastedRecord {
    CBaseData* element = nullptr;
    int32_t parentId = -1;
    int32_t copiedId = -1;
};
}  // namespace

std::vector<uint8_t> BuildPrivateBlock(CGridTable& t) {
    if (!IsRowForm(t) || NormalizeSelection(t) == 0) return {};
    CVexoDoc* doc = t.GetDocument();
    const int type = t.GetDataType();
    std::vector<CBaseData*> elements;
    std::unordered_set<const CBaseData*> selected;
    std::vector<int> rowOf;
    for (int r = 0; r < t.GetRowCount(); ++r) {
        if (!IsRowSelected(t, r, false, true)) continue;
        const CGridRow* row = t.GetRow(r);
        if (!row || !row->IsDataRow() || !row->Object) continue;
        if (selected.insert(row->Object).second) {
            elements.push_back(row->Object);
            rowOf.push_back(r);
        }
    }
    if (elements.empty()) return {};
    CVexoArchive ar;
    PrepareBlockArchive(ar, doc);
    ar << static_cast<int32_t>(type) << static_cast<int32_t>(elements.size());
    for (size_t k = 0; k < elements.size(); ++k) {
        CBaseData* e = elements[k];
        if (rowOf[k] % kProgressStep == 0) ShowProgress(doc, Format(L"Copy %d", rowOf[k]));
        e->Serialize(ar);
        const auto* hier = dynamic_cast<const CBaseHier*>(e);
        const CBaseHier* parent = hier ? hier->Parent : nullptr;
        ar << static_cast<int32_t>(parent && selected.count(parent) ? parent->Id : -1);
        e->SerializeState(ar);
    }
    if (type == kTaskType) {
        CProject* project = doc ? doc->GetProject(-1) : nullptr;
        std::vector<CLink*> links;
        if (project)
            for (int i = 0; i < project->Links.GetSize(); ++i) {
                auto* link = static_cast<CLink*>(project->Links.GetAt(i));
                if (link && link->IsActive() && selected.count(link->Pred) && selected.count(link->Succ))
                    links.push_back(link);
            }
        ar << static_cast<int32_t>(links.size());
        for (CLink* link : links) link->Serialize(ar);
    }
    return ar.TakeBytes();
}

PrivatePaste PastePrivateBlock(CGridTable& t, const std::vector<uint8_t>& block) {
    CVexoDoc* doc = t.GetDocument();
    if (!doc || t.IsDocumentReadOnly() || !t.Part) return PrivatePaste::Refused;
    const int tableType = t.GetDataType();
    auto damaged = [] {
        ShowMessage(LoadResString(kDamagedBlock));
        return PrivatePaste::Damaged;
    };
    CVexoArchive ar(block);
    PrepareBlockArchive(ar, doc);
    int32_t type = -1;
    try {
        ar >> type;
    } catch (const std::exception&) {
        return damaged();
    }
    if (type != tableType) return type >= 0 && type < kGridDataTypes ? PrivatePaste::OtherType : damaged();
    CBaseArray* collection = t.GetDataArray();
    CProject* project = type == kTaskType ? doc->GetProject(-1) : nullptr;
    if (!collection || (type == kTaskType && !project)) return PrivatePaste::Refused;
    // Below the elements the first record goes into the first empty row.
    if (t.CurrentRow > t.GetRowCount()) t.CurrentRow = t.GetRowCount();
    std::vector<CBaseData*> made;
    bool failed = false;
    {
        CEditCommit step(doc, !t.NoUndo);
        CObject* target = t.Part->GetUndoTarget() ? t.Part->GetUndoTarget() : collection;
        // The pasted tasks are all new, and so are the links among them: the
        // step holds the project's order and outline, not every task and
        // link (a paste into a large project would copy them all).
        const std::vector<int> changedTasks;
        if (project && target == &project->Tasks) {
            step.Elements(&project->Tasks, changedTasks);
        } else {
            step.Collection(target);
            if (project) step.Collection(&project->Links);
        }
        try {
            const int32_t n = ReadRecordCount(ar, kMinRecordBytes);
            std::vector<PastedRecord> records(static_cast<size_t>(n));
            // Many records: the part makes their elements in one pass.
            const std::vector<CBaseData*> batch = t.Part->MakeElementsAtCurrentRow(n);
            if (!batch.empty()) t.RowsChanged();
            for (size_t i = 0; i < records.size(); ++i) {
                if (i % kProgressStep == 0)
                    ShowProgress(doc, Format(L"Paste %d/%d", static_cast<int>(i), static_cast<int>(n)));
                PastedRecord& rec = records[i];
                CBaseData* element = nullptr;
                if (!batch.empty()) {
                    element = i < batch.size() ? batch[i] : nullptr;
                    if (element) made.push_back(element);
                } else if ((element = t.Part->MakeElementAtCurrentRow()) != nullptr) {
                    made.push_back(element);
                    t.RowsChanged();
                }
                // A record that no element takes is still read, into a scratch
                // element, so that the next ones stay in step.
                std::unique_ptr<CBaseData> scratch;
                CBaseData* into = element;
                if (!into) {
                    scratch.reset(collection->NewElement());
                    into = scratch.get();
                    if (!into) throw CArchiveException(CArchiveException::badClass, "no element for the record");
                }
                KeptPlace kept(*into);
                into->Serialize(ar);
                ar >> rec.parentId;
                rec.copiedId = into->Id;
                kept.Restore();
                into->SerializeState(ar);
                // A record read into a scratch task hangs its assignments, efforts and
                // supplies on the project; they go with the scratch task, or the run
                // would reach the freed task through them.
                if (auto* task = dynamic_cast<CTask*>(scratch.get())) task->DropItems(false);
                if (element) rec.element = element;
                if (batch.empty()) t.CurrentRow = t.CurrentRow + 1;
            }
            if (!batch.empty()) {
                const int shown = made.empty() ? -1 : t.FindRowOfObject(made.back());
                t.CurrentRow = shown >= 0 ? shown + 1 : t.CurrentRow + static_cast<int>(made.size());
            }
            // Parents among the pasted elements: the child goes under the
            // element made from its parent's record.
            std::unordered_map<int32_t, CBaseData*> byCopiedId;
            for (const PastedRecord& rec : records)
                if (rec.element) byCopiedId.emplace(rec.copiedId, rec.element);
            auto* hierCollection = dynamic_cast<CHierArray*>(collection);
            bool relinked = false;
            for (const PastedRecord& rec : records) {
                if (!rec.element || rec.parentId < 0 || !hierCollection) continue;
                auto found = byCopiedId.find(rec.parentId);
                if (found == byCopiedId.end() || found->second == rec.element) continue;
                auto* child = dynamic_cast<CBaseHier*>(rec.element);
                auto* parent = dynamic_cast<CBaseHier*>(found->second);
                if (!child || !parent || child->pArray != parent->pArray) continue;
                // Never under its own subtree.
                bool inside = false;
                for (CBaseHier* p = parent; p; p = p->Parent)
                    if (p == child) inside = true;
                if (inside) continue;
                hierCollection->RemoveFromOutline(child);
                hierCollection->LinkAt(parent, child, nullptr);
                relinked = true;
            }
            if (relinked) hierCollection->RenumberOutline();
            if (project) {
                const int32_t links = ReadRecordCount(ar, kMinLinkBytes);
                for (int32_t i = 0; i < links; ++i) {
                    auto link = std::make_unique<CLink>();
                    link->pArray = &project->Links;
                    link->Serialize(ar);
                    auto pred = byCopiedId.find(link->PredId);
                    auto succ = byCopiedId.find(link->SuccId);
                    link->Pred = pred == byCopiedId.end() ? nullptr : static_cast<CTask*>(pred->second);
                    link->Succ = succ == byCopiedId.end() ? nullptr : static_cast<CTask*>(succ->second);
                    link->pArray = nullptr;
                    if (!link->Pred || !link->Succ) continue;
                    link->PredId = link->Pred->Id;
                    link->SuccId = link->Succ->Id;
                    link->Id = 0;
                    if (!link->IsActive()) continue;
                    project->AddLink(link.release());
                }
            }
        } catch (const std::exception&) {
            failed = true;
        }
        if (failed) {
            // What was made goes again: no part may keep it.
            t.Part->ForgetElements(made);
            step.Revert();
        } else {
            step.Push(kCaptionPaste, Refresh::TableEdit);
        }
    }
    if (failed) {
        t.RowsChanged();
        doc->RefreshAfterChange(0, nullptr, 0);
        return damaged();
    }
    t.InvalidateColumnSums();
    t.SetCurrentCell(t.CurrentRow, true, 0, false);
    t.RepaintNow();
    return PrivatePaste::Pasted;
}

bool CopyTableToClipboard(CGridTable& t) {
    ClipboardSession clipboard(GetGridClipboard());
    if (!clipboard) return false;
    const std::wstring text = BuildCopyText(t);
    std::vector<uint8_t> block;
    try {
        block = BuildPrivateBlock(t);
    } catch (const std::exception&) {
        // The text still goes.
        block.clear();
    }
    return clipboard->SetContent(text, block, t.ClipboardPicture());
}

bool PasteClipboardIntoTable(CGridTable& t, bool shift) {
    if (t.IsDocumentReadOnly()) return false;
    std::wstring text;
    std::vector<uint8_t> block;
    bool hasText = false, hasBlock = false;
    {
        ClipboardSession clipboard(GetGridClipboard());
        if (!clipboard) return false;
        hasBlock = clipboard->GetBlock(block);
        hasText = clipboard->GetText(text);
    }
    if (hasBlock) {
        switch (PastePrivateBlock(t, block)) {
            case PrivatePaste::Pasted: return true;
            case PrivatePaste::Damaged:
            case PrivatePaste::Refused: return false;
            case PrivatePaste::OtherType: break;
        }
    }
    return hasText && PasteTextIntoTable(t, text, shift);
}

bool CutTableToClipboard(CGridTable& t) {
    if (t.IsDocumentReadOnly()) return false;
    if (!CopyTableToClipboard(t)) return false;
    if (IsWholeRowsSelection(t) || t.IsWholeTableSelected()) {
        // The elements go through the view part, in its own step.
        return t.Part && t.Part->RunTableCommand(CmdDeleteElements);
    }
    return ClearTableSelection(t);
}

bool ClearTableSelection(CGridTable& t) {
    if (t.IsDocumentReadOnly()) return false;
    const auto s = t.Selection;
    const bool wholeColumns = s[1] < 0 && s[3] < 0 && !(s[0] == -1 && s[1] == -1 && s[2] == -1 && s[3] == -1);
    if (!t.IsWholeTableSelected() && !wholeColumns) {
        t.ClearSelectedCells();
        return true;
    }
    int c0 = 1, r0 = 0, c1 = t.GetColumnCount() - 1, r1 = 0;
    if (!t.IsWholeTableSelected() && !t.GetSelectionBounds(c0, r0, c1, r1)) return false;
    CObject* target = t.Part && t.Part->GetUndoTarget() ? t.Part->GetUndoTarget() : t.GetDataArray();
    CEditCommit step(t.GetDocument(), !t.NoUndo);
    step.Collection(target);
    t.DrawSelection();
    for (int r = 0; r < t.GetRowCount(); ++r) {
        if (!t.IsRowDataRow(r)) continue;
        for (int c = std::max(1, c0); c <= c1; ++c)
            if (t.CanEditCell(c, r)) t.SetCellValue(c, r, L"", false);
    }
    t.Selection = {-1, -1, -1, -1};
    step.Push(kCaptionClear, Refresh::TableEdit);
    // The cursor stays, so nothing else tells the pane its rows were emptied.
    if (CVexoDoc* doc = t.GetDocument()) doc->RefreshProperties();
    t.InvalidateColumnSums();
    t.DrawSelection();
    t.RepaintNow();
    return true;
}

}  // namespace lumora
