// The controls' and offers' part in the program's wiring: the design-time-
// control blocks of opened pages, the control services of the object
// commands, the markup of a dropped control file, and the offer entries,
// all as they stand without the outside container and offer libraries.
// Called by main beside install_proofing(), by the editcmd tool and by
// tests; a second call changes nothing.
#pragma once

void install_outside_controls();
