#include "document/build/element_name_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "sgml/editable_rules.h"

namespace {

// The cache answers what the rules answer, past several growths of its
// table, for names spelled in another case, for names the rules gain later
// and for another rules object.
TEST(ElementNameCacheTest, AnswersAsTheRulesDo) {
  EditableRules rules;
  for (int i = 0; i < 300; ++i) rules.addElement(("E" + std::to_string(i)).c_str(), 1, 0, nullptr);
  ElementNameCache cache;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 300; ++i) {
      std::string name = "E" + std::to_string(i);
      ASSERT_EQ(cache.indexOf(rules, name.c_str()), rules.elementIndexByName(name.c_str())) << name;
    }
  EXPECT_EQ(cache.indexOf(rules, "e7"), rules.elementIndexByName("e7"));
  EXPECT_EQ(cache.indexOf(rules, "NEW"), -1);
  int added = rules.addElement("NEW", 1, 0, nullptr);
  ASSERT_GE(added, 0);
  EXPECT_EQ(cache.indexOf(rules, "NEW"), rules.elementIndexByName("NEW"));
  EXPECT_EQ(cache.indexOf(rules, nullptr), rules.elementIndexByName(nullptr));

  EditableRules other;
  other.addElement("E5", 1, 0, nullptr);
  EXPECT_EQ(cache.indexOf(other, "E5"), other.elementIndexByName("E5"));
  EXPECT_EQ(cache.indexOf(other, "E6"), -1);
  cache.clear();
  EXPECT_EQ(cache.indexOf(rules, "E6"), rules.elementIndexByName("E6"));
}

}  // namespace
