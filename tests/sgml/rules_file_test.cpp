// Rules files: the writers' output read back into equal tables, the
// header and release-line checks, and damaged files refused without a
// crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/memory.h"
#include "rules_file_fixture.h"
#include "sgml/rules_file_io.h"
#include "sgml_test_host.h"

namespace {

// What one attempt to open a file gave. The failure pointer may point to freed memory, so it is
// good only for comparing; use kind for its type.
struct ReadResult {
  bool ok = false;
  AppFail* failure = nullptr;  // what reached the caller's frame (freed if on the heap)
  int kind = -1;               // its kind
  int alerts = 0;
};

ReadResult readBack(const std::string& path, RulesFileContents& out) {
  // Has to exist before the file is opened, since it collects the alerts counted at the end.
  SgmlTestHost host;  // records alerts
  ReadResult r;
  catch_frame([&] { r.ok = openRulesFile(path.c_str(), out); },
              [&] {
                r.failure = current_failure();
                // Taken inside the handler, while the failure is still current and before the next
                // line clears it.
                r.kind = r.failure ? r.failure->kind() : -1;
                set_pending_failure(nullptr);
              });
  r.alerts = static_cast<int>(host.alerts.size());
  return r;
}

RulesHeader headerOf(const ScratchFile& file) {
  RulesHeader header;
  catch_frame(
      [&] {
        // The range 1 to 1002 takes both the library's types and the editor's. Opening also moves
        // the stream past the release line, so the header is read next. A failure is dropped, and
        // the header returns as far as it was filled.
        std::unique_ptr<FileStream> f(open_versioned_file(file.path().c_str(), "DTD", "3.0", 1, 1002, "80386", true));
        readRulesHeader(*f, false, header);
      },
      [] { set_pending_failure(nullptr); });
  return header;
}

// Rewrites the enciphered header of a written file.
void replaceHeader(const ScratchFile& file, const std::uint8_t* plain) {
  std::string bytes = file.bytes();
  // The release line ends with a NUL, and the header starts on the byte after it.
  std::size_t at = bytes.find('\0') + 1;
  std::uint8_t image[kRulesHeaderSize];
  // The cipher works in place, so it gets a copy and the caller's plain header stays as it was.
  std::memcpy(image, plain, kRulesHeaderSize);
  des_crypt_buffer(image, kRulesHeaderSize, rulesFileKey(), false);
  // The new header has the same length as the old one, so no section moves and the other offsets
  // still hold.
  bytes.replace(at, kRulesHeaderSize, reinterpret_cast<const char*>(image), kRulesHeaderSize);
  file.setBytes(bytes);
}

// A file cut inside its release line fails the versioned-header check
// (the opener reports it); anything later is "not valid".
void expectRefused(const ScratchFile& file, const std::string& why, bool beforeHeader = false) {
  RulesFileContents back;
  ReadResult r = readBack(file.path(), back);
  EXPECT_FALSE(r.ok) << why;
  if (beforeHeader) {
    // Here it is enough that some failure arrived; the check against cancel_failure below is for
    // damage found after the release line.
    EXPECT_NE(r.failure, nullptr) << why;
    return;
  }
  EXPECT_EQ(r.failure, &cancel_failure()) << why;  // silent: the alert was the report
  EXPECT_EQ(r.alerts, 1) << why;
}

}  // namespace

