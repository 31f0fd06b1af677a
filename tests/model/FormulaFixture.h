// Objects with number, text and date fields, in an outline collection of a
// project, for the formula language's tests. Fields 3 Quantity, 4 Flag and
// 5 Cost are numbers, 6 Start and 8 Finish dates, 7 Name and 9 Code texts,
// 10 to 19 numbers that carry formulas, 20 a number whose caption comes
// from the language resources.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/records/BaseHier.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/formula/Formula.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/core/Time.h"
#include "model/core/Values.h"
#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {

constexpr int kCaptionOfField20 = 990020;

class CCalcItem : public CBaseHier {
public:
    int GetTypeCode(std::wstring* name = nullptr) override {
        if (name) *name = L"Calc";
        return 77;
    }
    int GetFieldText(int field, std::wstring& text) override {
        if (GetFormulaText(field, text)) return 1;
        if (auto it = texts.find(field); it != texts.end()) {
            text = it->second;
            return 1;
        }
        if (auto it = numbers.find(field); it != numbers.end()) {
            CNumber(it->second).Format(text, 2);
            return 1;
        }
        if (auto it = dates.find(field); it != dates.end()) {
            text = TIME::Format(it->second, pArray ? pArray->DateFormat : L"%d.%m.%Y");
            return 1;
        }
        return CBaseHier::GetFieldText(field, text);
    }
    double GetFieldValue(int field, double* out = nullptr) override {
        double v = 0;
        if (!GetFormulaValue(field, v)) {
            if (auto it = numbers.find(field); it != numbers.end()) v = it->second;
            else return CBaseHier::GetFieldValue(field, out);
        }
        if (out) *out = v;
        return v;
    }
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override {
        TimeValue t = 0;
        if (!GetFormulaDate(field, t)) {
            if (auto it = dates.find(field); it != dates.end()) t = it->second;
            else return CBaseHier::GetDateValue(field, out);
        }
        if (out) *out = t;
        return t;
    }
    TimeValue GetStart() override { return start; }
    TimeValue GetFinish() override { return finish; }
    CPeriod GetDuration() override {
        CCalendar* c = GetCalendar();
        return CPeriod(c ? c->GetWorkTime(start, finish) : finish - start);
    }

    std::map<int, double> numbers;
    std::map<int, std::wstring> texts;
    std::map<int, TimeValue> dates;
    TimeValue start = 0, finish = 0;
};

class CCalcList : public CHierArray {
public:
    static constexpr int kFields = 24;
    CCalcList() : CHierArray(kFields) {
        DateFormat = L"%d.%m.%Y";
        TypeName = L"Calc";
    }
    int GetTypeCode() override { return 77; }
    CBaseData* NewElement() override {
        auto* e = new CCalcItem;
        e->pArray = this;
        return e;
    }
    void GetFieldDef(int field, CFieldDef* def) override {
        FillBaseFieldDef(field, def);
        struct FieldRow {
            int field;
            const wchar_t* name;
            CFieldDefBits flags;
        };
        static const FieldRow rows[] = {
            {3, L"Quantity", 0x7}, {4, L"Flag", 0x7},  {5, L"Cost", 0x7},  {6, L"Start", 0xB},
            {7, L"Name", 0x13},    {8, L"Finish", 0xB}, {9, L"Code", 0x13},
        };
        for (const FieldRow& s : rows) {
            if (s.field != field) continue;
            def->Caption = s.name;
            def->CodeName = std::wstring(L"Code") + s.name;
            def->Flags = s.flags;
            def->CaptionId = -1;
        }
        if (field >= 10 && field <= 19) {
            def->Caption = L"Calc" + std::to_wstring(field);
            def->CodeName = def->Caption;
            def->Flags = 0x7;
            def->CaptionId = -1;
        }
        if (field == 20) {
            def->Caption.clear();
            def->CaptionId = kCaptionOfField20;
            def->CodeName = L"Duration";
            def->Flags = 0x7;
        }
        FinishFieldDef(field, def);
    }
    CCalcItem* Item(CCalcItem* parent = nullptr) {
        auto* e = static_cast<CCalcItem*>(NewElement());
        e->Parent = parent;
        Insert(e, nullptr, parent ? nullptr : GetLastRoot(), false);
        return e;
    }
};

// The answer of one evaluation.
struct Evaluated {
    double value = 0;
    std::wstring text;
    bool answer = false;
    bool isText = false;
    bool isDate = false;
};

class FormulaTest : public ::testing::Test {
protected:
    void SetUp() override {
        TIME::SetFixedNow(TIME::MakeTime(2024, 5, 15, 10, 0, 0));
        // The options hide error texts by default; these tests read them.
        Options().HideErrors = 0;
        SetResString(kCaptionOfField20, L"Duration");
        calendar = new CCalendar;
        calendar->Id = 1;
        calendar->Name = L"Standard";
        doc.Calendars().Add(calendar);
        project = new CProject;
        project->Name = L"Site";
        doc.AddProject(project);
        list.Project = project;
        list.Document = &doc;
        list.InitFieldDefs();
        for (int f = 3; f < CCalcList::kFields; ++f) list.SetFieldDecimals(f, 2);
        item = list.Item();
    }
    void TearDown() override {
        TIME::SetFixedNow(0);
        Options().HideErrors = 0;
    }

    // A formula given as text, evaluated for field 10's object.
    Evaluated Eval(const std::wstring& formula, CBaseData* object = nullptr, int decimals = 2,
                   CBaseArray* collection = nullptr) {
        Evaluated e;
        e.answer = EvaluateFormula(collection ? collection : &list, object ? object : item, 19, e.value, e.text, decimals,
                                   &formula, 0, 0, &e.isText, false, &e.isDate);
        return e;
    }
    // A formula stored for field f and read through the evaluator.
    Evaluated Stored(int f, const std::wstring& formula, CBaseData* object = nullptr) {
        list.GetFormulaRef(f) = formula;
        Evaluated e;
        e.answer = EvaluateFormula(&list, object ? object : item, f, e.value, e.text, 2, nullptr, 0, 0, &e.isText,
                                   false, &e.isDate);
        return e;
    }
    bool Condition(const std::wstring& text, CBaseData* object = nullptr, int field = -1,
                   std::wstring* resultText = nullptr) {
        double result = 0;
        std::wstring t;
        const bool truth = ParseConditionFormula(&list, object ? object : item, field, result, t, 2, &text);
        if (resultText) *resultText = t;
        return truth;
    }
    CRes* Assignment(CTask* task);
    CTask* Task();

    CVexoDocBase doc;
    CCalendar* calendar = nullptr;
    CProject* project = nullptr;
    CCalcList list;
    CCalcItem* item = nullptr;
};

}  // namespace lumora::test
