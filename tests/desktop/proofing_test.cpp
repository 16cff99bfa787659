// A person checks a page's accessibility on a real X server: Tools > Check
// Accessibility shows the summary, then the image without alternate text
// in its dialog, where the text typed and Apply put ALT on the image; the
// end box follows and Ctrl+S saves the page with it.  And a person
// measures a page's readability: Tools > Readability opens its window
// beside the page, which keeps taking typed words; "Update" recounts and
// leaves the window open.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

// The window of that title, once it has the keyboard.
bool wait_focused(DesktopSession& s, const std::string& title) {
  return s.wait_until([&] { return s.focused_window_title() == title; });
}

const char* const kLogoPage =
    "<HTML><HEAD><TITLE>Logo</TITLE></HEAD>\n<BODY>\n<P>Welcome to the company <IMG SRC=\"logo.gif\"></P>\n"
    "</BODY></HTML>\n";

TEST(Proofing, AccessibilityCheckPutsTheTypedAltTextOnTheImage) {
  DesktopSession s;
  const std::string path = s.write_file("logo.htm", kLogoPage);
  s.start({path});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 1);
  ASSERT_GE(lines.size(), 1u) << s.grab("no-page");

  s.key("alt+t");
  ASSERT_GT(s.wait_popup().width, 0) << s.grab("no-tools-menu");
  s.key("c");
  ASSERT_NE(s.wait_window("^Check Accessibility - Document Summary$"), 0u) << s.grab("no-summary");
  ASSERT_TRUE(wait_focused(s, "Check Accessibility - Document Summary")) << s.focused_window_title();
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("^Check Accessibility - Document Summary$")) << s.grab("summary-stays");

  // The dialog opens with its alternate text field focused.
  ASSERT_NE(s.wait_window("^Check Accessibility - Image$"), 0u) << s.grab("no-image-dialog");
  ASSERT_TRUE(wait_focused(s, "Check Accessibility - Image")) << s.focused_window_title();
  s.type("Company logo");
  s.key("alt+a");
  ASSERT_TRUE(s.wait_window_gone("^Check Accessibility - Image$")) << s.grab("image-dialog-stays");

  ASSERT_NE(s.wait_window("^Check Accessibility$"), 0u) << s.grab("no-end-box");
  ASSERT_TRUE(wait_focused(s, "Check Accessibility")) << s.focused_window_title();
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("^Check Accessibility$")) << s.grab("end-box-stays");

  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return s.read_file(path).find("ALT=\"Company logo\"") != std::string::npos;
  })) << s.read_file(path);
  EXPECT_NE(s.read_file(path).find("<IMG SRC=\"logo.gif\" ALT=\"Company logo\">"), std::string::npos)
      << s.read_file(path);
}

TEST(Proofing, ReadabilityWindowStaysOpenWhileThePageIsEdited) {
  DesktopSession s;
  const std::string path = s.write_file("words.htm", desktop::page_text("Short words here."));
  s.start({path});
  XID frame = 0;
  // The head's line, then the paragraph's.
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u) << s.grab("no-page");

  s.key("alt+t");
  ASSERT_GT(s.wait_popup().width, 0) << s.grab("no-tools-menu");
  s.key("y");
  XID dialog = s.wait_window("^Readability$");
  ASSERT_NE(dialog, 0u) << s.grab("no-readability");
  const Rect d = s.geometry(dialog);
  ASSERT_GT(d.width, 0);

  // A click into the paragraph's words, clear of the window, and the
  // typed words go into the paragraph.
  const Rect line = lines[1];
  const int x = line.x + line.width / 2;
  ASSERT_FALSE(x >= d.x && x < d.x + d.width && line.center_y() >= d.y && line.center_y() < d.y + d.height)
      << s.grab("window-over-line");
  s.click(x, line.center_y());
  s.type(" More words. ");

  // "Update" through its key, with the window active (a click on its
  // title bar): the window stays.
  s.click(d.center_x(), d.y - 8);
  ASSERT_TRUE(s.wait_until([&] { return s.focused_window_title() == "Readability"; }))
      << s.focused_window_title() << s.grab("window-not-active");
  s.key("alt+u");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_NE(s.find_window("^Readability$"), 0u) << s.grab("window-gone");

  s.click(x, line.center_y());
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return s.read_file(path).find("More words.") != std::string::npos;
  })) << s.read_file(path) << s.grab("not-saved");
  EXPECT_TRUE(desktop::in_paragraph(s.read_file(path), " More words. ")) << s.read_file(path);
}

}  // namespace

