// The text of one client-side image map: a MAP element with its AREA
// elements, read into areas and written back from them.
//
// Reading takes the MAP's NAME and, after the MAP, each AREA with a shape
// (RECT, CIRCLE or POLY and their longer names; rectangle when it names
// none), its COORDS numbers, HREF, ALT and TARGET, the comments just
// before it as its comment, and its other attributes kept as written back.
// An AREA whose numbers do not fit its shape (a circle 3, a rectangle 4,
// a polygon at least 4) is left out; so is everything before the MAP.
//
// Values are held as plain text: character references are decoded when
// read, and "&", "\"", "<" and ">" escaped when written, so that any text
// typed for a link survives the page; a comment's "--" is written with a
// blank between the dashes, since it would end the comment.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/imagemaps/image_map_area.h"
#include "libnvlocal/xml_doc.h"

struct MapText {
  // The parsed text, into which the areas' nodes point.
  std::unique_ptr<XMLDoc> document;
  // The MAP's NAME; none without one.
  std::optional<std::string> name;
  // In the order of the text.
  std::vector<std::unique_ptr<ImageMapArea>> areas;
};

MapText read_map_text(const char* text, ImageMapAreaOwner& owner);

// The MAP of the areas, in the vector's order, one AREA a line; clears
// each area's changed mark.
std::string write_map_text(const std::optional<std::string>& name,
                           const std::vector<std::unique_ptr<ImageMapArea>>& areas);
