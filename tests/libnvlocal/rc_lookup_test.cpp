/*
 * Checks the configuration from start to lookup: taking options out of the arguments, finding the
 * installation folder, reading the files of the list, and answering queries with expansion of
 * references. Most tests write a small file, start the configuration on it and compare the values
 * that come back, along with collected error and trace messages. The configuration is one shared
 * state that refuses a second start, so tests that need several runs reset it in between. Errors
 * that end the program are checked in child processes.
 */
#include "libnvlocal/rc_lookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "libnvlocal/rc_entries.h"
#include "rc_test_support.h"

namespace {

using namespace rc_test;

using RcLookupTest = RcTest;

// A name is searched in the files in list order, then in the environment, and the caller's default
// comes last.
TEST_F(RcLookupTest, FirstFileOfListWinsOverLaterFileAndEnvironment) {
  auto a = file("a.ini", "x = 1\nonly_a = A\n");
  auto b = file("b.ini", "x = 2\nonly_b = B\nfrom_file = file\n");
  set_env("from_env", "environment");
  set_env("from_file", "environment");
  ASSERT_EQ(start(a.string() + ";" + b.string()), 0);
  EXPECT_EQ(get("x"), "1");
  EXPECT_EQ(get("only_a"), "A");
  EXPECT_EQ(get("only_b"), "B");
  EXPECT_EQ(get("from_file"), "file");
  EXPECT_EQ(get("from_env"), "environment");
  EXPECT_EQ(get("missing", "fallback"), "fallback");
  EXPECT_EQ(get("missing"), std::nullopt);
  EXPECT_STREQ(rc_user_config_file(), a.c_str());
  // The environment value was installed as a plain entry.
  RcEntry* entry = find_rc_entry("from_env");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->level, kRcLevelEnvironment);
  EXPECT_STREQ(entry->source, "from the environment");
}

TEST_F(RcLookupTest, BlankSeparatedLineIsAnOptionListNotASetting) {
  auto a = file("a.ini", "opt -q\ncolon: -q\nequals=-q\n");
  ASSERT_EQ(start(a.string()), 0);
  EXPECT_EQ(get("opt"), std::nullopt);
  EXPECT_EQ(get("colon"), "-q");
  EXPECT_EQ(get("equals"), "-q");
  RcEntry* entry = nullptr;
  // The entries are walked directly because an ordinary lookup does not return an option list.
  for (RcEntry& e : rc_state().entries)
    if (e.name == "opt") entry = &e;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->flags, kRcOptionList);
}

// A null program starts the configuration without a program name; the flags are handed to the
// lookup.
struct QualifierCase {
  const char* program;
  const char* text;
  int flags;
  const char* expected;
};

TEST_F(RcLookupTest, QualifiedEntriesRankByProgramThenStarThenPlain) {
  // An entry for the running program beats a "*" entry, which beats a plain one. Without a program
  // name the "*" entry is passed over. With kRcStarInFirstPass a "*" entry competes on equal terms
  // with the program's own, so the one that stands first wins.
  const QualifierCase cases[] = {
      {"qvapp4", "qvapp4.x = q\nx = p\n", 0, "q"},
      {"other", "qvapp4.x = q\nx = p\n", 0, "p"},
      {"qvapp4", "*.x = s\nx = p\n", 0, "s"},
      {nullptr, "*.x = s\nx = p\n", 0, "p"},
      // The "*" line is read later, so it stands first among the x entries.
      {"qvapp4", "qvapp4.x = q\n*.x = s\n", 0, "q"},
      {"qvapp4", "qvapp4.x = q\n*.x = s\n", kRcStarInFirstPass, "s"},
  };
  for (const QualifierCase& c : cases) {
    SCOPED_TRACE(std::string(c.program ? c.program : "(none)") + ": " + c.text);
    // A running configuration refuses to start again, so each case begins with a reset.
    reset_configuration();
    auto path = file("q.ini", c.text);
    ASSERT_EQ(start(path.string(), c.program), 0);
    EXPECT_EQ(get("x", nullptr, c.flags), c.expected);
  }
}

TEST_F(RcLookupTest, PrependAndAppendCombineWithEarlierValue) {
  // The side of the plus sign decides the order. Before the separator it puts the new text in
  // front, so "x += b" turns a into "ba"; after the separator it puts it behind, giving "ab". The
  // colon forms work alike, and blanks are not needed.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"x = a\nx =+ b\n", "ab"}, {"x = a\nx += b\n", "ba"}, {"x : a\nx :+ b\n", "ab"},
      {"x : a\nx +: b\n", "ba"}, {"x = a\nx=+b\n", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reset_configuration();
    ASSERT_EQ(start(file("p.ini", c.text).string()), 0);
    EXPECT_EQ(get("x"), c.expected);
  }
}

