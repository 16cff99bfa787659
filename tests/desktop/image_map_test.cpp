// A person draws an image map on a real X server: a click selects a page's
// picture and lays the editor over it, Shift+R takes the rectangle tool,
// a drag draws the area, the "Enter URL Information" dialog takes its link
// and Ctrl+S saves the page with the map.
#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <string>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

constexpr uint32_t kColour = 0x14B43C;
constexpr uint32_t kInverted = 0xFFFFFF ^ kColour;

const char* const kMapPage =
    "<HTML><HEAD><TITLE>Map</TITLE></HEAD>\n<BODY>\n<P>A picture <IMG SRC=\"solid.png\" WIDTH=\"160\" "
    "HEIGHT=\"100\" USEMAP=\"#m\" ALT=\"map\"></P>\n<MAP NAME=\"m\"><AREA SHAPE=\"RECT\" COORDS=\"10,10,50,40\" "
    "HREF=\"old.htm\" ALT=\"old\"></MAP>\n</BODY></HTML>\n";

TEST(ImageMap, AnAreaDrawnOnAPictureIsSavedInItsMap) {
  DesktopSession s;
  {
    std::ofstream settings(s.folder() + "/config/qvapp4.ini", std::ios::app);
    settings << "show_inline_images = true\n";
  }
  QImage solid(160, 100, QImage::Format_RGB32);
  solid.fill(QColor::fromRgb(kColour));
  ASSERT_TRUE(solid.save(QString::fromStdString(s.folder() + "/files/solid.png"), "PNG"));
  const std::string path = s.write_file("map.htm", kMapPage);
  s.start({path});
  XID frame = desktop::wait_frame(s);
  ASSERT_NE(frame, 0u);
  Rect picture;
  ASSERT_TRUE(s.wait_until([&] {
    int x = 0;
    int y = 0;
    if (!s.find_pixel(s.geometry(frame), [](uint32_t c) { return c == kColour; }, &x, &y)) return false;
    picture = Rect{x, y, 160, 100};
    return s.pixel(x + 159, y + 99) == kColour;
  })) << s.grab("no-picture");
  s.click(picture.x + 120, picture.y + 70);
  // The editor shows the map's area: its outline inverts the picture.
  ASSERT_TRUE(s.wait_until([&] { return s.pixel(picture.x + 30, picture.y + 10) == kInverted; }))
      << s.grab("no-editor");
  s.key("shift+r");
  s.drag(picture.x + 70, picture.y + 50, picture.x + 130, picture.y + 90);
  ASSERT_NE(s.wait_window("^Enter URL Information"), 0u) << s.grab("no-url-dialog");
  s.type("new.htm");
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("^Enter URL Information"));
  // The new area's outline and, selected, its handles are drawn over the
  // picture.
  ASSERT_TRUE(s.wait_until([&] {
    return s.pixel(picture.x + 85, picture.y + 50) == kInverted &&
           s.pixel(picture.x + 68, picture.y + 48) == kInverted;
  })) << s.grab("no-new-outline");
  s.grab("drawn");
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return s.read_file(path).find("COORDS=\"70,50,130,90\"") != std::string::npos;
  })) << s.read_file(path);
  const std::string saved = s.read_file(path);
  EXPECT_NE(saved.find("HREF=\"new.htm\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("COORDS=\"10,10,50,40\""), std::string::npos) << saved;
}

}  // namespace
