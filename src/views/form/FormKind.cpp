// The form as the view part's chart of view kind 2, with what the part asks
// of its shown form: its page and edit commands, its rows and kind.
#include <algorithm>

#include "document/VexoDoc.h"
#include "platform/Resources.h"
#include "views/ViewGlobals.h"
#include "views/form/Form.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

// A file written without forms (no control, no page but the one a form
// names when it has none) takes copies of the base's; a form its user
// emptied keeps its pages and stays empty.
void TakeBaseForms(CVexoDoc& doc, const CVexoDoc& base) {
    if (&base == &doc || !doc.FormControls.empty() || base.FormControls.empty()) return;
    constexpr int kDefaultPageName = 714;
    std::wstring general = LoadResText(kDefaultPageName);
    if (general.empty()) general = L"General";
    const auto own = [&](const std::vector<std::wstring>& pages) {
        return pages.size() > 1 || (pages.size() == 1 && pages.front() != general);
    };
    if (std::any_of(doc.FormTabNames.begin(), doc.FormTabNames.end(), own)) return;
    doc.FormTabNames = base.FormTabNames;
    for (const auto& c : base.FormControls) doc.FormControls.push_back(std::make_unique<CVexoFormControl>(*c));
}

bool FormTakes(const CVexoForm& form, int id) {
    if (CVexoForm::IsFormCommand(id)) return true;
    const bool edit = id == CVexoForm::IdCopy || id == CVexoForm::IdCut || id == CVexoForm::IdPaste;
    return (edit && form.DesignMode) || id == CVexoForm::IdExportText || id == CVexoForm::IdImportText;
}

const CChartRegistrar kFormKind(ChartKind::Form, ChartMakerFor<CVexoForm>(CVexoViewPart::IdForm, [](CVexoViewPart& part) {
                                                      if (CVexoDoc* doc = part.GetDocument())
                                                          if (CVexoDoc* base = BaseDocumentOf(doc)) TakeBaseForms(*doc, *base);
                                                  }));

}  // namespace

void CVexoForm::FollowPartRows() {
    // The form shows the current row as the rebuilt rows have it.
    ShownElement = nullptr;
    FillControls(nullptr, false);
}

void CVexoForm::FollowPartKind() {
    // The form follows the part's type and the current row.
    RebuildPageTabs();
    LayoutToolStrip();
    FillControls(nullptr, false);
}

bool CVexoForm::RunShownCommand(int id) { return FormTakes(*this, id) && OnFormCommand(id); }

bool CVexoForm::UpdateShownCommand(int id, bool& enabled, bool& checked) {
    return FormTakes(*this, id) && OnUpdateFormCommand(id, enabled, checked);
}

}  // namespace lumora
