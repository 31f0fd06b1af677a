// What the ERP window tests share: the service's dialogs found by caption
// and their controls by id, and an entry of the service button's list.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "platform/Text.h"

namespace lumora::test::window {

// The shown service dialog (CMirvoLoginDlg, CMirvoProjectsDlg) with that
// caption, waited for.
inline std::optional<WindowInfo> WaitForDialog(Program& lumora, const std::wstring& caption) {
    return WaitForShown(
        [&] { return lumora.FindWindow("Dlg", caption, [](const WindowInfo& w) { return w.depth == 0; }); });
}

// The shown top-level window of a class, waited for.
inline std::optional<WindowInfo> WaitForClass(Program& lumora, const std::string& cls) {
    return WaitForShown([&] { return lumora.FindWindow(cls, {}, [](const WindowInfo& w) { return w.depth == 0; }); });
}

// A control of the shown dialog by its id.
inline std::optional<WindowInfo> Control(Program& lumora, int id) {
    std::optional<WindowInfo> dialog = lumora.FindWindow("Dlg", {}, [](const WindowInfo& w) { return w.depth == 0; });
    if (!dialog) return std::nullopt;
    return lumora.FindWindow("", {},
                             [&](const WindowInfo& w) { return w.id == id && w.depth > 0 && w.rect.Inside(dialog->rect); });
}

// Clicks an entry of the service button's list in the application menu.
inline void ServiceEntry(Program& lumora, const std::wstring& entry, const char* screenshot = nullptr) {
    auto app = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return w.name == L"ApplicationButton"; });
    ASSERT_TRUE(app);
    lumora.Click(app->rect.Centre());
    auto mirvo = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return w.name == L"Mirvo"; });
    ASSERT_TRUE(mirvo);
    lumora.MoveTo(mirvo->rect.Centre());
    const std::optional<WindowInfo> item = WaitForShown(
        [&] { return lumora.FindWindow("wxButton", {}, [&](const WindowInfo& w) { return w.name == entry; }); });
    ASSERT_TRUE(item) << ToUtf8(entry);
    EXPECT_TRUE(item->enabled) << ToUtf8(entry);
    if (screenshot) lumora.Screenshot(screenshot);
    lumora.Click(item->rect.Centre());
}

// The first shown text that begins with `text`, waited for.
inline std::optional<WindowInfo> WaitForText(Program& lumora, const std::wstring& text) {
    return WaitForShown(
        [&] { return lumora.FindWindow("", {}, [&](const WindowInfo& w) { return w.label.find(text) == 0; }); });
}

// The service's settings of a test server at `host` whose authority is in
// `caFile`, with "planner" as the stored user name.
inline void UseTestService(Program& lumora, const std::wstring& host, const std::string& caFile) {
    lumora.SetSetting(L"MirvoURL", host);
    lumora.SetSetting(L"MirvoTenantURL", host);
    lumora.SetSetting(L"MirvoRealm", L"karvo");
    lumora.SetSetting(L"MirvoCAFile", FromUtf8(caFile));
    lumora.SetSetting(L"MirvoLogin", L"planner");
}

// The login dialog answered with the password (the stored user name kept)
// and OK.
inline void LogIn(Program& lumora, const std::string& password) {
    constexpr int kOk = 5100;
    ASSERT_TRUE(WaitForDialog(lumora, L"Log in to Mirvo"));
    lumora.Type(password);
    auto ok = Control(lumora, kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
}

// The list dialog of that caption answered with its entry `index` (from
// 0), reached by keys, and OK.
inline void ChooseInList(Program& lumora, const std::wstring& caption, int index) {
    constexpr int kList = 1001, kOk = 5100;
    ASSERT_TRUE(WaitForDialog(lumora, caption)) << ToUtf8(caption);
    auto list = Control(lumora, kList);
    ASSERT_TRUE(list);
    lumora.Click({list->rect.x + 20, list->rect.y + 8});
    for (int k = 0; k < index; ++k) lumora.Key("Down");
    auto ok = Control(lumora, kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
}

}  // namespace lumora::test::window
