/*
 * Works out a camera's matrices and decides which boxes are in its view. ViewMatrix is rebuilt
 * when the transform's stamp or the offset differs from the one it was made from, and counts a
 * version that tells ViewProjection and PictureViewProjection to rebuild in turn. Sees uses the
 * projection without the zoom. Enabling registers the camera with the RenderWorld, and disabling
 * takes it out again.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderWorld.h"

#include <array>

namespace zintor {

namespace {
struct ClipPoint {
    float x, y, z, w;
};

ClipPoint ToClip(const Matrix& m, Vector p) {
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
            m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3),
            m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3)};
}
} // namespace

Matrix Camera::PictureProjection() const {
    Matrix zoomed = projection;
    // Scaling the x and y rows but not w enlarges the picture about its centre: at zoom 1.5 a
    // point at 0.5 after the divide lands at 0.75.
    for (int column = 0; column < 4; ++column) {
        zoomed(0, column) *= pictureZoom;
        zoomed(1, column) *= pictureZoom;
    }
    return zoomed;
}

Vector Camera::ViewPosition() const {
    return GetTransform().Position() + viewOffset;
}

const Matrix& Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    uint64_t stamp = t.WorldStamp();
    // viewOffset is a public field that marks no change when written, so it is compared by value
    // beside the transform's stamp.
    if (!viewKnown || stamp != viewStamp || !(viewOffset == viewFromOffset)) {
        Matrix flip = Matrix::Identity();
        flip(2, 2) = -1; // the camera looks along +z in the world, down -z in camera space
        // Scale is left at one so that a scaled camera object does not scale the world it sees.
        view = flip * Matrix::TRS(ViewPosition(), t.Rotation(), Vector::One()).Inverse();
        viewStamp = stamp;
        viewFromOffset = viewOffset;
        viewKnown = true;
        ++viewVersion;
    }
    return view;
}

const Matrix& Camera::ViewProjection() const {
    const Matrix& v = ViewMatrix();
    if (!viewProjectionKnown || viewVersion != viewProjectionVersion || !(projection == viewProjectionOf)) {
        viewProjection = projection * v;
        viewProjectionOf = projection;
        viewProjectionVersion = viewVersion;
        viewProjectionKnown = true;
    }
    return viewProjection;
}

const Matrix& Camera::PictureViewProjection() const {
    const Matrix& v = ViewMatrix();
    if (!pictureViewProjectionKnown || viewVersion != pictureViewProjectionVersion ||
        !(projection == pictureViewProjectionOf) || !(pictureZoom == pictureViewProjectionZoom)) {
        pictureViewProjection = PictureProjection() * v;
        pictureViewProjectionOf = projection;
        pictureViewProjectionZoom = pictureZoom;
        pictureViewProjectionVersion = viewVersion;
        pictureViewProjectionKnown = true;
    }
    return pictureViewProjection;
}

float Camera::Aspect() const {
    if (target) {
        return float(target->Width()) / float(target->Height());
    }
    // A screen of height 0 falls through to the fixed ratio rather than dividing by zero.
    if (const Screen* screen = GetEngine().GetSystem<Screen>(); screen && screen->Height() > 0) {
        return float(screen->Width()) / float(screen->Height());
    }
    return 9.0f / 16.0f;
}

void Camera::UpdateAutomaticProjection() {
    if (!customProjection) {
        projection = Matrix::Perspective(fieldOfView, Aspect(), nearPlane, farPlane);
    }
}

bool Camera::Sees(const Bounds& b) const {
    return Sees(ViewProjection(), b);
}

bool Camera::Sees(const Matrix& viewProjection, const Bounds& b) {
    if (b.IsEmpty()) {
        return false;
    }
    std::array<ClipPoint, 8> clip;
    std::array<Vector, 8> corners = b.Corners();
    // Corners stay undivided by w, since dividing by a negative w would swap the sides for points
    // behind the camera.
    for (size_t i = 0; i < 8; ++i) {
        clip[i] = ToClip(viewProjection, corners[i]);
    }
    // Outside when every corner is beyond the same one of the six planes.
    auto allBeyond = [&](auto beyond) {
        for (const ClipPoint& c : clip) {
            if (!beyond(c)) {
                return false;
            }
        }
        return true;
    };
    // One shared plane is needed: a box with some corners left of the view and others right of it
    // may cross the middle, so it counts as seen.
    return !(allBeyond([](const ClipPoint& c) { return c.x < -c.w; }) ||
             allBeyond([](const ClipPoint& c) { return c.x > c.w; }) ||
             allBeyond([](const ClipPoint& c) { return c.y < -c.w; }) ||
             allBeyond([](const ClipPoint& c) { return c.y > c.w; }) ||
             allBeyond([](const ClipPoint& c) { return c.z < -c.w; }) ||
             allBeyond([](const ClipPoint& c) { return c.z > c.w; }));
}

void Camera::Render() {
    if (RenderWorld* w = GetEngine().GetSystem<RenderWorld>()) {
        w->DrawCameraNow(*this);
    }
}

void Camera::OnEnable() {
    // The world is kept so that OnDisable leaves the same one it joined.
    world = GetEngine().GetSystem<RenderWorld>();
    if (world) {
        world->Add(*this);
    }
}

void Camera::OnDisable() {
    if (world) {
        world->Remove(*this);
        world = nullptr;
    }
}

} // namespace zintor
