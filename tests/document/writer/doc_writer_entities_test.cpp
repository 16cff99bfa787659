// The character-entity look-ups and the delimiters they are written with.
#include <gtest/gtest.h>

#include <string>

#include "document/writer/char_entities.h"
#include "sgml/sgml_declaration.h"

namespace {

// Turns a null answer into text, so a missing entity compares and prints like any other result;
// building a std::string from null is undefined.
std::string text(const char* answer) { return answer ? answer : "(none)"; }

TEST(CharEntitiesTest, LookUps) {
  struct Case {
    unsigned code;
    const char* lat1;
    const char* num;
    const char* numeric;
  } cases[] = {
      {233, "&eacute;", "(none)", "&#233;"},
      {192, "&Agrave;", "(none)", "&#192;"},
      {255, "&yuml;", "(none)", "&#255;"},
      {215, "(none)", "&times;", "&#215;"},
      {247, "(none)", "&divide;", "&#247;"},
      {169, "(none)", "&copy;", "&#169;"},
      {173, "(none)", "&horbar;", "&#173;"},
      {160, "(none)", "(none)", "&#160;"},
      {65, "(none)", "(none)", "&#65;"},
      // 128-159 name the Unicode code point of the code page 1252 character.
      {128, "(none)", "(none)", "&#8364;"},
      {147, "(none)", "(none)", "&#8220;"},
      {148, "(none)", "(none)", "&#8221;"},
      {150, "(none)", "(none)", "&#8211;"},
      {159, "(none)", "(none)", "&#376;"},
      {129, "(none)", "(none)", "&#129;"},  // undefined in the code page
  };
  // Each code runs through all three look-ups. A code has a name in one table at most, while the
  // numeric form exists for every one of them.
  for (const Case& c : cases) {
    EXPECT_EQ(text(iso_lat1_entity(c.code)), c.lat1) << c.code;
    EXPECT_EQ(text(iso_num_entity(c.code)), c.num) << c.code;
    EXPECT_EQ(text(numeric_char_ref(c.code)), c.numeric) << c.code;
  }
}

TEST(CharEntitiesTest, TablesAndReverseLookUps) {
  int lat1 = 0, num = 0;
  // Both tables end at an entry with a null name.
  for (const CharEntity* e = iso_lat1_table(); e->name; ++e, ++lat1)
    EXPECT_EQ(iso_lat1_code(e->name), e->code);
  for (const CharEntity* e = iso_num_table(); e->name; ++e, ++num)
    EXPECT_EQ(iso_num_code(e->name), e->code);
  EXPECT_EQ(lat1, 62);
  EXPECT_EQ(num, 29);
  EXPECT_EQ(iso_lat1_code("Eacute"), 201u);
  // Names are case-sensitive: "Eacute" is found and "EACUTE" is not. An unknown or null name gives
  // 0.
  EXPECT_EQ(iso_lat1_code("EACUTE"), 0u);
  EXPECT_EQ(iso_num_code("shy"), 0u);
  EXPECT_EQ(iso_lat1_code("nothing"), 0u);
  EXPECT_EQ(iso_num_code(nullptr), 0u);
}

TEST(CharEntitiesTest, CodePageMapsBothWays) {
  // Codes that the code page leaves undefined, such as 129, must survive the round trip too.
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(unicode_to_cp1252(cp1252_to_unicode(static_cast<unsigned char>(c))), c) << c;
  EXPECT_EQ(cp1252_to_unicode(0x80), 0x20ACu);
  EXPECT_EQ(unicode_to_cp1252(0x2014), 151);
  EXPECT_EQ(unicode_to_cp1252(0x4E00), -1);
}

TEST(CharEntitiesTest, LookUpsUseTheCurrentDelimiters) {
  StringSpace strings;
  // A delimiter is stored as its letter followed by its text, so "$" for ERO is the letter plus
  // "$".
  std::string ero(1, delimiterLetter(Delim::ERO));
  std::string refc(1, delimiterLetter(Delim::REFC));
  uint32_t first = strings.add(ero + "$");
  strings.add(refc + "!");
  SgmlDeclRecord record = SgmlDeclRecord::makeDefault(true);
  // The record names its delimiters by the index of the first string and a count, so the two
  // strings must be added one after the other.
  record.firstDelimiter = first;
  record.delimiterCount = 2;
  SgmlDeclaration declaration;
  declaration.setDeclaration(record, strings);
  install_writer_delimiters(&declaration);
  EXPECT_EQ(text(iso_lat1_entity(233)), "$eacute!");
  // Just the closing delimiter changes here, because the opening of a character reference was not
  // redefined.
  EXPECT_EQ(text(numeric_char_ref(65)), "&#65!");
  // The installed delimiters are shared state and the declaration is a local, so they go back to
  // the defaults before it dies.
  install_writer_delimiters(nullptr);
  EXPECT_EQ(text(iso_lat1_entity(233)), "&eacute;");
}

}  // namespace
