#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Types.h"
#include "platform/Archive.h"
#include "platform/Log.h"
#include "platform/Text.h"

using namespace lumora;

TEST(TextUtil, TextToDouble) {
    struct Case {
        const wchar_t* text;
        double value;
    } cases[] = {{L"2,5", 2.5},   {L"2.5", 2.5},      {L"3 t", 3000},     {L"3k", 3000},  {L"2 kk", 2},
                 {L"4 vk", 4},    {L"5 M", 5000000},  {L"2 Mrd", 2e9},    {L"30 min", 30}, {L"250 m", 0.25},
                 {L"", 0},        {L"1 234,5", 1234.5}, {L"-7", -7},      {L"abc", 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextToDouble(c.text), c.value) << c.text;
    TextFormScope storage(&TextForm::Storage, true);
    EXPECT_DOUBLE_EQ(TextToDouble(L"3 t"), 3.0);
}

TEST(TextUtil, Booleans) {
    for (const wchar_t* t : {L"yes", L"YES", L"Yes", L"true", L"KYLLÄ", L"kyllä", L"tosi", L"1", L"2,5"})
        EXPECT_TRUE(TextToBool(t)) << t;
    for (const wchar_t* t : {L"no", L"EPÄTOSI", L"ei", L"false", L"0", L"abc", L""}) EXPECT_FALSE(TextToBool(t)) << t;
    EXPECT_EQ(BoolToText(true), L"Yes");
    EXPECT_EQ(BoolToText(false), L"No");
    for (bool TextForm::*mark : {&TextForm::Storage, &TextForm::Exchange}) {
        TextFormScope g(mark, true);
        EXPECT_EQ(BoolToText(true), L"1");
        EXPECT_EQ(BoolToText(false), L"0");
    }
}

TEST(TextUtil, NumbersAsText) {
    std::wstring t;
    NumberToText(2.5, t);
    EXPECT_EQ(t, L"2.5");
    NumberToText(1e20, t);
    EXPECT_EQ(t, L"100000000000000000000");
    NumberToText(1.5e-5, t);
    EXPECT_EQ(t, L"0.000015");
    NumberToText(NoValue, t);
    EXPECT_EQ(t, L"-91230000000000000000");
    NumberToTextFixed(2.345, 1, t);
    EXPECT_EQ(t, L"2.3");
    {
        ValueGuard<wchar_t> mark(LanguageDecimalMark, L',');
        NumberToText(2.5, t);
        EXPECT_EQ(t, L"2,5");
        NumberToText(1e20, t);
        EXPECT_EQ(t, L"100000000000000000000");
    }
    for (const wchar_t* s : {L"", L"+", L"-", L".5", L" -12.5 ", L"12", L"+0.25"}) EXPECT_TRUE(IsNumericText(s)) << s;
    for (const wchar_t* s : {L"5.", L"1e5", L"1,5", L"a", L"--1", L"1.2.3"}) EXPECT_FALSE(IsNumericText(s)) << s;
    std::wstring s = L"hELLO wORLD. the end! ok? yes: 3rd ÄÖ";
    SentenceCase(s);
    EXPECT_EQ(s, L"Hello world. The end! Ok? Yes: 3rd äö");
    s = L"...ärrä";
    SentenceCase(s);
    EXPECT_EQ(s, L"...Ärrä");
}

TEST(TextUtil, StringLists) {
    CSortStringArray a(L"a;;b");
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(a.Separator, L";");
    EXPECT_EQ(a.Source, L"a;;b");
    CSortStringArray empty(L"");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0], L"");

    struct Case {
        const wchar_t* text;
        const wchar_t* separator;
        bool keepEmpty;
        const wchar_t* joined;
        size_t count;
    } cases[] = {
        {L"a;;b;", L";", false, L"a;b", 2},   {L"a;;b;", L";", true, L"a;;b;", 4}, {L";", L";", true, L"", 1},
        {L"abc", L";", true, L"abc", 1},      {L"a, b,,c", L", ", false, L"a;b;c", 3}, {L"x", L"", false, L"x", 1},
    };
    for (const Case& c : cases) {
        CSortStringArray list;
        SplitList(list, c.text, c.separator, c.keepEmpty);
        std::wstring joined;
        JoinList(list, joined);
        EXPECT_EQ(list.size(), c.count) << c.text;
        EXPECT_EQ(joined, c.joined) << c.text;
    }

    StringList sorted = {L"b", L"A", L"a", L"C", L"B"};
    SortNoCase(sorted);
    EXPECT_EQ(sorted, (StringList{L"A", L"a", L"b", L"B", L"C"}));
    EXPECT_EQ(FindNoCase(sorted, L"c"), 4);
    EXPECT_EQ(FindNoCase(sorted, L"d"), -1);

    CSortStringArray tags(L"red;Green;blue");
    EXPECT_TRUE(StringListMatch(tags, L"green"));
    EXPECT_TRUE(StringListMatch(tags, L"black;BLUE"));
    EXPECT_FALSE(StringListMatch(tags, L"black;white"));
    EXPECT_FALSE(StringListMatch(tags, L""));

    StringList numbers = {L"1", L"10", L"20"};
    EXPECT_EQ(InsertSorted(numbers, L"5", true), 1);
    EXPECT_EQ(InsertSorted(numbers, L"10", true), -1);
    EXPECT_EQ(InsertSorted(numbers, L"30", true), 4);
    EXPECT_EQ(numbers, (StringList{L"1", L"5", L"10", L"20", L"30"}));
    StringList words;
    EXPECT_EQ(InsertSorted(words, L"m", false), 0);
    EXPECT_EQ(InsertSorted(words, L"B", false), 0);
    EXPECT_EQ(InsertSorted(words, L"b", false), -1);

    // Large lists are searched in parallel with the same answers.
    StringList big;
    for (int i = 0; i < 20000; ++i) big.push_back(L"item" + std::to_wstring(i));
    EXPECT_EQ(FindInStringArray(big, L"ITEM19999"), -1);
    EXPECT_EQ(FindInStringArray(big, L"item20000"), 20000);
    EXPECT_EQ(FindInStringArray(big, L"item20000"), -1);
    EXPECT_EQ(big.size(), 20001u);

    CVexoUIntArray ids;
    EXPECT_TRUE(AddUniqueUInt(ids, 3));
    EXPECT_FALSE(AddUniqueUInt(ids, 3));

    std::wstring t = L"Status\nTip";
    SecondPart(t);
    EXPECT_EQ(t, L"Tip");
    t = L"One\n\nTwo\nThree";
    SecondPartOfTwo(t);
    EXPECT_EQ(t, L"One\n\nTwo\nThree");
    SecondPart(t);
    EXPECT_EQ(t, L"Two");
    t = L"Only";
    SecondPart(t);
    EXPECT_EQ(t, L"Only");
    LoadSecondPart(t);
    EXPECT_EQ(t, L"Pick task");
}

