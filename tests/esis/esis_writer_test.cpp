// The writer's data lines against a plain character-by-character escape,
// over runs of every length around the word size with an escaped character
// at each place, and over runs longer than the output block.
#include "tools/esis/esis_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string plainEscape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\r')
      out += "\\n";
    else if (c < 32)
      out += {'\\', static_cast<char>('0' + c / 64), static_cast<char>('0' + c / 8 % 8), static_cast<char>('0' + c % 8)};
    else
      out += static_cast<char>(c);
  }
  return out;
}

// What the writer prints for the events `write` passes it.
template <typename Events>
std::string writtenBy(Events write) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  {
    EsisWriter writer(stream);
    write(writer);
    writer.flush();
  }
  std::fclose(stream);
  std::string out(buffer, size);
  std::free(buffer);
  return out;
}

// What the writer prints for `runs` passed as consecutive data events.
std::string written(const std::vector<std::string>& runs) {
  return writtenBy([&](EsisWriter& writer) {
    for (const std::string& run : runs) writer.data(run.data(), static_cast<int>(run.size()));
  });
}

std::string dataLine(const std::string& text) { return "-" + plainEscape(text) + "\n"; }

TEST(EsisWriterData, EscapesEveryCharacterAtEveryPlace) {
  const std::string specials = std::string("\\\r\n\t\x01\x1f\x7f\xff \x80 ", 11) + '\0';
  for (std::size_t length = 1; length <= 20; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (char c : specials) {
        std::string text(length, 'x');
        text[at] = c;
        EXPECT_EQ(written({text}), dataLine(text)) << "length " << length << " at " << at << " code "
                                                   << static_cast<int>(static_cast<unsigned char>(c));
      }
    }
  }
}

// Control characters are written as the reference parser writes them: a
// record end as "\n", any other (a tab, a line feed) as three octal digits.
TEST(EsisWriterData, ControlCharactersInOctal) {
  EXPECT_EQ(written({"a\tb"}), "-a\\011b\n");
  EXPECT_EQ(written({"\n"}), "-\\012\n");
  EXPECT_EQ(written({"\r", "\x01\x1f", "\\"}), "-\\n\\001\\037\\\\\n");
  EXPECT_EQ(written({std::string(1, '\0'), "\x7f\x80"}), "-\\000\x7f\x80\n");
  std::string out = writtenBy([](EsisWriter& writer) {
    writer.sdata("\t", 1);
    writer.processingInstruction("x\ty");
  });
  EXPECT_EQ(out, "-\\|\\011\\|\n?x\\011y\n");
}

TEST(EsisWriterData, RunsLongerThanTheBlock) {
  std::string text;
  for (int i = 0; i < 300000; ++i) text += static_cast<char>(i % 7 == 0 ? i % 33 : 'a' + i % 26);
  EXPECT_EQ(written({text}), dataLine(text));
  std::string feeds(100000, '\n');
  EXPECT_EQ(written({feeds + "z" + text}), dataLine(feeds + "z" + text));
  EXPECT_EQ(written({"y", text, text}), dataLine("y" + text + text));
}

TEST(EsisWriterData, SdataAndProcessingInstructionsLongerThanTheBlock) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += static_cast<char>(i % 5 == 0 ? '\\' : 'a' + i % 26);
  std::string out = writtenBy([&](EsisWriter& writer) {
    writer.data("a", 1);
    writer.sdata(text.data(), static_cast<int>(text.size()));
    writer.data("b", 1);
    writer.processingInstruction(text.c_str());
    writer.sdata("", 0);
  });
  EXPECT_EQ(out, "-a\\|" + plainEscape(text) + "\\|b\n?" + plainEscape(text) + "\n-\\|\\|\n");
}

}  // namespace
