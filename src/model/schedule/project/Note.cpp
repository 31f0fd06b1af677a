// The fields of notes: their catalogue, choices, texts and setters.
#include <cmath>

#include "model/records/BaseArray.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/project/ShapeFields.h"
#include "model/core/TextUtil.h"
#include "platform/Resources.h"

namespace lumora {

namespace {

// The note's own rows; fields 1 .. 19 are those it shares with sprites.
const NumberedFieldSpec kNoteFields[] = {
    {20, {nullptr, -1, L"X Pos", 0x10000207, 2, 0, nullptr}},
    {21, {nullptr, -1, L"Y Pos", 0x10000207, 2, 0, nullptr}},
    {22, {nullptr, 548, nullptr, 0x10000207, 2, 0, nullptr}},
    {23, {nullptr, 854, nullptr, 0x10000207, 2, 0, nullptr}},
};

int32_t* ChoiceMember(CNote& n, int field) {
    switch (field) {
        case ShapeField::Anchor: return &n.Anchor;
        case ShapeField::TextHAlign: return &n.TextHAlign;
        case ShapeField::TextVAlign: return &n.TextVAlign;
        case ShapeField::Shape: return &n.Choice17;
        case ShapeField::Connector: return &n.Connector;
        default: return nullptr;
    }
}

float* BoxMember(CNote& n, int field) {
    switch (field) {
        case ShapeField::BoxX: return &n.BoxX;
        case ShapeField::BoxY: return &n.BoxY;
        case ShapeField::BoxWidth: return &n.BoxWidth;
        case ShapeField::BoxHeight: return &n.BoxHeight;
        default: return nullptr;
    }
}

}  // namespace

void CNote::GetFieldDef(int field, CFieldDef* def) {
    if (pArray) {
        pArray->GetFieldDef(field, def);
        return;
    }
    static CNoteArray catalogue;
    catalogue.GetFieldDef(field, def);
}

int CNote::GetFieldText(int field, std::wstring& text) {
    switch (field) {
        case ShapeField::ID: text = std::to_wstring(Id); return 1;
        case ShapeField::Name:
            text = Text;
            if (CBaseArray* list = ReferenceList()) list->ExpandFormulaRefs(text, 0);
            return 1;
        case ShapeField::Fill: text = Fill().ToString(true); return 1;
        case ShapeField::Memo: text = Memo; return 1;
        case ShapeField::Anchor:
        case ShapeField::TextHAlign:
        case ShapeField::TextVAlign:
        case ShapeField::Shape:
        case ShapeField::Connector: ShapeChoiceText(field, *ChoiceMember(*this, field), text); return 1;
        case ShapeField::Hidden: text = BoolToText(Hidden); return 1;
        case ShapeField::BoxX:
        case ShapeField::BoxY:
        case ShapeField::BoxWidth:
        case ShapeField::BoxHeight: NumberToText(std::round(*BoxMember(*this, field)), text); return 1;
        default: return CBaseData::GetFieldText(field, text);
    }
}

bool CNote::SetFieldText(int field, std::wstring& text) {
    switch (field) {
        case ShapeField::Name:
            Text = text;
            if (CBaseArray* list = ReferenceList()) list->ExpandFormulaRefs(Text, 1);
            return true;
        case ShapeField::Fill:
            // The views build the brush again on their next paint.
            SetFillFromText(text);
            return true;
        case ShapeField::Memo: Memo = text; return true;
        case ShapeField::Anchor: Anchor = ShapeChoiceValue(text, {42, 33245, 43}); return true;
        case ShapeField::TextHAlign: TextHAlign = ShapeChoiceValue(text, {33245, 541, 479}); return true;
        case ShapeField::TextVAlign: TextVAlign = ShapeChoiceValue(text, {33245, 33249, 479}); return true;
        case ShapeField::Shape: Choice17 = ShapeChoiceValue(text, {37, 878}); return true;
        case ShapeField::Connector: {
            if (const int32_t choice = ConnectorChoice(text); choice >= 0) Connector = choice;
            // A connector needs a point on the bar to start from.
            if (Connector >= 1 && Anchor == 0) Anchor = 2;
            return true;
        }
        case ShapeField::Hidden: Hidden = TextToBool(text); return true;
        case ShapeField::BoxX:
        case ShapeField::BoxY:
        case ShapeField::BoxWidth:
        case ShapeField::BoxHeight: *BoxMember(*this, field) = static_cast<float>(TextToDouble(text)); return true;
        default: CBaseData::SetFieldText(field, text); return true;
    }
}

TimeValue CNote::GetStart() { return Attached ? Attached->GetStart() : 0; }

TimeValue CNote::GetFinish() { return Attached ? Attached->GetFinish() : 0; }

void CNote::GetLabel(std::wstring& text, int mode) {
    text.clear();
    if (mode == 10) text = Text + L"    ";
}

void CNote::CopyFrom(const CNote& s) {
    TextHAlign = s.TextHAlign;
    TextVAlign = s.TextVAlign;
    InPlaceDiagram = s.InPlaceDiagram;
    Memo = s.Memo;
    Hidden = s.Hidden;
    Reserved404 = s.Reserved404;
    Text = s.Text;
    SetFill(s.Fill());
    Choice17 = s.Choice17;
    BoxX = s.BoxX;
    BoxY = s.BoxY;
    BoxWidth = s.BoxWidth;
    BoxHeight = s.BoxHeight;
    Connector = s.Connector;
    Font = s.Font;
    AttachType = s.AttachType;
    AttachId = s.AttachId;
    Reserved680 = s.Reserved680;
    Reserved696 = s.Reserved696;
    Reserved704 = s.Reserved704;
    Attached = s.Attached;
    Anchor = s.Anchor;
    Picture = s.Picture;
    PictureWidth = s.PictureWidth;
    PictureHeight = s.PictureHeight;
}

// --- The note list ---

void CNoteArray::GetFieldDef(int field, CFieldDef* def) {
    def->Reset();
    const FieldSpec* row = FindShapeFieldSpec(field);
    if (!row) row = FindFieldSpec(kNoteFields, field);
    if (row) {
        ApplyFieldSpec(*row, def);
        CVexoDocBase* doc = GetReachableDoc();
        if (doc && doc->IsWriteProtected()) def->Flags &= ~FieldBit::Editable;
        return;
    }
    if (field == 11) {
        def->Flags = 0;
        return;
    }
    CBaseArray::GetFieldDef(field, def);
}

int CNoteArray::GetValueCount(int field) {
    if (const std::vector<int>* ids = ShapeChoiceIds(field)) return static_cast<int>(ids->size());
    return CBaseArray::GetValueCount(field);
}

bool CNoteArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    if (ShapeChoiceIds(field)) return ShapeChoiceText(field, index, text);
    return CBaseArray::GetValueText(field, index, text, flag);
}

bool CNoteArray::IsFieldShown(int field, CFieldDef*) { return field != 8 && field != 12 && field != 19; }

void CNoteArray::RemoveNotesOf(const CBaseData* element) {
    if (!element) return;
    std::vector<CBaseData*> gone;
    RemoveWhere([&](CBaseData* d) {
        if (static_cast<CNote*>(d)->Attached != element) return false;
        gone.push_back(d);
        return true;
    });
    for (CBaseData* d : gone) delete d;
    if (!gone.empty()) IdsChanged();
}

}  // namespace lumora
