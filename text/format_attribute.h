#pragma once
// printf-style format checking where the compiler offers it (GCC and Clang); MSVC has no
// such attribute, so there it checks nothing.
#if defined(__GNUC__) || defined(__clang__)
#define VARDUNE_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define VARDUNE_PRINTF_FORMAT(formatIndex, firstArg)
#endif
