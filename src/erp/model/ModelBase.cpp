#include "erp/model/ModelBase.h"

#include "erp/model/Record.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace lumora::erp {

namespace {

const utility::string_t kFormData = "form-data";

template <class T>
std::string StreamText(T value) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

template <class T>
bool Extract(const utility::string_t& text, T& out) {
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    T value{};
    if (stream >> value) {
        out = value;
        return true;
    }
    out = T{};
    return false;
}

// The doubles that convert to a 64-bit integer when cut toward zero.
bool InInt64Range(double value) {
    return value > -9223372036854775809.0 && value < 9223372036854775808.0;
}

}  // namespace

ModelBase::~ModelBase() = default;

bool ModelBase::isSet() const { return m_IsSet; }

std::vector<utility::string_t> ModelBase::refusedPaths() const {
    std::vector<utility::string_t> out;
    collectRefused({}, out);
    return out;
}

std::string ModelBase::indexSegment(std::size_t index) { return "[" + std::to_string(index) + "]"; }

bool ModelBase::dateText(const utility::datetime& value, utility::string_t& out) {
    try {
        out = value.to_string(utility::datetime::ISO_8601);
        return true;
    } catch (const std::out_of_range&) {
        // The library cannot write the last instants of the year 9999 and
        // anything later.
        out.clear();
        return false;
    }
}

web::json::value ModelBase::valueToJson(const utility::string_t& value) { return web::json::value::string(value); }

web::json::value ModelBase::valueToJson(const utility::datetime& value) {
    utility::string_t text;
    return dateText(value, text) ? web::json::value::string(text) : web::json::value::null();
}

web::json::value ModelBase::valueToJson(int32_t value) { return web::json::value::number(value); }
web::json::value ModelBase::valueToJson(int64_t value) { return web::json::value::number(value); }

web::json::value ModelBase::valueToJson(double value) {
    return std::isfinite(value) ? web::json::value::number(value) : web::json::value::null();
}

web::json::value ModelBase::valueToJson(bool value) { return web::json::value::boolean(value); }

bool ModelBase::valueFromJson(const web::json::value& value, utility::string_t& out) {
    if (value.is_string()) {
        out = value.as_string();
        return true;
    }
    out.clear();
    return false;
}

bool ModelBase::valueFromJson(const web::json::value& value, utility::datetime& out) {
    if (value.is_null()) {
        out = utility::datetime();
        return false;
    }
    if (!value.is_string()) throw JsonPathError("not a date text", {});
    out = utility::datetime::from_string(value.as_string(), utility::datetime::ISO_8601);
    return out.is_initialized();
}

// Only a number written without fraction or exponent, within the range.
bool ModelBase::valueFromJson(const web::json::value& value, int32_t& out) {
    if (value.is_number() && value.is_integer() && value.as_number().is_int32()) {
        out = value.as_number().to_int32();
        return true;
    }
    out = 0;
    return false;
}

// Any number within the range, a fraction cut toward zero.
bool ModelBase::valueFromJson(const web::json::value& value, int64_t& out) {
    if (value.is_number()) {
        const web::json::number& number = value.as_number();
        if (number.is_integral()) {
            if (number.is_int64()) {
                out = number.to_int64();
                return true;
            }
        } else {
            const double d = number.to_double();
            if (std::isfinite(d) && InInt64Range(d)) {
                out = static_cast<int64_t>(d);
                return true;
            }
        }
    }
    out = 0;
    return false;
}

// A number too large for a double arrives as infinity and is refused like
// an integer out of range.
bool ModelBase::valueFromJson(const web::json::value& value, double& out) {
    if (value.is_number()) {
        const double d = value.as_double();
        if (std::isfinite(d)) {
            out = d;
            return true;
        }
        out = 0;
        return false;
    }
    out = std::numeric_limits<double>::quiet_NaN();
    return false;
}

bool ModelBase::valueFromJson(const web::json::value& value, bool& out) {
    if (value.is_boolean()) {
        out = value.as_bool();
        return true;
    }
    out = false;
    return false;
}

