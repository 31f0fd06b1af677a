#include "views/matrix/Sprite.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "model/core/TextUtil.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ShapeFields.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "views/matrix/Pict.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CSprite, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CSpriteArray, CHierArray)

namespace {

constexpr int kTypeCaption = 34630;
// The link's own row; fields 1 .. 19 are those sprites share with notes.
const FieldSpec kLinkField{nullptr, 792, nullptr, 0x10000413, 0, 0, nullptr};
// Field 20 offers the choices of this field of the table's collection.
constexpr int kLinkChoiceField = 29;

int32_t* ChoiceMember(CSprite& s, int field) {
    switch (field) {
        case 13: return &s.Field13Value;
        case 14: return &s.HAlign;
        case 15: return &s.VAlign;
        case 17: return &s.ShapeKind;
        case 18: return &s.Field18Value;
        default: return nullptr;
    }
}

// Field 17: polygon and rectangle by name, every other kind as the ellipse.
void ShapeText(int32_t kind, std::wstring& text) {
    if (!ShapeChoiceText(17, kind == CSprite::Polygon || kind == CSprite::Rectangle ? kind : CSprite::Ellipse, text))
        text.clear();
}

void SerializePoints(CVexoArchive& ar, std::vector<CSprite::Point>& points) {
    if (ar.IsStoring()) {
        ar.WriteCount(points.size());
        for (const CSprite::Point& p : points) ar << p.X << p.Y;
        return;
    }
    const uint64_t n = ar.ReadCount();
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    ar.CheckCount(static_cast<int64_t>(std::min(n, kMax)), 8);
    std::vector<CSprite::Point> read(static_cast<size_t>(n));
    for (CSprite::Point& p : read) ar >> p.X >> p.Y;
    points = std::move(read);
}

}  // namespace

// --- The sprite ---

CSprite::CSprite() {
    ShapeFill.Kind = 1;
    ShapeFill.Color1 = ShapeFill.Color2 = 0xFFFFFF00u;
    ShapeFill.HatchPattern = 0;
    ShapeFill.GradientMode = 0;
    ShapeFill.TextureIndex = 0;
    ShapeFill.CornerRadius = 0;
    ShapeFill.Opacity = 1.0f;
    ShapeFill.Outline.Width = 1.0f;
    ShapeFill.Outline.DashStyle = 0;
    ShapeFill.Outline.Color = 0xFF000000u;
}

void CSprite::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring() && Link) {
        LinkId = Link->Id;
        LinkType = Link->GetTypeCode();
    }
    ar.Io(Field19Flag).Io(Reserved1).Io(Name).Io(NoteText).Io(ReservedFlag);
    ar.Io(VAlign).Io(HAlign).Io(Field13Value).Io(ShapeKind);
    for (float& r : ReservedRect) ar.Io(r);
    ar.Io(Field18Value);
    for (int32_t& r : ReservedSize) ar.Io(r);
    ar.Io(LinkType).Io(LinkId).Io(Reserved2).Io(Reserved3);
    ShapeFill.SerializeStyle(ar);
    TextStyle.SerializeStyle(ar);
    CVexoArchive* rev300 = ar.LinkAbove(CVexoArchive::Rev300, 299);
    if (!rev300) return;
    OwnPicture.Serialize(*rev300);
    SerializePoints(ar, Points);
}

int CSprite::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(kTypeCaption);
    return kTypeCode;
}

void CSprite::GetFieldDef(int field, CFieldDef* def) {
    if (pArray) {
        pArray->GetFieldDef(field, def);
        return;
    }
    static CSpriteArray catalogue;
    catalogue.GetFieldDef(field, def);
}

