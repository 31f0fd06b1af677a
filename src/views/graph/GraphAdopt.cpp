// A graph takes over the graph definition of a part of the same data type
// in the models' or the base document's views: on a data-type switch, and
// by the model popup of the palette button.
#include <algorithm>
#include <filesystem>

#include "document/VexoDoc.h"
#include "platform/Resources.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/graph/Graph.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

std::vector<CGraph::SameTypePart> CGraph::PartsOfType(const std::vector<CVexoDoc*>& docs) {
    std::vector<SameTypePart> out;
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    for (CVexoDoc* doc : docs) {
        if (!doc) continue;
        for (auto& stored : doc->Views) {
            auto* view = dynamic_cast<CVexoView*>(stored.get());
            if (!view) continue;
            for (int k = 0; k < std::min(view->ViewPartCount, CVexoView::kMaxParts); ++k) {
                CVexoViewPart* part = view->GetViewPart(k);
                if (part && part->DataType == type && part->GraphIfMade() != this) out.push_back({doc, part});
            }
        }
    }
    return out;
}

void CGraph::TakeGraphOf(CVexoViewPart& part) {
    // Read whole into a scratch graph first: only its definition comes over.
    CGraph source;
    part.ReadGraphSettings(source);
    RemoveAllFields();
    BackgroundFill = source.BackgroundFill;
    Data = source.Data;
    GraphData.GraphFill = source.GraphData.GraphFill;
    static_cast<CTimeTableData&>(GraphData) = source.GraphData;
    GraphData.Rebuild = 1;
    m_seriesKey.clear();
    UpdateButtonFaces();
    if (GetHandle()) LayoutFieldButtons();
    else GraphData.PendingRefresh = 1;
}

bool CGraph::AdoptSettingsFromOpenView() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    CVexoDoc* base = BaseDocumentOf(doc);
    // The models first; the base document only when there are none.
    std::vector<CVexoDoc*> models = ModelDocuments();
    std::erase(models, doc);
    const std::vector<SameTypePart> parts = PartsOfType(models.empty() ? std::vector<CVexoDoc*>{base} : models);
    if (!parts.empty()) TakeGraphOf(*parts.front().Part);
    return false;
}

CMenuNode CGraph::BuildModelMenu() {
    CMenuNode menu = CMenuNode::Popup(LoadResString(39987));
    std::vector<CVexoDoc*> models = ModelDocuments();
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    std::erase(models, doc);
    int k = 0;
    for (const SameTypePart& p : PartsOfType(models)) {
        if (k > 50) break;
        std::wstring caption;
        p.Part->GetDataTypeCaption(caption);
        std::wstring title = p.Doc->Title;
        if (title.empty()) title = std::filesystem::path(p.Doc->PathName).stem().wstring();
        menu.Append(CMenuNode::Item(17000 + k++, title + L"\\" + caption));
    }
    return menu;
}

void CGraph::AdoptModelView(int k) {
    std::vector<CVexoDoc*> models = ModelDocuments();
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    std::erase(models, doc);
    const std::vector<SameTypePart> parts = PartsOfType(models);
    if (k < 0 || static_cast<size_t>(k) >= parts.size()) return;
    RecordUndo(717, [&] { TakeGraphOf(*parts[static_cast<size_t>(k)].Part); });
    if (GetHandle()) Redraw();
}

}  // namespace lumora
