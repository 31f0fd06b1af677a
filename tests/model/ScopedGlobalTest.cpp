#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

#include "model/core/Globals.h"

using namespace lumora;

// Only a guard may change a switch: plain assignment does not compile.
static_assert(!std::is_assignable_v<ScopedGlobal<bool>&, bool>);
static_assert(!std::is_copy_assignable_v<ScopedGlobal<int>>);

TEST(ScopedGlobal, AGuardSetsItForItsScopeAndNestedGuardsUnwindInOrder) {
    ScopedGlobal<int> value{-1};
    {
        ValueGuard outer(value, 2);
        EXPECT_EQ(value, 2);
        {
            ValueGuard<int> inner(value, 5);
            EXPECT_EQ(value.Get(), 5);
        }
        EXPECT_EQ(value, 2);
    }
    EXPECT_EQ(value, -1);
}

TEST(ScopedGlobal, AThrownExceptionGivesTheEarlierValueBack) {
    ScopedGlobal<wchar_t> sign{L'%'};
    EXPECT_THROW(
        {
            ValueGuard outer(sign, L'x');
            ValueGuard inner(sign, wchar_t(0));
            throw std::runtime_error("leaves both scopes");
        },
        std::runtime_error);
    EXPECT_EQ(sign, L'%');
}

// Every process-wide switch of the program, raised and lowered by a guard
// left by an exception, stands where it stood.
TEST(ScopedGlobal, EveryProgramSwitchIsRestoredWhenAnExceptionLeavesItsScope) {
    ScopedGlobal<bool>* const switches[] = {
        &ServerIdProtection, &CompareDrawing,  &IdExchangeMode, &StampSuspended,      &TextImportMode,
        &ICalendarImportUnderWay, &ServerOpenMode, &ImportMode, &CopyWithoutServerIds,
        &PlaceByUniqueIdMode, &PlainProjectXml, &ChangeStamping, &XmlSettingsWriting, &ExchangeUniqueIds,
        &MatrixSummaryMode,  &FormulasOff,         &FormulaText};
    for (ScopedGlobal<bool>* s : switches) {
        const bool before = *s;
        try {
            ValueGuard flip(*s, !before);
            EXPECT_NE(static_cast<bool>(*s), before);
            throw std::logic_error("out");
        } catch (const std::logic_error&) {
        }
        EXPECT_EQ(static_cast<bool>(*s), before);
    }
    const int decimals = DecimalsOverride;
    try {
        ValueGuard d(DecimalsOverride, 4);
        EXPECT_EQ(DecimalsOverride, 4);
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(DecimalsOverride, decimals);
}

// The text form, set whole or one mark at a time, nested, and left by an
// exception, stands where it stood; a mark's scope touches no other mark.
TEST(ScopedGlobal, TheTextFormIsRestoredWhenAnExceptionLeavesItsScopes) {
    const TextForm before = TextMode;
    bool TextForm::*const marks[] = {&TextForm::Numeric, &TextForm::Exchange, &TextForm::Storage,
                                     &TextForm::ProjectXml, &TextForm::Edit, &TextForm::Grouping,
                                     &TextForm::UnitNames};
    for (bool TextForm::*mark : marks) {
        try {
            TextFormScope one(mark, !(before.*mark));
            EXPECT_EQ(TextMode.Get(), before.With(mark, !(before.*mark)));
            {
                TextFormScope whole(TextForm{}.With(&TextForm::Storage, true).With(&TextForm::Grouping, false));
                EXPECT_TRUE(TextMode->Storage);
                EXPECT_FALSE(TextMode->Grouping);
                throw std::logic_error("out");
            }
        } catch (const std::logic_error&) {
        }
        EXPECT_EQ(TextMode.Get(), before);
    }
}
