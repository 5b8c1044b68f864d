/*
 * Packs the core segment into a run of bits, six to a base64url character, and unpacks it again.
 * Nothing in the bits marks where a field starts, so Encode and Decode must keep the same fields,
 * order and widths; a change to one needs the same change in the other. Decode stops after the
 * publisher country and does not read the vendor and restriction bits that Encode appends.
 */
#include "platform/consent/TcString.h"

#include <vector>

namespace bv::tcf {
namespace {

// A character's index is its six-bit value, in both directions: 'A' is 0 and '_' is 63.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

class BitWriter {
 public:
  // Highest bit first: Put(5, 3) appends 1, 0, 1. Bits above the width are dropped without notice,
  // so Put(9, 3) appends 0, 0, 1.
  void Put(std::uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) bits_.push_back(value >> i & 1);
  }
  void Letters(const std::string& two) {
    bool ok = two.size() == 2 && two[0] >= 'A' && two[0] <= 'Z' && two[1] >= 'A' && two[1] <= 'Z';
    // "EN" becomes 4 and 13. One bad letter resets both.
    Put(ok ? two[0] - 'A' : 0, 6);
    Put(ok ? two[1] - 'A' : 0, 6);
  }
  // Base64url of the bits, padded with zero bits to whole bytes, without '=' padding.
  std::string Base64Url() const {
    // Encode's 213 fixed bits and 46 closing bits make 259, padded to 264: 33 bytes, or 44
    // characters. The padding goes on a copy, so the writer itself stays unchanged.
    std::vector<bool> bits = bits_;
    while (bits.size() % 8) bits.push_back(false);
    while (bits.size() % 6) bits.push_back(false);
    std::string out;
    for (size_t i = 0; i < bits.size(); i += 6) {
      int v = 0;
      for (size_t j = 0; j < 6; ++j) v = v << 1 | bits[i + j];
      out += kAlphabet[v];
    }
    return out;
  }

 private:
  std::vector<bool> bits_;
};

class BitReader {
 public:
  explicit BitReader(std::vector<bool> bits) : bits_(std::move(bits)) {}
  bool Has(int width) const { return pos_ + static_cast<size_t>(width) <= bits_.size(); }
  std::uint64_t Get(int width) {
    std::uint64_t v = 0;
    // Past the end this yields zeros and does not move, so a caller that must notice short input
    // checks Has first.
    for (int i = 0; i < width; ++i) v = v << 1 | (pos_ < bits_.size() && bits_[pos_++]);
    return v;
  }
  std::string Letters() {
    std::string s;
    s += static_cast<char>('A' + Get(6));
    s += static_cast<char>('A' + Get(6));
    return s;
  }

 private:
  std::vector<bool> bits_;
  size_t pos_ = 0;
};

// The fixed-width fields of the core segment up to and including the publisher country.
constexpr int kCoreFixedBits = 213;

}  // namespace

std::string Encode(const CoreSegment& c) {
  BitWriter w;
  w.Put(static_cast<std::uint64_t>(c.version), 6);
  w.Put(static_cast<std::uint64_t>(c.created), 36);
  w.Put(static_cast<std::uint64_t>(c.lastUpdated), 36);
  w.Put(static_cast<std::uint64_t>(c.cmpId), 12);
  w.Put(static_cast<std::uint64_t>(c.cmpVersion), 12);
  w.Put(static_cast<std::uint64_t>(c.consentScreen), 6);
  w.Letters(c.consentLanguage);
  w.Put(static_cast<std::uint64_t>(c.vendorListVersion), 12);
  w.Put(static_cast<std::uint64_t>(c.tcfPolicyVersion), 6);
  w.Put(c.isServiceSpecific, 1);
  w.Put(c.useNonStandardTexts, 1);
  // The masks go out lowest bit first, since item 1 leads on the wire while Put alone would start
  // with the highest. A purposesConsent of 0x3FF becomes ten ones and then fourteen zeros.
  for (int i = 0; i < 12; ++i) w.Put(c.specialFeatureOptIns >> i & 1, 1);
  for (int i = 0; i < 24; ++i) w.Put(c.purposesConsent >> i & 1, 1);
  for (int i = 0; i < 24; ++i) w.Put(c.purposesLITransparency >> i & 1, 1);
  w.Put(c.purposeOneTreatment, 1);
  w.Letters(c.publisherCC);
  // Vendor consents and vendor legitimate interests: no vendors (MaxVendorId 0, bit field).
  w.Put(0, 16);
  w.Put(0, 1);
  w.Put(0, 16);
  w.Put(0, 1);
  w.Put(0, 12);  // no publisher restrictions
  return w.Base64Url();
}

std::optional<CoreSegment> Decode(const std::string& tcString, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<CoreSegment> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Without a '.', find gives npos and the whole string is taken.
  std::string core = tcString.substr(0, tcString.find('.'));
  std::vector<bool> bits;
  for (char ch : core) {
    // The length of 64 leaves out the array's closing zero byte, so a zero byte in the input is
    // refused, as is '='.
    const char* at = std::char_traits<char>::find(kAlphabet, 64, ch);
    if (!at) return fail("it holds a character that base64url does not have");
    int v = static_cast<int>(at - kAlphabet);
    for (int i = 5; i >= 0; --i) bits.push_back(v >> i & 1);
  }
  BitReader r(std::move(bits));
  // This one check covers every Get below; 213 bits take at least 36 characters.
  if (!r.Has(kCoreFixedBits)) return fail("it is too short for a TCF core segment");
  CoreSegment c;
  c.version = static_cast<int>(r.Get(6));
  // The version fills exactly the first character, so an accepted string begins with 'C', index 2.
  if (c.version != 2) return fail("it is a TC string of version " + std::to_string(c.version) + ", not 2");
  c.created = static_cast<std::int64_t>(r.Get(36));
  c.lastUpdated = static_cast<std::int64_t>(r.Get(36));
  c.cmpId = static_cast<int>(r.Get(12));
  c.cmpVersion = static_cast<int>(r.Get(12));
  c.consentScreen = static_cast<int>(r.Get(6));
  c.consentLanguage = r.Letters();
  c.vendorListVersion = static_cast<int>(r.Get(12));
  c.tcfPolicyVersion = static_cast<int>(r.Get(6));
  c.isServiceSpecific = r.Get(1);
  c.useNonStandardTexts = r.Get(1);
  c.specialFeatureOptIns = 0;
  // Rebuilds the mask in the order Encode wrote it: the first bit read lands in bit 0.
  for (int i = 0; i < 12; ++i) c.specialFeatureOptIns |= static_cast<std::uint16_t>(r.Get(1) << i);
  c.purposesConsent = 0;
  for (int i = 0; i < 24; ++i) c.purposesConsent |= static_cast<std::uint32_t>(r.Get(1) << i);
  c.purposesLITransparency = 0;
  for (int i = 0; i < 24; ++i) c.purposesLITransparency |= static_cast<std::uint32_t>(r.Get(1) << i);
  c.purposeOneTreatment = r.Get(1);
  c.publisherCC = r.Letters();
  return c;
}

}  // namespace bv::tcf
