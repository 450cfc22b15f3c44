// zintor-server's load generator: simulated players on loopback against a running server, submitting a
// real recorded run and reading the boards, and the verifier's own rate, each as figures on stdout.
//   bench_server_load --port N --game ZINTOR [--players 100] [--seconds 5] [--threads 32]
// The server must list the game binary under the build id "bench" and allow the load (its limits in
// a --config; scripts/bench-server starts it so, on SQLite and on PostgreSQL).
#include "server/Base64.h"
#include "server/Gzip.h"
#include "server/ReplayProcess.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace zintor::server;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// The defaults stand for flags that are not given; port and game have none that main accepts.
struct Settings {
    int port = 0;
    std::string game;
    int players = 100;
    double seconds = 5;
    int threads = 32;
};

struct Player {
    // The player's id and secret joined by a dot, sent as the Bearer token.
    std::string auth;
};

/// Latencies in milliseconds, kept by every thread and merged.
struct Figures {
    // Taken by Add alone: FailureList and Percentile are called after Load has joined its threads.
    std::mutex lock;
    std::vector<double> latencies;
    uint64_t ok = 0;
    uint64_t failed = 0;
    /// The failures by the status they were answered with (0: no answer).
    std::map<int, uint64_t> failures;
    // Each thread calls this once, at its end, so no request waits for the lock. The latencies
    // include those of failed requests.
    void Add(const std::vector<double>& mine, uint64_t good, const std::map<int, uint64_t>& bad) {
        std::lock_guard<std::mutex> hold(lock);
        latencies.insert(latencies.end(), mine.begin(), mine.end());
        ok += good;
        for (const auto& [status, count] : bad) {
            failures[status] += count;
            failed += count;
        }
    }
    /// The failures as " (503 x2, no answer x1)", or nothing.
    std::string FailureList() const {
        std::string out;
        // The map is ordered by status, so no answer (0) comes first: {0: 1, 503: 2} gives " (no
        // answer x1, 503 x2)".
        for (const auto& [status, count] : failures) {
            out += (out.empty() ? " (" : ", ") +
                   (status == 0 ? std::string("no answer") : std::to_string(status)) + " x" +
                   std::to_string(count);
        }
        return out.empty() ? out : out + ")";
    }
    // Sorts the latencies in place, then takes the one at p times their count, rounded down: of
    // five, 0.5 gives index 2 and 0.99 index 4. The cap at the last index matters for p = 1, which
    // would point one past the end. Without latencies it gives 0.
    double Percentile(double p) {
        if (latencies.empty()) {
            return 0;
        }
        std::sort(latencies.begin(), latencies.end());
        return latencies[std::min(latencies.size() - 1, size_t(p * double(latencies.size())))];
    }
};

// Runs the command through the shell and returns its standard output. The exit status is dropped
// and a failed popen gives an empty string, so the caller has to judge by the output.
std::string Run(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) {
        out += buffer;
    }
    if (pipe) {
        pclose(pipe);
    }
    return out;
}

