// The client's network layer against the stand-in server, which this program starts on a free port:
//  - socket event latency (server stamp to the handler on the main thread) and throughput of our
//    BeastSocketIoClient, beside the reference JavaScript client (bench/js-socket-client.js), for frames of
//    128 bytes and 1.6 kB: both clients stay connected to the one server for the whole program and take
//    the same broadcasts (which of them the server writes to first alternates from run to run); stamps and
//    arrivals are read off one clock (CLOCK_MONOTONIC); warm-up runs are left out; the counters give our
//    figure, theirs, the median of the per-run ratios and their spread, the median of each start order,
//    and the order-paired ratio (see Ratios);
//  - REST round trips per second, one after another, with BeastHttpTransport (a connection per request).
// Needs node and the server's packages (scripts/setup.sh).
#include "engine/core/MainThread.h"
#include "engine/json/Json.h"
#include "engine/net/BeastHttpTransport.h"
#include "engine/net/BeastSocketIoClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// Monotonic milliseconds: CLOCK_MONOTONIC, the clock the server stamps `sentMono` with and the JavaScript
// client reads its arrivals off.
double MonoMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) /
           1e6;
}

// What one client saw of one run.
struct RunSeen {
    std::vector<double> latenciesMs;
    double firstSentMono = 0, lastSentMono = 0, lastArrivedMono = 0;
    int count = 0;
    double EventsPerSecond() const { return count / ((lastArrivedMono - firstSentMono) / 1000); }
    double ServerEventsPerSecond() const {
        return count > 1 ? (count - 1) / ((lastSentMono - firstSentMono) / 1000) : 0;
    }
};

// Both clients, connected to the one server for the whole program: ours in this process, the reference
// JavaScript client (bench/js-socket-client.js) in a node process.
class Pair {
public:
    explicit Pair(Server& server) : _server(server) {
        auto [ourToken, ourId] = server.NewUser();
        auto [theirToken, theirId] = server.NewUser();
        _ourId = ourId;
        _theirId = theirId;
        std::string command = "node ";
        for (const std::string& arg : {Quoted(kSource + "/bench/js-socket-client.js"), Quoted(server.Base()),
                                       Quoted(server.CaFile()), Quoted(theirToken)})
            command.append(arg).append(" ");
        _js = popen(command.c_str(), "r");
        if (!_js) throw std::runtime_error("cannot run node");
        if (ReadLine().find("ready") == std::string::npos) throw std::runtime_error("the JavaScript client did not connect");

        _client = std::make_unique<BeastSocketIoClient>(server.Socket(), server.CaFile());
        _client->SetHeaderProvider([ourToken] { return HttpHeaders{{"authorization", ourToken}}; });
        _client->OnConnect([this](const std::string&) { _connected = true; });
        _client->On("bench", [this](const nlohmann::ordered_json& payload) {
            const double arrived = MonoMs();
            const double sent = payload.at("sentMono").get<double>();
            if (_ours.count == 0) _ours.firstSentMono = sent;
            _ours.latenciesMs.push_back(arrived - sent);
            _ours.lastSentMono = sent;
            _ours.lastArrivedMono = arrived;
            ++_ours.count;
        });
        _client->Open();
        if (!PumpUntil([&] { return _connected; }, 20)) throw std::runtime_error("our client did not connect");
    }
    ~Pair() {
        try {
            _server.Post("/__test/emit", {{"userId", _theirId}, {"event", "bench-end"}});
        } catch (const std::exception&) {
        }
        if (_js) pclose(_js);
        _client.reset();
    }

    // One run: the server broadcasts count events of about frameBytes bytes (the whole text frame) to both
    // clients, intervalMs apart, ours first when oursFirst.
    std::pair<RunSeen, RunSeen> Run(int count, int intervalMs, size_t frameBytes, bool oursFirst) {
        const int run = ++_runs;
        _ours = RunSeen{};
        _ours.latenciesMs.reserve(static_cast<size_t>(count));
        Json::Value payload = {{"run", run}, {"count", count}, {"pad", Pad(frameBytes, run, count)}};
        Json::Value order = oursFirst ? Json::Value{_ourId, _theirId} : Json::Value{_theirId, _ourId};
        _server.Post("/__test/emit-burst", {{"userIds", order},
                                            {"event", "bench"},
                                            {"count", count},
                                            {"intervalMs", intervalMs},
                                            {"payload", payload}});
        if (!PumpUntil([&] { return _ours.count >= count; }, 120))
            throw std::runtime_error("events went missing on our side");
        const Json::Value line = Json::Parse(ReadLine());
        if (line.value("run", 0) != run) throw std::runtime_error("the JavaScript client lost a run");
        RunSeen theirs;
        theirs.latenciesMs = line["latenciesMs"].get<std::vector<double>>();
        theirs.firstSentMono = line["firstSentMono"].get<double>();
        theirs.lastSentMono = line["lastSentMono"].get<double>();
        theirs.lastArrivedMono = line["lastArrivedMono"].get<double>();
        theirs.count = static_cast<int>(theirs.latenciesMs.size());
        if (theirs.count != count) throw std::runtime_error("events went missing on the JavaScript side");
        return {_ours, theirs};
    }

private:
    // The padding that makes the frame 42["bench",{...}] about frameBytes long.
    static std::string Pad(size_t frameBytes, int run, int count) {
        Json::Value sample = {{"run", run}, {"count", count}, {"pad", ""}, {"seq", count - 1},
                              {"sentAt", 1766800000000.123}, {"sentMono", 12345678.123456}};
        const size_t bare = 2 + Json::Value::array({"bench", sample}).dump().size();
        return std::string(frameBytes > bare ? frameBytes - bare : 0, 'x');
    }

