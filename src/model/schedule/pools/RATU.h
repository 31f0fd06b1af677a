// An item of the work-content library: a kind of construction work with its
// code, name, unit, output, unit hours and crew. The library pane shows the
// items as a tree; checked items are turned into tasks.
#pragma once

#include <string>

#include "model/records/BaseHier.h"
#include "model/core/Values.h"

namespace lumora {

class CRATU : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CRATU)
public:
    const wchar_t* GetXmlName() override { return L"RATU"; }
    // The item or one below it in the outline is checked.
    bool HasCheckedInSubtree() const;
    // The sub-items in sibling order; a self link ends the walk.
    template <class F>
    void ForEachChild(F f) const {
        int n = 0;
        for (CBaseHier* c = HasChildren() ? FirstChild : nullptr; c && n < (1 << 20); c = c->NextSibling(), ++n)
            f(static_cast<CRATU*>(c));
    }

    std::wstring RATUCode;
    std::wstring Name;
    std::wstring Unit;
    CNumber UnitHour;
    CNumber DayCapac;
    // The crew, as resources typed into a task ("2 RAM;1 RM").
    std::wstring RATURes;
    // The library reference.
    std::wstring RATU;
    // Persons of the crew; 0 when the library gives none.
    double CrewSize = 0;
    bool Checked = false;
};

}  // namespace lumora
