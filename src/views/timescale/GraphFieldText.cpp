// The field interface of a graph series, through which the properties pane
// shows and edits it like any element.
#include <algorithm>
#include <cwctype>

#include "model/core/TextUtil.h"
#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "platform/Resources.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeTableData.h"

namespace lumora {

namespace {

struct FieldRow {
    int Field;
    int Caption;
    CFieldDefBits Type;
};

// Fields 1 to 8 are placeholders with caption 1.
constexpr FieldRow kFields[] = {
    {9, 536, 0x10000413},  {10, 437, 0x10040503}, {11, 597, 0x10000A03}, {12, 598, 0x10000A03},
    {13, 599, 0x10000A03}, {14, 715, 0x10000A03}, {15, 554, 0x10000413}, {16, 596, 0x10000013},
    {17, 34099, 0x10000013},
};

constexpr int kKindChoices[] = {437, 438, 601};

int32_t* SwitchOf(CGraphField& f, int field) {
    switch (field) {
        case 11: return &f.Flag11;
        case 12: return &f.Flag12;
        case 13: return &f.Flag13;
        case 14: return &f.Flag14;
        default: return nullptr;
    }
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

}  // namespace

void CGraphField::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    def->Reset();
    if (field >= 1 && field <= 8) {
        def->CaptionId = 1;
        def->Flags = 0;
        return;
    }
    for (const FieldRow& row : kFields)
        if (row.Field == field) {
            def->CaptionId = row.Caption;
            def->Flags = row.Type;
            return;
        }
}

int CGraphField::GetValueCount(int field) { return field == 15 ? 3 : CBaseData::GetValueCount(field); }

bool CGraphField::GetValueText(int field, int index, std::wstring& text) {
    if (field != 15) return CBaseData::GetValueText(field, index, text);
    if (index < 0 || index >= 3) return false;
    text = LoadResText(kKindChoices[index]);
    return true;
}

int CGraphField::GetFieldText(int field, std::wstring& text) {
    if (int32_t* flag = SwitchOf(*this, field)) {
        text = BoolToText(*flag != 0);
        return 1;
    }
    switch (field) {
        case 9: text = Title; return 1;
        case 15:
            // The commands' kinds 3 and 5 have no choice text.
            text.clear();
            GetValueText(15, Kind, text);
            return 1;
        case 17: {
            text.clear();
            for (const StringData& p : Properties) {
                std::wstring name = p.Name.Str();
                if (FieldArray) FieldArray->ExpandFormulaRefs(name, 0);
                text += name + L";" + p.Value + L"\r\n";
            }
            return 1;
        }
        default: return CBaseData::GetFieldText(field, text);
    }
}

bool CGraphField::SetFieldText(int field, std::wstring& text) {
    if (int32_t* flag = SwitchOf(*this, field)) {
        *flag = TextToBool(text) ? 1 : 0;
        return true;
    }
    if (field == 15) {
        for (int k = 0; k < GetValueCount(15); ++k) {
            std::wstring choice;
            if (GetValueText(15, k, choice) && SameIgnoringCase(choice, text)) {
                Kind = k;
                break;
            }
        }
        return true;
    }
    if (field == 17) ParseProperties(text);
    // The name and every other field stay as they are.
    return true;
}

int CGraphField::DrawFieldSample(BaseGraphics& g, int field, const RectF& cell) {
    if (field != 10) return 0;
    Fill.CreateBrush(&cell);
    Fill.FillRect(g, static_cast<int>(cell.X + 4), static_cast<int>(cell.Y + 4),
                  static_cast<int>(cell.X + cell.Width - 4), static_cast<int>(cell.Y + cell.Height - 4));
    Fill.Outline.DrawRectangle(g, cell.X + 4, cell.Y + 4, cell.Width - 8, cell.Height - 8);
    return static_cast<int>(cell.Width);
}

void CGraphField::ParseProperties(const std::wstring& text) {
    Properties.clear();
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find_first_of(L"\r\n", at);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(at, end - at);
        at = end + 1;
        if (line.find(L';') == std::wstring::npos) continue;
        std::vector<std::wstring> parts;
        size_t from = 0;
        while (from <= line.size()) {
            size_t semi = line.find(L';', from);
            if (semi == std::wstring::npos) semi = line.size();
            if (semi > from) parts.push_back(line.substr(from, semi - from));
            from = semi + 1;
        }
        if (parts.size() != 2) continue;
        if (FieldArray) FieldArray->ExpandFormulaRefs(parts[0], 1);
        Properties.emplace_back(parts[0], parts[1]);
    }
}

}  // namespace lumora
