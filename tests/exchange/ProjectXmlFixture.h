// Documents for the project XML tests: the sample site, a generated plan
// without places, a summary of what a document holds for comparisons, and
// running the exported files through xmllint.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "document/SampleProject.h"
#include "document/VexoDoc.h"
#include "exchange/ProjectXml.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {

inline std::string ReadText(const std::wstring& path) {
    std::ifstream in(ToUtf8(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const std::wstring& path, const std::string& text) {
    std::ofstream out(ToUtf8(path), std::ios::binary);
    out << text;
}

// "Now" stands still while the guard lives: a document's bytes carry the
// time they were written.
struct FixedNow {
    FixedNow() { TIME::SetFixedNow(TIME::MakeTime(2026, 10, 1, 9)); }
    ~FixedNow() { TIME::SetFixedNow(0); }
};

inline std::vector<uint8_t> Bytes(CVexoDoc& doc) {
    std::vector<uint8_t> out;
    doc.SaveToMemory(out);
    return out;
}

// What the exchange carries of a document, in a form that compares.
// With `spans`, the scheduled start and finish of every task too.
// With `full`, also each task's calendar, baseline and actuals and each
// assignment's work and units.
inline std::string Summary(CVexoDoc& doc, bool stripPlaces = false, bool spans = false, bool full = false) {
    std::ostringstream s;
    CProject* p = doc.GetProject(0);
    s << "tasks " << p->Tasks.GetSize() << "\n";
    p->Tasks.ForEachInOutline([&](CBaseHier* h) {
        auto* t = static_cast<CTask*>(h);
        std::wstring name = t->Name;
        if (stripPlaces) {
            const size_t at = name.find(L" / ");
            if (at != std::wstring::npos) name.resize(at);
        }
        s << "task " << t->Id << " level " << t->Level << " '" << ToUtf8(name) << "' dur " << (t->HasChildren() ? 0 : t->Plan.Dur)
          << " parent " << (t->Parent ? t->Parent->Id : 0) << " ms " << t->GetMustStart() << " snl "
          << t->GetStartNoLater() << " memo '" << ToUtf8(t->Extra().TaskMemo) << "' cost " << t->Plan.CostTask
          << " amount " << t->Plan.Amount;
        if (spans) s << " span " << t->GetStart() << "-" << t->GetFinish();
        if (full) {
            CCalendar* cal = t->CalendarId >= 0 ? t->GetCalendar() : nullptr;
            s << " calendar '" << (cal ? ToUtf8(cal->Name) : std::string("-")) << "' baseline " << t->Tgt().Start << "-"
              << t->Tgt().Finish << " " << t->Tgt().Dur << " " << t->Tgt().Hour << " actual " << t->ReadAct().Start << "-"
              << t->ReadAct().Finish << " " << t->ReadAct().Dur << " hours " << t->Plan.Hour;
        }
        s << "\n";
    });
    std::vector<std::string> links;
    for (CBaseData* d : p->Links) {
        auto* l = static_cast<CLink*>(d);
        std::ostringstream ls;
        ls << "link " << (l->Pred ? l->Pred->Id : -1) << "->" << (l->Succ ? l->Succ->Id : -1) << " type " << l->Type
           << " lag " << l->Lag.Seconds;
        links.push_back(ls.str());
    }
    std::sort(links.begin(), links.end());
    for (const std::string& l : links) s << l << "\n";
    for (int i = 0; i < doc.Calendars().GetSize(); ++i) {
        CCalendar* c = doc.Calendars().GetCalendar(i);
        s << "calendar " << c->Id << " '" << ToUtf8(c->Name) << "' base " << int(c->IsDefault) << " week";
        for (int d = 1; d <= 7; ++d) s << " " << c->WorkWeek.Days[d].WorkSeconds;
        s << " exceptions";
        for (int k = 0; k < c->GetExceptionCount(); ++k) {
            const CHoliday& h = c->GetException(k);
            s << " [" << h.StartDate << "," << h.FinishDate << ",'" << ToUtf8(h.Name) << "']";
        }
        s << "\n";
    }
    CResourcePoolArray& pool = doc.ResourcePools();
    for (int i = 0; i < pool.GetSize(); ++i) {
        auto* r = static_cast<CResourcePool*>(pool.GetAt(i));
        s << "resource " << r->Id << " '" << ToUtf8(r->Code) << "' '" << ToUtf8(r->Name) << "'\n";
    }
    std::vector<std::string> assignments;
    for (CBaseData* d : p->Assignments) {
        auto* a = static_cast<CRes*>(d);
        std::string line = "assignment task " + std::to_string(a->Task ? a->Task->Id : -1) + " resource " +
                           ToUtf8(a->Resource ? a->Resource->Code : L"-");
        if (full) {
            std::ostringstream more;
            more << " hours " << a->Plan.Hour << " units " << a->Plan.Crew() << " span " << a->Plan.Start << "-" << a->Plan.Finish
                 << " actual " << a->Act.Start << "-" << a->Act.Finish;
            line += more.str();
        }
        assignments.push_back(line);
    }
    std::sort(assignments.begin(), assignments.end());
    for (const std::string& a : assignments) s << a << "\n";
    return s.str();
}

// A plan without places: two summary tasks over leaves, links of the four
// types with lags, a constraint, a memo and a fixed cost, two calendars
// (one with a holiday), three resources and assignments.
inline void BuildPlainPlan(CVexoDoc& doc, int leavesPerSummary = 3) {
    CProject* p = doc.GetProject(0);
    p->Name = L"Plain plan";
    CCalendar* base = doc.Calendars().GetCalendar(0);
    base->Name = L"Office";
    base->AddException(TIME::MakeTime(2026, 12, 24), TIME::MakeTime(2026, 12, 26) + 86399, L"Christmas");
    auto* night = static_cast<CCalendar*>(doc.Calendars().NewElement());
    night->Name = L"Night shift";
    for (int d = 1; d <= 5; ++d) night->WorkWeek.Days[d].SetSingleInterval(22 * 3600, 86400);
    for (int d = 6; d <= 7; ++d) night->WorkWeek.Days[d].Clear();
    night->WorkWeek.CalcWorkTimes();
    doc.Calendars().Add(night);
    for (auto [code, name] : {std::pair{L"CAR", L"Carpenters"}, std::pair{L"STL", L"Steel fixers"},
                              std::pair{L"CRN", L"Tower crane"}}) {
        auto* r = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        r->Code = code;
        r->Name = name;
        doc.ResourcePools().Add(r);
    }
    const TimeValue start = TIME::MakeTime(2026, 11, 2, 8);
    std::vector<CTask*> leaves;
    int id = 1;
    for (int s = 0; s < 2; ++s) {
        auto* summary = static_cast<CTask*>(p->Tasks.NewElement());
        summary->Id = id++;
        summary->Name = Format(L"Stage %d", s + 1);
        p->Tasks.InsertTask(summary, nullptr, p->Tasks.GetLastRoot(), false, false);
        for (int k = 0; k < leavesPerSummary; ++k) {
            auto* t = static_cast<CTask*>(p->Tasks.NewElement());
            t->Id = id++;
            t->Name = Format(L"Work %d.%d", s + 1, k + 1);
            t->Plan.Start = start;
            t->Plan.Dur = (k + 1) * 8 * 3600;
            t->Parent = summary;
            p->Tasks.InsertTask(t, nullptr, nullptr, false, false);
            leaves.push_back(t);
        }
    }
    leaves[0]->ExtraForWrite().TaskMemo = L"Check the <ground> & \"water\"";
    leaves[0]->Plan.CostTask = 1250.5;
    leaves[1]->StartNoLater = TIME::MakeTime(2026, 12, 1, 8);
    const int32_t types[] = {LinkType::FinishStart, LinkType::StartStart, LinkType::FinishFinish, LinkType::StartFinish};
    for (size_t i = 1; i < leaves.size(); ++i) {
        auto* l = static_cast<CLink*>(p->Links.NewElement());
        l->Pred = leaves[i - 1];
        l->Succ = leaves[i];
        l->Type = types[i % 4];
        l->Lag.Seconds = static_cast<int64_t>(i % 3) * 3600;
        p->AddLink(l);
    }
    const wchar_t* codes[] = {L"CAR", L"STL", L"CRN"};
    for (size_t i = 0; i < leaves.size(); ++i) {
        auto* a = static_cast<CRes*>(p->Assignments.NewElement());
        a->Code = a->Name = codes[i % 3];
        p->Assignments.Add(a);
        leaves[i]->AttachAssignment(a);
    }
    p->Tasks.RenumberOutline();
    doc.RelinkData(0);
    doc.RecalcAll();
}

// The sample as a document read from its file, in the state that a
// document put back from its image has.
inline void LoadSample(CVexoDoc& doc, const TempFolder& folder) {
    CVexoDoc built;
    BuildSampleProject(built);
    const std::wstring path = folder.File("sample.vxd");
    ASSERT_TRUE(built.OnSaveDocument(path));
    ASSERT_TRUE(doc.OnOpenDocument(path));
}

// xmllint's answer to the arguments; the exit code and the messages.
inline int Xmllint(const std::string& args, std::string* output = nullptr) {
    const std::string cmd = "xmllint " + args + " 2>&1";
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f) return -1;
    std::string out;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    const int rc = ::pclose(f);
    if (output) *output = out;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

inline std::string SourceFile(const std::string& relative) {
    const char* root = std::getenv("LUMORA_SOURCE_DIR");
    return std::string(root ? root : ".") + "/" + relative;
}

}  // namespace lumora::test