std::shared_ptr<HttpContent> ModelBase::textPart(const utility::string_t& name, const std::string& text,
                                                 const utility::string_t& contentType) {
    auto part = std::make_shared<HttpContent>();
    part->setName(name);
    part->setContentDisposition(kFormData);
    part->setContentType(contentType);
    part->setData(std::make_shared<std::istringstream>(text));
    return part;
}

std::shared_ptr<HttpContent> ModelBase::toHttpContent(const utility::string_t& name, const utility::string_t& value,
                                                      const utility::string_t& contentType) {
    return textPart(name, utility::conversions::to_utf8string(value), contentType);
}

std::shared_ptr<HttpContent> ModelBase::toHttpContent(const utility::string_t& name, const utility::datetime& value,
                                                      const utility::string_t& contentType) {
    utility::string_t text;
    dateText(value, text);
    return textPart(name, text, contentType);
}

std::shared_ptr<HttpContent> ModelBase::toHttpContent(const utility::string_t& name, int32_t value,
                                                      const utility::string_t& contentType) {
    return textPart(name, StreamText(value), contentType);
}

std::shared_ptr<HttpContent> ModelBase::toHttpContent(const utility::string_t& name, int64_t value,
                                                      const utility::string_t& contentType) {
    return textPart(name, StreamText(value), contentType);
}

// Six significant digits, as the stream writes a double by default.
std::shared_ptr<HttpContent> ModelBase::toHttpContent(const utility::string_t& name, double value,
                                                      const utility::string_t& contentType) {
    return textPart(name, StreamText(value), contentType);
}

std::shared_ptr<HttpContent> ModelBase::toHttpContent(const utility::string_t& name, bool value,
                                                      const utility::string_t& contentType) {
    return textPart(name, value ? "1" : "0", contentType);
}

bool ModelBase::stringFromHttpContent(const std::shared_ptr<HttpContent>& part, utility::string_t& out) {
    if (!part) return false;
    const std::shared_ptr<std::istream> data = part->getData();
    if (!data) return false;
    data->clear();
    data->seekg(0, std::ios::beg);
    std::ostringstream bytes;
    bytes << data->rdbuf();
    out = utility::conversions::to_string_t(bytes.str());
    return true;
}

bool ModelBase::fromHttpContent(const std::shared_ptr<HttpContent>& part, utility::string_t& out) {
    return stringFromHttpContent(part, out);
}

bool ModelBase::fromHttpContent(const std::shared_ptr<HttpContent>& part, utility::datetime& out) {
    utility::string_t text;
    if (!stringFromHttpContent(part, text)) return false;
    out = utility::datetime::from_string(text, utility::datetime::ISO_8601);
    return out.is_initialized();
}

bool ModelBase::fromHttpContent(const std::shared_ptr<HttpContent>& part, int32_t& out) {
    utility::string_t text;
    return stringFromHttpContent(part, text) && fromString(text, out);
}

bool ModelBase::fromHttpContent(const std::shared_ptr<HttpContent>& part, int64_t& out) {
    utility::string_t text;
    return stringFromHttpContent(part, text) && fromString(text, out);
}

bool ModelBase::fromHttpContent(const std::shared_ptr<HttpContent>& part, double& out) {
    utility::string_t text;
    return stringFromHttpContent(part, text) && fromString(text, out);
}

bool ModelBase::fromHttpContent(const std::shared_ptr<HttpContent>& part, bool& out) {
    utility::string_t text;
    return stringFromHttpContent(part, text) && fromString(text, out);
}

bool ModelBase::fromString(const utility::string_t& text, int32_t& out) { return Extract(text, out); }
bool ModelBase::fromString(const utility::string_t& text, int64_t& out) { return Extract(text, out); }

bool ModelBase::fromString(const utility::string_t& text, double& out) {
    if (Extract(text, out) && std::isfinite(out)) return true;
    out = 0;
    return false;
}

bool ModelBase::fromString(const utility::string_t& text, bool& out) { return Extract(text, out); }

}  // namespace lumora::erp

namespace lumora::erp::detail {

utility::string_t PartPrefix(const utility::string_t& prefix) {
    return prefix.empty() || prefix.back() == '.' ? prefix : prefix + ".";
}

}  // namespace lumora::erp::detail
