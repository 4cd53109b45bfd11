// The label library's three exports, as a host declares them before it loads the
// library (dlopen "liblabellookup.so") and looks them up by name (dlsym).
//
// Call order: load; DBSync; Ex_F_ConsultaEtiqueta any number of times; LibExit
// once no screen of the library is open; unload. DBSync may be repeated.
// The exports catch nothing: an error (data::DatabaseError, std::exception)
// reaches the host through the call.
#pragma once

#include <cstdint>

extern "C" {

// Adopts the host's open connection: `handle` is a data::DatabaseHandle of the
// process's default session. The host first leaves its connection parameters in
// kelmo.kelmo_session (rows named "*BDE*<parameter>"). The other two arguments
// are ignored.
using DBSyncFunction = void (*)(std::int32_t ignored, std::uintptr_t handle, std::int32_t ignored2);

// Opens the label lookup screen; only the low byte of `modal` is read (nonzero:
// modal). A modal call returns when the screen closes.
using Ex_F_ConsultaEtiquetaFunction = void (*)(std::int32_t ignored, std::uint32_t modal);

// Frees what the library created at load. A second call does no harm; after a
// load that failed (which DBSync and Ex_F_ConsultaEtiqueta report, e.g. a host
// with a QCoreApplication and no widgets) it frees nothing and returns.
using LibExitFunction = void (*)();

}
