// The character encoding of the terminal, as the locale names it: whether
// a program may send it UTF-8 (the editor's renderer, mnd show).
#pragma once

namespace runtime {

// True when the locale of the environment (LC_ALL, LC_CTYPE, LANG) uses
// UTF-8.  The program's own locale is left as it was.
bool terminalUsesUtf8();

// The rules underneath, for tests: a codeset name as nl_langinfo(CODESET)
// gives it ("UTF-8", "utf8", ...), and a locale name as the environment
// holds it ("pl_PL.UTF-8@euro").
bool isUtf8Codeset(const char* codeset);
bool localeNameIsUtf8(const char* name);

}  // namespace runtime
