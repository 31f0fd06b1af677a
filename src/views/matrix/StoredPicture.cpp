#include "views/matrix/StoredPicture.h"

#include "platform/Archive.h"
#include "platform/Exceptions.h"

namespace lumora {

void CStoredPicture::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<uint8_t>(Present ? 1 : 0);
        if (!Present) return;
        ar << static_cast<int32_t>(Bytes.size()) << Width << Height;
        ar.Write(Bytes.data(), Bytes.size());
        return;
    }
    uint8_t present = 0;
    ar >> present;
    if (!present) return;
    int32_t n = 0, width = 0, height = 0;
    ar >> n >> width >> height;
    if (n < 0 || static_cast<size_t>(n) > ar.Remaining())
        throw CArchiveException(CArchiveException::badCount, "a picture's byte count beyond its stream");
    if (width < 0 || width > kMaxSide || height < 0 || height > kMaxSide)
        throw CArchiveException(CArchiveException::badIndex, "a picture's size outside 0 to 65535");
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    if (n > 0) ar.Read(bytes.data(), bytes.size());
    Present = true;
    Bytes = std::move(bytes);
    Width = width;
    Height = height;
}

}  // namespace lumora
