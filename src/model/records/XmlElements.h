// A collection's elements in the XML form of the exchanges, with children
// that the exchange adds of its own (the task extras of the program's own
// XML), and the names that fields are written and looked up under.
#pragma once

#include <functional>
#include <string>

namespace lumora {

class CBaseArray;
class CBaseData;
class IXmlWriter;

// A field's element name: blanks removed, "%" written as "Percent" and "/"
// as "Per", in this order.
std::wstring XmlElementName(std::wstring name);

// Children of an element written after "IsCollapsed" and before its fields.
using XmlExtras = std::function<void(IXmlWriter& writer, CBaseData& element)>;

// What a writer that knows a field tells of its text before the general
// field path builds it: XmlFieldUnknown to build it, XmlFieldEmpty when it
// is empty, XmlFieldZero when it reads as the number 0, XmlFieldGiven when
// `text` holds it.
enum XmlFieldAnswer { XmlFieldUnknown = 0, XmlFieldEmpty = 1, XmlFieldZero = 2, XmlFieldGiven = 3 };
using XmlFieldText = std::function<int(CBaseData& element, int field, std::wstring& text)>;

// As CBaseArray::WriteXmlElements, with `extras` for each element written
// in the generic form; with `only` just that element; `known` is asked for
// each field first. Answers 1, or -1 when the writer failed.
int WriteXmlElementsWith(CBaseArray& array, IXmlWriter* writer, bool useCodeNames, bool outline,
                         const XmlExtras& extras, CBaseData* only = nullptr, const XmlFieldText& known = nullptr);

}  // namespace lumora
