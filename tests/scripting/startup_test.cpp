// Script start-up's loaders in the started program: a library named by an
// absolute path is loaded from there, and a start-up script that does not
// exist is the error CANTOPEN without ending anything.
#include "scripting/script_startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "application_starter.h"
#include "libpsi/cell.h"
#include "libpsi/errs.h"
#include "scripting_fixture.h"

namespace {

namespace fs = std::filesystem;
using scripting_test::run;
using scripting_test::value_of;
using scripting_test::written;

TEST(ScriptStartup, AnAbsoluteLibraryNameIsLoadedFromThere) {
  scripting_test::start();
  fs::path library = app_test::started_application()->folder / "elsewhere" / "mine.scm";
  fs::create_directories(library.parent_path());
  std::ofstream(library) << "(define from-my-library 7)\n";
  EXPECT_TRUE(scripting::load_library_file(library.c_str(), nullptr, "my-library"));
  EXPECT_EQ(written(value_of("from-my-library")), "7");
  ASSERT_NE(run("(define noted (let loop ((left *version*))\n"
                "  (cond ((null? left) #f)\n"
                "        ((and (pair? (car left)) (equal? (caar left) \"my-library\")) (cadar left))\n"
                "        (else (loop (cdr left))))))\n"),
            BAD);
  EXPECT_EQ(written(value_of("noted")), "\"" + library.string() + "\"");
}

TEST(ScriptStartup, AMissingStartupScriptIsCantOpenAndTheStartGoesOn) {
  scripting_test::start();
  ::testing::internal::CaptureStderr();
  bool loaded = scripting::load_startup_script("no-such-start-up.scm", nullptr);
  std::string reported = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(loaded);
  EXPECT_NE(reported.find("CANTOPEN"), std::string::npos) << reported;
  EXPECT_NE(reported.find("no-such-start-up.scm"), std::string::npos) << reported;
  // The next script loads as ever.
  fs::path next = app_test::started_application()->folder / "next.scm";
  std::ofstream(next) << "(define after-missing 'yes)\n";
  EXPECT_TRUE(scripting::load_startup_script(next.c_str(), nullptr));
  EXPECT_EQ(written(value_of("after-missing")), "yes");
}

}  // namespace
