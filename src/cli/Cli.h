#pragma once
// tavix-cli: database creation and headless reports.
int ejecutarCli(int argc, char** argv);
