// Tab stops: the "tabs" text read and written, the insertion rule and the
// stored form.
#include "styles/tab_stop_list.h"

#include <string>

#include "stored_bytes.h"
#include "styles_test_support.h"

namespace {

using styles_test::ByteBuilder;
using styles_test::Bytes;
using styles_test::StylesTest;

using TabStopListTest = StylesTest;

TEST_F(TabStopListTest, TextReadAndWritten) {
  struct Case {
    int resolution;
    const char* text;
    const char* written;  // at the same resolution
  } cases[] = {
      {96, ">100 +50", ">100 +50"},
      {120, ">100 +50", ">100 +50"},
      // Items that make no stop are skipped.
      {96, ">100 abc |20 x c.+5 12pt c 50% -3", "16 |20 >100 c.+5"},
      {96, "< \t\r\n>", ">0 0"},
      // Absolute stops go before the first stop at or beyond them.
      {96, "200 100", "100 200"},
      {96, "50 +100 120", "50 120 +100"},
      {96, "50 +100 150 150", "50 150 150 +100"},
      {96, "", ""},
  };
  for (const Case& c : cases) {
    fonts_->setResolution(c.resolution, c.resolution, false);
    TabStopList list;
    list.addFromText(c.text);
    EXPECT_EQ(list.text(), c.written) << c.text;
  }
}

TEST_F(TabStopListTest, StopsAndTheirStoredForm) {
  TabStopList list;
  list.addFromText(">100 +50");
  ASSERT_EQ(list.count(), 2);
  TabStop right = list.stop(0);
  EXPECT_EQ(right.alignment, TabAlignment::Right);
  EXPECT_FALSE(right.relative);
  EXPECT_TRUE(right.flag);
  EXPECT_EQ(right.position, 1200);
  TabStop relative = list.stop(1);
  EXPECT_EQ(relative.alignment, TabAlignment::Left);
  EXPECT_TRUE(relative.relative);
  EXPECT_EQ(relative.position, 600);
  EXPECT_EQ(list.accumulatedPosition(1), 1800);

  Bytes expected = ByteBuilder().u32(16).u32(0x04B02E05).u32('.').u32(0x02582E0C).u32('.');
  Bytes bytes = styles_test::written_bytes([&](ObjectStream& s) { list.write(s); });
  EXPECT_EQ(bytes, expected);
  TabStopList back;
  ASSERT_TRUE(styles_test::read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
  EXPECT_EQ(back.stop(0), right);
  EXPECT_EQ(back.stop(1), relative);

  // The same stops shown at another resolution.
  fonts_->setResolution(120, 120, false);
  EXPECT_EQ(list.text(), ">133 +67");

  // A character stop and the extremes of the position.
  TabStopList more;
  more.addFromText("c:9000 |-1");
  TabStop character = more.stop(0);
  EXPECT_EQ(character.alignment, TabAlignment::Character);
  EXPECT_EQ(character.character, ':');
  EXPECT_EQ(character.position, 32767);
  EXPECT_EQ(more.count(), 1);
}

TEST_F(TabStopListTest, ManyStopsAreWrittenWhole) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += (i > 1 ? " +" : "+") + std::to_string(100 + i);
  TabStopList list;
  list.addFromText(text.c_str());
  EXPECT_EQ(list.count(), 60);
  EXPECT_GT(text.size(), 255u);
  EXPECT_EQ(list.text(), text);
}

}  // namespace
