// What the engine's tests share: a scratch folder of their own, files
// written and read whole, and a fixture that leaves the engine's global
// state (ring, stress switches, cache) as it found it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "proofing/engine/block_cache.h"
#include "proofing/engine/engine_memory.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/fault_switches.h"

namespace engine_test {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh engine state and an empty folder for each test; at the end the
// cache is gone and every engine block freed.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prox_reset_error_ring();
    prox_clear_faults();
    blocks_at_start_ = prox_live_blocks();
    std::string pattern = (std::filesystem::temp_directory_path() / "proofing_engine_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    prox_clear_faults();
    prox_cache_done();
    EXPECT_EQ(prox_live_blocks(), blocks_at_start_) << "engine blocks leaked";
    std::filesystem::remove_all(folder_);
    prox_reset_error_ring();
  }
  std::filesystem::path path(const std::string& name) const { return folder_ / name; }

  std::filesystem::path folder_;
  long blocks_at_start_ = 0;
};

}  // namespace engine_test
