#include "commands/editing_services.h"

MarkedSectionChoice::~MarkedSectionChoice() = default;

EditingServices& editing_services() {
  static EditingServices services;
  return services;
}
