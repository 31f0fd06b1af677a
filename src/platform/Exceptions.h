// The exceptions that the model raises: a bad index or argument, a damaged or
// unreadable archive, and a file that cannot be used.
#pragma once

#include <stdexcept>
#include <string>

namespace lumora {

class CException : public std::runtime_error {
public:
    explicit CException(const std::string& what) : std::runtime_error(what) {}
};

// An index outside a list or an argument outside its domain.
class CInvalidArgException : public CException {
public:
    explicit CInvalidArgException(const std::string& what = "invalid argument") : CException(what) {}
};

class CArchiveException : public CException {
public:
    enum Cause {
        none = 0,
        genericException,
        readOnly,   // storing into an archive that is loading
        endOfFile,  // the data ended before the record did
        writeOnly,  // loading from an archive that is storing
        badIndex,
        badClass,   // a class name that no class has
        badSchema,  // a record of an unknown form
        badCount,   // a count or length beyond what remains
    };
    CArchiveException(Cause cause, const std::string& what) : CException(what), m_cause(cause) {}
    explicit CArchiveException(Cause cause) : CArchiveException(cause, DescribeCause(cause)) {}
    Cause GetCause() const { return m_cause; }
    static std::string DescribeCause(Cause cause);

private:
    Cause m_cause;
};

class CFileException : public CException {
public:
    enum Cause {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
        fileTooLarge,  // beyond the size the system allows a file
    };
    CFileException(Cause cause, const std::wstring& path, const std::string& what)
        : CException(what), m_cause(cause), m_path(path) {}
    explicit CFileException(Cause cause, const std::wstring& path = L"");
    Cause GetCause() const { return m_cause; }
    const std::wstring& GetPath() const { return m_path; }
    // The operating system's error code; -1 when the error is the program's own.
    long GetOsError() const { return m_osError; }
    void SetOsError(long code) { m_osError = code; }

private:
    Cause m_cause;
    std::wstring m_path;
    long m_osError = -1;
};

}  // namespace lumora
