// edit-image-map as the editor's commit issues it: what the page and the
// server-side map file hold afterwards, undo and redo, and the Image Map
// Options dialog the commit runs for a picture without a map.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/links/map_exchange.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "image_map_fixture.h"
#include "libnvlocal/app_services.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"

namespace map_test {
namespace {

// A record with a map's markup, name and server-side file is sent through the command dispatcher
// while a picture is selected, and the saved page, the map file and the alerts are compared with
// what the record asked for. The steps are made first and run later by play(), inside the event
// loop, so what they use must live until then. The undo test follows the map file along with the
// page. The last test takes the longer way: drawing an area opens the options dialog, and its
// steps work that one dialog from refusal to acceptance.
const std::string kRect = "<AREA SHAPE=\"RECT\" COORDS=\"1,2,30,40\" HREF=\"a.html\">";

class EditImageMapTest : public ImageMapTest {
 protected:
  // The editor's commit of this record, from the event loop.
  Step commit(MapExchange record) {
    // Holds the record by value, because the step runs after commit() has returned.
    return [record] {
      // The captured record is const here, and the request takes a plain pointer, so it gets a
      // local copy that lives until the dispatch is over.
      MapExchange sent = record;
      CommandRequest request(cmd::kEditImageMap, &sent);
      dispatch_command(CommandContext::chainHead(), request);
    };
  }
};

// In the map file the coordinates are written as corner pairs after the address: COORDS
// "1,2,30,40" with a.html becomes "rect a.html 1,2 30,40".
TEST_F(EditImageMapTest, TheMapReachesThePageAndTheServerMapFile) {
  struct Case {
    const char* name;
    const char* body;
    // No value means no client-side map is asked for, as for the server-side file below. The name
    // may come with or without its "#"; both end as USEMAP="#m".
    std::optional<std::string> mapName;
    std::optional<std::string> file;
    std::vector<std::string> markup;  // each in the saved page
    std::string fileText;             // the server-side map file ("" none)
    std::string alert;
  } cases[] = {
      {"a new client-side map after the picture",
       "<P>x <IMG SRC=\"solid.png\" WIDTH=\"120\" HEIGHT=\"80\"></P>",
       "m", std::nullopt,
       {"USEMAP=\"#m\"", "<MAP NAME=\"m\">", "COORDS=\"1,2,30,40\""}, "", ""},
      {"a map of the same name replaced",
       "<P>x <IMG SRC=\"solid.png\" WIDTH=\"120\" HEIGHT=\"80\" USEMAP=\"#m\"></P>"
       "<MAP NAME=\"m\"><AREA SHAPE=\"RECT\" COORDS=\"0,0,5,5\" HREF=\"old.html\"></MAP>",
       "#m", std::nullopt,
       {"USEMAP=\"#m\"", "COORDS=\"1,2,30,40\""}, "", ""},
      {"a server-side map in the enclosing link",
       "<P><A HREF=\"old.map\"><IMG SRC=\"solid.png\" WIDTH=\"120\" HEIGHT=\"80\"></A></P>",
       std::nullopt, "new.map",
       {"<A HREF=\"new.map\">", "ISMAP"}, "rect a.html 1,2 30,40\n", ""},
      {"both maps, the picture wrapped in a new link",
       "<P>x <IMG SRC=\"solid.png\" WIDTH=\"120\" HEIGHT=\"80\"></P>",
       "m", "w.map",
       {"<A HREF=\"w.map\">", "ISMAP", "USEMAP=\"#m\"", "<MAP NAME=\"m\">"}, "rect a.html 1,2 30,40\n", ""},
      {"a link to a page is no map file",
       "<P><A HREF=\"next.html\"><IMG SRC=\"solid.png\" WIDTH=\"120\" HEIGHT=\"80\" USEMAP=\"#m\"></A></P>",
       "m", "next.html",
       {"<A HREF=\"next.html\">", "<MAP NAME=\"m\">"}, "",
       "error:The ISMAP file \"next.html\" is not a server-side map file.|Only the client-side map is saved.|\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for every case: one of them names this page as its map file, and the check
    // further down shows that it was not overwritten.
    writeFile("next.html", "<P>next</P>");
    ASSERT_TRUE(openAndSelect(c.body)) << alerts();
    MapExchange record;
    record.mapName = c.mapName;
    record.serverMapFile = c.file;
    // The markup goes without a name, as the record carries that in mapName.
    record.mapMarkup = map_text(nullptr, {kRect});
    play({commit(record)});
    std::string problems;
    std::string page = saved(&problems);
    EXPECT_EQ(problems, "") << page;
    for (const std::string& part : c.markup) EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
    // The map being replaced links to old.html, so finding it would mean the new map was added
    // beside the old one.
    EXPECT_EQ(page.find("old.html"), std::string::npos) << page;
    // The refused file is left out here, since its case expects no map text. Its content is
    // compared below.
    if (c.file && !c.fileText.empty()) {
      EXPECT_EQ(fileText(*c.file), c.fileText);
    }
    EXPECT_EQ(fileText("next.html"), "<P>next</P>");
    EXPECT_EQ(alerts(), c.alert);
    close();
  }
}

// The map file belongs to the same undo step as the page: one Undo has to take back both, and one
// Redo has to bring both again.
TEST_F(EditImageMapTest, UndoDeletesANewServerMapFileAndRestoresAnOldOne) {
  namespace fs = std::filesystem;
  for (bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "an old file" : "a new file");
    // A new file for a picture in no link (which a new link wraps), the
    // old one of the picture's link.
    if (existed) writeFile("s.map", "default old.html\n");
    else fs::remove(folder_ / "s.map");
    // With an old file the picture is already in a link to it. Without one it stands free, so the
    // commit has to make the link as well.
    ASSERT_TRUE(openAndSelect(existed ? "<P><A HREF=\"s.map\"><IMG SRC=\"solid.png\" WIDTH=\"120\" HEIGHT=\"80\" ISMAP></A></P>"
                                      : "<P>x <IMG SRC=\"solid.png\" WIDTH=\"120\" HEIGHT=\"80\"></P>"))
        << alerts();
    MapExchange record;
    record.serverMapFile = "s.map";
    record.mapMarkup = map_text(nullptr, {kRect});
    play({commit(record)});
    // The same in both runs: the old "default" line is replaced, not added to.
    EXPECT_EQ(fileText("s.map"), "rect a.html 1,2 30,40\n");
    play({menu(cmd::kUndo)});
    // Undo restores the state before the commit, which for a new file means that there is none.
    EXPECT_EQ(fs::exists(folder_ / "s.map"), existed);
    // This asks something of the new file's run alone: the link put round the picture must be gone
    // from the body.
    EXPECT_EQ(body().find("<A>"), existed ? body().find("<A>") : std::string::npos) << "the new link goes too";
    if (existed) {
      EXPECT_EQ(fileText("s.map"), "default old.html\n");
    }
    play({menu(cmd::kRedo)});
    EXPECT_EQ(fileText("s.map"), "rect a.html 1,2 30,40\n");
    close();
  }
}

// The Image Map Options dialog, from the first area drawn on a picture
// without a map.
class ImageMapOptionsTest : public ImageMapTest {
 protected:
  // Found by its title; null while no such dialog is open, which the end of the test relies on.
  static win::HWND dialog() { return win::find_window(nullptr, "Image Map Options"); }
  static Step inOptions(std::function<void(win::HWND)> action) {
    return [action] {
      // Looked up when the step runs, as the dialog does not exist yet when the steps are put
      // together. A failed ASSERT leaves this step only; the ones after it still run.
      win::HWND d = dialog();
      ASSERT_TRUE(d) << "no options dialog";
      action(d);
    };
  }
  static void click(win::HWND d, int id) { win::test::mouse_click(win::get_dlg_item(d, id), {4, 4}); }
  static std::string text(win::HWND d, int id) {
    // Zeroed first, so a field without text reads as "". Longer text is cut to the buffer.
    char buffer[256] = {};
    win::get_dlg_item_text(d, id, buffer, sizeof buffer);
    return buffer;
  }
};

TEST_F(ImageMapOptionsTest, TheOptionsCheckWhatIsChosenAndProposeAFreeName) {
  ASSERT_TRUE(openAndSelect("<P>x <IMG SRC=\"solid.png\" WIDTH=\"120\" HEIGHT=\"80\"></P>"
                            "<MAP NAME=\"map1\"><AREA SHAPE=\"RECT\" COORDS=\"0,0,5,5\" HREF=\"z.html\" ALT=\"z\"></MAP>"
                            "<MAP NAME=\"other\"><AREA SHAPE=\"RECT\" COORDS=\"0,0,5,5\" HREF=\"y.html\" ALT=\"y\"></MAP>"))
      << alerts();
  // Filled by a step through a reference, so it has to be declared before play() and read after
  // it.
  std::string proposed;
  // Finishing this area is the first commit on a picture without a map, which opens the dialog.
  // The steps below work in that same dialog, each going on from the boxes and the text the one
  // before left, so their order matters.
  std::vector<Step> steps = drawRectangle(1, 2, 30, 40, "a.html");
  steps.push_back(inOptions([&](win::HWND d) {
    // Item 101 holds the map's name. With map1 taken by the page, the proposal must be map2.
    proposed = text(d, 101);
    click(d, 1);  // neither box on
  }));
  steps.push_back(inOptions([](win::HWND d) {
    click(d, 106);  // server-side without a file
    click(d, 1);
  }));
  steps.push_back(inOptions([](win::HWND d) {
    // Item 106 is still on from the step before, so this click turns it off. The next one turns on
    // the client-side map, and the empty name is then what gets refused.
    click(d, 106);
    click(d, 107);
    win::set_dlg_item_text(d, 101, "");
    click(d, 1);
  }));
  steps.push_back(inOptions([](win::HWND d) {
    win::set_dlg_item_text(d, 101, "other");
    click(d, 1);  // the question is answered Cancel: the dialog stays
  }));
  steps.push_back(inOptions([](win::HWND d) {
    // A name no map in the page has, so OK goes through without a question.
    win::set_dlg_item_text(d, 101, "mine");
    click(d, 1);
  }));
  play(steps);
  EXPECT_EQ(proposed, "map2");
  // One entry for each refused OK, in the order of the steps. The last try adds none.
  EXPECT_EQ(alerts(),
            "error:No mapping selected.|\nerror:IsMap name must be set.|\nerror:UseMap name must be set.|\n"
            "question:A map with name \"other\" already exists.|\n");
  EXPECT_FALSE(dialog());
  std::string problems;
  std::string page = saved(&problems);
  EXPECT_EQ(problems, "");
  // The picture and the map have to agree on the name typed last, not on the one proposed.
  EXPECT_NE(page.find("USEMAP=\"#mine\""), std::string::npos) << page;
  EXPECT_NE(page.find("NAME=\"mine\""), std::string::npos) << page;
}

}  // namespace
}  // namespace map_test
