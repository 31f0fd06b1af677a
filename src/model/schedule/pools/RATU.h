// An item of the work-content library: a kind of construction work with its
// code, name, unit, output, unit hours and crew. The library pane shows the
// items as a tree; checked items are turned into tasks.
#pragma once

#include <string>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/core/Values.h"

namespace lumora {

// Field numbers of a library item; 0 and 1 carry no library data, 2 is the
// outline label.
namespace RatuField {
constexpr int Hier = 2, Column2 = 3, Code = 4, Name = 5, Unit = 6, UnitHour = 7, DayCapac = 8, Crew = 9, Www = 10,
              Reference = 11;
}  // namespace RatuField

class CRATU : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CRATU)
public:
    static constexpr int kFieldCount = 12;

    const wchar_t* GetXmlName() override { return L"RATU"; }
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    // Only the outline part: library values never go into documents.
    void Serialize(CVexoArchive& ar) override;
    // Code, two blanks and name for modes 0 and 3 (else the caller's text),
    // then " (unit)" when there is a unit.
    std::wstring& GetDisplayText(std::wstring& text, int mode) const;

    // The item or one below it in the outline is checked.
    bool HasCheckedInSubtree() const;
    // The sub-items in sibling order; a self link ends the walk.
    template <class F>
    void ForEachChild(F f) const {
        int n = 0;
        for (CBaseHier* c = HasChildren() ? FirstChild : nullptr; c && n < (1 << 20); c = c->NextSibling(), ++n)
            f(static_cast<CRATU*>(c));
    }
    // The items below this one in outline order (pre-order), without it.
    std::vector<CRATU*> Descendants() const;

    // The second column of the library line; it has no field definition.
    std::wstring Column2Text;
    std::wstring RATUCode;
    std::wstring Name;
    std::wstring Unit;
    CNumber UnitHour;
    CNumber DayCapac;
    // The crew, as resources typed into a task ("2 RAM;1 RM").
    std::wstring RATURes;
    // The item's description on the web.
    std::wstring Www;
    // The library reference.
    std::wstring RATU;
    // Persons of the crew; 0 when the library gives none.
    double CrewSize = 0;
    bool Checked = false;
};

// Walks the items below `top` depth first in outline order with a work list
// (a library may nest one level per line), handing each the value its parent
// passed down: `visit(item, carried)` answers what the item's children get.
template <class T, class F>
void WalkBelow(const CRATU& top, T carried, F visit) {
    struct Entry {
        CRATU* item;
        T carried;
    };
    std::vector<Entry> stack;
    std::vector<CRATU*> children;
    auto pushChildren = [&](const CRATU& of, T value) {
        children.clear();
        of.ForEachChild([&](CRATU* c) { children.push_back(c); });
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, value});
    };
    pushChildren(top, carried);
    size_t steps = 0;
    while (!stack.empty() && ++steps < (size_t(1) << 22)) {
        const Entry e = stack.back();
        stack.pop_back();
        pushChildren(*e.item, visit(e.item, e.carried));
    }
}

// The items of the library, owned, in file order, with their outline.
class CRATUArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CRATUArray)
public:
    // What a library file may hold at most; more is refused.
    static constexpr size_t kMaxTextBytes = size_t(64) << 20;
    static constexpr size_t kMaxItems = 1000000;
    static constexpr int kMaxDepth = 64;

    CRATUArray();

    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override { return CRATU::kFieldCount; }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetGridColumns(columns); }
    CBaseData* NewElement() override;
    static void GetGridColumns(std::vector<DefaultColumn>& columns);

    // The library file of a list path: the path with the extension ".DAT".
    static std::wstring DatPath(const std::wstring& listPath);
    // Replaces the items with those of the library file named by the list
    // path (see DatPath). A missing or empty file changes nothing and says
    // nothing; a damaged or oversized one changes nothing, writes one log
    // line and answers false with the reason in `error`.
    bool ReadDatFile(const std::wstring& listPath, std::wstring* error = nullptr);
    // The same from the decompressed text of a library file.
    bool ReadText(const std::wstring& text, std::wstring* error = nullptr);
    // The root items in sibling order.
    std::vector<CRATU*> Roots() const;
    // The first item whose library reference (field 11) equals the text.
    CRATU* FindByReference(const std::wstring& reference) const;

private:
    // Takes the other collection's items and outline; it gets these.
    void SwapContents(CRATUArray& other);
};

}  // namespace lumora
