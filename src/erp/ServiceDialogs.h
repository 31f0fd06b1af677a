// What the service commands ask the user beside messages: the login and the
// choice of one row of a list (a tenant, a project). The window side installs
// its dialogs; tests install a script. With nothing installed nobody can be
// asked, and every question is cancelled.
#pragma once

#include <string>
#include <vector>

namespace lumora::erp {

class IServiceDialogs {
public:
    virtual ~IServiceDialogs() = default;
    // The login dialog, opened with the user name and the password given;
    // false for Cancel (both then unchanged), else both hold what the user
    // confirmed.
    virtual bool Login(const std::wstring& caption, std::wstring& user, std::wstring& password) = 0;
    // The list dialog: the names in row order, unsorted, each with the key
    // the caller keeps beside it. Answers the chosen row, or -1 for Cancel
    // and for OK without a row.
    virtual int ChooseRow(const std::wstring& caption, const std::vector<std::wstring>& names,
                          const std::vector<std::wstring>& keys) = 0;
};

// The dialogs in use; one that cancels everything until some are installed.
IServiceDialogs& ServiceDialogs();
// Installs dialogs (not owned); null goes back to cancelling everything.
void SetServiceDialogs(IServiceDialogs* dialogs);

}  // namespace lumora::erp
