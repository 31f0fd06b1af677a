// The windows' settings and the common tail of a view part's stored record.
// A window the part has not made yet keeps what was read for it as an image
// of the current revision, which it takes when it is made; a part that never
// read one writes the settings of a window made with its defaults.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Archive.h"
#include "views/grid/GridTable.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/GanttData.h"
#include "views/timescale/TimeScale.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

// More tree items than this in a record are refused as a damaged file.
constexpr uint32_t kMaxTreeItems = 10000;
// A tree item takes at least its kind, id, an empty text and two times.
constexpr size_t kMinTreeItemBytes = 4 + 4 + 1 + 8 + 8;

// A settings image: one stream at the current revision, every range in line.
void PrepareImage(CVexoArchive& ar, CVexoDoc* doc) {
    ar.LinkAllToSelf();
    ar.Document = doc;
    ar.InMemoryCopy = true;
}

template <class W>
std::vector<uint8_t> ImageOf(W& window, CVexoDoc* doc) {
    CVexoArchive out;
    PrepareImage(out, doc);
    window.SerializeSettings(out);
    return out.TakeBytes();
}

template <class W>
void ReadImage(W& window, const std::vector<uint8_t>& image, CVexoDoc* doc) {
    CVexoArchive in(image);
    PrepareImage(in, doc);
    window.SerializeSettings(in);
}

// The class library's array of 32-bit values: its count, then the values.
void SerializeIntArray(CVexoArchive& ar, std::vector<int>& values) {
    if (ar.IsStoring()) {
        ar.WriteCount(values.size());
        for (int v : values) ar << static_cast<int32_t>(v);
        return;
    }
    const uint64_t n = ar.ReadCount();
    ar.CheckCount(static_cast<int64_t>(std::min<uint64_t>(n, INT64_MAX)), 4);
    values.assign(static_cast<size_t>(n), 0);
    for (int& v : values) {
        int32_t x = 0;
        ar >> x;
        v = x;
    }
}

}  // namespace

template <class W>
void CVexoViewPart::SerializeSlot(int slot, W* made, CVexoArchive& ar, const std::function<void(W&)>& bind) {
    const auto k = static_cast<size_t>(slot);
    std::vector<uint8_t>& kept = m_keptSettings[k];
    if (made) {
        made->SerializeSettings(ar);
        kept.clear();
        m_keptDefaults[k] = false;
        return;
    }
    W scratch;
    if (bind) bind(scratch);
    if (ar.IsStoring()) {
        // A window never made writes the defaults it was first given (some
        // take the time of day): every later store writes the same bytes.
        if (kept.empty()) {
            kept = ImageOf(scratch, GetDocument());
            m_keptDefaults[k] = true;
        } else {
            ReadImage(scratch, kept, GetDocument());
        }
        scratch.SerializeSettings(ar);
        return;
    }
    scratch.SerializeSettings(ar);
    kept = ImageOf(scratch, GetDocument());
    m_keptDefaults[k] = false;
}

void CVexoViewPart::SerializeChartSlot(int slot, ChartKind kind, CVexoArchive& ar) {
    const CChartMaker* maker = ChartMakerOf(kind);
    if (!maker) throw CFileException(CFileException::genericException, L"", "a view part's chart kind is not linked");
    const auto k = static_cast<size_t>(slot);
    CTimeScale* made = ChartIfMade(kind);
    if (made) {
        made->SerializeSettings(ar);
        m_keptSettings[k].clear();
        m_keptDefaults[k] = false;
        return;
    }
    std::unique_ptr<CTimeScale> scratch(maker->Make());
    std::vector<uint8_t>& kept = m_keptSettings[k];
    if (ar.IsStoring()) {
        // A window never made writes the defaults it was first given (some
        // take the time of day): every later store writes the same bytes.
        if (kept.empty()) {
            kept = ImageOf(*scratch, GetDocument());
            m_keptDefaults[k] = true;
        } else {
            ReadImage(*scratch, kept, GetDocument());
        }
        scratch->SerializeSettings(ar);
        return;
    }
    scratch->SerializeSettings(ar);
    kept = ImageOf(*scratch, GetDocument());
    m_keptDefaults[k] = false;
}

