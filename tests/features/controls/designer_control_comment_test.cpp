// Which comment texts are the start and end comments of a design-time
// control's block.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "features/controls/design_time_controls.h"

namespace {

using controls::isDesignerControlComment;

constexpr std::size_t kNone = std::string_view::npos;

TEST(DesignerControlBlocksRecognition, CommentTexts) {
  struct Case {
    const char* text;
    bool block;
    bool start;
    std::size_t objectAt;
  };
  const Case cases[] = {
      // The form the control writes.
      {"METADATA TYPE=\"DesignerControl\" startspan\n<OBJECT ClassID=\"clsid:1\">\n</OBJECT>\n", true, true, 42},
      // Keywords in any case, the type in single quotes.
      {"metadata type='DesignerControl' STARTSPAN <OBJECT ClassID=x>", true, true, 42},
      {"METADATA TYPE = DESIGNERCONTROL StartSpan <object classid=x>", true, true, 42},
      // Another type, a blank before METADATA, a type without its closing
      // quote or glued to the next word.
      {"METADATA TYPE=\"DesignerControlX\" startspan <OBJECT>", false, false, kNone},
      {"METADATA TYPE=DesignerControlX startspan <OBJECT>", false, false, kNone},
      {" METADATA TYPE=\"DesignerControl\" startspan <OBJECT>", false, false, kNone},
      {"METADATA TYPE=\"DesignerControl startspan <OBJECT>", false, false, kNone},
      // An end needs no OBJECT; a start does.
      {"METADATA TYPE=\"DesignerControl\" endspan ", true, false, kNone},
      {"METADATA TYPE=\"DesignerControl\" endspan", true, false, kNone},
      {"METADATA TYPE=\"DesignerControl\" startspan ", false, false, kNone},
      // Both keywords without an OBJECT: only an end, never a start that
      // would have no OBJECT to read from.
      {"METADATA TYPE=\"DesignerControl\" startspan endspan", true, false, kNone},
      // Neither start nor end, or no type.
      {"METADATA TYPE=\"DesignerControl\" <OBJECT>", false, false, kNone},
      {"METADATA startspan <OBJECT>", false, false, kNone},
      // Keywords only count at a word start and before a blank or the end.
      {"METADATA TYPE=\"DesignerControl\" xstartspan <OBJECT>", false, false, kNone},
      {"METADATA TYPE=\"DesignerControl\" startspanx <OBJECT>", false, false, kNone},
      {"METADATA xTYPE=\"DesignerControl\" startspan <OBJECT>", false, false, kNone},
      // A ">" inside a quoted value does not end the tag, so the keywords
      // inside it are not read.
      {"METADATA TYPE=\"DesignerControl\" <OBJECT A=\"> startspan\">", false, false, kNone},
      {"METADATA TYPE=\"DesignerControl\" <OBJECT A='>' B=\">\"> startspan", true, true, 32},
      // "<OBJECT" followed by neither a blank nor the end is no OBJECT; the
      // last "<OBJECT" decides.
      {"METADATA TYPE=\"DesignerControl\" startspan <OBJECTX>", false, false, kNone},
      {"METADATA TYPE=\"DesignerControl\" startspan <OBJECT", true, true, 42},
      {"METADATA TYPE=\"DesignerControl\" startspan <OBJECT a><OBJECTS>", false, false, kNone},
      {"METADATA TYPE=\"DesignerControl\" startspan <P><OBJECT\ta>", true, true, 45},
      // Not a METADATA comment at all.
      {"", false, false, kNone},
      {"METADAT", false, false, kNone},
      {" just a comment ", false, false, kNone},
  };
  for (const Case& c : cases) {
    const controls::DesignerControlComment got = isDesignerControlComment(c.text);
    EXPECT_EQ(got.isBlock, c.block) << c.text;
    EXPECT_EQ(got.isStart, c.start) << c.text;
    EXPECT_EQ(got.objectAt, c.objectAt) << c.text;
  }
}

}  // namespace
