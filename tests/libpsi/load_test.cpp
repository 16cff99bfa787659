// Loading files, enciphered scripts, ports and memory files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "libnvlocal/rc_init.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/psicrypt.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"
#include "tests/libpsi/psi_fixture.h"

namespace {

using psi_test::eval;

// Loads scripts written at run time, plain and enciphered, and checks the scramble settings, the
// string and file ports and the memory file below them. Each test starts the interpreter through
// the fixture, makes its files and loads or opens them. TearDown removes the paths listed in
// files_, so a test that creates a file without write_file has to add the path itself.
class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override { psi_test::start(); }
  void TearDown() override {
    for (const std::string& f : files_) std::remove(f.c_str());
  }
  std::string write_file(const std::string& name, const std::string& content) {
    std::string path = psi_test::path_for(name);
    // Binary mode keeps CR LF and control characters as given. The temporary stream closes at the
    // end of the statement, so the file is complete before it is loaded.
    std::ofstream(path, std::ios::binary) << content;
    files_.push_back(path);
    return path;
  }
  std::vector<std::string> files_;
};

TEST_F(LoadTest, FirstLineStartingWithHashBangIsSkipped) {
  std::string path = write_file("bang.scm", "#!/usr/bin/psi -x\r\n(define loaded-bang 7)\r\n");
  EXPECT_NE(psi_load(path.c_str(), false), BAD);
  EXPECT_EQ(eval("loaded-bang"), "7");
}

TEST_F(LoadTest, LoadStopsAtTheFirstFailure) {
  std::string path = write_file("third.scm", "(define l-one 1)\n(define l-two 2)\n(car '())\n(define l-four 4)\n");
  EXPECT_EQ(psi_load(path.c_str(), false), BAD);
  EXPECT_EQ(psi_test::error_symbol(), "INVARGS");
  EXPECT_EQ(psi_test::written(cadr(error_location())), "(\"" + path + "\" . 3)");
  EXPECT_EQ(eval("l-two"), "2");
  psi_test::SuppressHandler quiet;
  EXPECT_EQ(eval("l-four"), "BAD:UNBOUNDVAR");
}

TEST_F(LoadTest, LoadedLiteralsAreReadOnly) {
  std::string path = write_file("ro.scm", "(define ro-list '(1 2))\n");
  psi_load(path.c_str(), false);
  psi_test::SuppressHandler quiet;
  EXPECT_EQ(eval("(set-car! ro-list 5)"), "BAD:READONLY");
  EXPECT_EQ(eval("ro-list"), "(1 2)");
}

TEST_F(LoadTest, SourceReferencesNameInternalClosures) {
  // The switch acts on the forms that follow it in the same file, so one load gives both kinds of
  // closure: helper keeps its name in the first and prints bare in the second.
  std::string path = write_file("refs.scm",
                                "(include-source-references #t)\n"
                                "(define (outer-ref) (define (helper) 1) helper)\n"
                                "(include-source-references #f)\n"
                                "(define (outer-plain) (define (helper) 1) helper)\n");
  EXPECT_NE(psi_load(path.c_str(), false), BAD);
  EXPECT_EQ(eval("(outer-ref)"), "#<procedure helper>");
  EXPECT_EQ(eval("(outer-plain)"), "#<procedure>");
}

TEST_F(LoadTest, HeapDumpListsCells) {
  Cell* port = mopen("", 0, CellType::OutputString);
  GC_BEGIN;
  protect(port);
  dump_heap(port);
  // The text is a malloc'd copy owned by the caller, so it is copied into a std::string and freed
  // before the checks.
  char* text = mfile_to_string(port_mfile(port));
  std::string dump(text);
  std::free(text);
  EXPECT_NE(dump.find("segment_start"), std::string::npos);
  EXPECT_NE(dump.find("pair"), std::string::npos);
  EXPECT_NE(dump.find("[opaque]"), std::string::npos);
}

TEST_F(LoadTest, ControlZEndsTheFile) {
  // The hex escape ends at the parenthesis, which is no hex digit, so exactly one 0x1A byte stands
  // between the two definitions.
  std::string path = write_file("ctrlz.scm", std::string("(define before-z 1)\n\x1A(define after-z 2)\n"));
  EXPECT_NE(psi_load(path.c_str(), false), BAD);
  EXPECT_EQ(eval("before-z"), "1");
  psi_test::SuppressHandler quiet;
  EXPECT_EQ(eval("after-z"), "BAD:UNBOUNDVAR");
}

