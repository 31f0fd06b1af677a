// Helpers of the ERP message tests: JSON from text, fixtures from the source
// folder, and jq's sorted form of a body.
#pragma once

#include <gtest/gtest.h>

#include <cpprest/json.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"

namespace lumora::test {

inline web::json::value Json(const std::string& text) { return web::json::value::parse(text); }

inline std::string FixturePath(const std::string& name) {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/erp/fixtures/" + name;
}

inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    EXPECT_TRUE(in) << "no fixture " << FixturePath(name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// jq's output for the text under the filter and options ("-S -c ."), or
// "jq failed" when jq refuses it.
inline std::string Jq(const std::string& text, const std::string& options) {
    TempFolder folder("lumora_erp_jq");
    const std::string file = (folder.path / "body.json").string();
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    const std::string command = "jq " + options + " '" + file + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "jq failed";
    std::string output;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    return ::pclose(pipe) == 0 ? output : "jq failed";
}

// Whether every object in the text lists its keys in jq's sorted order.
inline ::testing::AssertionResult KeysSorted(const std::string& text) {
    const std::string plain = Jq(text, "-c .");
    const std::string sorted = Jq(text, "-S -c .");
    if (plain == "jq failed") return ::testing::AssertionFailure() << "jq refused " << text;
    if (plain != sorted) return ::testing::AssertionFailure() << plain << "\n  sorted by jq:\n" << sorted;
    return ::testing::AssertionSuccess();
}

}  // namespace lumora::test
