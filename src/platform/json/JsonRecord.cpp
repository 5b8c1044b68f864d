#include "platform/json/JsonRecord.h"

#include "platform/log/Quoted.h"

#include <cmath>
#include <limits>
#include <set>

namespace bv::json {

namespace {

// Reads a document's events without building anything and stops at the first one beyond the
// bounds, so a document that is too deep or too long costs no more than the bytes up to there.
struct BoundsCheck : nlohmann::json_sax<nlohmann::json> {
  std::vector<std::set<std::string>> keys;  // those seen in each open object, innermost last
  int depth = 0;
  std::size_t items = 0;
  std::string problem;  // empty while the document is within the bounds

  bool Refuse(std::string why) {
    problem = std::move(why);
    return false;
  }
  bool Item() {
    return ++items <= kMaxItems ||
           Refuse("the document holds more than " + std::to_string(kMaxItems) + " values, keys and containers");
  }
  bool Open() {
    return Item() && (++depth <= kMaxDepth ||
                      Refuse("the document nests deeper than " + std::to_string(kMaxDepth) + " levels"));
  }
  bool Text(const std::string& text) {
    return Item() && (text.size() <= kMaxTextBytes ||
                      Refuse("a text in the document is longer than " + std::to_string(kMaxTextBytes) + " bytes"));
  }

  bool null() override { return Item(); }
  bool boolean(bool) override { return Item(); }
  bool number_integer(number_integer_t) override { return Item(); }
  bool number_unsigned(number_unsigned_t) override { return Item(); }
  bool number_float(number_float_t, const string_t&) override { return Item(); }
  bool string(string_t& text) override { return Text(text); }
  bool binary(binary_t&) override { return Item(); }
  bool start_object(std::size_t) override {
    keys.emplace_back();
    return Open();
  }
  bool key(string_t& key) override {
    return Text(key) && (keys.back().insert(key).second ||
                         Refuse("the key " + log::Quoted(key) + " appears twice in one object"));
  }
  bool end_object() override {
    keys.pop_back();
    --depth;
    return true;
  }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override {
    --depth;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }
};

}  // namespace

nlohmann::json ParseObject(const std::string& text) {
  if (auto nul = text.find('\0'); nul != std::string::npos)
    throw ReadError("the document holds a NUL byte at byte " + std::to_string(nul));
  // Checked in a pass of its own, and only then built: the parser's callback form rescans an
  // array at the end of each object in it, so a long array of objects would cost seconds.
  BoundsCheck check;
  const bool wellFormed = nlohmann::json::sax_parse(text, &check);
  if (!check.problem.empty()) throw ReadError(check.problem);
  if (!wellFormed) throw ReadError(text.empty() ? "the document is empty" : "the document is not valid JSON");
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) throw ReadError("the document is not a JSON object");
  return doc;
}

void Value(const nlohmann::json& v, std::int32_t& out) {
  if (!v.is_number_integer()) throw ReadError("expected a whole number");
  if (v.is_number_unsigned() ? v.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()
                             : v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                                   v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
    throw ReadError("the number is outside the 32-bit range");
  out = static_cast<std::int32_t>(v.get<std::int64_t>());
}

void Value(const nlohmann::json& v, float& out) {
  if (!v.is_number()) throw ReadError("expected a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    throw ReadError("the number is outside the range of a 32-bit float");
  out = static_cast<float>(d);
}

void Value(const nlohmann::json& v, std::string& out) {
  if (!v.is_string()) throw ReadError("expected a text");
  out = v.get<std::string>();
}

}  // namespace bv::json
