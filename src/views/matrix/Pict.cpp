#include "views/matrix/Pict.h"

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/archive/VexoArchive.h"
#include "views/ViewGlobals.h"
#include "views/ViewHosts.h"

namespace lumora {

CPICT::CPICT() {
    ShowElementInfo = false;
    BackgroundFill = Options().MatrixFill;
    const float s = GetScreenScaleFactor();
    FilterButtonX = static_cast<int>(44 * s);
    LegendIndent = static_cast<int>(66 * s);
    Sprites.View = this;
}

CPICT::~CPICT() { DrawnSprites.clear(); }

void CPICT::SerializeSettings(CVexoArchive& ar) {
    CVexoDocBase* doc = ViewPart ? ViewPart->GetDocument() : nullptr;
    Sprites.Document = doc ? doc : ar.Document;
    CGANTT::SerializeSettings(ar);
    GraphData.Serialize(ar);
    ar.Io(Zoom).Io(ScrollX).Io(ScrollY);
    for (int32_t& edge : PictureRect) ar.Io(edge);
    if (ar.Above(30)) {
        SerializeStoredLevels(ar);
        SerializeStateFilters(ar, *this);
        SerializeStateInts(ar);
        SerializeStyles(ar);
    }
    if (ar.Above(83)) ar.Io(ShowEmptyKeys).Io(StateColors4).Io(LevelCount).Io(ColumnOrder);
    if (ar.Above(130)) ar.Io(ShowProgressBars);
    if (ar.Above(136)) ar.Io(DataSet).Io(DataSetIndex);
    if (CVexoArchive* rev300 = ar.LinkAbove(CVexoArchive::Rev300, 299)) {
        Picture.Serialize(*rev300);
        if (ar.IsLoading()) DrawnSprites.clear();
        Sprites.SerializeRev300(*rev300);
    }
    if (CVexoArchive* rev400 = ar.LinkAbove(CVexoArchive::Rev400, 399)) {
        rev400->Io(PictureFade);
        if (ar.IsStoring()) rev400->Write(ReservedBlock.data(), ReservedBlock.size());
        else rev400->Read(ReservedBlock.data(), ReservedBlock.size());
    }
    SetFollowSelection(GraphData.SelectionOnly);
}

void CPICT::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    CGANTT::ForgetElements(doomed);
    for (CBaseData* d : Sprites) {
        auto* s = static_cast<CSprite*>(d);
        if (s->Link && doomed.count(s->Link)) s->Link = nullptr;
    }
}

void CPICT::BuildChartCommands(CCommandTable& t) {
    AddSharedOptionCommands(t, *this, *this, nullptr);
    CGANTT::BuildChartCommands(t);
}

CPICT& CPICT::CopySettings(const CPICT& source) {
    if (&source == this) return *this;
    CopyOptions(source);
    Data = source.Data;
    SnapStep = source.SnapStep;
    GraphData.Rebuild = 1;
    return *this;
}

void CPICT::SetFollowSelection(int on) {
    GraphData.SelectionOnly = on;
    GraphData.Rebuild = 1;
    if (GetHandle()) Refresh();
}

CBaseArray* CPICT::ShownCollection() { return ViewPart ? ViewPart->GetFieldArray() : nullptr; }

}  // namespace lumora
