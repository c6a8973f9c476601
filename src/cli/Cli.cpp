#include "Cli.h"

int EjecutarCli(int, char**) { return 0; }
