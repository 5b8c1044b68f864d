#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace bv::tcf {

// The core segment of a TCF v2.2 TC string, the fields this game writes and reads. Vendor
// sections are written empty and publisher restrictions none.
struct CoreSegment {
  int version = 2;
  std::int64_t created = 0;      // deciseconds since the Unix epoch
  std::int64_t lastUpdated = 0;  // deciseconds since the Unix epoch
  int cmpId = 0;
  int cmpVersion = 0;
  int consentScreen = 0;
  std::string consentLanguage = "EN";  // two letters A..Z
  int vendorListVersion = 0;
  int tcfPolicyVersion = 4;  // TCF v2.2
  bool isServiceSpecific = true;
  bool useNonStandardTexts = false;
  std::uint16_t specialFeatureOptIns = 0;     // bit i-1 is special feature i (12)
  std::uint32_t purposesConsent = 0;          // bit i-1 is purpose i (24)
  std::uint32_t purposesLITransparency = 0;   // bit i-1 is purpose i (24)
  bool purposeOneTreatment = false;
  std::string publisherCC = "AA";  // two letters A..Z

  bool PurposeConsent(int purpose) const { return purposesConsent >> (purpose - 1) & 1; }
};

// Encodes the core segment exactly as the TCF v2.2 specification lays out its bits, as base64url
// without padding. A language or country that is not two letters A..Z is written as "AA".
std::string Encode(const CoreSegment& core);

// Reads the core segment (the part of the string before the first '.'); nullopt with the reason
// in `error` when it is not a TC string of version 2.
std::optional<CoreSegment> Decode(const std::string& tcString, std::string* error);

}  // namespace bv::tcf
