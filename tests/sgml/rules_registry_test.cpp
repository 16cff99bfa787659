// Finding and sharing rules: the rules lookup's reading of the
// external-identifier map, the authored map, and the registry's sharing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "rules_file_fixture.h"
#include "sgml/compiled_rules.h"
#include "sgml/extid_mapping.h"
#include "sgml/rules_registry.h"
#include "sgml/user_extensions.h"
#include "qv_test_paths.h"

namespace {

// Records alerts and questions; the chooser and the "More..." answer are
// set per test.
class RecordingServices {
 public:
  // Copies the whole service table before replacing three entries, so the destructor can put back
  // whatever was installed, including entries a test changes later, such as choose_rules_file. The
  // lambdas capture nothing and reach the object through current, so two recorders must not be
  // alive at once: the second would take over the recording and then clear current.
  RecordingServices() : saved_(app_services()) {
    current = this;
    app_services().show_error_alert = [](const char* const* lines) { current->errors.push_back(join(lines)); };
    app_services().show_info_alert = [](const char* const* lines) { current->infos.push_back(join(lines)); };
    // The answer 1 stands for "More..." and makes the lookup go on to its detailed info alert; 0
    // leaves it at the question.
    app_services().ask_want_to_cancel = [](const char* const* lines, const char*, const char*) {
      current->questions.push_back(join(lines));
      return current->askMore ? 1 : 0;
    };
  }
  ~RecordingServices() {
    // The services go back before current is cleared, so none of the lambdas above is still
    // installed when current is null.
    app_services() = saved_;
    current = nullptr;
  }
  // Reads up to the null pointer that ends the array and puts a bar after each line, so {"a", "b"}
  // gives "a|b|" and an empty list gives "". The expected texts in the tests below therefore all
  // end in a bar.
  static std::string join(const char* const* lines) {
    std::string out;
    for (int i = 0; lines[i]; ++i) out += std::string(lines[i]) + "|";
    return out;
  }

  static inline RecordingServices* current = nullptr;
  std::vector<std::string> errors, infos, questions;
  bool askMore = false;

