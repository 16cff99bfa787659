// What the image-map feature hands between its editor window and its
// commands: the image address, the server-side map file, the map name and
// the map markup, each none until set.
#pragma once

#include <optional>
#include <string>

struct MapExchange {
  std::optional<std::string> imageAddress;
  std::optional<std::string> serverMapFile;
  std::optional<std::string> mapName;
  std::optional<std::string> mapMarkup;
  // The server-side map file was made empty for this map (it counts as
  // new: taking the map back deletes it).
  bool serverMapCreated = false;

  void clear() { *this = MapExchange(); }
};
