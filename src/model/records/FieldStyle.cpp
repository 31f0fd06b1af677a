// The style fields' operations of every element: the class names the member
// of a field (GetFieldStyle), these take, edit and copy it.
#include "model/records/BaseData.h"
#include "model/records/EditCommit.h"
#include "model/records/StyleCopy.h"

namespace lumora {

namespace {

constexpr int kCaptionCellEdit = 461;

// A copy of the style in its own class, for an editor to change.
std::unique_ptr<CDrawing> CloneStyle(const CDrawing& style) {
    if (const auto* b = dynamic_cast<const CBar*>(&style)) return std::make_unique<CBar>(*b);
    if (const auto* f = dynamic_cast<const CFill*>(&style)) return std::make_unique<CFill>(*f);
    if (const auto* s = dynamic_cast<const CSymbol*>(&style)) return std::make_unique<CSymbol>(*s);
    if (const auto* t = dynamic_cast<const CText*>(&style)) return std::make_unique<CText>(*t);
    if (const auto* l = dynamic_cast<const CLine*>(&style)) return std::make_unique<CLine>(*l);
    if (const auto* d = dynamic_cast<const CDrawingSymbol*>(&style)) return std::make_unique<CDrawingSymbol>(*d);
    return nullptr;
}

// The other object's style of the kind of `own`: its bar or fill, its text,
// line or symbol.
const CDrawing* CounterpartOf(const CBaseData& other, const CDrawing& own) {
    if (dynamic_cast<const CFill*>(&own)) return other.ReadFillStyle();
    if (dynamic_cast<const CText*>(&own)) return other.ReadTextStyle();
    if (dynamic_cast<const CLine*>(&own)) return other.ReadLineStyle();
    if (dynamic_cast<const CDrawingSymbol*>(&own)) {
        const CDrawing* s = other.ReadStyleObject();
        return dynamic_cast<const CDrawingSymbol*>(s) ? s : nullptr;
    }
    return nullptr;
}

}  // namespace

bool AssignStyle(CDrawing& to, const CDrawing& from) {
    if (auto* bar = dynamic_cast<CBar*>(&to)) {
        if (const auto* b = dynamic_cast<const CBar*>(&from)) *bar = *b;
        else if (const auto* f = dynamic_cast<const CFill*>(&from)) static_cast<CFill&>(*bar) = *f;
        else return false;
        bar->DeleteBrush();
        return true;
    }
    if (auto* fill = dynamic_cast<CFill*>(&to)) {
        const auto* f = dynamic_cast<const CFill*>(&from);
        if (!f) return false;
        *fill = *f;
        fill->DeleteBrush();
        return true;
    }
    if (auto* text = dynamic_cast<CText*>(&to)) {
        const auto* t = dynamic_cast<const CText*>(&from);
        if (!t) return false;
        *text = *t;
        text->Font.Reset();
        return true;
    }
    if (auto* line = dynamic_cast<CLine*>(&to)) {
        const auto* l = dynamic_cast<const CLine*>(&from);
        if (!l) return false;
        *line = *l;
        line->Pen.Reset();
        return true;
    }
    if (auto* symbol = dynamic_cast<CDrawingSymbol*>(&to)) {
        const auto* s = dynamic_cast<const CDrawingSymbol*>(&from);
        if (!s) return false;
        *symbol = *s;
        return true;
    }
    return false;
}

bool CBaseData::SetFieldStyle(int field, const CDrawing& style) {
    if (IsLocked() || !GetFieldStyle(field)) return false;
    CDrawing* own = GetFieldStyleForWrite(field);
    if (!own || !AssignStyle(*own, style)) return false;
    if (own == m_fill.get() && m_fill->SameBits(DefaultFill())) m_fill.reset();
    SetModifiedTime();
    return true;
}

void CBaseData::DeclareStyleChange(CEditCommit& step, int) { step.Object(this); }

bool CBaseData::EditFieldStyle(int field, const std::function<bool(CDrawing&)>& editor, bool record) {
    const CDrawing* own = GetFieldStyle(field);
    if (!own || !editor || IsLocked()) return false;
    std::unique_ptr<CDrawing> edited = CloneStyle(*own);
    if (!edited || !editor(*edited)) return false;
    CEditCommit step(GetDoc(), record);
    DeclareStyleChange(step, field);
    if (!SetFieldStyle(field, *edited)) return false;
    step.Push(kCaptionCellEdit, Refresh::NoRecalc);
    return true;
}

bool CBaseData::CopyFieldStyleFrom(const CBaseData& other, int field) {
    const CDrawing* own = GetFieldStyle(field);
    if (!own) return false;
    // Field 8 is every object's fill.
    const CDrawing* from = field == BaseField::BGStyle ? &other.Fill() : CounterpartOf(other, *own);
    return from && SetFieldStyle(field, *from);
}

}  // namespace lumora
