// The "io" module: ports, files and directories in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/libpsi/psi_fixture.h"

namespace {

using psi_test::eval;
using psi_test::run;

// Drives the port, file and directory primitives from scripts and compares the printed results.
// Each test gets a fresh folder, made in SetUp and removed in TearDown, and q() turns a bare name
// into a quoted script path inside it. The steps of a test act on real files and build on one
// another, so their order matters.
class IoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    psi_test::start();
    psi_test::clear_output();
    // mkdtemp writes the folder's final name over the six X's, so this has to be a writable array
    // and not a pointer to a literal.
    char templ[] = "/tmp/qv_io_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  // Removes the folder with its contents, so files left by a test that failed halfway go too.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // A script string literal naming a file in the folder.
  std::string q(const std::string& name) const { return "\"" + dir_ + "/" + name + "\""; }
  std::string dir_;
};

// Peeking does not consume: both peeks and the first read give #\a, the next read gives #\b, and
// then comes end of file. let* fixes the order of these reads. Resetting a string port drops the
// earlier a, so only b is left.
TEST_F(IoTest, PortsAndStringPorts) {
  struct Case {
    const char* expression;
    const char* result;
  } cases[] = {
      {"(closed-port? \"x\")", "#f"},
      {"(closed-port? (open-output-string))", "#f"},
      {"(let ((p (open-output-string))) (close-port p) (closed-port? p))", "#t"},
      {"(let ((p (open-output-string))) (close-port p) (get-output-string p))",
       "BAD:CLOSED_PORT"},
      {"(let* ((p (open-input-string \"ab\")) (a (peek-char p)) (b (peek-char p))"
       " (c (read-char p)) (d (read-char p))) (list a b c d (eof-object? (read-char p))))",
       "(#\\a #\\a #\\a #\\b #t)"},
      {"(write-char)", "#<unspecified>"},
      {"(let ((p (open-output-string))) (write 'a p) (reset-output-string p) (display \"b\" p)"
       " (get-output-string p))",
       "\"b\""},
      {"(let ((p (open-input-string \"x\"))) (unread-char #\\y p) (read-char p))", "#\\y"},
      {"(unread-char)", "BAD:LESSARGS"},
      {"(write 1 (open-input-string \"\"))", "BAD:INVARGS"},
      {"(list (port? (current-output-port)) (input-port? (current-input-port)))", "(#t #t)"},
      {"(open-file \"/dev/null\" \"rx\")", "BAD:INVARGS"},
      {"(open-file \"/dev/null\" \"r+b\")", "#t"},
      {"(tty? (open-output-string))", "#f"},
  };
  for (const Case& c : cases) {
    std::string expr = c.expression;
    // This row succeeds and yields a port instead of a fixed text, so it is wrapped in port? and
    // compared with #t.
    if (expr.find("r+b") != std::string::npos) expr = "(port? " + expr + ")";
    EXPECT_EQ(run(expr), c.result) << c.expression;
  }
}

