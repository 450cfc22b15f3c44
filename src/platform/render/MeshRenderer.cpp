#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"

#include <algorithm>

namespace zintor {

bool MeshRenderer::IsOwnCopy(const std::shared_ptr<Material>& m) const {
    return std::any_of(copies.begin(), copies.end(), [&](const auto& copy) { return copy.lock() == m; });
}

std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    if (!material || IsOwnCopy(material)) {
        return material;
    }
    std::erase_if(copies, [](const auto& c) { return c.expired(); });
    // The latest copy, once nothing but this renderer holds it, is made again in place: a segment that
    // fades in every time it is placed copies its material without allocating.
    if (!spareCopy || spareCopy.use_count() > 1) {
        spareCopy = std::make_shared<Material>("");
        copies.push_back(spareCopy);
    }
    spareCopy->CopyFrom(*material, " (Instance)");
    material = spareCopy;
    return material;
}

void MeshRenderer::PrepareOwnCopy() {
    if (!material || spareCopy || IsOwnCopy(material)) {
        return;
    }
    spareCopy = std::make_shared<Material>("");
    spareCopy->CopyFrom(*material, " (Instance)");
    copies.push_back(spareCopy);
}

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh) {
        return {};
    }
    uint64_t stamp = GetTransform().WorldStamp();
    const Bounds& local = mesh->LocalBounds();
    if (worldBoundsMesh != mesh.get() || stamp != worldBoundsStamp || !(local.min == worldBoundsOf.min) ||
        !(local.max == worldBoundsOf.max)) {
        worldBounds = local.Transformed(GetTransform().LocalToWorld());
        worldBoundsOf = local;
        worldBoundsMesh = mesh.get();
        worldBoundsStamp = stamp;
    }
    return worldBounds;
}

} // namespace zintor
