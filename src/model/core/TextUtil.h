// Shared text helpers: typed numbers and yes/no texts, string lists, paths,
// the user and system names, and two distances of hit testing.
//
// Paths accept both "\" and "/" as separators; a result that ends in a
// separator uses the one the path itself uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

class CArchive;
class CVexoArchive;

// --- Numbers and booleans as text ---

// The one way in which typed numbers are read: both decimal marks are
// accepted and, unless the storage text switch is on, the letters t/k, M,
// Mrd and m scale the number.
double TextToDouble(const std::wstring& text);
bool TextToBool(const std::wstring& text);
std::wstring BoolToText(bool value);
// "%g", or a plain decimal without exponent for very large or small values.
void NumberToText(double value, std::wstring& text);
// "%.*f" with the decimals.
void NumberToTextFixed(double value, int decimals, std::wstring& text);
// The trimmed text is an optional sign, digits and an optional fraction of
// "." and digits (an empty text and a lone sign count).
bool IsNumericText(const std::wstring& text);
// Lower case with a capital at the start and after ".", "!", "?" and ":".
void SentenceCase(std::wstring& text);

// --- String lists ---

// The program's string list: the separator it was split with and the text it
// was split from.
class CSortStringArray : public std::vector<std::wstring> {
public:
    CSortStringArray() = default;
    // Splits at ";"; empty parts are skipped, and a text without ";" is the
    // only element (also when it is empty).
    explicit CSortStringArray(const std::wstring& text);
    virtual ~CSortStringArray() = default;
    // The elements in the class library's string-array form.
    virtual void Serialize(CArchive& ar);

    std::wstring Separator;
    std::wstring Source;
};

using StringList = std::vector<std::wstring>;

void SplitList(CSortStringArray& list, const std::wstring& text, const std::wstring& separator, bool keepEmpty);
// Ascending, ignoring case; equal elements keep their order.
void SortNoCase(StringList& list);
int FindNoCase(const StringList& list, const std::wstring& text);
void JoinList(const StringList& list, std::wstring& text);
// Whether the text's separated parts and the list have an element in common.
bool StringListMatch(const CSortStringArray& list, const std::wstring& text);
// Appends the text when no element equals it (ignoring case): its index,
// else -1.
int FindInStringArray(StringList& list, const std::wstring& text);
// Inserts before the first element that compares above the text
// (numerically or ignoring case): the index, or -1 when an equal one exists.
int InsertSorted(StringList& list, const std::wstring& text, bool numeric);
// The second of the line-feed separated parts, when there are several
// (respectively exactly two); string 34578 with the same rule.
void SecondPart(std::wstring& text);
void SecondPartOfTwo(std::wstring& text);
void LoadSecondPart(std::wstring& text);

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
// The index of the first element equal to the value; -1 when none is.
int FindInUIntArray(const std::vector<uint32_t>& array, uint32_t value);

// --- Paths ---

// True unless the file system reports that nothing is there.
bool FileExists(const std::wstring& path);
// An existing folder; one trailing separator is ignored.
bool IsDirectory(const std::wstring& path);
// Replaces + < > | * ? : / \ by "_".
void SanitizeFileName(std::wstring& text);
std::wstring FileName(const std::wstring& path, bool withExtension);
// The extension with its dot; empty when the name has none.
std::wstring FileExtension(const std::wstring& path);
// Drive and folders with a trailing separator; empty without a folder.
std::wstring FolderOfPath(const std::wstring& path);
// The path with the extension (which brings its own dot) in place of its own.
std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension);
// The name of a document's lock file: Site.vxd has Site.$vxd$.
std::wstring FileExtensionTag(const std::wstring& path);
void RemoveTrailingBackslash(std::wstring& text);
// Copies a folder tree; files named in `names` only where the target has no
// such file yet, other files never over an existing one. Each copy is
// logged.
void CopyFolder(const std::wstring& source, const std::wstring& target, const StringList& names);

// --- Environment ---

// The name of the process's user (read once).
std::wstring UserName();
void UserName(std::wstring& text);
// The features that this test once guarded exist on every supported system.
bool IsWindows7OrLater();
// A short tag of the operating system for the names of requested files:
// "linux" and the kernel's major and minor version ("linux6.1").
void WindowsVersionTag(std::wstring& text);

// --- Geometry ---

struct CPointI {
    int x = 0;
    int y = 0;
};
struct CPointD {
    double x = 0;
    double y = 0;
};
double PointDistance(CPointI a, CPointI b);
// The distance of p from the line through a and b, and from the segment
// (the nearer end point when the foot of the perpendicular lies outside).
void SegmentGeometry(CPointD p, CPointD a, CPointD b, double& segmentDistance, double& lineDistance);

}  // namespace lumora
