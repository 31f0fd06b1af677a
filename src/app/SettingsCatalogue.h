// The settings that start-up reads in one go and that the exit writes back,
// as one table: each row names a value, its kind, its default and the member
// that holds it; rows whose value needs more than a plain copy carry their
// own reader or writer.
#pragma once

#include <vector>

namespace lumora {

class CVexoApp;

struct SettingSpec {
    enum Kind { Int, Flag, Text, Custom };
    const wchar_t* Name;
    Kind Type;
    int IntDefault;
    const wchar_t* TextDefault;
    // The member (int32_t, bool or std::wstring by the kind); null for
    // custom rows.
    void* (*Member)(CVexoApp& app);
    // Custom rows: the reader and the writer.
    void (*Read)(CVexoApp& app, const SettingSpec& row);
    void (*Write)(CVexoApp& app, const SettingSpec& row);
    // Whether the exit writes the value back.
    bool Written;
};

// The rows of the settings step of start-up, in its order.
const std::vector<SettingSpec>& SettingsCatalogue();
// The value names that the exit writes, in its order.
const std::vector<const wchar_t*>& ExitWriteOrder();

}  // namespace lumora
