#include "platform/Exceptions.h"

#include "platform/Text.h"

namespace lumora {

std::string CArchiveException::DescribeCause(Cause cause) {
    switch (cause) {
        case readOnly: return "archive is loading and cannot store";
        case endOfFile: return "unexpected end of archive";
        case writeOnly: return "archive is storing and cannot load";
        case badIndex: return "bad index in archive";
        case badClass: return "unknown class in archive";
        case badSchema: return "unknown record form in archive";
        case badCount: return "count or length beyond the data in archive";
        default: return "archive error";
    }
}

namespace {
std::string DescribeFile(CFileException::Cause cause, const std::wstring& path) {
    const char* what = "file error";
    switch (cause) {
        case CFileException::fileNotFound: what = "file not found"; break;
        case CFileException::badPath: what = "bad path"; break;
        case CFileException::accessDenied: what = "access denied"; break;
        case CFileException::invalidFile: what = "invalid file"; break;
        case CFileException::sharingViolation: what = "file is in use"; break;
        case CFileException::lockViolation: what = "file is locked"; break;
        case CFileException::diskFull: what = "disk full"; break;
        case CFileException::endOfFile: what = "unexpected end of file"; break;
        case CFileException::hardIO: what = "input/output error"; break;
        case CFileException::fileTooLarge: what = "file too large"; break;
        default: break;
    }
    std::string s = what;
    if (!path.empty()) s += ": " + ToUtf8(path);
    return s;
}
}  // namespace

CFileException::CFileException(Cause cause, const std::wstring& path)
    : CException(DescribeFile(cause, path)), m_cause(cause), m_path(path) {}

}  // namespace lumora