int CVexoViewPart::SlotOfChart(ChartKind kind) {
    switch (kind) {
    case ChartKind::Gantt: return SlotGantt;
    case ChartKind::PlaceDiag: return SlotPlaceDiag;
    case ChartKind::Graph: return SlotGraph;
    case ChartKind::Matrix: return SlotMatrix;
    case ChartKind::Map: return SlotMap;
    case ChartKind::TimeTable: return SlotTimeTable;
    case ChartKind::Budget: return SlotBudget;
    case ChartKind::Almanac: return SlotAlmanac;
    case ChartKind::Form: return SlotForm;
    default: return -1;
    }
}

template <class W>
void CVexoViewPart::TakeKeptSettings(int slot, W& window) {
    const auto k = static_cast<size_t>(slot);
    std::vector<uint8_t>& kept = m_keptSettings[k];
    // Defaults of a window never made stay with the window's own.
    const bool defaults = m_keptDefaults[k];
    m_keptDefaults[k] = false;
    if (kept.empty()) return;
    const std::vector<uint8_t> image = std::move(kept);
    kept.clear();
    if (!defaults) ReadImage(window, image, GetDocument());
}

std::vector<std::unique_ptr<CGridColumnArray>> CVexoViewPart::CopyTableSheets(int type) {
    std::vector<std::unique_ptr<CGridColumnArray>> out;
    if (type < 0 || type >= kGridDataTypes) return out;
    auto copyFrom = [&](CGridTable& table) {
        const CArrayOfGridColumnArrays& sheets = std::as_const(table.GetLayout()).GetTypeSheets(type);
        for (int i = 0; i < sheets.GetSize(); ++i) {
            auto copy = std::make_unique<CGridColumnArray>(sheets.GetAt(i));
            copy->Groups = sheets.GetAt(i).Groups;
            out.push_back(std::move(copy));
        }
    };
    if (Grid) {
        copyFrom(*Grid);
        return out;
    }
    // A part whose table was never made: the sheets it read.
    const auto k = static_cast<size_t>(SlotTable);
    if (m_keptSettings[k].empty() || m_keptDefaults[k]) return out;
    CGridTable scratch;
    ReadImage(scratch, m_keptSettings[k], GetDocument());
    copyFrom(scratch);
    return out;
}

void CVexoViewPart::ReadGanttSettings(CGANTTData& data, CFill& windowFill) {
    if (CTimeScale* gantt = ChartIfMade(ChartKind::Gantt)) {
        data = static_cast<CGANTTData&>(*gantt->GetTimeScaleData());
        windowFill = gantt->BackgroundFill;
        return;
    }
    const CChartMaker* maker = ChartMakerOf(ChartKind::Gantt);
    if (!maker) return;
    std::unique_ptr<CTimeScale> scratch(maker->Make());
    ReadKeptSettings(ChartKind::Gantt, *scratch);
    data = static_cast<CGANTTData&>(*scratch->GetTimeScaleData());
    windowFill = scratch->BackgroundFill;
}

template <class W>
void CVexoViewPart::KeepSettings(int slot, W* made, W& from) {
    if (made) {
        ReadImage(*made, ImageOf(from, GetDocument()), GetDocument());
        return;
    }
    const auto k = static_cast<size_t>(slot);
    m_keptSettings[k] = ImageOf(from, GetDocument());
    m_keptDefaults[k] = false;
}

void CVexoViewPart::KeepChartSettings(ChartKind kind, CTimeScale& from) {
    const int slot = SlotOfChart(kind);
    if (slot < 0) return;
    KeepSettings<CTimeScale>(slot, ChartIfMade(kind), from);
}

