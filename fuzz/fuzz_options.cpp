// The command line: any words (the input split at NUL bytes) parse or fail with a reason.
#include "app/Options.h"

#include <cstdlib>

using namespace zintor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += char(data[i]);
        }
    }
    std::string error;
    std::optional<Options> options = Options::Parse(args, error);
    if (!options && error.empty()) {
        std::abort();
    }
    if (options && (options->windowWidth < 1 || options->windowWidth > 8192 || options->runs < 1)) {
        std::abort();
    }
    return 0;
}
