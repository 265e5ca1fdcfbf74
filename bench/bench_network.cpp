// The client's network layer against the stand-in server, which this program starts on a free port:
//  - socket event latency (server stamp to the handler on the main thread) and throughput of our
//    BeastSocketIoClient, beside the reference JavaScript client (bench/js-socket-client.js) on the same
//    server and the same events; the counters give our figure, theirs and the ratio;
//  - REST round trips per second, one after another, with BeastHttpTransport (a connection per request).
// Needs node and the server's packages (scripts/setup.sh).
#include "engine/core/MainThread.h"
#include "engine/json/Json.h"
#include "engine/net/BeastHttpTransport.h"
#include "engine/net/BeastSocketIoClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Net;

namespace {
constexpr int kLatencyEvents = 500;
constexpr int kLatencyIntervalMs = 2;
constexpr int kThroughputEvents = 20000;

const std::string kSource = BOARDGAMES_SOURCE_DIR;

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool PumpUntil(const std::function<bool()>& pred, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        MainThread::WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
        MainThread::Drain();
    }
    return true;
}

double EpochMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count()) /
           1e6;
}

// The stand-in server in a temporary folder, for the whole run.
class Server {
public:
    Server() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-standin-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
        _dir = tmpl;
        if (std::system((Quoted(kSource + "/scripts/standin.sh") + " start " + Quoted(_dir)).c_str()) != 0)
            throw std::runtime_error("the stand-in server did not start");
        std::ifstream in(_dir + "/port");
        std::getline(in, _port);
        _http = std::make_unique<BeastHttpTransport>(CaFile());
    }
    ~Server() {
        _http.reset();
        std::system((Quoted(kSource + "/scripts/standin.sh") + " stop " + Quoted(_dir)).c_str());
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    std::string Base() const { return "https://127.0.0.1:" + _port; }
    std::string Socket() const { return "wss://127.0.0.1:" + _port; }
    std::string CaFile() const { return _dir + "/certs/cert.pem"; }
    BeastHttpTransport& Http() { return *_http; }

    HttpResponse Send(HttpRequest request) {
        std::optional<HttpResponse> got;
        _http->Send(std::move(request), [&](HttpResponse r) { got = std::move(r); });
        if (!PumpUntil([&] { return got.has_value(); }, 30)) throw std::runtime_error("no answer");
        return *got;
    }
    Json::Value Post(const std::string& path, const Json::Value& body) {
        HttpRequest req;
        req.Method = HttpMethod::Post;
        req.Url = Base() + path;
        req.Headers = {{"Content-Type", "application/json"}};
        req.Body = body.dump();
        auto r = Send(req);
        if (r.State != HttpState::Finished || r.StatusCode != 200)
            throw std::runtime_error("POST " + path + " failed: " + r.ErrorText + " " + r.BodyText);
        return Json::Parse(r.BodyText)["data"];
    }
    // A new account: {token, id}.
    std::pair<std::string, std::string> NewUser() {
        auto data =
            Post("/__test/users", {{"username", std::string("bench").append(std::to_string(++_users))}});
        return {data["token"].get<std::string>(), data["user"]["id"].get<std::string>()};
    }

private:
    std::string _dir;
    std::string _port;
    std::unique_ptr<BeastHttpTransport> _http;
    int _users = 0;
};

std::unique_ptr<Server> g_server; // made on first use, stopped at the end of main

Server& TheServer() {
    if (!g_server) g_server = std::make_unique<Server>();
    return *g_server;
}

struct OurRun {
    std::vector<double> latenciesMs;
    double seconds = 0;
};

