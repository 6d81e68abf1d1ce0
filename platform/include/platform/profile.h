// Profile (initialisation) files under their old names and with their old semantics.
//
// A profile is a text of [section] lines followed by key=value lines. Section and key names are
// compared ignoring case and the first matching section and key win; blanks around names and
// values are dropped; a line whose first non-blank character is ';' is a comment. A file name
// without a directory names a file in the Windows directory; other names are DOS paths.
//
// Reading: a null section lists the section names, a null key the key names of the section,
// as NUL-separated names ending in a second NUL, cut to the buffer (the result is then size - 2).
// A value is cut to size - 1 characters (the result is then size - 1); one pair of matching
// double or single quotes around a value is removed. A missing section or key gives the default.
//
// Writing: a null key deletes the section, a null value deletes the key; a new key goes at the
// end of its section, a new section at the end of the file. Unrelated lines and comments are
// kept. Each write replaces the file atomically (a temporary file in the same folder, renamed).
// Names or values that would break the file's structure (line breaks, '=' in a key, ']' in a
// section name) are refused.
#pragma once

#include <platform/types.h>

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, int size,
                            LPCSTR file_name);
// The leading decimal number of the value: trailing text is ignored, a value that does not start
// with a digit is 0, a negative number is 0. A missing or empty value gives the default.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file_name);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file_name);

// The same on WIN.INI in the Windows directory.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, int size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int default_value);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
