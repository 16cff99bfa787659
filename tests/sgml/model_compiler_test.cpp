// The content-model compiler: automata of model groups, AND groups, limits
// and errors.
#include <gtest/gtest.h>

#include "tests/sgml/rules_test_support.h"

namespace {

// One state of a compiled model, with its transitions spelled by name
// ("a>1" or "{a,b}>1", targets relative to the start; "#" is #PCDATA).
std::string describeState(RulesTestHost& host, int start, int state) {
  const ParserRules& r = host.parser().rules();
  // #PCDATA has a tag but is not an element, so it must be caught before the name lookup.
  auto name = [&](int tag) { return tag == kPcdataTag ? std::string("#") : std::string(r.elementName(tag)); };
  DfaState s = r.state(state);
  std::string out = s.kind ? "F" : "-";
  // The element that must come next is shown in brackets. A state has none where nothing is
  // required, or where several elements would do.
  out += s.required >= 0 ? std::string("[") + r.elementName(s.required) + "]" : "";
  // A state stores just its first transition; the list runs on until an entry with tag -1.
  for (int i = s.firstTransition; r.transition(i).tag != -1; ++i) {
    DfaTransition t = r.transition(i);
    out += " ";
    if (t.tag > kFirstTagGroupTag) {
      out += name(t.tag);
    } else {
      out += "{";
      // A tag at or below kFirstTagGroupTag stands for a set of elements leading to the same
      // state. Its distance from that constant is the index of the first member, so the constant
      // itself means index 0, and the members end at -1.
      for (int g = kFirstTagGroupTag - t.tag; r.tagGroupEntry(g) != -1; ++g)
        out += (g == kFirstTagGroupTag - t.tag ? "" : ",") + name(r.tagGroupEntry(g));
      out += "}";
    }
    out += ">" + std::to_string(t.target - start);
  }
  return out;
}

std::vector<std::string> describeModel(RulesTestHost& host, int start) {
  std::vector<std::string> states;
  // The states of one model are contiguous and are closed by an entry whose first transition is
  // -1, so no count is needed.
  for (int s = start; host.parser().rules().state(s).firstTransition != -1; ++s)
    states.push_back(describeState(host, start, s));
  return states;
}

struct ModelCase {
  const char* model;
  std::vector<std::string> states;
};

// "(a?,b)" starts with "-[B] A>1 B>2": both may come, but only B is required. In "(a,(b|c)+,d)"
// the repeated choice goes back to state 2, which also lets D through to the accepting state 3.
const ModelCase kModels[] = {
    {"(a,b)", {"-[A] A>1", "-[B] B>2", "F"}},
    {"(a|b)", {"- {A,B}>1", "F"}},
    {"(a?,b)", {"-[B] A>1 B>2", "-[B] B>2", "F"}},
    {"(#PCDATA|a)*", {"F {#,A}>0"}},
    {"(a+)", {"-[A] A>1", "F A>1"}},
    {"(a*,b?)", {"F A>0 B>1", "F"}},
    {"(a,(b|c)+,d)", {"-[A] A>1", "- {B,C}>2", "- {B,C}>2 D>3", "F"}},
    {"( a , b )?", {"F A>1", "-[B] B>2", "F"}},
};

TEST(ModelCompiler, AutomataOfModelGroups) {
  for (const ModelCase& c : kModels) {
    RulesTestHost host;
    int start = host.compile("x", c.model);
    ASSERT_GE(start, 0) << c.model;
    EXPECT_EQ(describeModel(host, start), c.states) << c.model;
    EXPECT_TRUE(host.errors.empty()) << c.model;
  }
}

TEST(ModelCompiler, PcdataMakesMixedContentAndElementNamesAreCreated) {
  RulesTestHost host;
  host.compile("x", "(#PCDATA|new)*");
  const ParserRules& r = host.parser().rules();
  EXPECT_EQ(r.element(host.index("X"))->declaredContent, declared::kMixed);
  int created = host.index("NEW");
  ASSERT_GE(created, 0);
  // An element that is only named in a model gets a record without a model of its own, to be
  // filled in if it is declared later.
  EXPECT_EQ(r.element(created)->modelStart, kUndeclaredModel);
  EXPECT_EQ(r.element(created)->declaredContent, declared::kElement);
}

TEST(ModelCompiler, IdenticalTagGroupsAreStoredOnce) {
  RulesTestHost host;
  int first = host.compile("x", "(a|b)");
  int second = host.compile("y", "(a|b)*");
  int third = host.compile("z", "(a|b|c)");
  const ParserRules& r = host.parser().rules();
  int tag1 = r.transition(r.state(first).firstTransition).tag;
  int tag2 = r.transition(r.state(second).firstTransition).tag;
  int tag3 = r.transition(r.state(third).firstTransition).tag;
  EXPECT_LE(tag1, kFirstTagGroupTag);
  EXPECT_EQ(tag1, tag2);
  EXPECT_NE(tag1, tag3);
  // The stored sets are A, B, -1 and A, B, C, -1, which take 3 and 4 entries. A second copy of the
  // first set would add 3 more.
  EXPECT_EQ(r.tagGroups.size(), 3u + 4u);
}

TEST(ModelCompiler, AndGroupBecomesAnAnonymousElement) {
  RulesTestHost host;
  EXPECT_FALSE(host.parser().modelCompiler().andGroupCompiled);
  int start = host.compile("x", "(a&b)");
  ASSERT_GE(start, 0);
  const ParserRules& r = host.parser().rules();
  EXPECT_TRUE(host.parser().modelCompiler().andGroupCompiled);
  // From outside, the AND group looks like a single element: the model has one transition whose
  // tag is the index of a record with an empty name.
  DfaTransition t = r.transition(r.state(start).firstTransition);
  const ElementRecord* group = r.element(t.tag);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->declaredContent, declared::kAndGroup);
  EXPECT_STREQ(r.elementName(t.tag), "");
  // The group's entries point at the members' automata.
  std::vector<std::string> members;
  // In these entries firstTransition does not index a transition. It holds the start state of a
  // member's automaton, and the list again ends at -1.
  for (int m = group->modelStart; r.state(m).firstTransition != -1; ++m)
    members.push_back(describeState(host, r.state(m).firstTransition, r.state(m).firstTransition));
  EXPECT_EQ(members, (std::vector<std::string>{"-[A] A>1", "-[B] B>1"}));
  EXPECT_EQ(r.state(group->modelStart).required, -1);  // two members require one each
  EXPECT_EQ(r.state(start).kind, 0);                     // the group is not optional
}

