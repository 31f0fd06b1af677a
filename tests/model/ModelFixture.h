// A small document for model tests: two calendars, one project and a
// collection of plain model objects inside the project.
#pragma once

#include <gtest/gtest.h>

#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "platform/Exceptions.h"

namespace lumora::test {

// A model object with a data-type code and two fields of its own.
class CTestItem : public CBaseData {
public:
    explicit CTestItem(int type = 17) : m_type(type) {}
    int GetTypeCode(std::wstring* name) override {
        if (name) *name = L"TestItem";
        return m_type;
    }
    int GetFieldText(int field, std::wstring& text) override {
        if (field == 9) {
            text = Name;
            return 1;
        }
        if (field == 10) {
            text = Amount;
            return 1;
        }
        return CBaseData::GetFieldText(field, text);
    }
    TimeValue GetStart() override { return Start; }
    TimeValue GetFinish() override { return Finish; }
    int GetProgressState() override { return Progress; }
    std::wstring Name;
    std::wstring Amount;
    TimeValue Start = 0, Finish = 0;
    int Progress = 0;

private:
    int m_type;
};

// A collection of test items; type 1 gives it the sorted id index.
class CTestArray : public CBaseArray {
public:
    explicit CTestArray(int type = 17, int fields = 11) : CBaseArray(fields), m_type(type) {
        DateFormat = L"%d.%m.%y";
        TypeName = L"TestItem";
    }
    int GetTypeCode() override { return m_type; }
    CBaseData* NewElement() override {
        auto* e = new CTestItem(m_type);
        e->pArray = this;
        return e;
    }
    void GetFieldDef(int field, CFieldDef* def) override {
        FillBaseFieldDef(field, def);
        if (field == 9) {
            def->CodeName = L"Name";
            def->Caption = L"Name";
            def->Flags = 0x13;
        } else if (field == 10) {
            def->CodeName = L"Amount";
            def->Caption = L"Amount";
            def->Flags = 0x5;
        }
        FinishFieldDef(field, def);
    }
    CTestItem* AddItem(const std::wstring& name = L"") {
        auto* e = static_cast<CTestItem*>(NewElement());
        e->Name = name;
        Add(e);
        return e;
    }

private:
    int m_type;
};

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto [id, name] : {std::pair{1, L"Standard"}, std::pair{2, L"Night shift"}}) {
            auto* c = new CCalendar;
            c->Id = id;
            c->Name = name;
            doc.Calendars().Add(c);
        }
        project = new CProject;
        project->Name = L"Site A";
        doc.AddProject(project);
        items.Project = project;
        items.InitFieldDefs();
    }

    CVexoDocBase doc;
    CProject* project = nullptr;
    CTestArray items;
};

}  // namespace lumora::test
