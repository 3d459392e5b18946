// Components by their paths, which are relative to the calling script. Whatever fails throws DispatchError, with the
// file and line of a script's error.
#pragma once

#include <string>

#include "host/components/script_object.h"

namespace tavrix {

// Loaded but not started.
ComPtr<CKivScriptObject> LoadComponentFile(const std::string& path);

// Started, on the calling thread or on the main one. A pooled component is made once for each calling thread.
ComPtr<IDispatch> LoadComponent(const std::string& path, bool on_main_thread);

// Makes the component creatable by the ProgID and class id that it declares.
void RegisterComponent(const std::string& path);

}  // namespace tavrix
