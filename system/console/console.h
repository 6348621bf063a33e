#pragma once

// A command-line program's arguments and standard streams as UTF-8 bytes on every system.

#include <string>
#include <vector>

namespace console {

// The arguments after the program's name, as UTF-8. On Windows `argv` holds them in the ANSI
// code page, which turns every character outside it into '?', so they are read again as UTF-16
// from the system and converted once; elsewhere they are `argv` as it is.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// A window program (no console of its own on Windows) that writes to its standard streams:
// where a stream leads nowhere, it is connected to the console of the program that started
// this one, if there is one. A stream already redirected to a file or a pipe stays as it is.
// Nothing to do elsewhere.
void useParentConsole();

// For the lifetime of the object the standard streams carry UTF-8 bytes unchanged: on Windows
// they are switched to binary mode (no LF to CR LF, no end of input at Ctrl-Z) and a console
// shows UTF-8 output, its own code page given back at the end. Nothing to do elsewhere.
class Utf8Streams {
  public:
    Utf8Streams();
    ~Utf8Streams();
    Utf8Streams(const Utf8Streams&) = delete;
    Utf8Streams& operator=(const Utf8Streams&) = delete;

  private:
    unsigned savedConsoleOutputCodePage_ = 0;
};

}  // namespace console
