/*
 * Checks the clipboard calls against Qt's clipboard, together with the memory blocks and text
 * conversion they rest on. The program's text is Windows-1252 with CRLF line ends and travels in
 * global blocks; the desktop side sees Unicode with LF. A window that owns the clipboard either
 * hands over a block at once or announces the format and renders it on the first read. The
 * window's message log shows when it is asked to render and when it loses the clipboard.
 */
#include "platform/qt/clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdint>
#include <cstring>
#include <string>

#include "message_log.h"
#include "platform/qt/clipboard_text.h"
#include "platform/qt/global_memory.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

// Once set_clipboard_data accepts the block it belongs to the clipboard; until then the caller has
// to free it.
HGLOBAL text_block(const std::string& text) {
  HGLOBAL block = global_alloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
  std::memcpy(global_lock(block), text.data(), text.size());
  global_unlock(block);
  return block;
}

std::string read_block(HGLOBAL block) {
  const char* bytes = static_cast<const char*>(global_lock(block));
  // The search for the NUL stops at the block's size, so a block without one is not read past its
  // end. A null handle reads as empty text.
  std::string text = bytes ? std::string(bytes, strnlen(bytes, global_size(block))) : std::string();
  global_unlock(block);
  return text;
}

std::string rendered_text = "late text";

LRESULT rendering_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // The clipboard is not opened here: in Win32 the owner answers WM_RENDERFORMAT with the data
  // alone.
  if (message == WM_RENDERFORMAT) set_clipboard_data(CF_TEXT, text_block(rendered_text));
  return recording_proc(hwnd, message, wparam, lparam);
}

class ClipboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    hwnd = create_window(0, test_class("ClipOwner", rendering_proc), "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80,
                         HWND(), HMENU(), kInstance, nullptr);
    logged_messages() = {WM_RENDERFORMAT, WM_DESTROYCLIPBOARD};
    message_log().clear();
  }
  void TearDown() override {
    // The clipboard is shared by the whole process, so text left in it would reach the next test.
    QGuiApplication::clipboard()->clear();
    WindowTest::TearDown();
  }
  HWND hwnd;
};

TEST(GlobalMemoryTest, BlocksAreClearedSizedAndFreedOnce) {
  HGLOBAL block = global_alloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 5);
  ASSERT_TRUE(block);
  EXPECT_EQ(global_size(block), 5u);
  auto* bytes = static_cast<unsigned char*>(global_lock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 5), std::string(5, '\0'));
  // A second lock, so the first unlock reports that the block is still locked and the second,
  // reaching zero, returns false.
  EXPECT_TRUE(global_lock(block));
  EXPECT_TRUE(global_unlock(block));
  EXPECT_FALSE(global_unlock(block));
  HGLOBAL empty = global_alloc(0, 0);
  EXPECT_NE(global_lock(empty), nullptr);
  // Freeing returns a null handle on success and the handle itself on failure, as the repeated
  // free of block shows.
  EXPECT_FALSE(global_free(empty));
  EXPECT_FALSE(global_free(block));
  EXPECT_EQ(global_free(block), block);
  EXPECT_EQ(global_lock(block), nullptr);
  EXPECT_EQ(global_size(block), 0u);
  EXPECT_FALSE(global_alloc(0, SIZE_MAX));
}

