// One undo step and its stored state.
//
// A step records the state that a change is about to alter, never the
// change itself; applying it exchanges that state with the current one, so
// that the same record serves undo and redo in turn. Steps outlive the
// objects they were recorded on (a whole-document step replaces every
// project with its lists and items, a view-set step every view), so a step
// holds no pointer into the model: it holds an address that is resolved
// again at every apply.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/core/Types.h"

namespace lumora {

class CObject;
class CDocView;
class CDocViewPart;

// What a step applies to, resolved: a model object, a collection or the
// document; or a view; or a view part.
struct CUndoTarget {
    CObject* Object = nullptr;
    CDocView* View = nullptr;
    CDocViewPart* Part = nullptr;
    bool Document = false;
    explicit operator bool() const { return Object || View || Part || Document; }
    static CUndoTarget Of(CObject* object) {
        CUndoTarget t;
        t.Object = object;
        return t;
    }
    static CUndoTarget OfDocument() {
        CUndoTarget t;
        t.Document = true;
        return t;
    }
};

// Where a step applies.
struct CUndoAddress {
    enum class What : uint8_t {
        None,
        Document,    // the document itself
        Collection,  // a collection of the document or of a project
        Item,        // an element of a collection, by id
        Embedded,    // a project's summary task (Member 0) or default task (Member 1)
        Register,    // a register collection, by data-type code and index
        Object,      // an object no collection holds: valid until the objects are replaced
    };
    What Kind = What::None;
    // The project of a project's collection or embedded task; -1 for the
    // document's own collections, -2 for the master project.
    int Project = -1;
    // The collection's place in the project's (or the document's) list of
    // collections; for Embedded, which task.
    int Member = -1;
    int TypeCode = 0;
    int Register = -1;
    int Id = -1;
    CObject* Object = nullptr;

    bool operator==(const CUndoAddress&) const = default;
};

// The kinds of step.
namespace UndoKind {
enum : int {
    Field = 0,
    State = 12,
    Item = 15,
    Outline = 17,
    ItemState = 19,
    Items = 20,
    Views = 22,
    View = 23,
    ViewPart = 24,
    FieldSettings = 25,
    Document = 26,
    Model = 27,
    Settings = 28,
    Forms = 29,
    // One gesture's step of several parts (Parts), none holding another:
    // undo applies them last first, redo first first.
    Group = 30,
    // Some of a project's tasks with what hangs on them (IdList), the order
    // of its lists and the outline of every task (ElementsUndo.h).
    Elements = 31,
};
}

class CUndo {
public:
    int Kind = UndoKind::Field;
    // The text of the undo and redo lists.
    std::wstring Caption;
    // The stored state: the raw length as an unsigned 64-bit little-endian
    // number, then the state deflated as one zlib stream. Empty: none (field
    // and outline steps, and a step whose last apply made no capture).
    std::vector<uint8_t> Image;
    // Whole-model steps: the image was made of the model as a complete run
    // left it, with nothing changed since, and holds what that run wrote:
    // its apply takes those values instead of running again.
    bool RunResults = false;
    // Field steps: the field. View steps: the active view tab (kinds 22,
    // 23, 26) or the view's index (kind 24).
    uint32_t Number = 0;
    // Kind 23: the view's index; kind 24: the part's index in its view.
    int32_t Id = -1;
    CUndoAddress Target;
    // Kinds 20 and 31: the ids of the items recorded.
    std::vector<int32_t> IdList;
    // Kind 31: the ids of the tasks in their order when the image was made.
    std::vector<int32_t> Order;
    // Field steps: the field's text before the change (dates to the minute,
    // numbers to six decimals), and its value exactly: a date's seconds, a
    // number's value and a text of it that reads back as the same value.
    std::wstring OldText;
    std::optional<TimeValue> OldDate;
    std::optional<double> OldValue;
    std::wstring ExactText;
    // Outline steps: one text per item in collection order, "+" for a
    // collapsed item followed by its outline code.
    std::vector<std::wstring> Outline;
    // Field steps of a task's place: the task's start and finish positions,
    // which a change of place may reset.
    std::vector<double> Positions;
    // Change stamps when the step was recorded: each project's summary
    // task's (an edit of a task stamps its project's summary, which no image
    // of the task holds) and the target element's (a field step writes the
    // old value again, which stamps it anew, and a task's state image holds
    // its items without its record). An apply exchanges them too.
    struct Stamp {
        TimeValue Changed = 0;
        std::wstring ChangedBy;
    };
    std::vector<Stamp> SummaryStamps;
    std::optional<Stamp> TargetStamp;
    // A group's parts, in the order they were declared.
    std::vector<std::unique_ptr<CUndo>> Parts;

    bool HasImage() const { return !Image.empty(); }
    // Takes the state of a capture of the same target, keeping its caption.
    void TakeOver(CUndo& capture);

    // The image of `state` (deflated at `level`), and the state of an image.
    // A damaged image, or one whose raw length passes `limit`, gives false.
    static std::vector<uint8_t> Pack(const std::vector<uint8_t>& state, int level);
    static bool Unpack(const std::vector<uint8_t>& image, std::vector<uint8_t>& state, uint64_t limit);
    // The deflate level of step images: they never leave memory, so speed
    // counts for more than size.
    static constexpr int kLevel = 1;
};

}  // namespace lumora
