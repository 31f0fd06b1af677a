// The one reader of the service's bodies. The body is measured before it is
// parsed (JsonLimits), and whatever goes wrong (a limit, malformed JSON, a
// date that is not text) comes back as a clear error naming the key path;
// nothing raises. A read that stops part-way leaves the record partly
// filled: read into a new record and drop it when the read fails.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "erp/model/JsonText.h"
#include "erp/model/ModelBase.h"

namespace lumora::erp {

struct JsonReadResult {
    // The body was JSON within the limits and was read to its end.
    bool parsed = false;
    // Every value in it was of its field's kind.
    bool accepted = false;
    // Why not, in a sentence; empty when both hold.
    std::string error;
    // The key paths of the values that were refused ("tasks.rows[2].percentDone").
    std::vector<std::string> refused;

    bool ok() const { return parsed && accepted; }
};

// Parses the body into value.
JsonReadResult ParseJson(const std::string& body, web::json::value& value, const JsonLimits& limits = {});

// Parses the body and reads it into the record.
JsonReadResult ReadJson(const std::string& body, ModelBase& record, const JsonLimits& limits = {});

// Parses a body that is an array of records (the service's project list)
// and appends one new record per element to the list.
template <class T>
JsonReadResult ReadJson(const std::string& body, std::vector<std::shared_ptr<T>>& list, const JsonLimits& limits = {});

namespace detail {

// The parts of a read that do not depend on the record's class: `read`
// runs the read and answers whether the value was of the expected shape.
JsonReadResult RunRead(const std::string& body, const JsonLimits& limits, const char* expected,
                       const std::function<bool(const web::json::value&, bool& accepted)>& read,
                       const std::function<std::vector<std::string>()>& refused);

}  // namespace detail

template <class T>
JsonReadResult ReadJson(const std::string& body, std::vector<std::shared_ptr<T>>& list, const JsonLimits& limits) {
    const std::size_t first = list.size();
    return detail::RunRead(
        body, limits, "a list",
        [&](const web::json::value& value, bool& accepted) {
            if (!value.is_array()) return false;
            accepted = ModelBase::valueFromJson(value, list);
            return true;
        },
        [&] {
            std::vector<std::string> paths;
            for (std::size_t i = first; i < list.size(); ++i)
                if (list[i]) list[i]->collectRefused("[" + std::to_string(i - first) + "]", paths);
            return paths;
        });
}

}  // namespace lumora::erp