namespace {

// A person checks a page's spelling: Tools > Spelling... opens "Check
// Spelling" on the first misspelling, the correction typed into "Replace
// with:" and Replace put it into the page, the box that says there is no
// more answered, and Ctrl+S saves the corrected page.
TEST(Proofing, SpellingReplaceCorrectsThePageAndSavingKeepsIt) {
  DesktopSession s;
  const std::string path =
      s.write_file("cat.htm", "<HTML><HEAD><TITLE>Cat</TITLE></HEAD>\n<BODY>\n<P>The cat sat on teh mat.</P>\n"
                              "</BODY></HTML>\n");
  s.start({path});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 1);
  ASSERT_GE(lines.size(), 1u) << s.grab("no-page");

  s.key("alt+t");
  ASSERT_GT(s.wait_popup().width, 0) << s.grab("no-tools-menu");
  s.key("s");
  ASSERT_NE(s.wait_window("^Check Spelling$"), 0u) << s.grab("no-spelling-dialog");
  ASSERT_TRUE(wait_focused(s, "Check Spelling")) << s.focused_window_title();
  // The field offers the word found; the correction replaces it.
  s.key("alt+w");
  s.key("ctrl+a");
  s.type("the");
  s.key("alt+r");
  ASSERT_NE(s.wait_window("^Quorvel PRO$"), 0u) << s.grab("no-end-box");
  ASSERT_TRUE(wait_focused(s, "Quorvel PRO")) << s.focused_window_title();
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("^Quorvel PRO$")) << s.grab("end-box-stays");

  s.click(lines[0].center_x(), lines[0].center_y());
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return s.read_file(path).find("on the mat") != std::string::npos;
  })) << s.read_file(path) << s.grab("not-saved");
  EXPECT_EQ(s.read_file(path).find("teh"), std::string::npos) << s.read_file(path);
}

}  // namespace

namespace {

// Ignore passes over the word for the rest of the session: its second
// occurrence is not offered, the next misspelling is, and replacing that
// one leaves both ignored words in the saved page.
TEST(Proofing, SpellingIgnoreLetsLaterOccurrencesPass) {
  DesktopSession s;
  const std::string path = s.write_file(
      "ignore.htm", "<HTML><HEAD><TITLE>Ignore</TITLE></HEAD>\n<BODY>\n<P>The qvp cat and qvp dog wrod.</P>\n"
                    "</BODY></HTML>\n");
  s.start({path});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 1);
  ASSERT_GE(lines.size(), 1u) << s.grab("no-page");
  s.key("alt+t");
  ASSERT_GT(s.wait_popup().width, 0) << s.grab("no-tools-menu");
  s.key("s");
  ASSERT_NE(s.wait_window("^Check Spelling$"), 0u) << s.grab("no-spelling-dialog");
  ASSERT_TRUE(wait_focused(s, "Check Spelling")) << s.focused_window_title();
  s.key("alt+i");
  // The field now offers "wrod", the correction replaces it.
  s.key("alt+w");
  s.key("ctrl+a");
  s.type("word");
  s.key("alt+r");
  ASSERT_NE(s.wait_window("^Quorvel PRO$"), 0u) << s.grab("no-end-box");
  ASSERT_TRUE(wait_focused(s, "Quorvel PRO")) << s.focused_window_title();
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("^Quorvel PRO$")) << s.grab("end-box-stays");
  s.click(lines[0].center_x(), lines[0].center_y());
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return s.read_file(path).find("dog word.") != std::string::npos;
  })) << s.read_file(path) << s.grab("not-saved");
  EXPECT_NE(s.read_file(path).find("The qvp cat and qvp dog word."), std::string::npos) << s.read_file(path);
}

}  // namespace