int CSprite::GetFieldText(int field, std::wstring& text) {
    switch (field) {
        case 1: text = std::to_wstring(Id); return 1;
        case 9:
            text = Name;
            if (CBaseArray* list = ReferenceList()) list->ExpandFormulaRefs(text, 0);
            return 1;
        case 10: text = ShapeFill.ToString(true); return 1;
        case 12: text = NoteText; return 1;
        case 13:
        case 14:
        case 15:
        case 18: ShapeChoiceText(field, *ChoiceMember(*this, field), text); return 1;
        case 17: ShapeText(ShapeKind, text); return 1;
        case 19: text = BoolToText(Field19Flag); return 1;
        case 20:
            text.clear();
            if (Link) Link->GetLabel(text, 3);
            return 1;
        default: return CBaseHier::GetFieldText(field, text);
    }
}

bool CSprite::SetFieldText(int field, std::wstring& text) {
    switch (field) {
        case 9:
            Name = text;
            if (CBaseArray* list = ReferenceList()) list->ExpandFormulaRefs(Name, 1);
            return true;
        case 10:
            ShapeFill.FromString(text);
            ShapeFill.DeleteBrush();
            return true;
        case 12: NoteText = text; return true;
        case 13: Field13Value = ShapeChoiceValue(text, {42, 33245, 43}); return true;
        case 14: HAlign = ShapeChoiceValue(text, {33245, 541, 479}); return true;
        case 15: VAlign = ShapeChoiceValue(text, {33245, 33249, 479}); return true;
        case 17: ShapeKind = ShapeChoiceValue(text, {37, 878}); return true;
        case 18:
            if (const int32_t choice = ConnectorChoice(text); choice >= 0) Field18Value = choice;
            return true;
        case 19: Field19Flag = TextToBool(text); return true;
        case 20:
            // Relinking looks in the bound element's own collection.
            if (Link && Link->pArray) Link = Link->pArray->FindByText(text, 3);
            return true;
        default: CBaseHier::SetFieldText(field, text); return true;
    }
}

void CSprite::SetStyleOf(int kind, const CDrawing& style) {
    switch (kind) {
        case 10:
        case 17:
            if (const auto* fill = dynamic_cast<const CFill*>(&style)) {
                ShapeFill = *fill;
                ShapeFill.DeleteBrush();
            }
            break;
        case 18: TakeTextStyle(TextStyle, style); break;
        case 19:
        case 20: TakeLineStyle(ShapeFill.Outline, style); break;
        default: CBaseHier::SetStyleOf(kind, style); break;
    }
}

int CSprite::DrawFieldSample(BaseGraphics& g, int field, const RectF& cell) {
    if (field == 16) {
        TextStyle.DrawSample(g, cell);
        return 1;
    }
    if (field != 10) return 0;
    ShapeFill.CreateBrush(&cell);
    ShapeFill.FillRectF(g, RectF{cell.X + 4, cell.Y + 4, cell.Width - 8, cell.Height - 8}, &cell);
    return static_cast<int>(cell.Width);
}

void CSprite::GetLabel(std::wstring& text, int) {
    text = Name;
    if (Link) Link->ExpandText(text);
}

std::array<float, 4> CSprite::GetBounds() const {
    if (Points.empty()) return {0, 0, 0, 0};
    float left = Points[0].X, top = Points[0].Y, right = left, bottom = top;
    for (const Point& p : Points) {
        left = std::min(left, p.X);
        top = std::min(top, p.Y);
        right = std::max(right, p.X);
        bottom = std::max(bottom, p.Y);
    }
    return {left, top, right - left, bottom - top};
}

// --- The collection ---

CSpriteArray::CSpriteArray() : CHierArray(CSprite::kFieldCount) {
    TypeName = L"Note";
    // What a read list takes when its stored format is empty.
    DateFormat = L"%d.%m.%y";
    InitFieldDefs();
}

