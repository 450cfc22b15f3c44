#pragma once

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

#include <memory>
#include <vector>

namespace zintor {

/// Draws a mesh at its object's transform with one material. Material handling, as the track relies on:
/// SharedMaterial is what it draws with now; GetMaterial returns the renderer's own copy, making one
/// (and drawing with it from then on) when it is drawing with a material it did not copy itself;
/// SetMaterial draws with the given material from then on.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(Kind::Mesh) {}
    MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material)
        : Renderer(Kind::Mesh), mesh(std::move(mesh)), material(std::move(material)) {}

    const std::shared_ptr<const Mesh>& GetMesh() const { return mesh; }
    void SetMesh(std::shared_ptr<const Mesh> m) { mesh = std::move(m); }

    /// The material drawn with at this moment (may be nullptr: nothing is drawn).
    const std::shared_ptr<Material>& SharedMaterial() const { return material; }
    /// The renderer's own copy (named "<name> (Instance)"); nullptr when it draws with no material.
    std::shared_ptr<Material> GetMaterial();
    void SetMaterial(std::shared_ptr<Material> m) { material = std::move(m); }
    /// Makes the own copy GetMaterial will hand out ahead of time, without drawing with it yet: a pooled
    /// piece prepared this way allocates nothing when it first takes its own material in play. Does
    /// nothing without a material or once a copy exists.
    void PrepareOwnCopy();

    /// Kept until the transform (or an ancestor) or the mesh changes.
    Bounds WorldBounds() const override;

    /// Multiplies the colour and glow (rgb) of whatever material is drawn, leaving the material alone:
    /// a flash that survives a change of material. White draws the material as it is.
    Colour tint = Colour::White();

private:
    bool IsOwnCopy(const std::shared_ptr<Material>& m) const;

    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material;
    std::vector<std::weak_ptr<Material>> copies; // every copy this renderer made
    std::shared_ptr<Material> spareCopy;         // the latest of them
    // The latest world bounds and what they came from.
    mutable Bounds worldBounds;
    mutable Bounds worldBoundsOf;
    mutable const Mesh* worldBoundsMesh = nullptr;
    mutable uint64_t worldBoundsStamp = 0;
};

} // namespace zintor