TEST(ClipboardTextTest, ConvertsCodePageAndLineEnds) {
  struct Case {
    std::string program;
    std::string desktop;
  };
  // In Windows-1252 byte 80 is the euro sign, three bytes in UTF-8. A CR without LF is no line end
  // and passes unchanged both ways.
  const Case cases[] = {
      {"caf\xE9 \x80\r\nx\r\n", "caf\xC3\xA9 \xE2\x82\xAC\nx\n"},
      {"a\rb", "a\rb"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(program_text_to_desktop(c.program), c.desktop) << c.program;
    EXPECT_EQ(desktop_text_to_program(c.desktop), c.program) << c.program;
  }
  // A block without NUL ends at its size; one with NUL ends there.
  EXPECT_EQ(program_text_to_desktop(std::string("ab\0cd", 5)), "ab");
  // Outside the code page, and bytes that are not UTF-8.
  EXPECT_EQ(desktop_text_to_program("\xE2\x98\xBA"), "?");
  // The invalid byte becomes a question mark, and the bare LF gains a CR; the line below shows
  // that an existing CRLF is not given a second one.
  EXPECT_EQ(desktop_text_to_program("a\xFF\n"), "a?\r\n");
  EXPECT_EQ(desktop_text_to_program("\r\n"), "\r\n");
}

TEST_F(ClipboardTest, TextGoesToTheDesktopAndComesBackEqual) {
  const std::string text = "caf\xE9 \x80\r\nnext";
  ASSERT_TRUE(open_clipboard(hwnd));
  // An open clipboard refuses another open, even from the window that holds it.
  EXPECT_FALSE(open_clipboard(hwnd));
  ASSERT_TRUE(empty_clipboard());
  HGLOBAL block = text_block(text);
  EXPECT_EQ(set_clipboard_data(CF_TEXT, block), block);
  ASSERT_TRUE(close_clipboard());
  EXPECT_EQ(get_clipboard_owner(), hwnd);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC\nnext"));
  EXPECT_TRUE(is_clipboard_format_available(CF_TEXT));
  // Reading works with the clipboard closed, unlike setting and emptying.
  EXPECT_EQ(read_block(get_clipboard_data(CF_TEXT)), text);

  // The same text put there by another program comes back equal too, and
  // the owner learns that its text is gone.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC\nnext"));
  // No pump comes before this check, so the owner has to be told during setText.
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_DESTROYCLIPBOARD}}));
  EXPECT_FALSE(get_clipboard_owner());
  EXPECT_EQ(read_block(get_clipboard_data(CF_TEXT)), text);
  EXPECT_FALSE(get_clipboard_data(2));
}

TEST_F(ClipboardTest, PastedCharactersOutsideTheCodePageBecomeQuestionMarks) {
  QGuiApplication::clipboard()->setText(QString::fromUtf8("\xE2\x98\xBA"));
  EXPECT_EQ(read_block(get_clipboard_data(CF_TEXT)), "?");
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(is_clipboard_format_available(CF_TEXT));
  EXPECT_FALSE(get_clipboard_data(CF_TEXT));
}

TEST_F(ClipboardTest, AnnouncedTextIsRenderedOnceWhenRead) {
  ASSERT_TRUE(open_clipboard(hwnd));
  ASSERT_TRUE(empty_clipboard());
  // A null block announces the format for later rendering. The call returns the handle it was
  // given, so null is no failure here.
  EXPECT_FALSE(set_clipboard_data(CF_TEXT, HGLOBAL()));
  close_clipboard();
  EXPECT_TRUE(is_clipboard_format_available(CF_TEXT));
  EXPECT_TRUE(message_log().empty());
  // Read by another program through Qt, then by the program itself.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "late text");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "late text");
  EXPECT_EQ(read_block(get_clipboard_data(CF_TEXT)), "late text");
  // Three reads by two routes cost one request, because the rendered text is kept.
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_RENDERFORMAT, kWparam, CF_TEXT}}));

  // Announced again and read first by the program.
  message_log().clear();
  ASSERT_TRUE(open_clipboard(hwnd));
  ASSERT_TRUE(empty_clipboard());
  set_clipboard_data(CF_TEXT, HGLOBAL());
  close_clipboard();
  EXPECT_EQ(read_block(get_clipboard_data(CF_TEXT)), "late text");
  EXPECT_EQ(read_block(get_clipboard_data(CF_TEXT)), "late text");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "late text");
  // Emptying tells the current owner that its data is gone, even when the same window is about to
  // own the clipboard again.
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_DESTROYCLIPBOARD}, {&hwnd, WM_RENDERFORMAT, kWparam, CF_TEXT}}));
}

TEST_F(ClipboardTest, DataNeedsAnOpenClipboard) {
  HGLOBAL block = text_block("x");
  EXPECT_FALSE(set_clipboard_data(CF_TEXT, block));
  EXPECT_FALSE(empty_clipboard());
  EXPECT_FALSE(close_clipboard());
  // The refused block still belongs to the caller, who has to free it.
  global_free(block);
}

}  // namespace
}  // namespace qvtest
