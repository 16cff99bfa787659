/*
 * The registry under test is read from REGEDIT4 text files, an installed one and a user's one laid
 * over it, and answers calls shaped like the Windows registry functions without allowing writes.
 * The fixture loads both files before each test, and its helpers turn a lookup or an enumeration
 * into strings or lists that can be compared whole. Loading replaces a registry shared by the
 * whole process and makes open handles invalid, so a test that loads other files must open its
 * keys again. The last two tests work without the fixture, on the file paths and on the parser
 * itself.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry_file.h"
#include "platform_test_support.h"
#include "qv_test_paths.h"

namespace {

using platform_test::fixture_path;
using platform_test::ScratchTest;

class RegistryTest : public ScratchTest {
 protected:
  // Tests start from both files together; those that need another pair load again in their body.
  void SetUp() override {
    ScratchTest::SetUp();
    win::load_registry(fixture_path("registry.txt"), fixture_path("user_registry.txt"));
  }
  // The loaded registry belongs to the process and not to the test object, so tear-down loads once
  // more rather than leave the fixture files' keys to the next test.
  void TearDown() override {
    win::load_registry("", "");
    ScratchTest::TearDown();
  }

  // The value `name` (null: the default) of the key at `path` below `root`,
  // or the error number as text.
  static std::string query(win::HKey root, const char* path, const char* name) {
    win::HKey key{};
    int error = win::reg_open_key_ex(root, path, 0, win::kKeyRead, &key);
    if (error != win::kErrorSuccess) return "error " + std::to_string(error);
    // A starting text that the call must replace. If a failed query left it in place, the result
    // would read "error 2 with data", so a plain "error 2" also shows that the output was emptied,
    // or that the key did not open at all.
    std::string data = "unchanged";
    uint32_t type = 0;
    error = win::reg_query_value_ex(key, name, &type, &data);
    win::reg_close_key(key);
    if (error != win::kErrorSuccess)
      return "error " + std::to_string(error) + (data.empty() ? "" : " with data");
    // A successful answer of another type than a string gives a text that no expectation contains.
    return type == win::kRegSz ? data : "wrong type";
  }

  static std::vector<std::string> subkeys(win::HKey root, const char* path) {
    win::HKey key{};
    std::vector<std::string> names;
    // A failed open gives a marker entry, so that it can't pass for a key without subkeys.
    if (win::reg_open_key_ex(root, path, 0, win::kKeyRead, &key) != win::kErrorSuccess)
      return {"cannot open"};
    std::string name;
    // Indexes run from 0 without gaps, and the first result other than success ends the list.
    for (uint32_t i = 0; win::reg_enum_key_ex(key, i, &name) == win::kErrorSuccess; ++i)
      names.push_back(name);
    win::reg_close_key(key);
    return names;
  }

  // Gives "name=data" entries in enumeration order. The default value has an empty name, so it
  // shows as "=htmlfile".
  static std::vector<std::string> values(win::HKey root, const char* path) {
    win::HKey key{};
    std::vector<std::string> entries;
    if (win::reg_open_key_ex(root, path, 0, win::kKeyRead, &key) != win::kErrorSuccess)
      return {"cannot open"};
    std::string name, data;
    uint32_t type = 0;
    for (uint32_t i = 0; win::reg_enum_value(key, i, &name, &type, &data) == win::kErrorSuccess;
         ++i)
      entries.push_back(name + "=" + data);
    win::reg_close_key(key);
    return entries;
  }
};

TEST_F(RegistryTest, QueriesValues) {
  const win::HKey cr = win::kHkeyClassesRoot;
  const win::HKey lm = win::kHkeyLocalMachine;
  // A null name and "" both ask for the default value. A missing key and a missing value both give
  // error 2, so "HTMLFILE\\Shell", which exists without a default, answers like ".missing". A
  // backslash at either end of a path is not trimmed and makes the lookup fail.
  struct Case {
    win::HKey root;
    const char* path;
    const char* name;
    std::string expected;
  } cases[] = {
      {cr, ".htm", nullptr, "htmlfile"},
      {cr, ".HTM", "", "htmlfile"},                          // key paths without case
      {cr, ".htm", "CONTENT TYPE", "text/x-html"},           // the user's file read over
      {cr, ".htm", "Extra", "from the user"},
      {cr, ".txt", nullptr, "txtfile"},                      // a key only the user's file has
      {cr, "CAF\xc9", nullptr, "accented"},                  // code page 1252 letters fold too
      {cr, "htmlfile\\shell\\open\\command", nullptr, "qvapp4 \"%1\""},
      {cr, "HTMLFILE\\Shell", nullptr, "error 2"},           // made by the path, no default value
      {lm, "software\\classes\\clsid\\{0001}", "Path", "C:\\Program Files\\x"},
      {lm, "SOFTWARE\\Classes\\CLSID\\{0002}", "Name", "Second"},
      {lm, "SOFTWARE\\Classes\\CLSID\\{0002}", "Count", "error 2"},   // not a string value
      {lm, "SOFTWARE\\Classes\\CLSID\\{0002}", "Broken", "error 2"},  // damaged entries passed over
      {lm, "SOFTWARE\\Classes\\CLSID\\{0002}", "Trailing", "error 2"},
      {lm, "SOFTWARE\\Classes\\CLSID\\{0002}", "Gone", "error 2"},
      {win::kHkeyCurrentUser, "Software\\Quorvel", "Folder", "/opt/qv"},
      {cr, ".missing", nullptr, "error 2"},
      {cr, ".gone", "x", "error 2"},                         // the deletion form is passed over
      {cr, ".htm\\", nullptr, "error 2"},
      {cr, "\\.htm", nullptr, "error 2"},
      {lm, ".htm", nullptr, "error 2"},                       // roots are apart
  };
  // A null name can't be streamed as text, so a failure prints "@" for it, the sign that registry
  // files use for the default value.
  for (const Case& c : cases)
    EXPECT_EQ(query(c.root, c.path, c.name), c.expected) << c.path << " / " << (c.name ? c.name : "@");
}

TEST_F(RegistryTest, QueriesDefaultValuesBelowAKey) {
  std::string value = "unchanged";
  EXPECT_EQ(win::reg_query_value(win::kHkeyClassesRoot, ".htm", &value), win::kErrorSuccess);
  EXPECT_EQ(value, "htmlfile");
  EXPECT_EQ(win::reg_query_value(win::kHkeyClassesRoot, ".none", &value), win::kErrorFileNotFound);
  EXPECT_EQ(value, "");  // callers that want "" on failure get it
  // Filled again, so that the next check proves this call empties it too. The htmlfile key exists
  // but has no default value, and must fail just as a missing key does.
  value = "unchanged";
  EXPECT_EQ(win::reg_query_value(win::kHkeyClassesRoot, "htmlfile", &value),
            win::kErrorFileNotFound);
  EXPECT_EQ(value, "");

  win::HKey key{};
  ASSERT_EQ(win::reg_open_key_ex(win::kHkeyClassesRoot, "htmlfile\\shell", 0, win::kKeyRead, &key),
            win::kErrorSuccess);
  // The path is taken relative to the opened key, so this reaches htmlfile\\shell\\open\\command.
  EXPECT_EQ(win::reg_query_value(key, "open\\command", &value), win::kErrorSuccess);
  EXPECT_EQ(value, "qvapp4 \"%1\"");
  EXPECT_EQ(win::reg_close_key(key), win::kErrorSuccess);
}

TEST_F(RegistryTest, EnumeratesKeysAndValuesInOrder) {
  EXPECT_EQ(subkeys(win::kHkeyLocalMachine, "SOFTWARE\\Classes\\CLSID"),
            (std::vector<std::string>{"{0001}", "{0002}"}));
  // The order is that of reading and not alphabetical: ".txt", which comes from the user's file,
  // follows "htmlfile". The null path opens the root itself.
  EXPECT_EQ(subkeys(win::kHkeyClassesRoot, nullptr),
            (std::vector<std::string>{".htm", "htmlfile", ".txt", "Caf\xe9"}));
  EXPECT_EQ(subkeys(win::kHkeyClassesRoot, ".htm"), std::vector<std::string>{});
  // A value that the user's file replaces keeps its place in the order, while one that it adds
  // goes to the end.
  EXPECT_EQ(values(win::kHkeyClassesRoot, ".htm"),
            (std::vector<std::string>{"=htmlfile", "Content Type=text/x-html", "Extra=from the user"}));
  // Values that can't be answered as strings take no index, so this key, which also names Count
  // and Broken, enumerates just one entry.
  EXPECT_EQ(values(win::kHkeyLocalMachine, "SOFTWARE\\Classes\\CLSID\\{0002}"),
            std::vector<std::string>{"Name=Second"});

  win::HKey key{};
  ASSERT_EQ(win::reg_open_key_ex(win::kHkeyClassesRoot, ".htm", 0, win::kKeyRead, &key),
            win::kErrorSuccess);
  std::string name = "unchanged";
  // The key has three values, so index 3 is the first past the end. The name is emptied there, and
  // null is accepted for the outputs that the caller doesn't want.
  EXPECT_EQ(win::reg_enum_value(key, 3, &name, nullptr, nullptr), win::kErrorNoMoreItems);
  EXPECT_EQ(name, "");
  EXPECT_EQ(win::reg_enum_key_ex(key, 0, &name), win::kErrorNoMoreItems);
  win::reg_close_key(key);
}

TEST_F(RegistryTest, HandlesAndRefusedWrites) {
  // An arbitrary number, used to see that a failed open does not write to the caller's handle.
  win::HKey key{77};
  EXPECT_EQ(win::reg_open_key_ex(win::kHkeyClassesRoot, ".missing", 0, win::kKeyRead, &key),
            win::kErrorFileNotFound);
  EXPECT_EQ(key, win::HKey{77});
  EXPECT_EQ(win::reg_open_key_ex(win::kHkeyClassesRoot, ".htm", 0, win::kKeyRead, nullptr),
            win::kErrorInvalidParameter);
  // The key exists and opens for reading, so the refusal comes from the access asked for and not
  // from the lookup.
  for (uint32_t access : {win::kKeyWrite, win::kKeyAllAccess, win::kKeySetValue})
    EXPECT_EQ(win::reg_open_key_ex(win::kHkeyClassesRoot, ".htm", 0, access, &key),
              win::kErrorAccessDenied)
        << access;
  // Creating and setting are refused even directly below a root.
  EXPECT_EQ(win::reg_create_key_ex(win::kHkeyCurrentUser, "Software\\New", &key),
            win::kErrorAccessDenied);
  EXPECT_EQ(win::reg_set_value_ex(win::kHkeyCurrentUser, "x", win::kRegSz, "y"),
            win::kErrorAccessDenied);

  ASSERT_EQ(win::reg_open_key_ex(win::kHkeyClassesRoot, ".htm", 0, win::kKeyRead, &key),
            win::kErrorSuccess);
  win::HKey again{};
  // Opening a key through its own handle gives a second, independent handle. Closing the first
  // must leave the second usable, which the query on again shows below.
  ASSERT_EQ(win::reg_open_key_ex(key, "", 0, win::kKeyRead, &again), win::kErrorSuccess);
  EXPECT_NE(again, key);
  EXPECT_EQ(win::reg_close_key(key), win::kErrorSuccess);
  std::string data;
  EXPECT_EQ(win::reg_query_value_ex(key, nullptr, nullptr, &data), win::kErrorInvalidHandle);
  // A second close of the same handle is an error and not a silent success.
  EXPECT_EQ(win::reg_close_key(key), win::kErrorInvalidHandle);
  EXPECT_EQ(win::reg_query_value_ex(again, nullptr, nullptr, &data), win::kErrorSuccess);
  // Closing a root succeeds, unlike closing a stale handle.
  EXPECT_EQ(win::reg_close_key(win::kHkeyClassesRoot), win::kErrorSuccess);
  EXPECT_EQ(win::reg_enum_key_ex(win::HKey{0x80000003}, 0, &data), win::kErrorInvalidHandle);

  win::load_registry(fixture_path("registry.txt"), "");  // closes every open key
  EXPECT_EQ(win::reg_query_value_ex(again, nullptr, nullptr, &data), win::kErrorInvalidHandle);
}

TEST_F(RegistryTest, UserFileReadOverTheInstalledOne) {
  win::load_registry(fixture_path("registry.txt"), path("absent.txt"));
  // Without a user file the installed value shows: "text/html" here, where the fixture's pair of
  // files gives "text/x-html".
  EXPECT_EQ(query(win::kHkeyClassesRoot, ".htm", "Content Type"), "text/html");
  EXPECT_EQ(query(win::kHkeyClassesRoot, ".txt", nullptr), "error 2");

  // A user file without the REGEDIT4 line is not read at all.
  win::load_registry(fixture_path("registry.txt"), fixture_path("no_header_registry.txt"));
  EXPECT_EQ(query(win::kHkeyClassesRoot, ".htm", nullptr), "htmlfile");

  win::load_registry(path("absent.txt"), fixture_path("user_registry.txt"));
  EXPECT_EQ(query(win::kHkeyClassesRoot, ".htm", "Content Type"), "text/x-html");
  // The default value comes from the installed file alone, so it is gone when just the user's file
  // loads, though the key itself exists.
  EXPECT_EQ(query(win::kHkeyClassesRoot, ".htm", nullptr), "error 2");
}

TEST_F(RegistryTest, InstalledFileCarriesNoEntries) {
  // Reads the data file in the source tree instead of a fixture; none of the three roots may gain
  // a key from it.
  win::load_registry(std::string(QV_SOURCE_DIR) + "/data/registry.txt", "");
  EXPECT_EQ(subkeys(win::kHkeyClassesRoot, nullptr), std::vector<std::string>{});
  EXPECT_EQ(subkeys(win::kHkeyLocalMachine, nullptr), std::vector<std::string>{});
  EXPECT_EQ(subkeys(win::kHkeyCurrentUser, nullptr), std::vector<std::string>{});
}

TEST(RegistryPaths, FromNvdirAndTheUserFolder) {
  const char* saved_nvdir = std::getenv("NVDIR");
  // The text is copied before setenv(), which may invalidate the pointer from getenv(). Afterwards
  // the pointer serves just to tell an unset variable from an empty one.
  std::string saved = saved_nvdir ? saved_nvdir : "";
  const char* saved_xdg_text = std::getenv("XDG_CONFIG_HOME");
  std::string saved_xdg = saved_xdg_text ? saved_xdg_text : "";
  setenv("NVDIR", "/opt/qvapp4", 1);
  setenv("XDG_CONFIG_HOME", "/home/u/.cfg", 1);
  EXPECT_EQ(win::installed_registry_path(), "/opt/qvapp4/registry.txt");
  EXPECT_EQ(win::user_registry_path(), "/home/u/.cfg/qvapp4/registry.txt");
  // A variable that was unset is removed again, since setting it to "" would leave later tests in
  // a different environment.
  if (saved_nvdir) setenv("NVDIR", saved.c_str(), 1); else unsetenv("NVDIR");
  if (saved_xdg_text) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

// Names are never cut: a key or value name past the registry's limits is
// passed over whole, as are paths deeper than its limit.
TEST(RegistryFile, PassesOverNamesPastTheLimits) {
  std::string longest_key(win::RegistryFile::kMaxKeyName, 'k');
  std::string too_long_key = longest_key + "K";
  std::string longest_value(win::RegistryFile::kMaxValueName, 'v');
  std::string deepest, too_deep;
  // Joins kMaxDepth components with backslashes: a limit of 3 would give "d\\d\\d", and too_deep
  // would add a fourth.
  for (size_t i = 0; i < win::RegistryFile::kMaxDepth; ++i) deepest += (i ? "\\d" : "d");
  too_deep = deepest + "\\d";
  // Each name at its limit is followed by one that is a single step over it. The over-long value
  // stands in the same section as the good one, so passing over it must not cost the key or its
  // other value.
  std::string text = "REGEDIT4\n[HKEY_CLASSES_ROOT\\" + longest_key + "]\n\"" + longest_value +
                     "\"=\"ok\"\n\"" + longest_value + "V\"=\"too long\"\n" +
                     "[HKEY_CLASSES_ROOT\\" + too_long_key + "]\n@=\"x\"\n" +
                     "[HKEY_CLASSES_ROOT\\" + deepest + "]\n@=\"deep\"\n" +
                     "[HKEY_CLASSES_ROOT\\" + too_deep + "]\n@=\"too deep\"\n";
  win::RegistryFile registry;
  ASSERT_TRUE(registry.read(text));
  const win::RegistryKey& root = registry.root(win::RegistryRoot::ClassesRoot);
  const win::RegistryKey* longest = win::RegistryFile::find(root, longest_key);
  ASSERT_NE(longest, nullptr);
  // One value means that the name with the extra "V" was neither stored nor cut down to the
  // longest name.
  EXPECT_EQ(longest->values().size(), 1u);
  ASSERT_NE(longest->value(longest_value), nullptr);
  // The two are longest_key and the first "d" of the deep path.
  EXPECT_EQ(root.subkeyCount(), 2u);  // the over-long key is not there, cut or whole
  const win::RegistryKey* deep = win::RegistryFile::find(root, deepest);
  ASSERT_NE(deep, nullptr);
  // Were the too deep section cut to the limit, its default value would land here and replace
  // "deep" with "too deep".
  EXPECT_EQ(deep->value("")->data, "deep");
  EXPECT_EQ(deep->subkeyCount(), 0u);
}

}  // namespace
