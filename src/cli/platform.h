// What tgdelta-calc needs from the operating system, kept out of the rest of the program: the
// standard streams carry bytes as they are, and the command-line arguments arrive as UTF-8.
#pragma once

#include <string>
#include <vector>

namespace tgdelta {

// Switches standard input, output and error to bytes as they are: no line-end translation, no
// end-of-file character.
void UseBinaryStandardStreams();

// The command-line arguments after the program name, as UTF-8 texts.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The language the user prefers first, as the windows read it: on POSIX systems the first of
// LANGUAGE, else the first set of LC_ALL, LC_MESSAGES and LANG; on Windows the user's interface
// language ("ru-RU").
std::string PreferredLanguage();

}  // namespace tgdelta