    std::string ReadLine() {
        std::string line;
        for (int c; (c = std::fgetc(_js)) != EOF && c != '\n';)
            line.push_back(static_cast<char>(c));
        if (line.empty()) throw std::runtime_error("the JavaScript client ended");
        return line;
    }

    Server& _server;
    std::string _ourId, _theirId;
    FILE* _js = nullptr;
    std::unique_ptr<BeastSocketIoClient> _client;
    bool _connected = false;
    RunSeen _ours;
    int _runs = 0;
};

std::unique_ptr<Pair> g_pair;

Pair& ThePair() {
    if (!g_pair) g_pair = std::make_unique<Pair>(TheServer());
    return *g_pair;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[i];
}

double Median(std::vector<double> values) {
    return Percentile(std::move(values), 0.5);
}

constexpr int kWarmUpRuns = 2;
constexpr int kRuns = 40;

// The per-run ratios ours / theirs, kept by which client the server wrote to first.
struct Ratios {
    std::vector<double> all, oursFirst, theirsFirst;
    void Add(double ratio, bool wroteOursFirst) {
        all.push_back(ratio);
        (wroteOursFirst ? oursFirst : theirsFirst).push_back(ratio);
    }
    // The median of the runs, their spread, the median of each order (how much the order alone moves the
    // figure), and the median over each run of one order with the run of the other that follows it of
    // the geometric mean of their two ratios, where the order's share cancels out.
    void Report(benchmark::State& state, const std::string& name) const {
        state.counters[name] = Median(all);
        state.counters["ratio_min"] = *std::min_element(all.begin(), all.end());
        state.counters["ratio_max"] = *std::max_element(all.begin(), all.end());
        state.counters["ratio_ours_first"] = Median(oursFirst);
        state.counters["ratio_theirs_first"] = Median(theirsFirst);
        std::vector<double> paired;
        for (size_t k = 0; k < oursFirst.size() && k < theirsFirst.size(); ++k)
            paired.push_back(std::sqrt(oursFirst[k] * theirsFirst[k]));
        state.counters["ratio_order_paired"] = Median(paired);
    }
};

// Latency: events 2 ms apart; per run each client's median, then the median of the runs and the
// median of the per-run ratios. Warm-up runs are left out; the first client of the broadcast alternates.
void BM_SocketEventLatency(benchmark::State& state) {
    const auto frameBytes = static_cast<size_t>(state.range(0));
    constexpr int kEvents = 300;
    try {
        Pair& pair = ThePair();
        for (auto _ : state) {
            std::vector<double> ours, theirs, ourAll, theirAll;
            Ratios ratios;
            for (int i = 0; i < kWarmUpRuns + kRuns; ++i) {
                auto [o, t] = pair.Run(kEvents, 2, frameBytes, i % 2 == 0);
                if (i < kWarmUpRuns) continue;
                ours.push_back(Median(o.latenciesMs));
                theirs.push_back(Median(t.latenciesMs));
                ratios.Add(ours.back() / theirs.back(), i % 2 == 0);
                ourAll.insert(ourAll.end(), o.latenciesMs.begin(), o.latenciesMs.end());
                theirAll.insert(theirAll.end(), t.latenciesMs.begin(), t.latenciesMs.end());
            }
            state.SetIterationTime(Median(ours) / 1e3);
            state.counters["ours_p50_us"] = Median(ours) * 1000;
            state.counters["js_p50_us"] = Median(theirs) * 1000;
            state.counters["ours_p99_us"] = Percentile(ourAll, 0.99) * 1000;
            state.counters["js_p99_us"] = Percentile(theirAll, 0.99) * 1000;
            ratios.Report(state, "ours_over_js_p50");
        }
        state.counters["runs"] = kRuns;
        state.counters["events_per_run"] = kEvents;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_SocketEventLatency)->Arg(128)->Arg(1600)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Throughput: a burst at once; each client's rate from the first event's stamp to its last arrival. The
// server's own sending rate, early and late in the run, shows that it does not slow down.
void BM_SocketEventThroughput(benchmark::State& state) {
    const auto frameBytes = static_cast<size_t>(state.range(0));
    constexpr int kEvents = 5000;
    try {
        Pair& pair = ThePair();
        for (auto _ : state) {
            std::vector<double> ours, theirs, server;
            Ratios ratios;
            for (int i = 0; i < kWarmUpRuns + kRuns; ++i) {
                auto [o, t] = pair.Run(kEvents, 0, frameBytes, i % 2 == 0);
                if (i < kWarmUpRuns) continue;
                ours.push_back(o.EventsPerSecond());
                theirs.push_back(t.EventsPerSecond());
                ratios.Add(ours.back() / theirs.back(), i % 2 == 0);
                server.push_back(o.ServerEventsPerSecond());
            }
            state.SetIterationTime(kEvents / Median(ours));
            state.counters["ours_events_per_s"] = Median(ours);
            state.counters["js_events_per_s"] = Median(theirs);
            ratios.Report(state, "ours_over_js");
            const auto half = server.begin() + static_cast<std::ptrdiff_t>(server.size() / 2);
            state.counters["server_sends_per_s_first_half"] = Median({server.begin(), half});
            state.counters["server_sends_per_s_second_half"] = Median({half, server.end()});
        }
        state.counters["runs"] = kRuns;
        state.counters["events_per_run"] = kEvents;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_SocketEventThroughput)->Arg(128)->Arg(1600)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    g_pair.reset();
    g_server.reset();
    return 0;
}
