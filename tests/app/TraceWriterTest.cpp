#include "TraceWriter.h"

#include "platform/engine/World.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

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

}  // namespace
}  // namespace bv::app
