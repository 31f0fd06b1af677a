// The check list of elements: moves and turning round keep each entry's
// check mark and element; the checked elements come in list order.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <string>

#include "GuiTestEnvironment.h"
#include "views/controls/VexoCheckListBox.h"

namespace lumora::test {
namespace {

// The list as "text:element:mark" entries, top to bottom.
std::vector<std::string> Entries(const CVexoCheckListBox& list, const std::vector<int>& elements) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        const void* e = list.GetClientData(i);
        int k = -1;
        for (size_t j = 0; j < elements.size(); ++j)
            if (e == &elements[j]) k = static_cast<int>(j);
        out.push_back(list.GetString(i).ToStdString() + ":" + std::to_string(k) + ":" + (list.IsChecked(i) ? "x" : "-"));
    }
    return out;
}

TEST(CheckListBox, MovesAndReversalCarryMarksAndElementsAndTheCheckedComeInOrder) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(300, 300));
    auto* list = new CVexoCheckListBox(frame, wxID_ANY, wxSize(240, 200));
    std::vector<int> elements = {10, 11, 12};
    struct Step {
        const char* what;
        int select;  // -1: none
        int move;    // 0: reverse
        std::vector<std::string> after;
    };
    const Step steps[] = {
        {"the first up: nothing", 0, -1, {"none:-1:x", "A:0:-", "B:1:x", "C:2:-"}},
        {"the last down: nothing", 3, +1, {"none:-1:x", "A:0:-", "B:1:x", "C:2:-"}},
        {"no selection: nothing", -1, +1, {"none:-1:x", "A:0:-", "B:1:x", "C:2:-"}},
        {"B up", 2, -1, {"none:-1:x", "B:1:x", "A:0:-", "C:2:-"}},
        {"none down", 0, +1, {"B:1:x", "none:-1:x", "A:0:-", "C:2:-"}},
        {"reversed", 1, 0, {"C:2:-", "A:0:-", "none:-1:x", "B:1:x"}},
    };
    list->AppendChecked("none", nullptr, true);
    list->AppendChecked("A", &elements[0], false);
    list->AppendChecked("B", &elements[1], true);
    list->AppendChecked("C", &elements[2], false);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        list->SetSelection(s.select);
        if (s.move) list->MoveSelected(s.move);
        else list->Reverse();
        EXPECT_EQ(Entries(*list, elements), s.after);
        if (s.move && s.select >= 0) {
            const int to = s.select + s.move;
            const bool moved = to >= 0 && to < static_cast<int>(list->GetCount());
            EXPECT_EQ(list->GetSelection(), moved ? to : s.select) << "the moved entry stays selected";
        }
    }
    EXPECT_EQ(list->CheckedElements(), (std::vector<void*>{nullptr, &elements[1]}));
    frame->Destroy();
}

}  // namespace
}  // namespace lumora::test