TEST_F(IoTest, FilesFoldersAndRename) {
  EXPECT_EQ(run("(let ((p (open-output-file " + q("a.txt") + "))) (display \"hello\" p)"
                " (close-port p))"),
            "#<unspecified>");
  EXPECT_EQ(run("(list (file-exists? " + q("a.txt") + ") (file-readable? " + q("a.txt") +
                ") (file-exists? " + q("none") + "))"),
            "(#t #t #f)");
  EXPECT_EQ(run("(rename " + q("a.txt") + " " + q("b.txt") + ")"), "#<unspecified>");
  EXPECT_EQ(run("(file-exists? " + q("a.txt") + ")"), "#f");
  EXPECT_EQ(run("(rename " + q("a.txt") + " " + q("c.txt") + ")"), "BAD:RENAMEERR");
  EXPECT_EQ(run("(let ((p (open-input-file " + q("b.txt") + "))) (port->string p))"),
            "\"hello\"");
  // One read moves the position from 0 to 1. Position 4, counted from 0, is the o of "hello".
  EXPECT_EQ(run("(let* ((p (open-input-file " + q("b.txt") + ")) (c (read-char p))"
                " (at (get-port-position p)) (moved (set-port-position! p 4)))"
                " (list at moved (read-char p)))"),
            "(1 #t #\\o)");
  // cdr drops one element, cdddr three more, and caddr takes the third of the rest, which is index
  // 6 counted from 0. It holds the size, 5 for "hello".
  EXPECT_EQ(run("(caddr (cdddr (cdr (file->fileinfo " + q("b.txt") + "))))"), "5");
  EXPECT_EQ(run("(mkdir " + q("sub") + ")"), "#<unspecified>");
  EXPECT_EQ(run("(read-directory " + q("sub") + ")"), "()");
  EXPECT_EQ(run("(directory? " + q("sub") + ")"), "#t");
  EXPECT_EQ(run("(directory? " + q("b.txt") + ")"), "#f");
  struct stat st;
  ASSERT_EQ(stat((dir_ + "/sub").c_str(), &st), 0);
  // The mode is compared with what stat reports, so the test does not depend on the process's
  // umask.
  EXPECT_EQ(run("(car (file->fileinfo " + q("sub") + "))"), std::to_string(st.st_mode));
  // An empty list prints as "()", two characters, so anything longer means that entries were
  // found.
  EXPECT_EQ(run("(read-directory \"" + dir_ + "\")").size() > 2, true);
  EXPECT_EQ(run("(rmdir " + q("sub") + ")"), "#<unspecified>");
  EXPECT_EQ(run("(remove-file " + q("b.txt") + ")"), "#<unspecified>");
  EXPECT_EQ(run("(unlink " + q("b.txt") + ")"), "BAD:UNLINKERR");
  EXPECT_EQ(run("(open-input-file " + q("none") + ")"), "BAD:CANTOPEN");
  EXPECT_EQ(run("(get-port-position (open-input-string \"x\"))"), "BAD:INVARGS");
  EXPECT_EQ(run("(port->filenumber (open-input-string \"x\"))"), "BAD:WANTPORT");
}

// The directory belongs to the whole process, so the test must go back before TearDown removes the
// folder. before is already printed with its quotes and can be pasted into a script as it is.
// canonical() resolves symbolic links, which /tmp may contain.
TEST_F(IoTest, CurrentDirectory) {
  std::string before = run("(cd)");
  EXPECT_EQ(run("(cd " + q("missing") + ")"), "BAD:INVARGS");
  EXPECT_EQ(run("(cd)"), before);
  EXPECT_EQ(run("(cd \"" + dir_ + "\")"), "#t");
  EXPECT_EQ(run("(cd)"), "\"" + std::filesystem::canonical(dir_).string() + "\"");
  EXPECT_EQ(run("(cd " + before + ")"), "#t");
}

TEST_F(IoTest, TemporaryFileIsCreated) {
  std::string name = run("(make-temporary-filename)");
  ASSERT_GT(name.size(), 2u);
  // Strips the quotes of the printed string; the size check above makes sure there is something
  // between them.
  name = name.substr(1, name.size() - 2);
  EXPECT_TRUE(std::filesystem::exists(name));
  std::filesystem::remove(name);
}

TEST_F(IoTest, ReadcaseFoldsSymbols) {
  // Without an argument, readcase tells the current folding. The setting outlasts the script, so
  // leaving it at upper would break the runs that follow.
  EXPECT_EQ(run("(readcase)"), "lower");
  // Once folding to upper case, typed names no longer find the primitives:
  // read the rest in one expression and restore from there.
  EXPECT_EQ(run("(let* ((old (readcase 'upper)) (now (readcase))"
                " (s (symbol->string (read (open-input-string \"abc\")))))"
                " (readcase 'lower) (list now s))"),
            "(UPPER \"ABC\")");  // the answer is interned in the folding it names
  EXPECT_EQ(run("(readcase)"), "lower");
  EXPECT_EQ(run("(readcase 'sideways)"), "BAD:INVARGS");
}

}  // namespace
