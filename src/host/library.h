// The label library as the host drives it: what load creates, DBSync, the lookup
// screen's opening and LibExit. The exports (exports.cpp) call these.
//
// The six library-wide objects live from load() to LibExit(), each owned by the
// library's application object and held in its own reference below; after
// LibExit() every reference is empty.
//
// Failures are exceptions and reach the caller; only loadPlugin() catches. Every
// export called after LibExit() fails with std::logic_error.
// GUI thread only.
#pragma once

#include "platform/data/session.h"

#include <QPointer>
#include <QString>

#include <string>

class TDataModule_Library;
class TF_Erro;
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
namespace toolkit {
class Application;
}  // namespace toolkit

namespace label_library {

// The library-wide references, in creation order.
extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
extern QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
extern QPointer<TF_Erro> F_Erro;
extern QPointer<TDataModule_Library> DataModule_Library;

// The library's application object, from load() until unload().
toolkit::Application* application();

// Creates the application object (on the host's QApplication, or its own),
// the six objects in order, and sets the library's short date format
// "dd/mm/yyyy" (the host's stays as it is).
void load();
// load() as the plug-in's load hook runs it: a failure cannot fail dlopen(), so
// it is recorded (every export then reports it) and what the load made is freed.
void loadPlugin() noexcept;
// Why loadPlugin() failed; empty when it did not.
const std::string& loadFailure();
// Does what LibExit() does unless it ran, then frees the application object and,
// if it made one, its QApplication. Nothing when not loaded.
void unload();

// Frees the lookup screens still open, then the six objects in creation order,
// clearing each reference before freeing its object. A second call frees nothing.
void LibExit();

// Runs on the host's connection from now on (the ten steps of the adoption).
void DBSync(data::DatabaseHandle handle);

// The host's connection parameters from kelmo.kelmo_session, one "NAME=value"
// line each ending in CR LF; the rows read are deleted.
QString LerParametrosSessaoBDE();

// Opens a new lookup screen. Modal: refused with a warning when the server's
// clock and the local clock differ by more than 3 hours; the screen is freed on
// return. Non-modal: shown and left open; it is released when closed.
void Ex_F_ConsultaEtiqueta(bool modal);

}  // namespace label_library
