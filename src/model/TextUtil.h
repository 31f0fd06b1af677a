// Shared text helpers: typed numbers and yes/no texts, string lists, paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

class CVexoArchive;

// The one way in which typed numbers are read: both decimal marks are
// accepted and, unless the storage text switch is on, the letters t/k, M,
// Mrd and m scale the number.
double TextToDouble(const std::wstring& text);
bool TextToBool(const std::wstring& text);
std::wstring BoolToText(bool value);

// Array of unsigned integers with the archive form: i32 count, then the
// values.
class CVexoUIntArray : public std::vector<uint32_t> {
public:
    using std::vector<uint32_t>::vector;
    virtual ~CVexoUIntArray() = default;
    bool ContainsValue(uint32_t v) const;
    void Serialize(CVexoArchive& ar);
};

class CVexoIntArray : public std::vector<int32_t> {
public:
    using std::vector<int32_t>::vector;
    virtual ~CVexoIntArray() = default;
    void Serialize(CVexoArchive& ar);
};

// Appends the value when it is not in the array; answers whether it was.
bool AddUniqueUInt(CVexoUIntArray& array, uint32_t value);

// The name of the process's user.
std::wstring UserName();

}  // namespace lumora
