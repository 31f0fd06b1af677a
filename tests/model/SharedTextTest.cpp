// Texts that many objects hold with the same value share one copy.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "model/core/SharedText.h"

namespace lumora {
namespace {

TEST(SharedText, EqualTextsShareOneCopyAndChangeApart) {
    CSharedText a, b, c;
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.str(), L"");
    a = std::wstring(L"planner");
    b = L"planner";
    c = L"other";
    EXPECT_EQ(a, b);
    EXPECT_EQ(&a.str(), &b.str());
    EXPECT_FALSE(a == c);
    // Storing another text changes only that holder.
    b = L"site lead";
    EXPECT_EQ(a, L"planner");
    EXPECT_EQ(b, L"site lead");
    // Copies and moves keep the text; the moved-from holder is empty.
    CSharedText copy = a;
    CSharedText moved = std::move(copy);
    EXPECT_EQ(moved, L"planner");
    EXPECT_TRUE(copy.empty());
    copy = moved;
    moved.clear();
    EXPECT_EQ(copy, L"planner");
    EXPECT_TRUE(moved.empty());
    // A text assigned from itself stays.
    copy = copy.str();
    EXPECT_EQ(copy, L"planner");
    copy = L"";
    EXPECT_TRUE(copy.empty());
}

TEST(SharedText, ManyDistinctTextsKeepTheirOwnValues) {
    std::vector<CSharedText> held(100);
    for (size_t i = 0; i < held.size(); ++i) held[i] = L"user " + std::to_wstring(i % 20);
    for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i], L"user " + std::to_wstring(i % 20)) << i;
}

TEST(SharedText, HoldersOnManyThreadsKeepTheirTexts) {
    CSharedText common(L"planner");
    std::vector<std::vector<CSharedText>> perThread(4);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < perThread.size(); ++k) {
        threads.emplace_back([&, k] {
            for (int i = 0; i < 1000; ++i) {
                perThread[k].push_back(common);
                perThread[k].emplace_back(L"planner");
                perThread[k].emplace_back(L"thread " + std::to_wstring(k));
            }
        });
    }
    for (auto& t : threads) t.join();
    for (size_t k = 0; k < perThread.size(); ++k) {
        for (size_t i = 0; i < perThread[k].size(); ++i) {
            EXPECT_EQ(perThread[k][i], i % 3 == 2 ? L"thread " + std::to_wstring(k) : std::wstring(L"planner"));
        }
    }
}

}  // namespace
}  // namespace lumora
