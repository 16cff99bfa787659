/*
 * Builds the default search path for user dictionaries, leaving out whichever of the two folders
 * is empty.
 */
#include "app/settings/user_dictionary_folders.h"

#include "libnvlocal/user_data.h"

std::string default_user_dict_path(const char* system_dict_path) {
  std::string folders = user_data_folder();
  const std::string system = system_dict_path ? system_dict_path : "";
  if (folders.empty()) return system;
  if (!system.empty()) folders.append(";").append(system);
  return folders;
}