TEST_F(LoadTest, MissingFileIsCantopen) {
  EXPECT_EQ(psi_load("/nonexistent/dir/file.scm", false), BAD);
  EXPECT_EQ(psi_test::written(current_error_report()),
            "(CANTOPEN \"psi\" \"load\" \"/nonexistent/dir/file.scm\" \"No such file or directory\")");
}

// Writes the header first and then passes each byte through psicrypt_putc. psicrypt_close still
// takes the FILE, so it has to come before fclose.
std::string encipher(const std::string& path, const char* label, uint32_t id, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (label) {
    psicrypt_write_header(f, label, id);
  } else {
    // The label-less form: same key derivation without the label.
    psicrypt_write_header(f, "", id);
  }
  for (unsigned char c : text) psicrypt_putc(c, f);
  psicrypt_close(f);
  std::fclose(f);
  return path;
}

TEST_F(LoadTest, EncipheredScriptRoundTrip) {
  std::string text = "(define secret-value (* 6 7))\n";
  std::string path = psi_test::path_for("secret.scm");
  files_.push_back(path);
  encipher(path, "label text", 0x12345678, text);
  std::ifstream in(path, std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Plain char may be signed, and 0xC0 would then compare as -64 without the cast.
  EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0xC0);
  EXPECT_EQ(raw.find("secret-value"), std::string::npos);

  FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_EQ(psicrypt_open(f), 0x12345678u);
  std::string back;
  for (int c = psicrypt_getc(f); c >= 0; c = psicrypt_getc(f)) {
    back += static_cast<char>(c);
    if (back.size() == 3) {  // push-back does not advance the key
      // This happens once, after the third byte. If the second read moved the key on, the bytes
      // from the fourth on would come out wrong and back would differ from text.
      psicrypt_ungetc(c, f);
      EXPECT_EQ(psicrypt_getc(f), c);
    }
  }
  psicrypt_close(f);
  std::fclose(f);
  EXPECT_EQ(back, text);

  EXPECT_NE(psi_load(path.c_str(), false), BAD);
  EXPECT_EQ(eval("secret-value"), "42");
}

TEST_F(LoadTest, EncipheredLabelLessHeaderAndZeroIdentifier) {
  // 0xDE form written by hand: key pairs A^B=0x12, E^F=0x34, zero salt.
  const ScrambleConstants k = scramble_constants();
  std::string header = {static_cast<char>(0xC0), static_cast<char>(0xDE), 0x10, 0x02, 0, 0, 0, 0};
  uint8_t mask = k.mask_start;
  // One doubling, modulo 256, for each of the four zero salt bytes.
  for (int i = 0; i < 4; ++i) mask = static_cast<uint8_t>(mask * 2);
  for (int i = 0; i < 4; ++i) {  // identifier 0 stored masked
    // Masking a zero byte gives the mask itself. The next mask depends on the stored byte: 0x50
    // would be followed by 0x50 ^ 0xA0 = 0xF0.
    uint8_t stored = mask;
    header += static_cast<char>(stored);
    mask = static_cast<uint8_t>(stored ^ (mask * 2));
  }
  header += static_cast<char>(0x30);
  header += static_cast<char>(0x04);
  // The header's pairs give 0x10 ^ 0x02 = 0x12 as the high byte and 0x30 ^ 0x04 = 0x34 as the low
  // byte.
  uint16_t key = 0x1234;
  std::string body = "(define plain-de 5)";
  bool high = false;
  // The key advances after its low byte is used, so the high byte comes from the next key. The
  // first character is 0x28 ^ 0x34 = 0x1C; the second uses the high byte of the advanced key and
  // the third that key's low byte.
  for (unsigned char c : body) {
    uint8_t kb;
    if (high) {
      kb = static_cast<uint8_t>(key >> 8);
      high = false;
    } else {
      kb = static_cast<uint8_t>(key & 0xFF);
      key = static_cast<uint16_t>(key * k.multiplier + k.addend);
      high = true;
    }
    header += static_cast<char>(c ^ kb);
  }
  std::string path = write_file("de.scm", header);
  FILE* f = std::fopen(path.c_str(), "rb");
  // Zero is the answer for a plain file, so an enciphered file with identifier 0 needs a different
  // one.
  EXPECT_EQ(psicrypt_open(f), 0xFFFFFFFFu);  // identifier 0 reads as all ones
  psicrypt_close(f);
  std::fclose(f);
  EXPECT_NE(psi_load(path.c_str(), false), BAD);
  EXPECT_EQ(eval("plain-de"), "5");
}

