#include "erp/model/ReadJson.h"

#include <new>
#include <stdexcept>

namespace lumora::erp {

namespace {

// The library's parse errors begin with "* Line 1, Column 10 Syntax error: ".
std::string ParseReason(const char* what) {
    std::string text = what;
    if (text.rfind("* ", 0) == 0) text.erase(0, 2);
    return text;
}

std::string RefusedSentence(const std::vector<std::string>& refused) {
    constexpr std::size_t kNamed = 5;
    std::string text = refused.size() == 1 ? "The answer has a value of the wrong kind at "
                                           : "The answer has " + std::to_string(refused.size()) +
                                                 " values of the wrong kind, at ";
    for (std::size_t i = 0; i < refused.size() && i < kNamed; ++i) text += (i ? ", " : "") + refused[i];
    if (refused.size() > kNamed) text += " and " + std::to_string(refused.size() - kNamed) + " more";
    return text + ".";
}

JsonReadResult Refuse(std::string error) {
    JsonReadResult result;
    result.error = std::move(error);
    return result;
}

}  // namespace

JsonReadResult ParseJson(const std::string& body, web::json::value& value, const JsonLimits& limits) {
    if (body.size() > limits.maxBytes)
        return Refuse("The answer is " + std::to_string(body.size()) + " bytes long; at most " +
                      std::to_string(limits.maxBytes) + " are read.");
    const std::size_t at = FindNestingPastLimit(body, limits.maxDepth);
    if (at != std::string_view::npos)
        return Refuse("The answer nests arrays and objects deeper than " + std::to_string(limits.maxDepth) +
                      " levels (at byte " + std::to_string(at) + ").");
    try {
        value = web::json::value::parse(body);
    } catch (const web::json::json_exception& e) {
        return Refuse("The answer is not JSON: " + ParseReason(e.what()) + ".");
    } catch (const std::bad_alloc&) {
        return Refuse("The answer is too large to read.");
    }
    JsonReadResult result;
    result.parsed = true;
    result.accepted = true;
    return result;
}

JsonReadResult ReadJson(const std::string& body, ModelBase& record, const JsonLimits& limits) {
    return detail::RunRead(
        body, limits, "an object",
        [&](const web::json::value& value, bool& accepted) {
            if (!value.is_object()) return false;
            accepted = record.fromJson(value);
            return true;
        },
        [&] { return record.refusedPaths(); });
}

namespace detail {

JsonReadResult RunRead(const std::string& body, const JsonLimits& limits, const char* expected,
                       const std::function<bool(const web::json::value&, bool& accepted)>& read,
                       const std::function<std::vector<std::string>()>& refused) {
    web::json::value value;
    JsonReadResult result = ParseJson(body, value, limits);
    if (!result.parsed) return result;
    result.parsed = false;
    result.accepted = false;
    try {
        if (!read(value, result.accepted)) {
            result.error = std::string("The answer is not ") + expected + ".";
            return result;
        }
    } catch (const JsonPathError& e) {
        result.error = "The value at " + e.path() + " cannot be read: " + e.reason() + ".";
        return result;
    } catch (const web::json::json_exception& e) {
        result.error = std::string("The answer cannot be read: ") + e.what() + ".";
        return result;
    } catch (const std::bad_alloc&) {
        result.error = "The answer is too large to read.";
        return result;
    }
    result.parsed = true;
    result.refused = refused();
    if (!result.accepted) {
        result.error = result.refused.empty() ? "The answer has values of the wrong kind." : RefusedSentence(result.refused);
    }
    return result;
}

}  // namespace detail

}  // namespace lumora::erp
