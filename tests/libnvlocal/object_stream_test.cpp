/*
 * Checks the binary form that an object stream gives to headers, numbers, strings and objects, and
 * that reading brings the same values back. The writing tests fill a stream inside a callback and
 * compare the bytes it produced, while the reading tests go through scratch files. Stored numbers
 * carry no type mark, so a reader must ask for the same widths in the same order as the writer.
 * Small subclasses of the stream, object and codec types record calls, which shows how a copy is
 * split and when a codec steps in.
 */
#include "libnvlocal/object_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libnvlocal/file_stream.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/object_stream_codec.h"
#include "libnvlocal/persistent_object.h"
#include "stream_test_util.h"

using namespace stream_test;

namespace {

struct ObjectStreamTest : FailureStateGuard {};

TEST_F(ObjectStreamTest, HeaderIsTagReleaseVersionNameAndOneNul) {
  Bytes bytes = written_bytes("header.bin", [](ObjectStream& s) {
    s.writeHeader("STS", "2.1", 3, "80386");
  });
  std::string expected = "<!NV STS>2.1//3//80386";
  // The NUL is pushed separately because a std::string built from a literal stops at the first
  // NUL.
  expected.push_back('\0');
  EXPECT_EQ(bytes, bytes_of(expected));
}

// Each value kind's stored form: width and little-endian bytes.
TEST_F(ObjectStreamTest, EveryValueKindHasItsStoredForm) {
  Bytes bytes = written_bytes("values.bin", [](ObjectStream& s) {
    // The casts pick the overload and with it the stored width. A long takes four bytes even where
    // it has eight in memory, so -2 becomes FE FF FF FF. The double -2.5 has the bits
    // C004000000000000 and therefore ends in 04 C0.
    s.put('A')
        .put(static_cast<unsigned char>(0xFE))
        .put(static_cast<short>(-2))
        .put(static_cast<unsigned short>(0xFFFF))
        .put(static_cast<long>(-2))
        .put(static_cast<unsigned long>(0x01020304))
        .put(static_cast<int>(0x11223344))
        .put(static_cast<unsigned int>(0xA1B2C3D4))
        .put(1.0f)
        .put(-2.5);
  });
  Bytes expected = {'A',  0xFE, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF,
                    0x04, 0x03, 0x02, 0x01, 0x44, 0x33, 0x22, 0x11, 0xD4, 0xC3,
                    0xB2, 0xA1, 0x00, 0x00, 0x80, 0x3F, 0,    0,    0,    0,
                    0,    0,    0x04, 0xC0};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.size(), 1u + 1 + 2 + 2 + 4 + 4 + 4 + 4 + 4 + 8);
}

TEST_F(ObjectStreamTest, ValuesRoundTripAndOnlyTheWidthBinds) {
  std::string path = scratch_path("round.bin");
  {
    // The inner block ends the writer's life before the same file is opened for reading.
    FileStream out(path.c_str(), ObjectStream::WriteBinary);
    out.put(static_cast<char>(-1)).put(static_cast<long>(-123456)).put(static_cast<unsigned long>(4000000000u));
    short shorts[3] = {1, -2, 3};
    out.putArray(shorts, 3);
    double doubles[2] = {0.5, -1e300};
    out.putArray(doubles, 2);
    out.putString("text");
  }
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  unsigned char byte = 0;
  int as_int = 0;
  unsigned long big = 0;
  unsigned short shorts[3] = {};
  double doubles[2] = {};
  char text[16];
  // The types differ from the written ones on purpose, but the widths agree: char -1 comes back as
  // 0xFF, the four bytes of a long fill an int, and short -2 reads as 0xFFFE.
  in.get(&byte).get(&as_int).get(&big).getArray(shorts, 3).getArray(doubles, 2).getString(text, sizeof text);
  EXPECT_EQ(byte, 0xFF);
  EXPECT_EQ(as_int, -123456);
  EXPECT_EQ(big, 4000000000ul);
  EXPECT_EQ(shorts[1], 0xFFFE);
  EXPECT_EQ(doubles[1], -1e300);
  EXPECT_STREQ(text, "text");
  // Being at the end shows that the reads used up exactly the bytes written, including the
  // string's NUL.
  EXPECT_TRUE(in.atEnd());
}