TEST(RulesFile, WrittenTablesReadBackEqual) {
  SampleRules rules;
  ScratchFile file("roundtrip");
  writeSample(rules, file);
  RulesFileContents back;
  ReadResult r = readBack(file.path(), back);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.alerts, 0);
  EXPECT_EQ(back.identifier.block(), rules.identifier.block());
  EXPECT_TRUE(back.identifier.equals(rules.identifier));
  EXPECT_STREQ(back.identifier.docTypeName(), "HTML");
  EXPECT_STREQ(back.identifier.fileName(), "sample.qvr");
  EXPECT_EQ(back.declaration.record(), rules.declaration.record());
  EXPECT_EQ(back.declaration.strings(), rules.declaration.strings());
  ASSERT_NE(back.declaration.text(), nullptr);
  EXPECT_EQ(*back.declaration.text(), *rules.declaration.text());
  ElementSection expected = rules.elements;
  // The kAttrEditMarks bits do not survive the trip through the file, so they are cleared in the
  // expected copy as well.
  for (AttributeDefinition& a : expected.attributes) a.flags &= static_cast<std::uint8_t>(~kAttrEditMarks);
  EXPECT_EQ(back.elements, expected);
  ASSERT_EQ(back.notations.count(), 2);
  EXPECT_STREQ(back.notations.nameAt(0), "GIF");
  EXPECT_STREQ(back.notations.systemId(0), "gif.exe");
  EXPECT_STREQ(back.notations.publicId(0), "-//Sample//NOTATION GIF//EN");
  EXPECT_TRUE(back.notations.isDefined(0));
  EXPECT_TRUE(back.notations.isUndefined(1));
  EXPECT_TRUE(back.parameterEntities.contains("coreattrs"));
  EXPECT_FALSE(back.parameterEntities.contains("missing"));
  ASSERT_EQ(back.entitySets.usedCount(), 2);
  EXPECT_STREQ(back.entitySets.nameAt(0), "ISO Latin 1");
  EXPECT_STREQ(back.entitySets.fileNameAt(1), file.path().c_str());
  // Opening the rules file records only a set's name and file; the table itself is read by the
  // first acquire, so the scratch file must still be there at that point.
  EXPECT_FALSE(back.entitySets.isLoaded(1));
  EntitySetTable* symbols = back.entitySets.acquire(1);
  ASSERT_NE(symbols, nullptr);
  std::uint16_t logo = symbols->indexOf("logo");
  // indexOf answers 0xFFFF for a name that is not in the table.
  ASSERT_NE(logo, 0xFFFF);
  EXPECT_EQ(symbols->kind(logo), 3);
  EXPECT_STREQ(symbols->text(logo, 1), "logo.gif");
  EXPECT_STREQ(symbols->text(logo, 3), "extra");
  back.entitySets.release(1);  // use count 1 -> 0, still loaded
  EXPECT_TRUE(back.entitySets.isLoaded(1));
  back.entitySets.releaseAll();  // at use count 0 the table goes
  EXPECT_FALSE(back.entitySets.isLoaded(1));
}

TEST(RulesFile, EmptyTablesAndNoDeclarationText) {
  // A source with only an identifier names no tables at all, and must still give a file that opens
  // as empty tables.
  RulesFileSource source;
  const std::uint32_t numbers[5] = {};
  source.identifier = RulesIdentifier(numbers, "X", "", "", "x.qvr");
  ScratchFile file("empty");
  ASSERT_TRUE(catch_frame([&] { writeRulesFile(file.path().c_str(), source); }, [] { set_pending_failure(nullptr); }));
  RulesFileContents back;
  ASSERT_TRUE(readBack(file.path(), back).ok);
  // Offset 0 marks a section that is not in the file.
  EXPECT_EQ(headerOf(file).offset(RulesSection::DeclarationText), 0u);
  EXPECT_EQ(back.declaration.text(), nullptr);
  EXPECT_TRUE(back.elements.elements.empty());
  EXPECT_EQ(back.entitySets.usedCount(), 0);
  EXPECT_EQ(back.notations.count(), 0);
}

// What the writer writes the reader takes back: an identifier never set,
// one with its texts; a block cut inside its numbers is refused.
TEST(RulesIdentifier, ReadsBackWhatItWrote) {
  const std::uint32_t numbers[5] = {1, 2, 3, 4, 5};
  // Writes the bytes under the same path the caller's own scratch file uses, and removes it on
  // return. That does no harm, because file.bytes() has already been copied into the argument.
  auto read_back = [&](const std::string& bytes, RulesIdentifier& back) {
    ScratchFile file("identifier");
    file.setBytes(bytes);
    FileStream in(file.path().c_str(), ObjectStream::ReadBinary);
    return catch_frame([&] { back.read(in); }, [] { set_pending_failure(nullptr); });
  };
  for (const RulesIdentifier& written : {RulesIdentifier(), RulesIdentifier(numbers, "HTML", "-//P", "s.dtd", "f.qvr")}) {
    ScratchFile file("identifier");
    {
      // The inner block closes the stream, so that everything is in the file before its bytes are
      // read.
      FileStream out(file.path().c_str(), ObjectStream::CreateUpdateBinary);
      RulesIdentifier(written).write(out);
    }
    // Starts with other values, so equality shows that reading replaced all of them, even by an
    // unset identifier.
    RulesIdentifier back(numbers, "stale", "", "", "");
    EXPECT_TRUE(read_back(file.bytes(), back));
    EXPECT_EQ(back.block(), written.block());
  }
  RulesIdentifier back;
  // The length word says 8, but the five numbers alone need 20 bytes. The literal is in two pieces
  // because "\0" followed by the digit 1 would be read as one octal escape, and the size is given
  // because the text contains NULs.
  EXPECT_FALSE(read_back(std::string("\x08\0\0\0" "12345678", 12), back));
}