// Our client: connects, has the server send count events, and times them as they reach the handler.
OurRun RunOurs(Server& server, int count, int intervalMs) {
    auto [token, userId] = server.NewUser();
    BeastSocketIoClient client(server.Socket(), server.CaFile());
    client.SetHeaderProvider([token] { return HttpHeaders{{"authorization", token}}; });
    bool connected = false;
    int received = 0;
    double firstSent = 0, lastArrived = 0;
    OurRun run;
    run.latenciesMs.reserve(static_cast<size_t>(count));
    client.OnConnect([&](const std::string&) { connected = true; });
    client.On("bench", [&](const nlohmann::ordered_json& payload) {
        const double arrived = EpochMs();
        const double sent = payload.at("sentAt").get<double>();
        if (received == 0) firstSent = sent;
        run.latenciesMs.push_back(arrived - sent);
        lastArrived = arrived;
        ++received;
    });
    client.Open();
    if (!PumpUntil([&] { return connected; }, 20)) throw std::runtime_error("our client did not connect");
    server.Post("/__test/emit-burst",
                {{"userId", userId}, {"event", "bench"}, {"count", count}, {"intervalMs", intervalMs}});
    if (!PumpUntil([&] { return received >= count; }, 120)) throw std::runtime_error("events went missing");
    client.Close();
    run.seconds = (lastArrived - firstSent) / 1000;
    return run;
}

// The JavaScript client on the same measurement; its one JSON line.
Json::Value RunTheirs(Server& server, const std::string& mode, int count, int intervalMs) {
    auto [token, userId] = server.NewUser();
    std::string command = "node ";
    for (const std::string& arg : {Quoted(kSource + "/bench/js-socket-client.js"), mode,
                                   Quoted(server.Base()), Quoted(server.CaFile()), Quoted(token),
                                   Quoted(userId), std::to_string(count), std::to_string(intervalMs)})
        command.append(arg).append(" ");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run node");
    std::string out;
    char buffer[4096];
    // the main thread's queue is not needed meanwhile: the server answers the script on its own
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    if (pclose(pipe) != 0) throw std::runtime_error("the JavaScript client failed: " + out);
    return Json::Parse(out);
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[i];
}

void BM_SocketEventLatency(benchmark::State& state) {
    try {
        for (auto _ : state) {
            auto ours = RunOurs(TheServer(), kLatencyEvents, kLatencyIntervalMs);
            auto theirs = RunTheirs(TheServer(), "latency", kLatencyEvents, kLatencyIntervalMs);
            std::vector<double> js = theirs["latenciesMs"].get<std::vector<double>>();
            const double ourMedian = Percentile(ours.latenciesMs, 0.5) * 1000;
            const double jsMedian = Percentile(js, 0.5) * 1000;
            state.SetIterationTime(ourMedian / 1e6);
            state.counters["ours_p50_us"] = ourMedian;
            state.counters["ours_p99_us"] = Percentile(ours.latenciesMs, 0.99) * 1000;
            state.counters["js_p50_us"] = jsMedian;
            state.counters["js_p99_us"] = Percentile(js, 0.99) * 1000;
            state.counters["ours_over_js_p50"] = jsMedian > 0 ? ourMedian / jsMedian : 0;
        }
        state.counters["events"] = kLatencyEvents;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_SocketEventLatency)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SocketEventThroughput(benchmark::State& state) {
    try {
        for (auto _ : state) {
            auto ours = RunOurs(TheServer(), kThroughputEvents, 0);
            auto theirs = RunTheirs(TheServer(), "throughput", kThroughputEvents, 0);
            const double ourRate = kThroughputEvents / ours.seconds;
            const double jsRate = kThroughputEvents / theirs["seconds"].get<double>();
            state.SetIterationTime(ours.seconds);
            state.counters["ours_events_per_s"] = ourRate;
            state.counters["js_events_per_s"] = jsRate;
            state.counters["ours_over_js"] = ourRate / jsRate;
        }
        state.counters["events"] = kThroughputEvents;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_SocketEventThroughput)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One GET of the settings after another; each opens its own TLS connection.
void BM_RestRoundTrips(benchmark::State& state) {
    try {
        Server& server = TheServer();
        HttpRequest req;
        req.Url = server.Base() + "/api/v1/settings/user";
        for (auto _ : state) {
            auto r = server.Send(req);
            if (r.State != HttpState::Finished || r.StatusCode != 200) throw std::runtime_error(r.ErrorText);
            benchmark::DoNotOptimize(r.BodyText.size());
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["requests_per_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_RestRoundTrips)->MinTime(3.0)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server.reset();
    return 0;
}
