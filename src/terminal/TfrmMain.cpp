#include "TfrmMain.h"

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tavix - Control de personal"));
    resize(694, 507);
}

TfrmMain::~TfrmMain() = default;
