// WindowBase: stored geometry, fitting to the text, texts, enabling, the
// values by id and the sibling chain.
#include "gui/toolkit/window_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/toolkit/dialog_units.h"

namespace {

// A local Logged is destroyed after the last statement of its test and adds an entry even after a
// final clear, so a test that reads this list must clear it first.
std::vector<std::string> destroyed;

// A window that logs its destruction by its text, and that applies its
// enabled state to a stand-in for a real control once it has one.
struct Logged : WindowBase {
  explicit Logged(const char* text, int32_t id = -1) : WindowBase(text, 33, id) {}
  // The base part is still whole while this body runs, so text() can be read here.
  ~Logged() override { destroyed.push_back(text()); }
  void disable(int32_t id) override {
    WindowBase::disable(id);
    // Id -1 means the window itself. With another id the base looks along the chain, and this
    // window's control must stay as it is.
    if (id == -1 && hasControl) controlEnabled = false;
  }
  void enable(int32_t id) override {
    WindowBase::enable(id);
    if (id == -1 && hasControl) controlEnabled = true;
  }
  bool hasControl = false;
  bool controlEnabled = true;
};

// A window that answers values for itself.
struct Valued : WindowBase {
  Valued(int32_t id, int32_t v) : WindowBase("v", 39, id), v(v) {}
  // Answers only for itself; a lookup by another id is left to the base, which searches the chain.
  int32_t value(int32_t id) override { return id == -1 ? v : WindowBase::value(id); }
  int32_t v;
};

// The texts of the chain from `head`.
std::string chain(WindowBase* head) {
  std::string out;
  for (WindowBase* w = head; w; w = w->next()) out += w->text();
  return out;
}

}  // namespace

TEST(WindowBase, TextDefaultsToTheSharedEmptyStringAndIsCopied) {
  Logged w(nullptr);
  // Compares addresses, not characters: a null text must give the one shared string.
  EXPECT_EQ(w.text(), shared_empty_text());
  char label[] = "Name";
  w.setText(label);
  label[0] = 'X';
  EXPECT_STREQ(w.text(), "Name");
  // The new text is the window's own buffer, so a setter that freed the old text before copying
  // would read freed memory.
  w.setText(w.text());  // its own text
  EXPECT_STREQ(w.text(), "Name");
  w.setText(nullptr);
  EXPECT_EQ(w.text(), shared_empty_text());
  destroyed.clear();
}

TEST(WindowBase, SetPositionMovesAndKeepsTheSize) {
  Logged w("abc");
  win::POINT at{10, 20};
  win::SIZE size{30, 40};
  w.setPosition(&at);
  w.setSize(&size);
  // The order is top, left, bottom, right: y 20 and x 10, then 20 + 40 and 10 + 30.
  EXPECT_EQ(w.storedRect(), (Rect16{20, 10, 60, 40}));
  w.setPosition(nullptr);
  EXPECT_EQ(w.storedRect(), (Rect16{20, 10, 60, 40}));
  win::POINT to{-5, 7};
  w.setPosition(&to);
  // The size of 30 by 40 moves along, so bottom is 7 + 40 and right is -5 + 30.
  EXPECT_EQ(w.storedRect(), (Rect16{7, -5, 47, 25}));
  EXPECT_EQ(w.width(), 30);
  EXPECT_EQ(w.height(), 40);
  destroyed.clear();
}

TEST(WindowBase, NoSizeFitsTheText) {
  // Fixes the character cell at 6 by 13, so that the expected size does not depend on a font. The
  // units are shared state, so they are reset below.
  set_dialog_base_units(6, 13);
  Logged w("Hello");
  win::POINT at{3, 4};
  w.setPosition(&at);
  w.setSize(nullptr);
  EXPECT_EQ(w.width(), 5 * 6);
  EXPECT_EQ(w.height(), 13 + 4);
  reset_dialog_base_units();
  destroyed.clear();
}

TEST(WindowBase, DisablingBeforeTheControlExistsOnlyClearsTheFlag) {
  Logged w("item", 5);
  w.disable(-1);
  EXPECT_FALSE(w.isEnabled());
  EXPECT_TRUE(w.controlEnabled);
  w.hasControl = true;  // the control was made
  // Passes the stored flag on to the control, which did not exist when disable was called.
  w.applyEnabledState();
  EXPECT_FALSE(w.controlEnabled);
  // The toggle returns the state from before the change, here disabled.
  EXPECT_TRUE(w.toggleEnabled() == false);
  EXPECT_TRUE(w.isEnabled());
  EXPECT_TRUE(w.controlEnabled);
  destroyed.clear();
}

