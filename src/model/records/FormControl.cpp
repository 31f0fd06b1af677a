#include "model/records/FormControl.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "model/core/SplitText.h"
#include "model/core/TextUtil.h"
#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/records/FormulaLanguage.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Exceptions.h"
#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CVexoFormControl, CBaseData)

namespace {
// The project's data-type code, whose field numbers moved.
constexpr int32_t kProjectType = 9;
// A record holds at least its page, field and rectangle.
constexpr size_t kMinRecordBytes = 24;

// The field names of a formula to and from the numbered form; as typed when
// there is no formula language (the records alone).
void ExpandRefs(CBaseArray& a, std::wstring& text, int direction) {
    if (const IFormulaLanguage* language = RecordFormulas()) language->ExpandRefs(a, text, direction);
}

// Whether the collection's formulas pass the language's check.
bool CheckFormulas(CBaseArray& a, std::wstring& message) {
    message.clear();
    const IFormulaLanguage* language = RecordFormulas();
    return !language || language->CheckFormulas(a, message);
}
}  // namespace

CVexoFormControl::CVexoFormControl() = default;

CVexoFormControl::CVexoFormControl(int32_t page, int32_t field) : Page(page), Field(field), TextStyle(11.0f, L"Arial") {}

CVexoFormControl::CVexoFormControl(const CVexoFormControl& other) : CBaseData() { *this = other; }

CVexoFormControl& CVexoFormControl::operator=(const CVexoFormControl& other) {
    if (this == &other) return *this;
    DataType = other.DataType;
    ControlKind = other.ControlKind;
    Page = other.Page;
    Field = other.Field;
    X = other.X;
    Y = other.Y;
    Width = other.Width;
    Height = other.Height;
    DragX = other.DragX;
    DragY = other.DragY;
    FillStyle = other.FillStyle;
    TextStyle = other.TextStyle;
    LabelPosition = other.LabelPosition;
    Text = other.Text;
    Selected = other.Selected;
    Editable = other.Editable;
    Reserved1 = other.Reserved1;
    Reserved2 = other.Reserved2;
    BoundCollection = other.BoundCollection;
    Caption = other.Caption;
    return *this;
}

namespace {

// The control's own settings, by number.
namespace Setting {
enum : int {
    Fill = 8,
    Caption = 9,        // the bound field's caption
    UserName = 10,      // the collection's own name of the field
    X = 11,
    Y = 12,
    Width = 13,
    Height = 14,
    Decimals = 15,
    Summed = 16,        // the field's master setting
    Formula = 17,
    Reserved = 18,
    Font = 19,
    MasterOption = 20,
    MasterCaption = 21,
    Editable = 22,      // the field is not locked
    Loaded = 23,
};
}  // namespace Setting

// The settings of the control's own: caption (a string, or a text of its
// own when the id is 0) and flag word.
struct SettingRow {
    int Setting;
    int Caption;
    const wchar_t* Text;
    CFieldDefBits Flags;
};
constexpr SettingRow kSettings[] = {
    {8, 35, nullptr, 0x10040503},  {9, 57645, nullptr, 0x10000413}, {10, 596, nullptr, 0x10000013},
    {11, 0, L"X", 0x10000013},     {12, 0, L"Y", 0x10000013},       {13, 548, nullptr, 0x10000013},
    {14, 854, nullptr, 0x10000013}, {15, 538, nullptr, 0x10000013}, {16, 606, nullptr, 0x10000a03},
    {17, 114, nullptr, 0x10000013}, {18, 34099, nullptr, 0x10000013}, {19, 38, nullptr, 0x10020503},
    {22, 486, nullptr, 0x10000a03}, {23, 34400, nullptr, 0x10000a03},
};

const SettingRow* SettingOf(int setting) {
    for (const SettingRow& r : kSettings)
        if (r.Setting == setting) return &r;
    return nullptr;
}

// The text as a whole number; a text that is none gives `fallback`.
float NumberOf(const std::wstring& text, float fallback) {
    std::wstring t = text;
    for (wchar_t& c : t)
        if (c == L',') c = L'.';
    wchar_t* end = nullptr;
    const double v = std::wcstod(t.c_str(), &end);
    if (end == t.c_str() || !std::isfinite(v) || v < -1e6 || v > 1e6) return fallback;
    return static_cast<float>(v);
}

}  // namespace

