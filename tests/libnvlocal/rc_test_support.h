// Shared fixture of the configuration tests: a temporary folder as NVDIR,
// a clean environment, and captured error lines and trace events.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "libnvlocal/rc_trace.h"

namespace rc_test {

// As a static inside an inline function, the list is shared by all test sources that include this
// header and is built on first use.
inline std::vector<std::string>& errors() {
  static std::vector<std::string> lines;
  return lines;
}

inline std::vector<std::vector<std::string>>& events() {
  static std::vector<std::vector<std::string>> captured;
  return captured;
}

inline std::vector<std::string>& alerts() {
  static std::vector<std::string> lines;
  return lines;
}

inline void capture_error(int, const char* message) { errors().push_back(message); }

// The lines end with a null pointer. They are copied, so the event stays readable after the
// caller's array is gone.
inline void capture_event(const char* const* lines) {
  std::vector<std::string> event;
  for (int i = 0; lines[i]; ++i) event.push_back(lines[i]);
  events().push_back(event);
}

// Joins the lines with single spaces into one text per alert, so the size of alerts() is the
// number of alerts shown.
inline void capture_alert(const char* const* lines) {
  std::string text;
  for (int i = 0; lines[i]; ++i) text += std::string(i ? " " : "") + lines[i];
  alerts().push_back(text);
}

// Binary mode keeps \r and NUL bytes for exact comparison. A file that can't be opened reads as an
// empty text.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces any earlier content but creates no folders. The stream closes on return, so the text
// can be read at once.
inline void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Whether any captured error line contains the text.
inline bool error_contains(const std::string& text) {
  for (const std::string& line : errors())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Whether any captured event has a line equal to the text.
inline bool event_has_line(const std::string& text) {
  for (const auto& event : events())
    for (const std::string& line : event)
      if (line == text) return true;
  return false;
}

// Gives each test its own folder and environment and puts the process state back afterwards. A
// test normally writes files with file(), calls start() and then reads with get().
class RcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_configuration();
    reset_failure_state();
    errors().clear();
    events().clear();
    alerts().clear();
    // Saved before the two capture functions go in, so that TearDown can restore the real ones.
    saved_services_ = app_services();
    app_services().report_error = capture_error;
    app_services().show_error_alert = capture_alert;
    set_rc_trace_sink(capture_event);
    // The process id and test name keep parallel runs apart; a folder left by an earlier run is
    // removed first.
    dir_ = std::filesystem::temp_directory_path() /
           ("qv_rc_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "nvdir");
    // Values from the developer's own environment would change which files are found. An unset
    // variable is kept as nullopt, which is different from one set to an empty text.
    for (const char* name : {"NVTRACE", "NVCONFIG", "NVDIR", "XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      saved_env_[name] = value ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(name);
    }
    setenv("XDG_CONFIG_HOME", (dir_ / "xdg").c_str(), 1);
  }

  void TearDown() override {
    // A test that ends early at a failed ASSERT may leave its hook in place, so it is removed here
    // too.
    set_rc_save_fault(nullptr);
    reset_configuration();
    reset_failure_state();
    // Also undoes services that a test replaced itself.
    app_services() = saved_services_;
    for (const auto& [name, value] : saved_env_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    for (const std::string& name : extra_env_) unsetenv(name.c_str());
    std::filesystem::remove_all(dir_);
  }

  // Names that SetUp saved are restored from there; others are noted so that TearDown can unset
  // them.
  void set_env(const std::string& name, const std::string& value) {
    if (!saved_env_.count(name)) extra_env_.push_back(name);
    setenv(name.c_str(), value.c_str(), 1);
  }

  // A folder within the name must already exist; SetUp creates nvdir for this.
  std::filesystem::path file(const std::string& name, const std::string& text) {
    std::filesystem::path path = dir_ / name;
    write_file(path, text);
    return path;
  }

  std::string nvdir() const { return (dir_ / "nvdir").string(); }

  // Starts the configuration with the given files as NVCONFIG.
  int start(const std::string& config_list, const char* program = "qvapp4",
            std::vector<std::string> extra = {}) {
    args_ = {"/usr/local/bin/qvapp4", "-nvdir", nvdir(), "-nvconfig", config_list};
    for (std::string& arg : extra) args_.push_back(arg);
    argv_.clear();
    // Pointers are taken after the last argument is added, because a growing vector moves its
    // strings and would leave earlier pointers dangling.
    for (std::string& arg : args_) argv_.push_back(arg.data());
    argv_.push_back(nullptr);
    // Leaves out the closing null pointer, as for main().
    argc_ = static_cast<int>(args_.size());
    return init_configuration(program, argc_, argv_.data());
  }

  std::optional<std::string> get(const char* name, const char* default_value = nullptr,
                                 int flags = 0) {
    return getrc_string(name, default_value, flags);
  }

  std::filesystem::path dir_;
  // Kept as members so that the argument strings and pointers stay valid after start() returns.
  std::vector<std::string> args_;
  std::vector<char*> argv_;
  int argc_ = 0;

 private:
  AppServices saved_services_{};
  std::map<std::string, std::optional<std::string>> saved_env_;
  std::vector<std::string> extra_env_;
};

}  // namespace rc_test
