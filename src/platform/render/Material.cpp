#include "platform/render/Material.h"

namespace zintor {

Material::Material(std::string name, Colour colour) : name(std::move(name)) {
    SetColour(colour);
}

void Material::CopyFrom(const Material& original, std::string_view suffix) {
    if (this != &original) {
        *this = original; // the maps and the name keep their nodes and room
    }
    name.append(suffix);
}

Colour Material::GetColour(const std::string& property) const {
    auto it = colours.find(property);
    return it == colours.end() ? Colour::Clear() : it->second;
}

} // namespace zintor
