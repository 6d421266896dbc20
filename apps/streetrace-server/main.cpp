// The stand-in game server: speaks the online client's protocol, owns every player's progress
// and keeps it in one SQLite file. Runs until SIGINT or SIGTERM.
#include "server/BotSeeder.h"
#include "server/GameRules.h"
#include "server/MessageDispatcher.h"
#include "server/ServerHost.h"
#include "server/ServerStore.h"

#include "game/data/ConfigFileManager.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/settings/DataDirectory.h"

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Command-line choices before main resolves them: an unset port or an empty database path means
// the option wasn't given, and main fills it in later.
struct Options {
    std::optional<std::uint16_t> port; // default: the configured server port
    std::filesystem::path database;    // default: server.db in the data directory
    std::filesystem::path resources = "resources";
    // Taken from the host's own default, so the help text and the host can't drift apart.
    int maximumConnections = streetrace::server::ServerHost::Options().maximumConnections;
    streetrace::server::LoginKeyLimits keyLimits;
};

void Usage() {
    // A default-constructed Options supplies the numbers printed below, so the help follows when a
    // default changes.
    const Options defaults;
    std::fprintf(
        stderr,
        "usage: streetrace-server [--port N] [--db FILE] [--resources DIR] [--max-connections N]\n"
        "                         [--key-slow-after N] [--key-close-after N] [--key-pause-seconds N]\n"
        "  --port N               UDP port to listen on (default: ServerPort of Configs/GameServerConfig)\n"
        "  --db FILE              the database (default: %s)\n"
        "  --resources DIR        the resource folder (default: ./resources)\n"
        "  --max-connections N    clients served at once, 1..4095; one more hears \"server full\" (default: %d)\n"
        "  --key-slow-after N     wrong login keys before the answers are held back (default: %d)\n"
        "  --key-close-after N    wrong login keys before a connection is closed and the player's\n"
        "                         key checks pause (default: %d)\n"
        "  --key-pause-seconds N  how long those checks pause (default: %lld)\n",
        (engine::DataDirectory::Default() / "server.db").c_str(), defaults.maximumConnections,
        defaults.keyLimits.slowAfter, defaults.keyLimits.closeAfter,
        static_cast<long long>(defaults.keyLimits.pauseSeconds));
}

// A whole decimal number in [low, high].
bool ParseInt(std::string_view text, long long low, long long high, long long& value) {
    // from_chars skips no blanks and takes no plus sign. "8080x" parses as 8080 but stops at the
    // x, so the end test rejects it; a number too large for long long fails through ec. The value
    // may be written even when the range test then fails, so callers use it only after true.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// Returns false for --help as well as for errors, and main then prints the usage and exits with 2.
// An option given twice keeps its last value.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") return false;
        // Past --help, each option takes a value, so this test can come before the name is looked
        // at. That is why one message covers both an unknown last argument and a missing value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "streetrace-server: unknown argument or missing value: %s\n", argv[i]);
            return false;
        }
        // Steps i onto the value, so from here on argv[i - 1] is the option's name in the
        // messages.
        const std::string_view v = argv[++i];
        long long n = 0;
        // On true, n holds the checked number; the branches below narrow it only after that, so
        // the casts lose nothing.
        auto number = [&](long long low, long long high) {
            if (ParseInt(v, low, high, n)) return true;
            std::fprintf(stderr, "streetrace-server: %s wants a whole number %lld..%lld\n", argv[i - 1], low, high);
            return false;
        };
        if (a == "--port") {
            if (!number(1, 65535)) return false;
            o.port = static_cast<std::uint16_t>(n);
        } else if (a == "--max-connections") {
            // The usage text repeats this range as plain text; change both together.
            if (!number(1, 4095)) return false;
            o.maximumConnections = static_cast<int>(n);
        } else if (a == "--key-slow-after") {
            if (!number(0, 1000000)) return false;
            o.keyLimits.slowAfter = static_cast<int>(n);
        } else if (a == "--key-close-after") {
            if (!number(1, 1000000)) return false;
            o.keyLimits.closeAfter = static_cast<int>(n);
        } else if (a == "--key-pause-seconds") {
            // The upper limit is one year, 31536000 seconds, computed in long long.
            if (!number(0, 365LL * 24 * 3600)) return false;
            o.keyLimits.pauseSeconds = n;
        } else if (a == "--db") {
            o.database = std::filesystem::path(v);
        } else if (a == "--resources") {
            o.resources = std::filesystem::path(v);
        } else {
            std::fprintf(stderr, "streetrace-server: unknown argument %s\n", argv[i - 1]);
            return false;
        }
    }
    return true;
}

// Shared between the signal handler, which sets it, and the host's run loop, which gets it as its
// stop flag. Nothing resets it.
std::atomic<bool> stopRequested{false};

// Only sets the flag: logging, locking or closing the database isn't allowed inside a signal
// handler, so the real shutdown happens in main after Run returns.
extern "C" void OnStopSignal(int) { stopRequested.store(true); }

} // namespace

int main(int argc, char** argv) {
    using namespace streetrace::server;
    Options options;
    // Exit codes: 2 for a bad command line, 1 for a failed start or run, 0 after a requested stop.
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }
    try {
        if (!std::filesystem::is_directory(options.resources)) {
            engine::Log::Error("No resource folder at " + options.resources.string());
            return 1;
        }
        // Has to come before the configured port is looked up, because that value lives in the
        // resource folder.
        engine::Resources::SetRoot(options.resources);
        const GameRules rules;
        const int configuredPort = DevAroridi::ConfigFileManager::Instance().GetGameServerConfig().ServerPort;
        // A bad configured port matters only without --port: ServerPort 0 together with --port
        // 9000 still starts.
        if (!options.port && (configuredPort <= 0 || configuredPort > 65535)) {
            engine::Log::Error("Configs/GameServerConfig has no usable ServerPort; pass --port");
            return 1;
        }
        // The fallback is converted even when --port is given, but then its result is ignored.
        const std::uint16_t port = options.port.value_or(static_cast<std::uint16_t>(configuredPort));
        if (options.database.empty()) options.database = engine::DataDirectory::Default() / "server.db";
        // A bare file name such as "my.db" has no parent path, so there is no folder to create.
        if (options.database.has_parent_path()) std::filesystem::create_directories(options.database.parent_path());

        // Locals are destroyed in reverse order: first the host, then the dispatcher it was given,
        // then the store. Keep these declarations in this order.
        ServerStore store(options.database);
        MessageDispatcher dispatcher(store, rules, options.keyLimits);
        // Seeding goes through the dispatcher's context and finishes before the host starts, so no
        // client of this host is served meanwhile.
        BotSeeder::Seed(dispatcher.Context());

        ServerHost::Options hostOptions;
        hostOptions.port = port;
        hostOptions.maximumConnections = options.maximumConnections;
        ServerHost host(dispatcher, hostOptions);
        host.Start();

        // Installed after a successful Start; until then both signals keep the handling they had.
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
        engine::Log::Info("Game server listening on UDP port " + std::to_string(host.Port()) + " (database " +
                          options.database.string() + ", schema version " + std::to_string(store.SchemaVersion()) +
                          ", resources " + options.resources.string() + ", at most " +
                          std::to_string(options.maximumConnections) + " clients)");
        host.Run(stopRequested);
        engine::Log::Info("Game server shutting down");
        host.Shutdown();
        engine::Log::Info("Game server stopped");
        return 0;
    } catch (const std::exception& error) {
        // Exceptions from the rules, the store, seeding or the host end up here.
        engine::Log::Error(std::string("Game server failed: ") + error.what());
        return 1;
    }
}
