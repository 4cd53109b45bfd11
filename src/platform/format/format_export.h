// The mark of the formatting library's public symbols: the library is shared so
// that the process holds one set of formatting settings, and hides the rest.
#pragma once

#define FORMAT_EXPORT __attribute__((visibility("default")))
