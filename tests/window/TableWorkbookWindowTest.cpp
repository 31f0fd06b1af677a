// A planner hands the sample's task table to a spreadsheet and back in the
// real program: the cell menu's Import/Export, Export workbook writes the
// .xlsx through the file dialog; in a new document (Ctrl+N) Import workbook
// reads it as one step, and the new table written out again holds the same
// names, dates with their times, amounts and outline numbers; one Ctrl+Z
// empties the table again. A workbook of two sheets shows the worksheet
// picker, and a double click on the second sheet imports its rows. The
// cell menu's quantity import shares a sheet's quantities out over the
// tasks by place, code, unit and stretch, one step that Ctrl+Z takes back.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/FilePath.h"
#include "platform/Text.h"
#include "platform/Workbook.h"

namespace lumora::test::window {
namespace {

// The file dialog once it has the focus: the path typed, Return.
void ChooseFile(Program& lumora, const fs::path& path, bool saving, const std::string& shot) {
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the file dialog";
    lumora.Screenshot(shot);
    lumora.Key(saving ? "ctrl+a" : "ctrl+l");
    lumora.Type(path.string());
    lumora.Key("Return");
}

// The cell menu of the task table, its Import/Export submenu, an entry.
void ChooseTableEntry(Program& lumora, const std::string& key, const std::string& shot) {
    const PartInfo part = lumora.Part(0);
    Point at{part.grid.x + part.grid.w / 3, part.grid.y + part.grid.h / 2};
    if (!part.rows.empty()) at.y = part.rows[0].MidY();
    lumora.Click(at);
    lumora.Click(at, 3);
    ASSERT_TRUE(lumora.WaitForMenu()) << "the cell menu";
    lumora.Key("x");
    lumora.Screenshot(shot);
    lumora.Key(key);
}

// The sheet of the task table: its header and cells as the reader gives
// them back.
WorkbookSheet FirstSheet(const fs::path& file) {
    Workbook book;
    std::wstring error;
    EXPECT_TRUE(ReadWorkbook(TextOf(file), book, error)) << ToUtf8(error);
    return book.Sheets.empty() ? WorkbookSheet{} : book.Sheets[0];
}

// The links of a predecessors cell ("Finish-start 1.2  Name  place", the
// place's own order in brackets) as type, outline number and name: the new
// document has none of the places.
std::vector<std::wstring> LinksShown(const std::wstring& text) {
    std::vector<std::wstring> links;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L';', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring part = Trim(text.substr(start, end - start));
        start = end + 1;
        if (part.empty() || part.front() == L'(') continue;
        const size_t number = part.find(L"  ");
        const size_t place = number == std::wstring::npos ? number : part.find(L"  ", number + 2);
        links.push_back(part.substr(0, place));
    }
    return links;
}

TEST(TableWorkbookWindow, TheTaskTableGoesToAWorkbookAndComesBackIntoANewDocumentInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "table-workbook");
    const fs::path sample = lumora.CopyOfSample();
    const fs::path xlsx = lumora.Root() / "tasks.xlsx";
    const fs::path again = lumora.Root() / "again.xlsx";
    ASSERT_TRUE(lumora.Start(sample));
    const int tasks = lumora.Part(0).rowCount;
    ASSERT_GT(tasks, 3);
    const int steps = lumora.State().undo;

