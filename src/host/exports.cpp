// The plug-in's three exports and what runs when the system maps and unmaps it.
#include "host/label_library.h"
#include "host/library.h"

#include "platform/toolkit/application.h"

#include <type_traits>
#include <stdexcept>
#include <string>

#define LABELLOOKUP_EXPORT __attribute__((visibility("default")))

namespace {

// A load that failed cannot fail dlopen(); every export reports it instead.
// constinit: the load runs from the plug-in's first initializer, before the
// dynamic initializers of every file, this one included, which would empty it.
constinit std::string loadFailure;

// A process that exits runs the destructors of static objects, this one's
// included, before the plug-in's unload hook; dlclose() runs the hook first.
constinit bool processExiting = false;
struct ExitWatch {
    ~ExitWatch() { processExiting = true; }
} exitWatch;

void checkLoaded()
{
    if (!loadFailure.empty())
        throw std::runtime_error("The label library failed to load: " + loadFailure);
}

__attribute__((constructor)) void onLoad()
{
    try {
        label_library::load();
    } catch (const std::exception& e) {
        loadFailure = e.what();
    } catch (...) {
        loadFailure = "unknown error";
    }
    if (!loadFailure.empty())
        label_library::unload();
}

__attribute__((destructor)) void onUnload()
{
    // At exit the libraries the library's objects need (Qt's globals among them)
    // may be gone already; what the process leaves is freed with it.
    if (!processExiting)
        label_library::unload();
}

}  // namespace

extern "C" {

LABELLOOKUP_EXPORT void DBSync(std::int32_t, std::uintptr_t handle, std::int32_t)
{
    checkLoaded();
    const toolkit::ApplicationScope scope;
    label_library::DBSync(static_cast<data::DatabaseHandle>(handle));
}

LABELLOOKUP_EXPORT void Ex_F_ConsultaEtiqueta(std::int32_t, std::uint32_t modal)
{
    checkLoaded();
    const toolkit::ApplicationScope scope;
    label_library::Ex_F_ConsultaEtiqueta((modal & 0xFFu) != 0);
}

LABELLOOKUP_EXPORT void LibExit()
{
    checkLoaded();
    const toolkit::ApplicationScope scope;
    label_library::LibExit();
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&DBSync), DBSyncFunction>);
static_assert(std::is_same_v<decltype(&Ex_F_ConsultaEtiqueta), Ex_F_ConsultaEtiquetaFunction>);
static_assert(std::is_same_v<decltype(&LibExit), LibExitFunction>);
