// The psi program: files, standard input, exit codes, the shut-down hook.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/libpsi/psi_fixture.h"
#include "qv_test_paths.h"

namespace {

struct Result {
  int status;
  std::string out;
};

// The arguments are pasted into a shell command without quoting, so one string can carry several
// words, and a path in it must not contain spaces.
Result run_psi(const std::string& arguments, const std::string& input = "") {
  std::string in_path = psi_test::path_for("stdin.txt");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before psi reads it.
  std::ofstream(in_path) << input;
  // Standard error is folded into the same pipe, so a test that compares the whole of out also
  // shows that no error text was written.
  std::string command = std::string(QV_BINARY_DIR) + "/bin/psi " + arguments + " < " +
                        in_path + " 2>&1";
  Result r{0, ""};
  FILE* p = popen(command.c_str(), "r");
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  // pclose gives a wait status, not an exit code; -1 marks an end other than a normal exit.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::remove(in_path.c_str());
  return r;
}

// The caller removes the file.
std::string script(const std::string& name, const std::string& text) {
  std::string path = psi_test::path_for(name);
  std::ofstream(path) << text;
  return path;
}

TEST(PsiTool, RunsTheSample) {
  Result r = run_psi(std::string(QV_SOURCE_DIR) + "/data/scripts/sample.scm");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("10! = 3628800"), std::string::npos);
  EXPECT_NE(r.out.find("call/cc: 42"), std::string::npos);
}

TEST(PsiTool, ScriptErrorGivesNonZeroExitAndReport) {
  std::string path = script("fails.scm", "(display \"before\")\n(newline)\n(car 5)\n(display \"after\")\n");
  Result r = run_psi(path);
  std::remove(path.c_str());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("before"), std::string::npos);
  EXPECT_EQ(r.out.find("after"), std::string::npos);
  EXPECT_NE(r.out.find("Error type: INVARGS"), std::string::npos);
}

TEST(PsiTool, StandardInputPrintsValues) {
  Result r = run_psi("", "(+ 1 2)\n(list 'a \"b\")\n");
  EXPECT_EQ(r.status, 0);
  // Each value is printed in write form on its own line, hence the quotes around b, and no prompt
  // appears.
  EXPECT_EQ(r.out, "3\n(a \"b\")\n");
}

TEST(PsiTool, ShutdownHookRunsOnce) {
  std::string path = script("hook.scm", "(define *psi-shutdown-hook* (lambda () (display \"bye\") (newline)))\n");
  Result r = run_psi(path);
  std::remove(path.c_str());
  EXPECT_EQ(r.status, 0);
  // The script only defines the hook, so this one line comes from the call at shut-down; a second
  // call would double it.
  EXPECT_EQ(r.out, "bye\n");
}

TEST(PsiTool, ArgumentsReachTheScript) {
  std::string path = script("argv.scm", "(write *argv*)\n");
  Result r = run_psi(path + " extra");
  std::remove(path.c_str());
  // The closing parenthesis in the pattern requires "extra" to be the last element of *argv*.
  EXPECT_NE(r.out.find("\"extra\")"), std::string::npos);
}

}  // namespace
