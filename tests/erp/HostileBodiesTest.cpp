// Bodies that an answer from outside may hold are refused with a clear
// error, in time linear in their length and on a small stack: deep nesting,
// a body over the size limit, and JSON cut at any byte.
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <functional>

#include "ErpTestUtil.h"
#include "erp/model/LoadResponse.h"
#include "erp/model/ReadJson.h"

namespace lumora::test {
namespace {

using namespace erp;

// Runs the function on a thread of its own with the given stack, as the
// reads may run on a helper thread whose stack is small.
void RunOnStack(std::size_t bytes, const std::function<void()>& function) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    auto* call = new std::function<void()>(function);
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* arg) -> void* {
                      auto* f = static_cast<std::function<void()>*>(arg);
                      (*f)();
                      delete f;
                      return nullptr;
                  },
                  call),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// A load response whose first task has children `levels` deep.
std::string NestedTasks(int levels) {
    std::string body = R"({"tasks":{"rows":[)";
    for (int i = 0; i < levels; ++i) body += R"({"children":[)";
    body += "{}";
    for (int i = 0; i < levels; ++i) body += R"(],"name":"T"})";
    return body + "]}}";
}

constexpr std::size_t kSmallStack = 512 * 1024;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(HostileBodies, DeepChildrenAreRefusedBeforeParsing) {
    for (int levels : {10000, 1000000}) {
        const std::string body = NestedTasks(levels);
        JsonReadResult read;
        const auto start = std::chrono::steady_clock::now();
        RunOnStack(kSmallStack, [&] {
            LoadResponse response;
            read = ReadJson(body, response);
        });
        EXPECT_LT(SecondsSince(start), 5.0);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.error.rfind("The answer nests arrays and objects deeper than 64 levels (at byte ", 0), 0u)
            << read.error;
    }
    // Brackets inside texts are no nesting.
    LoadResponse response;
    const JsonReadResult read = ReadJson(R"({"message":")" + std::string(1000, '[') + R"(\"{"})", response);
    EXPECT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(response.getMessage().size(), 1002u);
}

// The deepest outline that the limit lets through reads on the small stack.
TEST(HostileBodies, TheDeepestAcceptedOutlineFitsASmallStack) {
    const int levels = (64 - 4) / 2;
    const std::string body = NestedTasks(levels);
    JsonReadResult read;
    std::size_t depth = 0;
    RunOnStack(kSmallStack, [&] {
        LoadResponse response;
        read = ReadJson(body, response);
        if (!read.ok() || !response.getTasks()) return;
        auto task = response.getTasks()->getRows().at(0);
        while (!task->getChildren().empty()) {
            task = task->getChildren()[0];
            ++depth;
        }
        EXPECT_EQ(response.toJson().serialize(), body);
    });
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(depth, std::size_t(levels));

    LoadResponse response;
    EXPECT_FALSE(ReadJson(NestedTasks(levels + 1), response).ok());
}

TEST(HostileBodies, ABodyOverTheLimitIsRefusedUnparsed) {
    std::string body = R"({"resources":{"rows":[)";
    const std::string row = R"({"id":1,"name":"Crane"},)";
    body.reserve(100'000'100);
    while (body.size() < 100'000'000) body += row;
    body += R"({}]}})";
    LoadResponse response;
    const auto start = std::chrono::steady_clock::now();
    const JsonReadResult read = ReadJson(body, response);
    EXPECT_LT(SecondsSince(start), 1.0);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.error, "The answer is " + std::to_string(body.size()) + " bytes long; at most 83886080 are read.");
    EXPECT_FALSE(response.resourcesIsSet());
}

TEST(HostileBodies, JsonCutAtAnyByteIsAClearError) {
    const std::string body = ReadFixture("load_response.json");
    const std::size_t end = body.find_last_of('}');
    ASSERT_NE(end, std::string::npos);
    for (std::size_t cut = 0; cut <= end; ++cut) {
        LoadResponse response;
        const JsonReadResult read = ReadJson(body.substr(0, cut), response);
        ASSERT_FALSE(read.ok()) << cut;
        ASSERT_EQ(read.error.rfind("The answer is not JSON: Line ", 0), 0u) << cut << ": " << read.error;
    }
    LoadResponse response;
    EXPECT_TRUE(ReadJson(body.substr(0, end + 1), response).ok());
}

TEST(HostileBodies, OtherBadBodiesAreClearErrors) {
    struct Case {
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"", "The answer is not JSON: Line 1, Column 1 Syntax error: Malformed token."},
        {"[1,2]", "The answer is not an object."},
        {R"({"success":true} {)", "The answer is not JSON: Line 1, Column 19 Syntax error: Left-over characters in stream after parsing a JSON value."},
        {"{\"message\":\"\xff\"}", "The answer is not JSON: Line 1, Column 13 Syntax error: Malformed string literal."},
        {R"({"project":{"startDate":false}})", "The value at project.startDate cannot be read: not a date text."},
        {R"({"calendars":{"rows":[{"children":[{},{"intervals":[{"endDate":[]}]}]}]}})",
         "The value at calendars.rows[0].children[1].intervals[0].endDate cannot be read: not a date text."},
    };
    for (const Case& c : cases) {
        LoadResponse response;
        const JsonReadResult read = ReadJson(c.body, response);
        EXPECT_FALSE(read.ok()) << c.body;
        EXPECT_EQ(read.error, c.error);
    }
}

}  // namespace
}  // namespace lumora::test
