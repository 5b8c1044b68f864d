/*
 * Converts SaveData to and from the byte stream of the .NET binary formatter, for one class with a
 * fixed layout. Encode writes a constant prefix, the member values, the array records and an end
 * mark; Decoder walks the same sequence and stops at the first mismatch, reporting its offset.
 * kMembers describes the layout in the file and VisitFields walks the C++ fields, and the two are
 * paired by position, so their order and count must agree. Array elements are stored after the
 * class: the class holds an id, which the decoder keeps in a slot until the matching record
 * arrives.
 */
#include "persist/NrbfCodec.h"

#include "platform/log/Quoted.h"

#include <array>
#include <type_traits>

namespace bv {
namespace {

// MS-NRBF record kinds, binary types and primitive types that this record uses.
enum : std::uint8_t {
  // These values are the bytes in the file, so changing one would make existing saves unreadable.
  kSerializedStreamHeader = 0,
  kClassWithMembersAndTypes = 5,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kArraySinglePrimitive = 15,
};
enum : std::uint8_t { kBinaryTypePrimitive = 0, kBinaryTypePrimitiveArray = 7 };
enum : std::uint8_t { kPrimitiveBoolean = 1, kPrimitiveInt32 = 8 };

// The ids the .NET formatter hands out: the root first, its library next, then arrays in member order.
constexpr std::int32_t kRootId = 1;
// Encode uses these fixed ids, while the decoder takes the root and library ids from the file and
// requires them to be used consistently.
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstArrayId = 3;

// One row of the class layout, used both to write the class record and to check the one in a file.
struct Member {
  std::string_view name;
  std::uint8_t binaryType;
  std::uint8_t primitiveType;  // of the value, or of the array's elements
};

// The class layout in declared order; VisitFields below walks SaveData in the same order.
constexpr std::array<Member, 13> kMembers{{
    {"eventData", kBinaryTypePrimitiveArray, kPrimitiveInt32},
    {"isEventOnce", kBinaryTypePrimitiveArray, kPrimitiveBoolean},
    {"rvWatched", kBinaryTypePrimitive, kPrimitiveInt32},
    {"firstGameLaunch", kBinaryTypePrimitive, kPrimitiveBoolean},
    {"userSoundMutePrefrence", kBinaryTypePrimitive, kPrimitiveBoolean},
    {"currentLevel", kBinaryTypePrimitive, kPrimitiveInt32},
    {"totalCheese", kBinaryTypePrimitive, kPrimitiveInt32},
    {"purchasedSkins", kBinaryTypePrimitive, kPrimitiveInt32},
    {"currentSkinIndex", kBinaryTypePrimitive, kPrimitiveInt32},
    {"lastAvailableSelectedSkin", kBinaryTypePrimitive, kPrimitiveInt32},
    {"skinPrices", kBinaryTypePrimitiveArray, kPrimitiveInt32},
    {"keys", kBinaryTypePrimitive, kPrimitiveInt32},
    {"perLevelPlatformMultiplier", kBinaryTypePrimitive, kPrimitiveInt32},
}};
constexpr std::string_view kClassName = "SaveData";

// Calls f with each field in its own type, so a generic lambda can choose the encoding at compile
// time. Data may be const or not, which lets Encode and Decoder share the walk. A field added here
// needs its row at the same place in kMembers.
template <class Data, class F>
void VisitFields(Data& d, F&& f) {
  f(d.eventData);
  f(d.isEventOnce);
  f(d.rvWatched);
  f(d.firstGameLaunch);
  f(d.userSoundMutePrefrence);
  f(d.currentLevel);
  f(d.totalCheese);
  f(d.purchasedSkins);
  f(d.currentSkinIndex);
  f(d.lastAvailableSelectedSkin);
  f(d.skinPrices);
  f(d.keys);
  f(d.perLevelPlatformMultiplier);
}

// Whatever is neither an int32 nor a bool is taken for an optional vector, so a field of another
// type would need a case of its own.
template <class T>
constexpr bool kIsArray = !std::is_same_v<T, std::int32_t> && !std::is_same_v<T, bool>;

// Every array member may be null, as in the files the .NET formatter writes.
template <class T>
const std::vector<T>* ArrayOf(const std::optional<std::vector<T>>& a) { return a ? &*a : nullptr; }

// --- Encoding ------------------------------------------------------------------------------

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
  void U8(std::uint8_t v) { out_.push_back(v); }
  void I32(std::int32_t v) {
    // Shifted as unsigned so that negative values work too, lowest byte first: 258 becomes 02 01
    // 00 00, and -1 becomes ff four times.
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  // LengthPrefixedString: the byte length as a 7-bit variable-length integer, then UTF-8.
  void String(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // Seven bits go into each byte, lowest first, and the high bit says that more follow: 300
    // becomes ac 02, while a length below 128 takes one byte.
    while (n >= 0x80) {
      U8(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    U8(static_cast<std::uint8_t>(n));
    out_.insert(out_.end(), s.begin(), s.end());
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// Header, library and class records never change, so they are built once.
const std::vector<std::uint8_t>& StreamPrefix() {
  // Built at the first call and shared afterwards; Encode copies it, so the shared bytes stay
  // unchanged.
  static const std::vector<std::uint8_t> prefix = [] {
    std::vector<std::uint8_t> out;
    Writer w(out);
    w.U8(kSerializedStreamHeader);
    w.I32(kRootId);
    w.I32(-1);  // header id: no remoting header
    w.I32(1);   // major version
    w.I32(0);   // minor version
    w.U8(kBinaryLibrary);
    w.I32(kLibraryId);
    w.String(NrbfCodec::kLibraryName);
    w.U8(kClassWithMembersAndTypes);
    // Must repeat the root id given in the header, or the decoder refuses the class record.
    w.I32(kRootId);
    w.String(kClassName);
    w.I32(static_cast<std::int32_t>(kMembers.size()));
    // The format groups by property rather than by member: first the names, then the binary types,
    // then the primitive types.
    for (const Member& m : kMembers) w.String(m.name);
    for (const Member& m : kMembers) w.U8(m.binaryType);
    for (const Member& m : kMembers) w.U8(m.primitiveType);
    w.I32(kLibraryId);
    return out;
  }();
  return prefix;
}

// --- Decoding ------------------------------------------------------------------------------

std::string Hex(std::uint32_t v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s = "0x";
  bool started = false;
  // Works down from the top four bits and skips leading zeros, but keeps the last digit, so 26
  // gives 0x1a and 0 gives 0x0.
  for (int shift = 28; shift >= 0; shift -= 4) {
    unsigned digit = (v >> shift) & 0xF;
    if (digit || started || shift == 0) {
      s += kDigits[digit];
      started = true;
    }
  }
  return s;
}

// Bounds-checked little-endian reads. Every failure records where it happened and returns false.
class Reader {
 public:
  // Holds a view of the bytes and a pointer to the error text, so both must outlive the reader. A
  // null `error` drops the messages.
  Reader(std::span<const std::uint8_t> bytes, std::string* error) : bytes_(bytes), error_(error) {}

  std::size_t Offset() const { return pos_; }
  // Cannot wrap around, because pos_ advances only after a read has checked that enough bytes are
  // left.
  std::size_t Left() const { return bytes_.size() - pos_; }
  // Names the record and field that the next reads belong to, for error messages.
  void At(std::string_view record, std::string_view field = {}) {
    // Kept as views, so the names passed in must live on; callers use literals and names from
    // kMembers.
    record_ = record;
    field_ = field;
  }

  // Returns false so that a failing read can end with a single return. An empty file gives "offset
  // 0, stream header: the file ends here".
  bool Fail(std::size_t offset, const std::string& message) {
    if (error_) {
      *error_ = "offset " + std::to_string(offset) + ", " + std::string(record_);
      if (!field_.empty()) *error_ += " " + std::string(field_);
      *error_ += ": " + message;
    }
    return false;
  }

  bool U8(std::uint8_t& v) {
    if (Left() < 1) return Fail(pos_, "the file ends here");
    v = bytes_[pos_++];
    return true;
  }
  bool I32(std::int32_t& v) {
    if (Left() < 4) return Fail(pos_, "the file ends inside a 4-byte integer");
    std::uint32_t u = 0;
    // Each byte is widened before the shift, so that a top byte of 0x80 or more does not run into
    // the sign bit of an int.
    for (int i = 0; i < 4; ++i) u |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += 4;
    v = static_cast<std::int32_t>(u);
    return true;
  }
  bool Bool(bool& v) {
    // Taken before the read, so the message points at the offending byte and not past it.
    std::size_t at = pos_;
    std::uint8_t b = 0;
    if (!U8(b)) return false;
    if (b > 1) return Fail(at, "a boolean byte must be 0 or 1, found " + Hex(b));
    v = b == 1;
    return true;
  }
  // Expects one exact byte (a record kind or type code).
  bool Expect(std::uint8_t expected, std::string_view name) {
    std::size_t at = pos_;
    std::uint8_t b = 0;
    if (!U8(b)) return false;
    if (b != expected) {
      return Fail(at, "expected " + std::string(name) + " (" + Hex(expected) + "), found " + Hex(b));
    }
    return true;
  }
  // A LengthPrefixedString; the view points into the file's bytes.
  bool String(std::string_view& s) {
    std::size_t at = pos_;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b = 0;
      if (!U8(b)) return false;
      // The fifth byte supplies bits 28 and up, and a length below 2^31 leaves it three bits,
      // hence 0x07. The test also refuses a continuation bit there, which ends the loop at five
      // bytes at the latest.
      if (i == 4 && b > 0x07) return Fail(at, "the string length prefix exceeds 2^31 - 1 or is longer than 5 bytes");
      // A closing zero byte adds nothing: 85 00 would mean 5 just as 05 does, so each length keeps
      // a single accepted spelling.
      if (i > 0 && b == 0) return Fail(at, "the string length prefix is not in its shortest form");
      length |= std::uint32_t{b & 0x7Fu} << (7 * i);
      if (!(b & 0x80)) break;
    }
    // Tested before the view is made, so neither the view nor pos_ can run past the end.
    if (length > Left()) {
      return Fail(at, "a string of " + std::to_string(length) + " bytes, but only " + std::to_string(Left()) +
                          " bytes are left");
    }
    s = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::string* error_;
  std::size_t pos_ = 0;
  std::string_view record_;
  std::string_view field_;
};

// A member that refers to an array record not yet read: where its elements go.
struct ArraySlot {
  std::int32_t id = 0;
  std::size_t member = 0;
  // One of the two pointers is set, by the member's element type. It points into the SaveData
  // being filled, which therefore must not move before the arrays are read.
  std::vector<std::int32_t>* ints = nullptr;
  std::vector<bool>* bools = nullptr;
  bool filled = false;
};

// Meant for one Run per object, since the ids and slots it gathers are not reset.
class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> bytes, std::string* error) : in_(bytes, error) {}

  bool Run(SaveData& out) {
    // The chain follows the stream order, and later steps lean on earlier ones: ClassRecord
    // compares against the ids from Header and Library, and Arrays fills the slots that Values
    // made. A failure may leave `out` partly filled.
    return Header() && Library() && ClassRecord() && Values(out) && Arrays() && End();
  }

 private:
  bool Header() {
    in_.At("stream header");
    std::int32_t headerId = 0, major = 0, minor = 0;
    if (!in_.Expect(kSerializedStreamHeader, "SerializationHeaderRecord")) return false;
    std::size_t at = in_.Offset();
    if (!in_.I32(rootId_)) return false;
    if (rootId_ <= 0) return in_.Fail(at, "the root object id must be positive, found " + std::to_string(rootId_));
    if (!in_.I32(headerId)) return false;  // carries no meaning for a file
    at = in_.Offset();
    if (!in_.I32(major) || !in_.I32(minor)) return false;
    if (major != 1 || minor != 0) {
      return in_.Fail(at, "format version " + std::to_string(major) + "." + std::to_string(minor) + ", expected 1.0");
    }
    return true;
  }

  bool Library() {
    in_.At("library record");
    if (!in_.Expect(kBinaryLibrary, "BinaryLibrary")) return false;
    std::size_t at = in_.Offset();
    if (!in_.I32(libraryId_)) return false;
    if (libraryId_ <= 0) return in_.Fail(at, "the library id must be positive, found " + std::to_string(libraryId_));
    std::string_view name;
    return in_.String(name);  // any library name: other builds name their code library differently
  }

  bool ClassRecord() {
    in_.At("class record");
    if (!in_.Expect(kClassWithMembersAndTypes, "ClassWithMembersAndTypes")) return false;
    std::size_t at = in_.Offset();
    std::int32_t objectId = 0;
    if (!in_.I32(objectId)) return false;
    if (objectId != rootId_) {
      return in_.Fail(at, "object id " + std::to_string(objectId) + " is not the root id " +
                              std::to_string(rootId_) + " named in the header");
    }
    at = in_.Offset();
    std::string_view name;
    if (!in_.String(name)) return false;
    if (name != kClassName) return in_.Fail(at, "class " + log::Quoted(name) + ", expected SaveData");
    at = in_.Offset();
    std::int32_t count = 0;
    if (!in_.I32(count)) return false;
    // With the count settled, the loops below can run over kMembers instead of trusting a number
    // from the file.
    if (count != static_cast<std::int32_t>(kMembers.size())) {
      return in_.Fail(at, std::to_string(count) + " members, expected 13");
    }
    // Names must match in order as well as in spelling, because Values assigns by position.
    for (const Member& m : kMembers) {
      in_.At("class record", "member name");
      at = in_.Offset();
      if (!in_.String(name)) return false;
      if (name != m.name) {
        return in_.Fail(at, "member " + log::Quoted(name) + ", expected " + std::string(m.name));
      }
    }
    // Once these type bytes agree, Values can pick each read from the C++ field type alone.
    for (const Member& m : kMembers) {
      in_.At("class record type of", m.name);
      if (!in_.Expect(m.binaryType, m.binaryType == kBinaryTypePrimitive ? "Primitive" : "PrimitiveArray")) {
        return false;
      }
    }
    for (const Member& m : kMembers) {
      in_.At("class record type of", m.name);
      if (!in_.Expect(m.primitiveType, m.primitiveType == kPrimitiveInt32 ? "Int32" : "Boolean")) return false;
    }
    in_.At("class record");
    at = in_.Offset();
    std::int32_t libraryId = 0;
    if (!in_.I32(libraryId)) return false;
    if (libraryId != libraryId_) {
      return in_.Fail(at, "library id " + std::to_string(libraryId) + ", but the file's library is " +
                              std::to_string(libraryId_));
    }
    return true;
  }

  bool Values(SaveData& out) {
    std::size_t index = 0;
    bool ok = true;
    VisitFields(out, [&](auto& field) {
      // VisitFields cannot stop early, so after a failure the remaining calls do nothing, which
      // keeps the first error message.
      if (!ok) return;
      using T = std::remove_cvref_t<decltype(field)>;
      const Member& m = kMembers[index];
      in_.At("value of", m.name);
      if constexpr (std::is_same_v<T, std::int32_t>) {
        ok = in_.I32(field);
      } else if constexpr (std::is_same_v<T, bool>) {
        ok = in_.Bool(field);
      } else {
        ok = ArrayValue(field, index);
      }
      ++index;
    });
    return ok;
  }

  // An array member is ObjectNull or a MemberReference to an array record that follows.
  template <class T>
  bool ArrayValue(T& field, std::size_t member) {
    std::size_t at = in_.Offset();
    std::uint8_t kind = 0;
    if (!in_.U8(kind)) return false;
    // Null stays distinct from an array of length 0, which arrives as a reference to an empty
    // record.
    if (kind == kObjectNull) {
      field.reset();
      return true;
    }
    if (kind != kMemberReference) {
      return in_.Fail(at, "expected ObjectNull (0xa) or MemberReference (0x9), found record kind " + Hex(kind));
    }
    at = in_.Offset();
    ArraySlot slot;
    slot.member = member;
    if (!in_.I32(slot.id)) return false;
    // Two members may name the same id; ArrayRecord then fills both.
    if (slot.id <= 0 || slot.id == rootId_) {
      return in_.Fail(at, "refers to object " + std::to_string(slot.id) + ", which cannot be an array");
    }
    if constexpr (std::is_same_v<T, std::optional<std::vector<std::int32_t>>>) {
      slot.ints = &field.emplace();
    } else {
      slot.bools = &field.emplace();
    }
    // Cannot overflow: VisitFields reaches three array members, each adds at most one slot, and
    // slots_ holds three.
    slots_[slotCount_++] = slot;
    return true;
  }

  bool Arrays() {
    // Array records are matched by id, so they may come in any order. A record left out shows up
    // in End.
    for (;;) {
      in_.At("record after the class");
      std::size_t at = in_.Offset();
      std::uint8_t kind = 0;
      if (!in_.U8(kind)) return false;
      if (kind == kMessageEnd) return true;
      if (kind != kArraySinglePrimitive) {
        return in_.Fail(at, "expected ArraySinglePrimitive (0xf) or MessageEnd (0xb), found record kind " + Hex(kind));
      }
      if (!ArrayRecord()) return false;
    }
  }

  bool ArrayRecord() {
    in_.At("array record");
    std::size_t at = in_.Offset();
    std::int32_t id = 0;
    if (!in_.I32(id)) return false;
    if (id == rootId_) return in_.Fail(at, "object id " + std::to_string(id) + " is already the SaveData object");
    bool referenced = false;
    // Slots that share an id are all filled by one record, so meeting a filled one means that the
    // id has appeared before.
    for (std::size_t i = 0; i < slotCount_; ++i) {
      if (slots_[i].id != id) continue;
      if (slots_[i].filled) return in_.Fail(at, "object id " + std::to_string(id) + " is defined twice");
      referenced = true;
    }
    if (!referenced) return in_.Fail(at, "array object " + std::to_string(id) + " is not referred to by any member");

    at = in_.Offset();
    std::int32_t length = 0;
    if (!in_.I32(length)) return false;
    std::size_t typeAt = in_.Offset();
    std::uint8_t type = 0;
    if (!in_.U8(type)) return false;
    // An unknown type counts as one byte here and is refused by the member test below. The bound
    // divides the bytes left instead of multiplying the length, so it cannot overflow: 10 bytes
    // left allow 2 integers, and a length of 3 is refused.
    std::size_t elementSize = type == kPrimitiveInt32 ? 4 : 1;
    // Checked before anything is allocated, so a huge length cannot cost memory.
    if (length < 0 || static_cast<std::size_t>(length) > in_.Left() / elementSize) {
      return in_.Fail(at, "array length " + std::to_string(length) + " does not fit the " +
                              std::to_string(in_.Left()) + " bytes left");
    }
    // Holds a slot index plus one, so that 0 can mean that no slot has been filled yet.
    std::size_t first = 0;
    for (std::size_t i = 0; i < slotCount_; ++i) {
      ArraySlot& slot = slots_[i];
      if (slot.id != id) continue;
      const Member& m = kMembers[slot.member];
      if (type != m.primitiveType) {
        return in_.Fail(typeAt, "element type " + Hex(type) + ", but member " + std::string(m.name) + " needs " +
                                    (m.primitiveType == kPrimitiveInt32 ? "Int32 (0x8)" : "Boolean (0x1)"));
      }
      slot.filled = true;
      // The elements appear once in the stream, so the first matching slot reads them.
      if (first == 0) {
        first = i + 1;
        in_.At("array record of", m.name);
        if (!Elements(slot, static_cast<std::size_t>(length))) return false;
      } else {  // a second member sharing the array gets its own copy
        // Both slots passed the test against the same type byte, so they hold the same kind of
        // pointer.
        const ArraySlot& source = slots_[first - 1];
        if (slot.ints) *slot.ints = *source.ints;
        if (slot.bools) *slot.bools = *source.bools;
      }
    }
    return true;
  }

  bool Elements(ArraySlot& slot, std::size_t length) {
    if (slot.ints) {
      slot.ints->resize(length);
      for (std::int32_t& v : *slot.ints) {
        if (!in_.I32(v)) return false;
      }
    } else {
      slot.bools->resize(length);
      // std::vector<bool> packs its elements and cannot hand out a bool reference, so each value
      // goes through a local.
      for (std::size_t i = 0; i < length; ++i) {
        bool v = false;
        if (!in_.Bool(v)) return false;
        (*slot.bools)[i] = v;
      }
    }
    return true;
  }

  bool End() {
    // A reference without a record can be told only now, after the message end.
    for (std::size_t i = 0; i < slotCount_; ++i) {
      if (!slots_[i].filled) {
        in_.At("value of", kMembers[slots_[i].member].name);
        return in_.Fail(in_.Offset(), "refers to object " + std::to_string(slots_[i].id) +
                                          ", which the file never defines");
      }
    }
    if (in_.Left() != 0) {
      in_.At("message end");
      return in_.Fail(in_.Offset(), std::to_string(in_.Left()) + " byte(s) after the message end");
    }
    return true;
  }

  Reader in_;
  std::int32_t rootId_ = 0;
  std::int32_t libraryId_ = 0;
  std::array<ArraySlot, 3> slots_{};  // one per array member
  std::size_t slotCount_ = 0;
};

}  // namespace

std::vector<std::uint8_t> NrbfCodec::Encode(const SaveData& data) {
  const std::vector<std::uint8_t>& prefix = StreamPrefix();
  std::vector<std::uint8_t> out;
  // The extra 128 bytes are room for the values and short arrays; longer output simply grows the
  // vector.
  out.reserve(prefix.size() + 128);
  out.insert(out.end(), prefix.begin(), prefix.end());
  Writer w(out);

  std::int32_t nextId = kFirstArrayId;
  VisitFields(data, [&](const auto& field) {
    using T = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<T, std::int32_t>) {
      w.I32(field);
    } else if constexpr (std::is_same_v<T, bool>) {
      w.U8(field ? 1 : 0);
    } else if (ArrayOf(field)) {
      w.U8(kMemberReference);
      // Null arrays take no id: with eventData null and the other two present, isEventOnce gets 3
      // and skinPrices gets 4.
      w.I32(nextId++);
    } else {
      w.U8(kObjectNull);
    }
  });

  // The arrays follow the class, in member order, with the ids handed out above.
  nextId = kFirstArrayId;
  // Skips null arrays just as the first pass did, which keeps the two id sequences in step.
  VisitFields(data, [&](const auto& field) {
    using T = std::remove_cvref_t<decltype(field)>;
    if constexpr (kIsArray<T>) {
      const auto* elements = ArrayOf(field);
      if (!elements) return;
      using E = typename std::remove_cvref_t<decltype(*elements)>::value_type;
      w.U8(kArraySinglePrimitive);
      w.I32(nextId++);
      w.I32(static_cast<std::int32_t>(elements->size()));
      w.U8(std::is_same_v<E, bool> ? kPrimitiveBoolean : kPrimitiveInt32);
      for (auto v : *elements) {
        if constexpr (std::is_same_v<E, bool>) {
          w.U8(v ? 1 : 0);
        } else {
          w.I32(v);
        }
      }
    }
  });
  w.U8(kMessageEnd);
  return out;
}

std::optional<SaveData> NrbfCodec::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
  // Filled as a local, so a failed decode hands nothing half-read to the caller.
  SaveData data;
  if (!Decoder(bytes, error).Run(data)) return std::nullopt;
  return data;
}

}  // namespace bv