void CVexoFormControl::GetFieldDef(int setting, CFieldDef* def) {
    if (!def) return;
    if (setting >= 1 && setting <= 7) {
        // Declared without flags: hidden.
        def->CaptionId = 1;
        def->Flags = 0;
        return;
    }
    const SettingRow* row = SettingOf(setting);
    if (!row) {
        CBaseData::GetFieldDef(setting, def);
        return;
    }
    def->Flags = row->Flags;
    if (row->Text) {
        def->CaptionId = -1;
        def->Caption = row->Text;
    } else {
        def->CaptionId = row->Caption;
        def->Caption = LoadResText(row->Caption);
    }
    if (setting == 19) def->Group = 2;
}

int CVexoFormControl::GetFieldText(int setting, std::wstring& text) {
    text.clear();
    CBaseArray* a = BoundCollection;
    const bool bound = a && Field >= 0 && Field < a->GetFieldCount();
    switch (setting) {
        case Setting::Caption:
            if (bound) {
                CFieldDef def;
                a->GetFieldDef(Field, &def);
                text = def.GetCaption();
            }
            break;
        case Setting::UserName:
            if (bound && static_cast<size_t>(Field) < a->UserFieldNames.size())
                text = a->UserFieldNames[static_cast<size_t>(Field)];
            break;
        case Setting::X: text = std::to_wstring(static_cast<int>(X)); break;
        case Setting::Y: text = std::to_wstring(static_cast<int>(Y)); break;
        case Setting::Width: text = std::to_wstring(static_cast<int>(Width)); break;
        case Setting::Height: text = std::to_wstring(static_cast<int>(Height)); break;
        case Setting::Decimals:
            if (bound) text = std::to_wstring(a->GetFieldDecimals(Field));
            break;
        case Setting::Summed:
            if (bound) text = LoadResText(a->GetMasterFieldSetting(Field) != 0 ? 34093 : 34094);
            break;
        case Setting::Formula:
            if (bound) {
                text = a->GetFormulaRef(Field);
                ExpandRefs(*a, text, 0);
            }
            break;
        case Setting::Reserved: break;
        case Setting::Editable:
            if (bound) text = LoadResText(a->LockedFields.ContainsValue(static_cast<uint32_t>(Field)) ? 34094 : 34093);
            break;
        case Setting::Loaded:
            if (bound) text = LoadResText((*a->GetFieldBits(Field) & FieldBit::Loaded38) ? 34093 : 34094);
            break;
        default: return CBaseData::GetFieldText(setting, text);
    }
    return static_cast<int>(text.size());
}

