// Where the program finds and keeps its files, after the XDG base directory
// rules: the user's settings under $XDG_CONFIG_HOME, the common data folder
// under $XDG_DATA_HOME, the log under $XDG_STATE_HOME, machine-wide values
// under /etc. Folder texts end in a slash.
#pragma once

#include <string>

namespace lumora {

struct AppFolders {
    // The program file.
    std::wstring ModulePath;
    // The folder of the files that come with the program: the defaults
    // settings file, the user files and the language tables.
    std::wstring ProgramFolder;
    // $XDG_CONFIG_HOME/KarvoLumora/: the user's settings and secret key.
    std::wstring UserConfigFolder;
    // /etc/KarvoLumora/: the machine-wide values.
    std::wstring MachineConfigFolder;
    // $XDG_DATA_HOME/KarvoLumora/: the root of the common data folder when
    // the settings name none.
    std::wstring DataRoot;
    // $XDG_STATE_HOME/KarvoLumora/: the log file.
    std::wstring StateFolder;

    std::wstring UserSettingsFile() const { return UserConfigFolder + L"Settings.bin"; }
    std::wstring DefaultsSettingsFile() const { return ProgramFolder + L"Settings.bin"; }
    std::wstring MachineSettingsFile() const { return MachineConfigFolder + L"Settings.bin"; }

    // The folders of this process's environment. The program folder is the
    // program file's folder when it holds the program's files ("lang"), else
    // `fallbackProgramFolder`.
    static AppFolders FromEnvironment(const std::wstring& fallbackProgramFolder = std::wstring());
};

// A base directory variable: its value when it is an absolute path, else
// $HOME followed by `homeRelative`.
std::wstring XdgFolder(const char* variable, const wchar_t* homeRelative);
// The program file of this process.
std::wstring ModuleFilePath();
// Appends a slash when the text does not end in one; an empty text stays.
std::wstring WithSlash(std::wstring folder);

}  // namespace lumora
