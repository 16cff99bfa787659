// Helpers for stream tests: scratch files and their bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"

namespace stream_test {

using Bytes = std::vector<unsigned char>;

// One scratch folder per test process, removed when the process ends.
struct ScratchFolder {
  // The process id keeps test programs running at the same time out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("qv_streams_" + std::to_string(::getpid()));
  ~ScratchFolder() {
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // process from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};
// Inline makes this one object for the whole program, however many sources include the header.
inline ScratchFolder scratch_folder;

inline std::string scratch_path(const std::string& leaf) {
  std::filesystem::create_directories(scratch_folder.dir);
  return (scratch_folder.dir / leaf).string();
}

// A file that cannot be opened gives an empty result, just like an empty file.
inline Bytes file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Writes through a fresh binary file stream and answers the file's bytes.
template <class Writer>
Bytes written_bytes(const std::string& leaf, Writer&& writer) {
  std::string path = scratch_path(leaf);
  {
    // The inner block destroys the stream before file_bytes reads the file.
    FileStream stream(path.c_str(), ObjectStream::WriteBinary);
    // ASSERT_TRUE needs a function returning void, so a failed open is recorded and the writer
    // still runs.
    EXPECT_TRUE(stream.isOpen());
    writer(stream);
  }
  return file_bytes(path);
}

// Failure state outlives a single test, so it is cleared on both sides.
struct FailureStateGuard : ::testing::Test {
  void SetUp() override { reset_failure_state(); }
  void TearDown() override { reset_failure_state(); }
};

}  // namespace stream_test
