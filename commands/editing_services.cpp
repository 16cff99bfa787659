/*
 * Hands out one shared EditingServices object, built on first use.
 */
#include "commands/editing_services.h"

EditingServices& editing_services() {
  static EditingServices services;
  return services;
}
