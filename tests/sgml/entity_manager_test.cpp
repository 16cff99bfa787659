// The entity manager: definitions (first wins), "#DEFAULT", lookups of
// every kind, the open-entity limit, self-reference, entity sets of
// external texts and opening external files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "sgml/entity_manager.h"
#include "tests/sgml/sgml_test_host.h"

namespace {

// Drives the entity manager through the hook table the parser uses and checks what the parser then
// reads or reports. A test creates an SgmlTestHost first, because a new host forgets earlier
// definitions, then defines entities, sets any input and reads references inside host.run();
// errors and alert lines gather in the host. The last test passes an EntityTable to the manager
// directly. External texts are written by this helper in binary mode, so their bytes stay
// unchanged; its stream is a temporary, closed before the path is returned, and the tests remove
// the file themselves.
std::string writeTemp(const char* name, const std::string& text) {
  std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Returns a reference to the parser's own table, so a call made here runs the same function the
// parser would call.
EntityManagerFunctions& hooks() { return parser_hooks().entities; }

// Takes the text by its length and does not rely on a terminator. A null description, a null text
// and an empty text all read as "", so tests that must tell them apart check the pointer first.
std::string textOf(const EntityDescription* e) { return e && e->text ? std::string(e->text, e->length) : ""; }

TEST(EntityManager, FirstDefinitionWins) {
  SgmlTestHost host;
  // Four definitions of the general entity "e" follow, of different kinds and through different
  // functions. All but the first must be dropped silently, whichever function brings them.
  hooks().defineTextEntity("e", 0, "first");
  hooks().defineTextEntity("e", 0, "second");
  hooks().defineEntity("e", 0, "third", entity_kind::kCdata);
  hooks().defineExternalEntity("e", nullptr, "sys", nullptr, entity_kind::kExternalText, 0);
  hooks().defineTextEntity("e", 1, "parameter");  // parameter entities are apart
  hooks().defineTextEntity("e", 1, "again");
  EntityDescription* general = hooks().lookupEntity("e", 0);
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(textOf(general), "first");
  EXPECT_EQ(general->kind, entity_kind::kText);
  EXPECT_EQ(general->parameter, 0);
  EntityDescription* parameter = hooks().lookupEntity("e", 1);
  ASSERT_NE(parameter, nullptr);
  EXPECT_EQ(textOf(parameter), "parameter");
  EXPECT_EQ(parameter->parameter, 1);
  // The size is 1 although both a general and a parameter "e" are defined, so the two name spaces
  // are not added together here.
  EXPECT_EQ(entity_manager().setSize(0), 1u);
  EXPECT_EQ(entity_manager().setName(0), "Rules File");
}

TEST(EntityManager, DefaultEntityStandsForUndeclaredGeneralEntities) {
  SgmlTestHost host;
  EXPECT_EQ(hooks().lookupEntity("missing", 0), nullptr);
  hooks().defineTextEntity("#DEFAULT", 0, "NOT DEFINED");
  EntityDescription* e = hooks().lookupEntity("missing", 0);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "#DEFAULT");
  EXPECT_EQ(textOf(e), "NOT DEFINED");
  EXPECT_EQ(hooks().lookupEntity("missing", 1), nullptr);  // never for parameter entities
  // Unlike lookupEntity, entityKind does not fall back on "#DEFAULT": an undeclared name gives 0
  // even while a default is defined.
  EXPECT_EQ(entity_manager().entityKind("missing"), 0);
  EXPECT_EQ(entity_manager().entityKind("#DEFAULT"), entity_kind::kText);
  SgmlTestHost reset;  // a reset forgets every definition
  EXPECT_EQ(hooks().lookupEntity("missing", 0), nullptr);
}

TEST(EntityManager, SeventeenthNestedEntityIsError22) {
  SgmlTestHost host(true, kFilterReport);
  for (int i = 1; i <= 20; ++i) {
    // The text of each entity is a reference to the next, e1 holding "%e2;" and so on, so every
    // read opens one more level and none closes.
    std::string text = "%e" + std::to_string(i + 1) + ";";
    hooks().defineTextEntity(("e" + std::to_string(i)).c_str(), 1, text.c_str());
  }
  host.input("%e1;");
  host.run([&] {
    // Sixteen reads open e1 to e16; the seventeenth reports error 22 and opens nothing, which
    // leaves the depth at 16. The loop stops at the first error, so exactly one is recorded.
    for (int i = 0; i < 20 && host.errors.empty(); ++i) host.parser().readParameterEntityReference(nullptr);
  });
  EXPECT_EQ(host.errors, std::vector<int>{22});
  EXPECT_EQ(host.parser().openEntityDepth(), 16);
  // Must be fatal, since the next line indexes the first alert.
  ASSERT_FALSE(host.alerts.empty());
  EXPECT_EQ(host.alerts[0][1], "The number of open entities must not exceed ENTLVL (16).");
}

TEST(EntityManager, SelfReferenceIsError99) {
  // The depth is the number of entities open when the error is found. In the second case a opens,
  // then b, and the "%a;" inside b is refused, which leaves 2. The reference that fails adds no
  // level.
  struct Case {
    const char* a;
    const char* b;
    int depth;
  } cases[] = {
      {"%a;", "", 1},     // a refers to itself
      {"%b;", "%a;", 2},  // through b
  };
  for (const Case& c : cases) {
    SgmlTestHost host(true, kFilterReport);
    hooks().defineTextEntity("a", 1, c.a);
    hooks().defineTextEntity("b", 1, c.b);
    host.input("%a;");
    host.run([&] {
      for (int i = 0; i < 4 && host.errors.empty(); ++i) host.parser().readParameterEntityReference(nullptr);
    });
    EXPECT_EQ(host.errors, std::vector<int>{99}) << c.a;
    EXPECT_EQ(host.parser().openEntityDepth(), c.depth) << c.a;
  }
}

TEST(EntityManager, ErrorInsideNestedEntitiesNamesBoth) {
  SgmlTestHost host(true, kFilterReport);
  hooks().defineTextEntity("a", 1, "%b;");
  hooks().defineTextEntity("b", 1, "x");
  host.input("%a;");
  host.run([&] {
    // The first read opens a and the second opens b from a's text, so the error is raised with b
    // innermost and a around it.
    host.parser().readParameterEntityReference(nullptr);
    host.parser().readParameterEntityReference(nullptr);
    host.parser().sgmlError(200, "detail");
  });
  ASSERT_EQ(host.alerts.size(), 1u);
  std::string all;
  // Joins the lines with blanks, so that the search does not depend on where the alert breaks the
  // sentence.
  for (const std::string& line : host.alerts[0]) all += line + " ";
  EXPECT_NE(all.find("Error occurred in the content of parameter entity \"b\", referenced from parameter entity \"a\"."),
            std::string::npos)
      << all;
}

// Each kind as a general entity reference reports its description.
TEST(EntityManager, EveryKindIsDescribed) {
  std::string file = writeTemp("qv_entity_text.txt", "external text");
  struct Case {
    const char* name;
    int kind;
    bool external;
    const char* text;
  } cases[] = {
      {"ext", entity_kind::kExternalText, true, "external text"},
      {"sub", entity_kind::kSubdoc, true, ""},
      {"nd", entity_kind::kNdata, true, ""},
      {"xc", entity_kind::kExternalCdata, true, ""},
      {"xs", entity_kind::kExternalSdata, true, ""},
      {"txt", entity_kind::kText, false, "text"},
      {"cd", entity_kind::kCdata, false, "<cdata>"},
      {"sd", entity_kind::kSdata, false, "[sdata]"},
      {"pi", entity_kind::kProcessingInstruction, false, "pi text"},
  };
  // Runs all nine kinds in a strict and a lax parse, each with a new host so that no definition
  // carries over.
  for (bool strict : {true, false}) {
    for (const Case& c : cases) {
      SgmlTestHost host(strict, kFilterReport);
      // Needed by the kinds that name a notation: in a strict parse an undeclared one is error 95,
      // as a later test shows.
      host.parser().notations.define("gif", nullptr, "gif.exe", nullptr);
      // The hook below is a lambda without captures, so it can hand its findings over only through
      // statics. The description is emptied for each case, or a hook that was not called would
      // leave the previous one in place.
      static EntityDescription seen;
      static int seenEnd;
      seen = EntityDescription{};
      parser_hooks().import.entityReference = [](EntityDescription* e, int end) {
        if (e) seen = *e;
        seenEnd = end;
        return e;
      };
      // The comparison depends on the numeric order of the kinds: external texts and subdocuments
      // must lie below kNdata, and the external data kinds from it upwards. Renumbering them would
      // give the notation to the wrong cases.
      if (c.external)
        hooks().defineExternalEntity(c.name, "-//Q//ENTITIES X//EN", file.c_str(),
                                     c.kind >= entity_kind::kNdata ? "gif" : nullptr, c.kind, 0);
      else
        hooks().defineEntity(c.name, 0, c.text, c.kind);
      host.input(std::string("&") + c.name + ";");
      EntityDescription* e = nullptr;
      host.run([&] { e = host.parser().readEntityReference(); });
      ASSERT_NE(e, nullptr) << c.name;
      EXPECT_EQ(host.errors, std::vector<int>{}) << c.name;
      EXPECT_EQ(e->kind, c.kind) << c.name;
      EXPECT_EQ(e->external, c.external ? 1 : 0) << c.name;
      // External texts are read at lookup in strict parses only.
      bool read = !c.external || (strict && c.kind == entity_kind::kExternalText);
      EXPECT_EQ(textOf(e), read ? c.text : "") << c.name;
      if (c.external) {
        EXPECT_STREQ(e->systemId, file.c_str());
        EXPECT_STREQ(e->publicId, "-//Q//ENTITIES X//EN");
      }
      if (c.kind >= entity_kind::kNdata && c.kind <= entity_kind::kExternalSdata) {
        EXPECT_STREQ(e->notation, "gif");
      }
      // The import hook is checked in lax parses only. It receives the description along with the
      // character that ended the reference, here the semicolon.
      if (!strict) {
        EXPECT_EQ(seen.kind, c.kind) << c.name;
        EXPECT_EQ(seenEnd, ';');
      }
      host.parser().pushEntityText(e);  // takes over a text that was read
    }
  }
  // Removed after both passes, as every external case names this one file.
  std::remove(file.c_str());
}

TEST(EntityManager, ReferenceErrorsOfStrictParses) {
  struct Case {
    const char* input;
    int error;
  } cases[] = {
      {"&nope;", 21},
      {"&data;", 95},  // its notation is not declared
  };
  // The first case has no "#DEFAULT" to fall back on, so the name is unknown (21). In the second
  // the entity is found, but "gif" was never defined as a notation in this host (95).
  for (const Case& c : cases) {
    SgmlTestHost host(true, kFilterReport);
    hooks().defineExternalEntity("data", nullptr, "x.gif", "gif", entity_kind::kNdata, 0);
    host.input(c.input);
    host.run([&] { host.parser().readEntityReference(); });
    EXPECT_EQ(host.errors, std::vector<int>{c.error}) << c.input;
  }
}

// An external parameter entity opens the set named by its public
// identifier; what is declared while it is open goes there, and the set
// closes with the entity's text.
TEST(EntityManager, ExternalTextsKeepTheirOwnSets) {
  std::string file = writeTemp("qv_entity_set.txt", "ab");
  SgmlTestHost host(true, kFilterReport);
  hooks().defineExternalEntity("set", "-//Q//ENTITIES Set//EN", file.c_str(), nullptr, entity_kind::kExternalText, 1);
  host.input("%set;z");
  host.run([&] {
    host.parser().readParameterEntityReference(nullptr);
    // Opening the entity puts its own set on top of the rules file's set, which takes the depth
    // from 1 to 2.
    EXPECT_EQ(entity_manager().setStackDepth(), 2);
    EXPECT_EQ(host.parser().nextChar(), 'a');
    // The place of this definition matters: it comes between 'a' and 'b', while the external text
    // is still open. After the end of the entity it would go into the first set.
    hooks().defineTextEntity("inner", 0, "in the set");
    EXPECT_EQ(host.parser().nextChar(), 'b');
    // The end of the entity is reported once, as a value of its own, before reading goes on with
    // the 'z' behind the reference.
    EXPECT_EQ(host.parser().nextChar(), kEndOfEntity);
    EXPECT_EQ(host.parser().nextChar(), 'z');
  });
  EXPECT_EQ(host.errors, std::vector<int>{});
  EXPECT_EQ(entity_manager().setStackDepth(), 1);
  // Fatal, because set 1 is read next. The set outlives its text: it leaves the stack but stays in
  // the list, where lookups still find "inner".
  ASSERT_EQ(entity_manager().setCount(), 2);
  EXPECT_EQ(entity_manager().setName(1), "-//Q//ENTITIES Set//EN");
  EXPECT_EQ(entity_manager().setSize(1), 1u);
  EXPECT_EQ(textOf(hooks().lookupEntity("inner", 0)), "in the set");  // found in every set
  std::remove(file.c_str());
}

TEST(EntityManager, MissingFileAsksBeforeAndAfterReading) {
  struct Case {
    bool mapFinds;
    std::size_t questions;
  } cases[] = {{true, 1}, {false, 2}};
  // When the mapping yields a path, only the failed read asks. When it yields null, one question
  // comes before the read and another after it.
  for (const Case& c : cases) {
    SgmlTestHost host(true, kFilterReport);
    // Static so that the captureless lambda can reach it; it is cleared because it outlives the
    // first case.
    static std::vector<std::string> asked;
    asked.clear();
    app_services().ask_want_to_cancel = [](const char* const* lines, const char* first, const char*) {
      asked.push_back(std::string(lines[0]) + "|" + first);
      return 1;  // Cancel
    };
    if (!c.mapFinds) parser_hooks().import.mapExternalId = [](int, const char*, const char*) -> const char* { return nullptr; };
    hooks().defineExternalEntity("gone", "-//Q//X//EN", "/nonexistent/gone.ent", nullptr, entity_kind::kExternalText, 1);
    host.input("%gone;");
    host.run([&] { host.parser().readParameterEntityReference(nullptr); });
    EXPECT_EQ(asked.size(), c.questions);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0],
              "Can't find file \"/nonexistent/gone.ent\" with public identifier \"-//Q//X//EN\" for external entity "
              "\"gone\".|Find the file");
    // Cancelling gives a single error 200, however many questions were asked.
    EXPECT_EQ(host.errors, std::vector<int>{200});
  }
}

