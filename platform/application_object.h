#pragma once

#include <QApplication>

namespace platform {

// The program's application object. An exception that leaves any event handler ends at the
// message loop: it is reported like one that escapes window creation, the event counts as
// unhandled, and the program keeps running. Qt must never see it: an exception that propagates
// through Qt's event dispatch is unsupported and may end the process. The program's own handlers
// also catch at their entry (RunHandler); this is the net for everything else.
class Application : public QApplication {
  public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