TEST_F(LoadTest, ScrambleConstantsComeFromSettings) {
  ScrambleConstants defaults = scramble_constants();
  setenv("script_scramble_multiplier", "0x1234", 1);
  setenv("script_scramble_mask", "999", 1);  // out of range: the default
  EXPECT_EQ(scramble_constants().multiplier, defaults.multiplier);  // no configuration yet
  char program[] = "psi_test";
  char* argv[] = {program, nullptr};
  int argc = 1;
  init_configuration("psi_test", argc, argv);
  // Taken while the configuration exists. It and the environment variables are then removed again,
  // so later tests see the defaults.
  ScrambleConstants c = scramble_constants();
  reset_configuration();
  unsetenv("script_scramble_multiplier");
  unsetenv("script_scramble_mask");
  EXPECT_EQ(c.multiplier, 0x1234);
  EXPECT_EQ(c.addend, defaults.addend);
  EXPECT_EQ(c.mask_start, defaults.mask_start);
}

TEST_F(LoadTest, FileStartingWithC0ButNoFormIsPlain) {
  std::string path = write_file("c0.bin", "\xC0\x41rest");
  FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_EQ(psicrypt_open(f), 0u);
  // The look at the first bytes must not consume them: reading starts again at the beginning of
  // the file.
  EXPECT_EQ(std::fgetc(f), 0xC0);
  std::fclose(f);
}

TEST_F(LoadTest, MemoryFileChunks) {
  MemFile* m = mfile_new();
  // 120 bytes fill the first chunk exactly; only the next byte brings a second one.
  for (int i = 0; i < 120; ++i) mfile_putc(m, 'a');
  EXPECT_EQ(mfile_chunk_count(m), 1);
  mfile_putc(m, 'b');
  EXPECT_EQ(mfile_chunk_count(m), 2);
  EXPECT_EQ(mfile_length(m), 121);
  mfile_rewind(m);
  std::string back;
  for (int c = mfile_getc(m); c >= 0; c = mfile_getc(m)) back += static_cast<char>(c);
  EXPECT_EQ(back, std::string(120, 'a') + "b");
  EXPECT_TRUE(mfile_is_exhausted(m));
  // A reset empties the file but keeps one chunk, ready for writing.
  mfile_reset(m);
  EXPECT_EQ(mfile_length(m), 0);
  EXPECT_EQ(mfile_chunk_count(m), 1);
  mfile_free(m);
}

TEST_F(LoadTest, StringPorts) {
  Cell* empty = mopen("", 0, CellType::InputString);
  EXPECT_EQ(port_getc(empty), -1);
  EXPECT_EQ(port_close(empty), 1);
  // Closing twice is allowed; the answer tells whether this call did the closing.
  EXPECT_EQ(port_close(empty), 0);
  EXPECT_EQ(port_getc(user_input_port), -1);
  Cell* out = mopen("", 0, CellType::OutputString);
  GC_BEGIN;
  protect(out);
  // The string carries its length, so the zero byte in the middle is written like any other and
  // the count is 3, not 1.
  port_write_string(make_string_n("a\0b", 3), out);
  EXPECT_EQ(mfile_length(port_mfile(out)), 3);
}

TEST_F(LoadTest, FilePortModes) {
  std::string path = write_file("modes.txt", "x");
  Cell* name = make_cstring(path.c_str());
  GC_BEGIN;
  // The name is used for several opens, and each may allocate cells, so it stays protected
  // throughout.
  protect(name);
  Cell* io = port_open(name, "r+");
  ASSERT_NE(io, Pnil);
  EXPECT_TRUE(is(io, CellType::IoPort));
  port_close(io);
  // An unknown mode is answered with the empty list, not with a port.
  EXPECT_EQ(port_open(name, "x"), Pnil);
  Cell* in = port_open(name, "r");
  EXPECT_TRUE(is(in, CellType::InputPort));
  EXPECT_EQ(port_getc(in), 'x');
  port_close(in);
}

}  // namespace
