/*
 * Writes small text link files into a scratch folder, reads them back through read_link_file and
 * checks the record, the status code and the module blamed for an error. The fixture first creates
 * the data files that links point to, because a read also fails when a target is absent. The tests
 * then go from the round trip through format_link_file, by way of a table of malformed texts, to a
 * loop that makes the nth operation fail. That loop compares the live block count with the one
 * taken at the start, so a leak on an early exit shows up.
 */
#include <filesystem>
#include <set>
#include <string>

#include "engine_test_support.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/link_files.h"

namespace {

using engine_test::EngineTest;
using engine_test::write_bytes;

// A folder with stand-ins for packaged data: a Hunspell pair, a pattern
// file and a thesaurus.
class LinkFileTest : public EngineTest {
 protected:
  // One line of dummy text per file is enough: reading a link succeeds with these targets, so
  // their contents are not parsed at this stage. A test for an absent target just names a file
  // that is not in this list.
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(path("data"));
    for (const char* name : {"data/en_US.dic", "data/en_US.aff", "data/hyph_en_US.dic", "data/th_en_US_v2.idx",
                             "data/th_en_US_v2.dat"})
      write_bytes(path(name), "x\n");
  }
  // Overwrites the same file on each call, so a test can read many texts in turn. Relative targets
  // resolve against the folder that holds it, which is why the data folder sits beside it.
  int read(const std::string& text, LinkKind kind, int language, ::LinkFile* out) {
    write_bytes(path("link"), text);
    return read_link_file(path("link").c_str(), kind, language, out);
  }
};
// The suite's name; the engine's record is ::LinkFile here.
using LinkFile = LinkFileTest;

TEST_F(LinkFile, WritesAndReadsEachKindWithRelativePathsFromItsFolder) {
  ::LinkFile thesaurus;
  thesaurus.kind = LinkKind::thesaurus;
  thesaurus.language = kLanguageBritish;
  thesaurus.data = "data/th_en_US_v2.idx";
  // One path is relative and the other absolute on purpose. Both are written exactly as given; on
  // reading, the relative one gains the link's folder and the absolute one comes back unchanged.
  thesaurus.data2 = path("data/th_en_US_v2.dat").string();
  thesaurus.labels = {{"(adj)", 1}, {"(noun)", 6}};
  const std::string text = format_link_file(thesaurus);
  EXPECT_EQ(text, "QVTHS 1\nlanguage 6\nmythes data/th_en_US_v2.idx " + thesaurus.data2 +
                      "\npos (adj) 1\npos (noun) 6\n");
  ::LinkFile read_back;
  ASSERT_EQ(read(text, LinkKind::thesaurus, kLanguageBritish, &read_back), 0);
  EXPECT_EQ(read_back.data, (folder_ / "data/th_en_US_v2.idx").string()) << "relative to the link's folder";
  EXPECT_EQ(read_back.data2, thesaurus.data2);
  ASSERT_EQ(read_back.labels.size(), 2u);
  EXPECT_EQ(read_back.labels[1].label, "(noun)");
  EXPECT_EQ(read_back.labels[1].code, 6);

  ::LinkFile lexicon;
  ASSERT_EQ(read("QVLEX 1\r\nlanguage 1\r\nhunspell data/en_US\r\n", LinkKind::lexicon, kLanguageEnglish, &lexicon), 0)
      << "CR LF is read";
  // The hunspell value is a stem without extension: data/en_US stands for the pair en_US.dic and
  // en_US.aff, in that order.
  EXPECT_EQ(link_targets(lexicon),
            (std::vector<std::string>{path("data/en_US.dic").string(), path("data/en_US.aff").string()}));
  ::LinkFile patterns;
  // Passing -1 as the language switches off the comparison, so the caller learns the language from
  // the record instead.
  ASSERT_EQ(read("QVHYP 1\nlanguage 1\nhyphen " + path("data/hyph_en_US.dic").string(), LinkKind::hyphenation, -1,
                 &patterns),
            0) << "a last line without LF, any language asked";
  EXPECT_EQ(patterns.language, kLanguageEnglish);
}

