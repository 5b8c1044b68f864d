/*
 * Hands ads documents to the reader and checks what lands in the static ad-unit lists, the
 * rewarded unit ids and the games counter. The scene loads and applies the shipped document by
 * itself, so each test runs 0.1 s before it sends its own. Results are read from those statics and
 * from the recorded log lines and trace events. All of these carry over from one document to the
 * next, so a test calls Forget where it must see the effect of one document alone.
 */
#include "ads/AdsScene.h"

#include "ads/ADS.h"
#include "ads/Interstitial.h"
#include "ads/Rewarded.h"
#include "game/GameManager.h"
#include "persist/NewJSONReader.h"

namespace bv {
namespace {

using testing::AdsScene;

class NewJSONReaderTest : public AdsScene {
 protected:
  NewJSONReader& reader() { return Get<NewJSONReader>("NewJSONReader"); }
  // Sets the statics to values that no applied document here gives, -1 and empty, so that an
  // untouched field can be told from one that was set, even to 0.
  void Forget() {
    ADS::bannerAdUnits.clear();
    Interstitial::interAdUnits.clear();
    Rewarded::rewardedAdUnitId_Triple = Rewarded::rewardedAdUnitId_Revive = Rewarded::rewardedAdUnitId_Cheese =
        Rewarded::rewardedAdUnitId_Powerup = "";
    GameManager::gamesTillInterCounter = -1;
    infoLines.clear();
    errors.clear();
    events.clear();
  }
};

// Rows are taken by position, whatever their names; rows 1 and 2 whole, the first unit of 3 to 6.
TEST_F(NewJSONReaderTest, TheShippedDocumentIsAppliedRowByRowAndStartsTheConsentFlow) {
  Seconds(0.1);
  EXPECT_EQ(GameManager::gamesTillInterCounter, 3);
  EXPECT_TRUE(Logged("ADSWebGet data recieved : Till Count - 3.bannerAdUnits - test-banner-main.Inter unit  - "
                     "test-inter-main.triple unit - test-rewarded-triple.revive unit - test-rewarded-revivecheese unit - "
                     "test-rewarded-cheesepowerup unit - test-rewarded-powerup"));
  EXPECT_EQ(Traced("consent", "start"), 1);

  Forget();
  // The names contradict the positions: the row called inter sits at index 1 and so fills the
  // banner list. Only the interFreq of row 0 counts, 7 and not the 9 in row 2, and the eighth row
  // goes nowhere.
  const std::string body = R"({"AdConfigurations": [
    {"name": "powerup", "Values": ["x"], "interFreq": 7},
    {"name": "inter", "Values": ["b1", "b2", "b3"]},
    {"name": "banner", "Values": ["i1", "i2"], "interFreq": 9, "extra": true},
    {"Values": ["t1", "t2"]}, {"Values": ["r1"]}, {"Values": ["c1", "c2"]}, {"Values": ["p1"]},
    {"Values": ["ignored"]}], "other": 1})";
  reader().AdsResponseReceived(true, body, "");
  EXPECT_EQ(GameManager::gamesTillInterCounter, 7);
  EXPECT_EQ(ADS::bannerAdUnits, (std::vector<std::string>{"b1", "b2", "b3"}));
  EXPECT_EQ(Interstitial::interAdUnits, (std::vector<std::string>{"i1", "i2"}));
  EXPECT_EQ(Rewarded::rewardedAdUnitId_Triple, "t1");
  EXPECT_EQ(Rewarded::rewardedAdUnitId_Revive, "r1");
  EXPECT_EQ(Rewarded::rewardedAdUnitId_Cheese, "c1");
  EXPECT_EQ(Rewarded::rewardedAdUnitId_Powerup, "p1");
  EXPECT_EQ(reader().jsonResponseAds, body);
  // Forget emptied the log, so both lines come from this one response.
  int success = 0;
  for (const auto& l : infoLines) success += l == "Success: " + body;
  EXPECT_EQ(success, 2);
  // The statics are copies: changing the document's record leaves them be.
  reader().adData.AdConfigurations[1].Values[0] = "changed";
  EXPECT_EQ(ADS::bannerAdUnits[0], "b1");
  EXPECT_EQ(Traced("consent", "start"), 1);

  // Without "interFreq" in row 0 the frequency becomes 0.
  Forget();
  // Row 0 is there but empty. The 0 expected below differs from the -1 that Forget left, which
  // shows that the counter was written.
  reader().AdsResponseReceived(true, R"({"AdConfigurations": [{}, {"Values": ["b"]}, {"Values": ["i"]},
    {"Values": ["t"]}, {"Values": ["r"]}, {"Values": ["c"]}, {"Values": ["p"]}]})", "");
  EXPECT_EQ(GameManager::gamesTillInterCounter, 0);
  EXPECT_EQ(ADS::bannerAdUnits, (std::vector<std::string>{"b"}));
}

