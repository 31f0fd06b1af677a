// The table's date display format: a pattern built from a style, a
// separator, a weekday placement and a time part, or typed with readable
// names for its codes; and the layout and palette menu of the tool button.
#include <algorithm>
#include <string>
#include <utility>

#include "document/VexoDoc.h"
#include "platform/Text.h"
#include "model/records/BaseArray.h"
#include "platform/Resources.h"
#include "views/CommandTable.h"
#include "views/MenuModel.h"
#include "views/ValueQuestions.h"
#include "views/grid/GridBaseLayout.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kLayoutCaption = 463;
constexpr int kPatternCaption = 465;

// The codes with readable names, in the order they are replaced.
constexpr std::pair<const wchar_t*, int> kNamedCodes[] = {
    {L"%d", 34745}, {L"%b", 34747}, {L"%m", 34748}, {L"%Y", 34749}, {L"%y", 34750},
    {L"%W", 34751}, {L"%H", 34752}, {L"%M", 34753}, {L"%S", 34754},
};

// A name of the language resources, or one of our own where it has none.
std::wstring CodeName(int id, const wchar_t* code) {
    std::wstring name = LoadResString(id);
    if (name.empty()) name = std::wstring(L"{") + code + L"}";
    return name;
}

// The style of a choice command: 0 .. 17, -1 for none.
int StyleOfCommand(int id) {
    if (id >= 33503 && id <= 33517) return id - 33503;
    if (id == 34435) return 15;
    if (id == 34733) return 16;
    if (id == 34700) return 17;
    return -1;
}
}  // namespace

bool CGridTable::SetDateFormat(int style, int separator, int weekday, int time, bool redraw) {
    static const wchar_t* const kStyles[] = {L"%d.%m.%y", L"%d.%b.%Y", L"%y.%m.%d", L"%Y.%b.%d", L"%d.%m", L"%d.%b",
                                             L"%m.%y",    L"%b.%Y",    L"%W.%y",    L"%y",       L"%Y",    L"%m",
                                             L"%b",       L"%W",       L"%d",       L"%Y.%m.%d", L"%d.%m.%Y"};
    static const wchar_t* const kTimes[] = {L"", L"%H", L"%H:%M", L"%H:%M:%S"};
    if (style < 0 || style > 17) return false;
    const wchar_t* sep = DateSeparatorText(separator);
    if (style <= 16 && !sep) return false;
    const int timePart = time >= 0 && time <= 3 ? time : 0;
    std::wstring pattern;
    if (style == 17) {
        if (weekday != 0) pattern = L"%a ";
        pattern += kTimes[timePart];
    } else {
        if (weekday == 1 && style != 16) pattern = L"%a ";
        std::wstring date = kStyles[style];
        ReplaceAll(date, L".", sep);
        pattern += date;
        if (weekday == 2) pattern += L" %a";
        if (timePart > 0) pattern += std::wstring(L" ") + kTimes[timePart];
    }
    m_layout->DateText = pattern;
    m_dateFormat = pattern;
    if (Part && Part->HasPartWindow())
        if (CBaseArray* a = GetDataArray()) a->DateFormat = pattern;
    if (redraw) RedrawWithCompanion();
    return true;
}

void CGridTable::PickDisplayFormat() {
    const CGridLayout& l = *m_layout;
    SetDateFormat(l.DatePattern, l.DateSeparator, l.WeekdayPart, l.TimePart, false);
}

bool CGridTable::OnDateFormatCommand(int id) {
    if (id == 34414) return AskDatePattern();
    CGridLayout& l = *m_layout;
    const int style = StyleOfCommand(id);
    ChangeLayout(kLayoutCaption, [&] {
        if (style >= 0) l.DatePattern = style;
        else if (id >= 33519 && id <= 33526) l.DateSeparator = id - 33519;
        else if (id >= 33528 && id <= 33530) l.WeekdayPart = id - 33528;
        else if (id >= 33532 && id <= 33535) l.TimePart = id - 33532;
        SetDateFormat(l.DatePattern, l.DateSeparator, l.WeekdayPart, l.TimePart, false);
    });
    RedrawWithCompanion();
    return true;
}

std::wstring CGridTable::PatternToNames(const std::wstring& pattern) {
    std::wstring text = pattern;
    for (const auto& [code, id] : kNamedCodes) ReplaceAll(text, code, CodeName(id, code + 1));
    return text;
}

std::wstring CGridTable::NamesToPattern(const std::wstring& text) {
    std::wstring pattern = text;
    for (const auto& [code, id] : kNamedCodes) ReplaceAll(pattern, CodeName(id, code + 1), code);
    return pattern;
}

bool CGridTable::AskDatePattern() {
    CGridLayout& l = *m_layout;
    CValueQuestion question;
    question.Parent = QuestionParent();
    question.HideCheck = true;
    question.Caption = LoadResString(kPatternCaption);
    question.Prompt = question.Caption;
    question.Value = PatternToNames(l.DateText);
    const bool typed = AskValue(question);
    if (typed) {
        // A typed pattern is the layout's own: the choices no longer build it.
        l.DateText = NamesToPattern(question.Value);
        l.DatePattern = -1;
        l.DateSeparator = 0;
        l.WeekdayPart = 0;
        m_dateFormat = l.DateText;
        if (Part && Part->HasPartWindow())
            if (CBaseArray* a = GetDataArray()) a->DateFormat = l.DateText;
        RedrawWithCompanion();
    }
    SetDateFormat(l.DatePattern, l.DateSeparator, l.WeekdayPart, l.TimePart, true);
    return typed;
}

CMenuNode CGridTable::BuildLayoutMenu() {
    CMenuNode menu = LoadResMenu(433, "0");
    CMenuNode formats = LoadResMenu(493, "0/0");
    if (!formats.Items.empty()) {
        formats.Text = LoadResString(kPatternCaption);
        formats.Submenu = true;
        formats.Id = 0;
        menu.Append(std::move(formats));
    }
    // The base document's tables of this type, whose layouts it can take.
    if (CMenuNode tables = BaseLayoutMenu(*this); !tables.Items.empty()) menu.Append(std::move(tables));
    return menu;
}

}  // namespace lumora
