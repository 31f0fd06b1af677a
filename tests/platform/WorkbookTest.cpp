// Workbooks: what the writer puts in a sheet the reader gives back typed
// (texts, numbers, dates); named ranges and shared strings of a workbook
// made by hand; an Excel 97-2003 workbook made by hand read and, cut off,
// refused; outside workbooks that lie about their sizes or indexes,
// truncated .xls files and non-workbooks are refused with a reason.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <array>
#include <fstream>
#include <cstring>
#include <functional>

#include "TempFolder.h"
#include "platform/CompoundFile.h"
#include "platform/Text.h"
#include "platform/Workbook.h"

namespace lumora {
namespace {

using test::TempFolder;

// A zip file of stored parts; `declared` overrides the unpacked size the
// directory gives for the part of that name.
void WriteZip(const std::wstring& path, const std::vector<std::pair<std::string, std::string>>& parts,
              const std::string& liar = {}, uint64_t declared = 0) {
    zipFile zf = zipOpen64(std::filesystem::path(path).string().c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, body] : parts) {
        zip_fileinfo info{};
        const bool raw = name == liar;
        ASSERT_EQ(zipOpenNewFileInZip2_64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, raw ? 1 : 0, 1),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size())), ZIP_OK);
        if (raw) ASSERT_EQ(zipCloseFileInZipRaw64(zf, declared, 0), ZIP_OK);
        else ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

const char* const kRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="x" Target="worksheets/sheet1.xml"/></Relationships>)";
const char* const kBook =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
    R"(<sheet name="Plan A" sheetId="1" r:id="rId1"/></sheets><definedNames>)"
    R"(<definedName name="Block">'Plan A'!$A$1:$C$10</definedName>)"
    R"(<definedName name="_xlnm.Print_Area" localSheetId="0">'Plan A'!$A$1:$B$2</definedName>)"
    R"(</definedNames></workbook>)";
const char* const kStyles =
    R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy\ hh:mm"/></numFmts>)"
    R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="4"/></cellXfs></styleSheet>)";
const char* const kStrings =
    R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<si><t>Name</t></si><si><r><t>Rich </t></r><r><t>text</t></r><rPh><t>skip</t></rPh></si></sst>)";

std::string Sheet(const std::string& rows) {
    std::string out =
        R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    out.append(rows);
    out.append("</sheetData></worksheet>");
    return out;
}

std::vector<std::pair<std::string, std::string>> Parts(const std::string& sheet) {
    return {{"xl/workbook.xml", kBook},
            {"xl/_rels/workbook.xml.rels", kRels},
            {"xl/styles.xml", kStyles},
            {"xl/sharedStrings.xml", kStrings},
            {"xl/worksheets/sheet1.xml", sheet}};
}

TEST(Workbook, WrittenCellsComeBackTyped) {
    TempFolder dir;
    const std::wstring path = dir.File("out.xlsx");
    {
        CWorkbookWriter w;
        ASSERT_TRUE(w.Create(path));
        ASSERT_TRUE(w.AddSheet(L"Tasks"));
        w.WriteString(0, 0, L"Name");
        w.WriteString(0, 1, L"Start");
        w.WriteString(0, 2, L"Amount");
        w.WriteString(1, 0, L"=1+1");
        w.WriteDate(1, 1, WorkbookDate(2026, 3, 2, 7, 30, 15));
        w.WriteNumber(1, 2, -12.5);
        w.WriteString(2, 0, L"Ünïcode ; \"q\"");
        // A name that a sheet may not have, twice.
        ASSERT_TRUE(w.AddSheet(L"a/b:c"));
        ASSERT_TRUE(w.AddSheet(L"A_B_C"));
        std::wstring error;
        ASSERT_TRUE(w.Save(error)) << ToUtf8(error);
    }
    Workbook book;
    std::wstring error;
    ASSERT_TRUE(ReadWorkbook(path, book, error));
    ASSERT_EQ(book.Sheets.size(), 3u);
    EXPECT_EQ(book.Sheets[0].Name, L"Tasks");
    EXPECT_EQ(book.Sheets[1].Name, L"a_b_c");
    EXPECT_NE(book.Sheets[2].Name, L"A_B_C") << "names differ without case";
    const WorkbookSheet& s = book.Sheets[0];
    EXPECT_EQ(s.FirstRow, 0);
    EXPECT_EQ(s.LastRow, 3);
    EXPECT_EQ(s.LastColumn, 3);
    ASSERT_TRUE(s.Cell(1, 0));
    EXPECT_EQ(s.Cell(1, 0)->Type, WorkbookCell::Kind::Text);
    EXPECT_EQ(s.Cell(1, 0)->Text, L"=1+1");
    ASSERT_TRUE(s.Cell(1, 1));
    EXPECT_TRUE(s.Cell(1, 1)->IsDate);
    int y, mo, d, h, mi, se;
    ASSERT_TRUE(WorkbookDateParts(s.Cell(1, 1)->Number, y, mo, d, h, mi, se));
    EXPECT_EQ((std::array<int, 6>{y, mo, d, h, mi, se}), (std::array<int, 6>{2026, 3, 2, 7, 30, 15}));
    ASSERT_TRUE(s.Cell(1, 2));
    EXPECT_FALSE(s.Cell(1, 2)->IsDate);
    EXPECT_DOUBLE_EQ(s.Cell(1, 2)->Number, -12.5);
    EXPECT_EQ(s.Cell(2, 0)->Text, L"Ünïcode ; \"q\"");
    EXPECT_EQ(s.Cell(2, 1), nullptr);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).string() + ".partial"));
}

