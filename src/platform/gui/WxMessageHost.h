// The message host of the program's windows: message boxes and questions
// shown as dialogs over the active window.
#pragma once

#include "platform/Messages.h"

namespace lumora {

class CWxMessageHost : public IMessageHost {
public:
    MessageReply Show(const MessageRequest& request) override;
    bool IsShiftDown() override;
    bool IsAltDown() override;
    bool IsCtrlDown() override;
};

}  // namespace lumora