TEST_F(ObjectStreamTest, SizesAreStoredWidths) {
  double d[3];
  EXPECT_EQ(ObjectStream::sizeOfString(""), 1u);
  EXPECT_EQ(ObjectStream::sizeOfString("abc"), 4u);
  EXPECT_EQ(ObjectStream::sizeOfArray(d, 3), 24u);
  long l = 0;
  unsigned long ul = 0;
  EXPECT_EQ(ObjectStream::sizeOf(&l), 4u);
  EXPECT_EQ(ObjectStream::sizeOf(&ul), 4u);
}

// Stores the STS tag, then the given rest and a closing NUL, so that a test can supply header text
// that writeHeader would not produce.
void write_raw(const std::string& path, const std::string& rest) {
  std::string all = "<!NV STS>" + rest;
  all.push_back('\0');
  write_file(path, all);
}

// The rest is the header text after the tag. The found text is compared when a header is refused,
// so accepted rows leave it null.
struct HeaderCase {
  const char* rest;
  bool accepted;
  const char* found;  // null: tag mismatch
};

TEST_F(ObjectStreamTest, ReadHeaderChecksTagAndShape) {
  // The prefix "2.1//3//" has 8 characters, so 24 x's bring the text after the tag to exactly 32,
  // and one more letter makes 33.
  std::string thirty_two(32 - std::strlen("2.1//3//"), 'x');
  std::string thirty_three = thirty_two + "y";
  // The refused rows lack a numeric version, everything, the release, the name, or the double
  // slashes. Blanks in front of the version and the name are skipped.
  const HeaderCase cases[] = {
      {"2.1//3//80386", true, nullptr},
      {"2.1//x//80386", false, "2.1//x//80386"},
      {"", false, ""},
      {"//3//80386", false, "//3//80386"},
      {"2.1//3//", false, "2.1//3//"},
      {"2.1/3/80386", false, "2.1/3/80386"},
      {"2.1// 3// 80386", true, nullptr},
  };
  for (const HeaderCase& c : cases) {
    std::string path = scratch_path("hdr.bin");
    write_raw(path, c.rest);
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    // Each buffer holds the longest accepted text, 32 characters, and its NUL.
    char release[33], name[33];
    short version = 0;
    const char* found = nullptr;
    EXPECT_EQ(in.readHeader("STS", release, &version, name, &found), c.accepted) << c.rest;
    if (c.accepted) {
      EXPECT_STREQ(release, "2.1") << c.rest;
      EXPECT_EQ(version, 3);
      EXPECT_STREQ(name, "80386");
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_STREQ(found, c.found);
    }
  }
  // Exactly 32 characters after the tag are accepted; 33 are refused.
  std::string path = scratch_path("hdr32.bin");
  write_raw(path, "2.1//3//" + thirty_two);
  {
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    char release[33], name[33];
    short version = 0;
    const char* found = nullptr;
    EXPECT_TRUE(in.readHeader("STS", release, &version, name, &found));
    EXPECT_EQ(std::string(name), thirty_two);
  }
  write_raw(path, "2.1//3//" + thirty_three);
  {
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    char release[33], name[33];
    short version = 0;
    const char* found = nullptr;
    EXPECT_FALSE(in.readHeader("STS", release, &version, name, &found));
    ASSERT_NE(found, nullptr);
    // The text reported for an overlong header is cut to its first 32 characters.
    EXPECT_EQ(std::string(found), ("2.1//3//" + thirty_three).substr(0, 32));
  }
  // An out-of-range version keeps its low 16 bits.
  write_raw(path, "2.1//65537//80386");
  {
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    char release[33], name[33];
    short version = 0;
    const char* found = nullptr;
    EXPECT_TRUE(in.readHeader("STS", release, &version, name, &found));
    EXPECT_EQ(version, 1);
  }
  // Another type: found stays null.
  {
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    char release[33], name[33];
    short version = 0;
    // Starting from a non-null pointer proves that readHeader itself sets it to null.
    const char* found = "x";
    EXPECT_FALSE(in.readHeader("DTD", release, &version, name, &found));
    EXPECT_EQ(found, nullptr);
  }
}