TEST(ModelCompiler, AndGroupOfOptionalMembersIsOptional) {
  struct Case {
    const char* model;
    bool startAccepts;
    const char* groupRequires;
  };
  const Case cases[] = {
      {"(a?&b*)", true, nullptr},
      {"(a&b?)", false, "A"},
      {"((a|b)&c?)", false, nullptr},  // (a|b) must come though it names no single element
  };
  for (const Case& c : cases) {
    RulesTestHost host;
    int start = host.compile("x", c.model);
    const ParserRules& r = host.parser().rules();
    EXPECT_EQ(r.state(start).kind != 0, c.startAccepts) << c.model;
    int group = r.transition(r.state(start).firstTransition).tag;
    int required = r.state(r.element(group)->modelStart).required;
    // EXPECT_STREQ takes two null pointers as equal, so a null in the table means that the group
    // names no required element.
    EXPECT_STREQ(required >= 0 ? r.elementName(required) : nullptr, c.groupRequires) << c.model;
  }
}

// (m1&(m2&(...&mN))) nested N deep.
std::string nestedAnd(int depth) {
  std::string model;
  for (int i = 0; i < depth; ++i) model += "(a" + std::to_string(i) + "&";
  model += "z";
  model += std::string(static_cast<std::size_t>(depth), ')');
  return model;
}

