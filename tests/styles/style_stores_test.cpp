// RefID stores: slots and their reuse, the invalid-RefID alert, copies,
// the stored forms, and damaged forms and failed allocations.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/memory.h"
#include "styles/affix_record.h"
#include "styles/face_name_table.h"
#include "styles/rule_store.h"
#include "styles/ruler_record.h"
#include "styles/spacing_store.h"
#include "styles/stored_form.h"
#include "styles/style_record_ex.h"
#include "styles/style_sheet_store.h"
#include "styles/style_store.h"
#include "styles/tab_stop_list.h"
#include "stored_bytes.h"
#include "styles_test_support.h"

namespace {

using styles_test::alerts;
using styles_test::ByteBuilder;
using styles_test::Bytes;
using styles_test::read_bytes;
using styles_test::StylesTest;
using styles_test::written_bytes;

using StyleStoresTest = StylesTest;

// A conditional rule for the rule store: an element id and a name.
// Stored form: the element id (32-bit), the name's length (32-bit) and
// its bytes.
class TestRule : public StoredRule {
 public:
  TestRule() = default;
  TestRule(int32_t element, std::string name) : element_(element), name_(std::move(name)) {}
  // The factory handed to RuleStore: it supplies an empty rule, which read() then fills from the
  // stream.
  static std::unique_ptr<StoredRule> make() { return std::make_unique<TestRule>(); }

  int32_t elementId() const override { return element_; }
  // Goes through the copy constructor, so the clone owns its own name and a later setName() on one
  // does not reach the other.
  std::unique_ptr<StoredRule> cloneRule() const override { return std::make_unique<TestRule>(*this); }
  void write(ObjectStream& stream) const override {
    stream.put(element_).put(static_cast<uint32_t>(name_.size()));
    stream.putArray(name_.data(), static_cast<uint32_t>(name_.size()));
  }
  void read(ObjectStream& stream) override {
    uint32_t length = 0;
    // The id and the length are checked for together. With fewer than 8 bytes left it returns
    // before either is read, and the rule keeps the values it had.
    if (!stored_bytes_left(stream, 8)) return;
    stream.get(&element_).get(&length);
    name_ = read_stored_bytes(stream, length);
  }
  // Must agree with what write() puts out: two 32-bit words and the name, so "note" takes 8 + 4 =
  // 12 bytes.
  uint32_t streamSize() const override { return 8 + static_cast<uint32_t>(name_.size()); }
  const std::string& name() const { return name_; }
  void setName(const char* name) { name_ = name; }

