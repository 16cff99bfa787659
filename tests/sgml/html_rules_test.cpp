// Which rules are HTML's: the editor's HTML reading applies to them only.
#include "sgml/html_rules.h"

#include <gtest/gtest.h>

#include "sgml/compiled_rules.h"
#include "sgml/rules_identifier.h"

namespace {

struct Case {
  const char* docType;
  const char* publicId;
  const char* fileName;
  bool html;
};

TEST(HtmlRules, KnownByTypeOrPublicIdentifier) {
  const Case cases[] = {
      {"HTML", "", "x.qvr", true},
      {"html", "", "x.qvr", true},
      {"X", "-//W3C//DTD HTML 4.01//EN", "x.qvr", true},
      {"X", "-//IETF//DTD HTML 2.0//EN", "x.qvr", true},
      {"X", "-//W3O//DTD W3 HTML 3.0//EN", "x.qvr", true},
      {"article", "-//OASIS//DTD DocBook V4.5//EN", "docbook45.qvr", false},
      {"memo", "", "memo.qvr", false},
      // HTML only in another part of the identifier.
      {"X", "-//HTML Writers//DTD Notes//EN", "notes.qvr", false},
      {"X", "-//W3C//ENTITIES HTML Latin 1//EN", "x.qvr", false},
  };
  const uint32_t numbers[5] = {1, 2, 3, 4, 5};
  for (const Case& c : cases) {
    CompiledRules rules;
    rules.identifier() = RulesIdentifier(numbers, c.docType, c.publicId, "", c.fileName);
    EXPECT_EQ(rules_are_html(&rules), c.html) << c.docType << " " << c.publicId << " " << c.fileName;
  }
  // Without rules, and rules made in memory, the editor reads pages.
  EXPECT_TRUE(rules_are_html(nullptr));
  CompiledRules unnamed;
  EXPECT_TRUE(rules_are_html(&unnamed));
}

}  // namespace
