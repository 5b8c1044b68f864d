/*
 * Checks the save codec against two stored streams and against edited copies of them. The stored
 * files pin the exact bytes in both directions, and round trips cover values that the files lack.
 * The edits address fields of events-record.svd through the offsets in namespace at, so those
 * constants and the file must change together. Accepted variants must decode to a known record,
 * refused ones must give a reason that starts with an offset, and the last two tests sweep through
 * every cut and every single-bit flip.
 */
#include "persist/NrbfCodec.h"

#include "SaveTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <tuple>

namespace bv {
namespace {

using testing::Bytes;
using testing::EventsRecord;
using testing::VectorFile;

// Where things sit in events-record.svd (checked by EventsVectorLayoutIsAsDocumented below).
namespace at {
// Offsets count from the start of the file. The header's kind byte is at 0, so the root id starts
// at 1, and each id or version number takes four bytes: 1, 5, 9.
constexpr std::size_t kRootId = 1, kHeaderId = 5, kMajorVersion = 9;
// The length byte at 22 is followed by the name in 23 to 85, which is 63 bytes.
constexpr std::size_t kLibraryNameLength = 22, kLibraryNameEnd = 86;
constexpr std::size_t kClassRecord = 86, kClassId = 87, kClassName = 92, kMemberCount = 100;
constexpr std::size_t kBinaryTypes = 301, kPrimitiveTypes = 314, kClassLibraryId = 327;
// A reference takes five bytes, a kind byte and an id, so eventData at 331 puts isEventOnce at
// 336. Edits of the id therefore write at value + 1.
constexpr std::size_t kEventDataValue = 331, kIsEventOnceValue = 336, kFirstGameLaunch = 345;
constexpr std::size_t kSkinPricesValue = 367;
// An array has ten bytes before its elements: kind at +0, id at +1, length at +5, element type at
// +9. Three Int32 thresholds give 380 + 10 + 12 = 402, and three flags give 402 + 10 + 3 = 415.
constexpr std::size_t kEventDataArray = 380, kIsEventOnceArray = 402, kSkinPricesArray = 415, kMessageEnd = 445;
}  // namespace at

// Overwrites four bytes, lowest first, and leaves the size alone, so later offsets stay valid. The
// cast to unsigned makes the shifts of a negative value plain bit moves: -1 becomes four 0xFF
// bytes.
void SetI32(Bytes& b, std::size_t offset, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}
// The new bytes may differ in number from the old ones, and then every offset behind them moves.
// An edit at a higher offset has to be made before this one.
void Replace(Bytes& b, std::size_t offset, std::size_t length, const Bytes& with) {
  b.erase(b.begin() + offset, b.begin() + offset + length);
  b.insert(b.begin() + offset, with.begin(), with.end());
}
// Writes the length in groups of seven bits, lowest first, with the high bit set on each byte but
// the last. A length of 300 becomes 0xAC 0x02, and an empty string still gets one zero byte, which
// is why the loop tests for its end after the push.
Bytes LengthPrefixed(const std::string& s) {
  Bytes out;
  for (std::size_t n = s.size(); ; n >>= 7) {
    out.push_back(static_cast<std::uint8_t>(n >= 0x80 ? (n & 0x7F) | 0x80 : n));
    if (n < 0x80) break;
  }
  out.insert(out.end(), s.begin(), s.end());
  return out;
}
// Gives the first match, or b.size() when the text is absent, so a caller that indexes with the
// result relies on the text being there.
std::size_t Find(const Bytes& b, std::string_view text) {
  auto it = std::search(b.begin(), b.end(), text.begin(), text.end());
  return static_cast<std::size_t>(it - b.begin());
}
Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) { return Bytes(b.begin() + from, b.begin() + to); }

std::optional<SaveData> Decode(const Bytes& bytes, std::string* error = nullptr) {
  return NrbfCodec::Decode(bytes, error);
}

// Run against the unedited file, this tells a wrong offset constant apart from a codec error in
// the tests that edit by offset.
TEST(NrbfCodec, EventsVectorLayoutIsAsDocumented) {
  Bytes b = VectorFile("events-record.svd");
  // Stops the test here if the size is off, since the lines below index the file without a check
  // of their own.
  ASSERT_EQ(b.size(), at::kMessageEnd + 1);
  // At 63 bytes the name is short enough for its prefix to be a single byte, equal to the length.
  EXPECT_EQ(b[at::kLibraryNameLength], NrbfCodec::kLibraryName.size());
  EXPECT_EQ(b[at::kClassRecord], 0x05);
  EXPECT_EQ(Find(b, "SaveData"), at::kClassName);
  for (std::size_t array : {at::kEventDataArray, at::kIsEventOnceArray, at::kSkinPricesArray}) {
    EXPECT_EQ(b[array], 0x0F);
  }
  EXPECT_EQ(b[at::kMessageEnd], 0x0B);
}

// Compares each direction with the stored file, because a round trip alone would not notice a
// mistake that the encoder and the decoder share.
TEST(NrbfCodec, EncodesAndDecodesTheVectorsExactly) {
  struct Case {
    const char* file;
    SaveData record;
  };
  for (const Case& c : {Case{"default-record.svd", SaveData{}}, Case{"events-record.svd", EventsRecord()}}) {
    SCOPED_TRACE(c.file);
    Bytes file = VectorFile(c.file);
    EXPECT_EQ(NrbfCodec::Encode(c.record), file);
    std::string error;
    std::optional<SaveData> decoded = Decode(file, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, c.record);
  }
}

TEST(NrbfCodec, RoundTripsEveryKindOfValue) {
  SaveData extremes = testing::BusyRecord();
  extremes.rvWatched = INT32_MIN;
  extremes.totalCheese = INT32_MAX;
  extremes.keys = -1;
  // Arrays that are present with no elements must come back as such and not as null, the case that
  // follows.
  SaveData empties;
  empties.eventData.emplace();
  empties.isEventOnce.emplace();
  // The arrow needs a value to be there: a default record has skin prices, while the other two
  // arrays are created by emplace.
  empties.skinPrices->clear();
  SaveData nulls;  // every array null, as a peer writes a record whose arrays were never set
  nulls.skinPrices.reset();
  SaveData onlyThresholds;  // flags missing: the codec keeps what it is given
  onlyThresholds.eventData = std::vector<std::int32_t>{1};
  SaveData large;
  large.eventData = std::vector<std::int32_t>(3000, -7);
  large.isEventOnce = std::vector<bool>(3000, true);

  // Decoding takes place on the encoder's own output, so this shows that no value is lost, not
  // that the bytes are right.
  for (const SaveData& record : {extremes, empties, nulls, onlyThresholds, large}) {
    std::string error;
    std::optional<SaveData> decoded = Decode(NrbfCodec::Encode(record), &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, record);
  }
}

// The function edits a copy of events-record.svd in place, and the name is shown when a check
// fails.
struct Variant {
  const char* name;
  std::function<void(Bytes&)> change;
};

// Streams other writers may produce for the same record.
TEST(NrbfCodec, AcceptsWhatOtherBuildsMayWrite) {
  // Object 3 is the array of thresholds. Once the skin prices refer to it too, they must read as
  // 2, 5, 10.
  SaveData sharedPrices = EventsRecord();
  sharedPrices.skinPrices = std::vector<std::int32_t>{2, 5, 10};
  SaveData nullPrices = EventsRecord();
  nullPrices.skinPrices.reset();
  const std::vector<std::pair<Variant, SaveData>> cases = {
      {{"null skin prices (the formatter's form of a null array)",
        [](Bytes& b) {
          // The array at the back goes first. Replacing the five-byte reference with the single
          // null byte moves all that follows by four, and the array's offset would then be wrong.
          b.erase(b.begin() + at::kSkinPricesArray, b.begin() + at::kMessageEnd);
          Replace(b, at::kSkinPricesValue, 5, {0x0A});
        }},
       nullPrices},
      {{"another library name",
        [](Bytes& b) {
          // The replaced range starts at the length byte, so that the new prefix always fits the
          // new name.
          Replace(b, at::kLibraryNameLength, at::kLibraryNameEnd - at::kLibraryNameLength,
                  LengthPrefixed("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"));
        }},
       EventsRecord()},
      {{"a library name with a two-byte length prefix",
        [](Bytes& b) {
          Replace(b, at::kLibraryNameLength, at::kLibraryNameEnd - at::kLibraryNameLength,
                  LengthPrefixed(std::string(300, 'x')));
        }},
       EventsRecord()},
      {{"arrays in reverse order",
        [](Bytes& b) {
          // Keeps everything up to the member values. The references name arrays by id and not by
          // place, so the arrays can follow in any order.
          Bytes out = Slice(b, 0, at::kEventDataArray);
          for (auto [from, to] : {std::pair{at::kSkinPricesArray, at::kMessageEnd},
                                  std::pair{at::kIsEventOnceArray, at::kSkinPricesArray},
                                  std::pair{at::kEventDataArray, at::kIsEventOnceArray}}) {
            Bytes part = Slice(b, from, to);
            out.insert(out.end(), part.begin(), part.end());
          }
          // The three slices stop short of the message end, so it has to be added again.
          out.push_back(0x0B);
          b = out;
        }},
       EventsRecord()},
      {{"other object ids",
        [](Bytes& b) {
          // The header's root id and the class's own id must stay equal, so both become 7.
          SetI32(b, at::kRootId, 7);
          SetI32(b, at::kClassId, 7);
          for (auto [value, array, id] : {std::tuple{at::kEventDataValue, at::kEventDataArray, 30},
                                          std::tuple{at::kIsEventOnceValue, at::kIsEventOnceArray, 20},
                                          std::tuple{at::kSkinPricesValue, at::kSkinPricesArray, 10}}) {
            // The reference and the array it names get the same new id, each one byte past its
            // kind byte. The ids fall from 30 to 10, so rising order is not required either.
            SetI32(b, value + 1, id);
            SetI32(b, array + 1, id);
          }
        }},
       EventsRecord()},
      {{"a header id", [](Bytes& b) { SetI32(b, at::kHeaderId, 0); }}, EventsRecord()},
      {{"two members sharing one array",
        [](Bytes& b) {
          // Without this the third array would stay behind with no member that refers to it, which
          // the decoder refuses.
          b.erase(b.begin() + at::kSkinPricesArray, b.begin() + at::kMessageEnd);
          SetI32(b, at::kSkinPricesValue + 1, 3);
        }},
       sharedPrices},
  };
  for (const auto& [variant, expected] : cases) {
    SCOPED_TRACE(variant.name);
    // The file is read anew for each variant, so no edit carries over to the next.
    Bytes b = VectorFile("events-record.svd");
    variant.change(b);
    std::string error;
    std::optional<SaveData> decoded = Decode(b, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, expected);
  }
}

TEST(NrbfCodec, RejectsEveryOtherShapeWithAReason) {
  struct Case {
    Variant variant;
    const char* reason;  // a part of the error message
  };
  // The type tables have one byte for each member, so +11 is keys, the twelfth, and +2 is
  // rvWatched, the third. The prefix 0xBF 0x00 also spells 63, as the single byte 0x3F does, and
  // is refused only for its form. 0xFF four times and 0x07 spell 2,147,483,647.
  const std::vector<Case> cases = {
      {{"not a stream at all", [](Bytes& b) { b = {'{', '}'}; }}, "SerializationHeaderRecord"},
      {{"format version 2.0", [](Bytes& b) { SetI32(b, at::kMajorVersion, 2); }}, "format version 2.0"},
      {{"a root id that is not the class", [](Bytes& b) { SetI32(b, at::kRootId, 9); }}, "not the root id 9"},
      {{"a second library record",
        [](Bytes& b) {
          // A complete library record with id 3, put where the class record is expected.
          Bytes library = {0x0C, 3, 0, 0, 0};
          Bytes name = LengthPrefixed("Other");
          library.insert(library.end(), name.begin(), name.end());
          b.insert(b.begin() + at::kClassRecord, library.begin(), library.end());
        }},
       "expected ClassWithMembersAndTypes (0x5), found 0xc"},
      {{"a ClassWithId record in place of the class", [](Bytes& b) { b[at::kClassRecord] = 0x01; }}, "found 0x1"},
      {{"another class name", [](Bytes& b) { b[at::kClassName] = 's'; }}, "class \"saveData\""},
      {{"twelve members", [](Bytes& b) { SetI32(b, at::kMemberCount, 12); }}, "12 members"},
      {{"a renamed member", [](Bytes& b) { b[Find(b, "keys")] = 'K'; }}, "member \"Keys\", expected keys"},
      {{"an array member of scalar type", [](Bytes& b) { b[at::kBinaryTypes + 11] = 0x07; }}, "type of keys"},
      {{"an Int64 member", [](Bytes& b) { b[at::kPrimitiveTypes + 2] = 0x09; }}, "type of rvWatched"},
      {{"a class of another library", [](Bytes& b) { SetI32(b, at::kClassLibraryId, 5); }}, "library id 5"},
      {{"a boolean byte of 2", [](Bytes& b) { b[at::kFirstGameLaunch] = 2; }}, "firstGameLaunch: a boolean byte"},
      {{"an array written inline", [](Bytes& b) { b[at::kEventDataValue] = 0x0F; }}, "eventData: expected ObjectNull"},
      {{"a reference to the root", [](Bytes& b) { SetI32(b, at::kEventDataValue + 1, 1); }}, "cannot be an array"},
      {{"a dangling reference",
        [](Bytes& b) {
          // Array 3 goes as well, as it would otherwise be left without a reference, which is the
          // next case.
          b.erase(b.begin() + at::kEventDataArray, b.begin() + at::kIsEventOnceArray);
          SetI32(b, at::kEventDataValue + 1, 9);
        }},
       "eventData: refers to object 9, which the file never defines"},
      {{"an array no member refers to",
        [](Bytes& b) {
          // A well-formed Int32 array with id 6 and no elements, so the lack of a reference is all
          // that is wrong with it.
          Bytes extra = {0x0F, 6, 0, 0, 0, 0, 0, 0, 0, 0x08};
          b.insert(b.begin() + at::kMessageEnd, extra.begin(), extra.end());
        }},
       "array object 6 is not referred to"},
      {{"an array id defined twice",
        [](Bytes& b) {
          // The reference is changed along with the array's id, so that it still resolves and the
          // double definition is the only fault.
          SetI32(b, at::kSkinPricesValue + 1, 3);
          SetI32(b, at::kSkinPricesArray + 1, 3);
        }},
       "object id 3 is defined twice"},
      {{"an array reusing the root's id", [](Bytes& b) { SetI32(b, at::kIsEventOnceArray + 1, 1); }},
       "already the SaveData object"},
      {{"Boolean elements for an Int32 member", [](Bytes& b) { b[at::kEventDataArray + 9] = 0x01; }},
       "member eventData needs Int32"},
      {{"an array length beyond the file", [](Bytes& b) { SetI32(b, at::kEventDataArray + 5, INT32_MAX); }},
       "array length 2147483647 does not fit"},
      {{"a negative array length", [](Bytes& b) { SetI32(b, at::kEventDataArray + 5, -1); }}, "array length -1"},
      {{"a boolean element of 2", [](Bytes& b) { b[at::kIsEventOnceArray + 10] = 2; }}, "a boolean byte"},
      {{"a length prefix of six bytes",
        [](Bytes& b) { Replace(b, at::kLibraryNameLength, 1, {0xBF, 0x80, 0x80, 0x80, 0x80, 0x00}); }},
       "longer than 5 bytes"},
      {{"a length prefix not in shortest form", [](Bytes& b) { Replace(b, at::kLibraryNameLength, 1, {0xBF, 0x00}); }},
       "shortest form"},
      {{"a string longer than the file",
        [](Bytes& b) { Replace(b, at::kLibraryNameLength, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}); }},
       "bytes are left"},
      {{"an unknown record kind", [](Bytes& b) { b.insert(b.begin() + at::kMessageEnd, 0x11); }}, "record kind 0x11"},
      {{"no message end", [](Bytes& b) { b.pop_back(); }}, "the file ends here"},
      {{"a byte after the message end", [](Bytes& b) { b.push_back(0); }}, "1 byte(s) after the message end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant.name);
    Bytes b = VectorFile("events-record.svd");
    c.variant.change(b);
    std::string error;
    EXPECT_FALSE(Decode(b, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the very start, so the message has to
    // open with its offset.
    EXPECT_EQ(error.rfind("offset ", 0), 0u) << error;
  }
}

// No proper prefix of a stream is a stream: the message end comes last.
TEST(NrbfCodec, EveryTruncationFailsCleanly) {
  for (const char* file : {"default-record.svd", "events-record.svd"}) {
    Bytes full = VectorFile(file);
    // Length 0 is included, so the empty file is covered too; the full length is left out because
    // it decodes.
    for (std::size_t length = 0; length < full.size(); ++length) {
      std::string error;
      EXPECT_FALSE(Decode(Slice(full, 0, length), &error)) << file << " cut to " << length;
      EXPECT_FALSE(error.empty());
    }
  }
}

// A flipped bit is either caught or lands in a value, where it yields a record that encodes
// back to exactly the flipped stream (apart from the header id and library name, which the
// record does not keep).
TEST(NrbfCodec, EveryBitFlipFailsCleanlyOrYieldsTheFlippedRecord) {
  for (const char* file : {"default-record.svd", "events-record.svd"}) {
    const Bytes original = VectorFile(file);
    int accepted = 0;
    for (std::size_t offset = 0; offset < original.size(); ++offset) {
      for (int bit = 0; bit < 8; ++bit) {
        Bytes flipped = original;
        flipped[offset] ^= static_cast<std::uint8_t>(1u << bit);
        std::string error;
        std::optional<SaveData> decoded = Decode(flipped, &error);
        // A refusal is a valid outcome. Flipping bit 1 of a boolean byte, for example, gives 2 or
        // 3, which is neither false nor true.
        if (!decoded) {
          EXPECT_FALSE(error.empty());
          continue;
        }
        ++accepted;
        // The length byte at 22 is not exempt, because the comparison starts one past it. These
        // bytes come before the class record, so the offsets serve both files.
        bool unkept = (offset >= at::kHeaderId && offset < at::kHeaderId + 4) ||
                      (offset > at::kLibraryNameLength && offset < at::kLibraryNameEnd);
        // Where the flip hit a byte that the record does not keep, encoding writes the usual value
        // again and so gives the original file.
        EXPECT_EQ(NrbfCodec::Encode(*decoded), unkept ? original : flipped)
            << file << " offset " << offset << " bit " << bit;
      }
    }
    // Without this, a decoder that refused every stream would pass the whole sweep.
    EXPECT_GT(accepted, 0) << "flips of values must decode";
  }
}

}  // namespace
}  // namespace bv