 private:
  int32_t element_ = -1;
  std::string name_;
};

std::unique_ptr<StoredRule> rule(int32_t element, const char* name) {
  return std::make_unique<TestRule>(element, name);
}

// The text may be null, which the items case of store_cases() uses to get an item without text.
std::unique_ptr<KindStringItem> item(const char* text, uint16_t value) {
  auto made = std::make_unique<KindStringItem>();
  made->setText(text);
  made->setValue(value);
  return made;
}

// The tests compare whole stores through these bytes, so two stores count as equal when they write
// the same form.
template <class Store>
Bytes stored(Store& store) {
  return written_bytes([&](ObjectStream& s) { store.write(s); });
}

template <class Store>
uint32_t size_of(Store& store) {
  // streamSize() wants a stream, so it gets one over no bytes; only the computed size matters.
  return store.streamSize(*styles_test::stream_of({}));
}

TEST_F(StyleStoresTest, RefIdsAreReused) {
  RulerStore rulers;
  std::vector<RulerRecord*> made;
  for (int i = 0; i < 3; ++i) {
    auto ruler = std::make_unique<RulerRecord>();
    // The address is noted before add(), because add() takes the object over and leaves the
    // caller's pointer null.
    made.push_back(ruler.get());
    EXPECT_EQ(rulers.add(ruler), i);
    EXPECT_EQ(ruler, nullptr);
  }
  std::unique_ptr<RulerRecord> removed = rulers.remove(1);
  EXPECT_EQ(removed.get(), made[1]);
  // Removing a slot that is already free answers null and raises no alert, as the check at the end
  // of the test shows.
  EXPECT_EQ(rulers.remove(1), nullptr);
  EXPECT_EQ(rulers.lookup(1), nullptr);
  auto fourth = std::make_unique<RulerRecord>();
  RulerRecord* fourth_made = fourth.get();
  // The freed slot 1 is filled before a new slot 3 would be opened, so a RefID kept after a remove
  // can come to name another object.
  EXPECT_EQ(rulers.add(fourth), 1);
  EXPECT_EQ(rulers.lookup(1), fourth_made);
  EXPECT_EQ(rulers.find(made[2]), 2);
  // find() goes by the object's address. The removed ruler is not found, even though its old slot
  // is in use again.
  EXPECT_EQ(rulers.find(removed.get()), StyleStore::kNone);
  EXPECT_EQ(rulers.liveCount(), 3);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(StyleStoresTest, InvalidRefIdsAreReported) {
  AffixStore affixes;
  AffixRecord* fallback = affixes.get(3);  // no slot 0: the shared default
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->prefix(), nullptr);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], (std::vector<std::string>{"Accessing a StyleStore with an invalid RefID", "RefID = 3"}));

  auto zero = std::make_unique<AffixRecord>();
  zero->setPrefix("zero");
  AffixRecord* zero_made = zero.get();
  affixes.add(zero);
  auto one = std::make_unique<AffixRecord>();
  affixes.add(one);
  // With slot 0 live, an invalid RefID is answered with the object in slot 0 rather than with the
  // shared default, and the alert is still raised.
  EXPECT_EQ(affixes.get(65535), zero_made);
  EXPECT_EQ(alerts().back()[1], "RefID = 65535");
  // lookup() is the quiet counterpart of get(): an invalid RefID gives null, and the alert count
  // stays at 2.
  EXPECT_EQ(affixes.lookup(7), nullptr);
  EXPECT_EQ(alerts().size(), 2u);

  // Slot 0 freed: its old object is never answered.
  affixes.remove(0);
  EXPECT_EQ(affixes.get(0), fallback);
  // RefID 1 is live, so this get() adds no alert; the third one comes from get(0) just above.
  EXPECT_EQ(affixes.lookup(1), affixes.get(1));
  EXPECT_EQ(alerts().size(), 3u);

  StyleSheetStore sheet;
  StyleRecord* shared = sheet.get(2);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->kind(), 0);
  // The style sheet names itself in the alert, where the affix store reports under the general
  // StyleStore name.
  EXPECT_EQ(alerts().back(),
            (std::vector<std::string>{"Accessing a StyleSheetStore with an invalid RefID", "RefID = 2"}));
}

TEST_F(StyleStoresTest, ItemStoreStoredForm) {
  ItemStore items;
  for (uint16_t i = 0; i < 6; ++i) {
    auto made = item(i == 0 ? "zero" : "five", i);
    items.add(made);
  }
  // Leaves RefIDs 0 and 5 live with four free slots between them, so the form has to carry a slot
  // count that differs from its live count.
  for (uint16_t i = 1; i <= 4; ++i) items.remove(i);
  Bytes bytes = stored(items);
  // The form is the slot count (6), the live count (2), then each live item after its RefID. Free
  // slots write nothing; they follow from the RefIDs that are missing.
  Bytes expected = ByteBuilder()
                       .u16(6)
                       .u32(2)
                       .u16(0).u32(1).u32(4).text("zero").u8(0).u16(0)
                       .u16(5).u32(1).u32(4).text("five").u8(0).u16(5);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(size_of(items), bytes.size());

  ItemStore back;
  // An item put in beforehand shows that read() replaces the contents: afterwards RefID 0 holds
  // "zero" and the live count is 2, not 3.
  auto stale = item("stale", 9);
  back.add(stale);
  ASSERT_TRUE(read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
  EXPECT_EQ(back.liveCount(), 2);
  EXPECT_STREQ(back.lookup(0)->text(), "zero");
  EXPECT_EQ(back.lookup(5)->value(), 5);
  for (uint16_t i = 1; i <= 4; ++i) EXPECT_FALSE(back.isLive(i)) << i;
  auto next = item("next", 1);
  // The free slots are rebuilt by the read as well, and the lowest of them is handed out first.
  EXPECT_EQ(back.add(next), 1);
  // One more live item costs its 2-byte RefID and 15 bytes of item: 4 + 4 + 4 for the text "next"
  // and the two words before it, 1 and 2 for the rest. The slot count stays 6, as a free slot was
  // filled.
  EXPECT_EQ(stored(back).size(), bytes.size() + 2 + 15);

  ItemStore empty;
  EXPECT_EQ(stored(empty), Bytes(ByteBuilder().u16(0).u32(0)));
}

TEST_F(StyleStoresTest, CopiesShareNothing) {
  TabListStore lists;
  auto tabs = std::make_unique<TabStopList>();
  tabs->addFromText("100 200");
  lists.add(tabs);
  auto more = std::make_unique<TabStopList>();
  lists.add(more);
  // Leaves a free slot behind, so that the copy can be checked for the hole as well as for the
  // live list.
  lists.remove(1);

  // clone() hands over a new store through a more general pointer type, so it is cast back and
  // owned here.
  std::unique_ptr<TabListStore> copy(static_cast<TabListStore*>(lists.clone()));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->lookup(0), lists.lookup(0));
  // Changing the copy's list must leave the original's alone. The new stop also lands in order, in
  // front of 100, not at the end.
  copy->lookup(0)->addFromText("50");
  EXPECT_EQ(lists.lookup(0)->text(), "100 200");
  EXPECT_EQ(copy->lookup(0)->text(), "50 100 200");
  EXPECT_FALSE(copy->isLive(1));
  auto again = std::make_unique<TabStopList>();
  EXPECT_EQ(copy->add(again), 1);  // the free slot is reused in the copy as well

  StyleSheetStore sheet;
  std::unique_ptr<StyleRecord> record = std::make_unique<StyleRecordEx>();
  record->setAffixId(4);
  record->setFaceIndex(2);
  uint16_t id = sheet.add("P", record);
  StyleSheetStore sheet_copy(sheet);
  StyleRecord* copied = sheet_copy.lookup(id);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, sheet.lookup(id));
  EXPECT_EQ(copied->kind(), 1);
  EXPECT_EQ(copied->affixId(), 4);  // the affix store is copied under the same RefIDs
  // Records are copied too, not shared: the original below still has face index 2.
  copied->setFaceIndex(3);
  EXPECT_EQ(sheet.lookup(id)->font().faceIndex(), 2);
}

