// Documents with content for the document tests, a description of what a
// document holds for comparisons, and a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "platform/Deflate.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {

namespace fs = std::filesystem;

// Loads inflate their images with this layout while the guard lives.
struct InflateLayout {
    explicit InflateLayout(const CZlibStreamReader::Layout& layout) : kept(CZlibStreamReader::DefaultLayout) {
        CZlibStreamReader::DefaultLayout = layout;
    }
    ~InflateLayout() { CZlibStreamReader::DefaultLayout = kept; }
    CZlibStreamReader::Layout kept;
};

// Every image inflated while it is read, through a ring of three pieces
// of 2 KiB: the reads of a pass cross the watermark all the time.
constexpr CZlibStreamReader::Layout kStreamedTiny = {0, 2048, 3};

class TempDir {
public:
    TempDir() {
        std::string t = (fs::temp_directory_path() / "lumora_doc_XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
    std::wstring File(const std::string& name) const { return (path / name).wstring(); }
    fs::path path;
};

inline std::vector<uint8_t> ReadBytes(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Three paths the loader must refuse: a text file named as a document, a
// missing file and the first half of `good`.
inline std::vector<std::wstring> UnreadableDocuments(const TempDir& dir, const std::wstring& good) {
    const std::wstring text = dir.File("Notes.vxd");
    { std::ofstream(fs::path(text)) << "not a project\n"; }
    const std::wstring cut = dir.File("Cut.vxd");
    std::vector<uint8_t> whole = ReadBytes(good);
    whole.resize(whole.size() / 2);
    WriteBytes(cut, whole);
    return {text, dir.File("Missing.vxd"), cut};
}

// The stored image of a collection or an object, as text.
template <class F>
std::wstring StoredImage(CVexoDoc& doc, F&& write) {
    auto set = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
    set->SetDocument(&doc);
    // An image of the document's own: describing a document stamps nothing.
    set->Main().UndoImageFlag = 1;
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) set->Stream(k).UndoImageFlag = 1;
    write(set->Main());
    // A length and a 64-bit hash of each archive: equal images give equal
    // texts, and the text stays short.
    std::wstring text;
    auto add = [&](const std::vector<uint8_t>& bytes) {
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
        text += std::to_wstring(bytes.size()) + L":" + std::to_wstring(h) + L"|";
    };
    add(set->Main().Bytes());
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) add(set->Stream(k).Bytes());
    return text;
}

// Everything of a document that its file holds, as text, so that two
// documents compare field by field: the members of the document itself and
// the stored images of its collections and projects.
std::wstring Describe(CVexoDoc& doc);

// A reversible cipher for the tests: bytes xor 0x5A as lower-case hex.
inline void InstallTestCipher() {
    PasswordCipher c;
    c.Encrypt = [](const std::string& plain) {
        std::string out;
        for (unsigned char ch : plain) {
            char buf[3];
            std::snprintf(buf, sizeof buf, "%02x", ch ^ 0x5A);
            out += buf;
        }
        return out;
    };
    c.Decrypt = [](const std::string& hex) {
        std::string out;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16) ^ 0x5A);
        return out;
    };
    SetPasswordCipher(c);
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { InstallTestCipher(); }
    void TearDown() override {
        SetPasswordCipher({});
        SetPasswordPrompt(nullptr);
        CVexoDoc::SaveAsRevision = 0;
    }

    // A document with something in every member that the file holds.
    static void Fill(CVexoDoc& doc) {
        CProject* p = doc.GetProject(0);
        p->Created = 1700000000;
        p->Changed = 1700003600;
        p->SetProperty(L"Owner", L"Site office");
        doc.PropertyRecord.SetProperty(L"QumoPROJID", L"42");
        doc.DocumentRefs.push_back({});
        doc.DocumentRefs.back().Text = L"/plans/other.vxd";
        doc.DocumentRefs.back().Flag = 0;
        doc.DocumentRefs.back().Number = 7;
        doc.KeyText = L"key-ö";
        doc.LockedHours = true;
        doc.LockedPcs = true;
        doc.UpdateActual = true;
        for (int t = 0; t <= 46; ++t) {
            if (t < 17 || t > 21) doc.FormTabNames[static_cast<size_t>(t)] = {Format(L"Tab %d", t)};
        }
        doc.FormTabNames[3] = {L"Main", L"Costs"};
        doc.AddMilestoneSpan(1700000000, 1700200000);
        doc.Calendars().GetCalendar(0)->AddException(1700000000, 1700086400, L"Holiday");
        doc.Calendars().GetCalendar(1)->Name = L"Round the clock";
        doc.DocCalendar.WorkWeek.Days[6].SetSingleInterval(28800, 43200);
        doc.DocCalendar.WorkWeek.CalcWorkTimes();
        auto* place = static_cast<CPlace*>(doc.GetPlaceArray().NewElement());
        place->Code = L"A";
        place->Name = L"Block A";
        doc.GetPlaceArray().Add(place);
        auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        pool->Code = L"FND";
        pool->Name = L"Foundations";
        pool->OutlineNumber = L"1";  // as a stored outline holds it
        doc.TaskPools().Add(pool);
        auto* resource = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        resource->Code = L"CR1";
        resource->Name = L"Crane";
        doc.ResourcePools().Add(resource);

        // The place list completes its elements when it reads them (level
        // texts, outline numbers): the fixture holds them as read.
        auto set = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
        set->SetDocument(&doc);
        doc.GetPlaceArray().SerializeAll(set->Main());
        std::array<std::optional<std::vector<uint8_t>>, CVexoArchive::kLinkCount> streams;
        for (int k = 0; k < CVexoArchive::kLinkCount; ++k) streams[static_cast<size_t>(k)] = set->Stream(k).Bytes();
        auto in = CVexoArchiveSet::ForLoad(set->Main().Bytes(), streams, CVexoVersion::CurrentRevision);
        in->SetDocument(&doc);
        doc.GetPlaceArray().SerializeAll(in->Main());
        // A load ends in the recalculation: the fixture holds its results.
        doc.RecalcAll();
    }

    // Tasks on the document's first place, one linked to the other, with an
    // assignment, recorded actuals, an effort and a week task.
    static void FillProjectMembers(CVexoDoc& doc);

    ScriptedMessageHost host;
    TempDir dir;
};

}  // namespace lumora::test
