// The server settings as an operation reads them, at the moment it starts:
// a copy of the options' server members, with the two forms of the user
// name.
#pragma once

#include <string>

namespace lumora {

class CVexoData;

struct QumoSettings {
    std::wstring Host, Login, Password, Domain;
    bool SaveLogin = true;
    bool UseWinLogin = true;
    bool UseProxy = false;
    std::wstring ProxyServer, ProxyPort, ProxyLogin, ProxyPassword;
    std::wstring RootCertificate;

    static QumoSettings From(const CVexoData& options);
    // The options of the running program.
    static QumoSettings Current();

    // What the session is given: the login name, or with a domain login
    // "\\domain\login".
    std::wstring SessionUserName() const;
    // What reservations are compared with: the login name, or
    // "domain\login".
    std::wstring HolderName() const;
};

}  // namespace lumora
