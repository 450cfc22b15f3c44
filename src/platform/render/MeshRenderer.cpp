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
    auto copy = std::make_shared<Material>(*material);
    copy->SetName(material->Name() + " (Instance)");
    std::erase_if(copies, [](const auto& c) { return c.expired(); });
    copies.push_back(copy);
    material = copy;
    return copy;
}

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh) {
        return {};
    }
    return mesh->LocalBounds().Transformed(GetTransform().LocalToWorld());
}

} // namespace zintor
