// Characters a page spells as references: those code page 1252 has are the
// characters themselves once the page is open (drawn as such, typed over
// as such), however the page names them.
#include <string>

#include "edit_fixture.h"

namespace edit_test {
namespace {

// The quotation marks, the bullet and the dash of the code page's upper
// half, named by entity and by number, beside a Latin-1 one.
TEST_F(EditTest, ReferencesToCharactersOfTheCodePageOpenAsTheCharacters) {
  ASSERT_NE(open("<P>&ldquo;a&rdquo; &rsquo;s &bull; &mdash; &#8220;b&#8221; &eacute;</P>"), nullptr)
      << alerts();
  EXPECT_EQ(body(), "<P>\x93" "a\x94 \x92s \x95 \x97 \x93" "b\x94 \xE9</P>");
  std::string page = saved();
  EXPECT_NE(page.find("&#8220;a&#8221; &#8217;s &#8226; &#8212; &#8220;b&#8221; &eacute;"), std::string::npos)
      << page;
}

}  // namespace
}  // namespace edit_test
