// The window's own drawing and its side-file pictures. Until they are built, the window shows
// its own colour behind the controls and keeps the icon it was started with.
#include "ui/umain.h"

void TfrmMain::LoadIconFile() {}

void TfrmMain::PrepareBackground() {}

void TfrmMain::FormPaint(QObject*) {}
