// catalog-to-map CATALOG > MAP: turns an SGML Open catalog into the
// parser's external-identifier map (see catalog_map.h).
#include "tools/catalog-to-map/catalog_map.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: catalog-to-map CATALOG > MAP\n", stderr);
    return 2;
  }
  std::printf("# external-identifier map made from %s\n", argv[1]);
  std::fputs(map_from_catalogs({argv[1]}).c_str(), stdout);
  return 0;
}
