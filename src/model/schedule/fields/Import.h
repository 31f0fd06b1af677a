// The rows of a sheet being imported into a table: every cell kept as text,
// the columns given as field definitions by the importer, so that tables can
// show, filter, map and calculate over them before they become elements.
// Nothing of them is ever stored.
#pragma once

#include <string>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"

namespace lumora {

class CImport : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CImport)
public:
    CImport() = default;
    // A row of that many empty cells (none below 1).
    explicit CImport(int columns);

    double GetFieldValue(int field, double* out = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetDateValue(int field, TimeValue time) override;
    bool SetFieldValue(int field, double value) override;
    bool SetFieldText(int field, std::wstring& text) override;

    int32_t ColumnCount = 0;
    std::vector<std::wstring> Cells;

private:
    // The cell of a field; CInvalidArgException outside the row.
    std::wstring& Cell(int field);
    // The formula of the field in the row's list, when there is one.
    CBaseArray* FormulaList(int field);
};

class CImportArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CImportArray)
public:
    CImportArray();

    // Stores nothing and reads nothing.
    void SerializeAll(CVexoArchive& ar) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override;
    // A copy of the importer's definition; CInvalidArgException outside them.
    void GetFieldDef(int field, CFieldDef* def) override;
    // A row with one cell more than the list has fields.
    CBaseData* NewElement() override;
    // The list's captions: 0 the id's, 1 the row's.
    std::wstring ListCaption(int index) const;
    // An inserted row goes to the end.
    using CHierArray::Insert;
    CBaseHier* Insert(CBaseHier* item, CBaseHier* before, CBaseHier* after, bool recordUndo) override;

    // One definition per column, filled by the importer; FieldCount follows
    // them (SetFieldDefs).
    std::vector<CFieldDef> FieldDefs;
    std::wstring Text;
    void SetFieldDefs(std::vector<CFieldDef> defs);
};

// The leading number of a text as the C runtime reads it, with the given
// decimal mark: white space skipped, the number ending at the first
// character that cannot continue it, 0 for a text that begins with none.
double LeadingNumber(const std::wstring& text, wchar_t decimalMark);

}  // namespace lumora