TEST_F(RcLookupTest, PrependingToANameWithoutValueTracesAndKeepsValue) {
  auto path = file("p.ini", "y += b\nz =+ c\n");
  // Tracing is switched on because the missing earlier value is reported as a trace event, not as
  // an error.
  ASSERT_EQ(start(path.string(), "qvapp4", {"-nvtrace", "on"}), 0);
  EXPECT_EQ(get("y"), "b");
  EXPECT_EQ(get("z"), "c");
  EXPECT_TRUE(event_has_line("set with +=, but had no previous value."));
  EXPECT_TRUE(event_has_line("set with =+, but had no previous value."));
}

TEST_F(RcLookupTest, FilesWithEachLineEndAndLongLinesReadWhole) {
  std::string long_value(300, 'v');
  // One file mixes CR LF, CR and LF, and the last line ends in a lone CR, so no line end may be
  // assumed from the first one seen.
  auto path = file(
      "e.ini", "crlf = one\r\ncr = two\rlf = three\nlong = " + long_value + "\r\nlast = four\r");
  ASSERT_EQ(start(path.string()), 0);
  EXPECT_EQ(get("crlf"), "one");
  EXPECT_EQ(get("cr"), "two");
  EXPECT_EQ(get("lf"), "three");
  EXPECT_EQ(get("long"), long_value);
  EXPECT_EQ(get("last"), "four");
  EXPECT_TRUE(errors().empty());
}

TEST_F(RcLookupTest, ValueKeepsTrailingBlanksAndInnerHash) {
  // A "#" starts a comment at the beginning of a line, after optional blanks, but inside a value
  // it is plain text. Blanks after the "=" are dropped, those at the end are kept.
  ASSERT_EQ(start(file("v.ini", "  # comment\n\nx =  a # b  \n").string()), 0);
  EXPECT_EQ(get("x"), "a # b  ");
}

TEST_F(RcLookupTest, LineWithoutNameIsReported) {
  // The messages carry the line number and the separator that was used, so the two lines can be
  // told apart.
  ASSERT_EQ(start(file("m.ini", "= v\n: w\n").string()), 0);
  EXPECT_TRUE(error_contains(": 1: nvconfig entries must have a name before the \"=\""));
  EXPECT_TRUE(error_contains(": 2: nvconfig entries must have a name before the \":\""));
}

TEST_F(RcLookupTest, ReferencesAndDollarsAreExpandedDefaultsToo) {
  auto path = file("x.ini", "dir = ${NVDIR}/lib\nprice = $$5\nnested = <${dir}>\n");
  ASSERT_EQ(start(path.string()), 0);
  EXPECT_EQ(get("dir"), nvdir() + "/lib");
  EXPECT_EQ(get("price"), "$5");
  EXPECT_EQ(get("nested"), "<" + nvdir() + "/lib>");
  // This name is not set, so the default is returned, and it is expanded like a stored value.
  EXPECT_EQ(get("extid_map", "${NVDIR}/extid.map"), nvdir() + "/extid.map");
  EXPECT_EQ(get("price", nullptr, kRcNoExpansion), "$$5");
  // A reference to an unknown name becomes empty text and does not spoil the rest of the value.
  EXPECT_EQ(get("unknown_ref_user", "a${no_such_name}b"), "ab");
}

