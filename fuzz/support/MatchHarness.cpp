/*
 * Plays one fuzz input as a scripted match. RunMatch restarts the process-wide engine, signs a
 * player in, sets default HTTP answers, opens the game's scene and then carries out the input line
 * by line. The order matters: SignIn loads the managers, among them the DataHolder whose catalogue
 * EnterGame searches, and connects the socket that event lines are emitted on. After each line,
 * and after a last stretch of virtual time, CheckUnhandled compares the engine's error count with
 * the last one seen and aborts when the newest message bears the marks of a library failure.
 */
#include "fuzz/support/MatchHarness.h"

#include "account/AvatarsSO.h"
#include "engine/assets/Assets.h"
#include "engine/core/Console.h"
#include "engine/core/Scenes.h"
#include "engine/core/UnhandledErrors.h"
#include "engine/testing/TestEngine.h"
#include "engine/testing/UiDriver.h"
#include "foundation/DataHolder.h"
#include "foundation/LoggerManager.h"
#include "foundation/SaveManager.h"
#include "fuzz/support/FuzzSupport.h"
#include "matches/CoinMirror.h"
#include "matches/GameManagerBase.h"
#include "matches/GameSelectionController.h"
#include "matches/GamesSO.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "scenes/SceneRegistry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

namespace Fuzz {
namespace {

using Engine::Net::HttpMethod;

// The match is exact and case-sensitive; for any other name the result is empty and RunMatch drops
// the whole "http" line.
std::optional<HttpMethod> MethodNamed(std::string_view name) {
    if (name == "GET") return HttpMethod::Get;
    if (name == "POST") return HttpMethod::Post;
    if (name == "DELETE") return HttpMethod::Delete;
    if (name == "PATCH") return HttpMethod::Patch;
    if (name == "HEAD") return HttpMethod::Head;
    return std::nullopt;
}

// The first word of s, and s after it and one space.
std::string_view Word(std::string_view& s) {
    // Without a space, find gives npos, so the word is all of s and s becomes empty. "wait 5"
    // gives "wait" and leaves "5"; a leading space gives an empty word.
    const auto space = s.find(' ');
    std::string_view word = s.substr(0, space);
    s = space == std::string_view::npos ? std::string_view() : s.substr(space + 1);
    return word;
}

Engine::Testing::TestEngine& Engine_() {
    // One engine per process, restarted for every input (a new one would make a new data folder each time).
    static auto* engine = [] {
        // Never deleted: the engine has to outlive every input, and no destructor runs at exit.
        auto* e = new Engine::Testing::TestEngine();
        Engine::Console::StopCapture();
        Engine::Console::UseFile("/dev/null");
        return e;
    }();
    return *engine;
}

// Kept at file level so that the captureless CoinMirror callbacks can reach it; SignIn sets it
// back to 1000 for each input.
int coins = 0;

void SignIn(Engine::Testing::TestEngine& engine) {
    // These statics outlive an engine restart, so they are cleared by hand; otherwise one input
    // would start with the game, coins or avatars of the one before and a finding might not
    // replay.
    GameSelection::GameSelectionController::CURRENT_GAME = nullptr;
    GameSelection::GameSelectionController::CURRENT_CONFIG = nullptr;
    Matches::CoinMirror::Reset();
    Matches::PlayerAvatarKeys::Reset();
    coins = 1000;
    Matches::CoinMirror::decreaseCoins = [](int a) { coins -= a; };
    Matches::CoinMirror::increaseCoins = [](int a) { coins += a; };
    Matches::CoinMirror::hasEnoughCoins = [](int a) { return coins >= a; };
    Game::Network::NetworkClient::SetServerOverride("https://server.test");
    Builders::RegisterAll();
    // The callback builds the managers when this scene is loaded below, with the catalogues
    // EnterGame needs.
    Engine::Scenes::Register("FuzzManagers", [] {
        auto& logger = Engine::SceneObject::Create("LoggerManager").AddComponent<Logger::LoggerManager>();
        logger.logInfo = logger.logWarning = logger.logError = true;
        logger.logNetworkInfo = logger.logNetworkWarning = logger.logNetworkError = true;
        auto& data = Engine::SceneObject::Create("DataHolder").AddComponent<DataHolder>();
        data.gamesSO = GamesSO::Load();
        data.avatarsSO = Engine::Resources::Assets::Load<AvatarsSO>("catalogues/avatars.json");
        auto& network =
            Engine::SceneObject::Create("NetworkClient").AddComponent<Game::Network::NetworkClient>();
        network.infoPopup = Engine::Templates::Get("InfoPopup");
    });
    // The saved user id and the token are put in place before the managers' scene loads, so that
    // both are there when the managers start.
    SaveManager::ResetForRestart();
    SaveManager::Set<std::string>("user_id", "me");
    Game::Network::Rest::ServiceHandler::SetAccessToken("token-me");
    Engine::Scenes::LoadAsync("FuzzManagers");
    // The load is asynchronous; these steps let it finish and the network client open its socket,
    // which the next check insists on.
    engine.Step(2);
    FUZZ_CHECK(engine.LastSocket() != nullptr);
    engine.LastSocket()->Connect();
    engine.Step(1);
}

// Returns false when the scene does not become active within RunUntil's limit. An unknown serverId
// or a game without configs aborts instead, as that is a mistake in the target's table and not in
// the input.
bool EnterGame(Engine::Testing::TestEngine& engine, const std::string& serverId, std::uint8_t mode) {
    std::shared_ptr<GameInfo> info;
    DataHolder::Instance().gamesSO->GetGameInfoByServerId(serverId, info);
    FUZZ_CHECK(info != nullptr);
    const auto& configs = info->GameConfigs();
    FUZZ_CHECK(!configs.empty());
    GameSelection::GameSelectionController::CURRENT_GAME = info;
    // The modulo keeps any byte in range: with 3 configs, mode 7 picks index 1. It relies on the
    // check above that configs is not empty.
    GameSelection::GameSelectionController::CURRENT_CONFIG = configs.at(mode % configs.size());
    SaveManager::Set<bool>("move_to_games_list", true);
    SaveManager::Set<std::string>("join_match_id", "");
    SaveManager::Set<bool>("is_friendly_match", false);
    Engine::Scenes::LoadAsync(info->SceneName());
    if (!engine.RunUntil([&] { return Engine::Scenes::Active().Name() == info->SceneName(); }, 5))
        return false;
    engine.Step(1);
    return true;
}

// An error that ends its flow is the engine's design (a packet that does not read, an error answer that is
// not JSON); one that comes from the library's own checks means the code trusted what it was sent. Quoted
// parts of the message are what was sent (a value that did not read), so only the rest is looked at.
void CheckUnhandled(int& seen) {
    const int now = Engine::UnhandledErrors::Count();
    if (now == seen) return;
    seen = now;
    const std::string last = Engine::UnhandledErrors::Last();
    std::string own;
    bool quoted = false;
    // Drops whatever stands between double quotes, so a message that merely quotes sent text such
    // as "map::at" does not match the lists below.
    for (char c : last) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted)
            own += c;
    }
    static constexpr std::string_view anywhere[] = {
        "_M_range_check",      "[json.exception.", "bad optional access",
        "bad_optional_access", "map::at",          "basic_string::",
        "bad_function_call",   "bad_weak_ptr",     "bad_variant_access",
        "std::bad_alloc"};
    // Short names that could turn up inside an ordinary message, so they count only as its ending:
    // "x: stoi" matches, "x: stoi failed" does not.
    static constexpr std::string_view atTheEnd[] = {": stoi", ": stol", ": stoll",
                                                    ": stod", ": stof", ": unknown error"};
    bool trusted = false;
    for (auto word : anywhere)
        trusted = trusted || own.find(word) != std::string::npos;
    for (auto word : atTheEnd)
        trusted = trusted || own.ends_with(word);
    if (!trusted) return;
    std::fprintf(stderr, "==FUZZ== %s\n", last.c_str());
    std::abort();
}

} // namespace

