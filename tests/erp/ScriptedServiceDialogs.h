// The service's dialogs for tests: each question is recorded and answered
// from a queue; an empty queue cancels. Installed while it lives.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "erp/ServiceDialogs.h"

namespace lumora::test {

class ScriptedServiceDialogs : public erp::IServiceDialogs {
public:
    struct LoginAnswer {
        bool ok = true;
        std::wstring user, password;
    };
    struct LoginAsked {
        std::wstring caption, user, password;
    };
    struct ListAsked {
        std::wstring caption;
        std::vector<std::wstring> names, keys;
    };

    ScriptedServiceDialogs() { erp::SetServiceDialogs(this); }
    ~ScriptedServiceDialogs() override { erp::SetServiceDialogs(nullptr); }

    void PushLogin(const std::wstring& user, const std::wstring& password) { logins.push_back({true, user, password}); }
    void PushLoginCancel() { logins.push_back({false, {}, {}}); }
    void PushRow(int row) { rows.push_back(row); }

    bool Login(const std::wstring& caption, std::wstring& user, std::wstring& password) override {
        loginsAsked.push_back({caption, user, password});
        if (logins.empty()) return false;
        LoginAnswer a = logins.front();
        logins.pop_front();
        if (!a.ok) return false;
        user = a.user;
        password = a.password;
        return true;
    }
    int ChooseRow(const std::wstring& caption, const std::vector<std::wstring>& names,
                  const std::vector<std::wstring>& keys) override {
        listsAsked.push_back({caption, names, keys});
        if (rows.empty()) return -1;
        const int row = rows.front();
        rows.pop_front();
        return row;
    }

    std::deque<LoginAnswer> logins;
    std::deque<int> rows;
    std::vector<LoginAsked> loginsAsked;
    std::vector<ListAsked> listsAsked;
};

}  // namespace lumora::test
