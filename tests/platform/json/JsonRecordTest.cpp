#include "platform/json/JsonRecord.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

struct Row {
  std::string name = "unset";
  std::vector<float> Values;
  std::int32_t count = 7;
};
struct Doc {
  std::vector<Row> Rows;
};
void ReadFields(const nlohmann::json& o, Row& r) {
  json::Field(o, "name", r.name);
  json::Field(o, "Values", r.Values);
  json::Field(o, "count", r.count);
}
void ReadFields(const nlohmann::json& o, Doc& d) { json::Field(o, "Rows", d.Rows); }

TEST(JsonRecord, KeysMatchExactlyAbsentOnesKeepTheirDefaultsAndOthersAreIgnored) {
  const Doc d = json::Read<Doc>(R"({"Rows":[{"name":"a","Values":[1,2.5],"extra":{"x":[]}},{"Name":"b","COUNT":3}],"more":1})");
  ASSERT_EQ(d.Rows.size(), 2u);
  EXPECT_EQ(d.Rows[0].name, "a");
  EXPECT_EQ(d.Rows[0].Values, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(d.Rows[0].count, 7);
  EXPECT_EQ(d.Rows[1].name, "unset");
  EXPECT_EQ(d.Rows[1].count, 7);
}

TEST(JsonRecord, AWrongTypeAnOutOfRangeNumberOrABadDocumentFailsTheWholeRead) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "empty"},
      {"{\"Rows\":[", "not valid JSON"},
      {"[1,2]", "not a JSON object"},
      {R"({"Rows":{}})", "\"Rows\": expected an array"},
      {R"({"Rows":[{"name":5}]})", "\"Rows\"[0]: \"name\": expected a text"},
      {R"({"Rows":[{},{"count":2.5}]})", "\"Rows\"[1]: \"count\": expected a whole number"},
      {R"({"Rows":[{"count":2147483648}]})", "outside the 32-bit range"},
      {R"({"Rows":[{"count":-2147483649}]})", "outside the 32-bit range"},
      {R"({"Rows":[{"Values":[1e39]}]})", "outside the range of a 32-bit float"},
      {R"({"Rows":[{"Values":["1"]}]})", "expected a number"},
      {R"({"Rows":[3]})", "expected an object"},
  };
  for (const auto& c : cases) {
    try {
      (void)json::Read<Doc>(c.text);
      ADD_FAILURE() << c.text << " was read";
    } catch (const json::ReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.text << ": " << e.what();
    }
  }
  EXPECT_EQ(json::Read<Doc>(R"({"Rows":[{"count":-2147483648}]})").Rows[0].count, INT32_MIN);
}

}  // namespace
}  // namespace bv
