#include "model/records/FieldDef.h"

#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CBits, CObject)
LUMORA_IMPLEMENT_DYNCREATE(CVexoCondFormat, CObject)
LUMORA_IMPLEMENT_DYNCREATE(CFieldDef, CBaseData)

bool MatchFormatText(const CVexoCondFormat& rule, const std::wstring& text) {
    const std::wstring r = ToLower(rule.Condition);
    const std::wstring t = ToLower(text);
    switch (rule.Mode) {
        case 0: return t == r;
        case 1: return t != r;
        case 2: return t.compare(0, r.size(), r) == 0 && t.size() >= r.size();
        case 3: return t.find(r) != std::wstring::npos;
        default: return false;
    }
}

CFieldDef::CFieldDef() { Reset(); }

CFieldDef::CFieldDef(const CFieldDef& other) : CBaseData() { *this = other; }

CFieldDef& CFieldDef::operator=(const CFieldDef& other) {
    if (this == &other) return *this;
    Flags = other.Flags;
    Caption = other.Caption;
    CodeName = other.CodeName;
    Group = other.Group;
    Position = other.Position;
    Decimals = other.Decimals;
    TextLength = other.TextLength;
    RelatedField = other.RelatedField;
    FieldInt1 = other.FieldInt1;
    FieldInt2 = other.FieldInt2;
    Properties = other.Properties;
    ProjectXmlName = other.ProjectXmlName;
    Extra14 = other.Extra14;
    Extra9 = other.Extra9;
    Extra10 = other.Extra10;
    Extra11 = other.Extra11;
    CondFormats.clear();
    for (const auto& rule : other.CondFormats) {
        CVexoCondFormat copy;
        copy.Condition = rule.Condition;
        copy.Mode = rule.Mode;
        copy.Style = rule.Style;
        CondFormats.push_back(copy);
    }
    CaptionId = other.CaptionId;
    return *this;
}

CFieldDef::~CFieldDef() = default;

void CFieldDef::Reset() {
    Flags = 2;
    CaptionId = -1;
    Caption.clear();
    CodeName.clear();
    Group = 0;
}

const std::wstring& CFieldDef::GetCaption() {
    if (CaptionId >= 0) Caption = LoadResString(CaptionId);
    return Caption;
}

void ApplyFieldSpec(const FieldSpec& spec, CFieldDef* def) {
    def->CodeName = spec.codeName ? spec.codeName : L"";
    def->CaptionId = spec.captionId;
    if (spec.captionId < 0 && spec.caption) def->Caption = spec.caption;
    def->Flags = spec.flags;
    def->Group = spec.group;
    def->TextLength = spec.textLength;
    if (spec.projectXmlName) def->ProjectXmlName = spec.projectXmlName;
}

std::wstring FieldGroupKey(const wchar_t* typePart, int group) {
    static const wchar_t* const names[17] = {L"ID",     L"Place",     L"Layout", L"Schedule", L"Plan",   L"Target",
                                             L"Actual", L"Remaining", L"Cost",   L"Income",   nullptr,   L"Text",
                                             L"Number", nullptr,      L"Logical", nullptr,    L"Misc"};
    if (group < 0 || group > 16 || !names[group]) return std::wstring();
    return std::wstring(L"Show") + typePart + names[group] + L"Fields";
}

}  // namespace lumora