bool CVexoFormControl::SetFieldText(int setting, std::wstring& text) {
    CBaseArray* a = BoundCollection;
    const bool bound = a && Field >= 0 && Field < a->GetFieldCount();
    switch (setting) {
        case Setting::Caption:
            if (!bound) return false;
            for (int f = 0; f < a->GetFieldCount(); ++f)
                if (a->FieldName(f) == text) {
                    Field = f;
                    return true;
                }
            return false;
        case Setting::UserName:
            if (!bound) return false;
            a->MakeUniqueName(Field, text);
            return true;
        case Setting::X: X = NumberOf(text, X); return true;
        case Setting::Y: Y = NumberOf(text, Y); return true;
        case Setting::Width: Width = std::max(0.0f, NumberOf(text, Width)); return true;
        case Setting::Height: Height = std::max(0.0f, NumberOf(text, Height)); return true;
        case Setting::Decimals:
            if (!bound) return false;
            a->SetFieldDecimals(Field, static_cast<int>(NumberOf(text, static_cast<float>(a->GetFieldDecimals(Field)))));
            return true;
        case Setting::Summed:
            if (!bound) return false;
            a->SetMasterFieldSetting(Field, TextToBool(text) ? 1 : 0);
            return true;
        case Setting::Formula: {
            if (!bound) return false;
            std::wstring& formula = a->GetFormulaRef(Field);
            const std::wstring old = formula;
            std::wstring numbered = text;
            ExpandRefs(*a, numbered, 1);
            formula = numbered;
            std::wstring error;
            if (!CheckFormulas(*a, error)) {
                // A formula the check rejects goes; the old one stays.
                a->GetFormulaRef(Field) = old;
                if (!error.empty()) ShowErrorMessage(error);
                return false;
            }
            return true;
        }
        case Setting::Reserved: return false;
        case Setting::Editable: {
            if (!bound) return false;
            auto& locked = a->LockedFields;
            const auto f = static_cast<uint32_t>(Field);
            if (TextToBool(text)) locked.erase(std::remove(locked.begin(), locked.end(), f), locked.end());
            else AddUniqueUInt(locked, f);
            return true;
        }
        case Setting::Loaded:
            // A list without field settings (a project list before one is
            // made) would not keep the bit.
            if (!bound || a->FieldFlags.empty()) return false;
            if (TextToBool(text)) *a->GetFieldBits(Field) |= FieldBit::Loaded38;
            else *a->GetFieldBits(Field) &= ~FieldBit::Loaded38;
            return true;
        case Setting::MasterOption:
            if (!bound || !text.empty()) return false;
            a->SetMasterFieldOption(Field, -1);
            return true;
        case Setting::MasterCaption: {
            if (!bound) return false;
            std::wstring numbered = text;
            ExpandRefs(*a, numbered, 1);
            a->SetMasterFieldCaption(Field, numbered);
            return true;
        }
        default: return CBaseData::SetFieldText(setting, text);
    }
}

int CVexoFormControl::GetValueCount(int setting) {
    if (setting != 9) return CBaseData::GetValueCount(setting);
    return BoundCollection ? BoundCollection->GetFieldCount() : 0;
}

bool CVexoFormControl::GetValueText(int setting, int index, std::wstring& text) {
    if (setting != 9) return CBaseData::GetValueText(setting, index, text);
    if (!BoundCollection || index < 0 || index >= BoundCollection->GetFieldCount()) return false;
    text = BoundCollection->FieldName(index);
    return true;
}

bool CVexoFormControl::operator==(const CVexoFormControl& o) const {
    return ControlKind == o.ControlKind && Page == o.Page && Field == o.Field && X == o.X && Y == o.Y &&
           Width == o.Width && Height == o.Height && LabelPosition == o.LabelPosition && Text == o.Text &&
           DataType == o.DataType;
}

int32_t RenumberProjectFormField(int32_t f, int32_t r) {
    if ((r == 176 || r < 150) && f > 360) return f + 175;
    if (f >= 430 && f <= 607 && r < 193) return f + 87;
    bool rule6 = false;
    if (r < 197) {
        if (f > 430) return f + 86;
    } else {
        rule6 = r >= 265;
    }
    if (!rule6) return f > 477 ? f + 29 : f;
    if (f < 517) return f;
    if (r < 282) return f + 24;
    if (r < 316) return f + 22;
    if (r < 351) return f + 18;
    if (r < 356) return f + 6;
    if (r < 362) return f + 2;
    return f;
}

namespace {
constexpr float kMaxFormExtent = 1.0e6f;
}  // namespace

void CVexoFormControl::Serialize(CVexoArchive& ar) {
    const int32_t r = ar.GetRevision();
    CVexoArchive* side = r >= 205 ? ar.GetLink(CVexoArchive::Rev200) : nullptr;
    if (ar.IsStoring()) {
        ar << Page << Field << X << Y << Width << Height;
        if (r > 27) ar << ControlKind << LabelPosition << Text;
        if (r > 29) ar << DataType;
        if (r > 27) {
            FillStyle.SerializeStyle(ar);
            TextStyle.SerializeStyle(ar);
        }
        if (side) *side << Reserved1 << Reserved2 << Caption;
        return;
    }
    ar >> Page >> Field >> X >> Y >> Width >> Height;
    // Places and sizes from a file go into pixel arithmetic: finite, and
    // within what any form is.
    for (float* v : {&X, &Y, &Width, &Height}) *v = std::isfinite(*v) ? std::clamp(*v, -kMaxFormExtent, kMaxFormExtent) : 0.0f;
    if (r > 27) ar >> ControlKind >> LabelPosition >> Text;
    if (r > 29) {
        ar >> DataType;
        if (DataType == kProjectType) Field = RenumberProjectFormField(Field, r);
    }
    if (r > 27) {
        FillStyle.SerializeStyle(ar);
        TextStyle.SerializeStyle(ar);
    }
    if (side) *side >> Reserved1 >> Reserved2 >> Caption;
}

