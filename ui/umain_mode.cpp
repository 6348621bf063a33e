// The mode dialog. Until it is built, F5 and "切换模式" leave the quiz as it is.
#include "ui/umain.h"

void TfrmMain::ChangeMode(QObject*) {}

void TfrmMain::ModeGroupClick(QObject*) {}