// An offset may go up to 0x0FFFFFFF and may be 0. Words 7 and 15 are reserved and must be 0.
TEST(RulesHeader, ValidityOfOffsetsAndReservedWords) {
  struct Case {
    int word;
    std::uint32_t value;
    bool valid;
  } cases[] = {
      {0, 0x0FFFFFFF, true}, {0, 0x10000000, false}, {6, 0x10000000, false},
      {3, 0, true},          {7, 1, false},          {15, 0x80000000, false},
  };
  for (const Case& c : cases) {
    RulesHeader h;
    // Starts from a header that would pass, so the one word replaced below decides the result.
    for (int i = 0; i < kRulesSectionCount; ++i) h.words[i] = 100u + i;
    h.words[c.word] = c.value;
    std::uint8_t image[kRulesHeaderSize];
    h.encode(image);
    EXPECT_EQ(checkRulesHeader(image), c.valid) << c.word << " " << c.value;
  }
}

TEST(RulesHeader, InvalidHeaderIsReportedOnceAndRefused) {
  SampleRules rules;
  ScratchFile file("badheader");
  writeSample(rules, file);
  RulesHeader h = headerOf(file);
  for (int variant = 0; variant < 2; ++variant) {
    // Each variant starts again from the good header, so the second is refused for its offset
    // alone and not for the reserved word of the first.
    RulesHeader bad = h;
    if (variant == 0) bad.words[7] = 1;                     // a reserved word set
    if (variant == 1) bad.setOffset(RulesSection::Elements, 0x10000000);  // offset out of range
    std::uint8_t plain[kRulesHeaderSize];
    bad.encode(plain);
    replaceHeader(file, plain);
    RulesFileContents back;
    ReadResult r = readBack(file.path(), back);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, &cancel_failure());
    EXPECT_EQ(r.alerts, 1);
  }
}

TEST(RulesHeader, SectionOffsetOutsideTheFileIsRefused) {
  SampleRules rules;
  ScratchFile file("farsection");
  writeSample(rules, file);
  RulesHeader h = headerOf(file);
  // Below 0x10000000, so the header check lets it through and the refusal has to come from reading
  // the section itself.
  h.setOffset(RulesSection::Notations, 0x0FFFFFF0);  // valid word, beyond the end
  std::uint8_t plain[kRulesHeaderSize];
  h.encode(plain);
  replaceHeader(file, plain);
  expectRefused(file, "notations beyond the end");
}

// Each line is tried by two readers. The editor's opener takes types 1001 to 1002, even with the
// version "9.9"; the library's reader refuses those types with 195, another platform with 196, and
// a line without the "//" separators with 194.
TEST(RulesReleaseLine, EditorAndLibraryAcceptTheirTypes) {
  struct Case {
    const char* line;
    bool editor;
    int libraryError;  // 0: accepted
  } cases[] = {
      {"3.0//1002//80386", true, 195}, {"3.0//2//80386", false, 0},  {"9.9//1001//80386", true, 195},
      {"3.0//1//80386", false, 0},     {"3.0//2//68000", false, 196}, {"3.0-2-80386", false, 194},
  };
  for (const Case& c : cases) {
    ScratchFile file("release");
    // The NUL ends the release line; the zero bytes after it stand where the header would be.
    file.setBytes(std::string("<!NV DTD>") + c.line + std::string(1, '\0') + std::string(64, '\0'));
    bool editor = catch_frame(
        [&] { delete open_versioned_file(file.path().c_str(), "DTD", "3.0", 1001, 1002, "80386", true); },
        [] { set_pending_failure(nullptr); });
    EXPECT_EQ(editor, c.editor) << c.line;
    SgmlTestHost host(true, kFilterReport);
    FileStream stream(file.path().c_str(), ObjectStream::ReadBinary);
    bool accepted = false;
    host.run([&] { accepted = readReleaseLine(stream, file.path().c_str(), true); });
    EXPECT_EQ(accepted, c.libraryError == 0) << c.line;
    if (c.libraryError) {
      ASSERT_EQ(host.errors.size(), 1u) << c.line;
      EXPECT_EQ(host.errors[0], c.libraryError) << c.line;
    }
  }
}