TEST_F(RcLookupTest, SelfReferenceIsReportedNotLooped) {
  auto path = file("s.ini", "x = pre${x}post\na = ${b}\nb = [${a}]\n");
  ASSERT_EQ(start(path.string()), 0);
  // The nested expansion gives its own default, the empty text.
  EXPECT_EQ(get("x", "d"), "prepost");
  EXPECT_TRUE(
      error_contains("NVCONFIG variable \"x\": value \"pre${x}post\" contains itself as ${x}"));
  errors().clear();
  // Expanding a needs b, whose value "[${a}]" leads back to a. That inner reference yields empty
  // text, which leaves "[]".
  EXPECT_EQ(get("a"), "[]");
  EXPECT_TRUE(error_contains("contains itself as ${a}"));
  // The marks are cleared again: a second lookup reports again, same result.
  errors().clear();
  EXPECT_EQ(get("a"), "[]");
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(RcLookupTest, MalformedReferencesReportAndFallBack) {
  // A malformed reference normally discards the whole value in favour of the default. The
  // exception is a name without its closing brace, where the text before the reference is kept.
  struct Case {
    const char* value;
    const char* expected;  // with default "D"
    const char* message;
  } cases[] = {
      {"a$b", "D", "$ must be followed with $ or {name}"},
      {"a$", "D", "$ must be followed with $ or {name}"},
      {"a${", "D", "ends inside ${name} construct"},
      {"a${}b", "D", "contains ${name} with no name"},
      {"a${abc", "a", "contains ${name} with no }"},
  };
  std::string text;
  for (size_t i = 0; i < std::size(cases); ++i)
    text += "v" + std::to_string(i) + " = " + cases[i].value + "\n";
  ASSERT_EQ(start(file("b.ini", text).string()), 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].value);
    errors().clear();
    EXPECT_EQ(get(("v" + std::to_string(i)).c_str(), "D"), cases[i].expected);
    EXPECT_TRUE(error_contains(cases[i].message));
  }
}

TEST_F(RcLookupTest, ExpandTextGivesBackItsArgumentOnError) {
  ASSERT_EQ(start(file("t.ini", "x = 1\n").string()), 0);
  char bad[] = "cost $ 5";
  // On an error the argument itself comes back, otherwise a new block. A caller must compare the
  // pointers before freeing, as only the new block may go to std::free.
  EXPECT_EQ(rc_expand_text(bad), bad);
  char good[] = "x is ${x}";
  char* expanded = rc_expand_text(good);
  ASSERT_NE(expanded, good);
  EXPECT_STREQ(expanded, "x is 1");
  std::free(expanded);
}

TEST_F(RcLookupTest, DeepAndExplosiveExpansionsAreBounded) {
  std::string text;
  // Each chain entry refers to the next, so chain0 needs 300 nested steps and exceeds the limit,
  // while chain250 needs 50 and succeeds.
  for (int i = 0; i < 300; ++i)
    text += "chain" + std::to_string(i) + " = ${chain" + std::to_string(i + 1) + "}\n";
  text += "chain300 = end\n";
  // Each entry holds the next one twice, so the text doubles at every step. From d0 that would be
  // 2 to the power of 60 copies of "xy"; d55 needs 5 doublings and gives 32 copies.
  for (int i = 0; i < 60; ++i)
    text += "d" + std::to_string(i) + " = ${d" + std::to_string(i + 1) + "}${d" +
            std::to_string(i + 1) + "}\n";
  text += "d60 = xy\n";
  ASSERT_EQ(start(file("deep.ini", text).string()), 0);
  auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(get("chain0", "D"), "D");
  EXPECT_EQ(get("chain250"), "end");
  EXPECT_EQ(get("d0", "D"), "D");
  std::string doubled;
  for (int i = 0; i < 32; ++i) doubled += "xy";
  EXPECT_EQ(get("d55"), doubled);
  // The time limit catches an expansion that is refused only after most of the work has been done.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
  EXPECT_TRUE(error_contains("expands beyond the limits"));
}

TEST_F(RcLookupTest, NamesWithDotsAndPrefixes) {
  ASSERT_EQ(start(file("n.ini", "x = 1\n").string()), 0);
  EXPECT_EQ(get("x."), std::nullopt);
  // A query may carry the program's name or "qv" as a prefix and still find the plain entry.
  // Another program's prefix finds nothing.
  EXPECT_EQ(get("qvapp4.x"), "1");
  EXPECT_EQ(get("qv.x"), "1");
  EXPECT_EQ(get("other.x"), std::nullopt);
  errors().clear();
  EXPECT_EQ(get(""), std::nullopt);
  EXPECT_TRUE(error_contains("Internal Error: looking up an empty NVCONFIG name"));
}

TEST_F(RcLookupTest, SecondInitrcIsRefused) {
  ASSERT_EQ(start(file("i.ini", "x = 1\n").string()), 0);
  int argc = 1;
  char name[] = "qvapp4";
  char* argv[] = {name, nullptr};
  // The second start is refused with -1 and leaves the loaded entries in place.
  EXPECT_EQ(initrc(argc, argv), -1);
  EXPECT_TRUE(error_contains("Internal error: initrc called after already inited"));
  EXPECT_EQ(get("x"), "1");
}

