/*
 * Runs file streams against real scratch files and checks both the bytes on disk and the failures
 * raised. Reading past the end is no failure and gives zeros, while a failed open, seek, write or
 * count check reports a FileError through the catch frame functions. Text mode translates line
 * ends between CR in memory and CR LF on disk. The last tests cover open_versioned_file, which
 * checks a header before it hands over the stream, and either reports a refusal or quietly returns
 * null.
 */
#include "libnvlocal/file_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "stream_test_util.h"

using namespace stream_test;

namespace {

struct FileStreamTest : FailureStateGuard {};

TEST_F(FileStreamTest, ReadingPastTheEndFillsZerosWithoutFailure) {
  std::string path = scratch_path("four.bin");
  write_file(path, "abcd");
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  char buffer[10];
  // Filled with 'x' beforehand, so the six zeros after "abcd" must have been written by the
  // stream.
  std::memset(buffer, 'x', sizeof buffer);
  in.getArray(buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), std::string("abcd") + std::string(6, '\0'));
  EXPECT_FALSE(failure_pending());
  EXPECT_TRUE(in.atEnd());
  int value = 99;
  in.get(&value);
  // A read at the end of the file stores zero; the variable does not keep its 99.
  EXPECT_EQ(value, 0);
}

TEST_F(FileStreamTest, SizeAndRemainingLetReadersCheckStoredCounts) {
  std::string path = scratch_path("sized.bin");
  write_file(path, "0123456789");
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  in.seek(4);
  EXPECT_EQ(in.size(), 10);
  EXPECT_EQ(in.remaining(), 6);
  // Asking for the size and the rest must not move the position set by seek.
  EXPECT_EQ(in.tell(), 4);
  EXPECT_TRUE(in.checkAvailable(6));
  EXPECT_FALSE(failure_pending());
  // From position 4 of 10 there are 6 bytes left, so 6 just fits and 7 does not. With no frame
  // active the call returns false and leaves the failure pending.
  EXPECT_FALSE(in.checkAvailable(7));
  ASSERT_TRUE(failure_pending());
  EXPECT_EQ(current_failure()->kind(), AppFail::SystemCall);
  EXPECT_EQ(static_cast<FileError*>(current_failure())->operation(), FileError::Read);
}

TEST_F(FileStreamTest, StringWithoutNulEndsAtTheEndOfTheFile) {
  std::string path = scratch_path("nonul.bin");
  // The length is given because the text holds a NUL, at which the one-argument constructor would
  // stop after "one".
  write_file(path, std::string("one\0two", 7));
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  char first[8], second[8];
  in.getString(first, sizeof first).getString(second, sizeof second);
  EXPECT_STREQ(first, "one");
  // The second string has no NUL behind it, so the end of the file closes it, and the buffer is
  // still terminated.
  EXPECT_STREQ(second, "two");
}

TEST_F(FileStreamTest, OverlongStringIsCutAndConsumed) {
  std::string path = scratch_path("long.bin");
  write_file(path, std::string("abcdefgh\0Z", 10));
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  char small[4];
  char next = 0;
  // The buffer takes three characters and a NUL, but the whole stored string is consumed. The next
  // read therefore starts at 'Z' and not at 'd'.
  in.getString(small, sizeof small).get(&next);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(next, 'Z');
}

struct TextCase {
  const char* disk;
  const char* memory;
};

TEST_F(FileStreamTest, TextModeReadingGivesCarriageReturns) {
  // CR LF and a lone LF each become one CR, and a lone CR stays. In the last row CR LF followed by
  // LF makes two line ends, not one.
  const TextCase cases[] = {
      {"one\r\ntwo\r\n", "one\rtwo\r"},
      {"one\ntwo\n", "one\rtwo\r"},
      {"one\rtwo", "one\rtwo"},
      {"a\r\n\nb\r", "a\r\rb\r"},
  };
  for (const TextCase& c : cases) {
    std::string path = scratch_path("text_in.txt");
    write_file(path, c.disk);
    FileStream in(path.c_str(), ObjectStream::ReadText);
    std::string want = c.memory;
    std::string got(want.size(), '?');
    in.getArray(got.data(), static_cast<uint32_t>(got.size()));
    EXPECT_EQ(got, want) << c.disk;
    // The LF of a closing CR LF must not count as unread input: the first row is at its end after
    // the 8 translated characters.
    EXPECT_TRUE(in.atEnd()) << c.disk;
  }
}

