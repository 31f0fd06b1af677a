// Answers every message box while it lives, remembering the texts.
#pragma once

#include <string>
#include <vector>

#include "platform/Messages.h"

namespace lumora::test {

class Messages : public IMessageHost {
public:
    Messages() : m_before(&MessageHost()) { SetMessageHost(this); }
    ~Messages() override { SetMessageHost(m_before); }
    MessageReply Show(const MessageRequest& request) override {
        Texts.push_back(request.text);
        return {};
    }
    std::vector<std::wstring> Texts;

private:
    IMessageHost* m_before;
};

}  // namespace lumora::test