TEST_F(RcLookupTest, NvdirAndNvconfigCannotBeRedefined) {
  // Plain, program and "*" forms are all tried, since a qualified entry would otherwise rank above
  // the plain one.
  auto path = file("r.ini",
                   "NVDIR = /elsewhere\nqvapp4.NVDIR = /elsewhere\nNVCONFIG = other.ini\n"
                   "*.NVCONFIG = other.ini\n");
  ASSERT_EQ(start(path.string()), 0);
  EXPECT_EQ(get("NVDIR"), nvdir());
  EXPECT_EQ(get("NVCONFIG"), path.string());
  // setrc answers 0 here although the value stays as it was, so its result does not tell whether
  // the name was changed.
  EXPECT_EQ(setrc("NVDIR", "/x"), 0);
  EXPECT_EQ(setrc("NVCONFIG", "/x"), 0);
  EXPECT_EQ(get("NVDIR"), nvdir());
}

TEST_F(RcLookupTest, NvdirIsLiteral) {
  // As an ordinary value "a$b" would be a malformed reference, so getting it back unchanged shows
  // that NVDIR is not expanded.
  auto weird = dir_ / "a$b";
  std::filesystem::create_directories(weird);
  args_ = {"qvapp4", "-NVDIR", weird.string(), "-nvconfig", (dir_ / "none.ini").string()};
  argv_.clear();
  for (std::string& arg : args_) argv_.push_back(arg.data());
  argv_.push_back(nullptr);
  argc_ = 5;
  ASSERT_EQ(init_configuration("qvapp4", argc_, argv_.data()), 0);
  EXPECT_EQ(get("NVDIR"), weird.string());
  // The four option words are removed, the count drops from 5 to 1, and the null pointer moves up
  // behind the program name.
  EXPECT_EQ(argc_, 1);
  EXPECT_EQ(argv_[1], nullptr);
}

TEST_F(RcLookupTest, ConfigurationOptionsAreTakenOutOfTheArguments) {
  ASSERT_EQ(start((dir_ / "none.ini").string(), "qvapp4", {"-q", "--", "-nvtrace", "on"}), 0);
  // What remains is the program name, "-q", "--" and the two words after it. Option removal stops
  // at "--", so tracing stays off.
  ASSERT_EQ(argc_, 5);
  EXPECT_STREQ(argv_[0], "/usr/local/bin/qvapp4");
  EXPECT_STREQ(argv_[1], "-q");
  EXPECT_STREQ(argv_[2], "--");
  EXPECT_STREQ(argv_[3], "-nvtrace");  // after "--": not ours
  EXPECT_EQ(argv_[5], nullptr);
  EXPECT_EQ(rc_trace_level(), 0);
}

TEST_F(RcLookupTest, OptionWithoutValueIsReportedAndRemoved) {
  // The last word is an option that lacks its value. It is reported and taken out, but the start
  // still succeeds.
  ASSERT_EQ(start((dir_ / "none.ini").string(), "qvapp4", {"file.htm", "-nvtrace"}), 0);
  EXPECT_TRUE(error_contains("-nvtrace option must be followed by a value"));
  ASSERT_EQ(argc_, 2);
  EXPECT_STREQ(argv_[1], "file.htm");
}

TEST_F(RcLookupTest, DefaultListIsUserFileThenInstallationFile) {
  // No -nvconfig option is given here, so the list has to be built from the default places.
  args_ = {"qvapp4", "-nvdir", nvdir()};
  argv_ = {args_[0].data(), args_[1].data(), args_[2].data(), nullptr};
  argc_ = 3;
  file("nvdir/qvapp4.INI", "x = system\ny = system\n");
  std::filesystem::create_directories(dir_ / "xdg");
  file("xdg/qvapp4.ini", "x = user\n");
  ASSERT_EQ(init_configuration("qvapp4", argc_, argv_.data()), 0);
  EXPECT_EQ(get("NVCONFIG"), (dir_ / "xdg/qvapp4.ini").string() + ";" + nvdir() + "/qvapp4.INI");
  // Both files set x, and the user's file stands first; y falls through to the installation file.
  EXPECT_EQ(get("x"), "user");
  EXPECT_EQ(get("y"), "system");
  EXPECT_EQ(std::string(rc_user_config_file()), (dir_ / "xdg/qvapp4.ini").string());
}

