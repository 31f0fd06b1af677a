#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/Object.h"
#include "platform/Resources.h"

using namespace lumora;

namespace {
class CSampleBase : public CObject {
    LUMORA_DECLARE_DYNCREATE(CSampleBase)
public:
    int value = 7;
};
class CSampleDerived : public CSampleBase {
    LUMORA_DECLARE_DYNCREATE(CSampleDerived)
};
LUMORA_IMPLEMENT_DYNCREATE(CSampleBase, CObject)
LUMORA_IMPLEMENT_DYNCREATE(CSampleDerived, CSampleBase)
}  // namespace

TEST(RuntimeClass, CreatesByNameAndKnowsItsBases) {
    std::unique_ptr<CObject> o(CRuntimeClass::CreateObject("CSampleDerived"));
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->GetRuntimeClassName(), "CSampleDerived");
    EXPECT_TRUE(o->IsKindOf(LUMORA_RUNTIME_CLASS(CSampleBase)));
    EXPECT_TRUE(o->IsKindOf(&CObject::classCObject));
    EXPECT_EQ(static_cast<CSampleBase*>(o.get())->value, 7);
    EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
    CSampleBase b;
    EXPECT_FALSE(b.IsKindOf(LUMORA_RUNTIME_CLASS(CSampleDerived)));
}

TEST(Messages, ScriptedHostRecordsAndAnswers) {
    ScriptedMessageHost host;
    host.Push(Msg::IdNo);
    EXPECT_EQ(ShowMessageBox(L"Continue?", Msg::YesNo), Msg::IdNo);
    // Unscripted messages get their default button.
    EXPECT_EQ(ShowMessageBox(L"Again?", Msg::YesNoCancel | Msg::DefaultButton2), Msg::IdNo);
    EXPECT_EQ(ShowMessageBox(L"Note"), Msg::IdOk);
    ASSERT_EQ(host.shown.size(), 3u);
    EXPECT_EQ(host.shown[0].text, L"Continue?");
    EXPECT_EQ(host.shown[1].type & Msg::ButtonsMask, static_cast<unsigned>(Msg::YesNoCancel));
}

TEST(Messages, HostIsRestoredWhenTheScriptEnds) {
    IMessageHost* before = &MessageHost();
    {
        ScriptedMessageHost host;
        EXPECT_EQ(&MessageHost(), &host);
    }
    EXPECT_EQ(&MessageHost(), before);
}

TEST(Resources, BuiltInEnglishAndLoadedTables) {
    EXPECT_EQ(LoadResString(55), L"d");
    EXPECT_EQ(LoadResString(-1), L"");
    std::string path = testing::TempDir() + "strings_test.txt";
    {
        FILE* f = fopen(path.c_str(), "wb");
        fputs("# comment\n55\tpv\n9999\tTwo\\nlines\nbad line\n", f);
        fclose(f);
    }
    ASSERT_TRUE(LoadStringTable(path));
    EXPECT_EQ(LoadResString(55), L"pv");
    EXPECT_EQ(LoadResString(9999), L"Two\nlines");
    ResetStringTable();
    EXPECT_EQ(LoadResString(55), L"d");
    EXPECT_FALSE(LoadStringTable("/nonexistent/strings.txt"));
}

TEST(Exceptions, CarryTheirCause) {
    CArchiveException a(CArchiveException::endOfFile);
    EXPECT_EQ(a.GetCause(), CArchiveException::endOfFile);
    CFileException f(CFileException::fileNotFound, L"/tmp/x.vxd");
    EXPECT_NE(std::string(f.what()).find("/tmp/x.vxd"), std::string::npos);
}