TEST(Workbook, DatesOfTheSpreadsheetCalendar) {
    EXPECT_DOUBLE_EQ(WorkbookDate(1900, 3, 1, 0, 0, 0), 61.0);
    EXPECT_DOUBLE_EQ(WorkbookDate(2026, 1, 1, 12, 0, 0), 46023.5);
    int y, mo, d, h, mi, s;
    ASSERT_TRUE(WorkbookDateParts(46023.5 + 1.0 / 86400 * 0.4, y, mo, d, h, mi, s));
    EXPECT_EQ(h, 12);
    EXPECT_EQ(s, 0) << "to the nearest second";
    EXPECT_FALSE(WorkbookDateParts(-1, y, mo, d, h, mi, s));
}

TEST(Workbook, SharedStringsStylesAndNamedRangesOfAnOutsideWorkbook) {
    TempFolder dir;
    const std::wstring path = dir.File("in.xlsx");
    WriteZip(path, Parts(Sheet(R"(<row r="2"><c r="B2" t="s"><v>0</v></c><c r="C2" t="s"><v>1</v></c></row>)"
                               R"(<row r="3"><c r="B3" s="1"><v>46023.25</v></c><c r="D3" s="2"><v>7</v></c>)"
                               R"(<c r="E3" t="inlineStr"><is><r><t>in&amp;</t></r><r><t>line</t></r></is></c><c r="F3" t="b"><v>1</v></c></row>)")));
    Workbook book;
    std::wstring error;
    ASSERT_TRUE(ReadWorkbook(path, book, error));
    ASSERT_EQ(book.Sheets.size(), 1u);
    const WorkbookSheet& s = book.Sheets[0];
    EXPECT_EQ(s.Name, L"Plan A");
    EXPECT_EQ(s.FirstRow, 1);
    EXPECT_EQ(s.FirstColumn, 1);
    EXPECT_EQ(s.LastRow, 3);
    EXPECT_EQ(s.LastColumn, 6);
    EXPECT_EQ(s.Cell(1, 1)->Text, L"Name");
    EXPECT_EQ(s.Cell(1, 2)->Text, L"Rich text") << "runs joined, phonetic text left out";
    EXPECT_TRUE(s.Cell(2, 1)->IsDate) << "a format code of its own";
    EXPECT_FALSE(s.Cell(2, 3)->IsDate) << "a number format";
    EXPECT_EQ(s.Cell(2, 4)->Text, L"in&line") << "the runs of an inline text, its escapes read";
    EXPECT_EQ(s.Cell(2, 5)->Type, WorkbookCell::Kind::Number);
    ASSERT_EQ(book.Names.size(), 1u) << "built-in names are left out";
    EXPECT_EQ(book.Names[0].Name, L"Block");
    EXPECT_EQ(book.Names[0].Sheet, 0);
    EXPECT_EQ(book.Names[0].FirstRow, 0);
    EXPECT_EQ(book.Names[0].LastRow, 9);
    EXPECT_EQ(book.Names[0].LastColumn, 2);
}