void SerializeStringList(CVexoArchive& ar, std::vector<std::wstring>& list) {
    if (ar.IsStoring()) {
        ar.WriteCount(list.size());
        for (const auto& s : list) ar << s;
        return;
    }
    const uint64_t n = ar.ReadCount();
    // Each string takes at least its length byte.
    ar.CheckCount(static_cast<int64_t>(std::min<uint64_t>(n, INT64_MAX)), 1);
    list.clear();
    list.reserve(static_cast<size_t>(n));
    for (uint64_t i = 0; i < n; ++i) list.push_back(ar.ReadString());
}

void WriteFormsFile(CVexoArchive& ar, const FormControlList& controls, const FormPageLists& pages) {
    CVexoVersion version;
    version.Revision = kFormsFileRevision;
    version.Serialize(ar);
    ar.SetRevision(kFormsFileRevision);
    ar << static_cast<uint32_t>(controls.size());
    for (const auto& c : controls) c->Serialize(ar);
    for (int t = 0; t < kFormsFilePageLists; ++t) {
        std::vector<std::wstring> list = pages[static_cast<size_t>(t)];
        SerializeStringList(ar, list);
    }
}

std::vector<uint8_t> FormsFileBytes(const FormControlList& controls, const FormPageLists& pages) {
    CVexoArchive ar;
    WriteFormsFile(ar, controls, pages);
    return ar.TakeBytes();
}

void ReadFormControlRecords(CVexoArchive& ar, const std::function<void(std::unique_ptr<CVexoFormControl>)>& take) {
    uint32_t n = 0;
    ar >> n;
    // A count that the bytes left cannot hold is damage: nothing is made
    // for it.
    ar.CheckCount(static_cast<int64_t>(n), kMinRecordBytes);
    for (uint32_t i = 0; i < n; ++i) {
        auto c = std::make_unique<CVexoFormControl>();
        c->Serialize(ar);
        take(std::move(c));
    }
}

namespace {
// The version record, the control records and the 22 page lists of a
// forms file, each control to `take` and each list to `list`.
void ReadFormsParts(CVexoArchive& ar, const std::function<void(std::unique_ptr<CVexoFormControl>)>& take,
                    const std::function<void(int, std::vector<std::wstring>&&)>& list) {
    CVexoVersion version;
    version.Serialize(ar);
    ar.SetRevision(version.Revision);
    ReadFormControlRecords(ar, take);
    for (int t = 0; t < kFormsFilePageLists; ++t) {
        std::vector<std::wstring> names;
        SerializeStringList(ar, names);
        list(t, std::move(names));
    }
}

bool Holds(const FormControlList& list, const CVexoFormControl& c) {
    for (const auto& held : list)
        if (*held == c) return true;
    return false;
}
}  // namespace

size_t ReadFormsInto(CVexoArchive& ar, FormControlList& controls, std::vector<std::wstring>& pages, int dataType) {
    size_t added = 0;
    try {
        ReadFormsParts(
            ar,
            [&](std::unique_ptr<CVexoFormControl> c) {
                if (c->DataType != dataType || Holds(controls, *c)) return;
                controls.push_back(std::move(c));
                ++added;
            },
            [&](int t, std::vector<std::wstring>&& names) {
                if (t == dataType) pages = std::move(names);
            });
    } catch (const CException&) {
        // What was read before the fault stays.
    }
    return added;
}

