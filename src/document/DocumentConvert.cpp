// Document files that are not compound files: early program versions wrote
// the main stream alone. Such a file is read as a compound file whose
// "Contents" stream holds the file's bytes, and the next save writes it as
// a compound file in its place.
#include <filesystem>
#include <fstream>

#include "document/VexoDoc.h"
#include "platform/FilePath.h"
#include "platform/CompoundFile.h"
#include "platform/Exceptions.h"

namespace lumora {

std::unique_ptr<CCompoundReader> CVexoDoc::OpenStorage(const std::wstring& path) {
    namespace fs = std::filesystem;
    std::ifstream in(PathOf(path), std::ios::binary);
    uint8_t head[512] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto got = static_cast<size_t>(in.gcount());
    // A compound file, or a file that cannot be read: the storage's own
    // open tells which error it is.
    if (!in.is_open() || CCompoundReader::HasSignature(head, got)) return CCompoundReader::OpenFile(path);
    std::error_code ec;
    const uintmax_t size = fs::file_size(PathOf(path), ec);
    if (ec || !fs::is_regular_file(PathOf(path), ec)) return CCompoundReader::OpenFile(path);
    // The stream's limit holds here too: nothing larger is read.
    if (size > kMaxImageBytes + 16 + 4096) throw CFileException(CFileException::invalidFile, path);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.clear();
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<uintmax_t>(in.gcount()) != size) throw CFileException(CFileException::hardIO, path);
    CCompoundWriter converted;
    converted.SetStream(L"Contents", std::move(bytes));
    return CCompoundReader::OpenMemory(converted.ToBytes());
}

}  // namespace lumora
