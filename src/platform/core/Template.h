#pragma once

#include <functional>
#include <string>

namespace zintor {

class Engine;
class SceneObject;

/// A named builder of an object subtree: the builder makes the root (with its tag and its own active flag)
/// and everything under it, and wires the references inside it. Every copy is built afresh.
struct Template {
    std::string name;
    std::function<SceneObject*(Engine&)> build;
};

} // namespace zintor
