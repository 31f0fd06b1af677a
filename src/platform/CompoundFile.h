// Compound files (OLE2 structured storage): a root storage holding named
// streams and child storages. Reading takes a file or bytes in memory;
// writing builds the whole file in memory and then writes it to its target
// in one piece, so that an existing file is replaced only by a complete new
// one. Nothing outside this layer talks to the library underneath.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// A storage opened for reading. Damaged or foreign files raise
// CFileException (invalidFile) when opened; a stream whose bytes cannot be
// read raises CFileException (hardIO).
class CCompoundReader {
public:
    ~CCompoundReader();
    CCompoundReader(const CCompoundReader&) = delete;
    CCompoundReader& operator=(const CCompoundReader&) = delete;

    // A file that cannot be read raises CFileException with the cause of the
    // failure; a file that is not a compound file raises invalidFile.
    static std::unique_ptr<CCompoundReader> OpenFile(const std::wstring& path);
    static std::unique_ptr<CCompoundReader> OpenMemory(std::vector<uint8_t> bytes);
    // Whether the bytes begin with the compound-file signature.
    static bool HasSignature(const uint8_t* data, size_t size);

    // The names of the streams and storages directly below this storage.
    std::vector<std::wstring> ListNames() const;
    bool HasStream(const std::wstring& name) const;
    bool HasStorage(const std::wstring& name) const;
    // The size of a stream; -1 when there is no stream of that name.
    int64_t StreamSize(const std::wstring& name) const;
    // The whole stream; nothing when there is no stream of that name. A
    // stream larger than `maxBytes` raises CFileException (invalidFile)
    // before anything is allocated for it.
    std::optional<std::vector<uint8_t>> ReadStream(const std::wstring& name, size_t maxBytes) const;
    // A child storage; null when there is none of that name.
    std::unique_ptr<CCompoundReader> OpenStorage(const std::wstring& name) const;

private:
    struct Impl;
    explicit CCompoundReader(std::shared_ptr<Impl> root, void* infile);
    std::shared_ptr<Impl> m_root;  // keeps the bytes and the root alive
    void* m_infile;                // this storage, one reference held
};

// A storage being built. Streams and storages keep the order in which they
// were added.
class CCompoundWriter {
public:
    CCompoundWriter();
    ~CCompoundWriter();
    CCompoundWriter(const CCompoundWriter&) = delete;
    CCompoundWriter& operator=(const CCompoundWriter&) = delete;

    // Adds a stream, or replaces the bytes of a stream added before.
    void SetStream(const std::wstring& name, std::vector<uint8_t> bytes);
    // A child storage, created on first use.
    CCompoundWriter& Storage(const std::wstring& name);

    // The complete compound file. Raises CFileException when it cannot be
    // built.
    std::vector<uint8_t> ToBytes() const;
    // Writes the complete compound file to `path`: into a temporary file in
    // the same folder, flushed and closed, then renamed over the old file;
    // the old file is never opened for writing. A step that fails with an
    // error that can pass (interrupted, network, busy) is tried again, up to
    // `maxAttempts` times in all. Answers the number of attempts used; a
    // failure raises CFileException with the system's error code, and the
    // old file is left as it was.
    int CommitToFile(const std::wstring& path, int maxAttempts = 3) const;

private:
    struct Node;
    std::unique_ptr<Node> m_root;
    Node* m_node;  // this storage within the tree
    std::vector<std::unique_ptr<CCompoundWriter>> m_children;
    explicit CCompoundWriter(Node* node);
};

// Writes bytes to `path` the way CommitToFile does.
int WriteFileReplacing(const std::wstring& path, const std::vector<uint8_t>& bytes, int maxAttempts = 3);

// Removes the temporary files that saves of `path` left behind when they
// were ended in their write window (".<name>.XXXXXX" beside the file), and
// answers how many. Only for a caller that holds the file's lock: no live
// save of another process can then be writing one.
int RemoveSaveLeftovers(const std::wstring& path);

// Tests only: called before each attempt of WriteFileReplacing with the
// attempt number (1, 2, ...); a non-zero answer is taken as the system
// error of that attempt. Null removes the hook.
void SetFileCommitFault(std::function<int(int attempt)> hook);

}  // namespace lumora
