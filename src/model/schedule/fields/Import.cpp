#include "model/schedule/fields/Import.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwctype>

#include "model/formula/Formula.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CImport, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CImportArray, CHierArray)

double LeadingNumber(const std::wstring& text, wchar_t decimalMark) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    std::string number;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) number += static_cast<char>(text[i++]);
    bool digits = false;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        number += static_cast<char>(text[i++]);
        digits = true;
    }
    if (i < text.size() && text[i] == decimalMark) {
        size_t j = i + 1;
        std::string fraction = ".";
        bool fractionDigits = false;
        while (j < text.size() && text[j] >= L'0' && text[j] <= L'9') {
            fraction += static_cast<char>(text[j++]);
            fractionDigits = true;
        }
        if (digits || fractionDigits) {
            number += fraction;
            digits = true;
            i = j;
        }
    }
    if (!digits) return 0;
    // An exponent counts only with at least one digit after it.
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == L'+' || text[j] == L'-')) exponent += static_cast<char>(text[j++]);
        bool any = false;
        while (j < text.size() && text[j] >= L'0' && text[j] <= L'9') {
            exponent += static_cast<char>(text[j++]);
            any = true;
        }
        if (any) number += exponent;
    }
    const double v = std::strtod(number.c_str(), nullptr);
    return std::isfinite(v) ? v : 0;
}

// --- CImport ---

CImport::CImport(int columns) {
    ColumnCount = columns;
    if (columns > 0) Cells.resize(static_cast<size_t>(columns));
}

std::wstring& CImport::Cell(int field) {
    if (field < 0 || static_cast<size_t>(field) >= Cells.size()) throw CInvalidArgException();
    return Cells[static_cast<size_t>(field)];
}

CBaseArray* CImport::FormulaList(int field) {
    if (!pArray || field < 0 || static_cast<size_t>(field) >= pArray->Formulas.size()) return nullptr;
    return pArray->Formulas[static_cast<size_t>(field)].empty() ? nullptr : pArray;
}

int CImport::GetFieldText(int field, std::wstring& text) {
    if (CBaseArray* list = FormulaList(field)) {
        CFieldDef def;
        list->GetFieldDef(field, &def);
        double value = 0;
        EvaluateFormula(list, this, field, value, text, std::min<int>(def.Decimals, 16));
        for (int code = FormulaError::DivideByZero; code <= FormulaError::Circular; ++code)
            if (text == FormulaErrorText(code)) return 0;
        return 1;
    }
    text = Trim(Cell(field));
    return 1;
}

double CImport::GetFieldValue(int field, double* out) {
    double value = 0;
    if (CBaseArray* list = FormulaList(field)) {
        std::wstring text;
        EvaluateFormula(list, this, field, value, text, 6, nullptr, 0, 0, nullptr, true);
    } else {
        value = LeadingNumber(Cell(field), DecimalSeparator->empty() ? L'.' : DecimalSeparator->front());
    }
    if (out) *out = value;
    return value;
}

bool CImport::SetFieldText(int field, std::wstring& text) {
    Cell(field) = text;
    return true;
}

bool CImport::SetFieldValue(int field, double value) {
    std::wstring text;
    NumberToText(value, text);
    // Written with the mark the cell is read with, so that it reads back.
    const wchar_t mark = DecimalSeparator->empty() ? L'.' : DecimalSeparator->front();
    for (wchar_t& c : text)
        if (c == L'.') c = mark;
    Cell(field) = text;
    return true;
}

bool CImport::SetDateValue(int field, TimeValue time) {
    std::wstring& cell = Cell(field);
    const std::wstring format = pArray && !pArray->DateFormat.empty() ? pArray->DateFormat : std::wstring(L"%d.%m.%y");
    cell = TIME::Format(time, format);
    return true;
}

// --- CImportArray ---

CImportArray::CImportArray() {
    TypeName = L"DB";
    DateFormat = L"%d.%m.%y";
    InitFieldDefs();
}

void CImportArray::SetFieldDefs(std::vector<CFieldDef> defs) {
    FieldDefs = std::move(defs);
    FieldCount = static_cast<int32_t>(FieldDefs.size());
    UserFieldNames.clear();
    Captions.clear();
    Descriptions.clear();
    CodeNames.clear();
    Decimals.clear();
    FieldSwitches.clear();
    FieldFlags.clear();
    SourceFields.clear();
    PeriodExpressions.clear();
    Formulas.clear();
    FormulaMarks.clear();
    InitFieldDefs();
}

void CImportArray::SerializeAll(CVexoArchive&) {}

void CImportArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) {
    columns.clear();
    for (int i = 0; i < GetFieldCount(); ++i) columns.push_back({i, 40});
}

void CImportArray::GetFieldDef(int field, CFieldDef* def) {
    if (field < 0 || static_cast<size_t>(field) >= FieldDefs.size()) throw CInvalidArgException();
    *def = FieldDefs[static_cast<size_t>(field)];
}

std::wstring CImportArray::ListCaption(int index) const {
    return index == 0 ? LoadResString(57671) : index == 1 ? LoadResString(41) : std::wstring();
}

CBaseData* CImportArray::NewElement() {
    auto* row = new CImport(GetFieldCount() + 1);
    row->pArray = this;
    return row;
}

CBaseHier* CImportArray::Insert(CBaseHier* item, CBaseHier*, CBaseHier*, bool) {
    // Without a place to go the outline puts the row at the end.
    return CHierArray::Insert(item, nullptr, nullptr, false);
}

}  // namespace lumora