TEST_F(FileStreamTest, TextModeWritingGivesCrLfAndKeepsTheCallersText) {
  // Each CR and each LF is written as CR LF. The last row shows the cost: text that already holds
  // CR LF comes out with two line ends, so callers should pass one character per line end.
  const TextCase cases[] = {
      {"one\r\ntwo\r\n", "one\rtwo\r"},
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\r\n\r\n", "a\r\n"},
  };
  for (const TextCase& c : cases) {
    std::string path = scratch_path("text_out.txt");
    std::string text = c.memory;
    // A copy for comparison. The array is passed as writable memory, so a translation done in
    // place would change the caller's text.
    const std::string before = text;
    {
      // The inner scope destroys the stream, which closes the file before its bytes are read back.
      FileStream out(path.c_str(), ObjectStream::WriteText);
      out.putArray(text.data(), static_cast<uint32_t>(text.size()));
    }
    EXPECT_EQ(text, before);
    EXPECT_EQ(file_bytes(path), bytes_of(c.disk)) << before;
  }
}

TEST_F(FileStreamTest, TextModeRoundTripOfStrings) {
  std::string path = scratch_path("text_round.txt");
  {
    FileStream out(path.c_str(), ObjectStream::WriteText);
    out.putString("line 1\rline 2\r");
  }
  // 17 bytes: twice 6 characters plus CR LF, and the NUL that putString writes after the string.
  EXPECT_EQ(file_bytes(path), bytes_of(std::string("line 1\r\nline 2\r\n\0", 17)));
  FileStream in(path.c_str(), ObjectStream::ReadText);
  char text[32];
  in.getString(text, sizeof text);
  EXPECT_STREQ(text, "line 1\rline 2\r");
}

TEST_F(FileStreamTest, MissingFileHoldsOpenFailureForTheCreatorsCheckpoint) {
  std::string path = scratch_path("missing-file.bin");
  // Removes a file left by an earlier run, so that the open is sure to fail.
  std::remove(path.c_str());
  std::string action, cause;
  bool completed = catch_frame(
      [&] {
        // The constructor holds its failure and returns normally, so new yields a whole object
        // that can be asked isOpen() and deleted.
        auto stream = new FileStream(path.c_str(), ObjectStream::ReadBinary);
        EXPECT_FALSE(stream->isOpen());
        raise_if_null(stream);
        // Must come before the checkpoint below, whose jump would skip a later delete and leak the
        // stream.
        delete stream;  // a stream that failed to open is safe to destroy
        reraise_held_failure();
      },
      [&] {
        action = current_failure()->actionText();
        cause = current_failure()->causeText();
        // The cast relies on the failure being the FileError raised by the open.
        EXPECT_TRUE(static_cast<FileError*>(current_failure())->isFileNotFound());
        set_pending_failure(nullptr);
      });
  EXPECT_FALSE(completed);
  EXPECT_EQ(action, "open " + path + " for reading");
  EXPECT_EQ(cause, std::strerror(ENOENT));
  EXPECT_FALSE(failure_pending());
}

TEST_F(FileStreamTest, AttachedStreamsNameThemselvesInFailures) {
  FileStream named(std::tmpfile(), "scratch", ObjectStream::UpdateBinary);
  EXPECT_STREQ(named.displayName(), "scratch");
  FileError error(FileError::Write, named, FileError::NoReason);
  EXPECT_STREQ(error.fileName(), "scratch");
  FileStream unnamed(std::tmpfile(), nullptr, ObjectStream::UpdateBinary);
  // A stream attached without a name answers an empty string and not null, so messages can use the
  // result directly.
  EXPECT_STREQ(unnamed.displayName(), "");
}

TEST_F(FileStreamTest, SeekFailureRaisesAccessFailure) {
  std::string path = scratch_path("seek.bin");
  write_file(path, "abc");
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  std::string action;
  // A position before the start of the file cannot be reached, so the seek fails and raises at
  // once.
  catch_frame([&] { in.seek(-5); },
              [&] {
                action = current_failure()->actionText();
                set_pending_failure(nullptr);
              });
  EXPECT_EQ(action, "access a location in " + path);
}

TEST_F(FileStreamTest, WriteFailureRaisesWriteFailure) {
  // On Linux this device accepts an open but fails writes for lack of space (ENOSPC). Systems
  // without it skip the test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  FileStream out("/dev/full", ObjectStream::WriteBinary);
  ASSERT_TRUE(out.isOpen());
  std::string action, cause;
  std::string block(1 << 16, 'x');
  catch_frame(
      [&] {
        out.putArray(block.data(), static_cast<uint32_t>(block.size()));
        // Output may still sit in a buffer after putArray. The flush brings the error up inside
        // the frame, before the stream is destroyed.
        out.flush();
      },
      [&] {
        action = current_failure()->actionText();
        cause = current_failure()->causeText();
        set_pending_failure(nullptr);
      });
  EXPECT_EQ(action, "write to /dev/full");
  EXPECT_EQ(cause, std::strerror(ENOSPC));
}