 private:
  AppServices saved_;
};

// A scratch folder removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/qv_registry_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  std::string file(const char* name) const { return path_ + "/" + name; }
  void write(const char* name, const std::string& bytes) const {
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the test goes on. Binary mode keeps them exactly as given.
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes a sample rules file to a scratch file and reads its bytes back. The system identifier is
// the one part that varies: two calls with the same argument give rules the registry takes as
// identical, and another argument gives rules it keeps apart.
std::string sampleRulesBytes(const char* system = "sample.dtd") {
  SampleRules sample;
  const std::uint32_t numbers[5] = {0x5F000000u, 1, 2, 3, 4};
  sample.identifier = RulesIdentifier(numbers, "HTML", "-//Sample//DTD HTML//EN", system, "sample.qvr");
  ScratchFile file("registry");
  writeSample(sample, file);
  return file.bytes();
}

// Collects the candidates in the order the lookup would try them. nextCandidate is given no
// position, so the map itself remembers where the walk stands; a call to firstCandidate in between
// would start it again.
std::vector<std::string> candidates(ExtIdMapping& map, const char* system, const char* pub) {
  std::vector<std::string> out;
  for (auto c = map.firstCandidate(system, pub); c; c = map.nextCandidate(system, pub)) out.push_back(*c);
  return out;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(ExtIdMapping, MatchesWholeIdentifiersAndTheMissingAndAnyPatterns) {
  RecordingServices services;
  ExtIdMapping map;
  // Each line holds a public pattern, a system pattern and a result. The second argument of
  // loadText is just the name used in messages. The six lines give six entries, as the text after
  // "#" belongs to no entry.
  map.loadText("\"-//P//DTD X//EN\" ~ x.qvr\n"
               "'-//p//dtd x//en' \"(.*)\\.dtd\" \"\\1-public.qvr\"\n"
               "! \"([a-z]+)\\.dtd\" \\1.qvr  # any public identifier\n"
               "~ ~ none.qvr\n"
               "\"part\" ! part.qvr\n"
               "! \"(.*)\\.sgm\" \"\"\n",
               "extid.map");
  ASSERT_EQ(map.count(), 6u);
  EXPECT_TRUE(services.errors.empty());
  struct Case {
    const char* system;
    const char* pub;
    Names expected;
  } cases[] = {
      // "~" system pattern: only without a system identifier.
      {nullptr, "-//P//DTD X//EN", {"x.qvr"}},
      {nullptr, "-//p//dtd X//en", {"x.qvr"}},  // case does not matter
      {"html.dtd", "-//P//DTD X//EN", {"html-public.qvr", "html.qvr", "html.dtd"}},
      // "!" public pattern: whatever the public identifier.
      {"abc.dtd", nullptr, {"abc.qvr", "abc.dtd"}},
      {"abc.dtd", "-//Other//EN", {"abc.qvr", "abc.dtd"}},
      // Whole matches only: "part" does not match "partial", "[a-z]+" not "a1.dtd".
      {"a1.dtd", "partial", {"a1.dtd"}},
      {"a1.dtd", "PART", {"part.qvr", "a1.dtd"}},
      // Neither identifier: the "~ ~" line, and no system identifier to try.
      {nullptr, nullptr, {"none.qvr"}},
      {"", "", {"none.qvr"}},
      // An empty result stands for the whole match.
      {"doc.sgm", nullptr, {"doc.sgm", "doc.sgm"}},
  };
  // Candidates are not freed of duplicates: doc.sgm appears twice in the last case, once as the
  // whole match and once as the system identifier.
  for (const Case& c : cases)
    EXPECT_EQ(candidates(map, c.system, c.pub), c.expected) << (c.system ? c.system : "-") << " "
                                                            << (c.pub ? c.pub : "-");
}

TEST(ExtIdMapping, DropsResultsOf256CharactersOrMore) {
  ExtIdMapping map;
  map.loadText("! \"(.*)\\.x\" \\1\\1\n", "extid.map");
  // The result repeats group 1, so its length is twice that of the name: 127 characters give 254,
  // which is kept, and 128 give 256, which is dropped. Dropping a result does not end the walk, so
  // the system identifier still follows.
  std::string shortName(127, 'a'), longName(128, 'b');
  EXPECT_EQ(map.firstCandidate((shortName + ".x").c_str(), nullptr), shortName + shortName);  // 254
  EXPECT_EQ(candidates(map, (longName + ".x").c_str(), nullptr), Names{longName + ".x"});   // 256: dropped
  // A group reference with no system identifier to fill it is no candidate.
  ExtIdMapping groups;
  groups.loadText("~ ~ \\1.qvr\n", "extid.map");
  EXPECT_EQ(candidates(groups, nullptr, nullptr), Names{});
}

// A pattern that backtracks without end matches nothing (at once), and the
// lines after it still count.
TEST(ExtIdMapping, APatternThatBacktracksForEverMatchesNothing) {
  ExtIdMapping map;
  // The name holds no "dd", so the first pattern can only fail, and its nested repeats allow a
  // huge number of ways to split the text before that is known. The second line has to give its
  // result all the same.
  map.loadText("! \"(.+)+(.+)tf*dd\" slow.qvr\n! \"(.*)\\.dtd\" \\1.qvr\n", "extid.map");
  EXPECT_EQ(candidates(map, "the-strict-document-type-of-the-w3c.dtd", nullptr),
            (Names{"the-strict-document-type-of-the-w3c.qvr", "the-strict-document-type-of-the-w3c.dtd"}));
}

TEST(ExtIdMapping, AnErrorKeepsTheLinesBeforeItWhateverTheLineEnds) {
  struct Case {
    const char* text;
    ExtIdMapping::ReadError error;
    int line;
    std::size_t entries;
  } cases[] = {
      {"a ~ one.qvr\nb ~ two.qvr\nc ~ \"three.qvr\nd ~ four.qvr\n", ExtIdMapping::ReadError::MissingResult, 3, 2},
      {"a ~ one.qvr\r\nb ~ two.qvr\r\nc ~ \"three.qvr\r\nd ~ four.qvr\r\n", ExtIdMapping::ReadError::MissingResult,
       3, 2},
      {"a ~ one.qvr\rb ~ two.qvr\rc ~ \"three.qvr\rd ~ four.qvr\r", ExtIdMapping::ReadError::MissingResult, 3, 2},
      {"# comment\r\n\r\n  a ~ one.qvr\r\n\"b ~ two.qvr\r\n", ExtIdMapping::ReadError::MissingPublic, 4, 1},
      {"a '~ one.qvr\n", ExtIdMapping::ReadError::MissingSystem, 1, 0},
      {"a ~ one.qvr # fine\nb ~ two.qvr extra\nc ~ three.qvr\n", ExtIdMapping::ReadError::ExtraCharacters, 2, 1},
  };
  for (const Case& c : cases) {
    // A new recorder for each case starts with an empty list, so the count of one alert below
    // belongs to this text alone.
    RecordingServices services;
    ExtIdMapping map;
    map.loadText(c.text, "extid.map");
    EXPECT_EQ(map.error(), c.error) << c.text;
    EXPECT_EQ(map.errorLine(), c.line) << c.text;
    EXPECT_EQ(map.count(), c.entries) << c.text;
    ASSERT_EQ(services.errors.size(), 1u) << c.text;
    // The second alert line ends in a newline of its own, before the bar that join adds.
    std::string expected = std::string("Error reading the external identifier mapping file extid.map.|") +
                           ExtIdMapping::reasonText(c.error) + " on line " + std::to_string(c.line) +
                           ".\n|All mappings on lines following the error will be ignored.|";
    EXPECT_EQ(services.errors[0], expected);
    if (c.entries == 2) {
      EXPECT_EQ(map.firstCandidate(nullptr, "b"), "two.qvr");
      EXPECT_EQ(map.firstCandidate(nullptr, "d"), std::nullopt);
    }
  }
}

TEST(ExtIdMapping, AMissingFileIsReportedOnceAndLeavesOnlyTheSystemIdentifier) {
  RecordingServices services;
  ExtIdMapping map;
  map.load("/nonexistent/extid.map");
  map.load("/nonexistent/extid.map");
  EXPECT_EQ(services.errors.size(), 1u);
  // A failed load still counts as loaded, which is why the second call above does not report the
  // file again.
  EXPECT_TRUE(map.loaded());
  EXPECT_EQ(candidates(map, "x.dtd", "-//P//EN"), Names{"x.dtd"});
  EXPECT_EQ(candidates(map, nullptr, "-//P//EN"), Names{});
}

TEST(ExtIdMapping, TheAuthoredMapSendsEveryHtmlVersionToTheProductRules) {
  RecordingServices services;
  ScratchFolder folder;
  // The content does not matter here: the test maps names and looks for the file on the path, but
  // does not read it as rules.
  folder.write("qvapp4.qvr", "placeholder");
  RulesRegistry registry;
  registry.loadMapping((std::string(QV_SOURCE_DIR) + "/data/rules/extid.map").c_str());
  // The path is a list separated by semicolons. The first entry is not a usable folder, so finding
  // the file shows that the search goes on to the next one.
  registry.setRulesPath(("nothing-here;" + folder.path()).c_str());
  // The text after the assertion is evaluated only when it fails, so errors[0] is not touched
  // while the list is empty.
  ASSERT_TRUE(services.errors.empty()) << services.errors[0];
  const char* publicIds[] = {
      "-//Quorvel//DTD HTML 4.01 qvapp4//EN", "-//W3C//DTD HTML 4.01//EN", "-//W3C//DTD HTML 4.01 Transitional//EN",
      "-//W3C//DTD HTML 4.01 Frameset//EN", "-//W3C//DTD HTML 4.0//EN", "-//W3C//DTD HTML 4.0 Transitional//EN",
      "-//W3C//DTD HTML 4.0 Frameset//EN", "-//W3C//DTD HTML 3.2//EN", "-//W3C//DTD HTML 3.2 Final//EN",
      "-//W3C//DTD HTML 3.2 Draft//EN", "-//IETF//DTD HTML//EN", "-//IETF//DTD HTML 2.0//EN",
      "-//IETF//DTD HTML 2.0 Strict Level 1//EN", "-//IETF//DTD HTML Level 2//EN", "-//IETF//DTD HTML//EN//2.0",
      "-//w3c//dtd html 4.01 transitional//en"};
  const char* systemIds[] = {nullptr, "http://www.w3.org/TR/html4/loose.dtd"};
  for (const char* pub : publicIds)
    for (const char* sys : systemIds) {
      // mapExternalId takes the public identifier first, while ExtIdMapping::firstCandidate takes
      // the system identifier first. Both are C strings, so the compiler does not notice a swap.
      auto mapped = registry.mapExternalId(pub, sys);
      ASSERT_TRUE(mapped) << pub;
      EXPECT_EQ(*mapped, "qvapp4.qvr") << pub;
      EXPECT_EQ(registry.findOnRulesPath(mapped->c_str()), folder.file("qvapp4.qvr")) << pub;
    }
  // A document without a DOCTYPE.
  EXPECT_EQ(registry.mapExternalId(nullptr, nullptr), "qvapp4.qvr");
  // An unknown public identifier maps to nothing but its system identifier.
  EXPECT_EQ(registry.mapExternalId("-//Nobody//DTD Other//EN", "other.dtd"), "other.dtd");
  // One extra letter defeats the whole match, and with no system identifier there is nothing left
  // to answer.
  EXPECT_EQ(registry.mapExternalId("-//W3C//DTD HTML 4.01//ENX", nullptr), std::nullopt);
}

TEST(RulesRegistry, DocumentsWithTheSameDocTypeShareOneRulesObjectUntilTheLastRelease) {
  RecordingServices services;
  ScratchFolder folder;
  folder.write("sample.qvr", sampleRulesBytes());
  folder.write("copy.qvr", sampleRulesBytes());
  RulesRegistry registry;
  // The "!" as system pattern lets the two lookups below reach the same file, with and without a
  // system identifier.
  registry.mapping().loadText("\"-//Sample//DTD HTML//EN\" ! sample.qvr\n", "extid.map");
  registry.setRulesPath(folder.path().c_str());
  int loadedCalls = 0;
  registry.setRulesLoadedHook([&](CompiledRules&) { ++loadedCalls; });

  // The last argument, when true, adds a use to the rules returned. Each such call needs its own
  // release.
  CompiledRules* first = registry.findRulesFile("HTML", "-//Sample//DTD HTML//EN", "sample.dtd", true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first->identifier().fileName()), folder.file("sample.qvr"));
  CompiledRules* second = registry.findRulesFile("HTML", "-//Sample//DTD HTML//EN", nullptr, true);
  EXPECT_EQ(second, first);
  EXPECT_EQ(registry.useCount(first), 2);
  // Identical rules read from another file are not loaded twice.
  EXPECT_EQ(registry.rulesFromFile("copy.qvr", true), first);
  EXPECT_EQ(registry.rulesForIdentifier(first->identifier(), true), first);
  EXPECT_EQ(registry.count(), 1u);
  // The hook runs when rules are loaded into the registry, not for each use: four uses so far, one
  // call.
  EXPECT_EQ(loadedCalls, 1);
  EXPECT_EQ(registry.findLoadedByFile("sample.qvr"), 0);
  EXPECT_EQ(registry.findLoadedByFile("copy.qvr"), RulesRegistry::kNoSlot);

  // Two lookups, one read by file and one by identifier make four uses. release answers the uses
  // left, and the one that reaches 0 also takes the rules out of the registry.
  EXPECT_EQ(registry.release(first), 3);
  EXPECT_EQ(registry.release(first), 2);
  EXPECT_EQ(registry.release(first), 1);
  EXPECT_EQ(registry.release(first), 0);
  EXPECT_EQ(registry.count(), 0u);
  // Rules that are no longer registered have a use count of 0.
  EXPECT_EQ(registry.useCount(first), 0);

  // Different rules are registered apart.
  folder.write("other.qvr", sampleRulesBytes("other.dtd"));
  CompiledRules* a = registry.rulesFromFile("sample.qvr", true);
  CompiledRules* b = registry.rulesFromFile("other.qvr", false);
  EXPECT_NE(a, b);
  EXPECT_EQ(registry.count(), 2u);
  EXPECT_EQ(registry.useCount(b), 0);
  EXPECT_EQ(registry.release(b), 0);  // rules taken without a use go with one release
  EXPECT_EQ(registry.count(), 1u);
  EXPECT_TRUE(services.errors.empty());
}

TEST(RulesRegistry, NothingFoundTellsTheUserAndRaisesTheCancelFailure) {
  RecordingServices services;
  services.askMore = true;
  ScratchFolder folder;
  RulesRegistry registry;
  registry.mapping().loadText("! \"(.*)\\.dtd\" \\1.qvr\n", "my.map");
  registry.setRulesPath(folder.path().c_str());
  // catch_frame runs the first function and, if it raises, the second. The handler notes the
  // failure and clears the pending one, so that the test can go on after the frame.
  AppFail* raised = nullptr;
  catch_frame([&] { registry.findRulesFile("HTML", nullptr, "missing.dtd", true); },
              [&] {
                raised = current_failure();
                set_pending_failure(nullptr);
              });
  // The failure is compared by address: it has to be the cancel failure object itself.
  EXPECT_EQ(raised, &cancel_failure());
  ASSERT_EQ(services.questions.size(), 1u);
  EXPECT_EQ(services.questions[0], "Could not find or open rules with|DocType Name: \"HTML\"|"
                                   "Public ID: (not specified)|System ID: \"missing.dtd\"|");
  ASSERT_EQ(services.infos.size(), 1u);
  // The names are listed in the order they were tried: group 1 of "missing.dtd" gives missing.qvr,
  // then comes the system identifier as it stands.
  EXPECT_EQ(services.infos[0], "Looking for rules file with|DocType Name: \"HTML\"|Public ID: (not specified)|"
                               "System ID: \"missing.dtd\"|Using rules file path: \"" +
                                   folder.path() +
                                   "\"|and external identifier mapping file: \"my.map\"|"
                                   "Mapped name searched for:|missing.qvr|missing.dtd|");

  // The chooser is asked when the map and the path give nothing.
  folder.write("picked.qvr", sampleRulesBytes());
  // With no identifiers at all, the map line finds no system identifier to match, so there is no
  // name to try. The bare name chosen here is then found through the rules path. The recorder's
  // destructor takes this function out again.
  app_services().choose_rules_file = [](const char* filter, const char*, const char*, const char*, const char*,
                                        std::string& chosen) {
    EXPECT_STREQ(filter, "*.qvr");
    chosen = "picked.qvr";
    return true;
  };
  CompiledRules* picked = registry.findRulesFile(nullptr, nullptr, nullptr, true);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(registry.useCount(picked), 1);
}

TEST(RulesRegistry, AMissingOrDamagedRulesFileRaises) {
  RecordingServices services;
  ScratchFolder folder;
  std::string bytes = sampleRulesBytes();
  folder.write("short.qvr", bytes.substr(0, bytes.size() / 2));
  RulesRegistry registry;
  registry.setRulesPath(folder.path().c_str());
  // Three ways to fail: a name not on the path, a file cut in half, and a full path whose last
  // component is not on the path either.
  for (const char* name : {"absent.qvr", "short.qvr", "/some/folder/absent.qvr"}) {
    bool failed = false;
    CompiledRules* rules = nullptr;
    catch_frame([&] { rules = registry.rulesFromFile(name, true); },
                [&] {
                  failed = true;
                  set_pending_failure(nullptr);
                });
    EXPECT_TRUE(failed) << name;
    EXPECT_EQ(rules, nullptr);
  }
  // A load that fails part of the way leaves no entry behind.
  EXPECT_EQ(registry.count(), 0u);
  // Only the last component of a path is looked up when the path fails.
  folder.write("sample.qvr", bytes);
  // The folder in this name does not exist here, so "sample.qvr" is cut off and searched for on
  // the rules path. The cut has to recognise backslashes as separators.
  EXPECT_NE(registry.rulesFromFile("C:\\rules\\sample.qvr", true), nullptr);
}

// A registry that is itself a static (as the program-wide one is) forgets
// its rules' extension counts when it is destroyed at exit, which comes
// after the end of statics made later: the table of counts must outlive it.
// (Run alone, as CTest runs each test, this test makes the table after the
// registry.)
TEST(RulesRegistry, AStaticRegistryStillHoldingRulesAtExitForgetsThemSafely) {
  RecordingServices services;
  ScratchFolder folder;
  folder.write("sample.qvr", sampleRulesBytes());
  static RulesRegistry registry;
  registry.setRulesPath(folder.path().c_str());
  CompiledRules* rules = registry.rulesFromFile("sample.qvr", true);
  ASSERT_NE(rules, nullptr);
  // No release follows, so the rules are still registered at exit and the registry's destructor
  // has counts to forget. Nothing is checked after that point: a mistake in the order would show
  // as a crash of the test program after the test has passed.
  apply_user_extensions(*rules);
  EXPECT_EQ(registry.count(), 1u);
}
