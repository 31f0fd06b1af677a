// The base of every message record of the ERP service, and the conversions
// of one field value, kind by kind, to and from a JSON value, a form part and
// a text.
//
// A record's field is a value with its own set flag: only set fields are
// written, and a read sets exactly the fields whose keys are present and not
// null, so a field that was not sent differs from one sent empty. A value of
// the wrong kind does not stop a read: the field gets the kind's fallback,
// its flag is set, the read answers false and the field is marked refused,
// so that whoever reads a message can name every refused value by its key
// path. The one value that stops a read is a date that is not text: it
// raises the JSON library's exception, which carries the key path where it
// arose (JsonPathError).
//
// Values that have no JSON form (a number that is not finite, a date past
// the year 9999) are written as JSON null, which a reader takes as absent.
#pragma once

#include <cpprest/json.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "erp/model/JsonText.h"
#include "erp/model/Multipart.h"

namespace lumora::erp {

class ModelBase {
public:
    ModelBase() = default;
    virtual ~ModelBase();

    virtual void validate() = 0;
    virtual web::json::value toJson() const = 0;
    virtual bool fromJson(const web::json::value& value) = 0;
    virtual void toMultipart(std::shared_ptr<MultipartFormData> form, const utility::string_t& prefix) const = 0;
    virtual bool fromMultiPart(std::shared_ptr<MultipartFormData> form, const utility::string_t& prefix) = 0;
    // The record-level flag, which no record sets.
    virtual bool isSet() const;

    // The keys of this record whose value a read refused; a setter takes a
    // key off again.
    virtual std::vector<utility::string_t> refusedKeys() const = 0;
    // The key paths of every refused value in this record and the records
    // it holds ("rows[2].children[0].percentDone").
    std::vector<utility::string_t> refusedPaths() const;
    virtual void collectRefused(const utility::string_t& path, std::vector<utility::string_t>& out) const = 0;

    static web::json::value valueToJson(const utility::string_t& value);
    static web::json::value valueToJson(const utility::datetime& value);
    static web::json::value valueToJson(int32_t value);
    static web::json::value valueToJson(int64_t value);
    static web::json::value valueToJson(double value);
    static web::json::value valueToJson(bool value);
    static web::json::value valueToJson(const char* value) = delete;
    template <class T>
    static web::json::value valueToJson(const std::shared_ptr<T>& value);
    template <class T>
    static web::json::value valueToJson(const std::vector<std::shared_ptr<T>>& value);

    // Each answers whether the value was of the kind; the output is written
    // in every case that does not raise, a list only appended to.
    static bool valueFromJson(const web::json::value& value, utility::string_t& out);
    static bool valueFromJson(const web::json::value& value, utility::datetime& out);
    static bool valueFromJson(const web::json::value& value, int32_t& out);
    static bool valueFromJson(const web::json::value& value, int64_t& out);
    static bool valueFromJson(const web::json::value& value, double& out);
    static bool valueFromJson(const web::json::value& value, bool& out);
    template <class T>
    static bool valueFromJson(const web::json::value& value, std::shared_ptr<T>& out);
    template <class T>
    static bool valueFromJson(const web::json::value& value, std::vector<std::shared_ptr<T>>& out);

    static std::shared_ptr<HttpContent> toHttpContent(const utility::string_t& name, const utility::string_t& value,
                                                      const utility::string_t& contentType);
    static std::shared_ptr<HttpContent> toHttpContent(const utility::string_t& name, const utility::datetime& value,
                                                      const utility::string_t& contentType);
    static std::shared_ptr<HttpContent> toHttpContent(const utility::string_t& name, int32_t value,
                                                      const utility::string_t& contentType);
    static std::shared_ptr<HttpContent> toHttpContent(const utility::string_t& name, int64_t value,
                                                      const utility::string_t& contentType);
    static std::shared_ptr<HttpContent> toHttpContent(const utility::string_t& name, double value,
                                                      const utility::string_t& contentType);
    static std::shared_ptr<HttpContent> toHttpContent(const utility::string_t& name, bool value,
                                                      const utility::string_t& contentType);
    template <class T>
    static std::shared_ptr<HttpContent> toHttpContent(const utility::string_t& name, const std::shared_ptr<T>& value,
                                                      const utility::string_t& contentType);
    template <class T>
    static std::shared_ptr<HttpContent> toHttpContent(const utility::string_t& name,
                                                      const std::vector<std::shared_ptr<T>>& value,
                                                      const utility::string_t& contentType);

