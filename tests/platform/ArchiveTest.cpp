#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/Object.h"

using namespace lumora;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Stored(const std::function<void(CArchive&)>& body) {
    CArchive ar;
    body(ar);
    return ar.Bytes();
}

class CArchivedPoint : public CObject {
    LUMORA_DECLARE_DYNCREATE(CArchivedPoint)
public:
    int32_t x = 0;
};
LUMORA_IMPLEMENT_DYNCREATE(CArchivedPoint, CObject)

class CArchivedOther : public CObject {
    LUMORA_DECLARE_DYNCREATE(CArchivedOther)
};
LUMORA_IMPLEMENT_DYNCREATE(CArchivedOther, CObject)

}  // namespace

TEST(Archive, NumbersAreLittleEndianAndBoolsAreOneByte) {
    const Bytes b = Stored([](CArchive& ar) {
        ar << int32_t(-2) << uint16_t(0x1234) << int8_t(-1) << true << false << 1.0f << -2.0 << int64_t(0x0102030405060708);
    });
    const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(b, expected);

    CArchive in(b.data(), b.size());
    int32_t i = 0;
    uint16_t w = 0;
    int8_t c = 0;
    bool t = false, f = true;
    float x = 0;
    double d = 0;
    int64_t q = 0;
    in >> i >> w >> c >> t >> f >> x >> d >> q;
    EXPECT_EQ(i, -2);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(c, -1);
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(d, -2.0);
    EXPECT_EQ(q, 0x0102030405060708);
    EXPECT_EQ(in.Remaining(), 0u);

    // Any non-zero byte reads as true.
    const Bytes seven = {7};
    CArchive in2(seven.data(), 1);
    bool b7 = false;
    in2 >> b7;
    EXPECT_TRUE(b7);
}

TEST(Archive, StringLengthFormsAtEveryBoundary) {
    struct Case {
        size_t length;
        Bytes head;  // after the 0xFF 0xFE 0xFF announcement
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::wstring text(c.length, L'a');
        const Bytes b = Stored([&](CArchive& ar) { ar << text; });
        ASSERT_EQ(b.size(), 3 + c.head.size() + 2 * c.length);
        EXPECT_EQ(b[0], 0xFF);
        EXPECT_EQ(b[1], 0xFE);
        EXPECT_EQ(b[2], 0xFF);
        EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), b.begin() + 3));
        if (c.length) {
            EXPECT_EQ(b[3 + c.head.size()], 'a');
            EXPECT_EQ(b[4 + c.head.size()], 0);
        }
        CArchive in(b);
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(Archive, StringsCarryUtf16AndReadTheNarrowForm) {
    const std::wstring text = L"Ä\U0001F600z";
    const Bytes b = Stored([&](CArchive& ar) { ar << text; });
    // Four code units: the emoji is a surrogate pair.
    const Bytes expected = {0xFF, 0xFE, 0xFF, 0x04, 0xC4, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x7A, 0x00};
    EXPECT_EQ(b, expected);
    CArchive in(b);
    EXPECT_EQ(in.ReadString(), text);

    // Without the announcement the characters are single bytes (Windows-1252).
    const Bytes narrow = {0x03, 'A', 0x80, 0xE4, 0xFF, 0x04, 0x00, 'a', 'b', 'c', 'd'};
    CArchive n(narrow);
    EXPECT_EQ(n.ReadString(), L"A€ä");
    EXPECT_EQ(n.ReadString(), L"abcd");
}

TEST(Archive, LongTextsOfEveryPlaneKeepTheirUnits) {
    // Long enough to be written in several batches, with pairs across the
    // batch ends; characters beyond Unicode become the replacement unit.
    std::wstring text;
    Bytes units;
    for (int k = 0; k < 700; ++k) {
        const wchar_t c = k % 3 == 0 ? L'\U0001F600' : k % 3 == 1 ? L'\u00E4' : L'x';
        text += c;
        if (k % 3 == 0) units.insert(units.end(), {0x3D, 0xD8, 0x00, 0xDE});
        else if (k % 3 == 1) units.insert(units.end(), {0xE4, 0x00});
        else units.insert(units.end(), {'x', 0x00});
    }
    text += static_cast<wchar_t>(0x110000);
    units.insert(units.end(), {0xFD, 0xFF});
    const Bytes b = Stored([&](CArchive& ar) { ar << text; });
    const size_t n = units.size() / 2;
    const Bytes head = {0xFF, 0xFE, 0xFF, 0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
    ASSERT_EQ(b.size(), head.size() + units.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), b.begin()));
    EXPECT_TRUE(std::equal(units.begin(), units.end(), b.begin() + 6));
    CArchive in(b);
    std::wstring back = in.ReadString();
    text.back() = L'\uFFFD';
    EXPECT_EQ(back, text);
}

