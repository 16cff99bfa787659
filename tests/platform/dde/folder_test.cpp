// The service folder: made private, refused when another user could reach
// or replace it; socket names; ended processes' sockets removed.
#include "platform/dde/folder.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "dde_test_support.h"
#include "platform/dde/ddeml.h"

namespace {

namespace dde = win::dde;
using FolderTest = dde_test::RuntimeFolderTest;

TEST_F(FolderTest, MadePrivateAndRefusedWhenOthersCouldReachIt) {
  std::optional<std::string> made = dde::open_service_folder();
  // An optional compares unequal to any string when empty, so this covers failure and a wrong path
  // together.
  ASSERT_EQ(made, folder());
  struct stat st {};
  ASSERT_EQ(lstat(folder().c_str(), &st), 0);
  // The mask keeps the set-id and sticky bits too, so the mode must be 0700 with none of them set.
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  struct Case {
    const char* what;
    // Turns a good folder into a bad one. A plain function pointer is enough, as the lambdas
    // capture nothing and get both paths as arguments.
    void (*spoil)(const std::string& folder, const std::filesystem::path& runtime);
  } cases[] = {
      {"group may enter", [](const std::string& f, const std::filesystem::path&) { chmod(f.c_str(), 0710); }},
      {"everyone may write", [](const std::string& f, const std::filesystem::path&) { chmod(f.c_str(), 0777); }},
      {"sticky", [](const std::string& f, const std::filesystem::path&) { chmod(f.c_str(), 01700); }},
      {"a symbolic link to a private folder",
       [](const std::string& f, const std::filesystem::path& r) {
         // The target has the right owner and mode, so only the link itself can be the reason for
         // the refusal.
         std::filesystem::create_directory(r / "elsewhere");
         chmod((r / "elsewhere").c_str(), 0700);
         std::filesystem::remove_all(f);
         std::filesystem::create_directory_symlink(r / "elsewhere", f);
       }},
      {"a file", [](const std::string& f, const std::filesystem::path&) {
         std::filesystem::remove_all(f);
         std::ofstream(f) << "x";
       }},
  };
  for (const Case& c : cases) {
    // Each case starts from a folder that opens, so the refusal after `spoil` comes from that one
    // change.
    std::filesystem::remove_all(folder());
    ASSERT_TRUE(dde::open_service_folder()) << c.what;
    c.spoil(folder(), runtime_);
    EXPECT_FALSE(dde::open_service_folder()) << c.what;
    dde::Instance server(nullptr);
    EXPECT_FALSE(server.register_service("NVQVAPP4")) << c.what;
    EXPECT_EQ(server.last_error(), dde::DdeError::SysError) << c.what;
    // Takes away a folder, a link or a file alike. Removing a link leaves its target, so
    // "elsewhere" is cleared separately.
    std::filesystem::remove(folder());
    std::filesystem::remove_all(runtime_ / "elsewhere");
  }
}

TEST_F(FolderTest, WithoutRuntimeFolderTheTemporaryFolderHoldsOnePerUser) {
  unsetenv("XDG_RUNTIME_DIR");
  // The user id in the name keeps users who share a temporary folder apart.
  setenv("TMPDIR", runtime_.c_str(), 1);
  EXPECT_EQ(dde::service_folder_path(),
            (runtime_ / ("qvapp4-dde-" + std::to_string(geteuid()))).string());
  // Later fixtures find their temporary folder through TMPDIR, and this one is about to be
  // deleted.
  unsetenv("TMPDIR");
}

TEST(DdeSocketNames, ReadBackOrRefused) {
  EXPECT_EQ(dde::socket_name("NVQVAPP4", 42), "NVQVAPP4.42");
  // A service may itself contain dots; reading back splits at the last one, giving "a.b" and 7.
  EXPECT_EQ(dde::socket_name("a.b", 7), "a.b.7");
  for (const char* bad : {"", "a/b", ".", ".."}) EXPECT_FALSE(dde::socket_name(bad, 1)) << bad;
  std::optional<dde::PublishedService> back = dde::parse_socket_name("a.b.7");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->service, "a.b");
  EXPECT_EQ(back->pid, 7);
  // The id must be digits only and above zero. Ten digits are refused even where, as in
  // 1234567890, the number would fit 32 bits.
  for (const char* bad : {"x", "x.", ".7", "x.7a", "x.0", "x.1234567890", "x.-3"})
    EXPECT_FALSE(dde::parse_socket_name(bad)) << bad;
}

TEST_F(FolderTest, ServicesListInProcessOrderWithoutCaseAndEndedOnesGo) {
  std::string dir = *dde::open_service_folder();
  pid_t ended = fork();
  if (ended == 0) _exit(0);
  // Until it is waited for, an ended child still holds its process id and would look alive.
  waitpid(ended, nullptr, 0);
  pid_t self = getpid();
  // Plain files will do, as the listing goes by names. Process 1 is always running, and this
  // process is written first so that the result shows sorting by id.
  for (std::string name : {"nvqvapp4." + std::to_string(self), std::string("NVQVAPP4.1"),
                           "NVQVAPP4." + std::to_string(ended), std::string("other.1"), std::string("junk")})
    std::ofstream(dir + "/" + name) << "";
  std::vector<dde::PublishedService> found = dde::published_services(dir, "NvQvApp4");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].pid, 1);
  EXPECT_EQ(found[1].pid, self);
  EXPECT_EQ(found[1].service, "nvqvapp4");
  EXPECT_FALSE(std::filesystem::exists(dir + "/NVQVAPP4." + std::to_string(ended)));
  // An empty name matches any service: both nvqvapp4 entries and "other.1" make 3. "junk" has no
  // id and the ended process's entry is already deleted.
  EXPECT_EQ(dde::published_services(dir, "").size(), 3u);
}

}  // namespace
