/*
 * Checks the consent string encoder against two readers: the project's own Decode and the
 * reference decoder run under node. Both round trips start from the same sample record, once with
 * ten purposes accepted and once with none, and compare the result field by field. The version,
 * the policy version and the service-specific flag are not set by the sample, so their checks pin
 * what the encoder writes by default. A further test gives Decode text that it must refuse with a
 * reason.
 */
#include "platform/consent/TcString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace bv::tcf {
namespace {

CoreSegment Sample(bool accept) {
  CoreSegment c;
  c.created = 17666784000;  // 2025-12-25 in deciseconds
  // This is 864000 deciseconds, one day, after the creation time, so a reader that swaps the two
  // times is caught.
  c.lastUpdated = 17667648000;
  c.cmpId = 300;
  c.cmpVersion = 7;
  c.consentScreen = 1;
  c.consentLanguage = "EN";
  c.vendorListVersion = 100;
  // 0x3FF is ten one bits, one for each of the purposes 1 to 10.
  c.purposesConsent = accept ? 0x3FF : 0;
  c.publisherCC = "GB";
  return c;
}

TEST(TcString, OurReaderGivesBackEveryFieldWeWrote) {
  for (bool accept : {true, false}) {
    std::string tc = Encode(Sample(accept));
    // These are the characters of URL-safe base64 without padding. A dot, which would begin
    // another segment, fails here too.
    EXPECT_EQ(tc.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
    std::string error;
    auto back = Decode(tc, &error);
    ASSERT_TRUE(back) << error;
    CoreSegment want = Sample(accept);
    EXPECT_EQ(back->version, 2);
    EXPECT_EQ(back->created, want.created);
    EXPECT_EQ(back->lastUpdated, want.lastUpdated);
    EXPECT_EQ(back->cmpId, 300);
    EXPECT_EQ(back->cmpVersion, 7);
    EXPECT_EQ(back->consentScreen, 1);
    EXPECT_EQ(back->consentLanguage, "EN");
    EXPECT_EQ(back->vendorListVersion, 100);
    EXPECT_EQ(back->tcfPolicyVersion, 4);
    EXPECT_TRUE(back->isServiceSpecific);
    EXPECT_EQ(back->purposesConsent, want.purposesConsent);
    EXPECT_EQ(back->publisherCC, "GB");
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(back->PurposeConsent(p), accept) << p;
    // Purpose 11 is the first one above the ten bits and must read as refused even when the other
    // ten are accepted.
    EXPECT_FALSE(back->PurposeConsent(11));
  }
}

TEST(TcString, ReadingRefusesWhatIsNotAVersionTwoCoreSegment) {
  // The refusals cover empty input, input cut off after two characters (twelve bits) and
  // characters outside the alphabet.
  for (std::string bad : {"", "CQ", "not a tc string!", "BOEFEAyOEFEAyAHABDENAI4AAAB9vABAASA"}) {
    std::string error;
    EXPECT_FALSE(Decode(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

// The IAB Tech Lab's own decoder must read our strings as we meant them. scripts/setup.sh
// installs it into the build tree's node_modules.
TEST(TcString, TheReferenceDecoderReadsTheFieldsWeWrote) {
  namespace fs = std::filesystem;
  const fs::path modules = fs::path(BRIMVALE_NODE_MODULES);
  // Without node the test is skipped, but node without the decoder module fails it, so a
  // half-finished setup shows up.
  if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed; run scripts/setup.sh";
  ASSERT_TRUE(fs::exists(modules / "@iabtechlabtcf/core"))
      << "the reference decoder is missing from " << modules << "; run scripts/setup.sh";
  // The process id keeps test runs that go on at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("brimvale-tcf-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "decode.js") << R"(
const { TCString } = require(process.argv[2] + '/@iabtechlabtcf/core');
const m = TCString.decode(process.argv[3]);
const purposes = [];
for (let i = 1; i <= 24; i++) purposes.push(m.purposeConsents.has(i));
console.log(JSON.stringify({version: m.version, created: m.created.getTime(), lastUpdated: m.lastUpdated.getTime(),
  cmpId: m.cmpId, cmpVersion: m.cmpVersion, consentScreen: m.consentScreen, consentLanguage: m.consentLanguage,
  vendorListVersion: m.vendorListVersion, policyVersion: m.policyVersion, isServiceSpecific: m.isServiceSpecific,
  publisherCountryCode: m.publisherCountryCode, purposes, vendors: m.vendorConsents.size}));
)";
  for (bool accept : {true, false}) {
    const std::string tc = Encode(Sample(accept));
    const std::string out = (dir / "out.json").string();
    // The module directory and the string become argv[2] and argv[3] of the script. The quotes
    // keep the shell from splitting paths that contain spaces.
    const std::string cmd = "node '" + (dir / "decode.js").string() + "' '" + modules.string() + "' '" + tc + "' > '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << tc;
    std::ifstream in(out);
    nlohmann::json m = nlohmann::json::parse(in);
    EXPECT_EQ(m["version"], 2);
    // JavaScript's getTime counts milliseconds, and a decisecond is 100 of them.
    EXPECT_EQ(m["created"], 17666784000LL * 100);
    EXPECT_EQ(m["lastUpdated"], 17667648000LL * 100);
    EXPECT_EQ(m["cmpId"], 300);
    EXPECT_EQ(m["cmpVersion"], 7);
    EXPECT_EQ(m["consentScreen"], 1);
    EXPECT_EQ(m["consentLanguage"], "EN");
    EXPECT_EQ(m["vendorListVersion"], 100);
    EXPECT_EQ(m["policyVersion"], 4);
    EXPECT_EQ(m["isServiceSpecific"], true);
    EXPECT_EQ(m["publisherCountryCode"], "GB");
    EXPECT_EQ(m["vendors"], 0);
    // The array starts at zero, so purpose p is at p - 1. Purposes 11 to 24 must be false in both
    // runs.
    for (int p = 1; p <= 24; ++p) EXPECT_EQ(m["purposes"][p - 1], accept && p <= 10) << "purpose " << p;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bv::tcf