void CSpriteArray::SerializeRev300(CVexoArchive& ar) {
    CVexoArchive* rev300 = ar.GetLink(CVexoArchive::Rev300);
    CVexoArchive& in = rev300 ? *rev300 : ar;
    if (in.IsStoring()) DropStaleLinks();
    SerializeAll(in);
    if (in.IsStoring()) return;
    // Sprites store neither ids nor an outline: a read list is numbered in
    // order, each sprite a root.
    CBaseHier* previous = nullptr;
    int id = 0;
    for (CBaseData* d : *this) {
        auto* s = static_cast<CSprite*>(d);
        s->Id = ++id;
        s->Parent = s->FirstChild = s->Next = nullptr;
        if (previous) previous->Next = s;
        else FirstRoot = s;
        previous = s;
    }
    HighestId = id;
    ForgetTail();
    RebuildIdIndex();
    RenumberOutline();
    ResolveLinks();
}

void CSpriteArray::ResolveLinks() {
    CVexoDocBase* doc = GetDocument();
    CProject* project = doc ? doc->GetProject(0) : nullptr;
    for (CBaseData* d : *this) {
        auto* s = static_cast<CSprite*>(d);
        if ((s->LinkType != 1 && s->LinkType != 2) || s->LinkId == 0) continue;
        CBaseArray* list = nullptr;
        if (project) list = s->LinkType == 1 ? static_cast<CBaseArray*>(&project->Tasks) : &project->Assignments;
        s->Link = list ? list->FindById(s->LinkId) : nullptr;
    }
}

void CSpriteArray::DropStaleLinks() {
    CVexoDocBase* doc = GetDocument();
    const bool linked = std::any_of(begin(), end(), [](CBaseData* d) { return static_cast<CSprite*>(d)->Link; });
    if (!doc || !linked) return;
    std::unordered_set<const CBaseData*> live;
    for (int i = 0; CProject* p = doc->GetProject(i); ++i) {
        live.insert(p->Tasks.begin(), p->Tasks.end());
        live.insert(p->Assignments.begin(), p->Assignments.end());
    }
    for (CBaseData* d : *this) {
        auto* s = static_cast<CSprite*>(d);
        if (s->Link && !live.count(s->Link)) s->Link = nullptr;
    }
}

void CSpriteArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm) {
    columns.clear();
    columns.push_back({0, 40});
    if (shortForm) return;
    for (DefaultColumn c : {DefaultColumn{1, 30}, {20, 40}, {10, 40}, {19, 40}}) columns.push_back(c);
}

void CSpriteArray::GetFieldDef(int field, CFieldDef* def) {
    const FieldSpec* row = field == 20 ? &kLinkField : FindShapeFieldSpec(field);
    if (!row) {
        CBaseArray::GetFieldDef(field, def);
        return;
    }
    def->Reset();
    ApplyFieldSpec(*row, def);
    FinishFieldDef(field, def);
}

CBaseData* CSpriteArray::NewElement() {
    auto* s = new CSprite;
    s->pArray = this;
    return s;
}

int CSpriteArray::GetValueCount(int field) {
    switch (field) {
        case 13:
        case 14:
        case 15: return 4;
        case 17: return 3;
        case 18: return 10;
        case 20: {
            CBaseArray* shown = ShownCollection();
            return shown ? shown->GetSize() : 0;
        }
        default: return CHierArray::GetValueCount(field);
    }
}

bool CSpriteArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    switch (field) {
        case 13:
        case 14:
        case 15:
        case 18: return ShapeChoiceText(field, index, text);
        case 17: ShapeText(index, text); return true;
        case 20: {
            CBaseArray* shown = ShownCollection();
            return shown && shown->GetValueText(kLinkChoiceField, index, text, flag);
        }
        default: return CHierArray::GetValueText(field, index, text, flag);
    }
}

bool CSpriteArray::IsFieldShown(int field, CFieldDef*) { return field != 8 && field != 12 && field != 19; }

CBaseArray* CSpriteArray::ShownCollection() const { return View ? View->ShownCollection() : nullptr; }

}  // namespace lumora
