// The worksheet picker of the workbook import, run modally with its
// gestures scripted while the modal loop runs: the caption from the
// command's text, the sheets in the workbook's order, a double click or OK
// choosing, and the desktop's seam answering the chosen row.
#include <gtest/gtest.h>

#include <wx/app.h>

#include "GuiTestEnvironment.h"
#include "platform/Resources.h"
#include "views/grid/ExcelTables.h"
#include "views/grid/TableExchange.h"

namespace lumora::test {
namespace {

std::vector<std::wstring> Rows(wxListBox* list) {
    std::vector<std::wstring> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).ToStdWstring());
    return out;
}

TEST(ExcelTables, TheCaptionIsTheSecondLineOfTheCommandsTextOrTheWholeOfASingleLine) {
    const std::wstring stored = LoadResString(34300);
    struct Case {
        const wchar_t* text;
        const wchar_t* caption;
    };
    const Case cases[] = {
        {L"Import the rows of a workbook\nImport Workbook", L"Import Workbook"},
        {L"Import the rows\nSheets\nthird part", L"Sheets"},
        {L"Choose a sheet", L"Choose a sheet"},
    };
    for (const Case& c : cases) {
        SetResString(34300, c.text);
        CExcelTables dialog(nullptr);
        EXPECT_EQ(dialog.GetTitle().ToStdWstring(), c.caption) << dialog.GetTitle();
    }
    SetResString(34300, stored);
    EXPECT_EQ(CExcelTables::Caption(), L"Import Workbook") << "the program's own text";
}

TEST(ExcelTables, ListsTheSheetsUnsortedAndADoubleClickOrOkChooses) {
    const std::vector<std::wstring> sheets{L"Data", L"Notes", L"Data:Totals", L"Appendix"};
    struct Case {
        const char* what;
        int select;      // row selected before the gesture, -1 none
        bool doubleClick;
        int answer;
        int index;
    };
    const Case cases[] = {
        {"a double click on Notes", 1, true, wxID_OK, 1},
        {"OK on the last row", 3, false, wxID_OK, 3},
        {"OK with no row", -1, false, wxID_OK, -1},
        {"Cancel after a selection", 2, false, wxID_CANCEL, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CExcelTables dialog(nullptr);
        dialog.SheetNames = sheets;
        std::vector<std::wstring> shown;
        dialog.CallAfter([&] {
            shown = Rows(dialog.List);
            // The list may take its first row with the focus; none is none.
            dialog.List->SetSelection(c.select >= 0 ? c.select : wxNOT_FOUND);
            if (c.answer == wxID_CANCEL) dialog.EndModal(wxID_CANCEL);
            else if (c.doubleClick) SendCommand(wxEVT_LISTBOX_DCLICK, CExcelTables::IdList, dialog.List, c.select);
            else SendCommand(wxEVT_BUTTON, wxID_OK, dialog.FindWindow(wxID_OK));
        });
        EXPECT_EQ(dialog.ShowModal(), c.answer);
        EXPECT_EQ(shown, sheets) << "in the workbook's order";
        EXPECT_EQ(dialog.ChosenIndex, c.index);
        EXPECT_EQ(dialog.ChosenSheet, c.index >= 0 ? sheets[static_cast<size_t>(c.index)] : std::wstring());
    }
}

// The table import asks the desktop host, which shows the picker.
TEST(ExcelTables, TheDesktopHostAnswersTheChosenRowAndMinusOneForNoChoice) {
    auto answer = [](int row) {
        wxTheApp->CallAfter([row] {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* d = dynamic_cast<CExcelTables*>(w);
                if (!d || !d->IsModal()) continue;
                d->List->SetSelection(row >= 0 ? row : wxNOT_FOUND);
                SendCommand(wxEVT_BUTTON, wxID_OK, d->FindWindow(wxID_OK));
            }
        });
    };
    answer(1);
    EXPECT_EQ(DesktopTableFileHost().ChooseSheet({L"Data", L"Notes"}), 1);
    answer(-1);
    EXPECT_EQ(DesktopTableFileHost().ChooseSheet({L"Data", L"Notes"}), -1) << "OK without a row imports nothing";
}

}  // namespace
}  // namespace lumora::test