bool CVexoViewPart::ReadKeptSettings(ChartKind kind, CTimeScale& into) {
    const int slot = SlotOfChart(kind);
    if (slot < 0 || !HasKeptSettings(slot)) return false;
    ReadImage(into, m_keptSettings[static_cast<size_t>(slot)], GetDocument());
    return true;
}

void CVexoViewPart::KeepTableSettings(CGridTable& from) { KeepSettings<CGridTable>(SlotTable, Grid, from); }

bool CVexoViewPart::ReadTableSettings(CGridTable& into) {
    if (Grid) {
        if (Grid == &into) return true;
        ReadImage(into, ImageOf(static_cast<CGridTable&>(*Grid), GetDocument()), GetDocument());
        return true;
    }
    const auto k = static_cast<size_t>(SlotTable);
    if (m_keptSettings[k].empty() || m_keptDefaults[k]) return false;
    ReadImage(into, m_keptSettings[k], GetDocument());
    return true;
}

void CVexoViewPart::SerializeWindows(CVexoArchive& ar) {
    // A window not made is read and written on its own: what its host
    // shows (the view's range) must not reach its record.
    CGridTable* table = Grid;
    SerializeSlot<CGridTable>(SlotTable, table, ar, {});
    // The sheet to select once the record is read.
    m_storedSheet = table ? table->GetLayout().CurrentSheet : 0;
    SerializeChartSlot(SlotGantt, ChartKind::Gantt, ar);
    SerializeChartSlot(SlotTimeTable, ChartKind::TimeTable, ar);
    SerializeChartSlot(SlotGraph, ChartKind::Graph, ar);
    SerializeChartSlot(SlotForm, ChartKind::Form, ar);
    SerializeChartSlot(SlotMatrix, ChartKind::Matrix, ar);
    SerializeChartSlot(SlotBudget, ChartKind::Budget, ar);
    if (ar.Above(73)) SerializeChartSlot(SlotPlaceDiag, ChartKind::PlaceDiag, ar);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev153, 152)) SerializeChartSlot(SlotAlmanac, ChartKind::Almanac, *a);
    SerializeChartSlot(SlotMap, ChartKind::Map, ar);
    SerializePicture(ar);
    if (ar.IsLoading()) {
        for (CTimeScale* chart : TimeWindows()) chart->InvalidateContent();
    }
}

void CVexoViewPart::SerializePicture(CVexoArchive& ar) {
    CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev300, 301);
    if (!a || !m_picture) return;
    if (ar.IsStoring()) {
        m_picture->SerializeSettings(*a);
        return;
    }
    // Documents of these two revisions carry no picture record.
    if (ar.GetRevision() == 312 || ar.GetRevision() == 313) return;
    if (m_pictureMade) {
        // A shown window is the part's child and stays: only records the
        // program wrote itself (undo images) come back into a made part.
        m_picture->SerializeSettings(*a);
        return;
    }
    // Read aside, so that a damaged record leaves the part's picture view
    // as it was; a record without a picture keeps the one there is.
    std::unique_ptr<CTimeScale> read(ChartMakerOf(ChartKind::Picture)->Make());
    read->ViewPart = this;
    read->TakePictureOf(*m_picture);
    read->SerializeSettings(*a);
    m_picture = std::move(read);
}

