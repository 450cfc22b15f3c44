// The WAV reader: any file is read or refused with a reason, never read past its end.
#include "FuzzFolder.h"
#include "platform/audio/WavReader.h"

#include <cstdlib>

using namespace zintor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::path file = fuzz::PutInput("sound.wav", data, size);
    std::string error;
    std::optional<WavReader::Sound> sound = WavReader::Read(file, error);
    if (!sound && error.empty()) {
        std::abort();
    }
    if (sound && (sound->channels < 1 || sound->sampleRate < 1)) {
        std::abort();
    }
    return 0;
}
