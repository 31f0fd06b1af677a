// The part's data-type button in the real program.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "AppMenuFiles.h"
#include "WindowHarness.h"

namespace lumora::test::window {

// Switches the first part to the data type of its data-type menu's entry
// `entry` (counted from 1) and waits until the part shows `type`.
inline void ShowFirstPartAs(Program& lumora, int entry, int type) {
    const PartInfo part = lumora.Part(0);
    auto typeButton = lumora.FindWindow("CVexoImageBtn", {}, [&](const WindowInfo& w) {
        return w.name == L"DataTypeButton" && part.rect.Contains(w.rect.Centre());
    });
    ASSERT_TRUE(typeButton) << "the part's data-type button";
    lumora.Click(typeButton->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < entry; ++k) lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).type == type; }, std::chrono::seconds(10)))
        << "the part shows data type " << type;
}

}  // namespace lumora::test::window
