// Archive forms of the drawing styles. A read that fails raises the archive
// exception to the caller: a style that ends early means the archive is
// damaged, and going on would read the following fields out of step.
#include "model/records/Styles.h"
#include "model/records/archive/VexoArchive.h"

namespace lumora {

void CLine::SerializeStyle(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << Width << static_cast<int32_t>(DashStyle) << Color;
        for (float f : DashPattern) ar << f;
        return;
    }
    Pen.Reset();
    int32_t dash = 0;
    ar >> Width >> dash >> Color;
    for (float& f : DashPattern) ar >> f;
    DashStyle = dash;
    if (!(Width >= 0.0f && Width <= 10.0f)) Width = 1.0f;
    if (DashStyle < 0 || DashStyle > 7) DashStyle = 0;
}

void CFill::SerializeStyle(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        if (ar.Above(104)) {
            const bool isDefault = IsDefault();
            ar << isDefault;
            if (isDefault) return;
        }
        ar << static_cast<int32_t>(Kind) << static_cast<int32_t>(HatchPattern) << Color1 << Color2
           << static_cast<int32_t>(GradientMode) << static_cast<int32_t>(TextureIndex);
        Outline.SerializeStyle(ar);
        if (ar.Above(28)) ar << static_cast<int32_t>(CornerRadius);
        if (ar.Above(134)) ar << Opacity;
        return;
    }
    Brush.Reset();
    if (ar.Above(104)) {
        bool isDefault = false;
        ar >> isDefault;
        if (isDefault) {
            ResetToDefault();
            return;
        }
    }
    int32_t kind = 0, hatch = 0, gradient = 0, texture = 0;
    ar >> kind >> hatch >> Color1 >> Color2 >> gradient >> texture;
    Kind = kind;
    HatchPattern = hatch;
    GradientMode = gradient;
    TextureIndex = texture;
    Outline.SerializeStyle(ar);
    if (ar.Above(28)) {
        int32_t radius = 0;
        ar >> radius;
        CornerRadius = radius;
    }
    if (ar.Above(134)) ar >> Opacity;
}

void CBarSymbol::SerializeStyle(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(Kind) << Color;
        return;
    }
    int32_t kind = 0;
    ar >> kind >> Color;
    Kind = kind;
}

void CBar::SerializeStyle(CVexoArchive& ar) {
    CFill::SerializeStyle(ar);
    StartSymbol.SerializeStyle(ar);
    EndSymbol.SerializeStyle(ar);
}

void CText::SerializeStyle(CVexoArchive& ar) {
    if (!ar.Above(1)) return;
    if (ar.IsStoring()) {
        ar << Color << Size << static_cast<int32_t>(StyleBits) << (FaceName == L"Arial" ? std::wstring() : FaceName);
        return;
    }
    int32_t bits = 0;
    ar >> Color >> Size >> bits >> FaceName;
    StyleBits = bits;
    if (FaceName.empty()) FaceName = L"Arial";
    Font.Reset();
}

void CSymbol::SerializeStyle(CVexoArchive& ar) {
    CText::SerializeStyle(ar);
    ar.Io(Character);
}

void CDrawingSymbol::SerializeStyle(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(Shape) << Color << static_cast<int32_t>(LineWidth);
        if (ar.Above(68)) ar << static_cast<int32_t>(Size);
        return;
    }
    int32_t shape = 0, width = 0;
    ar >> shape >> Color >> width;
    Shape = shape;
    LineWidth = width;
    if (ar.Above(68)) {
        int32_t size = 0;
        ar >> size;
        Size = size;
    }
}

}  // namespace lumora
