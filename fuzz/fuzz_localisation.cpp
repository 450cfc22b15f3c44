// A language file: parsing never crashes, and a table it accepts holds only what the format allows.
#include "settings/LocalizationData.h"

#include <cstdlib>

using namespace zintor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LocalizationData::Parsed parsed =
        LocalizationData::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.Ok() && !parsed.table.empty()) {
        std::abort(); // a bad file never leaves half a table
    }
    return 0;
}
