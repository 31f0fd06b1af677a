// The conversions of one field value, kind by kind: JSON values accepted and
// refused, the values stored, and the texts of form parts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "ErpTestUtil.h"
#include "erp/model/ModelBase.h"
#include "erp/model/ReadJson.h"
#include "erp/model/Task.h"

namespace lumora::test {
namespace {

using erp::ModelBase;

struct KindCase {
    const char* json;
    bool accepted;
    std::variant<int32_t, int64_t, double, bool, std::string> stored;
};

template <class T>
void CheckCase(const KindCase& c) {
    SCOPED_TRACE(c.json);
    T out{};
    if constexpr (std::is_same_v<T, std::string>) out = "before";
    else out = T(1);
    EXPECT_EQ(ModelBase::valueFromJson(Json(c.json), out), c.accepted);
    const T expected = std::get<T>(c.stored);
    if constexpr (std::is_same_v<T, double>) {
        if (std::isnan(expected)) EXPECT_TRUE(std::isnan(out)) << out;
        else EXPECT_EQ(out, expected);
    } else {
        EXPECT_EQ(out, expected);
    }
}

TEST(ValueKinds, JsonValuesAreAcceptedOrRefusedByKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const KindCase cases[] = {
        // int32: only a number written without fraction or exponent, in range.
        {"2", true, int32_t(2)},
        {"-2147483648", true, int32_t(INT32_MIN)},
        {"2.0", false, int32_t(0)},
        {"2.5", false, int32_t(0)},
        {"3e9", false, int32_t(0)},
        {"3000000000", false, int32_t(0)},
        {"\"2\"", false, int32_t(0)},
        // int64: any number in range, a fraction cut toward zero.
        {"7.9", true, int64_t(7)},
        {"-7.9", true, int64_t(-7)},
        {"9223372036854775807", true, int64_t(INT64_MAX)},
        {"9223372036854775808", false, int64_t(0)},
        {"1e30", false, int64_t(0)},
        {"1e400", false, int64_t(0)},
        {"true", false, int64_t(0)},
        // double: any finite number.
        {"5", true, 5.0},
        {"-0.25", true, -0.25},
        {"1e400", false, 0.0},
        {"-1e400", false, 0.0},
        {"\"5\"", false, nan},
        // bool and string: their own JSON type only.
        {"true", true, true},
        {"false", true, false},
        {"\"true\"", false, false},
        {"1", false, false},
        {"\"x\"", true, std::string("x")},
        {"12", false, std::string()},
        {"[]", false, std::string()},
    };
    for (const KindCase& c : cases) {
        std::visit([&](const auto& v) { CheckCase<std::decay_t<decltype(v)>>(c); }, c.stored);
    }
}

TEST(ValueKinds, DatesAreIso8601TextWithTicks) {
    utility::datetime date;
    EXPECT_TRUE(ModelBase::valueFromJson(Json("\"2024-06-03T08:00:00Z\""), date));
    EXPECT_EQ(date.to_interval(), 133618752000000000ull);
    EXPECT_EQ(ModelBase::valueToJson(date).as_string(), "2024-06-03T08:00:00Z");

    EXPECT_TRUE(ModelBase::valueFromJson(Json("\"2024-06-03T08:00:00.1234567Z\""), date));
    EXPECT_EQ(date.to_interval() % 10000000, 1234567u);
    EXPECT_EQ(ModelBase::valueToJson(date).as_string(), "2024-06-03T08:00:00.1234567Z");

    EXPECT_FALSE(ModelBase::valueFromJson(Json("\"x\""), date));
    EXPECT_FALSE(date.is_initialized());
    date = utility::datetime() + 1;
    EXPECT_FALSE(ModelBase::valueFromJson(Json("null"), date));
    EXPECT_FALSE(date.is_initialized());
    // A date that is not text stops the read with the library's exception.
    EXPECT_THROW(ModelBase::valueFromJson(Json("12"), date), web::json::json_exception);
    EXPECT_THROW(ModelBase::valueFromJson(Json("{}"), date), web::json::json_exception);
}

// The service's times are instants; no zone of this machine enters them.
TEST(ValueKinds, DatesDoNotDependOnTheMachinesZone) {
    const char* zone = std::getenv("TZ");
    const std::string saved = zone ? zone : "";
    ::setenv("TZ", "Europe/Helsinki", 1);
    ::tzset();
    utility::datetime zulu, plain, offset;
    EXPECT_TRUE(ModelBase::valueFromJson(Json("\"2024-06-03T08:00:00Z\""), zulu));
    EXPECT_TRUE(ModelBase::valueFromJson(Json("\"2024-06-03T08:00:00\""), plain));
    EXPECT_TRUE(ModelBase::valueFromJson(Json("\"2024-06-03T11:00:00+03:00\""), offset));
    EXPECT_EQ(zulu.to_interval(), plain.to_interval());
    EXPECT_EQ(zulu.to_interval(), offset.to_interval());
    EXPECT_EQ(ModelBase::valueToJson(plain).as_string(), "2024-06-03T08:00:00Z");
    if (zone) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

// A date read from JSON is given to a reader that names where it is.
TEST(ValueKinds, ANumberForADateIsAClearErrorOfTheReader) {
    erp::Task task;
    const erp::JsonReadResult read = erp::ReadJson(R"({"name":"A","startDate":12,"endDate":"2024-06-03T08:00:00Z"})", task);
    EXPECT_FALSE(read.ok());
    EXPECT_FALSE(read.parsed);
    EXPECT_EQ(read.error, "The value at startDate cannot be read: not a date text.");
    EXPECT_TRUE(task.nameIsSet());
    EXPECT_FALSE(task.endDateIsSet());
}

// Values without a JSON form are written as null, which a reader takes as
// absent, instead of as text that no JSON reader accepts.
TEST(ValueKinds, ValuesWithoutAJsonFormAreWrittenAsNull) {
    EXPECT_TRUE(ModelBase::valueToJson(std::numeric_limits<double>::quiet_NaN()).is_null());
    EXPECT_TRUE(ModelBase::valueToJson(std::numeric_limits<double>::infinity()).is_null());
    const utility::datetime last = utility::datetime::from_string("9999-12-31T23:59:59.9999999Z", utility::datetime::ISO_8601);
    ASSERT_TRUE(last.is_initialized());
    EXPECT_TRUE(ModelBase::valueToJson(last).is_null());
    erp::Task task;
    task.setQuantity(std::numeric_limits<double>::quiet_NaN());
    task.setStartDate(last);
    task.setName("A");
    const std::string text = task.toJson().serialize();
    EXPECT_EQ(text, R"({"name":"A","quantity":null,"startDate":null})");
    EXPECT_NE(Jq(text, "-c ."), "jq failed");
}

TEST(ValueKinds, FormPartTexts) {
    struct PartCase {
        std::shared_ptr<erp::HttpContent> part;
        const char* text;
    };
    const PartCase cases[] = {
        {ModelBase::toHttpContent("d", 1234567.0, ""), "1.23457e+06"},
        {ModelBase::toHttpContent("d", 2.5, ""), "2.5"},
        {ModelBase::toHttpContent("d", 3.0, ""), "3"},
        {ModelBase::toHttpContent("d", 0.0001, ""), "0.0001"},
        {ModelBase::toHttpContent("d", 0.00001, ""), "1e-05"},
        {ModelBase::toHttpContent("b", true, ""), "1"},
        {ModelBase::toHttpContent("b", false, ""), "0"},
        {ModelBase::toHttpContent("i", int32_t(-42), ""), "-42"},
        {ModelBase::toHttpContent("i", int64_t(INT64_MIN), ""), "-9223372036854775808"},
        {ModelBase::toHttpContent("s", utility::string_t("Päivä"), ""), "Päivä"},
        {ModelBase::toHttpContent("t", utility::datetime::from_string("2024-06-03T08:00:00Z", utility::datetime::ISO_8601), ""), "2024-06-03T08:00:00Z"},
    };
    for (const PartCase& c : cases) {
        std::ostringstream out;
        c.part->writeTo(out);
        EXPECT_EQ(out.str(), c.text);
        EXPECT_EQ(c.part->getContentDisposition(), "form-data");
        EXPECT_EQ(c.part->getContentType(), "");
    }
}

TEST(ValueKinds, FormPartsReadBackWithTheExtractionsRealResult) {
    auto part = [](const char* text) { return ModelBase::toHttpContent("p", utility::string_t(text), ""); };
    double d = 1;
    EXPECT_TRUE(ModelBase::fromHttpContent(part("1.23457e+06"), d));
    EXPECT_EQ(d, 1234570.0);
    EXPECT_FALSE(ModelBase::fromHttpContent(part("x"), d));
    EXPECT_EQ(d, 0.0);
    EXPECT_FALSE(ModelBase::fromHttpContent(part("1e400"), d));
    EXPECT_EQ(d, 0.0);
    bool b = true;
    EXPECT_FALSE(ModelBase::fromHttpContent(part("true"), b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(ModelBase::fromHttpContent(part(" 1"), b));
    EXPECT_TRUE(b);
    int32_t i = 5;
    EXPECT_FALSE(ModelBase::fromHttpContent(part("3000000000"), i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(ModelBase::fromHttpContent(part("-17"), i));
    EXPECT_EQ(i, -17);
    int64_t l = 5;
    EXPECT_FALSE(ModelBase::fromHttpContent(part(""), l));
    EXPECT_EQ(l, 0);
    utility::datetime t;
    EXPECT_TRUE(ModelBase::fromHttpContent(part("2024-06-03T08:00:00Z"), t));
    EXPECT_EQ(t.to_interval(), 133618752000000000ull);
    EXPECT_FALSE(ModelBase::fromHttpContent(part("x"), t));
    EXPECT_FALSE(t.is_initialized());

    // A part without data, and no part, are refused and leave the output.
    i = 9;
    EXPECT_FALSE(ModelBase::fromHttpContent(std::make_shared<erp::HttpContent>(), i));
    EXPECT_FALSE(ModelBase::fromHttpContent(nullptr, i));
    EXPECT_EQ(i, 9);
    utility::string_t s = "kept";
    EXPECT_FALSE(ModelBase::stringFromHttpContent(std::make_shared<erp::HttpContent>(), s));
    EXPECT_EQ(s, "kept");
}

}  // namespace
}  // namespace lumora::test
