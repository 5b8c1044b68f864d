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

// "1,1,...": `n` numbers.
std::string Ones(int n) {
  std::string out = "1";
  for (int i = 1; i < n; ++i) out += ",1";
  return out;
}

TEST(JsonRecord, AWrongTypeAnOutOfRangeNumberOrABadDocumentFailsTheWholeRead) {
  const struct {
    std::string text;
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
      // What no document may hold, refused as the parser meets it: the parser stops at a NUL as
      // at the end, and the rest of a document too deep or too long is never read (here it is
      // not even JSON).
      {std::string(R"({"Rows":[]})") + '\0' + "garbage", "a NUL byte at byte 11"},
      {"{\"Rows\":" + std::string(100'000, '[') + "x", "nests deeper than 16 levels"},
      {R"({"Rows":[{"Values":[)" + Ones(1019) + "]}]}", "more than 1024 values, keys and containers"},
      {R"({"Rows":[{"Values":[)" + Ones(100'000) + "x", "more than 1024 values"},
      {R"({"Rows":[],"Rows":[]})", "the key \"Rows\" appears twice in one object"},
      {R"({"Rows":[{"name":"a","count":1,"name":"b"}]})", "the key \"name\" appears twice"},
      {R"({"Rows":[{"name":")" + std::string(257, 'x') + R"("}]})", "a text in the document is longer than 256 bytes"},
      {"{\"" + std::string(257, 'k') + "\":1}", "longer than 256 bytes"},
  };
  for (const auto& c : cases) {
    try {
      (void)json::Read<Doc>(c.text);
      ADD_FAILURE() << c.text.substr(0, 60) << " was read";
    } catch (const json::ReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.text.substr(0, 60) << ": " << e.what();
    }
  }
  EXPECT_EQ(json::Read<Doc>(R"({"Rows":[{"count":-2147483648}]})").Rows[0].count, INT32_MIN);
  // Up to the bounds a document is read: 1,024 items (the object, a key, the array, a row, its
  // key, its array and 1,018 numbers), 16 levels deep, a key again in another object, a text of
  // 256 bytes.
  EXPECT_EQ(json::Read<Doc>(R"({"Rows":[{"Values":[)" + Ones(1018) + "]}]}").Rows[0].Values.size(), 1018u);
  EXPECT_NO_THROW(json::ParseObject("{\"x\":" + std::string(15, '[') + std::string(15, ']') + "}"));
  EXPECT_EQ(json::Read<Doc>(R"({"Rows":[{"name":"a"},{"name":")" + std::string(256, 'b') + R"("}]})").Rows[1].name,
            std::string(256, 'b'));
}

}  // namespace
}  // namespace bv
