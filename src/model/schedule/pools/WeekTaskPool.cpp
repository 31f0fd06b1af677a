// A week task pool: construction and copy, its resource entries, its week
// tasks, styles, relations and labels.
#include "model/schedule/pools/WeekTaskPool.h"

#include <algorithm>
#include <cmath>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/schedule/pools/PoolRecord.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/records/StyleKind.h"
#include "model/records/LabelForm.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CWeekTaskPoolRes, CTaskPoolRes)
LUMORA_IMPLEMENT_DYNCREATE(CWeekTaskPool, CBaseHier)

CWeekTaskPool::CWeekTaskPool() { Bar.SetColor(0xFF00FFFFu); }

CWeekTaskPool::~CWeekTaskPool() {
    Resources.clear();
}

int CWeekTaskPool::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(108);
    return DataType::WeekTaskPool;
}

TimeValue CWeekTaskPool::GetStartOrFinish(int which) {
    if (which == 0) return Plan.Start;
    if (which == 1) return Plan.Finish;
    return 0;
}

// --- Copy ---

CWeekTaskPool& CWeekTaskPool::CopyFrom(const CWeekTaskPool& o) {
    pool_record::CopyValues(*this, o);
    // The bar's fill; its end symbols stay.
    static_cast<CFill&>(Bar) = static_cast<const CFill&>(o.Bar);
    Bar.DeleteBrush();
    Font = o.Font;
    Font.Font.Reset();
    Line = o.Line;
    Line.Pen.Reset();
    pool_record::CopyEntries(Resources, o.Resources, [this] { return NewEntry(); });
    return *this;
}

// --- Resource entries ---

std::unique_ptr<CWeekTaskPoolRes> CWeekTaskPool::NewEntry() {
    auto entry = std::make_unique<CWeekTaskPoolRes>();
    entry->WeekPool = this;
    if (CVexoDocBase* doc = GetDoc()) entry->pArray = &doc->ResourcePools();
    return entry;
}

std::wstring CWeekTaskPool::GetResourceText() const {
    std::wstring text;
    std::wstring share;
    for (const auto& r : Resources) {
        if (!text.empty()) text += L';';
        const float pcs = r->PlanPcs;
        if (std::isnan(pcs) || (pcs != 0.0f && pcs != 1.0f)) {
            CNumber(static_cast<double>(pcs)).Format(share, 0);
            text += share;
            text += L' ';
        }
        text += r->Code;
    }
    return text;
}

CWeekTaskPoolRes* CWeekTaskPool::FindResource(const std::wstring& name) const {
    for (const auto& r : Resources) {
        if (EqualsNoCase(r->Code, name)) return r.get();
    }
    return nullptr;
}

void CWeekTaskPool::AddResource(const std::wstring& item) {
    if (item.empty()) return;
    const size_t blank = item.find(L' ');
    if (blank != std::wstring::npos && TextToDouble(item) > 0) {
        // A share and a name: the first two words.
        std::vector<std::wstring> words;
        size_t at = 0;
        while (at < item.size() && words.size() < 2) {
            const size_t from = item.find_first_not_of(L' ', at);
            if (from == std::wstring::npos) break;
            const size_t to = item.find(L' ', from);
            words.push_back(item.substr(from, to == std::wstring::npos ? std::wstring::npos : to - from));
            at = to == std::wstring::npos ? item.size() : to;
        }
        auto entry = NewEntry();
        if (words.size() >= 2) {
            entry->PlanPcs = static_cast<float>(ValueOrZero(TextToDouble(words[0])));
            entry->Code = words[1];
        } else {
            entry->Code = item;
        }
        Resources.push_back(std::move(entry));
        return;
    }
    if (CWeekTaskPoolRes* found = FindResource(item)) {
        found->PlanPcs += 1.0f;
        return;
    }
    auto entry = NewEntry();
    entry->Code = item;
    Resources.push_back(std::move(entry));
}

