#pragma once

#include <QRect>
#include <QString>
#include <exception>

class QWidget;

// The application object's duties that the window relies on: its title and name, the report of
// an exception that escapes window creation, the folder of the executable, whether there is a
// display to show a window on at all, and placing a window in the middle of the screen.
namespace platform {

// Title under which the running program is listed; also the caption of the exception report.
// Qt is not told about it as the application's display name: Qt would append that name to the
// caption of every other window (" — title"), the error boxes and dialogs included.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// The plain name that desktops match the running program by: the application name (the X11
// window class) and the desktop entry `name`.desktop.
void SetApplicationName(const QString& name);

// Adds "." when the last character sorts after "." (letters, digits, hanzi); a message that ends
// in ".", "!" or ")" is left alone.
QString WithFullStop(const QString& message);

// Shows the exception's message (UTF-8) in a parentless error box captioned with the
// application title, the full-stop rule applied.
void ReportException(const std::exception& error);

// Reports the exception being handled, for use inside a catch block: a std::exception as
// above, anything else as an internal error. Never throws: a report that cannot be shown is
// dropped.
void ReportCurrentException() noexcept;

// Folder of the running executable, with a trailing separator. A symbolic link to the
// executable is resolved: the folder is that of the real file.
QString ExecutableFolder();

// False when a window could never be shown: on Linux, no X or Wayland display and no platform
// plugin chosen explicitly.
bool DisplayAvailable();

// Writes the one line that tells the user there is no display to show the window on.
void ReportNoDisplay();

// Held while the application object is being created. Should Qt find no usable window system
// there (a display that is set but cannot be reached), the program reports it with
// ReportNoDisplay() and ends with exit code 1 instead of Qt's abort. Qt's messages of that time
// are kept back and passed on when the guard ends, so that this one line is all the user sees
// when the display is missing.
class DisplayStartGuard {
  public:
    DisplayStartGuard();
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard&) = delete;
    DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;
};

// Moves a top-level window so that its outer frame is centred on `area`: now, with the frame
// known so far, and once more when the window manager has put its frame around the window, whose
// size is known only then. Without a frame (no window manager, offscreen) the client area is
// what is centred.
void CentreWithFrame(QWidget* window, const QRect& area);

}  // namespace platform
