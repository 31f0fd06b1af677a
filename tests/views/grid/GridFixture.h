// A small collection for table tests: items with a name, numbers, dates, a
// percentage and a yes/no field, each field with the flag word that tables
// read, inside a document.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/archive/VexoArchive.h"
#include "model/core/Time.h"
#include "platform/Text.h"

namespace lumora::test {

namespace ItemField {
enum : int {
    Name = 9,       // text, name field
    Amount = 10,    // number, summable
    Start = 11,     // start-type date
    Finish = 12,    // finish-type date
    Done = 13,      // percentage (ratio Done / Weight)
    Weight = 14,    // number
    Flag = 15,      // yes/no
    Note = 16,      // text with a roll-up setting
    Cost = 17,      // money
    Unsummed = 18,  // number never summed in groups
    Days = 19,      // duration in days
    Count = 20,
};
}

class CGridTestItem : public CBaseHier {
public:
    int GetTypeCode(std::wstring* name) override {
        if (name) *name = L"GridTestItem";
        return m_type;
    }
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    double GetFieldValue(int field, double* out) override {
        double v = NoValue;
        if (field == ItemField::Amount) v = Amount;
        else if (field == ItemField::Done) v = Weight != 0 ? Done * 100.0 / Weight : NoValue;
        else if (field == ItemField::Weight) v = Weight;
        else if (field == ItemField::Cost) v = Cost;
        else if (field == ItemField::Unsummed) v = Unsummed;
        else if (field == ItemField::Days) v = Days;
        if (out) *out = v;
        return v;
    }
    TimeValue GetDateValue(int field, TimeValue* out) override {
        TimeValue t = field == ItemField::Start ? Start : field == ItemField::Finish ? Finish : 0;
        if (out) *out = t;
        return t;
    }
    bool GetRatioTerms(int field, double& numerator, double& denominator, TimeValue, TimeValue) override {
        if (field != ItemField::Done) return false;
        numerator = Done;
        denominator = Weight;
        return true;
    }
    bool SetFieldValue(int field, double value) override {
        if (field != ItemField::Amount) return false;
        Amount = value;
        return true;
    }
    bool SetDateValue(int field, TimeValue t) override {
        if (field == ItemField::Start) Start = t;
        else if (field == ItemField::Finish) Finish = t;
        return true;
    }
    // A locked item refuses every field; an item may name its calendar.
    bool IsFieldEditable(int field) override { return !Locked && CBaseHier::IsFieldEditable(field); }
    CCalendarRecord* GetCalendarRecord() override { return Calendar; }
    TimeValue GetStart() override { return Start; }
    TimeValue GetFinish() override { return Finish; }
    int GetEmptyRows() override { return EmptyRows; }
    // The image of an undo step holds the values the table changes, as a
    // real element's does.
    void Serialize(CVexoArchive& ar) override {
        CBaseHier::Serialize(ar);
        ar.Io(Name);
        ar.Io(Note);
        ar.Io(Amount);
        ar.Io(Start);
        ar.Io(Finish);
        ar.Io(Flag);
    }

    int m_type = 5;
    int EmptyRows = 0;
    std::wstring Name, Note;
    double Amount = NoValue, Done = 0, Weight = 0, Cost = NoValue, Unsummed = NoValue, Days = NoValue;
    TimeValue Start = 0, Finish = 0;
    bool Flag = false;
    bool Locked = false;
    CCalendarRecord* Calendar = nullptr;
};

class CGridTestArray : public CHierArray {
public:
    explicit CGridTestArray(int type = 5) : CHierArray(ItemField::Count), m_type(type) {
        DateFormat = L"%d.%m.%Y";
        TypeName = L"GridTestItem";
        InitFieldDefs(ItemField::Count);
        // Sums in group rows for the number, money and roll-up text fields.
        for (int f : {ItemField::Amount, ItemField::Weight, ItemField::Cost, ItemField::Note, ItemField::Unsummed})
            Root()->FieldSwitches[static_cast<size_t>(f)] = 1;
    }
    int GetTypeCode() override { return m_type; }
    std::wstring GetTableName() override { return L"Item"; }
    CBaseData* NewElement() override {
        auto* e = new CGridTestItem;
        e->m_type = m_type;
        e->pArray = this;
        return e;
    }
    void GetFieldDef(int field, CFieldDef* def) override {
        FillBaseFieldDef(field, def);
        struct Row {
            int field;
            const wchar_t* name;
            CFieldDefBits flags;
        };
        static const Row rows[] = {
            {ItemField::Name, L"Name", 0x2013},         {ItemField::Amount, L"Amount", 0x5},
            {ItemField::Start, L"Start", 0x200009},     {ItemField::Finish, L"Finish", 0x400009},
            {ItemField::Done, L"Done", 0x8005},         {ItemField::Weight, L"Weight", 0x5},
            {ItemField::Flag, L"Flag", 0x801},          {ItemField::Note, L"Note", 0x11},
            {ItemField::Cost, L"Cost", 0x25},           {ItemField::Unsummed, L"Unsummed", 0x4000005},
            {ItemField::Days, L"Days", 0x1004},
        };
        for (const Row& r : rows) {
            if (r.field != field) continue;
            def->CodeName = r.name;
            def->Caption = r.name;
            def->Flags = r.flags | 0x2;
        }
        FinishFieldDef(field, def);
    }
    CGridTestItem* AddItem(const std::wstring& name, double amount = NoValue, CGridTestItem* parent = nullptr) {
        auto* e = static_cast<CGridTestItem*>(NewElement());
        e->Name = name;
        e->Amount = amount;
        // The last root without walking the roots (fixtures of 100,000
        // rows), or the last among the parent's children.
        if (!parent) {
            AppendRoot(e);
            return e;
        }
        Add(e);
        RemoveFromOutline(e);
        LinkAt(parent, e, nullptr);
        return e;
    }

private:
    int m_type;
};

inline int CGridTestItem::GetFieldText(int field, std::wstring& text) {
    switch (field) {
        case ItemField::Name: text = Name; return 1;
        case ItemField::Note: text = Note; return 1;
        case ItemField::Flag: text = Flag ? L"Yes" : L"No"; return 1;
        case ItemField::Start:
        case ItemField::Finish: {
            const TimeValue t = field == ItemField::Start ? Start : Finish;
            text = t ? TIME::Format(t, pArray && !pArray->DateFormat.empty() ? pArray->DateFormat : L"%d.%m.%Y") : std::wstring();
            return 1;
        }
        case ItemField::Amount:
        case ItemField::Weight:
        case ItemField::Cost:
        case ItemField::Days:
        case ItemField::Unsummed: {
            const double v = GetFieldValue(field, nullptr);
            text = IsNoValue(v) ? std::wstring() : Format(L"%g", v);
            return 1;
        }
        default: return CBaseHier::GetFieldText(field, text);
    }
}

inline bool CGridTestItem::SetFieldText(int field, std::wstring& text) {
    switch (field) {
        case ItemField::Name: Name = text; return true;
        case ItemField::Note: Note = text; return true;
        case ItemField::Amount: Amount = text.empty() ? NoValue : std::stod(text); return true;
        default: return CBaseHier::SetFieldText(field, text);
    }
}

}  // namespace lumora::test