// Units read back as they were written: a pair joins into one character, a
// lone surrogate stays a unit of its own, and a text that held more before
// keeps nothing of it.
TEST(Archive, SurrogateUnitsReadIntoAUsedText) {
    struct Case {
        std::vector<uint16_t> units;
        std::wstring text;
    };
    const Case cases[] = {
        {{0xD83D, 0xDE00}, L"\U0001F600"},
        {{0x41, 0xD83D}, std::wstring{L'A', static_cast<wchar_t>(0xD83D)}},
        {{0xD83D, 0x42}, std::wstring{static_cast<wchar_t>(0xD83D), L'B'}},
        {{0xDE00, 0xD83D}, std::wstring{static_cast<wchar_t>(0xDE00), static_cast<wchar_t>(0xD83D)}},
        {{0xD83D, 0xD83D, 0xDE00}, std::wstring{static_cast<wchar_t>(0xD83D), L'\U0001F600'}},
        // Units read in groups of eight: a pair, and a lone unit, inside one.
        {{'a', 'a', 'a', 'a', 'a', 0xD83D, 0xDE00, 'b', 'b', 'b', 'b', 'b', 'b', 'b', 'b', 'b'},
         L"aaaaa\U0001F600bbbbbbbbb"},
        {{'c', 'c', 'c', 'c', 'c', 'c', 'c', 0xDC00, 'd', 'd', 'd', 'd', 'd', 'd', 'd', 'd', 'd'},
         L"ccccccc" + std::wstring(1, static_cast<wchar_t>(0xDC00)) + L"ddddddddd"},
        {{}, L""},
    };
    std::wstring read(40, L'#');
    for (const Case& c : cases) {
        Bytes b = {0xFF, 0xFE, 0xFF, static_cast<uint8_t>(c.units.size())};
        for (uint16_t u : c.units) b.insert(b.end(), {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)});
        b.push_back(0x5A);
        CArchive in(b);
        in >> read;
        EXPECT_EQ(read, c.text) << c.units.size();
        uint8_t after = 0;
        in >> after;
        EXPECT_EQ(after, 0x5A);
    }
}

TEST(Archive, CountForms) {
    for (uint64_t count : {uint64_t(0), uint64_t(0xFFFE), uint64_t(0xFFFF), uint64_t(0xFFFFFFFE), uint64_t(0x100000000)}) {
        SCOPED_TRACE(count);
        const Bytes b = Stored([&](CArchive& ar) { ar.WriteCount(count); });
        EXPECT_EQ(b.size(), count < 0xFFFF ? 2u : count < 0xFFFFFFFF ? 6u : 14u);
        CArchive in(b);
        EXPECT_EQ(in.ReadCount(), count);
    }
}

TEST(Archive, ShortDataAndWrongDirectionRaiseArchiveErrors) {
    const Bytes three = {1, 2, 3};
    CArchive in(three);
    int32_t v = 0;
    try {
        in >> v;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
    }
    try {
        in << v;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::readOnly);
    }
    CArchive out;
    try {
        out >> v;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::writeOnly);
    }
}

TEST(Archive, LengthsAndCountsBeyondTheDataAllocateNothing) {
    // A string claiming 2^62 code units, and one claiming 0xFFFFFFFE.
    const Bytes huge = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40};
    CArchive a(huge);
    EXPECT_THROW(a.ReadString(), CArchiveException);
    const Bytes big = {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'x'};
    CArchive b(big);
    EXPECT_THROW(b.ReadString(), CArchiveException);

    const Bytes ten(10, 0);
    CArchive c(ten);
    EXPECT_NO_THROW(c.CheckCount(5, 2));
    EXPECT_NO_THROW(c.CheckCount(-3, 2));
    try {
        c.CheckCount(6, 2);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::endOfFile);
        EXPECT_EQ(e.GetOsError(), -1);
    }
}