    ChooseTableEntry(lumora, "w", "table-workbook-menu");
    ChooseFile(lumora, xlsx, true, "table-workbook-save");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(xlsx) && fs::file_size(xlsx) > 0; })) << "the workbook is written";
    EXPECT_EQ(lumora.State().undo, steps) << "an export is no step";

    // A new document: its task table is empty.
    lumora.Key("ctrl+n");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rowCount < tasks; })) << "a new document";
    const int emptyRows = lumora.Part(0).rowCount;
    const int newSteps = lumora.State().undo;
    ChooseTableEntry(lumora, "k", "table-workbook-import-menu");
    ChooseFile(lumora, xlsx, false, "table-workbook-open");
    // The file dialog's completion list may take the first Return.
    if (!WaitUntil([&] { return lumora.State().undo == newSteps + 1; }, std::chrono::seconds(10))) {
        lumora.Screenshot("table-workbook-open-again");
        lumora.Key("Return");
    }
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == newSteps + 1; })) << "one step";
    // The new document has none of the task pools the tasks name: its
    // upkeep asks whether to make them; no.
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30))) << "the pools question";
    lumora.Screenshot("table-workbook-pools-question");
    lumora.Key("alt+n");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == newSteps + 1 && lumora.Part(0).rowCount >= tasks; }))
        << "one step with every task";
    lumora.Sync();
    EXPECT_EQ(lumora.Part(0).rowCount, tasks);
    lumora.Screenshot("table-workbook-imported");

    // What the new document's table holds goes out again: the same cells.
    ChooseTableEntry(lumora, "w", "table-workbook-menu-again");
    ChooseFile(lumora, again, true, "table-workbook-save-again");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(again) && fs::file_size(again) > 0; }));
    const WorkbookSheet a = FirstSheet(xlsx), b = FirstSheet(again);
    ASSERT_EQ(a.LastRow, b.LastRow);
    // The new document's table has columns of its own beside the sample's:
    // each of the sample's columns is found there by its heading.
    std::map<std::wstring, int> columnOf;
    for (int c = 0; c < b.LastColumn; ++c)
        if (const WorkbookCell* h = b.Cell(0, c)) columnOf.emplace(h->Text, c);
    std::vector<int> to(a.LastColumn, -1);
    for (int c = 0; c < a.LastColumn; ++c) {
        const WorkbookCell* h = a.Cell(0, c);
        ASSERT_TRUE(h) << "column " << c << " has a heading";
        auto it = columnOf.find(h->Text);
        ASSERT_NE(it, columnOf.end()) << ToUtf8(h->Text) << " is in the new document's table";
        to[c] = it->second;
    }
    int dates = 0, numbers = 0, outline = -1, name = -1, timed = 0, linked = 0;
    for (int c = 0; c < a.LastColumn; ++c) {
        const WorkbookCell* h = a.Cell(0, c);
        if (h && h->Text == L"Name") name = c;
        if (h && h->Text == L"Outline number") outline = c;
    }
    ASSERT_GE(name, 0);
    ASSERT_GE(outline, 0);
    for (int r = 1; r < a.LastRow; ++r) {
        for (int c = 0; c < a.LastColumn; ++c) {
            const WorkbookCell* x = a.Cell(r, c);
            const WorkbookCell* y = b.Cell(r, to[c]);
            const WorkbookCell* head = a.Cell(0, c);
            SCOPED_TRACE(ToUtf8(head ? head->Text : L"?") + " row " + std::to_string(r));
            // The id is the new document's own; it has no places, and its
            // task pools were declined.
            if (head && (head->Text == L"ID" || head->Text == L"Place" || head->Text == L"Task pool")) continue;
            if (head && head->Text == L"Predecessors") {
                const std::vector<std::wstring> links = LinksShown(x ? x->Text : L"");
                EXPECT_EQ(LinksShown(y ? y->Text : L""), links);
                if (!links.empty()) ++linked;
                continue;
            }
            ASSERT_EQ(x == nullptr, y == nullptr);
            if (!x) continue;
            EXPECT_EQ(x->Type, y->Type);
            EXPECT_EQ(x->IsDate, y->IsDate);
            if (x->Type == WorkbookCell::Kind::Text) EXPECT_EQ(x->Text, y->Text);
            else EXPECT_NEAR(x->Number, y->Number, 1e-6);
            if (x->IsDate) ++dates;
            if (x->IsDate && x->Number != std::floor(x->Number)) ++timed;
            if (x->Type == WorkbookCell::Kind::Number && !x->IsDate) ++numbers;
        }
    }
    EXPECT_GT(dates, 0);
    EXPECT_GT(linked, 0) << "predecessors that came back as links";
    EXPECT_GT(timed, 0) << "dates with a time of day";
    EXPECT_GT(numbers, 0);

    // One Ctrl+Z: the table is empty again.
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == newSteps; }));
    lumora.Sync();
    EXPECT_EQ(lumora.Part(0).rowCount, emptyRows);
    lumora.Screenshot("table-workbook-undone");
    // The new document was never saved: the program goes without its
    // question.
    lumora.Kill();
}

