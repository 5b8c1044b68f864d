#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Reads JSON documents onto plain records by exact, case-sensitive key: an absent key leaves its
// field at the default, keys the record does not have are ignored, and a value of the wrong type
// or outside the field's range fails the whole read. Readers fill a fresh record and hand it over
// only when every field has been read, so a document is applied whole or not at all.
//
// What any document may hold, so that reading one costs little whatever it is: no NUL byte (the
// parser would stop there and take the bytes after it for nothing), at most kMaxItems values,
// keys and containers in all (the shipped documents hold about 60), containers nested at most
// kMaxDepth deep (they need 4, settings.json 1), each key once in its object (a second would
// silently replace the first), and texts of at most kMaxTextBytes. A document beyond them is
// refused where the parser meets the first excess, before the rest of it is read or anything of
// it is built.
//
// A record type gets a reader by declaring, beside it,
//   void ReadFields(const nlohmann::json& object, MyRecord& out);
// that calls json::Field once per field.
namespace bv::json {

struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxItems = 1024;
inline constexpr int kMaxDepth = 16;
inline constexpr std::size_t kMaxTextBytes = 256;

// The document's top-level object. ReadError on empty or malformed text, another JSON value, or
// one beyond the bounds above (the reason says which).
nlohmann::json ParseObject(const std::string& text);

void Value(const nlohmann::json& v, std::int32_t& out);
void Value(const nlohmann::json& v, float& out);
void Value(const nlohmann::json& v, std::string& out);

template <class Record>
  requires requires(const nlohmann::json& j, Record& r) { ReadFields(j, r); }
void Value(const nlohmann::json& v, Record& out) {
  if (!v.is_object()) throw ReadError("expected an object");
  ReadFields(v, out);
}

template <class T>
void Value(const nlohmann::json& v, std::vector<T>& out) {
  if (!v.is_array()) throw ReadError("expected an array");
  std::vector<T> items(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    try {
      Value(v[i], items[i]);
    } catch (const ReadError& e) {
      throw ReadError("[" + std::to_string(i) + "]: " + e.what());
    }
  }
  out = std::move(items);
}

// Reads `object[key]` into `out` when the key is present.
template <class T>
void Field(const nlohmann::json& object, const char* key, T& out) {
  auto it = object.find(key);
  if (it == object.end()) return;
  try {
    Value(*it, out);
  } catch (const ReadError& e) {
    throw ReadError(std::string("\"") + key + "\"" + (e.what()[0] == '[' ? "" : ": ") + e.what());
  }
}

// Parses `text` into a fresh record.
template <class Record>
Record Read(const std::string& text) {
  Record r{};
  ReadFields(ParseObject(text), r);
  return r;
}

}  // namespace bv::json