TEST(EntityManager, ProcessingInstructionEntitiesOnlyWhereInstructionsAre) {
  struct Case {
    ParseMode mode;
    std::vector<int> errors;
  } cases[] = {{ParseMode::DeclarationSubset, {}}, {ParseMode::MarkupDeclaration, {200}}};
  for (const Case& c : cases) {
    SgmlTestHost host(true, kFilterReport);
    hooks().defineEntity("pi", 1, "text", entity_kind::kProcessingInstruction);
    host.input("%pi;");
    // The same reference is legal or not depending on the mode on top of the stack, so the mode is
    // pushed before the read. Inside a markup declaration it gives error 200.
    host.parser().pushParseMode(c.mode);
    host.run([&] { host.parser().readParameterEntityReference(nullptr); });
    EXPECT_EQ(host.errors, c.errors);
  }
}

}  // namespace

#include "sgml/entity_table.h"

namespace {

// Here the entities come from the table passed in, not from definitions made through the hooks.
TEST(EntityManager, ValidationLookupReadsTheDocumentsTable) {
  SgmlTestHost host;
  EntityTable table;
  table.setEntitySets(nullptr, nullptr);  // defines "#DEFAULT"
  table.defineInternal(table.declare("amp"), EntityTable::Text, nullptr, "&#38;");
  table.defineExternalData(table.declare("pic"), EntityTable::Ndata, nullptr, "-//P//EN", "pic.gif", "gif");
  EntityManager& m = entity_manager();
  EntityDescription* e = m.describeForParser(table, "amp", false);
  ASSERT_NE(e, nullptr);
  // The character reference comes back as stored; the lookup does not expand it.
  EXPECT_EQ(textOf(e), "&#38;");
  EXPECT_EQ(e->kind, entity_kind::kText);
  e = m.describeForParser(table, "pic", false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->external, 1);
  EXPECT_STREQ(e->systemId, "pic.gif");
  EXPECT_STREQ(e->publicId, "-//P//EN");
  EXPECT_STREQ(e->notation, "gif");
  e = m.describeForParser(table, "nope", false);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "#DEFAULT");
  // The table serves general entities only. Asked for a parameter entity, the lookup gives null
  // although "amp" is declared and a default exists.
  EXPECT_EQ(m.describeForParser(table, "amp", true), nullptr);
  EntityTable bare;  // no default entity
  EXPECT_EQ(m.describeForParser(bare, "nope", false), nullptr);
}

}  // namespace
