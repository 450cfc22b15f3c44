#include "platform/render/Material.h"

namespace zintor {

Material::Material(std::string name, Colour colour) : name(std::move(name)) {
    SetColour(colour);
}

Colour Material::GetColour(const std::string& property) const {
    auto it = colours.find(property);
    return it == colours.end() ? Colour::Clear() : it->second;
}

} // namespace zintor
