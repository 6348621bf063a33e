#pragma once

#include <QString>
#include <QStringList>

// The program's command line: `varnelo [BANK.mdb]`, or --help or --version.
namespace app {

// Asked for with --help or --version anywhere: answered before Qt starts, so without a display.
enum class Request { Run, Help, Version };
Request RequestOf(int argc, char** argv);

// The texts --help and --version print.
const char* HelpText();
QString VersionText();

// The bank to open, from the arguments Qt left (the program's name first): empty for the bank
// beside the program, otherwise the full path of the named one. `error` gets a one-line message
// for an unknown option or a second file.
QString BankFileArgument(const QStringList& arguments, QString& error);

}  // namespace app