std::optional<WindowInfo> WaitForNamed(Program& lumora, const std::wstring& name) {
    std::optional<WindowInfo> found;
    WaitUntil([&] {
        lumora.Sync();
        found = lumora.FindWindow("", {}, [&](const WindowInfo& i) { return i.name == name; });
        return found.has_value();
    });
    return found;
}

// The worksheet picker after the file dialog's Return. The dialog's
// completion list may take a Return: while the chooser keeps the focus,
// Return again.
std::optional<WindowInfo> WaitForSheetPicker(Program& lumora) {
    std::optional<WindowInfo> list;
    auto pressed = std::chrono::steady_clock::now();
    WaitUntil([&] {
        lumora.Sync();
        list = lumora.FindWindow("", {}, [](const WindowInfo& i) { return i.name == L"SheetList"; });
        if (list) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now - pressed > std::chrono::seconds(3) && lumora.ActiveWindowTitle() == "Open") {
            lumora.Key("Return");
            pressed = now;
        }
        return false;
    });
    return list;
}

TEST(TableWorkbookWindow, AWorkbookOfTwoSheetsShowsThePickerAndADoubleClickImportsTheSecond) {
    Screen screen(1600, 1000);
    Program lumora(screen, "table-sheets");
    const fs::path sample = lumora.CopyOfSample();
    const fs::path xlsx = lumora.Root() / "sheets.xlsx";
    {
        CWorkbookWriter w;
        ASSERT_TRUE(w.Create(TextOf(xlsx)));
        ASSERT_TRUE(w.AddSheet(L"Data"));
        w.WriteString(0, 0, L"Name");
        w.WriteString(1, 0, L"From the data sheet");
        ASSERT_TRUE(w.AddSheet(L"Notes"));
        w.WriteString(0, 0, L"Name");
        w.WriteString(1, 0, L"First note");
        w.WriteString(2, 0, L"Second note");
        std::wstring error;
        ASSERT_TRUE(w.Save(error)) << ToUtf8(error);
    }
    ASSERT_TRUE(lumora.Start(sample));
    const int rows = lumora.Part(0).rowCount;
    const int steps = lumora.State().undo;

    ChooseTableEntry(lumora, "k", "table-sheets-menu");
    ChooseFile(lumora, xlsx, false, "table-sheets-open");
    auto list = WaitForSheetPicker(lumora);
    ASSERT_TRUE(list) << "the worksheet picker";
    EXPECT_EQ(lumora.State().undo, steps) << "nothing imported before the choice";
    auto selected = [&] {
        auto now = WaitForNamed(lumora, L"SheetList");
        return now ? now->value : std::wstring();
    };
    // The second row: the first point below the first row that selects it.
    const int x = list->rect.x + 30;
    lumora.Click({x, list->rect.y + 8});
    ASSERT_TRUE(WaitUntil([&] { return selected() == L"Data"; }))
        << "the sheets in the workbook's order";
    int second = -1;
    for (int y = list->rect.y + 16; y < list->rect.y + 80 && second < 0; y += 4) {
        // Apart by more than the double-click time, so that no pair is one.
        lumora.TheScreen().WaitPastDoubleClick();
        lumora.Click({x, y});
        lumora.Sync();
        if (selected() == L"Notes") second = y;
    }
    ASSERT_GE(second, 0) << "a row for the second sheet";
    lumora.Screenshot("table-sheets-picker");
    lumora.TheScreen().WaitPastDoubleClick();
    lumora.DoubleClick({x, second + 6});
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rowCount == rows + 2; })) << "the two rows of the second sheet";
    lumora.Sync();
    lumora.Screenshot("table-sheets-imported");
    EXPECT_EQ(lumora.RowOf(L"First note").name, L"First note");
    EXPECT_EQ(lumora.RowOf(L"Second note").name, L"Second note");

    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(sample);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(TaskNamed(*saved, L"Second note"));
        EXPECT_FALSE(TaskNamed(*saved, L"From the data sheet")) << "only the chosen sheet";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    ASSERT_TRUE(lumora.Save());
    auto undone = ReadDocument(sample);
    ASSERT_TRUE(undone);
    EXPECT_FALSE(TaskNamed(*undone, L"First note"));
    lumora.Close();
}