// open_versioned_file -------------------------------------------------------

std::string versioned_file(const std::string& leaf, const std::string& header_rest,
                           const char* type = "STS") {
  std::string path = scratch_path(leaf);
  std::string all = std::string("<!NV ") + type + ">" + header_rest;
  // The NUL ends the header and is added by push_back, since appending the literal "\0" would add
  // nothing. With the default type a file reads "<!NV STS>2.1//2//80386", NUL, "body".
  all.push_back('\0');
  all += "body";
  write_file(path, all);
  return path;
}

struct Refusal {
  const char* leaf;
  const char* type;
  const char* rest;
  const char* cause;
};

TEST_F(FileStreamTest, VersionedFileOpensPositionedAfterTheHeader) {
  std::string path = versioned_file("good.stl", "2.1//2//80386");
  // Versions 1 to 3 are accepted, so 2 passes. The last argument asks for refusals to be raised as
  // failures.
  FileStream* stream = open_versioned_file(path.c_str(), "STS", "2.1", 1, 3, "80386", true);
  ASSERT_NE(stream, nullptr);
  char body[5];
  stream->getArray(body, 4);
  body[4] = '\0';
  // The first read gives "body", so the header and its NUL have been consumed.
  EXPECT_STREQ(body, "body");
  // The stream belongs to the caller, who must delete it.
  delete stream;
  EXPECT_FALSE(failure_pending());
}

TEST_F(FileStreamTest, VersionedFileRefusesWrongTagVersionAndName) {
  // Most rows break one condition. 0 and 4 lie just outside 1 to 3, and -1 is read as a number and
  // refused by range, while "x" is no number and gets its own message. The text after "Expected"
  // names the highest accepted version.
  const Refusal cases[] = {
      {"tag.stl", "DTD", "2.1//2//80386", "it is the wrong type of file"},
      {"shape.stl", "STS", "2.1//x//80386",
       "it has a bad version specification: Expected 2.1//3//80386, but found 2.1//x//80386"},
      {"low.stl", "STS", "2.1//0//80386",
       "it has the wrong file type: Expected 2.1//3//80386, but found 2.1//0//80386"},
      {"high.stl", "STS", "2.1//4//80386",
       "it has the wrong file type: Expected 2.1//3//80386, but found 2.1//4//80386"},
      {"negative.stl", "STS", "2.1//-1//80386",
       "it has the wrong file type: Expected 2.1//3//80386, but found 2.1//-1//80386"},
      {"name.stl", "STS", "2.1//3//68000",
       "it has the wrong file type: Expected 2.1//3//80386, but found 2.1//3//68000"},
  };
  for (const Refusal& c : cases) {
    std::string path = versioned_file(c.leaf, c.rest, c.type);
    // With the last argument false a refusal is just a null result, and nothing may stay pending
    // for the caller to trip over.
    EXPECT_EQ(open_versioned_file(path.c_str(), "STS", "2.1", 1, 3, "80386", false), nullptr)
        << c.leaf;
    EXPECT_FALSE(failure_pending()) << c.leaf;

    std::string cause, action;
    bool completed = catch_frame(
        [&] { open_versioned_file(path.c_str(), "STS", "2.1", 1, 3, "80386", true); },
        [&] {
          cause = current_failure()->causeText();
          action = current_failure()->actionText();
          set_pending_failure(nullptr);
        });
    EXPECT_FALSE(completed) << c.leaf;
    EXPECT_EQ(cause, c.cause);
    EXPECT_EQ(action, "read from " + path);
    EXPECT_FALSE(failure_pending()) << c.leaf;
  }
}

TEST_F(FileStreamTest, VersionedFileMissingOrNullPath) {
  std::string path = scratch_path("no-such.stl");
  std::remove(path.c_str());
  // A null path gives null without a failure even though reporting is on.
  EXPECT_EQ(open_versioned_file(nullptr, "STS", "2.1", 1, 3, "80386", true), nullptr);
  EXPECT_EQ(open_versioned_file(path.c_str(), "STS", "2.1", 1, 3, "80386", false), nullptr);
  // The failed open must not leave a held or pending failure behind when the caller asked for
  // silence.
  EXPECT_FALSE(failure_pending());
  bool reported = false;
  catch_frame([&] { open_versioned_file(path.c_str(), "STS", "2.1", 1, 3, "80386", true); },
              [&] {
                reported = static_cast<FileError*>(current_failure())->isFileNotFound();
                set_pending_failure(nullptr);
              });
  EXPECT_TRUE(reported);
  EXPECT_FALSE(failure_pending());
}

}  // namespace