// A file that cannot be opened gives an empty string, which main treats as no recording.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The same load on every thread for the time given; what it measured. A request answers its status
/// (0: none), which counts as done when it is the expected one.
template <typename Request>
void Load(const Settings& settings, Figures& figures, int expected, Request request) {
    std::vector<std::thread> threads;
    // One deadline for all threads, set before the first starts. It is checked between requests,
    // so one already under way is finished and counted.
    auto end = Clock::now() + std::chrono::duration<double>(settings.seconds);
    for (int t = 0; t < settings.threads; ++t) {
        // t is copied because the loop changes it while the thread runs; what is held by reference
        // outlives the threads, which are joined before Load returns.
        threads.emplace_back([&, t] {
            // A client for each thread, so that none queues for another's connection.
            httplib::Client client("127.0.0.1", settings.port);
            // In seconds. A request that times out has no result, which the callers' lambdas turn
            // into status 0.
            client.set_read_timeout(10);
            client.set_keep_alive(true); // as the game's client does: one connection, many requests
            // Otherwise small writes could be held back to be sent together, and the latencies
            // would include that wait.
            client.set_tcp_nodelay(true);
            std::vector<double> mine;
            uint64_t good = 0;
            std::map<int, uint64_t> bad;
            // The limit on n bounds how far mine can grow.
            for (uint64_t n = 0; Clock::now() < end && n < 10'000'000; ++n) {
                auto start = Clock::now();
                int status = request(client, t, n);
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (status == expected) {
                    ++good;
                } else {
                    ++bad[status];
                }
            }
            figures.Add(mine, good, bad);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: bench_server_load --port N --game ZINTOR [--players N] [--seconds S] [--threads N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        std::string value = argv[i + 1];
        if (flag == "--port") {
            settings.port = std::stoi(value);
        } else if (flag == "--game") {
            settings.game = value;
        } else if (flag == "--players") {
            // At least one, since the requests pick a player modulo the count.
            settings.players = std::max(1, std::stoi(value));
        } else if (flag == "--seconds") {
            // The floor also keeps the rates printed at the end from dividing by zero.
            settings.seconds = std::max(0.5, std::stod(value));
        } else if (flag == "--threads") {
            settings.threads = std::max(1, std::stoi(value));
        } else {
            return Usage();
        }
    }
    // The program's name and whole pairs of flag and value make argc odd. An even one means a last
    // flag without its value, which the loop above does not reach: "--port 8080 --game" gives 4.
    if (settings.port <= 0 || settings.game.empty() || argc % 2 == 0) {
        return Usage();
    }
    // mkdtemp writes the folder's name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/zintor-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        return 1;
    }
    std::filesystem::path folder = pattern;

    // A real run, recorded by the game's bot: about two minutes of play.
    std::string line =
        Run(settings.game +
            " --headless --autoplay perfect --runs 1 --max-segments 46 --seed 3 "
            "--record " +
            (folder / "run.jsonl").string() + " --data-dir " + (folder / "data").string() + " 2>/dev/null");
    // Only the first line of the output counts. With exceptions turned off, text that is not JSON
    // gives a discarded value, which the is_object() check below refuses.
    json runLine = json::parse(line.substr(0, line.find('\n')), nullptr, false);
    std::string record = ReadFile(folder / "run.jsonl");
    if (!runLine.is_object() || record.empty()) {
        std::fprintf(stderr, "bench_server_load: the game did not record a run\n");
        return 1;
    }
    std::string packed = Gzip::Deflate(record);
    json submission = {
        {"ticket", nullptr}, {"build", "bench"}, {"line", runLine}, {"record", Base64::Encode(packed)}};
    // Built once and sent by every submission, so packing and encoding stay out of the measured
    // times.
    std::string body = submission.dump();

    // The players.
    std::vector<Player> players;
    httplib::Client setup("127.0.0.1", settings.port);
    for (int i = 0; i < settings.players; ++i) {
        auto made =
            setup.Post("/v1/players", json({{"name", "bench " + std::to_string(i)}, {"listed", true}}).dump(),
                       "application/json");
        // made is empty when no answer came, which the message shows as 0.
        if (!made || made->status != 201) {
            std::fprintf(stderr, "bench_server_load: cannot make players (%d)\n", made ? made->status : 0);
            return 1;
        }
        json answer = json::parse(made->body);
        players.push_back({answer["player"].get<std::string>() + "." + answer["secret"].get<std::string>()});
    }

    Figures submits;
    // 202 is HTTP's status for work accepted but not necessarily finished, so these latencies time
    // the answer and not the work that may follow it.
    Load(settings, submits, 202, [&](httplib::Client& client, int t, uint64_t n) {
        // Spreads the threads over the players: with 100 of them, thread 0 starts at player 0,
        // thread 1 at 19 (7919 % 100) and thread 2 at 38, and each moves on by one player a
        // request.
        const Player& player = players[(size_t(t) * 7919 + n) % players.size()];
        auto res =
            client.Post("/v1/runs", {{"Authorization", "Bearer " + player.auth}}, body, "application/json");
        return res ? res->status : 0;
    });

    Figures reads;
    Load(settings, reads, 200, [&](httplib::Client& client, int t, uint64_t n) {
        httplib::Headers headers;
        // Every second request carries a token and every third asks for today's board, so six in a
        // row cover both boards with and without one: n = 0 is today's with a token, n = 3 today's
        // without.
        if (n % 2 == 0) {
            headers.emplace("Authorization", "Bearer " + players[(size_t(t) + n) % players.size()].auth);
        }
        auto res = client.Get(n % 3 == 0 ? "/v1/boards/today" : "/v1/boards/all-time", headers);
        return res ? res->status : 0;
    });

    // The verifier's rate: replays of the recorded run, one at a time, process start included.
    std::filesystem::create_directories(folder / "replay" / "data");
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before a replay reads it.
    std::ofstream(folder / "replay" / "run.jsonl", std::ios::binary) << record;
    rusage before{};
    // This counts children that have ended and been waited for, the recording run among them;
    // subtracting it below leaves that run out.
    getrusage(RUSAGE_CHILDREN, &before);
    auto start = Clock::now();
    int replays = 0;
    bool same = true;
    // Ends at 200 replays or when the time is up, whichever comes first. The clock is read between
    // replays, so the last may run past the time.
    for (; replays < 200 && Clock::now() - start < std::chrono::duration<double>(settings.seconds);
         ++replays) {
        ReplayProcess::Result result = ReplayProcess::Run(
            settings.game,
            {"zintor", "--headless", "--replay", "run.jsonl", "--data-dir", "data", "--trace", "trace.jsonl"},
            {"HOME=" + (folder / "replay").string(), "PATH=/usr/bin:/bin"}, folder / "replay", {});
        json replayed = json::parse(result.output.substr(0, result.output.find('\n')), nullptr, false);
        // One mismatch keeps same false, while the replays go on for the rate. is_object() has to
        // come before the lookup, as indexing a discarded value throws.
        same = same && replayed.is_object() && replayed["score"] == runLine["score"];
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    // User and system time together, so the rate is per core and does not count time spent
    // waiting.
    double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
                 seconds(before.ru_stime);

    std::printf("run recorded: %.1f s of play, %zu frames, %zu bytes, %zu gzip'd\n",
                runLine["simSeconds"].get<double>(), size_t(runLine["frames"].get<int64_t>()), record.size(),
                packed.size());
    std::printf(
        "board reads:      %8.0f /s   p50 %.2f ms   p99 %.2f ms   (%llu ok, %llu failed%s, %d threads)\n",
        double(reads.ok) / settings.seconds, reads.Percentile(0.5), reads.Percentile(0.99),
        (unsigned long long)reads.ok, (unsigned long long)reads.failed, reads.FailureList().c_str(),
        settings.threads);
    std::printf("run submissions:  %8.0f /s   p50 %.2f ms   p99 %.2f ms   (%llu accepted, %llu failed%s)\n",
                double(submits.ok) / settings.seconds, submits.Percentile(0.5), submits.Percentile(0.99),
                (unsigned long long)submits.ok, (unsigned long long)submits.failed,
                submits.FailureList().c_str());
    // The floor under cpu avoids a division by zero when no CPU time was counted.
    std::printf("verification:     %8.2f runs per core-second (%d replays, %.2f s CPU, %.2f s wall, %s)\n",
                double(replays) / std::max(cpu, 1e-9), replays, cpu, wall, same ? "all matched" : "MISMATCH");
    std::error_code ignored;
    // With an error code remove_all reports failure instead of throwing, so a folder that cannot
    // be removed does not change the exit status.
    std::filesystem::remove_all(folder, ignored);
    return same && reads.failed == 0 && submits.failed == 0 ? 0 : 1;
}
