// The document parts that a project's settings part carries while the
// exchange switch is on: the two money texts and the settings record.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "model/core/Globals.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test {
namespace {

struct SwitchGuard {
    explicit SwitchGuard(bool on) : ids(ExchangeUniqueIds, on) {}
    ValueGuard<bool> ids;
};

// Writes the first project's settings part of `from` and reads it into the
// first project of `into`.
void CarrySettings(CVexoDoc& from, CVexoDoc& into) {
    auto set = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
    set->SetDocument(&from);
    from.GetProject(0)->SerializeSettings(set->Main());
    std::array<std::optional<std::vector<uint8_t>>, CVexoArchive::kLinkCount> streams;
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) streams[static_cast<size_t>(k)] = set->Stream(k).Bytes();
    auto in = CVexoArchiveSet::ForLoad(set->Main().Bytes(), streams, CVexoVersion::CurrentRevision);
    in->SetDocument(&into);
    into.GetProject(0)->SerializeSettings(in->Main());
    EXPECT_EQ(in->Main().Remaining(), 0u);
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) {
        if (in->Main().Links[static_cast<size_t>(k)]) {
            EXPECT_EQ(in->Stream(k).Remaining(), 0u) << k;
        }
    }
}

TEST(ProjectSettingsPart, TheMoneyTextsAndTheSettingsRecordTravelWithTheSwitchOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        SwitchGuard guard(on);
        CVexoDoc from;
        from.CurrencyText = L"EUR";
        from.CurrencySymbolText = L"€";
        from.CurrentSnapshot = 3;
        CVexoDoc into;
        into.CurrencyText = L"kept";
        const std::wstring symbol = into.CurrencySymbolText;
        CarrySettings(from, into);
        EXPECT_EQ(into.CurrencyText, on ? L"EUR" : L"kept");
        EXPECT_EQ(into.CurrencySymbolText, on ? L"€" : symbol);
        EXPECT_EQ(into.CurrentSnapshot, on ? 3 : 0);
    }
}

}  // namespace
}  // namespace lumora::test
