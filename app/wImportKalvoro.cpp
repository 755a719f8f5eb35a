// Entry point: the application object, the six instances in their order, the event loop until
// the menu window is closed. No command line is read.
#include "Startup.h"

int main(int argc, char **argv) { return startup::run(argc, argv); }