TEST_F(StyleStoresTest, SpacingStore) {
  SpacingStore spacing;
  EXPECT_EQ(spacing.addDefault(), 0);
  SpacingRecord custom;
  custom.bits = 0x02;
  custom.value = 7;
  custom.amount = 16384;
  // The high bit marks a percentage, as the default record shows: its amount is written as 0x8032,
  // where 0x32 is the 50 that amountNumber() gives.
  custom.second_amount = 0x8010;
  EXPECT_EQ(spacing.add(custom), 1);
  EXPECT_EQ(spacing.record(1), custom);
  EXPECT_EQ(spacing.record(0)->mode(), 1);
  EXPECT_TRUE(spacing.record(0)->flag());
  EXPECT_TRUE(spacing.record(0)->amountIsPercent());
  EXPECT_EQ(spacing.record(0)->amountNumber(), 50);
  // Spacing records are answered by value, so a RefID past the end gives an empty optional instead
  // of a null pointer or a fallback.
  EXPECT_FALSE(spacing.record(2).has_value());

  Bytes bytes = stored(spacing);
  Bytes expected = ByteBuilder()
                       .u16(2)
                       .u32(2)
                       .u16(0).u8(0x05).u8(0).u16(0x8032).u16(0)
                       .u16(1).u8(0x02).u8(7).u16(16384).u16(0x8010);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(size_of(spacing), bytes.size());
  SpacingStore back;
  ASSERT_TRUE(read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
  EXPECT_EQ(back.record(1), custom);
  SpacingStore copy(spacing);
  // Equal bytes show that the copy holds the same records under the same RefIDs.
  EXPECT_EQ(stored(copy), bytes);
}

TEST_F(StyleStoresTest, RuleStore) {
  // The factory is needed for reading, where the store must make rules whose type it does not
  // know.
  RuleStore rules(&TestRule::make);
  std::unique_ptr<StoredRule> p_note = rule(10, "note"), li_first = rule(20, "first"), p_quote = rule(10, "quote");
  EXPECT_EQ(rules.add(p_note, 100), 0);
  EXPECT_EQ(rules.add(li_first, 200), 1);
  EXPECT_EQ(rules.add(p_quote, 300), 2);
  EXPECT_EQ(rules.findByStyle(300), 2);
  EXPECT_EQ(rules.findByStyle(400), RuleStore::kNone);
  EXPECT_EQ(rules.styleOf(1), 200);
  EXPECT_EQ(rules.styleOf(9), RuleStore::kNone);
  EXPECT_EQ(rules.ruleOf(9), nullptr);
  EXPECT_EQ(rules.firstForElement(10), 0);
  // Continues after the given RefID: slot 1 belongs to element 20 and is passed over, so the
  // answer is 2. Asking again from 2 ends the walk with kNone.
  EXPECT_EQ(rules.nextForElement(10, 0), 2);
  EXPECT_EQ(rules.nextForElement(10, 2), RuleStore::kNone);
  EXPECT_EQ(rules.firstForElement(30), RuleStore::kNone);

  // Only the rule is exchanged; slot 1 keeps style 200, which the stored form below confirms. The
  // old rule is handed back to the caller.
  std::unique_ptr<StoredRule> old = rules.replaceRule(1, rule(20, "last"));
  EXPECT_EQ(static_cast<TestRule*>(old.get())->name(), "first");
  EXPECT_EQ(static_cast<TestRule*>(rules.ruleOf(1))->name(), "last");

  // The stored form keeps 8-byte slots with the handle written as 0.
  Bytes bytes = stored(rules);
  // A slot is its 16-bit number, a 32-bit handle and a 16-bit style id, so three slots give the
  // byte count 24. After the slots comes each rule, led by its style id and followed by the form
  // that TestRule writes.
  Bytes expected = ByteBuilder()
                       .u16(0xFFFF).u16(3)  // free-list head, live count
                       .u32(24)             // the slots as a byte buffer
                       .u16(0).u32(0).u16(100)
                       .u16(1).u32(0).u16(200)
                       .u16(2).u32(0).u16(300)
                       .u16(100).u32(10).u32(4).text("note")
                       .u16(200).u32(20).u32(4).text("last")
                       .u16(300).u32(10).u32(5).text("quote");
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(size_of(rules), bytes.size());

  // Handles from a file are never trusted; the style ids after the slots
  // are the ones kept.
  Bytes planted = expected;
  // The slots start at byte 8, after the two 16-bit words and the byte count; 2 more bytes skip
  // the slot number, which lands on the handle of slot 0.
  std::memcpy(planted.data() + 8 + 2, "\x78\x56\x34\x12", 4);
  // Byte 6 of a slot lies in its style id, after 2 bytes of number and 4 of handle, so slot 0 no
  // longer says 100.
  planted[8 + 6] = 0x55;
  RuleStore back(&TestRule::make);
  ASSERT_TRUE(read_bytes(planted, [&](ObjectStream& s) { back.read(s); }));
  EXPECT_EQ(back.styleOf(0), 100);
  EXPECT_EQ(static_cast<TestRule*>(back.ruleOf(2))->name(), "quote");
  // Written again, the store gives the undamaged form, so neither planted value was carried over.
  EXPECT_EQ(stored(back), expected);

  // A copy clones the rules.
  RuleStore copy(rules);
  static_cast<TestRule*>(copy.ruleOf(0))->setName("changed");
  EXPECT_EQ(static_cast<TestRule*>(rules.ruleOf(0))->name(), "note");

  // Takes the rule out and frees its slot. The first rule for element 10 then moves on from RefID
  // 0 to RefID 2.
  std::unique_ptr<StoredRule> taken = rules.takeByStyle(100);
  EXPECT_EQ(static_cast<TestRule*>(taken.get())->name(), "note");
  EXPECT_FALSE(rules.isLive(0));
  EXPECT_EQ(rules.firstForElement(10), 2);
  // A null replacement frees the slot altogether, which brings the live count down to 1.
  EXPECT_EQ(rules.replaceRule(2, nullptr)->elementId(), 10);
  EXPECT_EQ(rules.liveCount(), 1);
  // The rules of an element follow every change of the store.
  EXPECT_EQ(rules.firstForElement(40), RuleStore::kNone);
  std::unique_ptr<StoredRule> reused = rule(40, "again");
  // Slot 0 was freed earlier and slot 2 last, and slot 2 is the one handed out: the slot freed
  // most recently is reused first.
  EXPECT_EQ(rules.add(reused, 500), 2);
  EXPECT_EQ(rules.firstForElement(40), 2);
  // RefID 2 now belongs to element 40, so the lookup for element 10 must not go on answering with
  // it.
  EXPECT_EQ(rules.firstForElement(10), RuleStore::kNone);
  EXPECT_EQ(rules.firstForElement(20), 1);
  EXPECT_EQ(rules.nextForElement(20, 1), RuleStore::kNone);
  rules.clear();
  EXPECT_EQ(rules.firstForElement(40), RuleStore::kNone);
  // Reading into a store that has been used and cleared must rebuild the lookup by element along
  // with the slots.
  ASSERT_TRUE(read_bytes(expected, [&](ObjectStream& s) { rules.read(s); }));
  EXPECT_EQ(rules.firstForElement(10), 0);
  EXPECT_EQ(rules.nextForElement(10, 0), 2);
}

TEST_F(StyleStoresTest, StyleSheetStore) {
  StyleSheetStore sheet;
  std::unique_ptr<StyleRecord> p = std::make_unique<StyleRecord>();
  p->setFaceIndex(1);
  std::unique_ptr<StyleRecord> a = std::make_unique<StyleRecordEx>();
  a->setBreakBefore(false);
  a->setBreakAfter(false);
  // Noted before add() takes the record over; the expected bytes are later written from this same
  // object.
  StyleRecord* a_made = a.get();
  uint16_t p_id = sheet.add("P", p);
  uint16_t a_id = sheet.add("A", a);
  EXPECT_EQ(p_id, 0);
  EXPECT_EQ(a_id, 1);
  EXPECT_EQ(sheet.lookupByName("A"), a_made);

  // A name already present keeps its record; the new one stays the caller's.
  std::unique_ptr<StyleRecord> other = std::make_unique<StyleRecordEx>();
  // The duplicate name answers with the RefID it already has. As the record was not taken, it can
  // be used again for set() further down.
  EXPECT_EQ(sheet.add("P", other), p_id);
  EXPECT_NE(other, nullptr);
  EXPECT_EQ(sheet.lookup(p_id)->kind(), 0);

  // Written in name order: A before P; A's breaks are both off.
  NameHashTable names(sheet.table());
  // The name table comes first, then a kind word and a record for each name. In A's word 0x0301
  // the low byte is its kind, 1, and 0x0100 and 0x0200 stand for the breaks before and after being
  // off; P, with kind 0 and its breaks untouched, gets 0.
  Bytes expected = ByteBuilder()
                       .add(written_bytes([&](ObjectStream& s) { names.write(s); }))
                       .u32(0x0301)
                       .add(written_bytes([&](ObjectStream& s) { a_made->write(s); }))
                       .u32(0)
                       .add(written_bytes([&](ObjectStream& s) { sheet.lookup(p_id)->write(s); }));
  Bytes bytes = stored(sheet);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(size_of(sheet), bytes.size());

  StyleSheetStore back;
  ASSERT_TRUE(read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
  // The RefIDs survive, although the records were written by name: A is still 1 and P still 0.
  EXPECT_EQ(back.find("A"), a_id);
  StyleRecord* a_back = back.lookup(a_id);
  ASSERT_NE(a_back, nullptr);
  EXPECT_EQ(a_back->kind(), 1);
  EXPECT_FALSE(a_back->breakBefore());
  EXPECT_FALSE(a_back->breakAfter());
  EXPECT_EQ(back.lookup(p_id)->font().faceIndex(), 1);

  // One break off at a time.
  a_back->setBreakAfter(true);
  // With the break after turned on again only 0x0100 remains beside the kind, so that bit belongs
  // to the break before.
  EXPECT_EQ(StyleSheetStore::kind_word(*a_back), 0x0101u);

  // set() takes the new record over and hands back the old one. The name stays, and the kind under
  // RefID 0 changes from 0 to 1.
  std::unique_ptr<StyleRecord> replaced = back.set(p_id, other);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(replaced->font().faceIndex(), 1);
  EXPECT_EQ(back.lookup(p_id)->kind(), 1);
  std::unique_ptr<StyleRecord> stray = std::make_unique<StyleRecord>();
  // RefID 9 was never given out, so nothing is stored: the answer is null and the record remains
  // with the caller.
  EXPECT_EQ(back.set(9, stray), nullptr);
  EXPECT_NE(stray, nullptr);

  // The record moves out of the store along with its name; the pointer noted earlier stays valid
  // as long as the taken record lives.
  std::unique_ptr<StyleRecord> taken = back.takeByName("A");
  EXPECT_EQ(taken.get(), a_back);
  EXPECT_EQ(back.find("A"), StyleSheetStore::kNone);
  EXPECT_EQ(back.liveCount(), 1);
  back.clear();
  EXPECT_EQ(back.liveCount(), 0);
}

TEST_F(StyleStoresTest, FaceNameTable) {
  FaceNameTable faces;
  EXPECT_EQ(faces.addFace("serif", 1), 0);
  EXPECT_EQ(faces.addFace("Arial", 3), 1);
  // A duplicate face name is refused with kNone, unlike in the style sheet, which answers with the
  // RefID already present.
  EXPECT_EQ(faces.addFace("serif", 4), FaceNameTable::kNone);
  EXPECT_EQ(faces.faceIndexOf(1), 3);
  EXPECT_EQ(faces.faceIndexOf(7), FaceNameTable::kNone);
  EXPECT_EQ(faces.idOfFaceIndex(1), 0);
  EXPECT_EQ(faces.idOfFaceIndex(9), FaceNameTable::kNone);

  Bytes bytes = stored(faces);
  NameHashTable names(faces);
  // The face indices follow the names in name order, not in RefID order: Arial's 3 comes before
  // the 1 of serif, although serif was added first.
  Bytes expected = ByteBuilder().add(written_bytes([&](ObjectStream& s) { names.write(s); })).u16(3).u16(1);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(size_of(faces), bytes.size());
  FaceNameTable back;
  ASSERT_TRUE(read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
  EXPECT_EQ(back.faceIndexOf(back.find("Arial")), 3);
  EXPECT_EQ(back.faceIndexOf(back.find("serif")), 1);
}

// One store of each kind, filled, with its stored form, its live count
// after a read, and a fresh store to read into.
struct StoreCase {
  const char* what;
  std::function<std::unique_ptr<PersistentObject>()> fresh;
  // Adds enough to give the form some content; it is also run on stores about to be read into, so
  // that a read has something to replace.
  std::function<void(PersistentObject&)> fill;
  // Each store has its own liveCount(), so the cast to the real type is kept in here and the tests
  // can work through PersistentObject.
  std::function<int(PersistentObject&)> live;
};

std::vector<StoreCase> store_cases() {
  // Builds a case for a store that can be made without arguments. The null pointer passed in only
  // carries the type and is never followed; the name and the fill function are set by the caller
  // afterwards.
  auto typed = [](auto* tag) {
    using Store = std::remove_pointer_t<decltype(tag)>;
    return StoreCase{
        "",
        [] { return std::make_unique<Store>(); },
        [](PersistentObject&) {},
        [](PersistentObject& store) { return static_cast<Store&>(store).liveCount(); },
    };
  };
  std::vector<StoreCase> cases;
  StoreCase rulers = typed(static_cast<RulerStore*>(nullptr));
  rulers.what = "rulers";
  rulers.fill = [](PersistentObject& store) {
    for (int i = 0; i < 3; ++i) {
      auto ruler = std::make_unique<RulerRecord>();
      static_cast<RulerStore&>(store).add(ruler);
    }
    // Leaves a free slot in the middle, so that the cut and whole forms cover a store with a hole.
    static_cast<RulerStore&>(store).remove(1);
  };
  cases.push_back(rulers);
  StoreCase tabs = typed(static_cast<TabListStore*>(nullptr));
  tabs.what = "tab lists";
  tabs.fill = [](PersistentObject& store) {
    auto list = std::make_unique<TabStopList>();
    list->addFromText("10 >20 c.+30");
    static_cast<TabListStore&>(store).add(list);
  };
  cases.push_back(tabs);
  StoreCase affixes = typed(static_cast<AffixStore*>(nullptr));
  affixes.what = "affixes";
  affixes.fill = [](PersistentObject& store) {
    auto record = std::make_unique<AffixRecord>(3);
    record->setPrefix("(");
    record->setSuffix(")");
    static_cast<AffixStore&>(store).add(record);
  };
  cases.push_back(affixes);
  StoreCase items = typed(static_cast<ItemStore*>(nullptr));
  items.what = "items";
  items.fill = [](PersistentObject& store) {
    auto made = item("text", 3);
    static_cast<ItemStore&>(store).add(made);
    // An item without text, so that both forms of an item are written and cut.
    auto bare = item(nullptr, 4);
    static_cast<ItemStore&>(store).add(bare);
  };
  cases.push_back(items);
  cases.push_back(StoreCase{
      "spacing",
      [] { return std::make_unique<SpacingStore>(); },
      [](PersistentObject& store) {
        static_cast<SpacingStore&>(store).addDefault();
        static_cast<SpacingStore&>(store).addDefault();
      },
      [](PersistentObject& store) { return static_cast<SpacingStore&>(store).liveCount(); },
  });
  // Spelled out in full because this store is given a factory, which the construction without
  // arguments in typed() would leave out.
  cases.push_back(StoreCase{
      "rules",
      [] { return std::make_unique<RuleStore>(&TestRule::make); },
      [](PersistentObject& store) {
        auto first = rule(1, "one");
        static_cast<RuleStore&>(store).add(first, 5);
        auto second = rule(2, "two");
        static_cast<RuleStore&>(store).add(second, 6);
      },
      [](PersistentObject& store) { return static_cast<RuleStore&>(store).liveCount(); },
  });
  cases.push_back(StoreCase{
      "style sheet",
      [] { return std::make_unique<StyleSheetStore>(); },
      [](PersistentObject& store) {
        std::unique_ptr<StyleRecord> plain = std::make_unique<StyleRecord>();
        static_cast<StyleSheetStore&>(store).add("P", plain);
        std::unique_ptr<StyleRecord> block = std::make_unique<StyleRecordEx>();
        block->setForegroundName("Adopt Current");
        static_cast<StyleSheetStore&>(store).add("DIV", block);
      },
      [](PersistentObject& store) { return static_cast<StyleSheetStore&>(store).liveCount(); },
  });
  cases.push_back(StoreCase{
      "faces",
      [] { return std::make_unique<FaceNameTable>(); },
      [](PersistentObject& store) {
        static_cast<FaceNameTable&>(store).addFace("serif", 1);
        static_cast<FaceNameTable&>(store).addFace("mono", 2);
      },
      [](PersistentObject& store) { return static_cast<FaceNameTable&>(store).liveCount(); },
  });
  return cases;
}

// A form cut short anywhere is refused and leaves the store empty; the
// whole form reads back to the same bytes.
TEST_F(StyleStoresTest, TruncatedFormsAreRefused) {
  for (const StoreCase& c : store_cases()) {
    std::unique_ptr<PersistentObject> store = c.fresh();
    c.fill(*store);
    Bytes whole = stored(*store);
    // Tries each length from 0 up to one byte short of the whole form; the whole form is read
    // separately after the loop.
    for (size_t n = 0; n < whole.size(); ++n) {
      std::unique_ptr<PersistentObject> back = c.fresh();
      // Filled first, so that a live count of 0 shows the failed read dropped the old contents,
      // not just that a new store was empty.
      c.fill(*back);
      EXPECT_FALSE(read_bytes(Bytes(whole.begin(), whole.begin() + n), [&](ObjectStream& s) { back->read(s); }))
          << c.what << " cut at " << n;
      EXPECT_EQ(c.live(*back), 0) << c.what << " cut at " << n;
    }
    std::unique_ptr<PersistentObject> back = c.fresh();
    ASSERT_TRUE(read_bytes(whole, [&](ObjectStream& s) { back->read(s); })) << c.what;
    EXPECT_EQ(c.live(*back), c.live(*store)) << c.what;
    // The count alone could miss a changed record, so the bytes are compared as well.
    EXPECT_EQ(stored(*back), whole) << c.what;
  }
}

TEST_F(StyleStoresTest, DamagedFormsAreRefused) {
  // The same ten ruler bytes follow each RefID below, so the cases differ only in their counts and
  // RefIDs. In the first one, for example, two slots allow RefIDs 0 and 1, and the form gives 2.
  Bytes ruler = ByteBuilder().u16(0).u16(0).u16(0).u16(0).u16(0xFFFF);
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"a RefID at the slot count", ByteBuilder().u16(2).u32(1).u16(2).add(ruler)},
      {"a live count above the slot count", ByteBuilder().u16(1).u32(2).u16(0).add(ruler).u16(0).add(ruler)},
      {"a RefID given twice", ByteBuilder().u16(3).u32(2).u16(1).add(ruler).u16(1).add(ruler)},
      {"a live count beyond the data", ByteBuilder().u16(0xFFFF).u32(0xFFFF).u16(0).add(ruler)},
  };
  for (const Case& c : cases) {
    RulerStore rulers;
    // One live ruler beforehand makes the checks for emptiness meaningful.
    auto kept = std::make_unique<RulerRecord>();
    rulers.add(kept);
    EXPECT_FALSE(read_bytes(c.bytes, [&](ObjectStream& s) { rulers.read(s); })) << c.what;
    EXPECT_EQ(rulers.liveCount(), 0) << c.what;
    // The slots are gone too, not merely marked free, so a refused read keeps nothing of the
    // claimed slot count.
    EXPECT_EQ(rulers.slots().slotCount(), 0) << c.what;
  }
  // The rule store's slots must agree with their counts.
  RuleStore rules(&TestRule::make);
  // The live count says 2, while 8 bytes of slots hold just one.
  Bytes broken = ByteBuilder().u16(0xFFFF).u16(2).u32(8).u16(0).u32(0).u16(5).u16(5).u32(1).u32(0);
  EXPECT_FALSE(read_bytes(broken, [&](ObjectStream& s) { rules.read(s); }));
  RuleStore no_factory(nullptr);
  // The same bytes with the live count corrected to 1: one slot with style 5, then its rule for
  // element 1 with an empty name.
  Bytes one_rule = ByteBuilder().u16(0xFFFF).u16(1).u32(8).u16(0).u32(0).u16(5).u16(5).u32(1).u32(0);
  // Sound bytes are still refused when the store has no factory, as there is no way to make the
  // rule.
  EXPECT_FALSE(read_bytes(one_rule, [&](ObjectStream& s) { no_factory.read(s); }));
  // Accepted by the very store that refused the form before, so a failed read leaves it fit for
  // another one.
  EXPECT_TRUE(read_bytes(one_rule, [&](ObjectStream& s) { rules.read(s); }));
  EXPECT_EQ(rules.styleOf(0), 5);
}

// Each add with its nth allocation failing ends added, or with the
// out-of-memory failure and the store as it was.
TEST_F(StyleStoresTest, FailedAllocationsLeaveStoresAsTheyWere) {
  struct Adder {
    const char* what;
    std::function<std::unique_ptr<PersistentObject>()> fresh;
    // Gets the store and the number of the round, from which rules and style names are made
    // distinct, and answers with the new RefID.
    std::function<uint16_t(PersistentObject&, int)> add;
  };
  Adder adders[] = {
      {"affixes", [] { return std::make_unique<AffixStore>(); },
       [](PersistentObject& store, int) {
         auto record = std::make_unique<AffixRecord>();
         return static_cast<AffixStore&>(store).add(record);
       }},
      {"spacing", [] { return std::make_unique<SpacingStore>(); },
       [](PersistentObject& store, int) { return static_cast<SpacingStore&>(store).addDefault(); }},
      {"rules", [] { return std::make_unique<RuleStore>(&TestRule::make); },
       [](PersistentObject& store, int i) {
         auto made = rule(i, "r");
         return static_cast<RuleStore&>(store).add(made, static_cast<uint16_t>(i));
       }},
      {"style sheet", [] { return std::make_unique<StyleSheetStore>(); },
       [](PersistentObject& store, int i) {
         std::unique_ptr<StyleRecord> record = std::make_unique<StyleRecord>();
         return static_cast<StyleSheetStore&>(store).add(("name" + std::to_string(i)).c_str(), record);
       }},
  };
  for (const Adder& adder : adders) {
    // Each n begins with a new store and fails the nth allocation of an add. The loop has no fixed
    // end, since the number of allocations an add needs is not known here.
    for (long n = 1;; ++n) {
      std::unique_ptr<PersistentObject> store = adder.fresh();
      bool fired = false;
      // Twenty adds to one store let it grow, so that allocations made only on growth get their
      // turn to fail.
      for (int i = 0; i < 20; ++i) {
        // Taken before the failure is armed, so that writing the form does not use up the count.
        Bytes before = stored(*store);
        // The result is dropped on purpose: the call is there so that the next one tells about
        // this add alone.
        local_alloc_failure_fired();
        set_local_alloc_failure(n);
        uint16_t refid = StyleStore::kNone;
        int failure_kind = -1;
        // True when the add ran to its end. Otherwise the second function runs, notes the kind of
        // the failure and drops it, so that it does not stay pending in the next round.
        bool added = catch_frame([&] { refid = adder.add(*store, i); }, [&] {
          failure_kind = current_failure()->kind();
          set_pending_failure(nullptr);
        });
        // The call stands first because || would skip it once fired is true, and the mark of this
        // round would then go unread.
        fired = local_alloc_failure_fired() || fired;
        // Disarmed before anything else allocates, such as the comparison of stored forms below.
        set_local_alloc_failure(0);
        if (added) {
          EXPECT_NE(refid, StyleStore::kNone) << adder.what;
          continue;
        }
        EXPECT_EQ(failure_kind, AppFail::OutOfMemory) << adder.what << " " << n;
        // After a failure the store must write the same bytes as before, and the loop goes on
        // adding to that same store.
        EXPECT_EQ(stored(*store), before) << adder.what << " " << n;
      }
      // None of the twenty adds reached an nth allocation, so a larger n would find nothing new
      // and this kind of store is done.
      if (!fired) break;
    }
  }
}

}  // namespace
