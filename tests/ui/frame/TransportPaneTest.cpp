// The properties pane's transport modes on a real frame: the rows of the
// transport and their read-back, the source's tables and columns offered
// as choices, a save that keeps no password and reaches the ribbon's
// lists, and the run of the mode shown.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "GuiTestEnvironment.h"
#include "TempFolder.h"
#include "exchange/TransportRun.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/properties/PropertiesWnd.h"

namespace lumora::test {
namespace {

using TransportPaneTest = FrameWithViews;

void Settle() {
    for (int k = 0; k < 5; ++k) {
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
}

std::wstring Value(CPropertiesWnd& pane, int data) {
    wxPGProperty* row = pane.TransportRow(data);
    return row ? row->GetValueAsString().ToStdWstring() : L"<no row>";
}

void Set(CPropertiesWnd& pane, int data, const std::wstring& text) {
    wxPGProperty* row = pane.TransportRow(data);
    ASSERT_NE(row, nullptr) << data;
    pane.Grid()->SetPropertyValue(row, wxString(text.c_str()));
    pane.TransportRowChanged(data, text);
}

std::vector<std::wstring> Choices(CPropertiesWnd& pane, int data) {
    std::vector<std::wstring> out;
    wxPGProperty* row = pane.TransportRow(data);
    if (!row) return out;
    const wxPGChoices& c = row->GetChoices();
    for (unsigned i = 0; i < c.GetCount(); ++i) out.push_back(c.GetLabel(i).ToStdWstring());
    return out;
}

TEST_F(TransportPaneTest, RowsReadBackSaveWithoutPasswordAndRun) {
    TempFolder folder;
    const std::wstring database = folder.File("source.db");
    sqlite3* db = nullptr;
    sqlite3_open(ToUtf8(database).c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE Works (Title TEXT, Days FLOAT); CREATE TABLE Other (X TEXT);"
                     "INSERT INTO Works VALUES ('Piling', 3), ('Anchors', 2);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    CPropertiesWnd& pane = *frame->PropertiesPane();
    CVexoTransport& t = pane.Transport();
    pane.SetMode(CPropertiesWnd::TransportImport);
    Settle();
    ASSERT_NE(pane.TransportRow(1000 * 2), nullptr) << "the tasks' table row";
    ASSERT_NE(pane.TransportRow(1000 * 2 + TaskField::Name), nullptr);
    EXPECT_EQ(Value(pane, -3), L"None");
    EXPECT_EQ(Value(pane, -4), L"d");

    Set(pane, -1, database + L"");
    // The source's tables for every target, its columns for the table.
    EXPECT_EQ(Choices(pane, 1000 * 2), (std::vector<std::wstring>{L"Works", L"Other"}));
    Set(pane, 1000 * 2, L"Works");
    EXPECT_EQ(Choices(pane, 1000 * 2 + TaskField::Name), (std::vector<std::wstring>{L"", L"Title", L"Days"}));
    Set(pane, 1000 * 2 + TaskField::Name, L"Title(*)");
    Set(pane, 1000 * 2 + TaskField::PlanDur, L"Days");
    Set(pane, -3, L"Empty tables first");
    Set(pane, -4, L"h");
    // A refresh of another command leaves what was typed.
    pane.RefreshValues();
    EXPECT_EQ(Value(pane, 1000 * 2), L"Works");

    // A mapping of a field that has no row of its own (a hidden field) stays.
    int hidden = 1;
    while (hidden < 999 && pane.TransportRow(2000 + hidden)) ++hidden;
    ASSERT_GT(hidden, TaskField::Name);
    ASSERT_LT(hidden, TaskField::PlanDur);
    CVexoTransportField kept;
    kept.FieldId = hidden;
    kept.ColumnName = L"Kept";
    t.FieldMaps[DataType::Task].push_back(kept);
    pane.ReadTransportRows();
    EXPECT_EQ(t.SlotTexts[DataType::Task], L"Works");
    EXPECT_EQ(exchange::TableOption(t), 1);
    EXPECT_EQ(t.DurationUnit, 3);
    ASSERT_EQ(t.FieldMaps[DataType::Task].size(), 3u);
    EXPECT_EQ(t.FieldMaps[DataType::Task][0].FieldId, TaskField::Name);
    EXPECT_EQ(t.FieldMaps[DataType::Task][0].ColumnName, L"Title(*)");
    EXPECT_EQ(t.FieldMaps[DataType::Task][1].FieldId, hidden);
    EXPECT_EQ(t.FieldMaps[DataType::Task][1].ColumnName, L"Kept");
    EXPECT_EQ(t.FieldMaps[DataType::Task][2].FieldId, TaskField::PlanDur);
    // The kept column is no column of the source: it goes again before the run.
    t.FieldMaps[DataType::Task].erase(t.FieldMaps[DataType::Task].begin() + 1);

    // A password typed into the connection leaves the row.
    Set(pane, -1, L"DRIVER=SQLite3;Database=" + database + L";PWD=hush");
    EXPECT_EQ(Value(pane, -1), L"DRIVER=SQLite3;Database=" + database);
    EXPECT_EQ(exchange::TransportSecrets().Password, L"hush");
    exchange::TransportSecrets().Password.clear();
    Set(pane, -1, database);

    // The save, into the transport folder: the ribbon lists it.
    Options().TransportDir = FromUtf8(folder.path.string());
    const std::wstring file = folder.File("works.ptr");
    pane.AskTransportSavePath = [&](std::wstring& path) {
        path = folder.File("works");
        return true;
    };
    ASSERT_TRUE(pane.SaveTransport());
    EXPECT_EQ(Value(pane, -2), file);
    EXPECT_EQ(exchange::TransportFiles(folder.path.wstring()), std::vector<std::wstring>{file});
    CVexoTransport back;
    ASSERT_TRUE(exchange::LoadTransportFile(file, back));
    EXPECT_EQ(back.SlotTexts[DataType::Task], L"Works");
    EXPECT_EQ(back.FieldMaps[DataType::Task].size(), 2u);
    EXPECT_EQ(back.DurationUnit, 4) << "the unit is no part of the file";

    // The run: one step, the source emptied after it.
    const int before = doc->GetProject(-1)->Tasks.GetSize();
    ASSERT_TRUE(pane.ExecuteTransport());
    EXPECT_EQ(doc->GetProject(-1)->Tasks.GetSize(), before + 2);
    auto source = db::OpenSqlite(database, true);
    auto rows = source->OpenAny(L"Works");
    std::vector<db::Cell> cells;
    EXPECT_FALSE(rows->Next(cells));
    Options().TransportDir.clear();
}

}  // namespace
}  // namespace lumora::test