// Texts with two faults fix the order of the checks. "QVLEZ 2" reports the magic and not the
// version, version 2 with language 2 reports the version, and language 2 with an unknown key
// reports the language. Changing that order changes the code a caller sees.
TEST_F(LinkFile, ChecksMagicVersionLanguageThenKeysAndTargets) {
  struct Case {
    const char* what;
    std::string text;
    LinkKind kind;
    int code;
  };
  const std::string lex = "QVLEX 1\nlanguage 1\nhunspell data/en_US\n";
  // An unknown key gives kProxBadVersion, while a missing, repeated or malformed known line gives
  // kProxWrongType. Languages 0 and 1000 also give kProxWrongType although English was asked for,
  // so the range is tested before the comparison with the wanted language.
  const Case cases[] = {
      {"good", lex, LinkKind::lexicon, 0},
      {"another kind's magic", lex, LinkKind::hyphenation, kProxWrongType},
      {"wrong magic and version", "QVLEZ 2\nlanguage 1\nhunspell data/en_US\n", LinkKind::lexicon, kProxWrongType},
      {"version 2", "QVLEX 2\nlanguage 1\nhunspell data/en_US\n", LinkKind::lexicon, kProxBadVersion},
      {"version 2, another language", "QVLEX 2\nlanguage 2\n", LinkKind::lexicon, kProxBadVersion},
      {"another language", "QVLEX 1\nlanguage 2\nhunspell data/en_US\n", LinkKind::lexicon, kProxWrongLanguage},
      {"another language and an unknown key", "QVLEX 1\nlanguage 2\nwords x\n", LinkKind::lexicon,
       kProxWrongLanguage},
      {"unknown key", "QVLEX 1\nlanguage 1\nhunspell data/en_US\nwords 5\n", LinkKind::lexicon, kProxBadVersion},
      {"another kind's key", "QVLEX 1\nlanguage 1\nhyphen data/hyph_en_US.dic\n", LinkKind::lexicon,
       kProxBadVersion},
      {"no data line", "QVLEX 1\nlanguage 1\n", LinkKind::lexicon, kProxWrongType},
      {"empty", "", LinkKind::lexicon, kProxWrongType},
      {"no language line", "QVHYP 1\nhyphen data/hyph_en_US.dic\n", LinkKind::hyphenation, kProxWrongType},
      {"language 0", "QVHYP 1\nlanguage 0\nhyphen data/hyph_en_US.dic\n", LinkKind::hyphenation, kProxWrongType},
      {"language 1000", "QVHYP 1\nlanguage 1000\n", LinkKind::hyphenation, kProxWrongType},
      {"repeated data line", "QVHYP 1\nlanguage 1\nhyphen data/hyph_en_US.dic\nhyphen data/hyph_en_US.dic\n",
       LinkKind::hyphenation, kProxWrongType},
      {"a key without value", "QVHYP 1\nlanguage 1\nhyphen\n", LinkKind::hyphenation, kProxWrongType},
      {"overlong line", "QVHYP 1\nlanguage 1\nhyphen " + std::string(kLinkMaxLine, 'a') + "\n",
       LinkKind::hyphenation, kProxWrongType},
      {"one thesaurus path", "QVTHS 1\nlanguage 1\nmythes data/th_en_US_v2.idx\n", LinkKind::thesaurus,
       kProxWrongType},
      {"three thesaurus paths", "QVTHS 1\nlanguage 1\nmythes data/th_en_US_v2.idx data/th_en_US_v2.dat x\n",
       LinkKind::thesaurus, kProxWrongType},
      {"label without code", "QVTHS 1\nlanguage 1\nmythes data/th_en_US_v2.idx data/th_en_US_v2.dat\npos (adj)\n",
       LinkKind::thesaurus, kProxWrongType},
      {"repeated label",
       "QVTHS 1\nlanguage 1\nmythes data/th_en_US_v2.idx data/th_en_US_v2.dat\npos (adj) 1\npos (adj) 2\n",
       LinkKind::thesaurus, kProxWrongType},
      {"missing target", "QVLEX 1\nlanguage 1\nhunspell data/en_GB\n", LinkKind::lexicon, kProxOpenFailed},
      {"missing thesaurus data", "QVTHS 1\nlanguage 1\nmythes data/th_en_US_v2.idx data/th_en_US_v2.da\n",
       LinkKind::thesaurus, kProxOpenFailed},
  };
  for (const Case& c : cases) {
    ::LinkFile link;
    // 99 is a marker that none of these texts contains; finding it intact after a failure proves
    // that the caller's record was left alone.
    link.language = 99;
    EXPECT_EQ(read(c.text, c.kind, kLanguageEnglish, &link), c.code) << c.what;
    if (c.code) {
      EXPECT_EQ(prox_error_module(0), link_module(c.kind)) << c.what;
      EXPECT_EQ(link.language, 99) << c.what << ": a failed read fills nothing";
    }
  }
  ::LinkFile link;
  EXPECT_EQ(read_link_file(path("none.lex").c_str(), LinkKind::lexicon, 1, &link), kProxOpenFailed);
  EXPECT_EQ(prox_error_module(0), kModLexicon);
  // One byte over the size limit is refused as a wrong type, not as a failure to open.
  write_bytes(path("big.ths"), std::string(kLinkMaxFile + 1, 'a'));
  EXPECT_EQ(read_link_file(path("big.ths").c_str(), LinkKind::thesaurus, 1, &link), kProxWrongType);
  EXPECT_EQ(prox_error_module(0), kModThesaurus);
}

TEST_F(LinkFile, FaultLoopGivesTheLayersCodesAndLeaksNothing) {
  write_bytes(path("eng.hyp"), "QVHYP 1\nlanguage 1\nhyphen data/hyph_en_US.dic\n");
  for (const engine_test::FileFault& kind : engine_test::kFileFaults) {
    // n counts up from 1 so that each operation of this fault kind fails once. The first run in
    // which the fault does not fire has passed the last such operation; it must succeed, and it
    // ends the loop.
    for (long n = 1;; ++n) {
      ::LinkFile link;
      prox_fail_nth(kind.fault, n);
      int status = read_link_file(path("eng.hyp").c_str(), LinkKind::hyphenation, kLanguageEnglish, &link);
      bool fired = prox_fault_fired(kind.fault);
      // Faults are disarmed before the checks, so a pending one cannot strike code outside the
      // read under test.
      prox_clear_faults();
      EXPECT_EQ(prox_live_blocks(), blocks_at_start_) << n;
      if (!fired) {
        EXPECT_EQ(status, 0);
        break;
      }
      EXPECT_TRUE(kind.codes.count(status)) << n << ": " << status;
      EXPECT_EQ(prox_error_module(0), kModStandaloneHyphenation);
    }
  }
}

}  // namespace