// A stream that counts the chunks moved through it.
class ChunkCounter : public ObjectStream {
 public:
  ChunkCounter() : ObjectStream(ReadBinary) {}
  std::vector<uint32_t> chunks;

 protected:
  // Treats count as a number of bytes and ignores the kind, which suits a copy made in single
  // characters. Every request succeeds, so the recorded counts show how the caller split its work.
  bool readValues(ValueKind, void* stored, uint32_t count) override {
    std::memset(stored, 'z', count);
    chunks.push_back(count);
    return true;
  }
};

TEST_F(ObjectStreamTest, CopyMovesChunksOf1024) {
  ChunkCounter source;
  MemoryStream target(0);
  target.copyFrom(source, 2500);
  EXPECT_EQ(source.chunks, (std::vector<uint32_t>{1024, 1024, 452}));
  EXPECT_EQ(target.length(), 2500u);
  // This constructor reads up to a NUL, so the comparison also needs one right after the 2500
  // characters, although length() does not count it.
  EXPECT_EQ(std::string(target.data()), std::string(2500, 'z'));
}

struct Counted : PersistentObject {
  int writes = 0;
  ObjectStream& write(ObjectStream& s) override {
    ++writes;
    return s.put(7);
  }
  uint32_t streamSize(ObjectStream&) override { return 4; }
};

// Puts a marker byte before the object: 1 and the object's own bytes, or a lone 0 for null. The
// size must include that byte, hence 1 + 4 = 5 for a Counted object.
struct Prefixing : ObjectStreamCodec {
  ObjectStream& writeNew(PersistentObject* object, ObjectStream& s) override {
    s.put(static_cast<char>(object ? 1 : 0));
    if (object) object->write(s);
    return s;
  }
  uint32_t streamSize(PersistentObject& object, ObjectStream& s) override {
    return 1 + object.streamSize(s);
  }
};

TEST_F(ObjectStreamTest, ObjectsGoThroughTheCodecWhenOneIsInstalled) {
  Counted object;
  Prefixing codec;
  Bytes bytes = written_bytes("objects.bin", [&](ObjectStream& s) {
    EXPECT_EQ(s.getNewObject(), nullptr);
    s.putNewObject(&object);  // no codec: the object writes itself
    EXPECT_EQ(s.swapObjectCodec(&codec), nullptr);
    s.putNewObject(&object).putNewObject(nullptr);
    EXPECT_EQ(s.sizeOfObject(object), 5u);
    EXPECT_EQ(s.swapObjectCodec(nullptr), &codec);
    EXPECT_EQ(s.sizeOfObject(object), 4u);
  });
  // The first four bytes are the object writing itself, the next five are marker 1 and the object
  // through the codec, and the last 0 is the null object. Null adds no call, so writes is 2.
  EXPECT_EQ(bytes, (Bytes{7, 0, 0, 0, 1, 7, 0, 0, 0, 0}));
  EXPECT_EQ(object.writes, 2);
}

TEST_F(ObjectStreamTest, BaseStreamTransfersNothing) {
  ObjectStream base(ObjectStream::CreateUpdateBinary);
  EXPECT_EQ(base.mode(), ObjectStream::UpdateBinary);
  int value = 42;
  char text[8] = "keep";
  // A number that cannot be read keeps its old value, but a string buffer is emptied, so the
  // caller does not see stale text.
  base.get(&value).getString(text, sizeof text);
  EXPECT_EQ(value, 42);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(base.tell(), 0);
  EXPECT_FALSE(base.atEnd());
  EXPECT_STREQ(base.displayName(), "");
}

}  // namespace
