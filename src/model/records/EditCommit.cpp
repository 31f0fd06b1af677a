#include "model/records/EditCommit.h"

#include <exception>

#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"
#include "model/records/RecordDocument.h"

namespace lumora {

CEditCommit::CEditCommit(CRecordDocument* doc, bool record) : m_doc(doc), m_exceptions(std::uncaught_exceptions()) {
    if (!m_doc) return;
    m_firstPart = m_doc->CommitParts();
    m_level = m_doc->OpenCommit(record);
}

CEditCommit::CEditCommit(const CDocumentLink& doc, bool record) : CEditCommit(doc.Record(), record) {}

CEditCommit::~CEditCommit() {
    // An exception on its way out of the gesture takes its changes back.
    Close(std::uncaught_exceptions() > m_exceptions);
}

CEditCommit& CEditCommit::Touch(const CEditTouch& touch) {
    if (IsOpen()) m_doc->TouchCommit(m_level, touch);
    return *this;
}

CEditCommit& CEditCommit::Field(CBaseData* element, int field) {
    if (!element) return *this;
    CEditTouch t;
    t.Kind = CEditTouch::What::Field;
    t.Target = static_cast<CObject*>(element);
    t.Field = field;
    return Touch(t);
}

bool CEditCommit::Cell(CBaseData* element, int field, uint64_t bits) {
    if (!element) return false;
    if (bits & FieldBit::WholeCollectionUndo) {
        if (CBaseArray* own = element->GetFieldArray()) {
            Collection(own);
            return true;
        }
    }
    if (bits & FieldBit::WholeObjectUndo) {
        Object(element);
        return true;
    }
    Field(element, field);
    return false;
}

CEditCommit& CEditCommit::Object(CBaseData* element) {
    if (!element) return *this;
    CEditTouch t;
    t.Kind = CEditTouch::What::Object;
    t.Target = static_cast<CObject*>(element);
    return Touch(t);
}

CEditCommit& CEditCommit::Collection(CObject* collection) {
    if (!collection) return *this;
    CEditTouch t;
    t.Kind = CEditTouch::What::Collection;
    t.Target = collection;
    return Touch(t);
}

CEditCommit& CEditCommit::Elements(CBaseArray* collection, const std::vector<int>& ids) {
    if (!collection) return *this;
    CEditTouch t;
    t.Kind = CEditTouch::What::Elements;
    t.Target = collection;
    t.Ids = &ids;
    return Touch(t);
}

CEditCommit& CEditCommit::Items(CBaseArray* collection, const std::vector<int>& ids) {
    if (!collection) return *this;
    CEditTouch t;
    t.Kind = CEditTouch::What::Items;
    t.Target = static_cast<CObject*>(collection);
    t.Ids = &ids;
    return Touch(t);
}

CEditCommit& CEditCommit::Outline(CHierArray* collection) {
    if (!collection) return *this;
    CEditTouch t;
    t.Kind = CEditTouch::What::Outline;
    t.Target = static_cast<CObject*>(collection);
    return Touch(t);
}

CEditCommit& CEditCommit::FieldSettings(CBaseArray* collection) {
    if (!collection) return *this;
    CEditTouch t;
    t.Kind = CEditTouch::What::FieldSettings;
    t.Target = static_cast<CObject*>(collection);
    return Touch(t);
}

namespace {
CEditTouch Whole(CEditTouch::What kind) {
    CEditTouch t;
    t.Kind = kind;
    return t;
}
}  // namespace

CEditCommit& CEditCommit::Model() { return Touch(Whole(CEditTouch::What::Model)); }
CEditCommit& CEditCommit::Document() { return Touch(Whole(CEditTouch::What::Document)); }
CEditCommit& CEditCommit::Settings() { return Touch(Whole(CEditTouch::What::Settings)); }
CEditCommit& CEditCommit::Forms() { return Touch(Whole(CEditTouch::What::Forms)); }
CEditCommit& CEditCommit::Views() { return Touch(Whole(CEditTouch::What::Views)); }

CEditCommit& CEditCommit::ViewSettings(CObject* state) {
    CEditTouch t;
    t.Kind = CEditTouch::What::ViewSettings;
    t.Target = state;
    return Touch(t);
}

CEditCommit& CEditCommit::View(int view) {
    CEditTouch t = Whole(CEditTouch::What::View);
    t.View = view;
    return Touch(t);
}

CEditCommit& CEditCommit::ViewPart(int view, int part) {
    CEditTouch t = Whole(CEditTouch::What::ViewPart);
    t.View = view;
    t.Part = part;
    return Touch(t);
}

void CEditCommit::Push(int captionId, int flags) {
    if (!IsOpen()) return;
    CEditCaption caption;
    caption.Id = captionId;
    m_doc->PushCommit(m_level, caption, flags);
    Close(false);
}

void CEditCommit::Push(const std::wstring& caption, int flags) {
    if (!IsOpen()) return;
    CEditCaption c;
    c.Text = &caption;
    m_doc->PushCommit(m_level, c, flags);
    Close(false);
}

void CEditCommit::Revert() { Close(true); }

void CEditCommit::Close(bool revert) {
    if (!IsOpen()) return;
    const int level = m_level;
    m_level = -1;
    m_doc->CloseCommit(level, m_firstPart, revert);
}

}  // namespace lumora
