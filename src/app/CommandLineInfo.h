// The program's command line: the class library's parameters (document
// name, shell command, embedding and automation) and the program's own
// switches (layout reset, save path, named project values, procurement
// start).
#pragma once

#include <string>
#include <vector>

#include "model/records/BaseData.h"

namespace lumora {

class CVexoApp;

class CVexoCommandLineInfo {
public:
    enum class Shell { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing };

    // `app` receives the reset request and the procurement start; without
    // one those switches are not taken.
    explicit CVexoCommandLineInfo(CVexoApp* app = nullptr) : m_app(app) {}

    // Parses the arguments after the program's name, in order.
    void ParseCommandLine(const std::vector<std::wstring>& args);
    // One parameter, without its leading "/" or "-" (flag set when it had
    // one).
    void ParseParam(const std::wstring& param, bool flag, bool last);

    // The values that start-up uses.
    std::wstring m_strFileName;
    Shell m_nShellCommand = Shell::FileNew;
    std::wstring m_strPrinterName, m_strDriverName, m_strPortName;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    bool m_bResetLayout = false;
    bool m_bKelvatoriCode = false;
    std::vector<StringData> NamedValues;
    std::wstring SavePath;

    // A switch that start-up does not support here (print, DDE, register,
    // embedding): its text for the message.
    std::wstring UnsupportedSwitch;

private:
    void ParseParamFlag(const std::wstring& param);
    void ParseParamNotFlag(const std::wstring& param);
    void ParseLast(bool last);

    CVexoApp* m_app;
};

// The name after "Cfg=" when it is a plain file name (no folder, not "." or
// ".."); empty otherwise.
// Whether an argument that starts with "/" is a file's absolute path rather
// than a switch.
bool IsAbsolutePathArgument(const std::wstring& arg);

std::wstring PlainConfigName(const std::wstring& documentName);

}  // namespace lumora
