// The field palette in the real program: a column of a field the table does
// not show yet, added through the ribbon's Insert of the column panel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"

namespace lumora::test::window {

// Whether a palette item is the field named `name` (its text is the name,
// or the name and the field's caption in brackets).
inline bool NamesField(const TreeItem& item, const std::wstring& name) {
    return item.text == name || item.text.rfind(name + L" (", 0) == 0;
}

// Walks the palette's groups by key, each opened until one lists the field,
// and takes the field with Return: one step. The palette is open and shows
// the table's fields.
inline void InsertColumnFromPalette(Program& lumora, const std::wstring& name) {
    auto items = [&] { return lumora.TreeItems("boldtree InsertFieldTree"); };
    auto selectedIn = [](const std::vector<TreeItem>& list) {
        return std::find_if(list.begin(), list.end(), [](const TreeItem& t) { return t.selected; });
    };
    const int steps = lumora.State().undo;
    std::vector<TreeItem> now = items();
    auto selected = selectedIn(now);
    ASSERT_NE(selected, now.end()) << "the current column's field is selected";
    // The keys to the tree by a click on an item that is not selected: a
    // click on the selected one starts renaming it.
    auto other = std::find_if(now.begin(), now.end(), [](const TreeItem& t) { return !t.selected && t.rect.h > 0; });
    ASSERT_NE(other, now.end());
    lumora.Click(other->rect.Centre());
    lumora.Key("Home");
    for (int group = 0; group < 40; ++group) {
        lumora.Key("Right");
        now = items();
        selected = selectedIn(now);
        ASSERT_NE(selected, now.end());
        // Right in an open group goes to its first field: back to the group.
        if (selected->depth > 0) {
            lumora.Key("Left");
            now = items();
            selected = selectedIn(now);
            ASSERT_NE(selected, now.end());
        }
        const size_t at = static_cast<size_t>(selected - now.begin());
        for (size_t k = at + 1; k < now.size() && now[k].depth > 0; ++k)
            if (NamesField(now[k], name)) {
                // Down key by key until the field is selected: the tree is
                // read after each press, so a slow tree cannot make us stop
                // one field short.
                TreeItem current = *selected;
                for (size_t d = at; d < k + 4 && !NamesField(current, name); ++d) {
                    lumora.Key("Down");
                    bool lost = false;
                    WaitUntil([&] {
                        now = items();
                        auto next = selectedIn(now);
                        if (next == now.end()) return lost = true;
                        const bool moved = next->text != current.text;
                        current = *next;
                        return moved;
                    }, std::chrono::seconds(10));
                    ASSERT_FALSE(lost) << "an item stays selected";
                }
                ASSERT_TRUE(NamesField(current, name)) << ToUtf8(current.text);
                lumora.Key("Return");
                ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step for the column of " << ToUtf8(name);
                return;
            }
        lumora.Key("Left");
        lumora.Key("Down");
    }
    FAIL() << "no group of the palette lists " << ToUtf8(name);
}

// Opens the palette from the ribbon, adds the fields' columns in order and
// closes it again: a click at `cell` gives the table the keys back, and
// the ribbon's Insert hides the palette.
inline void InsertColumnsFromPalette(Program& lumora, const std::vector<std::wstring>& names, Point cell) {
    const RibbonElement insert = lumora.RibbonButton(32783);
    ASSERT_TRUE(insert.enabled);
    lumora.Click(insert.rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CInsertFieldDlg"));
    for (const std::wstring& name : names) {
        InsertColumnFromPalette(lumora, name);
        if (::testing::Test::HasFatalFailure()) return;
    }
    lumora.Click(cell);
    lumora.Key("Escape");
    lumora.Click(insert.rect.Centre());
    WaitUntil([&] { return !lumora.FindWindow("CInsertFieldDlg"); }, std::chrono::seconds(20));
    ASSERT_FALSE(lumora.FindWindow("CInsertFieldDlg")) << "the palette is hidden again";
}

// The same for task fields by number, named as the saved `file` names them.
inline void InsertTaskColumnsFromPalette(Program& lumora, const fs::path& file, const std::vector<int>& fields,
                                         Point cell) {
    std::vector<std::wstring> names;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        for (int field : fields) names.push_back(doc->GetProject(0)->Tasks.FieldName(field));
    }
    InsertColumnsFromPalette(lumora, names, cell);
}

}  // namespace lumora::test::window
