#pragma once

#include <functional>
#include <string>

namespace zintor {

class Engine;
class SceneObject;

/// A named builder of an object subtree: the builder makes the root and everything under it and wires the
/// references inside it; every copy is built afresh. The root of each copy gets the template's tag and
/// active flag.
struct Template {
    std::string name;
    std::string tag;
    bool active = true;
    std::function<SceneObject*(Engine&)> build;
};

} // namespace zintor
