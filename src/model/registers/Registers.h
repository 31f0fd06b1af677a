// Registers: derived lists that group the tasks, projects, assignments or
// places of a document by one of their thirty user texts. A register built
// on text k has one row per entry of value list k of its source collection;
// a row sums the elements whose text k holds that value.
#pragma once

#include <string>
#include <vector>

#include "model/records/BaseHier.h"

namespace lumora {

class CTask;
class CRes;
class CPlace;
class CVexoDocBase;

// Which collection a register family borrows its value lists from, its
// first text field and its element field count.
namespace RegisterFamily {
constexpr int kRegisters = 30;
constexpr int kTaskFirstText = 207;
constexpr int kResFirstText = 75;
constexpr int kPlaceFirstText = 205;
constexpr int kTaskFieldCount = 517;
constexpr int kResFieldCount = 263;
constexpr int kPlaceFieldCount = 371;
}  // namespace RegisterFamily

// Project register: task-shaped rows, each summing the summary tasks of the
// projects whose project text k+1 equals the row's (without case).
class CProjRegArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CProjRegArray)
public:
    CProjRegArray();
    ~CProjRegArray() override;

    void GetFieldDef(int field, CFieldDef* def) override;
    bool IsFieldShown(int field, CFieldDef* def) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetGridColumns(columns, false); }
    CBaseData* NewElement() override;
    int GetTypeCode() override { return 9; }
    int GetRegisterBase() override { return RegisterFamily::kTaskFirstText; }
    int GetRegisterIndex() override { return RegisterField - RegisterFamily::kTaskFirstText; }
    std::wstring GetTableName() override { return L"Task"; }
    CBaseArray* ValueListOwner() override { return BorrowedLists ? BorrowedLists : this; }
    // Takes the row out through DeleteItem, so that generic callers that
    // remove an item destroy it as they expect.
    void RemoveItem(CBaseHier* item, bool recordUndo) override;
    CBaseHier* DuplicateItem(CBaseHier* item, CBaseHier* parent) override;

    // The default table columns (the short form: the row header only).
    static void GetGridColumns(std::vector<DefaultColumn>& columns, bool brief);
    // Copies a row with its subtree and assignments; under `parent` as its
    // last child, else directly after the source.
    CTask* CopyItem(CTask* source, CTask* parent = nullptr);
    // Takes a row with its subtree out of the register; the row itself is
    // not destroyed.
    void RemoveItem(CTask* row);
    // Deletes a row, its subtree and the links that end at it.
    bool DeleteItem(CTask* row);
    // Recomputes every unmarked row for register index k.
    void RecalcRows(int k);

    // Empties the register and makes one row per value of `values`.
    void BuildRows(const std::vector<std::wstring>& values, bool projectRows);

    bool DeleteMarksOnly = false;
    int32_t RegisterField = RegisterFamily::kTaskFirstText;
    // The source collection whose value lists the register reads (never
    // owned).
    CBaseArray* BorrowedLists = nullptr;
};

// Task register: rows that sum the tasks of every project whose text k+1
// equals the row's value (with case).
class CRegArray : public CProjRegArray {
    LUMORA_DECLARE_DYNCREATE(CRegArray)
public:
    CRegArray();
    void GetFieldDef(int field, CFieldDef* def) override;
    bool IsFieldShown(int field, CFieldDef* def) override;
    int GetTypeCode() override { return 1; }
};

// Resource register: assignment rows summing the assignments whose text k+1
// equals the row's value.
class CResRegArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CResRegArray)
public:
    CResRegArray();
    ~CResRegArray() override;

    void GetFieldDef(int field, CFieldDef* def) override;
    bool IsFieldShown(int field, CFieldDef* def) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override;
    CBaseData* NewElement() override;
    int GetTypeCode() override { return 2; }
    int GetRegisterBase() override { return RegisterFamily::kResFirstText; }
    int GetRegisterIndex() override { return RegisterNumber - RegisterFamily::kResFirstText; }
    std::wstring GetTableName() override { return L"Resource"; }
    CBaseArray* ValueListOwner() override { return BorrowedLists ? BorrowedLists : this; }

    void BuildRows(const std::vector<std::wstring>& values);

    int32_t RegisterNumber = RegisterFamily::kResFirstText;
    CBaseArray* BorrowedLists = nullptr;
};

// Place register: register places summing the places whose text k+1 equals
// the row's value (with case).
class CPlaceRegArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CPlaceRegArray)
public:
    CPlaceRegArray();
    ~CPlaceRegArray() override;

    void GetFieldDef(int field, CFieldDef* def) override;
    bool IsFieldShown(int field, CFieldDef* def) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { CProjRegArray::GetGridColumns(columns, false); }
    CBaseData* NewElement() override;
    int GetTypeCode() override { return 7; }
    int GetRegisterBase() override { return RegisterFamily::kPlaceFirstText; }
    int GetRegisterIndex() override { return RegisterField - RegisterFamily::kPlaceFirstText; }
    std::wstring GetTableName() override { return L"PlaceReg"; }
    CBaseArray* ValueListOwner() override { return BorrowedLists ? BorrowedLists : this; }
    // Rows change only through the rebuild.
    void RemoveItem(CBaseHier* /*item*/, bool /*recordUndo*/) override {}

    void BuildRows(const std::vector<std::wstring>& values);

    bool DeleteMarksOnly = false;
    int32_t RegisterField = RegisterFamily::kPlaceFirstText;
    CBaseArray* BorrowedLists = nullptr;
};

// The sums of the rows of register index k, from the document's elements.
// Each writes only the register it is given, so that the thirty indexes can
// be summed at once.
void SumTaskRegister(CProjRegArray& reg, CVexoDocBase& doc, int k);
void SumResRegister(CResRegArray& reg, CVexoDocBase& doc, int k);
// The same for registers first to first + count - 1 (regs[i] is register
// first + i) in one pass over the elements, so that each element is read
// once for all of them.
void SumTaskRegisters(CProjRegArray* const* regs, int first, int count, CVexoDocBase& doc);
void SumResRegisters(CResRegArray* const* regs, int first, int count, CVexoDocBase& doc);
void SumPlaceRegister(CPlaceRegArray& reg, CVexoDocBase& doc, int k);

}  // namespace lumora
