// The plug-in's three exports.
#include "host/label_library.h"
#include "host/library.h"

#include "platform/toolkit/application.h"

#include <type_traits>
#include <stdexcept>
#include <string>

#define LABELLOOKUP_EXPORT __attribute__((visibility("default")))

namespace {

void checkLoaded()
{
    if (!label_library::loadFailure().empty())
        throw std::runtime_error("The label library failed to load: " + label_library::loadFailure());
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

// After a failed load nothing was made (the load freed what it had made): there
// is nothing to free, and a host ending after the error it got from the other
// exports must not be stopped by it again.
LABELLOOKUP_EXPORT void LibExit()
{
    if (!label_library::loadFailure().empty())
        return;
    const toolkit::ApplicationScope scope;
    label_library::LibExit();
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&DBSync), DBSyncFunction>);
static_assert(std::is_same_v<decltype(&Ex_F_ConsultaEtiqueta), Ex_F_ConsultaEtiquetaFunction>);
static_assert(std::is_same_v<decltype(&LibExit), LibExitFunction>);