// The records of an Excel 97-2003 workbook stream.
struct Biff {
    std::vector<uint8_t> bytes;
    void U16(std::vector<uint8_t>& b, unsigned v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(std::vector<uint8_t>& b, uint32_t v) {
        U16(b, v & 0xFFFF);
        U16(b, v >> 16);
    }
    // A string as UTF-16 with its character count in 8 or 16 bits.
    void Text(std::vector<uint8_t>& b, const std::u16string& s, bool wideCount) {
        if (wideCount) U16(b, static_cast<unsigned>(s.size()));
        else b.push_back(static_cast<uint8_t>(s.size()));
        b.push_back(1);
        for (char16_t c : s) U16(b, c);
    }
    void Record(unsigned id, const std::vector<uint8_t>& body) {
        U16(bytes, id);
        U16(bytes, static_cast<unsigned>(body.size()));
        bytes.insert(bytes.end(), body.begin(), body.end());
    }
    void Bof(unsigned kind) {
        std::vector<uint8_t> b;
        for (unsigned v : {0x0600u, kind, 0x0DBBu, 0x07CCu}) U16(b, v);
        U32(b, 0);
        U32(b, 6);
        Record(0x0809, b);
    }
    void Xf(unsigned format) {
        std::vector<uint8_t> b;
        U16(b, 0);
        U16(b, format);
        U16(b, 1);
        b.resize(20, 0);
        Record(0x00E0, b);
    }
    void Cell(unsigned id, unsigned row, unsigned column, unsigned xf, const std::vector<uint8_t>& value) {
        std::vector<uint8_t> b;
        for (unsigned v : {row, column, xf}) U16(b, v);
        b.insert(b.end(), value.begin(), value.end());
        Record(id, b);
    }
};

// One sheet "Tasks": a header of shared strings, then a name, a date with
// its time of day (format 22) and an amount. Padded past 4096 bytes so that
// the stream lies in the file's big sectors.
std::vector<uint8_t> XlsWorkbook() {
    Biff w;
    w.Bof(0x0005);
    w.Record(0x0042, {0xB0, 0x04});
    w.Record(0x0022, {0, 0});
    for (int i = 0; i < 16; ++i) w.Xf(0);
    w.Xf(22);
    std::vector<uint8_t> sst;
    const std::u16string strings[] = {u"Name", u"Start", u"Amount", u"\u00C4-task; \"one\""};
    w.U32(sst, 4);
    w.U32(sst, 4);
    for (const auto& s : strings) w.Text(sst, s, true);
    w.Record(0x00FC, sst);
    w.Record(0x00E1, std::vector<uint8_t>(4200, 0));
    const size_t sheetAt = w.bytes.size();
    std::vector<uint8_t> bound;
    w.U32(bound, 0);
    bound.push_back(0);
    bound.push_back(0);
    w.Text(bound, u"Tasks", false);
    w.Record(0x0085, bound);
    w.Record(0x000A, {});
    const uint32_t sheetBof = static_cast<uint32_t>(w.bytes.size());
    for (int i = 0; i < 4; ++i) w.bytes[sheetAt + 4 + i] = static_cast<uint8_t>(sheetBof >> (8 * i));
    w.Bof(0x0010);
    std::vector<uint8_t> dim;
    w.U32(dim, 0);
    w.U32(dim, 2);
    w.U16(dim, 0);
    w.U16(dim, 3);
    w.U16(dim, 0);
    w.Record(0x0200, dim);
    auto index = [&](uint32_t i) {
        std::vector<uint8_t> b;
        w.U32(b, i);
        return b;
    };
    auto number = [](double d) {
        std::vector<uint8_t> b(8);
        std::memcpy(b.data(), &d, 8);
        return b;
    };
    for (unsigned c = 0; c < 3; ++c) w.Cell(0x00FD, 0, c, 15, index(c));
    w.Cell(0x00FD, 1, 0, 15, index(3));
    w.Cell(0x0203, 1, 1, 16, number(WorkbookDate(2026, 3, 2, 10, 30, 0)));
    w.Cell(0x0203, 1, 2, 15, number(12.5));
    w.Record(0x000A, {});
    return w.bytes;
}

TEST(Workbook, AnExcel97WorkbookIsReadAndRefusedWhenCutOff) {
    TempFolder dir;
    CCompoundWriter file;
    file.SetStream(L"Workbook", XlsWorkbook());
    const std::vector<uint8_t> bytes = file.ToBytes();
    const std::wstring path = dir.File("tasks.xls");
    std::ofstream(std::filesystem::path(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Workbook book;
    std::wstring error;
    ASSERT_TRUE(ReadWorkbook(path, book, error)) << ToUtf8(error);
    ASSERT_EQ(book.Sheets.size(), 1u);
    const WorkbookSheet& s = book.Sheets[0];
    EXPECT_EQ(s.Name, L"Tasks");
    EXPECT_EQ(s.LastRow, 2);
    EXPECT_EQ(s.LastColumn, 3);
    ASSERT_NE(s.Cell(0, 2), nullptr);
    EXPECT_EQ(s.Cell(0, 2)->Text, L"Amount");
    ASSERT_NE(s.Cell(1, 0), nullptr);
    EXPECT_EQ(s.Cell(1, 0)->Text, L"\u00C4-task; \"one\"");
    ASSERT_NE(s.Cell(1, 1), nullptr);
    EXPECT_TRUE(s.Cell(1, 1)->IsDate);
    EXPECT_NEAR(s.Cell(1, 1)->Number, WorkbookDate(2026, 3, 2, 10, 30, 0), 1e-6);
    ASSERT_NE(s.Cell(1, 2), nullptr);
    EXPECT_FALSE(s.Cell(1, 2)->IsDate);
    EXPECT_EQ(s.Cell(1, 2)->Number, 12.5);
    EXPECT_TRUE(book.Names.empty()) << "an .xls gives its sheets only";

    // Cut off anywhere: refused, nothing given.
    for (size_t keep : {bytes.size() / 2, bytes.size() - 600, size_t{1024}, size_t{513}}) {
        SCOPED_TRACE(keep);
        std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(keep));
        Workbook cut;
        EXPECT_FALSE(ReadWorkbook(path, cut, error));
        EXPECT_NE(error.find(path), std::wstring::npos) << ToUtf8(error);
        EXPECT_TRUE(cut.Sheets.empty());
    }
}

TEST(Workbook, OutsideWorkbooksThatLieAreRefusedWithAReason) {
    TempFolder dir;
    struct Case {
        const char* name;
        std::function<void(const std::wstring&)> make;
        WorkbookLimits limits;
        const wchar_t* reason;
    };
    const std::string good = Sheet(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
    WorkbookLimits small;
    small.MaxEntryBytes = 4096;
    const std::vector<Case> cases = {
        {"a sheet that says it unpacks to 2 GB",
         [&](const std::wstring& p) { WriteZip(p, Parts(good), "xl/worksheets/sheet1.xml", uint64_t{2} << 30); }, {},
         L"unpacks to 2147483648 bytes"},
        {"a sheet larger than the limit",
         [&](const std::wstring& p) {
             std::string rows(8000, ' ');
             rows.append(R"(<row r="1"/>)");
             WriteZip(p, Parts(Sheet(rows)));
         },
         small,
         L"more than the 4096 allowed"},
        {"a shared string that does not exist",
         [&](const std::wstring& p) { WriteZip(p, Parts(Sheet(R"(<row r="1"><c r="A1" t="s"><v>7</v></c></row>)"))); },
         {}, L"shared string 7"},
        {"a row numbered at the int's least value",
         [&](const std::wstring& p) { WriteZip(p, Parts(Sheet(R"(<row r="-2147483648"><c><v>1</v></c></row>)"))); }, {},
         L"outside 1 to 1048576"},
        {"a row numbered past 64 bits",
         [&](const std::wstring& p) {
             WriteZip(p, Parts(Sheet(R"(<row r="99999999999999999999999"><c><v>1</v></c></row>)")));
         },
         {}, L"outside 1 to 1048576"},
        {"a row numbered by a word",
         [&](const std::wstring& p) { WriteZip(p, Parts(Sheet(R"(<row r="two"><c><v>1</v></c></row>)"))); }, {},
         L"outside 1 to 1048576"},
        {"a row past the limit",
         [&](const std::wstring& p) { WriteZip(p, Parts(Sheet(R"(<row r="2000000"><c><v>1</v></c></row>)"))); }, {},
         L"outside 1 to 1048576"},
        {"a column past the limit",
         [&](const std::wstring& p) { WriteZip(p, Parts(Sheet(R"(<row r="1"><c r="ZZZ1"><v>1</v></c></row>)"))); }, {},
         L"outside 1 to 16384"},
        {"an entity declaration",
         [&](const std::wstring& p) {
             WriteZip(p, Parts(R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "aaaa">]><worksheet/>)"));
         },
         {}, L"document type"},
        {"broken XML", [&](const std::wstring& p) { WriteZip(p, Parts(Sheet("<row r=\"1\"><c>"))); }, {},
         L"no well-formed XML"},
        {"an entity that nothing declares",
         [&](const std::wstring& p) {
             WriteZip(p, Parts(Sheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a&lol;b</t></is></c></row>)")));
         },
         {}, L"no well-formed XML"},
        {"no zip at all",
         [&](const std::wstring& p) { std::ofstream(std::filesystem::path(p)) << "just text"; }, {}, L"not a zip file"},
        {"a truncated .xls",
         [&](const std::wstring& p) {
             std::ofstream out(std::filesystem::path(p), std::ios::binary);
             out.write("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
             out << std::string(300, '\0');
         },
         {}, L"no readable Excel 97-2003 workbook"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = dir.File((std::to_string(n++) + (std::string(c.name).find(".xls") != std::string::npos
                                                                         ? ".xls"
                                                                         : ".xlsx"))
                                               .c_str());
        c.make(path);
        Workbook book;
        std::wstring error;
        EXPECT_FALSE(ReadWorkbook(path, book, error, c.limits));
        EXPECT_NE(error.find(c.reason), std::wstring::npos) << ToUtf8(error);
        EXPECT_TRUE(book.Sheets.empty());
    }
}

}  // namespace
}  // namespace lumora
