// The matrix as the view part's chart of view kind 5, and the picture view
// the part holds from its start.
#include "views/matrix/Matrix.h"
#include "views/matrix/Pict.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

void CMatrix::ResetValueFields() {
    ClearValueFields();
    LayoutFieldButtons();
    ApplyBaseDocumentSettings();
}

void CPICT::CopyPartSettings(const CTimeScale& from) { CopySettings(static_cast<const CPICT&>(from)); }

void CPICT::TakePictureOf(const CTimeScale& from) { Picture = static_cast<const CPICT&>(from).Picture; }

bool CVexoViewPart::ReadMatrixSettings(CMatrix& into) {
    if (CMatrix* matrix = MatrixIfMade()) {
        if (matrix == &into) return false;
        into.BackgroundFill = matrix->BackgroundFill;
        into.CopySettings(*matrix);
        return true;
    }
    if (!HasKeptSettings(SlotMatrix)) return false;
    CMatrix source;
    ReadKeptSettings(ChartKind::Matrix, source);
    into.BackgroundFill = source.BackgroundFill;
    into.CopySettings(source);
    return true;
}

namespace {
// A part that read nothing for its matrix shows the base document's matrix
// of its type, not an empty one.
const CChartRegistrar kMatrixKind(ChartKind::Matrix, ChartMakerFor<CMatrix>(CVexoViewPart::IdMatrix, nullptr, [](CTimeScale& chart, bool read) {
                                                          if (!read) static_cast<CMatrix&>(chart).ApplyBaseDocumentSettings();
                                                      }));
const CChartRegistrar kPictureKind(ChartKind::Picture, ChartMakerFor<CPICT>(CVexoViewPart::IdPictureView));
}  // namespace

}  // namespace lumora
