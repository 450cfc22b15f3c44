/*
 * Checks and completes geometry before a mesh takes it over. The constructor and SetData share one
 * path: Prepare validates the lists and fills in the missing ones, then the data is moved in, the
 * bounds are rebuilt and the version goes up. Afterwards the normals, uvs and glow weights each
 * have one entry per position.
 */
#include "platform/render/Mesh.h"

#include <stdexcept>
#include <string>

namespace zintor {

Mesh::Mesh(MeshData d) {
    SetData(std::move(d));
    // SetData has just raised the version to 1; back at 0, it counts replacements alone.
    version = 0;
}

void Mesh::SetData(MeshData newData) {
    // Runs on the new data before any member changes, so when it throws the mesh keeps its old
    // geometry, bounds and version.
    Prepare(newData);
    data = std::move(newData);
    bounds = Bounds{};
    for (Vector p : data.positions) {
        bounds.Encapsulate(p);
    }
    ++version;
}

void Mesh::Prepare(MeshData& d) {
    size_t count = d.positions.size();
    if (d.indices.size() % 3 != 0) {
        throw std::invalid_argument("mesh index count " + std::to_string(d.indices.size()) +
                                    " is not a multiple of 3");
    }
    // Must come before the normals are computed, which looks up positions by these indices
    // unchecked.
    for (uint32_t index : d.indices) {
        if (index >= count) {
            throw std::invalid_argument("mesh index " + std::to_string(index) + " is out of range (" +
                                        std::to_string(count) + " vertices)");
        }
    }
    if (!d.normals.empty() && d.normals.size() != count) {
        throw std::invalid_argument("mesh has " + std::to_string(d.normals.size()) + " normals for " +
                                    std::to_string(count) + " vertices");
    }
    if (!d.uvs.empty() && d.uvs.size() != count) {
        throw std::invalid_argument("mesh has " + std::to_string(d.uvs.size()) + " uvs for " +
                                    std::to_string(count) + " vertices");
    }
    if (!d.glow.empty() && d.glow.size() != count) {
        throw std::invalid_argument("mesh has " + std::to_string(d.glow.size()) + " glow weights for " +
                                    std::to_string(count) + " vertices");
    }
    if (d.glow.empty()) {
        d.glow.assign(count, 0.0f);
    }
    if (d.uvs.empty()) {
        d.uvs.assign(count, Vector2{});
    }
    if (d.normals.empty()) {
        d.normals.assign(count, Vector{});
        for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
            uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
            // The cross product's length is twice the area, so larger faces weigh more.
            Vector n = Cross(d.positions[b] - d.positions[a], d.positions[c] - d.positions[a]);
            // Corners that share a vertex add up there, which smooths the edge between their
            // faces. A face of area 3 adds a vector of length 6, one of area 1 a vector of length
            // 2, so the first pulls three times as hard. Swapping two corners of a triangle would
            // turn its normal round.
            d.normals[a] += n;
            d.normals[b] += n;
            d.normals[c] += n;
        }
        for (Vector& n : d.normals) {
            n = n.Normalized();
        }
    }
    // A mesh keeps its lists for as long as it is drawn, and a builder that appended to them leaves up to
    // half of each one's room unused.
    d.positions.shrink_to_fit();
    d.normals.shrink_to_fit();
    d.uvs.shrink_to_fit();
    d.indices.shrink_to_fit();
    d.glow.shrink_to_fit();
}

} // namespace zintor
