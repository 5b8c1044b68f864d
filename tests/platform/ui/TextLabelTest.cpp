/*
 * Checks how TextLabel splits a text into runs of plain text and icons, and when it tells the
 * world's observers that the text has changed. The table of cases goes through a label made in a
 * world of its own, and the last test counts the reports a recorder receives.
 */
#include "platform/ui/TextLabel.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldObserver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace bv {
namespace {

using Run = TextLabel::Run;

struct RunsCase {
  std::string text;
  std::vector<Run> runs;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RunsCase; a failing case then prints its text.
void PrintTo(const RunsCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextLabelRuns : public ::testing::TestWithParam<RunsCase> {};

TEST_P(TextLabelRuns, SpriteTagsBecomeIconRunsAndAnythingElseStaysText) {
  World world;
  TextLabel& label = world.CreateObject("Label").AddComponent<TextLabel>(GetParam().text);
  EXPECT_EQ(label.runs(), GetParam().runs) << GetParam().text;
}

// In each pair the flag is true for an icon, whose string is the sprite's name without the tag,
// and false for text kept exactly, spaces included. In the last case the first opening never
// closes properly, so it stays text up to the second one, which gives the Key icon.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLabelRuns,
    ::testing::Values(
        RunsCase{"", {}},
        RunsCase{"250", {{false, "250"}}},
        RunsCase{"<sprite name=\"Cheese\">", {{true, "Cheese"}}},
        RunsCase{"Buy for 250 <sprite name=\"Cheese\">", {{false, "Buy for 250 "}, {true, "Cheese"}}},
        RunsCase{"<sprite name=\"Key\"><sprite name=\"Key\"> x2",
                 {{true, "Key"}, {true, "Key"}, {false, " x2"}}},
        RunsCase{"1 < 2 <sprite name=\"Key\">", {{false, "1 < 2 "}, {true, "Key"}}},
        // Malformed tags stay as they are, and a good tag after one is still found.
        RunsCase{"<sprite name=\"Cheese\"", {{false, "<sprite name=\"Cheese\""}}},
        RunsCase{"<sprite name=\"\">", {{false, "<sprite name=\"\">"}}},
        RunsCase{"<sprite name=Cheese>", {{false, "<sprite name=Cheese>"}}},
        RunsCase{"<sprite name=\"a\"b\">", {{false, "<sprite name=\"a\"b\">"}}},
        RunsCase{"<sprite name=\"<sprite name=\"Key\">",
                 {{false, "<sprite name=\""}, {true, "Key"}}}));

class LabelRecorder : public WorldObserver {
 public:
  void OnLabelText(const SceneObject& object, const std::string& text) override {
    seen.push_back(object.name() + "=" + text);
  }
  std::vector<std::string> seen;
};

TEST(TextLabel, OnlyARealChangeIsReported) {
  World world;
  LabelRecorder recorder;
  world.AddObserver(&recorder);
  // The recorder is attached already, yet the list below has no "CheeseText=0": the text a label
  // is created with is not reported.
  TextLabel& label = world.CreateObject("CheeseText").AddComponent<TextLabel>("0");

  label.SetText("0");
  label.SetText("5");
  label.SetText("5");
  label.SetText("6");
  label.SetText("6");

  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"CheeseText=5", "CheeseText=6"}));
  EXPECT_EQ(label.text(), "6");
  // The recorder is destroyed before the world, so it is taken off while both still exist.
  world.RemoveObserver(&recorder);
}

}  // namespace
}  // namespace bv
