#include <gtest/gtest.h>

#include "platform/Messages.h"

using namespace lumora;

TEST(Messages, QuestionWithACheckBox) {
    ScriptedMessageHost host;
    host.Push(Msg::IdYes, true);
    bool flag = false;
    const std::wstring box = L"Do not ask again";
    EXPECT_EQ(ShowMessage(L"Continue?", Msg::YesNo, &flag, &box), Msg::IdYes);
    EXPECT_TRUE(flag);
    ASSERT_EQ(host.shown.size(), 1u);
    const MessageRequest& r = host.shown[0];
    EXPECT_TRUE(r.taskDialog);
    EXPECT_EQ(r.type & Msg::ButtonsMask, Msg::YesNo);
    EXPECT_EQ(r.type & Msg::IconMask, Msg::IconWarning);
    EXPECT_TRUE(r.hasCheckBox);
    EXPECT_EQ(r.checkBoxText, box);
    EXPECT_EQ(r.caption, ApplicationName());
    EXPECT_EQ(r.widthDialogUnits, 200);
    // Types other than 1, 3 and 4 get OK only; without a check box text the
    // flag ends false.
    host.Push(Msg::IdOk, true);
    EXPECT_EQ(ShowMessage(L"Note", Msg::RetryCancel, &flag), Msg::IdOk);
    EXPECT_FALSE(flag);
    EXPECT_EQ(host.shown[1].type & Msg::ButtonsMask, Msg::Ok);
    EXPECT_FALSE(host.shown[1].hasCheckBox);
    // Without a flag: a message box.
    host.Push(Msg::IdCancel);
    EXPECT_EQ(ShowMessage(L"Plain", Msg::OkCancel), Msg::IdCancel);
    EXPECT_FALSE(host.shown[2].taskDialog);
}

TEST(Messages, ErrorsAndStringMessages) {
    ScriptedMessageHost host;
    bool flag = true;
    host.Push(Msg::IdOk, true);
    EXPECT_EQ(ShowErrorMessage(L"Failed", &flag), Msg::IdOk);
    EXPECT_FALSE(flag);
    EXPECT_EQ(host.shown[0].type, static_cast<unsigned>(Msg::Ok | Msg::IconError));
    EXPECT_FALSE(host.shown[0].hasCheckBox);
    EXPECT_EQ(ShowErrorMessage(L"Failed"), Msg::IdOk);
    EXPECT_FALSE(host.shown[1].taskDialog);
    host.Push(Msg::IdNo);
    EXPECT_EQ(LoadMessageBox(34093, Msg::YesNo), Msg::IdNo);
    EXPECT_EQ(host.shown[2].text, L"Yes");
}

TEST(Messages, DatabaseErrors) {
    ScriptedMessageHost host;
    // Success shows nothing.
    EXPECT_EQ(ShowComError(0, "db.cpp", 10), 0);
    EXPECT_EQ(ShowComError(5, "db.cpp", 10), 5);
    EXPECT_TRUE(host.shown.empty());
    // No error information: the given text, else the code and place.
    const std::wstring text = L"Could not open";
    EXPECT_EQ(ShowComError(-2147467259, "db.cpp", 12, &text), -2147467259);
    EXPECT_EQ(host.shown.back().text, text);
    ShowComError(-2147467259, "db.cpp", 12);
    EXPECT_EQ(host.shown.back().text, L"\nNo Error Info posted; HResult: 0x80004005\nFile: db.cpp, Line: 12\n");
    // Two records: two messages, the first record first.
    CDbErrorInfo info;
    info.HasRecords = true;
    info.Records.push_back({-2147217900, L"Syntax error", L"sqlite", L"42000", true});
    info.Records.push_back({-2147217865, L"No such table", L"sqlite", L"", false});
    SetDbErrorInfo(info);
    host.shown.clear();
    EXPECT_EQ(ShowComError(-2147217900, "db.cpp", 20), -2147217900);
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0].text,
              L"\nErrorRecord:  HResult: 0x80040e14\nDescription: Syntax error\nSQLErrorInfo: 42000\nSource: sqlite\n"
              L"File: db.cpp, Line: 20\n");
    EXPECT_EQ(host.shown[1].text,
              L"\nErrorRecord:  HResult: 0x80040e37\nDescription: No such table\nSource: sqlite\nFile: db.cpp, Line: 20\n");
    // The information is used once.
    ShowComError(-1, "db.cpp", 21);
    EXPECT_EQ(host.shown.back().text, L"\nNo Error Info posted; HResult: 0xffffffff\nFile: db.cpp, Line: 21\n");
    // A description without records.
    CDbErrorInfo single;
    single.Description = L"Locked";
    single.Source = L"odbc";
    SetDbErrorInfo(single);
    ShowComError(-5, "x.cpp", 1);
    EXPECT_EQ(host.shown.back().text, L"\nErrorInfo: HResult: 0xfffffffb, Description: Locked\nSource: odbc\nFile: x.cpp, Line: 1\n");
    EXPECT_EQ(ShowErrorRecord(0, info.Records, "y.cpp", 2), -2147217900);
    EXPECT_EQ(ShowErrorRecord(5, info.Records, "y.cpp", 2), -1);
    ClearDbErrorInfo();
}