TEST_F(RcLookupTest, NvconfigFromEnvironmentIsExpanded) {
  file("nvdir/site.ini", "x = site\n");
  // The reference can be resolved only because NVDIR is settled before the list of files is read.
  set_env("NVCONFIG", "${NVDIR}/site.ini");
  args_ = {"qvapp4", "-nvdir", nvdir()};
  argv_ = {args_[0].data(), args_[1].data(), args_[2].data(), nullptr};
  argc_ = 3;
  ASSERT_EQ(init_configuration("qvapp4", argc_, argv_.data()), 0);
  EXPECT_EQ(get("x"), "site");
}

TEST_F(RcLookupTest, TraceEventsReachTheSink) {
  ASSERT_EQ(start(file("t.ini", "x = 1\n").string(), "qvapp4", {"-nvtrace", "ON"}), 0);
  EXPECT_EQ(rc_trace_level(), 1);
  // Events from the start are dropped so that the first one left belongs to the lookup.
  events().clear();
  EXPECT_EQ(get("x"), "1");
  ASSERT_FALSE(events().empty());
  const auto& event = events().front();
  ASSERT_GE(event.size(), 2u);
  EXPECT_EQ(event[0], "NV Trace: ");
  EXPECT_EQ(event[1], "NVCONFIG: Retrieving variable \"x\"");
  EXPECT_LE(event.size(), 5u);
  events().clear();
  // The call returns the earlier level, and switching tracing off is itself reported once before
  // the silence.
  EXPECT_EQ(set_rc_trace(0), 1);
  EXPECT_TRUE(event_has_line("NVCONFIG tracing turned off"));
  events().clear();
  EXPECT_EQ(get("x"), "1");
  EXPECT_TRUE(events().empty());
}

TEST_F(RcLookupTest, NvtraceInFilesOnlySwitchesOnWhenNotSetOutside) {
  // A file can turn tracing on, but an option or environment variable takes precedence. Full
  // tracing cannot be requested from a file: the level stays 0 and a warning is given, unless the
  // level was already set outside.
  auto path = file("t.ini", "NVTRACE = yes\n");
  ASSERT_EQ(start(path.string()), 0);
  EXPECT_EQ(rc_trace_level(), 1);
  reset_configuration();
  ASSERT_EQ(start(path.string(), "qvapp4", {"-nvtrace", "off"}), 0);
  EXPECT_EQ(rc_trace_level(), 0);
  reset_configuration();
  set_env("NVTRACE", "full");
  ASSERT_EQ(start(file("f.ini", "NVTRACE = all\n").string()), 0);
  EXPECT_EQ(rc_trace_level(), 2);
  EXPECT_FALSE(error_contains("can't give full"));
  reset_configuration();
  // Resetting the configuration does not remove the environment variable, which would again take
  // precedence over the file.
  unsetenv("NVTRACE");
  ASSERT_EQ(start(file("f.ini", "NVTRACE = all\n").string()), 0);
  EXPECT_EQ(rc_trace_level(), 0);
  EXPECT_TRUE(
      error_contains("Warning: NVTRACE nvconfig variable can't give full (\"all\") tracing;"));
}

TEST_F(RcLookupTest, UnknownNvtraceValuesAreReported) {
  // A variable that is set but empty is not the same as an unset one; it counts as an unknown
  // value.
  set_env("NVTRACE", "");
  ASSERT_EQ(start((dir_ / "none.ini").string()), 0);
  EXPECT_TRUE(
      error_contains("Warning: unknown value \"[empty string]\" for environment variable NVTRACE"));
}

