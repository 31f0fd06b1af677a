#include "model/schedule/project/ShapeFields.h"

#include "platform/Resources.h"

namespace lumora {

namespace {

const NumberedFieldSpec kShapeFields[] = {
    {1, {L"ID", 57671, nullptr, 0x14000206, 0, 255, L"UID"}},
    {3, {L"CalendarUID", 729, nullptr, 0, 0, 32, L"CalendarUID"}},
    {5, {L"Dur_Unit", 32, nullptr, 0, 4, 32, nullptr}},
    {9, {L"Name", 57645, nullptr, 0x10000013, 0, 255, nullptr}},
    {10, {L"Fill", 35, nullptr, 0x10040503, 2, 50, nullptr}},
    {12, {nullptr, 436, nullptr, 0, 0, 0, nullptr}},
    {13, {nullptr, 34542, nullptr, 0x10000413, 2, 0, nullptr}},
    {14, {nullptr, 33976, nullptr, 0x10000413, 2, 0, nullptr}},
    {15, {nullptr, 33977, nullptr, 0x10000413, 2, 0, nullptr}},
    {16, {nullptr, 38, nullptr, 0x10020503, 2, 0, nullptr}},
    {17, {nullptr, 554, nullptr, 0, 2, 0, nullptr}},
    {18, {nullptr, 559, nullptr, 0x10000413, 2, 0, nullptr}},
    {19, {nullptr, 827, nullptr, 0, 0, 0, nullptr}},
};

}  // namespace

const FieldSpec* FindShapeFieldSpec(int field) { return FindFieldSpec(kShapeFields, field); }

const std::vector<int>* ShapeChoiceIds(int field) {
    static const std::vector<int> anchor{479, 42, 33245, 43};
    static const std::vector<int> horizontal{540, 33245, 541, 479};
    static const std::vector<int> vertical{33247, 33245, 33249, 479};
    static const std::vector<int> shape{535, 37, 878};
    static const std::vector<int> connector{34643, 34644, 34645, 34646, 34647, 34648, 34655, 34656, 34657, 34658};
    switch (field) {
        case ShapeField::Anchor: return &anchor;
        case ShapeField::TextHAlign: return &horizontal;
        case ShapeField::TextVAlign: return &vertical;
        case ShapeField::Shape: return &shape;
        case ShapeField::Connector: return &connector;
        default: return nullptr;
    }
}

bool ShapeChoiceText(int field, int32_t value, std::wstring& text) {
    const std::vector<int>* ids = ShapeChoiceIds(field);
    if (!ids || value < 0 || static_cast<size_t>(value) >= ids->size()) return false;
    text = LoadResString((*ids)[static_cast<size_t>(value)]);
    return true;
}

int32_t ShapeChoiceValue(const std::wstring& text, std::initializer_list<int> ids) {
    int32_t v = 1;
    for (int id : ids) {
        if (text == LoadResString(id)) return v;
        ++v;
    }
    return 0;
}

int32_t ConnectorChoice(const std::wstring& text) {
    const std::vector<int>& ids = *ShapeChoiceIds(18);
    for (size_t i = 0; i < ids.size(); ++i)
        if (text == LoadResString(ids[i])) return static_cast<int32_t>(i);
    for (int i = 0; i < 3; ++i)
        if (text == LoadResString(875 + i)) return i;
    return -1;
}

}  // namespace lumora
