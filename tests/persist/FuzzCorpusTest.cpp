#include "../../fuzz/SaveDecodeCheck.h"

#include "SaveTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bv {
namespace {

// Every input the fuzzer keeps in the repository passes the decoder's rules in every build.
TEST(SaveDecodeFuzzCorpus, EveryInputKeepsTheDecodersRules) {
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(BRIMVALE_FUZZ_CORPUS_DIR)) {
    std::optional<testing::Bytes> bytes = testing::ReadBytes(entry.path().string());
    ASSERT_TRUE(bytes) << entry.path();
    EXPECT_EQ(CheckSaveDecode(*bytes), "") << entry.path();
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "the corpus is missing";
}

}  // namespace
}  // namespace bv