TEST(TextUtil, StringListArchiveForm) {
    CSortStringArray list(L"a;bb;ccc");
    CArchive out;
    list.Serialize(out);
    CArchive in(out.Bytes());
    CSortStringArray back(L"old");
    back.Serialize(in);
    EXPECT_EQ(static_cast<StringList>(back), (StringList{L"a", L"bb", L"ccc"}));
    // A count beyond what the bytes hold is refused before anything is made.
    CArchive bad;
    bad.WriteCount(1000000);
    CArchive badIn(bad.Bytes());
    EXPECT_ANY_THROW(back.Serialize(badIn));
}

TEST(TextUtil, PathHelpers) {
    EXPECT_EQ(FileExtensionTag(L"C:\\Work\\Site.vxd"), L"C:\\Work\\Site.$vxd$");
    EXPECT_EQ(FileExtensionTag(L"/home/u/Site.vxk"), L"/home/u/Site.$vxk$");
    EXPECT_EQ(FileExtensionTag(L"Site.$vxd$"), L"Site.$vxd$");
    EXPECT_EQ(FolderOfPath(L"Site.vxd"), L"");
    EXPECT_EQ(FolderOfPath(L""), L"");
    EXPECT_EQ(FolderOfPath(L"C:\\Work\\Site.vxd"), L"C:\\Work\\");
    EXPECT_EQ(FolderOfPath(L"/home/u/a.b/Site"), L"/home/u/a.b/");
    EXPECT_EQ(FileName(L"/home/u/a.b/Site.tar.gz", true), L"Site.tar.gz");
    EXPECT_EQ(FileName(L"C:\\Work\\Site.vxd", false), L"Site");
    EXPECT_EQ(FileExtension(L"/home/u/a.b/Site"), L"");
    EXPECT_EQ(FileExtension(L"C:/x/Site.VXD"), L".VXD");
    EXPECT_EQ(ChangeExtension(L"/home/u/Site.vxd", L".pdf"), L"/home/u/Site.pdf");
    EXPECT_EQ(ChangeExtension(L"Site", L".bak"), L"Site.bak");
    std::wstring t = L"a+b<c>d|e*f?g:h/i\\j";
    SanitizeFileName(t);
    EXPECT_EQ(t, L"a_b_c_d_e_f_g_h_i_j");
    t = L"C:\\Work\\";
    RemoveTrailingBackslash(t);
    EXPECT_EQ(t, L"C:\\Work");
    t = L"/";
    RemoveTrailingBackslash(t);
    EXPECT_EQ(t, L"/");
}