void CWeekTaskPool::SetResourcesFromText(const std::wstring& text) {
    size_t from = 0;
    while (from <= text.size()) {
        size_t to = text.find(L';', from);
        if (to == std::wstring::npos) to = text.size();
        const std::wstring item = Trim(text.substr(from, to - from));
        if (!item.empty()) AddResource(item);
        from = to + 1;
    }
}

// --- Week tasks ---

bool CWeekTaskPool::ContainsWeekTask(const CWeekTask* task) const {
    if (!task || !task->WeekTaskPool) return false;
    const int cap = pArray ? pArray->GetSize() + 1 : 1024;
    const CBaseHier* h = task->WeekTaskPool;
    for (int n = 0; h && n < cap; ++n) {
        if (h == this) return true;
        const CBaseHier* up = h->Parent;
        h = up == h ? nullptr : up;
    }
    return false;
}

void CWeekTaskPool::CollectMembers(int, CBaseDataList& list) const {
    for (CBaseData* d : WeekTasks) list.Append(d);
}

double CWeekTaskPool::SumFieldByList(int, int textField, int valueField, const std::wstring& list) {
    if (textField <= 2000) return 0.0;
    CSortStringArray entries(list);
    entries.erase(std::remove(entries.begin(), entries.end(), std::wstring()), entries.end());
    if (entries.empty()) return 0.0;
    const int field = CTask::MapTaskPoolField(valueField);
    double sum = 0;
    std::wstring text;
    for (CBaseData* d : WeekTasks) {
        auto* w = static_cast<CWeekTask*>(d);
        if (!ContainsWeekTask(w)) continue;
        text.clear();
        w->GetFieldText(textField - 2000, text);
        if (StringListMatch(entries, text)) sum += ValueOrZero(w->GetFieldValue(field));
    }
    return ValueOrZero(sum);
}

void CWeekTaskPool::RebuildWeekTasks() {
    CVexoDocBase* doc = GetDoc();
    if (!doc) return;
    auto add = [&](CProject* p) {
        if (!p) return;
        for (CBaseData* d : p->WeekTasks) {
            auto* w = static_cast<CWeekTask*>(d);
            if (w->WeekTaskPool == this && !WeekTasks.Contains(w)) WeekTasks.Append(w);
        }
    };
    const int n = doc->Projects().GetSize();
    for (int i = 0; i < n; ++i) add(doc->GetProject(i));
}

// --- Styles ---

void CWeekTaskPool::GetStyleOf(int field, CDrawing& style) {
    auto* text = dynamic_cast<CText*>(&style);
    auto* line = dynamic_cast<CLine*>(&style);
    auto* bar = dynamic_cast<CBar*>(&style);
    auto* fill = dynamic_cast<CFill*>(&style);
    auto* symbol = dynamic_cast<CDrawingSymbol*>(&style);
    switch (field) {
        case BaseField::BGStyle:
            if (fill) *fill = Fill();
            return;
        case StyleKind::Bar:
        case BarField:
        case FontField:
        case LineField:
            if (text && (field == 18 || field == 19)) *text = Font;
            else if (bar && (field == 17 || field == 18)) *bar = Bar;
            else if (fill && (field == 17 || field == 18)) *fill = Bar;
            else if (line && (field == 19 || field == 20)) *line = Line;
            return;
        case SymbolField:
        case StyleKind::Symbol:
            if (symbol) {
                symbol->Shape = Symbol.Shape;
                symbol->Color = Symbol.Color;
                symbol->LineWidth = Symbol.LineWidth;
                symbol->Size = Symbol.Size;
            }
            return;
        default: return;
    }
}

