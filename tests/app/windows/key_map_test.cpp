/*
 * Checks the two layers that turn a key press into a command number: the text form of a key, such
 * as Ctrl+Meta+Shift+F7, and the maps that bind a packed key to a command. The text functions are
 * tried alone and through KeyBinding. Maps are tried as tables, and through a lookup that asks the
 * macro map, the installed maps and the default map in turn. The macro map and the installed chain
 * are shared between tests, so the fixture that uses them must clear both afterwards.
 */
#include "app/windows/key_map.h"

#include <gtest/gtest.h>

#include <string>

#include "document/command/input_event.h"

namespace {

// A row with parses false has only its return value compared; its key and modifiers are fillers.
struct Description {
  const char* text;
  bool parses;
  int32_t key;
  bool control, meta, shift;
};

TEST(KeyDescription, ParsesTheCanonicalForms) {
  const Description cases[] = {
      {"Ctrl+Meta+Shift+F7", true, 118, true, true, true},
      {"Ctrl+a", true, 65, true, false, false},
      {"LArrow", true, 37, false, false, false},
      {"DnArrow", true, 40, false, false, false},
      {"Shift+Ctrl+A", false, 0, false, false, false},  // prefixes only in order
      {"Ctrl+Insert", false, 0, false, false, false},
      {"Ctrl+", false, 0, false, false, false},
      {"Cmd+Ctrl+Meta+Shift+DnArrow", true, 40, true, true, true},      // 27 characters
      {"Cmd+Ctrl+Meta+Shift+DnArrowX", false, 0, false, false, false},  // 28: too long
  };
  for (const Description& c : cases) {
    // Set afresh for each row, so a flag left by an earlier text cannot satisfy a later one. The
    // command flag is passed but not compared.
    bool shift = false, control = false, meta = false, command = false;
    int32_t key = 0;
    EXPECT_EQ(parse_key_description(c.text, &shift, &control, &meta, &command, &key), c.parses) << c.text;
    if (!c.parses) continue;
    EXPECT_EQ(key, c.key) << c.text;
    EXPECT_EQ(control, c.control) << c.text;
    EXPECT_EQ(meta, c.meta) << c.text;
    EXPECT_EQ(shift, c.shift) << c.text;
  }
}

TEST(KeyDescription, NormalisesDisplaysAndFormats) {
  char out[kKeyTextMax + 1];
  normalize_key_description("Cntr+Opt+Shft+F7", out);
  EXPECT_STREQ(out, "Ctrl+Meta+Shift+F7");
  display_key_description("Cntr+Opt+Shft+F7", out);
  EXPECT_STREQ(out, "Ctrl+Alt+Shift+F7");

  EXPECT_TRUE(format_key_description(out, false, false, false, false, 37));
  EXPECT_STREQ(out, "LArrow");
  // Failure still leaves the prefixes in out, so a caller must test the result before using the
  // text.
  EXPECT_FALSE(format_key_description(out, true, true, false, false, 45));  // Insert has no name
  EXPECT_STREQ(out, "Ctrl+Shift+");

  KeyBinding b = KeyBinding::fromText("Cntr+Opt+Shft+F7");
  EXPECT_STREQ(b.text(), "Ctrl+Meta+Shift+F7");
  EXPECT_EQ(b.keyCode(), 118);
  EXPECT_TRUE(b.control() && b.meta() && b.shift() && !b.command());
  EXPECT_STREQ(b.keyPart(), "F7");
  // With true the result holds the modifiers alone, without the key or a trailing plus.
  EXPECT_STREQ(b.displayText(true), "Ctrl+Alt+Shift");
  // The prefix is good but Nothing names no key, and the key code is then 0.
  EXPECT_EQ(KeyBinding::fromText("Ctrl+Nothing").keyCode(), 0);
  EXPECT_STREQ(key_name_at(51), "DnArrow");
  EXPECT_EQ(key_name_at(52), nullptr);
}

// A command of 0 stands for a key that is not bound; name only labels a failure.
struct Row {
  const char* name;
  int32_t key;
  bool meta, shift, control;
  int16_t command;
};

TEST(DefaultKeyMap, BindsTheDefaultControlAndProductKeys) {
  const Row rows[] = {
      {"Left", 37, false, false, false, 278},
      {"Ctrl+Meta+Shift+Enter", 13, true, true, true, 129},
      {"Ctrl+Shift+period", 190, false, true, true, 190},
      {"Shift+F7", 118, false, true, false, 422},
      {"F12", 123, false, false, false, 389},
      {"Ctrl+Q", 'Q', false, false, true, 317},
      {"Ctrl+/", '/', false, false, true, 434},
      {"Ctrl+' is Ctrl+Right", 39, false, false, true, 164},
      {"product Ctrl+M", 'M', false, false, true, 277},
      {"product Ctrl+Shift+Space", ' ', false, true, true, 224},
      {"product Ctrl+Shift+D", 'D', false, true, true, 324},
      {"unbound Ctrl+Meta+Q", 'Q', true, false, true, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(default_key_map().lookup(r.key, r.meta, r.shift, r.control, false), r.command) << r.name;
  // The apostrophe entry adds no second binding of code 39 with Control.
  int count = 0;
  // Code 39 is both the apostrophe character and the Right arrow key. A lookup gives one command
  // and cannot reveal a duplicate, so the entries are counted by packed key.
  for (uint16_t i = 0; i < default_key_map().entryCount(); ++i)
    count += default_key_map().keyAt(i) == pack_key(39, false, false, true, false);
  EXPECT_EQ(count, 1);
}

TEST(KeyMapTest, BindingAKeyAgainReplacesItsEntryAndEntriesAreLittleEndian) {
  KeyMap map;
  map.bind('S', false, false, true, false, 343);
  // The new command has two different bytes, so the comparison below shows their order: 0x0102 is
  // stored as 0x02, 0x01.
  map.bind('S', false, false, true, false, 0x0102);
  ASSERT_EQ(map.entryCount(), 1);
  EXPECT_EQ(map.lookup('S', false, false, true, false), 0x0102);
  const unsigned char expected[] = {'S', 0, 0, 0x04, 0x02, 0x01};
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.at(0)), 6),
            std::string(reinterpret_cast<const char*>(expected), 6));
  EXPECT_EQ(map.indexOf('T', false, false, true, false), FixedArray::kNone);
}

