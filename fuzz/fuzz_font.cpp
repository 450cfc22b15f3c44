// The interface font: a file that passes the structure check is measured and drawn without reading
// outside it; any other is refused with a reason.
#include "FuzzFolder.h"
#include "platform/ui/FontFace.h"

#include <stdexcept>

using namespace zintor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::path file = fuzz::PutInput("font.ttf", data, size);
    std::unique_ptr<FontFace> face;
    try {
        face = FontFace::Load(file);
    } catch (const std::runtime_error&) {
        return 0;
    }
    std::vector<uint8_t> bitmap;
    for (uint32_t c : {uint32_t('A'), uint32_t('g'), uint32_t(0x0119), uint32_t(0x017A), uint32_t(0xFFFF)}) {
        face->Metrics(24);
        face->Advance(c, 24);
        face->Kerning('A', c, 24);
        face->Rasterise(c, 24, bitmap);
    }
    return 0;
}
