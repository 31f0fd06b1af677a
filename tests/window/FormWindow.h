// What the form window tests share: the probe's picture of a part's form
// and the sample with the task form of the program's forms file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/records/FormControl.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {

struct FormControlInfo {
    int index = 0, kind = 0, field = 0;
    Rect rect;
    std::string value;
    bool selected = false;
};

struct FormState {
    bool shown = false;
    int page = 0, current = -1;
    bool editing = false, design = false, snap = false, multi = false;
    // The kind and hatch of the form's area style (its information band).
    int areaKind = -1, areaHatch = -1;
    std::string element;
    std::vector<Rect> tabs;
    Rect rect;
    std::vector<FormControlInfo> controls;
    std::map<int, Rect> buttons;
    bool editor = false, editorFocus = false;
    Rect editorRect;
    std::string editorText;
};

// The text of a quoted field `key="..."` of a probe line.
inline std::string QuotedAfter(const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "=\"");
    if (at == std::string::npos) return {};
    std::string out;
    for (size_t i = at + key.size() + 2; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            out += line[++i];
            continue;
        }
        if (line[i] == '"') break;
        out += line[i];
    }
    return out;
}

// The probe's picture of a form: "form N" a view part's, "dialogform" the
// one shown in a dialog or a floating pane.
inline FormState AskFormBy(Program& lumora, const std::string& request) {
    FormState f;
    for (const std::string& line : lumora.Ask(request)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "form") {
            f.shown = line.find("shown=1") != std::string::npos;
            f.editing = line.find("editing=1") != std::string::npos;
            f.design = line.find("design=1") != std::string::npos;
            f.snap = line.find("snap=1") != std::string::npos;
            f.multi = line.find("multi=1") != std::string::npos;
            f.element = QuotedAfter(line, "element");
            if (const size_t a = line.find(" area="); a != std::string::npos)
                std::sscanf(line.c_str() + a + 6, "%d,%d", &f.areaKind, &f.areaHatch);
            const size_t c = line.find("current=");
            if (c != std::string::npos) f.current = std::atoi(line.c_str() + c + 8);
        } else if (word == "control") {
            FormControlInfo c;
            float x = 0, y = 0, w = 0, h = 0;
            in >> c.index >> c.kind >> c.field >> x >> y >> w >> h;
            c.rect = Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
            c.value = QuotedAfter(line, "value");
            c.selected = line.find("selected=1") != std::string::npos;
            f.controls.push_back(c);
        } else if (word == "tab") {
            int k = 0, active = 0;
            Rect r;
            in >> k >> active >> r.x >> r.y >> r.w >> r.h;
            f.tabs.push_back(r);
            if (active) f.page = k;
        } else if (word == "button") {
            int id = 0;
            Rect r;
            in >> id >> r.x >> r.y >> r.w >> r.h;
            f.buttons[id] = r;
        } else if (word == "editor") {
            f.editor = true;
            in >> f.editorRect.x >> f.editorRect.y >> f.editorRect.w >> f.editorRect.h;
            f.editorFocus = line.find("focus=1") != std::string::npos;
            f.editorText = QuotedAfter(line, "text");
        }
    }
    return f;
}

inline FormState AskForm(Program& lumora, int part) { return AskFormBy(lumora, "form " + std::to_string(part)); }

inline const FormControlInfo* ControlOf(const FormState& f, int field) {
    for (const FormControlInfo& c : f.controls)
        if (c.field == field) return &c;
    return nullptr;
}

// The sample saved once by the program, its first part on the tasks, with
// the task form of the program's forms file.
inline void PrepareSample(Screen& screen, const fs::path& file) {
    {
        Program first(screen, "form-first");
        ASSERT_TRUE(first.Start(file));
        ASSERT_TRUE(first.Save());
        first.Close();
    }
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    auto* view = dynamic_cast<CVexoView*>(doc->Views.empty() ? nullptr : doc->Views[0].get());
    ASSERT_NE(view, nullptr);
    CVexoViewPart* tasks = view->GetViewPart(0);
    tasks->DataType = 1;
    tasks->ViewKind = 1;
    const char* program = std::getenv("LUMORA_PROGRAM");
    ASSERT_NE(program, nullptr);
    const fs::path forms = fs::path(program).parent_path() / "User_3_5" / "Base_3_5.forms";
    ASSERT_GT(LoadFormsFile(forms.wstring(), doc->FormControls, doc->FormTabNames[1], 1), 0u) << forms;
    ASSERT_TRUE(SaveDocument(*doc, file));
}

}  // namespace lumora::test::window
