#include "model/records/Transport.h"

#include "platform/Exceptions.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CVexoTransportField, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(CVexoTransport, CBaseData)

namespace {

// A slot holds the mappings of one outside table; more than this is no
// transport but damage.
constexpr uint32_t kMaxMappings = 100000;

void SerializeSlot(CVexoArchive& ar, std::wstring& text, std::vector<CVexoTransportField>& maps) {
    if (ar.IsStoring()) {
        ar << text << static_cast<uint32_t>(maps.size());
        for (CVexoTransportField& f : maps) f.Serialize(ar);
        return;
    }
    text = ar.ReadString();
    uint32_t n = 0;
    ar >> n;
    if (n > kMaxMappings) throw CArchiveException(CArchiveException::badIndex);
    ar.CheckCount(n, 4);
    for (uint32_t i = 0; i < n; ++i) {
        CVexoTransportField f;
        f.Serialize(ar);
        maps.push_back(std::move(f));
    }
}

}  // namespace

void CVexoTransportField::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << FieldId << ColumnName;
        if (ar.Above(145)) ar << Enabled;
        return;
    }
    ar >> FieldId;
    ColumnName = ar.ReadString();
    if (ar.Above(145)) ar >> Enabled;
}

CVexoTransport::CVexoTransport() {
    // Durations cross in days unless the transport says otherwise.
    DurationUnit = 4;
    Version.OwnFile = 1;
    Version.Compressed = 0;
}

void CVexoTransport::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }
    // Read into a new record, so that a damaged one leaves nothing half
    // read behind; the error goes on to the caller.
    CVexoTransport read;
    read.Load(ar);
    Version = read.Version;
    FirstText = std::move(read.FirstText);
    SecondText = std::move(read.SecondText);
    for (int k = 0; k < kSlots; ++k) {
        SlotTexts[static_cast<size_t>(k)] = std::move(read.SlotTexts[static_cast<size_t>(k)]);
        auto& maps = FieldMaps[static_cast<size_t>(k)];
        auto& added = read.FieldMaps[static_cast<size_t>(k)];
        maps.insert(maps.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    }
    FirstFlag = read.FirstFlag;
    SecondFlag = read.SecondFlag;
    FirstValue = read.FirstValue;
    SecondValue = read.SecondValue;
    ThirdValue = read.ThirdValue;
}

void CVexoTransport::Store(CVexoArchive& ar) {
    Version.Major = 0;
    Version.Minor = 1;
    Version.Revision = CVexoVersion::CurrentRevision;
    Version.OwnFile = 1;
    Version.Compressed = 1;
    ar.SetVersion(Version);
    Version.Serialize(ar);
    ar << FirstText << SecondText;
    for (int k = 0; k < kLateSlots; ++k)
        SerializeSlot(ar, SlotTexts[static_cast<size_t>(k)], FieldMaps[static_cast<size_t>(k)]);
    ar << FirstFlag << SecondFlag;
    ar << FirstValue << SecondValue << ThirdValue;
    for (int k = kLateSlots; k < kSlots; ++k)
        SerializeSlot(ar, SlotTexts[static_cast<size_t>(k)], FieldMaps[static_cast<size_t>(k)]);
}

void CVexoTransport::Load(CVexoArchive& ar) {
    Version.Serialize(ar);
    ar.SetVersion(Version);
    FirstText = ar.ReadString();
    SecondText = ar.ReadString();
    for (int k = 0; k < kLateSlots; ++k)
        SerializeSlot(ar, SlotTexts[static_cast<size_t>(k)], FieldMaps[static_cast<size_t>(k)]);
    const int32_t revision = Version.Revision;
    if (revision >= 109) ar >> FirstFlag >> SecondFlag;
    if (revision > 145) ar >> FirstValue >> SecondValue >> ThirdValue;
    if (revision >= 180)
        for (int k = kLateSlots; k < kSlots; ++k)
            SerializeSlot(ar, SlotTexts[static_cast<size_t>(k)], FieldMaps[static_cast<size_t>(k)]);
}

}  // namespace lumora
