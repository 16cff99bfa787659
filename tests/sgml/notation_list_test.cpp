// The parser's notation list and the Notations section.
#include <gtest/gtest.h>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "rules_file_fixture.h"
#include "sgml/notation_list.h"
#include "sgml_test_host.h"

// Checks how a notation list tells a mere mention of a name from its definition, and how the list
// is stored. The same define call serves both: without any identifier it leaves the entry
// undefined, and a later call with one fills that entry under its old index. Once defined, an
// entry is not replaced, and a further definition is reported as error 79. Calls that may report
// run inside host.run, which collects the errors.
TEST(NotationList, ReferenceThenDefinitionKeepsTheIndex) {
  SgmlTestHost host(true, kFilterReport);
  NotationList& list = host.parser().notations;
  list.clear();
  EXPECT_EQ(list.find("GIF"), NotationList::kNone);
  std::uint16_t ref = list.define("GIF", nullptr, nullptr, nullptr);  // named by an entity
  EXPECT_FALSE(list.isDefined(ref));
  std::uint16_t bare = list.define("TEX", "", "", "");  // declared without identifiers
  EXPECT_FALSE(list.isDefined(bare));
  host.run([&] {
    EXPECT_EQ(list.define("GIF", "-//GIF//EN", "gif.exe", nullptr), ref);
    EXPECT_EQ(list.define("TEX", nullptr, "tex", nullptr), bare);  // accepted: was undefined
  });
  EXPECT_TRUE(list.isDefined(ref));
  EXPECT_STREQ(list.systemId(ref), "gif.exe");
  EXPECT_TRUE(host.errors.empty());
  // The refused definition must also leave the first system identifier in place.
  host.run([&] { list.define("GIF", nullptr, "other", nullptr); });
  EXPECT_EQ(host.errors, (std::vector<int>{79}));
  EXPECT_STREQ(list.systemId(ref), "gif.exe");
}

TEST(NotationList, SectionRoundTripAndEmptySection) {
  SgmlTestHost host;
  NotationList list;
  list.define("GIF", "-//GIF//EN", "gif.exe", "third");
  list.define("PNG", nullptr, nullptr, nullptr);
  ScratchFile file("notations");
  {
    FileStream out(file.path().c_str(), ObjectStream::CreateUpdateBinary);
    EXPECT_EQ(list.write(out), 0);
    // An empty list still writes a section of its own, so a reader can step over it to whatever
    // follows.
    NotationList().write(out);
  }
  FileStream in(file.path().c_str(), ObjectStream::ReadBinary);
  NotationList back, empty;
  // Sections carry on from where the last one ended, so they are read from the one stream in the
  // order written.
  host.run([&] { ASSERT_TRUE(catch_frame([&] { back.read(in); empty.read(in); })); });
  ASSERT_EQ(back.count(), 2);
  EXPECT_STREQ(back.name(0), "GIF");
  EXPECT_STREQ(back.publicId(0), "-//GIF//EN");
  EXPECT_STREQ(back.thirdText(0), "third");
  EXPECT_FALSE(back.isDefined(1));
  EXPECT_EQ(empty.count(), 0);
}
