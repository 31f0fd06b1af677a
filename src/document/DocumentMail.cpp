// Sending the document's file by mail.
#include "document/VexoDoc.h"
#include "platform/Mail.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

bool CVexoDoc::OnFileSendMail() {
    if (Modified || PathName.empty()) {
        if (LoadMessageBox(34661, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) return false;
        // What is mailed is the file: a save that did not happen would send
        // an older state, or nothing.
        if (!OnFileSave() || PathName.empty()) return false;
    }
    std::wstring error;
    if (MailService().SendFile(PathName, error)) return true;
    ShowMessageBox(Format(LoadResString(34995), error), Msg::Ok | Msg::IconError);
    return false;
}

}  // namespace lumora
