/*
 * Streams float stereo to disk as 16-bit PCM behind a 44-byte header that is rewritten in place as
 * the sound grows. Open writes a header for zero frames, Write appends blocks and refreshes the
 * header about once a second, and Finish writes the last lengths and closes the file. A failed
 * write is remembered in a flag that stops later writes and makes Finish report the loss.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace zintor {

namespace {
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
// The RIFF length leaves out its own tag and length field, so it is the 44 header bytes less 8,
// plus the data; this cap keeps that sum within 32 bits.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36; // a RIFF length is 32 bits

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    }
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}
} // namespace

std::unique_ptr<WavWriter> WavWriter::Open(const std::filesystem::path& path, int sampleRate,
                                           std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write \"" + path.string() + "\": " + std::strerror(errno);
        return nullptr;
    }
    // From here the writer owns the file handle, and Finish closes it.
    auto writer = std::make_unique<WavWriter>(file, path, sampleRate);
    writer->WriteHeader();
    return writer;
}

WavWriter::WavWriter(std::FILE* file, std::filesystem::path path, int sampleRate)
    : file(file), path(std::move(path)), sampleRate(sampleRate) {}

WavWriter::~WavWriter() {
    std::string ignored;
    // After an explicit Finish the handle is null, so this second call does nothing.
    Finish(ignored);
}

// The header has the same size each time, so a rewrite never reaches the samples behind it. For
// 48000 frames the data length is 192000 and the RIFF length 192036.
void WavWriter::WriteHeader() {
    uint64_t dataBytes = std::min<uint64_t>(frames * kChannels * kBytesPerSample, kMaxDataBytes);
    std::vector<uint8_t> h;
    PutTag(h, "RIFF");
    Put32(h, static_cast<uint32_t>(36 + dataBytes));
    PutTag(h, "WAVE");
    PutTag(h, "fmt ");
    Put32(h, 16);
    Put16(h, 1); // integer PCM
    Put16(h, kChannels);
    Put32(h, static_cast<uint32_t>(sampleRate));
    Put32(h, static_cast<uint32_t>(sampleRate * kChannels * kBytesPerSample));
    Put16(h, kChannels * kBytesPerSample);
    Put16(h, 8 * kBytesPerSample);
    PutTag(h, "data");
    Put32(h, static_cast<uint32_t>(dataBytes));
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file) != h.size()) {
        failed = true;
    }
    // Back to the end, so that the next block is appended rather than written over the first
    // samples.
    std::fseek(file, 0, SEEK_END);
}

void WavWriter::Write(const float* stereo, size_t count) {
    if (!file || failed) {
        return;
    }
    // The buffer is a member so that its memory is reused from block to block.
    pcm.resize(count * kChannels);
    for (size_t i = 0; i < pcm.size(); ++i) {
        float s = std::clamp(stereo[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
        pcm[i] = static_cast<int16_t>(std::lrint(s * 32767.0f));
    }
    // Bytes go out little-endian, as WAV wants, on the little-endian machines we build for.
    if (std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), file) != pcm.size()) {
        failed = true;
        return;
    }
    frames += count;
    // Checked once per block, so the header can lag a little over a second: at 48000 Hz in blocks
    // of 512, it is refreshed after 94 blocks, or 48128 frames.
    if (frames - framesInHeader >= uint64_t(sampleRate)) {
        UpdateHeader();
    }
}

void WavWriter::UpdateHeader() {
    // The sound goes to the disk before the header that counts it, so a recording that is killed
    // never claims more than it holds.
    if (std::fflush(file) != 0) {
        failed = true;
        return;
    }
    WriteHeader();
    // The second flush pushes the new header out of the stdio buffer, where a kill would lose it.
    if (std::fflush(file) != 0) {
        failed = true;
    }
    framesInHeader = frames;
}

bool WavWriter::Finish(std::string& error) {
    if (!file) {
        return !failed;
    }
    WriteHeader();
    // Closing writes out what is still buffered, so a full disk may show up only here.
    bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (failed || !closed) {
        failed = true;
        error = "could not write all of \"" + path.string() + "\"";
        return false;
    }
    if (frames * kChannels * kBytesPerSample > kMaxDataBytes) {
        error = "\"" + path.string() + "\" is longer than a WAV file can say; its header is capped";
        return false;
    }
    return true;
}

} // namespace zintor
