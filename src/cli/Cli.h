#pragma once
// tavix-cli: database creation and headless reports.
int EjecutarCli(int argc, char** argv);
