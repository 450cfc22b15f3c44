#include "platform/app/StopSignals.h"

#include <csignal>
#include <initializer_list>
#include <signal.h>

namespace zintor::StopSignals {

namespace {
volatile std::sig_atomic_t received = 0;

extern "C" void Note(int) {
    received = 1;
}
} // namespace

void Install() {
#ifndef __EMSCRIPTEN__
    // Installed before SDL starts: SDL keeps a handler it finds in place instead of its own.
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
        ::sigaction(signal, &action, nullptr);
    }
#endif
}

bool Received() {
    return received != 0;
}

} // namespace zintor::StopSignals
