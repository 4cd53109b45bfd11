// The mark of the formatting library's public symbols: the library is shared so
// that the process has one set of settings in force at a time, and hides the rest.
#pragma once

#define FORMAT_EXPORT __attribute__((visibility("default")))