// A document that cannot be applied whole is refused: nothing is set and consent is not started.
TEST_F(NewJSONReaderTest, ADocumentThatCannotBeAppliedWholeChangesNothing) {
  Seconds(0.1);
  // The row at index 6, the last one that is read, is absent here.
  const std::string six = R"({"AdConfigurations": [{"interFreq": 2}, {"Values": ["b"]}, {"Values": ["i"]},
    {"Values": ["t"]}, {"Values": ["r"]}, {"Values": ["c"]}]})";
  const std::string emptyBanner = R"({"AdConfigurations": [{"interFreq": 2}, {"Values": []}, {"Values": ["i"]},
    {"Values": ["t"]}, {"Values": ["r"]}, {"Values": ["c"]}, {"Values": ["p"]}]})";
  const std::string badFreq = R"({"AdConfigurations": [{"interFreq": "2"}, {"Values": ["b"]}, {"Values": ["i"]},
    {"Values": ["t"]}, {"Values": ["r"]}, {"Values": ["c"]}, {"Values": ["p"]}]})";
  // A whole number, but above 2,147,483,647, the top of a signed 32-bit integer.
  const std::string hugeFreq = R"({"AdConfigurations": [{"interFreq": 3000000000}, {"Values": ["b"]}, {"Values": ["i"]},
    {"Values": ["t"]}, {"Values": ["r"]}, {"Values": ["c"]}, {"Values": ["p"]}]})";
  // Beyond what a document may hold: more than 16 rows, more than 32 units in a row, a unit of
  // more than 256 bytes, a key twice, bytes after a NUL, nesting deeper than 16 (in a key that is
  // otherwise ignored).
  auto seven = [](const std::string& banners, const std::string& triple = R"({"Values": ["t"]})",
                  const std::string& after = "") {
    // Builds seven rows that can be applied unless an argument spoils them: banners goes inside
    // row 1, triple stands in for row 3, and after follows row 6.
    return R"({"AdConfigurations": [{"interFreq": 2}, {"Values": [)" + banners + R"(]}, {"Values": ["i"]}, )" + triple +
           R"(, {"Values": ["r"]}, {"Values": ["c"]}, {"Values": ["p"]})" + after + "]}";
  };
  std::string manyUnits = R"("b0")";
  // With b0 this makes 33 units, one over the limit.
  for (int i = 1; i <= 32; ++i) manyUnits += R"(, "b)" + std::to_string(i) + '"';
  std::string manyRows;
  // Each piece brings its own leading comma, so the ten can follow the seven rows directly: 17
  // rows, one over the limit.
  for (int i = 0; i < 10; ++i) manyRows += R"(, {"Values": ["x"]})";
  const std::string beyond[] = {
      seven(R"("b")", R"({"Values": ["t"]})", manyRows),
      seven(manyUnits),
      seven('"' + std::string(257, 'b') + '"'),
      seven(R"("b")", R"({"Values": ["t"], "Values": ["u"]})"),
      seven(R"("b")") + '\0' + "{}",
      seven(R"("b")").insert(1, R"("deep": )" + std::string(100'000, '[') + std::string(100'000, ']') + ", "),
  };
  std::vector<std::string> bodies = {std::string(), std::string("<html>502</html>"), std::string("[]"), six, emptyBanner,
                                     badFreq, hugeFreq, std::string(R"({"AdConfigurations": 5})")};
  bodies.insert(bodies.end(), std::begin(beyond), std::end(beyond));
  for (const std::string& body : bodies) {
    const std::string shown = body.substr(0, 80);
    // Clears what the shipped document or the previous round left, so that the checks below see
    // this body alone.
    Forget();
    // The empty body plays a failed request. It ends in the same parse error line as the others,
    // with the Failed line in addition.
    reader().AdsResponseReceived(!body.empty(), body, body.empty() ? "Cannot resolve destination host" : "");
    EXPECT_TRUE(LoggedError("NewJSONReaderCould not parse response " + body)) << shown;
    EXPECT_EQ(GameManager::gamesTillInterCounter, -1) << shown;
    EXPECT_TRUE(ADS::bannerAdUnits.empty()) << shown;
    EXPECT_TRUE(Interstitial::interAdUnits.empty()) << shown;
    EXPECT_EQ(Rewarded::rewardedAdUnitId_Revive, "") << shown;
    EXPECT_EQ(Traced("consent", "start"), 0) << shown;
    EXPECT_EQ(Logged("Failed: Cannot resolve destination host"), body.empty()) << shown;
  }

  // Up to the bounds it is applied: 16 rows, 32 units in a row, a unit of 256 bytes.
  std::string units = '"' + std::string(256, 'b') + '"';
  // The 256-byte unit and b1 to b31 make 32.
  for (int i = 1; i < 32; ++i) units += R"(, "b)" + std::to_string(i) + '"';
  // The ten pieces are equally long, so nine tenths of the string are exactly nine rows: 7 + 9 =
  // 16.
  reader().AdsResponseReceived(true, seven(units, R"({"Values": ["t"]})", manyRows.substr(0, manyRows.size() / 10 * 9)), "");
  EXPECT_EQ(ADS::bannerAdUnits.size(), 32u);
  EXPECT_EQ(ADS::bannerAdUnits[0], std::string(256, 'b'));
}

TEST_F(NewJSONReaderTest, ApplyingAgainReplacesTheUnitsAndStartsConsentAgain) {
  Seconds(0.1);
  // This has to be a copy, since the static list itself is replaced by the next call.
  const std::vector<std::string> before = Interstitial::interAdUnits;
  reader().AdsResponseReceived(true, R"({"AdConfigurations": [{"interFreq": 1}, {"Values": ["b"]},
    {"Values": ["i9"]}, {"Values": ["t"]}, {"Values": ["r"]}, {"Values": ["c"]}, {"Values": ["p"]}]})", "");
  EXPECT_NE(Interstitial::interAdUnits, before);
  EXPECT_EQ(Interstitial::interAdUnits, (std::vector<std::string>{"i9"}));
  // There is no Forget in this test, so the count holds the start after the shipped document and
  // the one after this document.
  EXPECT_EQ(Traced("consent", "start"), 2);
}

}  // namespace
}  // namespace bv
