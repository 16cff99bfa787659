/*
 * The service table is built on first use and shared by every caller.
 */
#include "sgml/sgml_services.h"

SgmlServices& sgml_services() {
  static SgmlServices services;
  return services;
}

UserExtensionServices& user_extension_services() { return sgml_services().userExtensions; }
