// Snapshots: named copies of the document's collections and projects kept
// inside the document, to switch to, switch back from and delete.
//
// A snapshot holds the eight images of one snapshot pass. A restore checks
// every image whole before it touches the document, and keeps an image of
// the document to put back should the load fail all the same.
#include <zlib.h>

#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "platform/Exceptions.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

constexpr int kNameQuestion = 862;
constexpr int kDamagedSnapshot = 62152;
// The tag that heads the state images; a restore never reads it.
constexpr wchar_t kSnapshotTag[] = L"Karvo Lumora state image 1.0                            ";
// zlib deflates at most about 1032 to 1: a raw length beyond that for the
// stored bytes is damage, refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;

CVexoSnapShot::Image Deflate(const std::vector<uint8_t>& raw) {
    CVexoSnapShot::Image image;
    if (raw.empty()) return image;
    if (raw.size() > CVexoDoc::kMaxImageBytes) throw CFileException(CFileException::diskFull, L"snapshot");
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    image.Bytes.resize(packed);
    if (compress(image.Bytes.data(), &packed, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        throw std::bad_alloc();
    image.Bytes.resize(packed);
    image.RawLength = static_cast<uint32_t>(raw.size());
    return image;
}

// The image's bytes inflated to exactly its raw length; false when the
// image is damaged.
bool Inflate(const CVexoSnapShot::Image& image, std::vector<uint8_t>& raw) {
    raw.clear();
    if (image.Bytes.empty()) return image.RawLength == 0;
    if (image.RawLength == 0 || image.RawLength > CVexoDoc::kMaxImageBytes ||
        image.RawLength > image.Bytes.size() * kMaxInflateRatio + 64)
        return false;
    raw.resize(image.RawLength);
    uLongf made = image.RawLength;
    if (uncompress(raw.data(), &made, image.Bytes.data(), static_cast<uLong>(image.Bytes.size())) != Z_OK ||
        made != image.RawLength) {
        raw.clear();
        return false;
    }
    return true;
}

}  // namespace

bool CVexoDoc::AddSnapshot() {
    if (MultiProject) return false;
    auto snapshot = std::make_unique<CVexoSnapShot>();
    std::wstring name = L"(" + TIME::Format(snapshot->Time, L"%d.%m.%y %H:%M") + L")";
    if (!AskText(LoadResString(kNameQuestion), name)) return false;
    snapshot->Name = name;
    Snapshots.push_back(std::move(snapshot));
    CurrentSnapshot = static_cast<int32_t>(Snapshots.size()) - 1;
    StoreSnapshot(CurrentSnapshot);
    SettingsChanged = true;
    return true;
}

void CVexoDoc::StoreSnapshot(int index) {
    if (MultiProject || index < 0 || index >= static_cast<int>(Snapshots.size())) return;
    CVexoSnapShot& snapshot = *Snapshots[static_cast<size_t>(index)];
    // The images are read back by this program only: always its own layout.
    ValueGuard<int> revision(SaveAsRevision, 0);
    auto set = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
    set->SetDocument(this);
    {
        ValueGuard<bool> image(SnapshotImage, true);
        SerializeDocument(set->Main());
    }
    set->Stream(CVexoArchive::Rev275) << std::wstring_view(kSnapshotTag);
    CVexoSnapShot::Image main = Deflate(set->Main().Bytes());
    std::array<CVexoSnapShot::Image, 7> streams;
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) streams[static_cast<size_t>(k)] = Deflate(set->Stream(k).Bytes());
    snapshot.MainImage = std::move(main);
    snapshot.RevisionImages = std::move(streams);
    SettingsChanged = true;
}

bool CVexoDoc::RestoreSnapshot(int index) {
    if (MultiProject || index < 0 || index >= static_cast<int>(Snapshots.size())) return false;
    const CVexoSnapShot& snapshot = *Snapshots[static_cast<size_t>(index)];
    const std::wstring name = snapshot.Name;
    auto refuse = [&] {
        const std::wstring text = Format(LoadResString(kDamagedSnapshot), name);
        WriteLog(text);
        ShowMessageBar(text);
        return false;
    };
    // Every image whole before anything changes.
    std::vector<uint8_t> main;
    std::array<std::optional<std::vector<uint8_t>>, CVexoArchive::kLinkCount> streams;
    if (snapshot.MainImage.Bytes.empty() || !Inflate(snapshot.MainImage, main)) return refuse();
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) {
        const CVexoSnapShot::Image& image = snapshot.RevisionImages[static_cast<size_t>(k)];
        if (image.Bytes.empty()) {
            if (image.RawLength != 0) return refuse();
            continue;
        }
        std::vector<uint8_t> raw;
        if (!Inflate(image, raw)) return refuse();
        streams[static_cast<size_t>(k)] = std::move(raw);
    }

    CProject* current = GetProject(-1);
    CFieldSettingsRecord fields;
    if (current) current->SaveFieldSettings(fields);
    const bool loaded = LoadOrKeep([&] {
        auto set = CVexoArchiveSet::ForLoad(std::move(main), std::move(streams), CVexoVersion::CurrentRevision);
        set->SetDocument(this);
        ValueGuard<bool> image(SnapshotImage, true);
        ValueGuard<bool> replace(ReplaceProjects, true);
        ValueGuard<bool> quiet(BulkOperation, true);
        ClearContents(true);
        SerializeDocument(set->Main());
    });
    // Refused: the document as it was, its snapshot list and index included.
    if (!loaded) return refuse();
    if (CProject* first = GetProject(-1)) first->RestoreFieldSettings(fields);
    if (CProject* first = GetProject(0)) first->SortByOutline(&first->Tasks);
    SetRecalcFlag();
    RefreshProperties();
    ClearUndoStack();
    RecalcAll();
    return true;
}

bool CVexoDoc::SelectSnapshot(int index) {
    if (MultiProject || index < 0 || index >= static_cast<int>(Snapshots.size())) return false;
    const int32_t previous = CurrentSnapshot;
    if (index != CurrentSnapshot) StoreSnapshot(CurrentSnapshot);
    CurrentSnapshot = index;
    const bool restored = RestoreSnapshot(index);
    if (!restored) CurrentSnapshot = previous;
    SetRecalcFlag();
    RefreshAfterChange(0, nullptr, 0);
    return restored;
}

void CVexoDoc::DeleteSnapshot(int index) {
    if (MultiProject || index < 0 || index >= static_cast<int>(Snapshots.size())) return;
    Snapshots.erase(Snapshots.begin() + index);
    SettingsChanged = true;
    if (index == CurrentSnapshot) {
        const int count = static_cast<int>(Snapshots.size());
        CurrentSnapshot = index < count ? index : count - 1;
        if (CurrentSnapshot >= 0) RestoreSnapshot(CurrentSnapshot);
    } else if (index < CurrentSnapshot) {
        --CurrentSnapshot;
    }
    SetRecalcFlag();
    RefreshAfterChange(0, nullptr, 0);
}

}  // namespace lumora
