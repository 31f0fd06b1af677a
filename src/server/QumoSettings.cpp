#include "server/QumoSettings.h"

#include "model/options/VexoData.h"

namespace lumora {

QumoSettings QumoSettings::From(const CVexoData& o) {
    QumoSettings s;
    s.Host = o.QumoHost;
    s.Login = o.QumoLogin;
    s.Password = o.QumoPassword;
    s.Domain = o.QumoDomain;
    s.SaveLogin = o.QumoSaveLogin;
    s.UseWinLogin = o.QumoUseWinLogin;
    s.UseProxy = o.QumoUseProxy;
    s.ProxyServer = o.QumoProxyServer;
    s.ProxyPort = o.QumoProxyPort;
    s.ProxyLogin = o.QumoProxyLogin;
    s.ProxyPassword = o.QumoProxyPassword;
    s.RootCertificate = o.QumoRootCertificate;
    return s;
}

QumoSettings QumoSettings::Current() { return From(Options()); }

std::wstring QumoSettings::SessionUserName() const {
    return UseWinLogin ? L"\\\\" + Domain + L"\\" + Login : Login;
}

std::wstring QumoSettings::HolderName() const { return UseWinLogin ? Domain + L"\\" + Login : Login; }

}  // namespace lumora
