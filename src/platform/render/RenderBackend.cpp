/*
 * Gives a backend without its own asynchronous read-back a working one. StartReadback reads
 * through ReadPixels at once and files the converted pixels under a new ticket, which PollReadback
 * hands out once, so this pair never answers Pending.
 */
#include "platform/render/RenderBackend.h"

namespace zintor {

uint64_t RenderBackend::StartReadback(const RenderTarget* target, Rectangle rect) {
    std::vector<uint8_t> rgb;
    if (!ReadPixels(target, rect, rgb)) {
        return 0;
    }
    // Top row first RGB to bottom row first RGBA, as a GPU read-back gives it.
    size_t width = size_t(rect.width), height = size_t(rect.height);
    std::vector<uint8_t> rgba(width * height * 4);
    for (size_t row = 0; row < height; ++row) {
        // With a height of 3, output row 0 takes source row 2.
        const uint8_t* from = rgb.data() + (height - 1 - row) * width * 3;
        uint8_t* to = rgba.data() + row * width * 4;
        for (size_t x = 0; x < width; ++x) {
            to[x * 4 + 0] = from[x * 3 + 0];
            to[x * 4 + 1] = from[x * 3 + 1];
            to[x * 4 + 2] = from[x * 3 + 2];
            to[x * 4 + 3] = 255;
        }
    }
    // Counting up first makes the first ticket 1, which keeps 0 free for failure.
    finishedReadbacks[++lastTicket] = std::move(rgba);
    return lastTicket;
}

ReadbackState RenderBackend::PollReadback(uint64_t ticket, std::vector<uint8_t>& rgba) {
    auto it = finishedReadbacks.find(ticket);
    if (it == finishedReadbacks.end()) {
        return ReadbackState::Failed;
    }
    rgba = std::move(it->second);
    finishedReadbacks.erase(it);
    return ReadbackState::Done;
}

} // namespace zintor
