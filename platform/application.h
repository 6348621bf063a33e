#pragma once

#include <QString>
#include <exception>

// The application object's duties that the window relies on: its title, the report of an
// exception that escapes window creation, the folder of the executable, and whether there is a
// display to show a window on at all.
namespace platform {

// Title under which the running program is listed; also the caption of the exception report.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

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

// Folder of the running executable, with a trailing separator.
QString ExecutableFolder();

// False when a window could never be shown: on Linux, no X or Wayland display and no platform
// plugin chosen explicitly.
bool DisplayAvailable();

}  // namespace platform
