// The placeholders of texts, formulas and period expressions.
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/Text.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

std::wstring CurrentYearText() { return std::to_wstring(TIME::GetYear(TIME::Now())); }

void ReplaceUser(std::wstring& text, bool withUserName) {
    if (text.find(L"{user}") != std::wstring::npos) ReplaceAll(text, L"{user}", UserName());
    if (withUserName && text.find(L"[UserName]") != std::wstring::npos) ReplaceAll(text, L"[UserName]", UserName());
}

}  // namespace

void CProject::ExpandPlaceholders(std::wstring& text) {
    if (text.find(L'{') == std::wstring::npos) return;
    if (text.find(L"{year}") != std::wstring::npos) {
        std::wstring year = SummaryTask.Extra().Text[0];
        const long long y = LeadingInteger(year);
        if (y < 2000 || y > 3000) year = Options().CurrentYear;
        if (year.empty()) year = CurrentYearText();
        ReplaceAll(text, L"{year}", year);
    }
    ReplaceUser(text, false);
}

void CVexoData::ExpandPlaceholders(std::wstring& text, CVexoDocBase* doc) const {
    if (text.find_first_of(L"{[") == std::wstring::npos) return;
    if (text.find(L"{year}") != std::wstring::npos) {
        std::wstring year;
        if (CProject* first = doc ? doc->GetProject(-1) : nullptr) year = first->SummaryTask.Extra().Text[0];
        if (year.empty()) year = CurrentYear;
        if (year.empty()) year = CurrentYearText();
        ReplaceAll(text, L"{year}", year);
    }
    ReplaceUser(text, true);
}

}  // namespace lumora