TEST(Archive, ObjectRecordsByClassNameWithReferences) {
    CArchivedPoint p1, p2;
    p1.x = 5;
    p2.x = 6;
    const Bytes b = Stored([&](CArchive& ar) {
        for (const CObject* o : {static_cast<const CObject*>(&p1), static_cast<const CObject*>(&p2),
                                 static_cast<const CObject*>(&p1), static_cast<const CObject*>(nullptr)}) {
            if (ar.WriteObjectTag(o, 3)) ar << static_cast<const CArchivedPoint*>(o)->x;
        }
    });
    // New class: 0xFFFF, schema, name length, name; then the fields. The
    // second object names its class by index 1, the third refers to object 2.
    Bytes expected = {0xFF, 0xFF, 0x03, 0x00, 14, 0x00};
    for (char ch : std::string("CArchivedPoint")) expected.push_back(static_cast<uint8_t>(ch));
    for (uint8_t x : {5, 0, 0, 0, 0x01, 0x80, 6, 0, 0, 0, 0x02, 0x00, 0x00, 0x00}) expected.push_back(x);
    EXPECT_EQ(b, expected);

    CArchive in(b);
    std::vector<std::unique_ptr<CObject>> owned;
    std::vector<CObject*> read;
    for (int k = 0; k < 4; ++k) {
        bool isNew = false;
        CObject* o = in.ReadObjectTag(LUMORA_RUNTIME_CLASS(CArchivedPoint), isNew);
        if (isNew) {
            in >> static_cast<CArchivedPoint*>(o)->x;
            owned.emplace_back(o);
            EXPECT_EQ(in.LastSchema(), 3);
        }
        read.push_back(o);
    }
    ASSERT_NE(read[0], nullptr);
    EXPECT_EQ(static_cast<CArchivedPoint*>(read[0])->x, 5);
    EXPECT_EQ(static_cast<CArchivedPoint*>(read[1])->x, 6);
    EXPECT_EQ(read[2], read[0]);
    EXPECT_EQ(read[3], nullptr);

    // Unknown class names, a class that is not the one asked for, and
    // indexes nothing was read for are refused.
    Bytes unknown = {0xFF, 0xFF, 0x01, 0x00, 3, 0x00, 'C', 'Z', 'z'};
    CArchive u(unknown);
    bool isNew = false;
    EXPECT_THROW(u.ReadObjectTag(nullptr, isNew), CArchiveException);
    CArchive w(b);
    EXPECT_THROW(w.ReadObjectTag(LUMORA_RUNTIME_CLASS(CArchivedOther), isNew), CArchiveException);
    const Bytes dangling = {0x05, 0x00};
    CArchive d(dangling);
    EXPECT_THROW(d.ReadObjectTag(nullptr, isNew), CArchiveException);
}

namespace {
// Gives its bytes in runs of `run` bytes, as an image inflated piece by
// piece does.
class CRunSource : public CArchiveSource {
public:
    CRunSource(Bytes bytes, size_t run) : m_bytes(std::move(bytes)), m_run(run) {}
    uint64_t Size() const override { return m_bytes.size(); }
    const uint8_t* Next(uint64_t position, size_t& count) override {
        count = std::min(m_run, m_bytes.size() - static_cast<size_t>(position));
        return m_bytes.data() + position;
    }
    void Finish(uint64_t) override {}

private:
    Bytes m_bytes;
    size_t m_run;
};
}  // namespace

// Empty texts in both forms among others, read whole and from runs that end
// inside a text's head; a head cut short by the end is an error.
TEST(Archive, EmptyTextsInEveryPlaceOfTheirRuns) {
    const Bytes b = {0xFF, 0xFE, 0xFF, 0x00,  // announced, no units
                     0x00,                    // single-byte form, no characters
                     0xFF, 0xFE, 0xFF, 0x01, 'q', 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0x02, 'o', 'k', 0xFF, 0xFE, 0xFF, 0x00};
    const std::wstring want[] = {L"", L"", L"q", L"", L"ok", L""};
    for (size_t run : {size_t(1), size_t(2), size_t(3), size_t(5), b.size()}) {
        SCOPED_TRACE(run);
        CArchive in(std::make_unique<CRunSource>(b, run));
        std::wstring text = L"held before";
        for (const std::wstring& w : want) {
            in >> text;
            EXPECT_EQ(text, w);
        }
        EXPECT_EQ(in.Remaining(), 0u);
    }
    const Bytes cut = {0xFF, 0xFE, 0xFF};
    CArchive in(cut);
    std::wstring text;
    EXPECT_THROW(in >> text, CArchiveException);
}

// Texts about the length up to which units are widened on the stack, with
// and without a pair at their end, whole in one run or spread over runs.
TEST(Archive, ShortAndLongerTextsReadAlikeFromAnyRuns) {
    std::vector<std::wstring> texts;
    for (size_t n : {size_t(1), size_t(31), size_t(32), size_t(33), size_t(64)}) {
        texts.push_back(std::wstring(n, L'k'));
        std::wstring paired(n - 1, L'p');
        paired += L'\U0001F600';
        texts.push_back(paired);
    }
    const Bytes b = Stored([&](CArchive& ar) {
        for (const std::wstring& t : texts) ar << t;
    });
    for (size_t run : {size_t(3), size_t(37), size_t(70), b.size()}) {
        SCOPED_TRACE(run);
        CArchive in(std::make_unique<CRunSource>(b, run));
        std::wstring text(50, L'#');
        for (const std::wstring& t : texts) {
            in >> text;
            EXPECT_EQ(text, t);
        }
        EXPECT_EQ(in.Remaining(), 0u);
    }
}
