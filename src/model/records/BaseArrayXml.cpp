// A collection's elements as XML elements, and element names back to fields.
#include <algorithm>
#include <cwctype>
#include <string>

#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"
#include "model/records/XmlElements.h"
#include "platform/Text.h"
#include "platform/XmlWriter.h"

namespace lumora {

namespace {

std::wstring Lower(const std::wstring& s) {
    std::wstring out(s);
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

}  // namespace

std::wstring XmlElementName(std::wstring name) {
    std::erase(name, L' ');
    ReplaceAll(name, L"%", L"Percent");
    ReplaceAll(name, L"/", L"Per");
    return name;
}

int WriteXmlElementsWith(CBaseArray& array, IXmlWriter* writer, bool useCodeNames, bool outline,
                         const XmlExtras& extras, CBaseData* only, const XmlFieldText& known) {
    if (!writer) return -1;
    TextFormScope grouping(&TextForm::Grouping, false);
    TextFormScope units(&TextForm::UnitNames, false);
    ValueGuard<std::wstring> dates(array.DateFormat, L"%Y-%m-%dT%H:%M:%S");
    int number = outline ? 1 : 0;
    // The written fields with their element names, found once for the
    // collection: most of a catalogue's fields are never written.
    struct Written {
        int field;
        std::wstring name;
        bool zeroLeftOut;  // numeric, not a duration: a 0 is not written
    };
    std::vector<Written> written;
    bool namesFound = false;
    auto findNames = [&] {
        namesFound = true;
        const int n = array.GetFieldCount();
        CFieldDef def;
        for (int i = 0; i < n; ++i) {
            array.GetFieldDef(i, &def);
            if (def.Flags & 0x80000000u) continue;
            const auto k = static_cast<size_t>(i);
            std::wstring name = useCodeNames ? (k < array.CodeNames.size() ? array.CodeNames[k] : def.CodeName)
                                             : def.ProjectXmlName;
            name = XmlElementName(std::move(name));
            if (name.empty()) continue;
            written.push_back({i, std::move(name), (def.Flags & 0x4) && !(def.Flags & 0x1000)});
        }
    };
    std::wstring text;
    auto writeOne = [&](CBaseData* element) {
        if (only && element != only) {
            ++number;
            return true;
        }
        writer->WriteStartElement(element->GetXmlName());
        if (writer->Failed()) return false;
        bool own = false;
        if (!useCodeNames) own = element->WriteMSPDI(writer, number);
        if (!own) {
            if (outline) {
                auto* h = dynamic_cast<CBaseHier*>(element);
                writer->WriteElementString(L"IsCollapsed", h && h->IsCollapsed ? L"1" : L"0");
            }
            if (extras) extras(*writer, *element);
            if (!namesFound) findNames();
            for (const Written& f : written) {
                text.clear();
                const int answer = known ? known(*element, f.field, text) : XmlFieldUnknown;
                if (answer == XmlFieldEmpty || (answer == XmlFieldZero && f.zeroLeftOut)) continue;
                if (answer != XmlFieldGiven) {
                    text.clear();
                    element->GetFieldText(f.field, text);
                }
                if (text.empty()) continue;
                if (f.zeroLeftOut && TextToDouble(text) == 0.0) continue;
                writer->WriteElementString(f.name, text);
            }
        }
        for (const CHyperLink& link : element->HyperLinks()) {
            writer->WriteElementString(Format(L"Hyperlink%d", link.Field), link.Text);
        }
        writer->WriteEndElement();
        ++number;
        return !writer->Failed();
    };
    auto* hier = outline ? dynamic_cast<CHierArray*>(&array) : nullptr;
    if (hier) {
        bool ok = true;
        hier->ForEachInOutline([&](CBaseHier* item) {
            if (ok) ok = writeOne(item);
        });
        return ok ? 1 : -1;
    }
    for (int i = 0; i < array.GetSize(); ++i) {
        if (!writeOne(array.GetAt(i))) return -1;
    }
    return 1;
}

int CBaseArray::WriteXmlElements(IXmlWriter* writer, bool useCodeNames, bool outline) {
    return WriteXmlElementsWith(*this, writer, useCodeNames, outline, nullptr);
}

int CBaseArray::FindXmlField(const std::wstring& name, bool byCodeName, bool useCache) {
    // Code names and project-XML names are remembered apart: a name of one
    // form says nothing about the other.
    const std::wstring lower = (byCodeName ? L"\x01" : L"") + Lower(name);
    if (useCache) {
        for (const CXMLFieldHash& h : XmlFieldMap) {
            if (h.Name == lower) return h.Field;
        }
        if (std::find(UnmatchedXmlNames.begin(), UnmatchedXmlNames.end(), lower) != UnmatchedXmlNames.end()) return -1;
    }
    const int n = GetFieldCount();
    CFieldDef def;
    for (int i = 0; i < n; ++i) {
        GetFieldDef(i, &def);
        // Compared in the form the writer gives the name.
        if ((byCodeName ? L"\x01" : L"") + Lower(XmlElementName(byCodeName ? def.CodeName : def.ProjectXmlName)) == lower) {
            if (useCache) XmlFieldMap.push_back({lower, i});
            return i;
        }
    }
    UnmatchedXmlNames.push_back(lower);
    return -1;
}

}  // namespace lumora