TEST(TextUtil, FilesAndFolders) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("lumora_textutil_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "src" / "sub");
    std::ofstream(root / "src" / "keep.txt") << "new";
    std::ofstream(root / "src" / "other.txt") << "new";
    std::ofstream(root / "src" / "sub" / "deep.txt") << "deep";
    fs::create_directories(root / "dst");
    std::ofstream(root / "dst" / "keep.txt") << "old";
    std::ofstream(root / "dst" / "other.txt") << "old";
    const std::wstring src = FromUtf8((root / "src").string());
    const std::wstring dst = FromUtf8((root / "dst").string());

    EXPECT_TRUE(FileExists(src + L"/keep.txt"));
    EXPECT_FALSE(FileExists(src + L"/missing.txt"));
    EXPECT_FALSE(FileExists(src + L"/keep.txt/below"));
    EXPECT_FALSE(FileExists(L""));
    EXPECT_TRUE(IsDirectory(src + L"/"));
    EXPECT_FALSE(IsDirectory(src + L"/keep.txt"));

    std::vector<std::wstring> lines;
    SetLogWriter([&](std::wstring_view line) { lines.emplace_back(line); });
    CopyFolder(src, dst, {L"KEEP.TXT"});
    SetLogWriter({});
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        std::string s;
        in >> s;
        return s;
    };
    EXPECT_EQ(read(root / "dst" / "keep.txt"), "old");   // listed: kept, not logged
    EXPECT_EQ(read(root / "dst" / "other.txt"), "old");  // never copied over
    EXPECT_EQ(read(root / "dst" / "sub" / "deep.txt"), "deep");
    ASSERT_EQ(lines.size(), 2u);
    std::sort(lines.begin(), lines.end());
    EXPECT_NE(lines[0].find(L"other.txt failed (Error "), std::wstring::npos) << ToUtf8(lines[0]);
    EXPECT_EQ(lines[1], src + L"/sub/deep.txt->" + dst + L"/sub/deep.txt");
    // A missing source copies nothing and does not fail.
    CopyFolder(src + L"/none", dst + L"/none", {});
    fs::remove_all(root);
}

TEST(TextUtil, EnvironmentAndGeometry) {
    std::wstring name;
    UserName(name);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name, UserName());
    EXPECT_TRUE(IsWindows7OrLater());
    std::wstring tag;
    WindowsVersionTag(tag);
    EXPECT_EQ(tag.rfind(L"linux", 0), 0u);
    EXPECT_GT(tag.size(), 5u);

    EXPECT_DOUBLE_EQ(PointDistance({0, 0}, {3, 4}), 5.0);
    double seg = 0, line = 0;
    SegmentGeometry({0, 5}, {0, 0}, {10, 0}, seg, line);
    EXPECT_DOUBLE_EQ(seg, 5.0);
    EXPECT_DOUBLE_EQ(line, 5.0);
    SegmentGeometry({-3, 4}, {0, 0}, {10, 0}, seg, line);
    EXPECT_DOUBLE_EQ(seg, 5.0);
    EXPECT_DOUBLE_EQ(line, 4.0);
    SegmentGeometry({3, 4}, {0, 0}, {0, 0}, seg, line);
    EXPECT_DOUBLE_EQ(seg, 5.0);
    EXPECT_DOUBLE_EQ(line, 5.0);
}
