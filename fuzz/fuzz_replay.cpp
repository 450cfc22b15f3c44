// A recording to replay: whatever it holds, reading never crashes and either fails with a reason or gives
// a recording that writes out as lines that read back the same.
#include "app/ReplayFile.h"

#include <cstdlib>
#include <sstream>

using namespace zintor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    std::optional<ReplayFile> file = ReplayFile::Read(in, error);
    if (!file) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    if (file->frameTimes.empty() ||
        (!file->inputs.empty() && file->inputs.rbegin()->first > file->frameTimes.size())) {
        std::abort();
    }
    std::istringstream again(file->Text());
    std::optional<ReplayFile> reread = ReplayFile::Read(again, error);
    if (!reread || !(*reread == *file)) {
        std::abort();
    }
    return 0;
}
