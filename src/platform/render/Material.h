#pragma once

#include "platform/core/Colour.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace zintor {

/// How a surface is drawn: named colour properties and keywords read by the lit shader. The main colour
/// is the property "_BaseColor" (its alpha is the opacity, so a fade is a write to it). With the keyword
/// "_EmissionColor" switched on, the property "_EmissionColor" is added as glowing light that feeds the
/// bloom. Shared by std::shared_ptr: changing a material recolours every renderer drawing with it.
class Material {
public:
    static constexpr const char* kBaseColour = "_BaseColor";
    static constexpr const char* kEmissionColour = "_EmissionColor";
    static constexpr const char* kEmissionKeyword = "_EmissionColor";

    explicit Material(std::string name, Colour colour = Colour::White());

    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    /// Becomes a copy of original named "<its name><suffix>", reusing this material's memory.
    void CopyFrom(const Material& original, std::string_view suffix);

    /// The main colour: the same value as the property "_BaseColor".
    Colour GetColour() const { return GetColour(kBaseColour); }
    void SetColour(Colour c) { SetColour(kBaseColour, c); }
    /// A named colour; a property never set reads as transparent black.
    Colour GetColour(const std::string& property) const;
    void SetColour(const std::string& property, Colour c) { colours[property] = c; }
    bool HasProperty(const std::string& property) const { return colours.count(property) != 0; }

    void EnableKeyword(const std::string& keyword) { keywords.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { keywords.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return keywords.count(keyword) != 0; }

    /// Highlight strength 0..1: 0 is matt, 1 a sharp glossy highlight.
    float gloss = 0.6f;
    /// Skip faces seen from behind. Off by default, so a tube is drawn from inside and outside (the
    /// shader lights the back side with the flipped normal).
    bool cullBackFaces = false;

private:
    std::string name;
    std::map<std::string, Colour> colours;
    std::set<std::string> keywords;
};

} // namespace zintor
