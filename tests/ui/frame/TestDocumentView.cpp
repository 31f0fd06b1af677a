// The frame fixture's task lookup, out of line (see TestDocumentView.h).
#include "TestDocumentView.h"

#include "model/schedule/tasks/TaskReads.h"

namespace lumora::test {

std::vector<CTask*> TasksNamed(CVexoDoc& doc, const std::vector<std::wstring>& names) {
    std::vector<CTask*> out;
    CTaskArray& list = doc.GetProject(0)->Tasks;
    for (const std::wstring& name : names)
        for (int i = 0; i < list.GetSize(); ++i)
            if (auto* t = AsTask(list.GetAt(i)); t && TaskName(*t) == name) {
                out.push_back(t);
                break;
            }
    return out;
}

}  // namespace lumora::test
