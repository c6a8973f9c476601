/*
 * Entry point: passes argc and argv to ejecutarCli and returns its exit code.
 */
#include "cli/Cli.h"

int main(int argc, char** argv) { return ejecutarCli(argc, argv); }
