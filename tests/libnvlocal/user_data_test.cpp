/*
 * Checks where the user's own copies of data files live and when they take the place of the
 * installed ones. The answers depend on environment variables, so each test sets them through
 * ScopedEnv, which puts the old values back when its scope ends. The second test works on real
 * files in a temporary folder, and its steps build on each other: no user file, then the folder,
 * then the file.
 */
#include "libnvlocal/user_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's length.
class ScopedEnv {
 public:
  // The name is kept as a pointer, so it must outlive the object. An empty old_ stands for a
  // variable to be unset again.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_.empty())
      unsetenv(name_);
    else
      setenv(name_, old_.c_str(), 1);
  }

 private:
  const char* name_;
  std::string old_;
};

TEST(UserData, TheFolderFollowsXdgDataHomeElseTheHome) {
  ScopedEnv home("HOME", "/home/u");
  {
    ScopedEnv data("XDG_DATA_HOME", "/data/");
    EXPECT_EQ(user_data_folder(), "/data/qvapp4");
    // Only the file name of the given path is used; a path ending in a slash has none and gives an
    // empty answer.
    EXPECT_EQ(user_data_path("/usr/share/x/qvapp4.ux"), "/data/qvapp4/qvapp4.ux");
    EXPECT_EQ(user_data_path("qvapp4.stl"), "/data/qvapp4/qvapp4.stl");
    EXPECT_EQ(user_data_path("/a/dir/"), "");
  }
  // A relative XDG_DATA_HOME is to be ignored.
  ScopedEnv data("XDG_DATA_HOME", "relative");
  EXPECT_EQ(user_data_folder(), "/home/u/.local/share/qvapp4");
}

TEST(UserData, TheUsersFileIsReadOverTheInstalledOneAndMadeWritable) {
  fs::path root = fs::temp_directory_path() / ("qv_user_data_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "install");
  ScopedEnv data("XDG_DATA_HOME", (root / "data").c_str());
  std::string installed = (root / "install" / "qvapp4.stl").string();
  std::ofstream(installed) << "installed";
  EXPECT_EQ(user_file_over(installed), installed);
  std::string user = user_data_path(installed);
  EXPECT_TRUE(user_data_writable(user));  // makes the folder
  EXPECT_TRUE(fs::is_directory(root / "data" / "qvapp4"));
  // The new folder must be open to its owner alone, mode 0700.
  EXPECT_EQ(fs::status(root / "data" / "qvapp4").permissions() & fs::perms::all, fs::perms::owner_all);
  std::ofstream(user) << "the user's";
  EXPECT_EQ(user_file_over(installed), user);
  fs::remove_all(root);
}

}  // namespace
