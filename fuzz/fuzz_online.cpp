// The server's answers: whatever they hold, reading never crashes, and every id that is read is safe in
// a path and a header.
#include "platform/services/OnlineAnswers.h"

#include <cstdlib>
#include <string_view>

using namespace zintor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (auto player = OnlineAnswers::Player(body, why)) {
        if (!OnlineAnswers::ValidId(player->player, 'p') || !OnlineAnswers::ValidSecret(player->secret)) {
            std::abort();
        }
    }
    if (auto ticket = OnlineAnswers::Ticket(body, why);
        ticket && !OnlineAnswers::ValidId(ticket->ticket, 't')) {
        std::abort();
    }
    if (auto run = OnlineAnswers::RunStatus(body, why); run && !OnlineAnswers::ValidId(run->run, 'r')) {
        std::abort();
    }
    if (auto board = OnlineAnswers::Board(body, why); board && board->rows.size() > 100) {
        std::abort();
    }
    OnlineAnswers::HighScore(body, why);
    OnlineAnswers::Day(body, why);
    OnlineAnswers::Error(body, why);
    return 0;
}
