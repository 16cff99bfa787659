// The HTML window's record of the picture whose map is edited, in the form
// the image-map editor and its commands exchange.
#pragma once

#include "app/links/map_exchange.h"
#include "views/html/html_view.h"

inline MapExchange map_exchange_of(const HtmlView::MapExchange& record) {
  MapExchange out;
  out.imageAddress = record.imagePath;
  if (!record.serverMapPath.empty()) out.serverMapFile = record.serverMapPath;
  if (!record.mapName.empty()) out.mapName = record.mapName;
  if (!record.mapText.empty()) out.mapMarkup = record.mapText;
  out.serverMapCreated = record.serverMapCreated;
  return out;
}
