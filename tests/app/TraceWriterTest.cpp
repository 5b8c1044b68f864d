#include "TraceWriter.h"

#include "platform/engine/World.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bv::app {
namespace {

// A line logged on another thread (the app-services check completes on a worker) is written by
// the main thread at the next frame, with that frame's clock, never while the main thread runs.
TEST(TraceWriter, ALineLoggedOnAnotherThreadIsWrittenAtTheNextFrame) {
  World world;
  std::ostringstream out;
  {
    TraceWriter trace(world, out);
    world.Frame(1.f / 60.f);
    std::thread([] { log::Error("from the worker"); }).join();
    EXPECT_EQ(out.str().find("from the worker"), std::string::npos);
    world.Frame(1.f / 60.f);
  }
  const std::string text = out.str();
  const size_t at = text.find("from the worker");
  ASSERT_NE(at, std::string::npos);
  const size_t lineStart = text.rfind('\n', at) + 1;
  EXPECT_EQ(text.compare(lineStart, 10, "{\"frame\":2"), 0) << text.substr(lineStart, 60);
}

// The frequent lines are written as text by hand: they must be the very bytes the JSON library
// writes, for names that need escaping or are not ASCII (or not even UTF-8) and for numbers of
// every form (whole, tiny, huge, negative zero, not finite).
TEST(TraceWriter, HandWrittenLinesAreTheBytesTheJsonLibraryWrites) {
  struct Case {
    std::string name;
    float x, y;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {{"fallingCheese", 1.5608f, 549.8434f}, {"say \"cheese\"", 0, -0.f},
                        {"back\\slash\ttab\n", 1e-5f, -3.25f}, {"STEERING \u00d7 1", 1e20f, 12345.678f},
                        {"bad \xff byte", nan, inf},        {"\x01", -1e-3f, 7}};
  World world;
  std::ostringstream out;
  nlohmann::ordered_json expected = nlohmann::ordered_json::array();
  {
    TraceWriter trace(world, out);
    world.Frame(1.f / 60.f);
    const auto head = [&] {
      const double t = std::round(world.time().unscaledTime * 1e4) / 1e4;
      return nlohmann::ordered_json{{"frame", world.time().frameCount}, {"t", t}};
    };
    auto round = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; };
    for (const Case& c : cases) {
      SceneObject& o = world.CreateObject(c.name);
      o.SetTag(c.name);
      o.SetPosition({c.x, c.y, 0});
      trace.OnPlaced(o);
      trace.OnActiveChanged(o, c.x > 0);
      trace.OnSoundPlayed(o, c.x <= 0);
      trace.OnLabelText(o, c.name);
      trace.OnTimeScaleChanged(c.x);
      for (nlohmann::ordered_json line : {nlohmann::ordered_json{{"spawn", c.name}, {"tag", c.name}, {"x", round(c.x)}, {"y", round(c.y)}},
                                          nlohmann::ordered_json{{"active", c.name}, {"value", c.x > 0}},
                                          nlohmann::ordered_json{{"sound", c.name}, {"muted", c.x <= 0}},
                                          nlohmann::ordered_json{{"label", c.name}, {"text", c.name}},
                                          nlohmann::ordered_json{{"timeScale", c.x}}}) {
        nlohmann::ordered_json full = head();
        for (auto& [key, value] : line.items()) full[key] = value;
        expected.push_back(full);
      }
    }
    trace.OnSceneLoaded();
    expected.push_back(head());
    expected.back()["scene"] = "loaded";
  }
  std::istringstream lines(out.str());
  std::string line;
  size_t n = 0;
  while (std::getline(lines, line) && n < expected.size()) {
    if (line.find("\"log\"") != std::string::npos) continue;  // the world's own log lines, if any
    EXPECT_EQ(line, expected[n++].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  EXPECT_EQ(n, expected.size());
}

// Positions and times are written from their ten-thousandths by hand: across magnitudes, at powers
// of two, past the sizes where the library switches to exponents and for the times of a long run
// (where some decimals lie so near the edge of their double's range that the library's digit search
// settles on other digits), they must still be the digits the library picks.
TEST(TraceWriter, RoundedNumbersAreTheDigitsTheJsonLibraryWrites) {
  std::vector<float> values = {0.f, -0.f, 1e-5f, -4e-5f, 5e-5f, 1.f, 0.5f, 1024.f, 0.0625f, 0.00005f,
                               99999.99f, 1e9f, -1e9f, 2e9f, 1.6e15f, 1e17f, 3e38f};
  std::mt19937 draw(7);
  for (int exponent = -5; exponent <= 12; ++exponent)
    for (int i = 0; i < 1500; ++i) {
      const double scale = std::pow(10.0, exponent);
      const double v = std::uniform_real_distribution<double>(-scale, scale)(draw);
      values.push_back(static_cast<float>(v));
      // A whole number of ten-thousandths, and one halfway between two of them.
      const double units = std::round(v * 1e4);
      values.push_back(static_cast<float>(units / 1e4));
      values.push_back(static_cast<float>((units + 0.5) / 1e4));
    }
  for (int power = -14; power <= 40; ++power) {
    const float p = std::ldexp(1.f, power);
    values.insert(values.end(), {p, std::nextafter(p, 0.f), std::nextafter(p, 2 * p)});
  }

  World world;
  std::ostringstream out;
  std::vector<std::string> expected;
  {
    TraceWriter trace(world, out);
    world.Frame(1.f / 60.f);
    SceneObject& o = world.CreateObject("cheese");
    const double t = std::round(world.time().unscaledTime * 1e4) / 1e4;
    auto round = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; };
    for (const float v : values) {
      o.SetPosition({v, -v, 0});
      trace.OnPlaced(o);
      const nlohmann::ordered_json line{{"frame", world.time().frameCount}, {"t", t},          {"spawn", "cheese"},
                                        {"tag", "Untagged"},                {"x", round(v)}, {"y", round(-v)}};
      expected.push_back(line.dump());
    }
    world.Frame(70000.f);
    for (int i = 0; i < 20000; ++i) {
      world.Frame(1.f / 60.f + 1e-5f * static_cast<float>(i % 7));
      trace.OnSceneLoaded();
      const double late = std::round(world.time().unscaledTime * 1e4) / 1e4;
      expected.push_back(
          nlohmann::ordered_json{{"frame", world.time().frameCount}, {"t", late}, {"scene", "loaded"}}.dump());
    }
  }
  std::istringstream lines(out.str());
  size_t n = 0, wrong = 0;
  for (std::string line; std::getline(lines, line) && n < expected.size();) {
    if (line.find("\"spawn\"") == std::string::npos && line.find("\"scene\"") == std::string::npos) continue;
    if (line != expected[n] && ++wrong <= 5) ADD_FAILURE() << line << "\n" << expected[n];
    ++n;
  }
  EXPECT_EQ(n, expected.size());
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace bv::app
