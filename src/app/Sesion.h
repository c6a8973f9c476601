#pragma once
// The supervisor's session on the terminal: who logs in, what the rights
// string lets them do on the menu, whether the window may be minimized and
// whether it may close. Start-up wires it once; the login tests wire the
// same routine, answering the login dialogs themselves.
//
//     TfrmMain ventana;
//     conectarSesion(ventana);
//     ventana.show();   // the first showing asks for the login
#include "supervision/ControlAcceso.h"

class TfrmMain;

// Sets the terminal's login, rights, close-rule and minimize hooks, and
// guards the window against being minimized by other means while the rights
// say no. `mostrar` answers the login dialogs (tests); empty: shown modally.
void conectarSesion(TfrmMain& ventana, const MostrarLoginFn& mostrar = {});
