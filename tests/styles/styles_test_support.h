// Shared fixture of the styles tests: a fresh configuration over an empty
// file in a temporary folder, no failure pending, fixed fonts at 96 pixels
// per inch, and the error alerts captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"
#include "styles/style_fonts.h"

namespace styles_test {

// A static inside an inline function is one list for the whole program, whichever source file
// asks. It outlives each test, so SetUp empties it.
inline std::vector<std::vector<std::string>>& alerts() {
  static std::vector<std::vector<std::string>> captured;
  return captured;
}

// The array ends at a null pointer. Each line is copied into a string, so the record doesn't
// depend on the caller's buffers.
inline void capture_alert(const char* const* lines) {
  std::vector<std::string> alert;
  for (int i = 0; lines[i]; ++i) alert.push_back(lines[i]);
  alerts().push_back(alert);
}

// A derived fixture that overrides SetUp or TearDown must call these too: SetUp first, since it
// sets dir_ and the configuration, and TearDown last.
class StylesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_configuration();
    reset_failure_state();
    alerts().clear();
    saved_services_ = app_services();
    app_services().show_error_alert = capture_alert;
    // The process id and the test name keep programs running side by side apart:
    // TextReadAndWritten in process 412 uses qv_styles_412_TextReadAndWritten.
    dir_ = std::filesystem::temp_directory_path() /
           ("qv_styles_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The user's data folder of the test, where saved display options go.
    if (const char* data = std::getenv("XDG_DATA_HOME")) saved_data_home_ = data;
    setenv("XDG_DATA_HOME", (dir_ / "home").c_str(), 1);
    // The unnamed stream is closed at the end of the statement, so the empty file exists before
    // init_configuration is given its path.
    std::ofstream(dir_ / "qvapp4.ini") << "";
    args_ = {"qvapp4", "-nvdir", dir_.string(), "-nvconfig", (dir_ / "qvapp4.ini").string()};
    std::vector<char*> argv;
    // The pointers lead into the strings of args_, so that list must not change once they are
    // taken.
    for (std::string& arg : args_) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Counts the five words, not the null that closes argv.
    int argc = static_cast<int>(args_.size());
    init_configuration("qvapp4", argc, argv.data());
    fonts_holder_ = std::make_unique<FixedStyleFonts>();
    // The holder owns the fonts; this plain pointer is what the tests use to change the
    // resolution.
    fonts_ = fonts_holder_.get();
    set_style_fonts(fonts_);
  }

  void TearDown() override {
    // The fonts are destroyed with the fixture, after TearDown, so the program must let go of them
    // here.
    set_style_fonts(nullptr);
    set_local_alloc_failure(0);
    reset_failure_state();
    reset_configuration();
    app_services() = saved_services_;
    // An unset variable and an empty one were saved alike, and both end up unset.
    if (saved_data_home_.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", saved_data_home_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }

  // The user's file of that name.
  std::filesystem::path user_file(const std::string& name) const { return dir_ / "home" / "qvapp4" / name; }

  std::string file(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  std::filesystem::path dir_;
  std::vector<std::string> args_;
  FixedStyleFonts* fonts_ = nullptr;

 private:
  std::unique_ptr<FixedStyleFonts> fonts_holder_;
  std::string saved_data_home_;
  AppServices saved_services_{};
};

}  // namespace styles_test
