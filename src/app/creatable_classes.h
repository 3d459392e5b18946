#pragma once

namespace tavrix {

// Puts every class that scripts create as "Tavrix.<name>" into the class registry.
void RegisterCreatableClasses();

}  // namespace tavrix