TEST(WindowBase, OperationsByIdReachTheChainOrAnswerNeutrally) {
  Logged head("head", 0);
  // On the heap because deleteById below deletes it.
  Valued* item = new Valued(4, 77);
  head.appendSibling(item);
  EXPECT_EQ(head.value(4), 77);
  EXPECT_EQ(head.value(9), -1);
  EXPECT_EQ(head.valueText(9), nullptr);
  const char* text = "t";
  // With no such id, a setter hands back the value it was given.
  EXPECT_EQ(head.setValueText(text, 9), text);
  EXPECT_EQ(head.setValue(12, 9), 12);
  head.disable(4);
  EXPECT_FALSE(item->isEnabled());
  EXPECT_FALSE(head.isChildEnabled(4));
  // An unknown id counts as disabled.
  EXPECT_FALSE(head.isChildEnabled(9));
  EXPECT_FALSE(head.toggleChildEnabled(4));
  EXPECT_TRUE(head.isChildEnabled(4));
  head.disable(9);  // nothing
  EXPECT_TRUE(head.isEnabled());
  head.deleteById(4);
  EXPECT_EQ(head.next(), nullptr);
  destroyed.clear();
}

TEST(WindowBase, ChainOperations) {
  struct Case {
    const char* name;
    // Each operation gets a fresh chain H, a, b, c, d, where a to d have ids 10 to 13. Then come
    // the texts left in the chain and those destroyed, in order.
    void (*op)(WindowBase& head, WindowBase* items[]);
    const char* chain;
    const char* destroyed;
  } cases[] = {
      {"append", [](WindowBase&, WindowBase**) {}, "Habcd", ""},
      {"unlink middle",
       [](WindowBase& h, WindowBase** it) {
         EXPECT_EQ(h.unlinkSibling(it[1]), it[1]);
         // Unlinking hands the window to the caller without deleting it.
         delete it[1];
       },
       "Hacd", "b"},
      {"unlink unknown",
       [](WindowBase& h, WindowBase**) {
         // Dies when the operation returns, which puts the x in the log; the chain itself loses
         // nothing.
         Logged stranger("x");
         EXPECT_EQ(h.unlinkSibling(&stranger), nullptr);
       },
       "Habcd", "x"},
      {"unlink by id", [](WindowBase& h, WindowBase**) { delete h.unlinkById(13); }, "Habc", "d"},
      {"delete by id", [](WindowBase& h, WindowBase**) { h.deleteById(10); }, "Hbcd", "a"},
      {"delete by unknown id", [](WindowBase& h, WindowBase**) { h.deleteById(99); }, "Habcd", ""},
      {"delete from chain", [](WindowBase& h, WindowBase** it) { h.deleteFromChain(it[2]); }, "Habd", "c"},
      {"previous and last",
       [](WindowBase& h, WindowBase** it) {
         EXPECT_EQ(h.previousOf(it[0]), &h);
         EXPECT_EQ(h.previousOf(it[3]), it[2]);
         EXPECT_EQ(h.last(), it[3]);
       },
       "Habcd", ""},
  };
  for (const Case& c : cases) {
    destroyed.clear();
    {
      // The head is a local, so only its siblings may be deleted through the chain.
      Logged head("H", 0);
      WindowBase* items[4];
      const char* names[] = {"a", "b", "c", "d"};
      for (int i = 0; i < 4; ++i) {
        items[i] = new Logged(names[i], 10 + i);
        head.appendSibling(items[i]);
      }
      c.op(head, items);
      EXPECT_EQ(chain(&head), c.chain) << c.name;
      std::string gone;
      for (const std::string& d : destroyed) gone += d;
      // Checked before the loop below deletes the remaining windows, which would add to the log.
      EXPECT_EQ(gone, c.destroyed) << c.name;
      while (head.next()) head.deleteFromChain(head.next());
    }
  }
  destroyed.clear();
}

TEST(WindowBase, DeleteChainGoesFromTheLastBackwardsThenTheHead) {
  destroyed.clear();
  // On the heap, unlike in the other tests, because deleteChain deletes the head too and it must
  // not be used afterwards.
  auto* head = new Logged("H");
  for (const char* n : {"a", "b", "c"}) head->appendSibling(new Logged(n));
  head->deleteChain();
  EXPECT_EQ(destroyed, (std::vector<std::string>{"c", "b", "a", "H"}));
  destroyed.clear();
}