void CVexoViewPart::SerializeTail(CVexoArchive& ar) {
    const bool store = ar.IsStoring();
    if (ar.Above(57)) Filters.Serialize(ar);
    if (ar.Above(82)) {
        int32_t width = SheetTabWidth;
        ar.Io(width);
        SheetTabWidth = width;
    }
    if (ar.Above(112)) {
        if (!store) FilterProjects.clear();
        SerializeIntArray(ar, FilterIds);
        if (FilterProjects.size() < FilterIds.size()) FilterProjects.resize(FilterIds.size(), 0);
        if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev400, 405); a && !FilterIds.empty()) {
            std::vector<int> projects = FilterProjects;
            projects.resize(FilterIds.size(), 0);
            SerializeIntArray(*a, projects);
            if (!store) FilterProjects = std::move(projects);
        }
        if (FilterProjects.size() < FilterIds.size()) FilterProjects.resize(FilterIds.size(), 0);
    }
    if (ar.Above(120)) SerializeIntArray(ar, MarkedKeys);
    if (ar.Above(132)) ar.Io(RegisterIndex);
    if (ar.Above(143)) ar.Io(ShowInPreview);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev153, 159)) {
        a->Io(StoredOptionByte).Io(Subtasks).Io(Sumtasks).Io(StoredValue1).Io(StoredValue2);
        a->Io(ShowSubTasks).Io(ShowPredSucc);
    }
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev153, 185)) a->Io(TablePlaceDiagramOption);
    CVexoArchive* a200 = ar.LinkAbove(CVexoArchive::Rev200, 215);
    if (a200) {
        // The collapsed elements in their 32-bit form. A load takes the
        // folds from the elements' own flags instead: a key of 16 bits of
        // id and 16 of project would fold a stranger past id 65535.
        if (store) {
            const std::vector<uint32_t> keys = StoredCollapsedKeys();
            *a200 << static_cast<int32_t>(keys.size());
            for (uint32_t k : keys) *a200 << k;
        } else {
            int32_t n = 0;
            *a200 >> n;
            a200->CheckCount(n, 4);
            for (int32_t i = 0; i < n; ++i) {
                uint32_t k = 0;
                *a200 >> k;
            }
        }
    }
    if (!store) ImportCollapsed = true;
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev200, 229)) {
        CVexoArchive& head = ar.Above(233) ? *a : (ar.GetLink(CVexoArchive::Rev153) ? *ar.GetLink(CVexoArchive::Rev153) : *a);
        uint32_t packed = (static_cast<uint32_t>(TreeRegisterIndex) << 16) | (static_cast<uint32_t>(TreeField) & 0xFFFFu);
        uint32_t count = static_cast<uint32_t>(TreeItems.size());
        head.Io(packed).Io(count);
        if (!store) {
            TreeRegisterIndex = static_cast<int32_t>(packed >> 16);
            TreeField = static_cast<int32_t>(packed & 0xFFFFu);
            if (count > kMaxTreeItems)
                throw CFileException(CFileException::endOfFile, L"", "more than 10000 item tree entries");
            a->CheckCount(count, kMinTreeItemBytes);
            TreeItems.assign(count, CVexoViewPartTreeItem());
        }
        for (CVexoViewPartTreeItem& item : TreeItems) item.Serialize(*a);
    }
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev200, 230)) {
        CVexoArchive& head = ar.Above(233) ? *a : (ar.GetLink(CVexoArchive::Rev153) ? *ar.GetLink(CVexoArchive::Rev153) : *a);
        uint8_t options = static_cast<uint8_t>(TreeOptions);
        head.Io(options);
        TreeOptions = options;
    }
    if (!store) {
        if (Grid) Grid->GetLayout().CurrentSheet = 0;
        if (GetHandle()) {
            // A layout stored without sheets (a view that was never on
            // screen) reads with the default sheets: the read is no step.
            if (Grid && GetSheetCount() == 0) Grid->LoadDefaultLayout();
            SelectTableLayout(m_storedSheet);
        }
        else if (Grid) Grid->GetLayout().CurrentSheet = m_storedSheet;
    }
    if (DataType >= 0 && DataType < static_cast<int>(TypeSeen.size())) TypeSeen[static_cast<size_t>(DataType)] = true;
}

// The windows that take settings kept for them when they are made.
template void CVexoViewPart::TakeKeptSettings<CGridTable>(int, CGridTable&);
template void CVexoViewPart::TakeKeptSettings<CTimeScale>(int, CTimeScale&);

}  // namespace lumora
