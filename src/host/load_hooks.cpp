// What runs when the system maps and unmaps the plug-in. Linked last (see
// CMakeLists.txt), so that the load runs after the initializers of every other
// file of the plug-in have made their static objects.
#include "host/library.h"

namespace {

// A process that exits runs the destructors of static objects, this one's
// included, before the plug-in's unload hook; dlclose() runs the hook first.
bool processExiting = false;
struct ExitWatch {
    ~ExitWatch() { processExiting = true; }
} exitWatch;

__attribute__((constructor)) void onLoad()
{
    label_library::loadPlugin();
}

__attribute__((destructor)) void onUnload()
{
    // At exit the libraries the library's objects need (Qt's globals among them)
    // may be gone already; what the process leaves is freed with it.
    if (!processExiting)
        label_library::unload();
}

}  // namespace
