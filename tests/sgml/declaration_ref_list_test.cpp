// Declaration reference lists: filling scope by scope and the set uses the
// entries hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "rules_file_fixture.h"
#include "sgml/declaration_ref_list.h"
#include "sgml/entity_set_list.h"
#include "sgml/entity_table.h"
#include "sgml_test_host.h"

namespace {

// The sample rules' sets: 0 "ISO Latin 1" {amp, eacute}, 1 "Symbols" {logo};
// the table defines "zeta" and "alpha" itself.
struct Fixture {
  Fixture() : file("decl_ref_list") {
    writeSample(rules, file);
    SgmlTestHost host;
    // The host is needed just while the file is opened and goes away with the constructor. The
    // handler clears the pending failure, so a file that cannot be opened shows up as failed
    // expectations later.
    catch_frame([&] { openRulesFile(file.path().c_str(), contents); }, [] { set_pending_failure(nullptr); });
    table.setEntitySets(&contents.entitySets, nullptr);
    // Declared in reverse alphabetical order, so a list that merely kept the order of definition
    // would fail the sorting check.
    table.defineInternal(table.declare("zeta"), EntityTable::Cdata, nullptr, "z");
    table.defineInternal(table.declare("alpha"), EntityTable::Cdata, nullptr, "a");
  }
  int uses(int set) { return contents.entitySets.useCountAt(static_cast<std::uint16_t>(set)); }

  SampleRules rules;
  ScratchFile file;
  // The table points into these entity sets. Members are destroyed in reverse order, so contents
  // must stay declared before table.
  RulesFileContents contents;
  EntityTable table;
};

// The default set of -1 is for scopes that name no rules set, such as Local.
DeclRef scope(std::uint8_t origin, std::int16_t set = -1) {
  DeclRef r;
  r.clearExtended();
  r.set(origin, set);
  return r;
}

std::vector<std::string> names(const DeclarationRefList& list) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < list.count(); ++i) out.push_back(list.nameAt(i));
  return out;
}

// Leaves out every entity whose name begins with "a".
class WithoutA : public DeclarationRefList {
 public:
  using DeclarationRefList::DeclarationRefList;

 protected:
  // Called with the index of an entry already appended: -1 drops it, and returning the same index
  // keeps it where it is.
  std::ptrdiff_t insertionPosition(std::ptrdiff_t appended) override {
    return table()->refName(at(static_cast<std::size_t>(appended)))[0] == 'a' ? -1 : appended;
  }
};

}  // namespace

TEST(DeclarationRefList, FillsScopeByScopeAndHoldsOneSetUseAnEntry) {
  Fixture f;
  // On the heap so that the test can delete it while the fixture lives and then read the use
  // counts.
  auto* list = new DeclarationRefList(&f.table, 5);
  list->fillFrom(scope(DeclRef::Local));
  std::vector<std::string> local = names(*list);
  ASSERT_GE(local.size(), 2u);
  EXPECT_TRUE(std::is_sorted(local.begin(), local.end())) << local[0] << " " << local[1];
  list->fillFrom(scope(DeclRef::RulesSets, 0));
  list->fillFrom(scope(DeclRef::RulesSets, 1));
  std::vector<std::string> expected = local;
  // Sorting holds within a scope, not over the whole list: "amp" comes after the local "zeta".
  for (const char* n : {"amp", "eacute", "logo"}) expected.push_back(n);
  EXPECT_EQ(names(*list), expected);
  std::size_t amp = local.size();
  EXPECT_TRUE(list->isFromRulesSetsAt(amp));
  EXPECT_EQ(list->setNameAt(amp), "ISO Latin 1");
  EXPECT_EQ(list->textAt(amp + 1), "[eacute]");
  EXPECT_TRUE(list->isExternalDataAt(amp + 2));
  EXPECT_EQ(list->notationAt(amp + 2), "GIF");
  EXPECT_TRUE(list->isLocalAt(0));
  EXPECT_FALSE(list->isLocalAt(99));  // out of range
  // One use per entry, not per scope: "amp" and "eacute" make two for set 0, and "logo" makes one
  // for set 1.
  EXPECT_EQ(f.uses(0), 2);
  EXPECT_EQ(f.uses(1), 1);

  DeclarationRefList* copy = list->clone();
  // The clone holds uses of its own, so two entries in two lists make four.
  EXPECT_EQ(f.uses(0), 4);
  delete copy;
  EXPECT_EQ(f.uses(0), 2);

  // Removing one set's scope leaves the rest.
  list->removeRef(scope(DeclRef::RulesSets, 0));
  // Set 0 filled the two places from amp onwards, so those are the names to disappear.
  auto first = expected.begin() + static_cast<std::ptrdiff_t>(amp);
  expected.erase(first, first + 2);
  EXPECT_EQ(names(*list), expected);
  EXPECT_EQ(f.uses(0), 0);
  EXPECT_EQ(f.uses(1), 1);

  // Destroying a filled list gives every use back.
  list->fillFrom(scope(DeclRef::RulesSets, 0));
  delete list;
  EXPECT_EQ(f.uses(0), 0);
  EXPECT_EQ(f.uses(1), 0);
}

TEST(DeclarationRefList, EntriesTheHookDropsHoldNoUse) {
  Fixture f;
  WithoutA list(&f.table);
  list.fillFrom(scope(DeclRef::RulesSets, 0));
  EXPECT_EQ(names(list), std::vector<std::string>{"eacute"});
  // Set 0 offers two entities, but "amp" is dropped and must not leave a use behind.
  EXPECT_EQ(f.uses(0), 1);
  list.fillFrom(scope(DeclRef::Local));
  for (const std::string& n : names(list)) EXPECT_NE(n[0], 'a');
  // Unbinding the table empties the list and must give back the use held for "eacute".
  list.rebind(nullptr);
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(f.uses(0), 0);
}
