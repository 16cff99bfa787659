// What the engine's tests share: a scratch folder of their own, files
// written and read whole, the proofing fixtures, text in the engine's code
// page, the faults a file reader meets, and fixtures that leave the
// engine's global state (ring, stress switches, cache, open languages) as
// they found it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "proofing/engine/block_cache.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/engine_memory.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/fault_switches.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "qv_test_paths.h"

namespace engine_test {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file of the proofing fixtures in the source tree.
inline std::string fixture(const std::string& name) {
  return std::string(QV_SOURCE_DIR) + "/tests/fixtures/proofing/" + name;
}

// Text of code page 1252 in the engine's code page.
inline std::string to_engine(const std::string& windows) {
  std::string out(windows.size() + 1, '\0');
  to_engine_charset(out.data(), windows.c_str(), windows.size());
  out.resize(windows.size());
  return out;
}

// The injected faults a reader of a whole file meets, each with the codes
// it may give in the reader's module.
struct FileFault {
  ProxFault fault;
  std::set<int> codes;
};
inline const FileFault kFileFaults[] = {{ProxFault::allocation, {kProxAllocFailed}},
                                        {ProxFault::read, {kProxReadFailed}},
                                        {ProxFault::seek, {kProxSeekEndFailed, kProxSeekFailed}}};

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

// As EngineTest, with English open and the current language.
class EnglishTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(open_language_record(kLanguageEnglish), 0);
    ASSERT_EQ(make_language_current(kLanguageEnglish), 0);
  }
  void TearDown() override {
    release_language_record(kLanguageEnglish);
    EngineTest::TearDown();
  }
};

}  // namespace engine_test
