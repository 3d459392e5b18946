#pragma once

namespace tavrix {

// Tries a script engine with a text that sets the variable "scriptObject". When that works, the engine's library is
// kept loaded and its class factory put into the process's registry, which makes every later engine far cheaper.
bool ProbeScriptEngine(const wchar_t* prog_id, const wchar_t* text);

}  // namespace tavrix
