// A host without Qt of its own: loading the plug-in gives the process a
// QApplication, which goes again when the plug-in is unloaded.
#include "host/label_library.h"

#include <QApplication>

#include <dlfcn.h>

#include <cstdio>

int main()
{
    if (QCoreApplication::instance()) {
        std::fprintf(stderr, "a Qt application exists before loading\n");
        return 1;
    }
    void* library = dlopen(LABELLOOKUP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "the plug-in made no QApplication\n");
        return 1;
    }
    reinterpret_cast<LibExitFunction>(dlsym(library, "LibExit"))();
    dlclose(library);
    if (QCoreApplication::instance()) {
        std::fprintf(stderr, "the plug-in's QApplication outlived it\n");
        return 1;
    }
    return 0;
}