TEST(RulesReleaseLine, WrongTagAndOverlongLine) {
  ScratchFile file("tag");
  file.setBytes(std::string("<!NV STS>3.0//2//80386") + std::string(1, '\0'));
  SgmlTestHost host(true, kFilterReport);
  {
    FileStream stream(file.path().c_str(), ObjectStream::ReadBinary);
    host.run([&] { EXPECT_FALSE(readReleaseLine(stream, "x", true)); });
  }
  // 200 digits and no NUL: the reader must give up on a line that does not end, with error 194.
  file.setBytes("<!NV DTD>" + std::string(200, '3'));
  {
    FileStream stream(file.path().c_str(), ObjectStream::ReadBinary);
    host.run([&] { EXPECT_FALSE(readReleaseLine(stream, "x", true)); });
    FileStream quiet(file.path().c_str(), ObjectStream::ReadBinary);
    // With false as the last argument the same refusal is silent, which is why only two errors are
    // expected at the end.
    EXPECT_FALSE(readReleaseLine(quiet, "x", false));
  }
  EXPECT_EQ(host.errors, (std::vector<int>{193, 194}));
}

TEST(RulesFile, TruncatedAtEachSectionBoundaryIsRefused) {
  SampleRules rules;
  ScratchFile file("truncated");
  writeSample(rules, file);
  std::string whole = file.bytes();
  RulesHeader h = headerOf(file);
  // Cuts fall at the start of each section, four bytes into it, at every 37th byte of the file,
  // and one byte before its end.
  std::vector<std::size_t> cuts;
  for (int i = 0; i < kRulesSectionCount; ++i)
    if (h.words[i]) {
      cuts.push_back(h.words[i]);
      cuts.push_back(h.words[i] + 4);
    }
  for (std::size_t cut = 0; cut < whole.size(); cut += 37) cuts.push_back(cut);
  cuts.push_back(whole.size() - 1);
  for (std::size_t cut : cuts) {
    // A cut at or past the end would leave the file whole, and a whole file is not refused.
    if (cut >= whole.size()) continue;
    file.setBytes(whole.substr(0, cut));
    expectRefused(file, "cut at " + std::to_string(cut), cut < whole.find('\0') + 1);
  }
}