namespace {

// A person looks a word up: "happy" double-clicked, Tools > Thesaurus...
// shows its first meaning; "Antonyms" chosen in the relation choice,
// "unhappy" clicked in the list and Replace put it into the page; Cancel
// puts the window away.  Ctrl+Z
// brings "happy" back and Ctrl+Y the replacement again, which Ctrl+S saves
// (saving ends the page's undo history, so the undo comes first).
TEST(Proofing, ThesaurusReplacesTheWordAndUndoBringsItBack) {
  DesktopSession s;
  const std::string path = s.write_file("mood.htm", "<HTML><HEAD><TITLE>Mood</TITLE></HEAD>\n<BODY>\n<P>happy</P>\n"
                                                    "</BODY></HTML>\n");
  s.start({path});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u) << s.grab("no-page");
  const int happy_width = lines[1].width;
  // The width of the paragraph's line once it has changed from `width`.
  auto line_width_other_than = [&](int width) {
    int now = width;
    s.wait_until([&] {
      std::vector<Rect> shown = desktop::wait_view_lines(s, frame, 2);
      now = shown.size() >= 2 ? shown[1].width : width;
      return now != width;
    });
    return now;
  };
  // The paragraph's line: its start tags, the word, its end tags.  The
  // word is selected once the ground around its middle is mostly dark.
  // A double click is given time to show before another is tried: one
  // following too soon is a third and fourth click, which put the caret
  // back into the word.
  const int word_x = lines[1].x + lines[1].width * 2 / 5;
  auto word_selected = [&] {
    int dark = 0;
    for (int x = word_x - 10; x < word_x + 10; ++x) dark += (s.pixel(x, lines[1].center_y()) & 0xff) < 0x60;
    return dark >= 14;
  };
  bool selected = false;
  for (int attempt = 0; attempt < 3 && !selected; ++attempt) {
    s.double_click(word_x, lines[1].center_y());
    selected = s.wait_until(word_selected, std::chrono::seconds(5));
  }
  ASSERT_TRUE(selected) << s.grab("no-word-selected");

  s.key("alt+t");
  ASSERT_GT(s.wait_popup().width, 0) << s.grab("no-tools-menu");
  s.key("t");
  const XID dialog = s.wait_window("^Thesaurus$");
  ASSERT_NE(dialog, 0u) << s.grab("no-thesaurus");
  ASSERT_TRUE(wait_focused(s, "Thesaurus")) << s.focused_window_title();
  const Rect box = s.geometry(dialog);
  // The relation choice opens; the entry below "Synonyms" is "Antonyms".
  s.click(box.x + 69, box.y + 130);
  ASSERT_GT(s.wait_popup().width, 0) << s.grab("no-relations");
  s.key("Down");
  s.key("Return");
  ASSERT_TRUE(s.wait_popups_gone()) << s.grab("relations-stay");
  s.click(box.x + 81, box.y + 158);  // the list's first row: "unhappy"
  // The row's word shows in the Replace-with field below the count.
  const Rect field{box.x + 105, box.y + 342, 200, 14};
  ASSERT_TRUE(s.wait_until([&] {
    int x = 0, y = 0;
    return s.find_pixel(field, [](uint32_t c) { return (c & 0xff) < 0x60; }, &x, &y);
  })) << s.grab("no-replacement");
  s.key("alt+r");
  // Cancel puts the window away, uncovering the page.
  s.key("Escape");
  ASSERT_TRUE(s.wait_window_gone("^Thesaurus$")) << s.grab("thesaurus-stays");
  const int unhappy_width = line_width_other_than(happy_width);
  ASSERT_GT(unhappy_width, happy_width) << s.grab("not-replaced");

  s.click(lines[0].center_x(), lines[0].center_y());
  s.key("ctrl+z");
  EXPECT_EQ(line_width_other_than(unhappy_width), happy_width) << s.grab("not-undone");
  s.key("ctrl+y");
  EXPECT_EQ(line_width_other_than(happy_width), unhappy_width) << s.grab("not-redone");
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return desktop::in_paragraph(s.read_file(path), "unhappy");
  })) << s.read_file(path) << s.grab("not-saved");
}

}  // namespace

