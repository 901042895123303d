#pragma once
// The run's error line: "rondo: " and the message on stderr, one line whatever the message holds.

#include <string>

// One line, whatever the text holds: control characters (a newline in a file name) are shown
// escaped, bytes that are not UTF-8 (a file name in another encoding) as '?', and a text
// longer than a line's worth (a path longer than the system allows) is cut.
std::string OneLine(const std::string& text);

// Prints the error line and returns `code`, the run's exit code.
int Fail(const std::string& message, int code = 2);
