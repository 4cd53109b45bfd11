// The label library as a host loads it: dlopen, its three exports looked up,
// LibExit and dlclose when the host is done with it.
//
//   host::LoadedLabelLibrary library("/opt/labellookup/liblabellookup.so");
//   library.DBSync(0, handle, 0);
#pragma once

#include "host/label_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace host {

class LoadedLabelLibrary {
public:
    explicit LoadedLabelLibrary(const std::string& file) : handle_(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle_)
            throw std::runtime_error(std::string("cannot load the label library: ") + dlerror());
        DBSync = symbol<DBSyncFunction>("DBSync");
        Ex_F_ConsultaEtiqueta = symbol<Ex_F_ConsultaEtiquetaFunction>("Ex_F_ConsultaEtiqueta");
        LibExit = symbol<LibExitFunction>("LibExit");
    }
    ~LoadedLabelLibrary()
    {
        LibExit();
        dlclose(handle_);
    }
    LoadedLabelLibrary(const LoadedLabelLibrary&) = delete;
    LoadedLabelLibrary& operator=(const LoadedLabelLibrary&) = delete;

    DBSyncFunction DBSync = nullptr;
    Ex_F_ConsultaEtiquetaFunction Ex_F_ConsultaEtiqueta = nullptr;
    LibExitFunction LibExit = nullptr;

private:
    template <class F>
    F symbol(const char* name)
    {
        if (void* address = dlsym(handle_, name))
            return reinterpret_cast<F>(address);
        dlclose(handle_);
        throw std::runtime_error(std::string("the label library has no export ") + name);
    }

    void* handle_;
};

}  // namespace host