namespace {

// A spelling correction is one step of the page's history: Ctrl+Z in the
// page brings the misspelled word back, which "Check Spelling" shows
// again, and Ctrl+Y puts the correction back and checks on, which finds
// nothing more.  The paragraph's line narrows and widens with the word
// (a short line, clear of the window kept over the page).
TEST(Proofing, SpellingReplaceIsUndoneAndRedoneByKeys) {
  DesktopSession s;
  const std::string path = s.write_file(
      "undo.htm", "<HTML><HEAD><TITLE>Undo</TITLE></HEAD>\n<BODY>\n<P>On thhhhe mat.</P>\n"
                  "</BODY></HTML>\n");
  s.start({path});
  XID frame = 0;
  // The head's line, then the paragraph's.
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u) << s.grab("no-page");
  const int misspelled_width = lines[1].width;
  // The page's left third: "Check Spelling" stays over the middle.
  const std::vector<Rect> views = desktop::page_views(s, frame);
  ASSERT_FALSE(views.empty()) << s.grab("no-view");
  const Rect left_third{views[0].x, views[0].y, views[0].width / 3, views[0].height};
  auto line_width_other_than = [&](int width) {
    int now = width;
    s.wait_until([&] {
      std::vector<Rect> shown = desktop::wait_settled_lines(s, [&] { return left_third; }, 2);
      now = shown.size() >= 2 ? shown[1].width : width;
      return now != width;
    });
    return now;
  };
  // The box that says no more words are misspelled, answered.
  auto answer_end_box = [&](const char* when) {
    ASSERT_NE(s.wait_window("^Quorvel PRO$"), 0u) << s.grab(std::string("no-end-box-") + when);
    ASSERT_TRUE(wait_focused(s, "Quorvel PRO")) << s.focused_window_title();
    s.key("Return");
    ASSERT_TRUE(s.wait_window_gone("^Quorvel PRO$")) << s.grab(std::string("end-box-stays-") + when);
  };

  s.key("alt+t");
  ASSERT_GT(s.wait_popup().width, 0) << s.grab("no-tools-menu");
  s.key("s");
  ASSERT_NE(s.wait_window("^Check Spelling$"), 0u) << s.grab("no-spelling-dialog");
  ASSERT_TRUE(wait_focused(s, "Check Spelling")) << s.focused_window_title();
  s.key("alt+w");
  s.key("ctrl+a");
  s.type("the");
  s.key("alt+r");
  answer_end_box("replace");
  const int corrected_width = line_width_other_than(misspelled_width);
  ASSERT_LT(corrected_width, misspelled_width) << s.grab("not-replaced");

  s.click(lines[0].center_x(), lines[0].center_y());
  s.key("ctrl+z");
  // The window shows the word again; Cancel puts it away from over the
  // page's line.
  const XID dialog = s.wait_window("^Check Spelling$");
  ASSERT_NE(dialog, 0u) << s.grab("no-dialog-after-undo");
  const Rect box = s.geometry(dialog);
  s.click(box.center_x(), box.y - 8);
  ASSERT_TRUE(wait_focused(s, "Check Spelling")) << s.focused_window_title() << s.grab("dialog-not-active");
  s.key("Escape");
  ASSERT_TRUE(s.wait_window_gone("^Check Spelling$")) << s.grab("dialog-stays");
  EXPECT_EQ(line_width_other_than(corrected_width), misspelled_width) << s.grab("not-undone");

  s.click(lines[0].center_x(), lines[0].center_y());
  s.key("ctrl+y");
  answer_end_box("redo");
  EXPECT_EQ(line_width_other_than(misspelled_width), corrected_width) << s.grab("not-redone");

  s.click(lines[0].center_x(), lines[0].center_y());
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return desktop::in_paragraph(s.read_file(path), "On the mat.");
  })) << s.read_file(path) << s.grab("not-saved");
}

}  // namespace