TEST(RulesFile, CorruptedIndexesAreRefused) {
  SampleRules rules;
  ScratchFile file("corrupt");
  writeSample(rules, file);
  std::string whole = file.bytes();
  std::uint32_t elements = headerOf(file).offset(RulesSection::Elements);
  // Reads a number at a position counted from the start of the file. The words at the head of the
  // elements section are such positions, each pointing at a block that begins with a four-byte
  // length, hence the + 4 below.
  auto word = [&](std::uint32_t at) {
    return static_cast<std::uint32_t>(rules_io::loadLong(reinterpret_cast<const unsigned char*>(whole.data()) + at));
  };
  // An element record takes 20 bytes, so the patches reach P, index 4, at 80. Its first attribute
  // is at 80 + 12: with the value 1 and a count of 2 it would need attributes 1 and 2, but only 0
  // and 1 exist.
  std::uint32_t clist = word(elements + 28) + 4;   // first element record
  // A transition takes four bytes, the tag and then the target. The sample has ten states, so
  // target 40 leads nowhere, and 3 * 4 reaches the tag group entry of state 3.
  std::uint32_t dtran = word(elements + 40) + 4;   // first transition
  std::uint32_t adlist = word(elements + 4) + 4;   // first attribute definition
  std::uint32_t incl = word(elements + 12) + 4;    // inclusions
  std::uint32_t declRecord = word(headerOf(file).offset(RulesSection::SgmlDec)) + 4;
  std::uint32_t gentities = headerOf(file).offset(RulesSection::GEntities);
  struct Patch {
    const char* what;
    std::uint32_t at;
    std::int16_t value;
  } patches[] = {
      {"first attribute past the table", clist + 4 * 20 + 12, 1},  // P: 2 attributes from 1
      {"attribute count past the table", clist + 4 * 20 + 14, 3},
      {"content model start", clist + 3 * 20 + 4, 99},
      {"inclusion list index", clist + 2 * 20 + 8, 5},
      {"transition tag", dtran, 77},
      {"transition target", dtran + 2, 40},
      {"tag group", dtran + 3 * 4, -30},
      {"attribute name offset", adlist, 0x7000},
      {"inclusion list sentinel", incl + 2, 2},
      {"declaration naming string offset", declRecord + 144, 0x7000},
      {"declaration record block length", declRecord - 4, 273},
      {"entity set name length", gentities + 2, 0x7FFF},
      {"entity set name without its NUL", gentities + 2, 3},  // "ISO Latin 1" is 12 with the NUL
  };
  for (const Patch& p : patches) {
    // Each patch goes into a fresh copy, so one case fails for its own damage only.
    std::string bad = whole;
    rules_io::storeShort(reinterpret_cast<unsigned char*>(bad.data()) + p.at, p.value);
    file.setBytes(bad);
    expectRefused(file, p.what);
  }
}

TEST(RulesFile, LibraryLoaderReportsAndAbandons) {
  SampleRules rules;
  ScratchFile library("library");
  writeSample(rules, library, false, 1);
  {
    SgmlTestHost host;
    RulesFileContents back;
    bool loaded = false;
    // run() answers whether the parse went through to its end, and loaded is the loader's own
    // answer; a good file needs both to be true.
    EXPECT_TRUE(host.run([&] { loaded = loadRulesFileForParser(library.path().c_str(), back); }));
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(back.elements.elements.size(), 5u);
  }
  std::string bytes = library.bytes();
  // Ten bytes short, so the file still begins correctly and the loader meets the damage only
  // further on.
  library.setBytes(bytes.substr(0, bytes.size() - 10));
  SgmlTestHost host;  // the default filter answer abandons the parse
  RulesFileContents back;
  EXPECT_FALSE(host.run([&] { loadRulesFileForParser(library.path().c_str(), back); }));
  EXPECT_EQ(host.errors, (std::vector<int>{195}));
}

