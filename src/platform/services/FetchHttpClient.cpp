/*
 * Sends each request through the browser's fetch and gives its answer to the caller later, from
 * Poll. Send builds a Flight that owns everything the request points at and passes its address to
 * the fetch as userData. The callbacks Succeeded, Failed and Progressed find the Flight that way;
 * they only record a response and set finished, and the caller's handler waits for Poll. A
 * response left at status 0 carries a failure text instead of a body.
 */
#ifdef __EMSCRIPTEN__

#include "platform/services/FetchHttpClient.h"

#include <algorithm>
#include <cstring>
#include <emscripten/fetch.h>

namespace zintor {

/// One request in the browser's hands: what it sends stays alive here until its answer is taken.
struct FetchHttpClient::Flight {
    HttpRequest request;
    Done onDone;
    std::string url;
    std::vector<std::string> headerText;
    // Pointers into headerText, alternating name and value, with a null at the end as Emscripten
    // expects.
    std::vector<const char*> headers;
    size_t maxBodyBytes = 0;
    // Null once a callback has closed the fetch, so that the destructor does not close it again.
    emscripten_fetch_t* fetch = nullptr;
    bool finished = false;
    HttpResponse response;
};

namespace {
// Searches the raw header block line by line, whatever case the server used for the name:
// "Retry-After: 120" gives 120. A date, a sign or a fraction gives nothing.
std::optional<int> RetryAfter(emscripten_fetch_t* fetch) {
    size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0 || length > 65536) {
        return std::nullopt;
    }
    std::string text(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (lower.rfind("retry-after:", 0) != 0) {
            continue;
        }
        std::string value = line.substr(12);
        value.erase(0, value.find_first_not_of(" \t"));
        // For a value of nothing but blanks, the line above has already emptied the string; npos +
        // 1 then wraps to 0, which is still a valid place to erase from.
        value.erase(value.find_last_not_of(" \t\r") + 1);
        // At most nine digits: 999999999 fits an int, while ten digits could make std::stoi throw.
        if (!value.empty() && value.size() <= 9 &&
            value.find_first_not_of("0123456789") == std::string::npos) {
            return std::stoi(value);
        }
    }
    return std::nullopt;
}

void Finish(emscripten_fetch_t* fetch, bool answered) {
    auto* flight = static_cast<FetchHttpClient::Flight*>(fetch->userData);
    // The first outcome stands: closing a fetch that is still under way can call the error handler
    // once more.
    if (flight->finished) {
        return;
    }
    flight->finished = true;
    if (answered && fetch->status != 0 && fetch->numBytes <= flight->maxBodyBytes) {
        flight->response.status = fetch->status;
        flight->response.body.assign(fetch->data, size_t(fetch->numBytes));
        flight->response.retryAfterSeconds = RetryAfter(fetch);
    } else {
        flight->response.failure = fetch->numBytes > flight->maxBodyBytes
                                       ? "the answer was too long"
                                       : "no answer (" + std::string(fetch->statusText) + ")";
    }
    flight->fetch = nullptr;
    emscripten_fetch_close(fetch);
}

void Succeeded(emscripten_fetch_t* fetch) {
    Finish(fetch, true);
}
void Failed(emscripten_fetch_t* fetch) {
    // An HTTP error status arrives here too; it is an answer like any other.
    Finish(fetch, fetch->status != 0);
}
void Progressed(emscripten_fetch_t* fetch) {
    auto* flight = static_cast<FetchHttpClient::Flight*>(fetch->userData);
    // totalBytes is the announced length, so an answer known to be too long is stopped before its
    // bytes arrive.
    if (fetch->numBytes > flight->maxBodyBytes || fetch->totalBytes > flight->maxBodyBytes) {
        // Set before the close, so that an error callback from it finds the flight finished and
        // leaves this failure text alone.
        flight->finished = true;
        flight->response.failure = "the answer was too long";
        flight->fetch = nullptr;
        emscripten_fetch_close(fetch);
    }
}
} // namespace

FetchHttpClient::FetchHttpClient(ServerAddress address, HttpLimits limits)
    : ServerHttpClient(std::move(address), limits) {}

FetchHttpClient::~FetchHttpClient() {
    for (auto& flight : flights) {
        if (flight->fetch) {
            emscripten_fetch_close(flight->fetch); // aborts it; no handler runs afterwards
        }
    }
}

void FetchHttpClient::Send(HttpRequest request, Done onDone) {
    auto flight = std::make_unique<Flight>();
    flight->request = std::move(request);
    flight->onDone = std::move(onDone);
    flight->url = address.Url() + flight->request.path;
    flight->maxBodyBytes = limits.maxBodyBytes;
    flight->headerText = {"Accept", "application/json"};
    if (!flight->request.body.empty()) {
        flight->headerText.insert(flight->headerText.end(), {"Content-Type", "application/json"});
    }
    if (!flight->request.bearer.empty()) {
        flight->headerText.insert(flight->headerText.end(),
                                  {"Authorization", "Bearer " + flight->request.bearer});
    }
    // Taken only after the last insert: growing headerText would move its strings and leave these
    // pointers dangling.
    for (const std::string& text : flight->headerText) {
        flight->headers.push_back(text.c_str());
    }
    flight->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The init has zeroed attr, so copying one byte less than the array holds keeps the method
    // name terminated.
    std::strncpy(attr.requestMethod, flight->request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(limits.totalSeconds * 1000);
    attr.requestHeaders = flight->headers.data();
    attr.requestData = flight->request.body.empty() ? nullptr : flight->request.body.data();
    attr.requestDataSize = flight->request.body.size();
    // The Flight lives on the heap behind a unique_ptr, so this address stays right when flights
    // grows or closes a gap.
    attr.userData = flight.get();
    attr.onsuccess = Succeeded;
    attr.onerror = Failed;
    attr.onprogress = Progressed;
    Flight* sent = flight.get();
    flights.push_back(std::move(flight));
    sent->fetch = emscripten_fetch(&attr, sent->url.c_str());
}

void FetchHttpClient::Poll() {
    // Handlers may send more; only the flights finished before this poll are answered in it.
    for (size_t i = 0; i < flights.size();) {
        if (!flights[i]->finished) {
            ++i;
            continue;
        }
        // Taken out of flights before its handler runs: a handler that calls Send may reallocate
        // the vector. i stays where it is, because the next flight has moved into this place.
        std::unique_ptr<Flight> flight = std::move(flights[i]);
        flights.erase(flights.begin() + long(i));
        flight->onDone(flight->response);
    }
}

} // namespace zintor

#endif