bool ReadFormsFile(CVexoArchive& ar, FormControlList& controls, FormPageLists& pages) {
    try {
        ReadFormsParts(
            ar,
            [&](std::unique_ptr<CVexoFormControl> c) {
                if (!Holds(controls, *c)) controls.push_back(std::move(c));
            },
            [&](int t, std::vector<std::wstring>&& names) { pages[static_cast<size_t>(t)] = std::move(names); });
        return true;
    } catch (const CException&) {
        return false;
    }
}

size_t LoadFormsFile(const std::wstring& path, FormControlList& controls, std::vector<std::wstring>& pages,
                     int dataType) {
    std::error_code ec;
    const std::filesystem::path p = PathOf(path);
    if (!std::filesystem::is_regular_file(p, ec)) throw CFileException(CFileException::fileNotFound);
    std::ifstream in(p, std::ios::binary);
    if (!in) throw CFileException(CFileException::accessDenied);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CVexoArchive ar(std::move(bytes));
    return ReadFormsInto(ar, controls, pages, dataType);
}

namespace {

std::vector<std::wstring> SplitFields(const std::wstring& line) {
    std::vector<std::wstring> out = SplitAt(line, L';');
    for (std::wstring& f : out) f = Trim(f);
    return out;
}

int32_t WholeNumber(const std::wstring& text, int lineNo) {
    size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || v < -1000000 || v > 1000000)
        throw std::invalid_argument("form table line " + std::to_string(lineNo) + ": not a whole number");
    return static_cast<int32_t>(v);
}

}  // namespace

void ParseFormTable(const std::wstring& text, FormControlList& controls, FormPageLists& pages) {
    std::wistringstream in(text);
    std::wstring raw;
    int lineNo = 0;
    int type = -1;
    auto fail = [&lineNo](const char* what) {
        throw std::invalid_argument("form table line " + std::to_string(lineNo) + ": " + what);
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::wstring line = Trim(raw);
        if (line.empty() || line[0] == L'#') continue;
        const std::vector<std::wstring> f = SplitFields(line);
        const std::wstring& key = f[0];
        if (key == L"type") {
            if (f.size() != 2) fail("type takes one code");
            type = WholeNumber(f[1], lineNo);
            if (type < 0 || type >= static_cast<int>(pages.size())) fail("no such data type");
            continue;
        }
        if (type < 0) fail("a type line comes first");
        if (key == L"page") {
            if (f.size() != 2 || f[1].empty()) fail("page takes one name");
            pages[static_cast<size_t>(type)].push_back(f[1]);
            continue;
        }
        auto c = std::make_unique<CVexoFormControl>();
        c->DataType = type;
        size_t at = 1;
        auto number = [&]() { return WholeNumber(f[at++], lineNo); };
        if (key == L"field") {
            if (f.size() != 7 && f.size() != 8) fail("field takes page, field, x, y, width, height");
            c->ControlKind = CVexoFormControl::FieldControl;
            c->Page = number();
            c->Field = number();
            if (c->Field <= 0 || c->Field >= 1000) fail("a field number lies between 1 and 999");
            c->TextStyle = CText(11.0f, L"Arial");
        } else if (key == L"text" || key == L"box") {
            if (key == L"text" ? f.size() < 7 : f.size() != 6) fail("text takes page, x, y, width, height, text; box no text");
            c->ControlKind = key == L"text" ? CVexoFormControl::TextControl : CVexoFormControl::BoxControl;
            c->Page = number();
        } else {
            fail("unknown kind");
        }
        c->X = static_cast<float>(number());
        c->Y = static_cast<float>(number());
        c->Width = static_cast<float>(number());
        c->Height = static_cast<float>(number());
        if (c->Page < -1 || c->Width < 0 || c->Height < 0) fail("negative page or size");
        if (key == L"field" && f.size() == 8) {
            if (f[7] != L"nocaption") fail("the last field of a field line is nocaption");
            c->LabelPosition = 4;
        }
        if (key == L"text") {
            // The text may hold the separator itself.
            c->Text = f[6];
            for (size_t k = 7; k < f.size(); ++k) c->Text += L";" + f[k];
        }
        controls.push_back(std::move(c));
    }
}

}  // namespace lumora
