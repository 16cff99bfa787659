// A temporary folder with a configuration naming its map and search
// paths, for tests of the external-identifier map and external DTDs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class ExternalFilesTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a file below the folder (folders made as needed); its path.
  std::string write(const std::string& name, const std::string& text);
  // Starts the configuration with these settings (name: value lines).
  void configure(const std::vector<std::string>& settings);
  std::string dir() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
  bool configured_ = false;
};

// map_from_catalogs: the catalogs' PUBLIC entries as map lines.
#include "tools/catalog-to-map/catalog_map.h"