// The sample's formwork of A1 runs from position 150 to 300, every task in
// square metres; a sheet gives floor A1 the stretch 100 to 200 with 50 and
// 20 of formwork: the task takes half, 25 and 10.
TEST(TableWorkbookWindow, TheQuantityImportSharesASheetsQuantitiesOutOverTheTasksInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "table-quantities");
    const fs::path sample = lumora.CopyOfSample();
    const fs::path xlsx = lumora.Root() / "quantities.xlsx";
    std::wstring placeText;
    double before = 0, beforeA2 = 0;
    {
        auto doc = ReadDocument(sample);
        ASSERT_TRUE(doc);
        for (CBaseData* d : doc->GetProject(0)->Tasks) static_cast<CTask*>(d)->ExtraForWrite().Unit = L"m2";
        CTask* formwork = TaskNamed(*doc, L"Formwork A1");
        ASSERT_TRUE(formwork && formwork->GetPlace());
        formwork->StartPos.Value = 150;
        formwork->EndPos.Value = 300;
        before = formwork->Plan.Amount;
        CTask* a2 = TaskNamed(*doc, L"Formwork A2");
        ASSERT_TRUE(a2);
        beforeA2 = a2->Plan.Amount;
        placeText = formwork->GetPlace()->FieldText(14);
        ASSERT_TRUE(SaveDocument(*doc, sample));
    }
    {
        CWorkbookWriter w;
        ASSERT_TRUE(w.Create(TextOf(xlsx)));
        ASSERT_TRUE(w.AddSheet(L"Quantities"));
        w.WriteString(0, 0, L"Formwork by floor");
        w.WriteString(5, 5, L"m2");
        w.WriteString(6, 5, L"FW");
        w.WriteString(8, 0, placeText);
        w.WriteNumber(8, 3, 100);
        w.WriteNumber(8, 4, 200);
        w.WriteNumber(8, 5, 50);
        w.WriteNumber(8, 6, 20);
        std::wstring error;
        ASSERT_TRUE(w.Save(error)) << ToUtf8(error);
    }
    ASSERT_TRUE(lumora.Start(sample));
    const int steps = lumora.State().undo;

    ChooseTableEntry(lumora, "q", "table-quantities-menu");
    ChooseFile(lumora, xlsx, false, "table-quantities-open");
    auto list = WaitForSheetPicker(lumora);
    ASSERT_TRUE(list) << "the worksheet picker, also for one sheet";
    EXPECT_EQ(lumora.State().undo, steps) << "nothing before the choice";
    lumora.Screenshot("table-quantities-picker");
    lumora.TheScreen().WaitPastDoubleClick();
    lumora.DoubleClick({list->rect.x + 30, list->rect.y + 8});
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    lumora.Sync();
    lumora.Screenshot("table-quantities-imported");

    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(sample);
        ASSERT_TRUE(saved);
        CTask* formwork = TaskNamed(*saved, L"Formwork A1");
        ASSERT_TRUE(formwork);
        EXPECT_NEAR(formwork->Plan.Amount, 25, 1e-9);
        EXPECT_NEAR(formwork->Tgt().Amount, 10, 1e-9);
        CTask* other = TaskNamed(*saved, L"Formwork A2");
        ASSERT_TRUE(other);
        EXPECT_NEAR(other->Plan.Amount, beforeA2, 1e-9) << "a task without a stretch keeps its amount";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    ASSERT_TRUE(lumora.Save());
    auto undone = ReadDocument(sample);
    ASSERT_TRUE(undone);
    CTask* formwork = TaskNamed(*undone, L"Formwork A1");
    ASSERT_TRUE(formwork);
    EXPECT_NEAR(formwork->Plan.Amount, before, 1e-9) << "Ctrl+Z gives the amount back";
    lumora.Close();
}

}  // namespace
}  // namespace lumora::test::window
