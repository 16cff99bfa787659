// The product's application object, made once per test program (not in
// batch mode), with pages imported into HTML windows from a folder of the
// test's own.  Alerts and questions are recorded; each question takes the
// next scripted answer (0: the first button; 1: cancel), else the first
// button.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program/editor_application.h"

class DocView;

namespace save_test {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& text);

// "<!DOCTYPE ...HTML 4.01 Transitional...>" and a page whose body holds
// the given markup.
std::string page_text(const std::string& body);

// What esis says of a saved page under the product's HTML rules: empty
// when it exits 0 and prints nothing on its error output.
std::string esis_problems(const fs::path& page);

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file in the test's folder.
  fs::path file(const char* name) const { return folder_ / name; }
  std::string page(const char* name, const std::string& text);
  // The page imported into its window (null when that failed).
  DocView* open(const std::string& path);
  // The request with a path argument, dispatched to the window.
  bool dispatch(DocView* window, int16_t command, const std::string& path);
  // The request as a script issues it: the path and the validity flag.
  bool dispatchScripted(DocView* window, int16_t command, const std::string& path, bool check);
  // Every alert and question so far, "kind:line|line|...".
  const std::vector<std::string>& alerts() const;
  std::string alertText() const;
  void clearAlerts();
  void answer(std::deque<int> answers);

  EditorApplication* app_ = nullptr;
  fs::path folder_;
};

}  // namespace save_test