TEST(ModelCompiler, AndGroupNestingLimit) {
  for (auto [depth, error] : {std::pair{31, 0}, std::pair{32, 200}}) {
    // The last two arguments, 64 for the depth of groups and 200 for the number of tokens, are
    // high enough that only the AND limit can be reached.
    RulesTestHost host(true, true, kFilterReport, 64, 200);
    int start = host.compile("x", nestedAnd(depth).c_str());
    if (error == 0) {
      EXPECT_GE(start, 0);
      EXPECT_TRUE(host.errors.empty());
    } else {
      EXPECT_EQ(start, -1);
      EXPECT_EQ(host.errors, std::vector<int>{error});
      ASSERT_EQ(host.alerts.size(), 1u);
      EXPECT_EQ(host.alerts[0][1], "Nested AND groups excedes 32.");
      // The element was entered in the tables before the model failed, but it must not look as if
      // it had a usable model.
      EXPECT_EQ(host.parser().rules().element(host.index("X"))->modelStart, kUndeclaredModel);
    }
  }
}

struct ErrorCase {
  const char* model;
  int error;
  const char* detail;  // null: not checked
};

// Mixed connectors are an error in a model, since the order of the members would be unclear. The
// last row nests four groups against a limit of 3.
const ErrorCase kErrors[] = {
    {"(a,b|c)", 77, nullptr},
    {"(#PCDATUM)", 28, "Expected #PCDATA but got \"#PCDATUM\"."},
    {"([a])", 192, nullptr},
    {"(a b)", 26, "Expected a connector, or ')' to end the model group."},
    {"(,a)", 29, nullptr},
    {"a,b", 28, nullptr},
    {"((((a))))", 34, "Maximum depth of model groups is 3 (GRPLVL)."},
};

TEST(ModelCompiler, ErrorsLeaveTheTablesAsTheyWere) {
  for (const ErrorCase& c : kErrors) {
    RulesTestHost host(true, true, kFilterReport, 3);
    // A model compiled first makes the tables non-empty, so the sizes below show that a failed
    // compilation removes its own entries and no others.
    host.compile("y", "(a|b)");
    std::size_t states = host.parser().rules().states.size();
    std::size_t transitions = host.parser().rules().transitions.size();
    EXPECT_EQ(host.compile("x", c.model), -1) << c.model;
    ASSERT_FALSE(host.errors.empty()) << c.model;
    // Only the first number is compared, so a case may report further errors after it.
    EXPECT_EQ(host.errors[0], c.error) << c.model;
    if (c.detail) {
      EXPECT_EQ(host.alerts[0][1], c.detail) << c.model;
    }
    EXPECT_EQ(host.parser().rules().states.size(), states) << c.model;
    EXPECT_EQ(host.parser().rules().transitions.size(), transitions) << c.model;
  }
}

TEST(ModelCompiler, TokenTotalAgainstGrpgtcnt) {
  // The outermost group and each token inside count: (a,(b,c)) is 5.
  for (auto [limit, errors] : {std::pair{5, 0}, std::pair{4, 1}}) {
    RulesTestHost host(true, true, kFilterReport, 0, limit);
    // Going over the limit is reported but does not stop the compilation: with a limit of 4 the
    // model still gets a start state.
    EXPECT_GE(host.compile("x", "(a,(b,c))"), 0);
    EXPECT_EQ(host.errors.size(), static_cast<std::size_t>(errors)) << limit;
    if (errors) {
      EXPECT_EQ(host.errors[0], 80);
    }
  }
}

TEST(ModelCompiler, TooManyStatesNamesTheElement) {
  // "the sixth element from the end is a": the DFA needs 2^6 states, far
  // more than the NFA has nodes.
  RulesTestHost host(true, true, kFilterReport, 0, 200);
  // Counting as in the test above, the model has 20 tokens, far below the limit of 200, so the
  // only limit left to hit is the one on states.
  int start = host.compile("big", "((a|b)*,a,(a|b),(a|b),(a|b),(a|b),(a|b))");
  EXPECT_EQ(start, -1);
  EXPECT_EQ(host.errors, std::vector<int>{198});
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0][1], "Too many states in content model of element \"BIG\".");
  EXPECT_TRUE(host.parser().rules().states.empty());
}

