#include "platform/json/JsonRecord.h"

#include <cmath>
#include <limits>

namespace bv::json {

nlohmann::json ParseObject(const std::string& text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw ReadError(text.empty() ? "the document is empty" : "the document is not valid JSON");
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