void CWeekTaskPool::SetStyleOf(int field, const CDrawing& style) {
    switch (field) {
        case BaseField::BGStyle:
            if (const auto* fill = dynamic_cast<const CFill*>(&style)) {
                SetFill(*fill);
            }
            return;
        case StyleKind::Bar:
        case BarField:
        case FontField:
        case LineField:
            if ((field == 18 || field == 19) && TakeTextStyle(Font, style)) return;
            if ((field == 17 || field == 18) && TakeBarStyle(Bar, style)) return;
            if (field == 19 || field == 20) TakeLineStyle(Line, style);
            return;
        case SymbolField:
        case StyleKind::Symbol: TakeSymbolStyle(Symbol, style); return;
        default: return;
    }
}

bool CWeekTaskPool::CopyStyleFrom(CBaseData* other, int field) {
    if (!other) return true;
    switch (field) {
        case BaseField::BGStyle:
            if (CFill* f = other->GetFill()) {
                SetFill(*f);
            }
            break;
        case BarField: CopyBarStyle(Bar, *other); break;
        case FontField:
            if (const CText* t = other->ReadTextStyle()) TakeTextStyle(Font, *t);
            break;
        case LineField:
            if (const CLine* l = other->ReadLineStyle()) TakeLineStyle(Line, *l);
            break;
        case SymbolField: {
            CStyleRecord record;
            other->GetStyle(record, 1);
            if (auto* pool = dynamic_cast<CWeekTaskPool*>(other)) record.Symbol = pool->Symbol;
            else if (auto* tp = dynamic_cast<CTaskPool*>(other)) record.Symbol = tp->Symbol;
            TakeSymbolStyle(Symbol, record.Symbol);
            break;
        }
        default: break;
    }
    return true;
}

void CWeekTaskPool::GetStyle(CStyleRecord& record, int direction) {
    CBaseHier::GetStyle(record, direction);
    if (direction != 0) {
        record.BarType = BarType;
        record.PlaceType = PlaceType;
        record.BarText = BarText != 0;
        record.PlaceText = PlaceText;
        record.Symbol.Shape = Symbol.Shape;
        record.Symbol.Color = Symbol.Color;
        record.Symbol.LineWidth = Symbol.LineWidth;
        record.Symbol.Size = Symbol.Size;
        return;
    }
    if (record.BarType >= 0) BarType = record.BarType;
    if (record.PlaceType >= 0) PlaceType = record.PlaceType;
    BarText = record.BarText ? 1 : 0;
    PlaceText = record.PlaceText;
    TakeSymbolStyle(Symbol, record.Symbol);
}

// --- Relations and labels ---

bool CWeekTaskPool::IsRelatedTo(int kind, CBaseData* other, int depth, int flag) {
    if (!other) return false;
    if (other == this) return true;
    switch (kind) {
        case DataType::TaskPool: return other->IsRelatedTo(DataType::WeekTaskPool, this, depth, flag);
        case DataType::Place: {
            // The place or any place below it, walked without recursion.
            std::vector<CBaseData*> work{other};
            const size_t cap = 1u << 22;
            for (size_t k = 0; k < work.size() && k < cap; ++k) {
                CBaseData* d = work[k];
                if (d->IsRelatedTo(DataType::TaskPool, this, depth, flag)) return true;
                auto* h = dynamic_cast<CBaseHier*>(d);
                if (!h) continue;
                for (CBaseHier* c = h->HasChildren() ? h->FirstChild : nullptr; c && work.size() < cap; c = c->NextSibling())
                    work.push_back(c);
            }
            return false;
        }
        default: return false;
    }
}

void CWeekTaskPool::GetLabel(std::wstring& text, int mode) {
    const std::wstring resources = GetResourceText();
    switch (mode) {
        case LabelForm::Reference:
        case LabelForm::CodeName:
        case LabelForm::Listed: text = Code + L"  " + Name; break;
        case LabelForm::Row: text = Code + L"  " + Name + L"  " + resources; break;
        case LabelForm::NameText: text = Code + L"  " + Name + L"  (" + resources + L")"; break;
        default: break;
    }
    text = Trim(text);
}

}  // namespace lumora
