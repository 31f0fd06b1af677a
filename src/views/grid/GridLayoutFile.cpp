#include "views/grid/GridLayoutFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/FilePath.h"
#include "platform/Text.h"
#include "views/grid/GridLayout.h"

namespace lumora {

namespace {

constexpr uint8_t kSignature[8] = {'K', 'L', 'T', 'B', 'L', '\r', '\n', 0x1A};
constexpr size_t kHeaderBytes = sizeof(kSignature) + 4;

void SerializeItems(CVexoArchive& ar, GridLayoutImage& fills, CGridLayout& layout) {
    fills.Background.SerializeStyle(ar);
    fills.HeaderFill.SerializeStyle(ar);
    fills.SecondFill.SerializeStyle(ar);
    layout.Serialize(ar);
}

}  // namespace

bool IsSelfContainedLayoutImage(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= kHeaderBytes && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

void WriteGridLayoutImage(std::vector<uint8_t>& out, GridLayoutImage& fills, CGridLayout& layout) {
    CVexoArchive ar;
    ar.SetRevision(CVexoVersion::CurrentRevision);
    ar.LinkAllToSelf();
    SerializeItems(ar, fills, layout);
    out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
    const int32_t revision = CVexoVersion::CurrentRevision;
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(revision) >> (8 * k)));
    const std::vector<uint8_t>& body = ar.Bytes();
    out.insert(out.end(), body.begin(), body.end());
}

void ReadGridLayoutImage(const std::vector<uint8_t>& bytes, GridLayoutImage& fills, CGridLayout& layout) {
    if (IsSelfContainedLayoutImage(bytes)) {
        uint32_t revision = 0;
        for (int k = 0; k < 4; ++k) revision |= static_cast<uint32_t>(bytes[sizeof(kSignature) + k]) << (8 * k);
        if (revision < 1 || revision > static_cast<uint32_t>(CVexoVersion::CurrentRevision))
            throw CArchiveException(CArchiveException::badSchema,
                                    "the table layout was written by a newer version of the program");
        CVexoArchive ar(bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes);
        ar.SetRevision(static_cast<int32_t>(revision));
        ar.LinkAllToSelf();
        SerializeItems(ar, fills, layout);
        return;
    }
    // The older form: written at the current revision without revision parts.
    CVexoArchive ar(bytes.data(), bytes.size());
    ar.SetRevision(CVexoVersion::CurrentRevision);
    SerializeItems(ar, fills, layout);
}

void SaveGridLayoutFile(const std::wstring& path, GridLayoutImage& fills, CGridLayout& layout) {
    std::vector<uint8_t> bytes;
    WriteGridLayoutImage(bytes, fills, layout);
    const std::filesystem::path target = PathOf(path);
    std::filesystem::path temp = target;
    temp += ".part";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw CFileException(errno == ENOENT ? CFileException::badPath : CFileException::accessDenied, path);
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw CFileException(CFileException::hardIO, path);
    }
}

void LoadGridLayoutFile(const std::wstring& path, GridLayoutImage& fills, CGridLayout& layout) {
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) throw CFileException(CFileException::fileNotFound, path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw CFileException(CFileException::hardIO, path);
    ReadGridLayoutImage(bytes, fills, layout);
}

}  // namespace lumora
