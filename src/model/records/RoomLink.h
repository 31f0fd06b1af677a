// An object of a room above the records, held as that room names it (a
// CVexoDocBase, a CProject) and as the records see it (their face of it,
// the object's base: CRecordDocument, CProjectRecord). Both are kept when
// the link is made, where the object's class is known, so that the records
// reach their face of it without a conversion handed down at start: the
// run asks for it on every work-time step (CBaseData::GetCalendar).
#pragma once

#include <cstddef>

namespace lumora {

class CProject;
class CProjectRecord;
class CRecordDocument;
class CVexoDocBase;

template <class Object, class Face>
class CRoomLink {
public:
    CRoomLink() = default;
    CRoomLink(std::nullptr_t) {}
    // Made from the object's own class (or one derived from it), which
    // converts to both. Explicit, so that a choice between a link and a
    // plain pointer (`a ? link : pointer`) is a plain pointer; assigning
    // one needs no spelling.
    template <class Derived>
    explicit CRoomLink(Derived* object) : m_object(object), m_face(object) {}
    template <class Derived>
    CRoomLink& operator=(Derived* object) {
        return *this = CRoomLink(object);
    }
    // The records' face alone, for a room that has no such object (the
    // records' own tests): the rooms above see none.
    static CRoomLink RecordsOnly(Face* face) {
        CRoomLink link;
        link.m_face = face;
        return link;
    }

    // Whether there is one (the records' face decides: a link of the
    // records' own tests has no object above).
    explicit operator bool() const { return m_face != nullptr; }
    operator Object*() const { return m_object; }
    Object* operator->() const { return m_object; }
    Object* Get() const { return m_object; }
    Face* Record() const { return m_face; }

private:
    Object* m_object = nullptr;
    Face* m_face = nullptr;
};

using CProjectLink = CRoomLink<CProject, CProjectRecord>;
using CDocumentLink = CRoomLink<CVexoDocBase, CRecordDocument>;

}  // namespace lumora
