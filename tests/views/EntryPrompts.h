// Walks a menu as the message bar would tell its entries: every command
// entry has a text, and an entry without a help text of its own (one of a
// named list: a field, a value, a calendar ...) is told by its name.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/Text.h"
#include "views/MenuModel.h"
#include "views/PopupMenus.h"

namespace lumora::test {

struct EntryPromptCheck {
    std::function<std::wstring(int command, const std::wstring& label)> Prompt;
    std::map<int, std::string> Missing{};
    int Named = 0;

    void Walk(const CMenuNode& node) {
        for (const CMenuNode& item : node.Items) {
            if (item.Submenu) {
                Walk(item);
                continue;
            }
            if (item.Separator || item.Id <= 0) continue;
            const std::wstring prompt = Prompt(item.Id, item.Text);
            if (prompt.empty()) Missing[item.Id] = ToUtf8(item.Text);
            // "..." asks for its value; an empty label names nothing.
            if (!MenuPrompt(item.Id).empty() || item.Text.empty() || item.Text == L"...") continue;
            ++Named;
            EXPECT_NE(prompt.find(item.Text), std::wstring::npos)
                << item.Id << " [" << ToUtf8(item.Text) << "] " << ToUtf8(prompt);
        }
    }
    void ExpectNoneMissing() const {
        for (const auto& [id, text] : Missing) ADD_FAILURE() << id << " " << text;
    }
};

}  // namespace lumora::test