TEST(ModelCompiler, StateIndexesStayWithin16Bits) {
  RulesTestHost host(true, true, kFilterReport, 0, 40000);
  std::string model = "(a";
  // The model has 33001 elements in sequence and needs a state before each and one at the end,
  // which passes 32767, the largest signed 16-bit number. Its 33002 tokens stay below the 40000
  // allowed, so the token limit is not what fails.
  for (int i = 0; i < 33000; ++i) model += ",a";
  model += ")";
  EXPECT_EQ(host.compile("long", model.c_str()), -1);
  EXPECT_EQ(host.errors, std::vector<int>{198});
  EXPECT_EQ(host.alerts[0][1], "Too many states in content model of element \"LONG\".");
  EXPECT_TRUE(host.parser().rules().states.empty());
  EXPECT_TRUE(host.parser().rules().transitions.empty());
  EXPECT_GE(host.compile("short", "(a,a)"), 0);  // the tables are usable again
}

TEST(ModelCompiler, AmbiguityCheckIsOffByDefault) {
  for (bool check : {false, true}) {
    RulesTestHost host;
    host.parser().modelCompiler().ambiguityCheck = check;
    // After an A the parser could be in either alternative. The compiler still builds an automaton
    // that handles both, so the start state is valid even when the check reports 91.
    EXPECT_GE(host.compile("x", "((a,b)|(a,c))"), 0);
    EXPECT_EQ(host.errors.size(), check ? 1u : 0u);
    if (check) {
      EXPECT_EQ(host.errors[0], 91);
      EXPECT_EQ(host.alerts[0][1] + " " + host.alerts[0][2],
                "An instance of element A could simultaneously match two or more tokens in the content model.");
    }
  }
}

TEST(ModelCompiler, AndGroupAmbiguity) {
  RulesTestHost host;
  host.parser().modelCompiler().ambiguityCheck = true;
  // An A could belong to the first member or to the choice in the second, and members of an AND
  // group may come in any order.
  host.compile("x", "(a&(a|b))");
  ASSERT_FALSE(host.errors.empty());
  EXPECT_EQ(host.errors[0], 91);
}

TEST(ModelCompiler, ExceptionsAreSharedByTheDeclaredElements) {
  RulesTestHost host;
  SgmlParser& p = host.parser();
  // The exceptions apply to the elements declared last, so this call has to come before
  // setExclusions and setInclusions.
  p.rules().declareElements({"X", "Y"});
  p.rules().setDeclaredContent(declared::kAny);
  host.input("(a|b)");
  host.run([&] { p.modelCompiler().setExclusions(); });
  host.input("(c)");
  host.run([&] { p.modelCompiler().setInclusions(); });
  const ParserRules& r = p.rules();
  for (const char* name : {"X", "Y"}) {
    const ElementRecord* e = r.element(host.index(name));
    // Both elements hold the same offset into the shared list, where one copy of the names ends at
    // -1. Offset 0 is therefore a real list and does not mean that there are no exceptions.
    EXPECT_EQ(e->exclusions, 0);
    EXPECT_EQ(e->inclusions, 0);
  }
  EXPECT_EQ(r.exclusions, (std::vector<std::int16_t>{static_cast<std::int16_t>(host.index("A")),
                                                     static_cast<std::int16_t>(host.index("B")), -1}));
  EXPECT_EQ(r.inclusions, (std::vector<std::int16_t>{static_cast<std::int16_t>(host.index("C")), -1}));
}

TEST(ModelCompiler, ResetClearsTheAndGroupFlag) {
  RulesTestHost host;
  host.compile("x", "(a&b)");
  EXPECT_TRUE(host.parser().modelCompiler().andGroupCompiled);
  // The flag stays set after a compilation until reset is called, so it tells whether any model
  // since then had an AND group.
  host.parser().modelCompiler().reset();
  EXPECT_FALSE(host.parser().modelCompiler().andGroupCompiled);
}

}  // namespace