class InstalledMaps : public ::testing::Test {
 protected:
  // The shared chain links to a_ and b_ themselves, so both must leave it before the fixture
  // destroys them. Uninstalling a map that a test never installed does nothing.
  void TearDown() override {
    KeyMap::uninstall(&a_);
    KeyMap::uninstall(&b_);
    set_macro_key_map(nullptr);
  }
  KeyMap a_, b_;
};

TEST_F(InstalledMaps, LookupGoesMacroInstalledDefaultAndAZeroEntryDoesNotHide) {
  InputEvent event(event_kind::kKeyPress);
  event.setKey('Q');
  event.setControl(true);
  a_.bind('Q', false, false, true, false, 0);
  EXPECT_EQ(set_macro_key_map(&a_), nullptr);
  // The macro map's entry is 0 and no map is installed, so the search falls through to the default
  // map, where Ctrl+Q is 317.
  EXPECT_EQ(lookup_key_command(event), 317);
  b_.bind('Q', false, false, true, false, 99);
  KeyMap::install(&b_);
  EXPECT_EQ(lookup_key_command(event), 99);
  a_.bind('Q', false, false, true, false, 7);
  EXPECT_EQ(lookup_key_command(event), 7);
}

TEST_F(InstalledMaps, InstallingTwiceAndUninstallingAnUninstalledMapChangeNothing) {
  KeyMap::install(&a_);
  KeyMap::install(&b_);
  // a_ is already behind b_, so this call neither moves it to the head nor links it a second time.
  KeyMap::install(&a_);
  EXPECT_EQ(installed_key_maps(), &b_);
  EXPECT_EQ(b_.next(), &a_);
  EXPECT_EQ(a_.next(), nullptr);
  KeyMap c;
  KeyMap::uninstall(&c);
  EXPECT_EQ(installed_key_maps(), &b_);
  EXPECT_EQ(b_.next(), &a_);
  KeyMap::uninstall(&a_);  // not the head: unlinked
  EXPECT_EQ(b_.next(), nullptr);
  EXPECT_FALSE(KeyMap::isInstalled(&a_));
  KeyMap::uninstall(&b_);  // the head: its successor (none) takes over
  EXPECT_EQ(installed_key_maps(), nullptr);
}

TEST(KeyMapChain, InsertsAfterAMapOnTheChainElseAfterTheHead) {
  KeyMap head, x, y, stranger;
  // stranger is not on the chain, so x goes right behind head; y then follows x, giving head, x,
  // y.
  KeyMap::insertInChainAfter(&head, &x, &stranger);
  KeyMap::insertInChainAfter(&head, &y, &x);
  EXPECT_EQ(head.next(), &x);
  EXPECT_EQ(x.next(), &y);
  EXPECT_EQ(KeyMap::predecessorInChain(&head, &y), &x);
  KeyMap::unlinkFromChain(&head, &x);
  EXPECT_EQ(head.next(), &y);
  // Unlinking the head from its own chain clears its link, so y drops off as well.
  KeyMap::unlinkFromChain(&head, &head);
  EXPECT_EQ(head.next(), nullptr);
  EXPECT_FALSE(KeyMap::findInChain(&head, &y));
}

}  // namespace
