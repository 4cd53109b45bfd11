// The plug-in's three exports and what runs when the system maps and unmaps it.
#include "host/label_library.h"
#include "host/library.h"

#include "platform/toolkit/application.h"

#include <QCoreApplication>

#include <type_traits>
#include <stdexcept>
#include <string>

#define LABELLOOKUP_EXPORT __attribute__((visibility("default")))

namespace {

// A load that failed cannot fail dlopen(); every export reports it instead.
std::string loadFailure;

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
}

__attribute__((destructor)) void onUnload()
{
    // At process exit the host's QApplication may be gone already; widgets must
    // not be deleted without it, and the process is ending anyway.
    toolkit::Application* application = label_library::application();
    if (application && !application->ownsQApplication() && !QCoreApplication::instance())
        return;
    label_library::unload();
}

}  // namespace

extern "C" {

LABELLOOKUP_EXPORT void DBSync(std::int32_t, std::uintptr_t handle, std::int32_t)
{
    checkLoaded();
    label_library::DBSync(static_cast<data::DatabaseHandle>(handle));
}

LABELLOOKUP_EXPORT void Ex_F_ConsultaEtiqueta(std::int32_t, std::uint32_t modal)
{
    checkLoaded();
    label_library::Ex_F_ConsultaEtiqueta((modal & 0xFFu) != 0);
}

LABELLOOKUP_EXPORT void LibExit()
{
    checkLoaded();
    label_library::LibExit();
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&DBSync), DBSyncFunction>);
static_assert(std::is_same_v<decltype(&Ex_F_ConsultaEtiqueta), Ex_F_ConsultaEtiquetaFunction>);
static_assert(std::is_same_v<decltype(&LibExit), LibExitFunction>);