    // A null part, or one without data, answers false and leaves the output.
    static bool fromHttpContent(const std::shared_ptr<HttpContent>& part, utility::string_t& out);
    static bool fromHttpContent(const std::shared_ptr<HttpContent>& part, utility::datetime& out);
    static bool fromHttpContent(const std::shared_ptr<HttpContent>& part, int32_t& out);
    static bool fromHttpContent(const std::shared_ptr<HttpContent>& part, int64_t& out);
    static bool fromHttpContent(const std::shared_ptr<HttpContent>& part, double& out);
    static bool fromHttpContent(const std::shared_ptr<HttpContent>& part, bool& out);
    template <class T>
    static bool fromHttpContent(const std::shared_ptr<HttpContent>& part, std::shared_ptr<T>& out);
    template <class T>
    static bool fromHttpContent(const std::shared_ptr<HttpContent>& part, std::vector<std::shared_ptr<T>>& out);
    static bool stringFromHttpContent(const std::shared_ptr<HttpContent>& part, utility::string_t& out);

    // The stream extraction of the kind, in the C conventions: leading blanks
    // are skipped and the longest prefix that converts is taken; a bool is
    // the digit 0 or 1. A text that does not convert (or a number out of the
    // kind's range) gives 0 or false and the answer false.
    static bool fromString(const utility::string_t& text, int32_t& out);
    static bool fromString(const utility::string_t& text, int64_t& out);
    static bool fromString(const utility::string_t& text, double& out);
    static bool fromString(const utility::string_t& text, bool& out);

    // The ISO 8601 text of a date with its 100 ns ticks; false for a date
    // that has none (past the year 9999).
    static bool dateText(const utility::datetime& value, utility::string_t& out);

protected:
    bool m_IsSet = false;

private:
    static std::shared_ptr<HttpContent> textPart(const utility::string_t& name, const std::string& text,
                                                 const utility::string_t& contentType);
    static std::string indexSegment(std::size_t index);
};

template <class T>
web::json::value ModelBase::valueToJson(const std::shared_ptr<T>& value) {
    return value ? value->toJson() : web::json::value::null();
}

template <class T>
web::json::value ModelBase::valueToJson(const std::vector<std::shared_ptr<T>>& value) {
    web::json::value array = web::json::value::array(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) array[i] = valueToJson(value[i]);
    return array;
}

template <class T>
bool ModelBase::valueFromJson(const web::json::value& value, std::shared_ptr<T>& out) {
    out = std::make_shared<T>();
    return out->fromJson(value);
}

template <class T>
bool ModelBase::valueFromJson(const web::json::value& value, std::vector<std::shared_ptr<T>>& out) {
    if (!value.is_array()) return false;
    const auto& array = value.as_array();
    out.reserve(out.size() + array.size());
    bool ok = true;
    std::size_t index = 0;
    for (const auto& element : array) {
        auto record = std::make_shared<T>();
        try {
            ok = record->fromJson(element) && ok;
        } catch (JsonPathError& e) {
            e.prepend(indexSegment(index));
            throw;
        } catch (const web::json::json_exception& e) {
            throw JsonPathError(e.what(), indexSegment(index));
        }
        out.push_back(std::move(record));
        ++index;
    }
    return ok;
}

template <class T>
std::shared_ptr<HttpContent> ModelBase::toHttpContent(const utility::string_t& name, const std::shared_ptr<T>& value,
                                                      const utility::string_t& contentType) {
    if (!value) return std::make_shared<HttpContent>();
    return textPart(name, value->toJson().serialize(), contentType);
}

template <class T>
std::shared_ptr<HttpContent> ModelBase::toHttpContent(const utility::string_t& name,
                                                      const std::vector<std::shared_ptr<T>>& value,
                                                      const utility::string_t& contentType) {
    return textPart(name, valueToJson(value).serialize(), contentType);
}

template <class T>
bool ModelBase::fromHttpContent(const std::shared_ptr<HttpContent>& part, std::shared_ptr<T>& out) {
    utility::string_t text;
    if (!stringFromHttpContent(part, text)) return false;
    const web::json::value value = ParseJsonText(text);
    if (!out) out = std::make_shared<T>();
    return out->fromJson(value);
}

// The writer puts a list's JSON array into its part, and the reader takes
// the list back from it.
template <class T>
bool ModelBase::fromHttpContent(const std::shared_ptr<HttpContent>& part, std::vector<std::shared_ptr<T>>& out) {
    utility::string_t text;
    if (!stringFromHttpContent(part, text)) return false;
    return valueFromJson(ParseJsonText(text), out);
}

}  // namespace lumora::erp
