#pragma once
// Start-up of the terminal program, in its fixed order.
int Arrancar(int argc, char** argv);
