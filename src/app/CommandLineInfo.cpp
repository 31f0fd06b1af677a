#include "app/CommandLineInfo.h"

#include <algorithm>

#include "app/VexoApp.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace lumora {

// A switch starts with "-" or "/"; so does an absolute path, which has a
// further "/" before any "=" or ":" of a switch's value.
bool IsAbsolutePathArgument(const std::wstring& arg) {
    const size_t name = arg.find_first_of(L"=:", 1);
    const size_t slash = arg.find(L'/', 1);
    return slash != std::wstring::npos && (name == std::wstring::npos || slash < name);
}

void CVexoCommandLineInfo::ParseCommandLine(const std::vector<std::wstring>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        const bool flag = !arg.empty() && (arg[0] == L'-' || (arg[0] == L'/' && !IsAbsolutePathArgument(arg)));
        ParseParam(flag ? arg.substr(1) : arg, flag, i + 1 == args.size());
    }
}

void CVexoCommandLineInfo::ParseParam(const std::wstring& param, bool flag, bool last) {
    if (m_app && EqualsNoCase(param, L"Reset")) {
        m_bResetLayout = true;
        m_app->m_bResetLayout = true;
    }
    if (StartsWithNoCase(param, L"N=")) {
        SavePath = param.substr(2);
        std::erase(SavePath, L'"');
        ShowMessageBox(SavePath);
    }
    const bool named = StartsWithNoCase(param, L"V:");
    if (named) {
        const std::wstring rest = param.substr(2);
        std::vector<std::wstring> pieces;
        if (rest.find(L'=') != std::wstring::npos) {
            size_t start = 0;
            while (start <= rest.size()) {
                size_t end = rest.find(L'=', start);
                if (end == std::wstring::npos) end = rest.size();
                if (end > start) pieces.push_back(rest.substr(start, end - start));
                start = end + 1;
            }
        }
        if (pieces.size() == 2) NamedValues.emplace_back(pieces[0], pieces[1]);
    }
    if (m_app && !named && StartsWithNoCase(param, L"KelvatoriCode=")) {
        m_bKelvatoriCode = true;
        m_app->m_bKelvatoriCode = true;
        m_app->m_strKelvatoriCode = param.substr(14);
    }
    if (flag)
        ParseParamFlag(param);
    else
        ParseParamNotFlag(param);
    ParseLast(last);
}

void CVexoCommandLineInfo::ParseParamFlag(const std::wstring& param) {
    if (EqualsNoCase(param, L"pt")) {
        m_nShellCommand = Shell::FilePrintTo;
    } else if (EqualsNoCase(param, L"p")) {
        m_nShellCommand = Shell::FilePrint;
    } else if (EqualsNoCase(param, L"Register") || EqualsNoCase(param, L"Regserver")) {
        m_nShellCommand = Shell::AppRegister;
        UnsupportedSwitch = L"/" + param;
    } else if (EqualsNoCase(param, L"Unregister") || EqualsNoCase(param, L"Unregserver")) {
        m_nShellCommand = Shell::AppUnregister;
        UnsupportedSwitch = L"/" + param;
    } else if (EqualsNoCase(param, L"dde")) {
        m_nShellCommand = Shell::FileDDE;
        UnsupportedSwitch = L"/dde";
    } else if (EqualsNoCase(param, L"Embedding")) {
        m_bRunEmbedded = true;
        UnsupportedSwitch = L"/Embedding";
    } else if (EqualsNoCase(param, L"Automation")) {
        m_bRunAutomated = true;
        UnsupportedSwitch = L"/Automation";
    }
}

void CVexoCommandLineInfo::ParseParamNotFlag(const std::wstring& param) {
    if (m_strFileName.empty())
        m_strFileName = param;
    else if (m_nShellCommand == Shell::FilePrintTo && m_strPrinterName.empty())
        m_strPrinterName = param;
    else if (m_nShellCommand == Shell::FilePrintTo && m_strDriverName.empty())
        m_strDriverName = param;
    else if (m_nShellCommand == Shell::FilePrintTo && m_strPortName.empty())
        m_strPortName = param;
}

void CVexoCommandLineInfo::ParseLast(bool last) {
    if (last && m_nShellCommand == Shell::FileNew && !m_strFileName.empty()) m_nShellCommand = Shell::FileOpen;
}

std::wstring PlainConfigName(const std::wstring& documentName) {
    if (!documentName.starts_with(L"Cfg=")) return std::wstring();
    const std::wstring name = documentName.substr(4);
    if (name.empty() || name == L"." || name == L".." || name.find_first_of(L"/\\") != std::wstring::npos ||
        name.find(L'\0') != std::wstring::npos)
        return std::wstring();
    return name;
}

}  // namespace lumora
