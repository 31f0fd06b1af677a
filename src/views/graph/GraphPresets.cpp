// The preset graphs of each data type: one or two series with matching
// options in one step.
#include "document/VexoDoc.h"
#include "platform/Resources.h"
#include "views/graph/Graph.h"

namespace lumora {

namespace {

struct PresetSeries {
    int Field = 0, Kind = 0, Split = 0;
};
// `Pair` entries run their sums over the periods; `Five` is the stacked
// area preset of the task views.
struct Preset {
    int Text;
    PresetSeries A, B;
    bool Pair = false;
    bool Five = false;
};
struct PresetGroup {
    std::vector<int> Types;
    std::vector<Preset> Entries;
};

Preset Single(int text, int field, int split = 0) { return Preset{text, {field, 0, split}, {}, false}; }
Preset Pair(int text, int a, int b) { return Preset{text, {a, 0, 0}, {b, 1, 0}, true}; }
// Bars of a load and a step line of its capacity, per period.
Preset LoadAndLine(int text, int load, int split, int line) {
    return Preset{text, {load, 0, split}, {line, 1, 0}, false};
}

const std::vector<PresetGroup>& Groups() {
    static const std::vector<PresetGroup> groups = {
        {{1, 10},
         {Single(221, 88), Pair(844, 88, 127), Single(569, 57), Pair(846, 57, 96), Single(570, 71), Pair(848, 71, 110),
          Pair(853, 57, 71), Single(180, 53), Pair(849, 53, 92), Preset{34755, {}, {}, false, true}}},
        {{2, 13},
         {Single(839, 24), Single(841, 23), Pair(844, 24, 37), Single(569, 29), Pair(846, 29, 42), Single(570, 30),
          Pair(848, 30, 43), Single(180, 25), Pair(849, 25, 38)}},
        {{3},
         {Single(221, 75), Single(850, 75, 1), Pair(844, 75, 113), Single(569, 45), Single(851, 45, 1),
          Pair(846, 45, 83), Single(570, 59), Single(852, 59, 1), Pair(848, 59, 97), Single(180, 41),
          Pair(849, 41, 79)}},
        {{4},
         {LoadAndLine(839, 26, 0, 161), LoadAndLine(840, 26, 1, 161), LoadAndLine(841, 25, 0, 162),
          LoadAndLine(842, 25, 1, 162), Single(843, 165), Pair(844, 26, 39), Single(569, 31), Single(845, 31, 1),
          Pair(846, 31, 44), Single(570, 32), Single(847, 32, 1), Pair(848, 32, 45), Single(180, 27),
          Pair(849, 27, 40)}},
        {{7, 16},
         {Single(221, 88), Single(850, 88, 1), Pair(844, 88, 127), Single(569, 57), Pair(846, 57, 96),
          Single(570, 71), Pair(848, 71, 110), Pair(853, 57, 71), Single(180, 53), Pair(849, 53, 92)}},
        {{9, 14},
         {Single(221, 88), Single(850, 88, 1), Pair(844, 88, 127), Single(569, 57), Single(851, 57, 1),
          Pair(846, 57, 96), Single(570, 71), Single(852, 71, 1), Pair(848, 71, 110), Pair(853, 57, 71)}},
    };
    return groups;
}

const std::vector<Preset>* EntriesOf(int type) {
    for (const PresetGroup& g : Groups())
        for (int t : g.Types)
            if (t == type) return &g.Entries;
    return nullptr;
}

CFill AreaFill(int kind, float width, Argb outline) {
    CFill f;
    f.Kind = kind;
    f.HatchPattern = 2;
    f.Color1 = 0xFFFFFFFFu;
    f.Color2 = 0xFF0000FFu;
    f.Opacity = 1.0f;
    f.GradientMode = 0;
    f.TextureIndex = 0;
    f.Outline.Width = width;
    f.Outline.Color = outline;
    return f;
}

}  // namespace

void CGraph::FillPresetMenu(CMenuNode& menu) {
    const std::vector<Preset>* entries = EntriesOf(ViewPart ? ViewPart->GetDataType() : 0);
    if (!entries) return;
    for (size_t k = 0; k < entries->size(); ++k)
        menu.Append(CMenuNode::Item(IdPresetFirst + static_cast<int>(k), LoadResString((*entries)[k].Text)));
}

void CGraph::ApplyPreset(int id, bool ctrl) {
    if (id < IdPresetFirst || id > IdPresetLast) return;
    RecordUndo(717, [&] {
        if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument()) doc->RefreshProperties();
        if (!ctrl) RemoveAllFields();
        const std::vector<Preset>* entries = EntriesOf(ViewPart ? ViewPart->GetDataType() : 0);
        const size_t k = static_cast<size_t>(id - IdPresetFirst);
        if (!entries || k >= entries->size()) return;
        const Preset& p = (*entries)[k];
        if (p.Five) {
            const CFill first = AreaFill(0, 0, 0xFF000000u), second = AreaFill(4, 3, 0xFF0000FFu);
            AddField(96, 2, 0, false, &first, true);
            AddField(135, 2, 0, false, &second, true);
            for (const auto& [field, colour] : {std::pair{497, 0xFFFF0000u}, {498, 0xFF008000u}, {174, 0xFF000000u}}) {
                const CFill line = AreaFill(4, 3, colour);
                AddField(field, 2, 0, false, &line, false);
            }
            GraphData.Rebuild = 1;
            GraphData.CumulativeMode = 1;
            GraphData.PeriodUnit = 8;
        } else {
            AddField(p.A.Field, p.A.Kind, p.A.Split, true, nullptr, false);
            if (p.B.Field > 0) AddField(p.B.Field, p.B.Kind, p.B.Split, true, nullptr, false);
            GraphData.CumulativeMode = p.Pair ? 1 : 0;
        }
        UpdateButtonFaces();
        GraphData.Rebuild = 1;
    });
    if (GetHandle()) Redraw();
}

}  // namespace lumora
