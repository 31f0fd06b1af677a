// The message host of the program's windows: message boxes and questions
// shown as dialogs over the active window.
#pragma once

#include <memory>

#include "platform/Messages.h"

class wxProgressDialog;

namespace lumora {

class CWxMessageHost : public IMessageHost {
public:
    MessageReply Show(const MessageRequest& request) override;
    bool IsShiftDown() override;
    bool IsAltDown() override;
    bool IsCtrlDown() override;
    // A modal progress dialog over the active window, with a button that
    // asks the pass to stop.
    void BeginProgress(const std::wstring& text) override;
    bool UpdateProgress(uint64_t done, uint64_t total) override;
    void EndProgress() override;

    CWxMessageHost();
    ~CWxMessageHost() override;

private:
    std::unique_ptr<wxProgressDialog> m_progress;
};

}  // namespace lumora