TEST_F(RcLookupTest, QualifyPutsRelativePathsUnderNvdir) {
  ASSERT_EQ(start((dir_ / "none.ini").string()), 0);
  // Paths starting with a slash, "./" or ".." as a whole component stay where they are, while
  // "..x" is an ordinary name and goes under NVDIR. Backslashes become slashes in both cases.
  struct Case {
    const char* path;
    std::string expected;
  } cases[] = {
      {"lib/psilib.scm", nvdir() + "/lib/psilib.scm"},
      {"lib\\psilib.scm", nvdir() + "/lib/psilib.scm"},
      {"/etc/x", "/etc/x"},
      {"\\etc\\x", "/etc/x"},
      {"./x", "./x"},
      {"..", ".."},
      {"..x", nvdir() + "/..x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(rcqualify_string(c.path), c.expected);
  }
  char absolute[] = "/etc/x";
  // A path that needs no change comes back as the same pointer, so the caller cannot assume a new
  // block.
  EXPECT_EQ(rcqualify(absolute), absolute);
  EXPECT_EQ(rcqualify(nullptr), nullptr);
  // List elements are treated one by one, and the empty element is kept in its place.
  EXPECT_EQ(qualify_path_list_string("a;/b;;c"), nvdir() + "/a;/b;;" + nvdir() + "/c");
  EXPECT_EQ(qualify_path_list_string(""), "");
}

TEST_F(RcLookupTest, NvdirDefaultsToTheRunningProgramsFolder) {
  // Neither this variable nor the folder in the first argument may be used; the expected folder
  // comes from the running executable, read through /proc/self/exe.
  set_env("NVDIR", "/elsewhere");
  args_ = {"/some/link/bin/qvapp4", "-nvconfig", (dir_ / "none.ini").string()};
  argv_ = {args_[0].data(), args_[1].data(), args_[2].data(), nullptr};
  argc_ = 3;
  ASSERT_EQ(init_configuration("qvapp4", argc_, argv_.data()), 0);
  std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(get("NVDIR"), install_dir_from_path(program));
  EXPECT_STREQ(find_rc_entry("NVDIR")->source, "application directory");
}

TEST_F(RcLookupTest, RelativeNvdirIsAWarningOnly) {
  args_ = {"qvapp4", "-nvdir", ".", "-nvconfig", (dir_ / "none.ini").string()};
  argv_.clear();
  for (std::string& arg : args_) argv_.push_back(arg.data());
  argv_.push_back(nullptr);
  argc_ = 5;
  ASSERT_EQ(init_configuration("qvapp4", argc_, argv_.data()), 0);
  EXPECT_TRUE(error_contains("warning: NVDIR \".\" should be an absolute path"));
}

// Prints to stderr because a death test matches its pattern against what the child process writes
// there.
void print_error(int, const char* message) { std::fprintf(stderr, "%s\n", message); }

TEST_F(RcLookupTest, FatalConfigurationErrorsEndTheProgram) {
  app_services().report_error = print_error;
  // EXPECT_EXIT runs the call in a child process, so the parent's configuration is still not
  // started and can be tried again below.
  EXPECT_EXIT(start(dir_.string()), ::testing::ExitedWithCode(1),
              "NVCONFIG file \".*\" is a directory!");
  args_ = {"qvapp4", "-nvdir", (dir_ / "a.ini").string(), "-nvconfig", "x.ini"};
  // NVDIR names a plain file here, which is fatal, in contrast to a relative folder, which gives a
  // warning.
  file("a.ini", "");
  argv_.clear();
  for (std::string& arg : args_) argv_.push_back(arg.data());
  argv_.push_back(nullptr);
  argc_ = 5;
  EXPECT_EXIT(init_configuration("qvapp4", argc_, argv_.data()), ::testing::ExitedWithCode(1),
              "exists but is not a directory!");
}

TEST(RcInstallDir, ProgramFolderWithoutBin) {
  // The file name is cut off, then a last folder called "bin" in any case. The whole component
  // must match, so "cabin" stays. A relative path gives empty text because no absolute folder can
  // be derived from it.
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/opt/qv/bin/qvapp4", "/opt/qv"},
      {"/opt/qv/BIN/qvapp4", "/opt/qv"},
      {"/opt/qv/qvapp4", "/opt/qv"},
      {"/qvapp4", "/"},
      {"/bin/qvapp4", "/"},
      {"qvapp4", ""},
      {"./build/qvapp4", ""},
      {"/opt/cabin/qvapp4", "/opt/cabin"},
  };
  for (const Case& c : cases) EXPECT_EQ(install_dir_from_path(c.path), c.expected) << c.path;
}

TEST(RcTraceLevel, Names) {
  // Words are matched without regard to case, and -1 marks text that is not a known level.
  struct Case {
    const char* text;
    int level;
  } cases[] = {{"on", 1}, {"YES", 1}, {"1", 1},    {"off", 0},    {"No", 0}, {"0", 0},
               {"2", 2},  {"All", 2}, {"FULL", 2}, {"maybe", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(rc_trace_level_of(c.text), c.level) << c.text;
}

TEST(RcDeathTest, LookupBeforeInitrcEndsTheProgram) {
  // Clears whatever an earlier test left, since the fatal error occurs only while no configuration
  // is running.
  reset_configuration();
  EXPECT_EXIT(getrc_string("x", nullptr), ::testing::ExitedWithCode(1),
              "getrc called before initrc");
}

}  // namespace