TEST(RulesFile, WritersRefuseTablesThatOverflowTheirFields) {
  SampleRules rules;
  // 0x8001 is 32769 elements, one more than signed 16-bit indexes from 0 to 32767 can number.
  rules.elements.elements.resize(0x8001, rules.elements.elements[1]);
  ScratchFile file("overflow");
  RulesFileSource source = rules.source();
  bool written = catch_frame([&] { writeRulesFile(file.path().c_str(), source); },
                             [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(written);
  // A name of 70000 characters is longer than an unsigned 16-bit length can tell, the largest
  // being 65535.
  std::vector<std::pair<std::string, EntitySetTable*>> sets(1, {std::string(70000, 'x'), &rules.latin});
  FileStream out(file.path().c_str(), ObjectStream::CreateUpdateBinary);
  EXPECT_FALSE(catch_frame([&] { EntitySetList::writeSection(out, sets); }, [] { set_pending_failure(nullptr); }));
  EXPECT_EQ(out.tell(), 0);  // refused before writing
}

// A new space holds one NUL, so the empty string is at 0 and adding it costs nothing. "ab" goes to
// 1 and brings the length to 4. Inserting "xy" at 0 moves the rest up by three, so "ab" is then at
// 4 and the length is 7, the first offset outside.
TEST(StringSpace, AddInsertAndStoredChecks) {
  StringSpace s;
  EXPECT_EQ(s.add(""), 0u);
  EXPECT_EQ(s.usedLength(), 1u);
  EXPECT_EQ(s.add("ab"), 1u);
  EXPECT_EQ(s.usedLength(), 4u);
  s.insert(0, "xy");
  EXPECT_STREQ(s.at(0), "xy");
  EXPECT_STREQ(s.at(4), "ab");
  EXPECT_TRUE(s.holdsStrings(0, 3));
  EXPECT_FALSE(s.holdsStrings(4, 2));
  EXPECT_FALSE(s.contains(7));
  ScratchFile file("space");
  // Three blocks, each a four-byte length and its bytes: "ab" with its NUL, "ab" without it, and
  // an empty one, 17 bytes in all.
  file.setBytes(std::string("\x03\0\0\0ab\0\x02\0\0\0ab\0\0\0\0", 17));
  FileStream in(file.path().c_str(), ObjectStream::ReadBinary);
  StringSpace good, bad, empty;
  EXPECT_TRUE(catch_frame([&] { good.read(in); }, [] { set_pending_failure(nullptr); }));
  EXPECT_STREQ(good.at(0), "ab");
  // The refused block must still be consumed whole, or the next read would not start at the third
  // block's length. The space itself is left as a new one.
  EXPECT_FALSE(catch_frame([&] { bad.read(in); }, [] { set_pending_failure(nullptr); }));  // no final NUL
  EXPECT_EQ(bad.usedLength(), 1u);
  EXPECT_TRUE(catch_frame([&] { empty.read(in); }, [] { set_pending_failure(nullptr); }));
  EXPECT_EQ(empty.usedLength(), 1u);  // an empty block reads as a new space
}

TEST(EntitySetTable, AddsKeepNamesUniqueAndTextsNull) {
  EntitySetTable t;
  std::uint16_t a = t.addEntity("amp", 7, "&#38;", nullptr);
  EXPECT_NE(a, 0xFFFF);
  // A name is refused the second time even with another kind and text.
  EXPECT_EQ(t.addEntity("amp", 6, "x", nullptr), 0xFFFF);
  EXPECT_EQ(t.texts().length(), 7u);  // leading NUL + "&#38;" NUL; the refused add stored nothing
  // A name added alone has kind 0, and its text offset is 0, the empty string at the start of the
  // space, so text() gives "" and not null.
  std::uint16_t n = t.addName("nbsp");
  EXPECT_EQ(t.kind(n), 0);
  EXPECT_STREQ(t.text(n, 0), "");
  EXPECT_EQ(t.textOffset(n, 0), 0);
}

TEST(RulesFile, WriterRefusesSectionsTheReaderWouldRefuse) {
  SampleRules rules;
  // The sample's states are numbered 0 to 9, so the writer itself must notice the bad target and
  // fail.
  rules.elements.transitions[0].target = 50;  // no such state
  ScratchFile file("inconsistent");
  RulesFileSource source = rules.source();
  EXPECT_FALSE(catch_frame([&] { writeRulesFile(file.path().c_str(), source); }, [] { set_pending_failure(nullptr); }));
}

// Makes the first allocation fail, then the second, and so on, reading the same file each time.
// The loop ends with the first attempt in which no failure was reached, since every allocation has
// then had its turn.
TEST(RulesFile, EveryFailedAllocationEndsInTheTablesOrOutOfMemory) {
  SampleRules rules;
  ScratchFile file("allocation");
  writeSample(rules, file);
  long n = 1;
  for (;; ++n) {
    RulesFileContents back;
    set_local_alloc_failure(n);
    ReadResult r = readBack(file.path(), back);
    // Asked before the failure is switched off on the next line, which also keeps it from hitting
    // the checks below.
    bool fired = local_alloc_failure_fired();
    set_local_alloc_failure(0);
    // A read may succeed although an allocation failed, but then the tables must be complete.
    if (r.ok) {
      EXPECT_EQ(back.elements.elements.size(), rules.elements.elements.size()) << n;
      EXPECT_EQ(back.entitySets.usedCount(), 2) << n;
    } else {
      EXPECT_EQ(r.kind, AppFail::OutOfMemory) << n;  // never "not valid"
      EXPECT_EQ(r.alerts, 0) << n;
    }
    if (!fired) break;
  }
  // n is the attempt without a failure, so at least five earlier attempts did hit one.
  EXPECT_GT(n, 5);  // the loop reached the tables' allocations
}
