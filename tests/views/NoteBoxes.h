// The notes a chart test looks at: a project's last note and the box a
// paint gave a note.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "views/gantt/Gantt.h"

namespace lumora::test {

inline CNote* LastNoteOf(CProject& project) {
    const int n = project.Notes.GetSize();
    return n > 0 ? project.Notes.GetNote(n - 1) : nullptr;
}

inline RectF PaintedNoteBox(const std::vector<CLegendArea>& areas, CNote* note) {
    for (const CLegendArea& a : areas)
        if (a.Object == note) return a.Rect;
    ADD_FAILURE() << "the note is not painted";
    return {};
}

}  // namespace lumora::test
