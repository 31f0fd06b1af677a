// Rows that stand for a group of elements (a project, a pool, a place, a
// register value): every element of the group in the row, cascaded with
// separate bars or laid out in lanes with combined bars. The elements of
// each row are bucketed in one walk over the projects when the row layout
// is rebuilt, so a paint visits the painted rows' own elements only.
#include <algorithm>
#include <cwctype>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/records/ViewPartQuery.h"
#include "platform/Text.h"
#include "views/gantt/Gantt.h"
#include "views/timescale/ChartOptions.h"
#include "views/paint/StylePaint.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora {

namespace {

constexpr int kRegisterTexts = 30;

std::wstring Folded(const std::wstring& s) {
    std::wstring out(s);
    for (auto& c : out) c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

// The register text at an index; null outside 0 to 29.
const std::wstring* TaskText(CTask& t, int i) {
    return i >= 0 && i < kRegisterTexts ? &t.Extra().Text[static_cast<size_t>(i)] : nullptr;
}
const std::wstring* AssignmentText(CRes& a, int i) {
    return i >= 0 && i < kRegisterTexts ? &a.Text[i] : nullptr;
}

bool Overlaps(CBaseData* j, TimeValue es, TimeValue ef) {
    TimeValue js = j->GetStart(), jf = j->GetFinish();
    if (!(js <= ef && jf >= es)) return false;
    TimeValue a = std::max(js, es), b = std::min(jf, ef);
    CCalendar* cal = j->GetCalendar();
    return (cal ? cal->GetWorkTime(a, b) : b - a) != 0;
}

}  // namespace

std::vector<CProject*> CGANTT::SearchedProjects() {
    std::vector<CProject*> out;
    if (ViewPart)
        if (CProject* p = ViewPart->GetMasterProject()) {
            out.push_back(p);
            return out;
        }
    CVexoDoc* doc = ViewPart ? ViewPart->GetDocument() : nullptr;
    for (int i = 0; CProject* p = ProjectAt(doc, i); ++i) out.push_back(p);
    return out;
}

void CGANTT::BuildRowCandidates() {
    CGanttRowLayout::Buckets buckets;
    int type = ViewPart ? ViewPart->GetDataType() : 0;
    int reg = ViewPart ? ViewPart->GetRegisterIndex() : 0;
    int rows = Table ? Table->GetRowCount() : 0;
    auto add = [&](int row, CBaseData* e) {
        if (row >= 0) buckets[row].push_back(e);
    };
    // Register rows by their folded text.
    std::unordered_map<std::wstring, std::vector<int>> byText;
    if (type == DataType::TaskRegister || type == DataType::ResourceRegister || type == DataType::SupplyPool) {
        for (int r = 0; r < rows; ++r) {
            if (!Table->IsDataRow(r)) continue;
            CBaseData* o = Table->GetRowObject(r);
            const std::wstring* key = nullptr;
            if (type == DataType::TaskRegister) {
                if (auto* t = dynamic_cast<CTask*>(o)) key = TaskText(*t, reg);
            } else if (type == DataType::ResourceRegister) {
                if (auto* a = dynamic_cast<CRes*>(o)) key = AssignmentText(*a, reg);
            } else if (auto* pool = dynamic_cast<CSupplyPool*>(o)) {
                byText[pool->Name].push_back(r);
                continue;
            }
            if (key) byText[Folded(*key)].push_back(r);
        }
    }
    for (CProject* p : SearchedProjects()) {
        switch (type) {
            case DataType::TaskPool:
                for (CBaseData* d : p->Tasks) {
                    auto* t = static_cast<CTask*>(d);
                    for (CBaseHier* pool = t->TaskPool; pool; pool = pool->Parent) add(m_layout.RowOf(pool), t);
                }
                break;
            case DataType::Resource:
                for (CBaseData* d : p->Assignments) {
                    auto* a = static_cast<CRes*>(d);
                    for (CBaseHier* pool = a->Resource; pool; pool = pool->Parent) add(m_layout.RowOf(pool), a);
                }
                break;
            case DataType::Place:
                for (CBaseData* d : p->Tasks) {
                    auto* t = static_cast<CTask*>(d);
                    if (CPlace* place = t->GetPlace()) add(m_layout.RowOf(place), t);
                }
                break;
            case DataType::TaskRegister:
                for (CBaseData* d : p->Tasks) {
                    auto* t = static_cast<CTask*>(d);
                    const std::wstring* key = TaskText(*t, reg);
                    if (!key) break;
                    if (auto it = byText.find(Folded(*key)); it != byText.end())
                        for (int r : it->second) add(r, t);
                }
                break;
            case DataType::ResourceRegister:
                for (CBaseData* d : p->Assignments) {
                    auto* a = static_cast<CRes*>(d);
                    const std::wstring* key = AssignmentText(*a, reg);
                    if (!key) break;
                    if (auto it = byText.find(Folded(*key)); it != byText.end())
                        for (int r : it->second) add(r, a);
                }
                break;
            case DataType::SupplyPool:
                for (CBaseData* d : p->Supplies) {
                    auto* s = static_cast<CSupply*>(d);
                    int byPool = s->Master ? m_layout.RowOf(s->Master) : -1;
                    add(byPool, s);
                    if (auto it = byText.find(s->Name); it != byText.end())
                        for (int r : it->second)
                            if (r != byPool) add(r, s);
                }
                break;
            case DataType::PlaceRegister:
                // Register places match by the place texts: each row asks
                // the tasks once per layout.
                for (int r = 0; r < rows; ++r) {
                    if (!Table->IsDataRow(r)) continue;
                    CBaseData* o = Table->GetRowObject(r);
                    for (CBaseData* d : p->Tasks)
                        if (o && d->IsRelatedTo(DataType::PlaceRegister, o, reg, 0)) add(r, d);
                }
                break;
            default:
                break;
        }
    }
    m_layout.SetCandidates(std::move(buckets));
}

const std::vector<CBaseData*>& CGANTT::RowCandidates(int row) {
    if (!m_layout.HasCandidates()) BuildRowCandidates();
    return m_layout.Candidates(row);
}

void CGANTT::CollectGroupedElements(int row, std::vector<CBaseData*>& out) {
    out.clear();
    int type = ViewPart ? ViewPart->GetDataType() : 0;
    switch (type) {
        case DataType::TaskPool:
        case DataType::TaskRegister:
        case DataType::PlaceRegister:
            for (CBaseData* d : RowCandidates(row)) {
                auto* t = static_cast<CTask*>(d);
                if (!t->HasChildren() && (type != DataType::TaskPool || PassesViewFilter(t))) out.push_back(t);
            }
            return;
        case DataType::Resource:
            for (CBaseData* d : RowCandidates(row)) {
                auto* a = static_cast<CRes*>(d);
                if (!a->Task || a->Task->HasChildren() || !PassesViewFilter(a)) continue;
                out.push_back(PlainBars ? static_cast<CBaseData*>(a->Task) : a);
            }
            return;
        default:
            CollectRowElements(row, out);
            return;
    }
}

int CGANTT::CascadeOffset(const std::vector<CBaseData*>& list, size_t i, const std::vector<int>& offsets,
                          bool (*counts)(CBaseData*, CBaseData*), CBaseData* rowObject, bool& stopped,
                          bool stopRule) {
    int step = Data.PixelOption;
    if (stopped || step == 0) return 0;
    CBaseData* e = list[i];
    TimeValue es = 0, ef = 0;
    ElementBarSpan(e, es, ef);
    int L = 0;
    for (size_t j = 0; j < i; ++j) {
        CBaseData* other = list[j];
        if (other->Id == e->Id) break;
        if (counts && !counts(other, rowObject)) continue;
        if (offsets[j] == L && Overlaps(other, es, ef)) L = offsets[j] - step;
    }
    if (stopRule && Table && static_cast<float>(std::abs(L)) > Table->GetLayoutRowHeight()) stopped = true;
    return L;
}

// The offsets of a row's candidates, worked out once per layout.
const std::vector<int>& CGANTT::RowOffsets(int row, const std::vector<CBaseData*>& list,
                                           bool (*counts)(CBaseData*, CBaseData*), bool stopRule) {
    if (const std::vector<int>* kept = m_layout.Offsets(row); kept && kept->size() == list.size()) return *kept;
    std::vector<int> offsets(list.size(), 0);
    bool stopped = false;
    CBaseData* o = Table ? Table->GetRowObject(row) : nullptr;
    for (size_t i = 0; i < list.size(); ++i) offsets[i] = CascadeOffset(list, i, offsets, counts, o, stopped, stopRule);
    return m_layout.SetOffsets(row, std::move(offsets));
}

bool CGANTT::IsSpanInView(CBaseData* e) {
    TimeValue s = 0, f = 0;
    ElementBarSpan(e, s, f);
    // Texts beside a bar reach about a window's width.
    float w = static_cast<float>(GetPaintRect().Right);
    return TimeToX(f) >= -w && TimeToX(s) <= 2 * w;
}

void CGANTT::DrawProjectRow(BaseGraphics& g, int row, CProject& project) {
    CTask* summary = project.GetSummaryTask();
    if (project.Tasks.GetSize() == 0 || !summary->BarSubRows) {
        DrawTask(g, row, *summary, false, 0, nullptr);
        return;
    }
    if (!Data.SeparateBars) {
        DrawRowElements(g, row, m_layout.GetLanes(*this, row).Elements);
        return;
    }
    std::vector<CBaseData*> list(project.Tasks.begin(), project.Tasks.end());
    const std::vector<int>& offsets = RowOffsets(row, list, nullptr, false);
    for (size_t i = 0; i < list.size(); ++i) {
        m_offsets[list[i]] = offsets[i];
        if (IsSpanInView(list[i])) DrawTask(g, row, *static_cast<CTask*>(list[i]), true, offsets[i], nullptr);
    }
}

void CGANTT::DrawTaskRegisterRow(BaseGraphics& g, int row, CBaseData& /*item*/) {
    if (!Data.SeparateBars) {
        DrawRowElements(g, row, m_layout.GetLanes(*this, row).Elements);
        return;
    }
    const auto& list = RowCandidates(row);
    const std::vector<int>& offsets = RowOffsets(row, list, nullptr, true);
    for (size_t i = 0; i < list.size(); ++i) {
        m_offsets[list[i]] = offsets[i];
        if (IsSpanInView(list[i])) DrawTask(g, row, *static_cast<CTask*>(list[i]), offsets[i] != 0, 0, nullptr);
    }
}

namespace {

bool HasResource(CBaseData* e, CBaseData*) { return static_cast<CRes*>(e)->Resource != nullptr; }
bool HasTaskPool(CBaseData* e, CBaseData*) { return static_cast<CTask*>(e)->TaskPool != nullptr; }
bool HasPoolOnPlace(CBaseData* e, CBaseData* place) {
    auto* t = static_cast<CTask*>(e);
    return t->TaskPool != nullptr && t->GetPlace() == place;
}

}  // namespace

void CGANTT::DrawAssignmentRow(BaseGraphics& g, int row, bool (*counts)(CBaseData*, CBaseData*)) {
    if (!Data.SeparateBars) {
        DrawRowElements(g, row, m_layout.GetLanes(*this, row).Elements);
        return;
    }
    const auto& list = RowCandidates(row);
    const std::vector<int>& offsets = RowOffsets(row, list, counts, true);
    for (size_t i = 0; i < list.size(); ++i) {
        m_offsets[list[i]] = offsets[i];
        if (IsSpanInView(list[i])) DrawAssignment(g, row, *static_cast<CRes*>(list[i]), offsets[i], true);
    }
}

void CGANTT::DrawResourceRegisterRow(BaseGraphics& g, int row, CBaseData& /*item*/) {
    DrawAssignmentRow(g, row, HasResource);
}

void CGANTT::DrawResourcePoolRow(BaseGraphics& g, int row, CResourcePool& /*pool*/) {
    DrawAssignmentRow(g, row, nullptr);
}

void CGANTT::DrawTaskPoolRow(BaseGraphics& g, int row, CTaskPool& /*pool*/) {
    if (!Data.SeparateBars) {
        DrawRowElements(g, row, m_layout.GetLanes(*this, row).Elements);
        return;
    }
    CViewPartQuery* q = ViewPart ? ViewPart->GetQuery() : nullptr;
    bool tree = q && q->TreeApplies();
    bool invert = tree && (q->TreeModeFlags() & 1) != 0;
    const auto& list = RowCandidates(row);
    const std::vector<int>& offsets = RowOffsets(row, list, HasTaskPool, true);
    for (size_t i = 0; i < list.size(); ++i) {
        auto* t = static_cast<CTask*>(list[i]);
        // A task of a pool and of its sub-pool shows in the first row only.
        if (IsDrawn(t)) continue;
        if (tree && q->TreePassesFilter(t) == invert) continue;
        m_offsets[t] = offsets[i];
        if (IsSpanInView(t)) DrawTask(g, row, *t, offsets[i] != 0, 0, nullptr);
    }
}

void CGANTT::DrawPlaceRow(BaseGraphics& g, int row, CBaseData& /*place*/) {
    if (!Data.SeparateBars) {
        DrawRowElements(g, row, m_layout.GetLanes(*this, row).Elements);
        return;
    }
    CBaseData* group = Table ? Table->GetRowLinkedObject(row) : nullptr;
    const auto& list = RowCandidates(row);
    const std::vector<int>& offsets = RowOffsets(row, list, HasPoolOnPlace, false);
    for (size_t i = 0; i < list.size(); ++i) {
        auto* t = static_cast<CTask*>(list[i]);
        if (!IsElementShown(t)) continue;
        if (group && !group->IsRelatedTo(DataType::Task, t, -1, 0)) continue;
        m_offsets[t] = offsets[i];
        if (IsSpanInView(t)) DrawTask(g, row, *t, offsets[i] != 0, 0, nullptr);
    }
}

void CGANTT::DrawSupplyPoolRow(BaseGraphics& g, int row) {
    for (CBaseData* d : RowCandidates(row)) DrawSupply(g, row, *static_cast<CSupply*>(d));
}

void CGANTT::DrawRowElements(BaseGraphics& g, int row, const std::vector<CBaseData*>& elements) {
    if (elements.empty() || !Table) return;
    const CGanttRowLayout::Lanes& kept = m_layout.GetLanes(*this, row);
    std::vector<int> ownLanes;
    int n = 0;
    float h = 0;
    const std::vector<int>* lanes = &kept.Lane;
    if (&elements == &kept.Elements) {
        n = kept.Count;
        h = kept.Height;
    } else {
        // A heading row's children: their lanes are worked out here.
        h = CalcRowLanes(row, n, elements, ownLanes);
        lanes = &ownLanes;
    }
    if (n <= 0 || lanes->size() != elements.size()) return;
    float lh = (h / static_cast<float>(n)) * Table->GetZoom();
    RectF C = GetRowCellRect(row);
    // The default text: the "Name" field of the first element's collection.
    int defaultField = -1;
    if (CBaseArray* a = elements.front()->pArray) defaultField = a->FindFieldByName(L"Name");
    CText style = Data.BarTextStyle;
    style.SetSize(style.Size * Table->GetZoom());
    style.FormatFlags |= StringFormat::NoWrap;
    const auto& fields = Data.TextFields();
    int m = 0;
    for (int k = 0; k < 3; ++k) m += fields[static_cast<size_t>(k)] > 0 ? 1 : 0;
    CVexoDoc* doc = ViewPart ? ViewPart->GetDocument() : nullptr;
    bool multi = doc && doc->MultiProject;
    const CChartOptions& opt = ChartOptions();
    CBarPos lane;
    SetBarSize(lane, 100);
    lane.Height = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        CBaseData* e = elements[i];
        float x1 = TimeToX(e->GetStartOrFinish(0)), x2 = TimeToX(e->GetStartOrFinish(1));
        RectF B{x1, C.Y + static_cast<float>((*lanes)[i]) * lh, x2 - x1, lh};
        RectF hit = B;
        if (hit.Width == 0) hit = RectF{x1 - 2, B.Y, 4, lh};
        BarAreas.push_back(CLegendArea{hit, e, row});
        AddDrawn(e);
        if (x2 <= x1) {
            if (const CDrawing* d = e->ReadStyleObject())
                if (auto* symbol = dynamic_cast<const CDrawingSymbol*>(d)) {
                    float s = static_cast<float>(symbol->Size);
                    symbol->Draw(g, x1 - s / 2, C.Y, s, C.Height);
                }
        } else if (e->GetTypeCode() == DataType::Task) {
            auto* t = static_cast<CTask*>(e);
            if (Data.MainBarsShown() && t->Plan.Dur != 0) {
                float right = B.X + B.Width, bottom = B.Y + B.Height, mid = B.Y + B.Height / 2;
                switch (t->BarType) {
                    case 3: {
                        CBar scratch;
                        DrawBarRect(g, B, ChooseTaskBarStyle(*t, scratch), lane);
                        break;
                    }
                    case 1: t->Extra().Line.DrawLine(g, B.X, bottom, right, B.Y); break;
                    case 2: t->Extra().Line.DrawLine(g, B.X, B.Y, right, bottom); break;
                    case 4:
                        t->Extra().Line.DrawLine(g, B.X, mid, right, mid);
                        t->Extra().Line.DrawLine(g, right, mid, right - B.Height / 2, B.Y);
                        t->Extra().Line.DrawLine(g, right, mid, right - B.Height / 2, bottom);
                        break;
                    default: break;
                }
            }
            if (Data.IsLayerShown(BarLayer::Progress)) DrawProgressBar(g, row, *t, &B);
            if (Data.IsLayerShown(BarLayer::Target) && t->Tgt().Start > 0 && t->Tgt().Finish > 0) {
                RectF T{TimeToX(t->Tgt().Start), B.Y, 0, lh};
                T.Width = TimeToX(t->Tgt().Finish) - T.X;
                DrawBarInWorkingTime(g, T, opt.TargetBar, Data.BarPos[BarLayer::Target], t->GetCalendar(),
                                     t->Tgt().Start, t->Tgt().Finish);
            }
        } else {
            CBar bar = opt.PlannedBar;
            if (const CFill* own = e->ReadFillStyle()) static_cast<CFill&>(bar) = *own;
            DrawBarRect(g, B, bar, lane);
        }
        std::wstring prefix;
        if (multi)
            if (CProject* p = ProjectOf(e); p && !p->Code.empty()) prefix = p->Code + L": ";
        auto textOf = [&](int field) {
            if (field == 2) return Format(L"%d", row + 1);
            return e->FieldText(e->GetTypeCode() == DataType::Assignment ? 10 : field);
        };
        if (m == 0) {
            if (defaultField >= 0 && x2 > x1) {
                style.Alignment = CText::Near;
                style.LineAlignment = CText::Near;
                style.DrawString(g, prefix + e->FieldText(e->GetTypeCode() == DataType::Assignment ? 10 : defaultField),
                                 RectFromRectF(RectF{x1, B.Y, x2 - x1, lh}));
            }
            continue;
        }
        style.LineAlignment = CText::Center;
        for (int k = 0; k < 3; ++k) {
            int field = fields[static_cast<size_t>(k)];
            if (field <= 0) continue;
            RectF box = B;
            if (m > 1) box = RectF{x1 + static_cast<float>(k) * B.Width / 3, B.Y, B.Width / 3, lh};
            style.Alignment = k == 0 ? CText::Near : k == 1 ? CText::Center : CText::Far;
            style.DrawString(g, prefix + textOf(field), RectFromRectF(box));
        }
    }
}

}  // namespace lumora