void RunMatch(const GameUnderTest& game, const std::uint8_t* data, std::size_t size) {
    auto& engine = Engine_();
    engine.Restart();
    Engine::UnhandledErrors::Reset();
    SignIn(engine);
    const std::string ok = R"({"message":"OK","data":true})";
    const std::string base = "/api/v1/" + game.word;
    // Set before the scene opens, so that requests made while it loads are answered too. Match
    // paths use the id "m1", which inputs must use as well to reach them.
    for (const auto& path :
         {base + "/match-make", base + "/handle-end/m1", std::string("/api/v1/matches/m1/leave")})
        engine.Http().When(HttpMethod::Post, path).Reply(200, ok);
    engine.Http().When(HttpMethod::Delete, base + "/match-make").Reply(200, ok);
    engine.Http()
        .When(HttpMethod::Post, base + "/match-make/with-bot")
        .Reply(200, R"({"message":"OK","data":{}})");
    for (const auto& post : game.posts)
        engine.Http().When(HttpMethod::Post, base + post).Reply(200, ok);

    Input in(data, size);
    if (!EnterGame(engine, game.serverId, in.Byte())) return;
    int seen = Engine::UnhandledErrors::Count();
    CheckUnhandled(seen);

    std::string_view rest = in.Rest();
    int lines = 0;
    double waitBudget = 60; // virtual seconds an input may let pass, so that one input stays quick
    // At most 200 lines are carried out, blank ones included; the rest of the input is ignored.
    while (!rest.empty() && lines++ < 200) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        std::string_view args = line;
        const std::string_view word = Word(args);
        if (word == "http") {
            auto method = MethodNamed(Word(args));
            const std::string path(Word(args));
            int status = 0;
            const std::string_view statusText = Word(args);
            // from_chars does not throw: "404" gives 404, while text that is no number leaves the
            // status at 0. What is left in args, spaces included, is the body.
            std::from_chars(statusText.data(), statusText.data() + statusText.size(), status);
            if (method && !path.empty()) engine.Http().When(*method, path).Reply(status, std::string(args));
        } else if (word == "wait") {
            double seconds = 0;
            const std::string text(args);
            try {
                seconds = std::stod(text);
            } catch (...) {
            }
            // stod also accepts "nan" and "inf". A NaN would pass through clamp and spoil the
            // budget, so both count as 0.
            if (!std::isfinite(seconds)) seconds = 0;
            // Three lines of "wait 25" run 25, 25 and then 10 seconds; later waits run 0. The
            // budget never falls below 0, which keeps clamp's bounds in order.
            seconds = std::clamp(seconds, 0.0, std::min(30.0, waitBudget));
            waitBudget -= seconds;
            engine.Advance(seconds, 0.1);
        } else if (word == "tap") {
            Engine::Testing::UiDriver ui(engine);
            try {
                (void)ui.TryClick(args);
            } catch (const std::exception&) {
                // an ambiguous name
            }
            engine.Step(1);
        } else if (!word.empty()) {
            // Every decoder gets the raw text whatever the event's name, so packets are tried even
            // when the game would not read them at this point.
            for (auto decode : game.decoders)
                decode(args);
            auto payload = Engine::Json::TryParse(args);
            if (payload && engine.LastSocket()) engine.LastSocket()->Emit(std::string(word), *payload);
            engine.Step(1);
        }
        // Checked after each line, so that an abort comes at the line that brought the error out.
        CheckUnhandled(seen);
    }
    // What the input set going runs out: turn timers, bots, the end of the match.
    engine.Advance(20, 0.25);
    CheckUnhandled(seen);
}

} // namespace Fuzz
