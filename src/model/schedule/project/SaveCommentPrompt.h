// The question through which a project that asks for a save comment shows
// it for editing when it is saved. The application installs its dialog;
// without one nothing is asked and the comment stays.
#pragma once

#include <functional>
#include <string>

namespace lumora {

// False for Cancel; else `comment` is the edited text.
using SaveCommentPrompt = std::function<bool(std::wstring& comment)>;
void SetSaveCommentPrompt(SaveCommentPrompt prompt);
// Asks through the installed prompt; false when none is installed or the
// edit was cancelled (the comment is then left as it was).
bool AskSaveCommentText(std::wstring& comment);

}  // namespace lumora
