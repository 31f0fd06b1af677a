// Import transports and their archive form.
#include <gtest/gtest.h>

#include "model/records/Transport.h"
#include "platform/Exceptions.h"

namespace lumora::test {
namespace {

void Fill(CVexoTransport& t) {
    t.FirstText = L"Sheet1";
    t.SecondText = L"C:\\data\\plan.xlsx";
    for (int k = 0; k < CVexoTransport::kSlots; ++k) {
        t.SlotTexts[static_cast<size_t>(k)] = L"slot " + std::to_wstring(k);
        if (k == 5) continue;  // an empty slot
        for (int m = 0; m <= k % 3; ++m) {
            CVexoTransportField f;
            f.FieldId = 100 * k + m;
            f.ColumnName = L"Spalte ä " + std::to_wstring(m);
            f.Enabled = (k + m) % 2 == 0;
            t.FieldMaps[static_cast<size_t>(k)].push_back(f);
        }
    }
    t.FirstFlag = true;
    t.SecondFlag = false;
    t.FirstValue = 7;
    t.SecondValue = -3;
    t.ThirdValue = 123456;
}

std::vector<uint8_t> Stored(CVexoTransport& t) {
    CVexoArchive out;
    t.Serialize(out);
    return out.Bytes();
}

void ExpectSame(const CVexoTransport& a, const CVexoTransport& b) {
    EXPECT_EQ(a.FirstText, b.FirstText);
    EXPECT_EQ(a.SecondText, b.SecondText);
    EXPECT_EQ(a.SlotTexts, b.SlotTexts);
    for (int k = 0; k < CVexoTransport::kSlots; ++k) {
        const auto& x = a.FieldMaps[static_cast<size_t>(k)];
        const auto& y = b.FieldMaps[static_cast<size_t>(k)];
        ASSERT_EQ(x.size(), y.size()) << k;
        for (size_t m = 0; m < x.size(); ++m) {
            EXPECT_EQ(x[m].FieldId, y[m].FieldId);
            EXPECT_EQ(x[m].ColumnName, y[m].ColumnName);
            EXPECT_EQ(x[m].Enabled, y[m].Enabled);
        }
    }
    EXPECT_EQ(a.FirstFlag, b.FirstFlag);
    EXPECT_EQ(a.SecondFlag, b.SecondFlag);
    EXPECT_EQ(a.FirstValue, b.FirstValue);
    EXPECT_EQ(a.SecondValue, b.SecondValue);
    EXPECT_EQ(a.ThirdValue, b.ThirdValue);
}

TEST(Transport, ARoundTripKeepsEverything) {
    CVexoTransport t;
    Fill(t);
    const std::vector<uint8_t> bytes = Stored(t);
    EXPECT_EQ(t.Version.Revision, CVexoVersion::CurrentRevision);
    CVexoArchive in(bytes);
    CVexoTransport back;
    back.Serialize(in);
    ExpectSame(t, back);
    EXPECT_EQ(back.Version.Revision, CVexoVersion::CurrentRevision);
    EXPECT_TRUE(back.FieldMaps[5].empty());
    EXPECT_EQ(back.SlotTexts[5], L"slot 5");
}

// An older record, written by hand in the layout of revision 145.
TEST(Transport, ARevision145RecordHasNoFlagsOfMappingsValuesOrLateSlots) {
    CVexoVersion v;
    v.Revision = 145;
    CVexoArchive out;
    out.SetVersion(v);
    v.Serialize(out);
    out << std::wstring(L"first") << std::wstring(L"second");
    for (int k = 0; k < 17; ++k) {
        out << (L"slot " + std::to_wstring(k));
        if (k == 2) {
            out << uint32_t(2) << int32_t(9) << std::wstring(L"Name") << int32_t(11) << std::wstring(L"Code");
        } else {
            out << uint32_t(0);
        }
    }
    out << true << true;  // the flags exist from 109
    CVexoArchive in(out.Bytes());
    CVexoTransport t;
    t.Serialize(in);
    EXPECT_EQ(t.Version.Revision, 145);
    EXPECT_EQ(t.SlotTexts[16], L"slot 16");
    EXPECT_TRUE(t.SlotTexts[17].empty());
    ASSERT_EQ(t.FieldMaps[2].size(), 2u);
    EXPECT_EQ(t.FieldMaps[2][1].FieldId, 11);
    EXPECT_EQ(t.FieldMaps[2][1].ColumnName, L"Code");
    EXPECT_FALSE(t.FieldMaps[2][0].Enabled);
    EXPECT_TRUE(t.FirstFlag);
    EXPECT_TRUE(t.SecondFlag);
    EXPECT_EQ(t.FirstValue, 0);
    EXPECT_EQ(t.ThirdValue, 0);
}

TEST(Transport, ADamagedRecordReachesTheCallerAndKeepsNothing) {
    CVexoTransport t;
    Fill(t);
    std::vector<uint8_t> bytes = Stored(t);
    for (size_t cut : {bytes.size() - 1, bytes.size() / 2, size_t(10)}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        CVexoArchive in(part);
        CVexoTransport target;
        target.FirstText = L"as it was";
        EXPECT_THROW(target.Serialize(in), CException) << cut;
        EXPECT_EQ(target.FirstText, L"as it was");
        for (const auto& maps : target.FieldMaps) EXPECT_TRUE(maps.empty());
    }
}

}  // namespace
}  // namespace lumora::test
