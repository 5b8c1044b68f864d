#include "platform/storage/InstanceLock.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

namespace bv::storage {
namespace {

TEST(InstanceLock, ASecondClaimOnOneFolderIsRefusedWithTheReason) {
  std::string dir = (std::filesystem::temp_directory_path() / "brimvale-claim-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  std::string error;
  EXPECT_TRUE(ClaimDataDir(dir, &error)) << error;
  EXPECT_FALSE(ClaimDataDir(dir, &error));  // a lock of its own, as a second game would take
  EXPECT_NE(error.find("already running with the data folder " + dir), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bv::storage
