#pragma once
#include <filesystem>

namespace engine {

// Where the game keeps the player's files (stored settings and the like).
class DataDirectory {
public:
    // $XDG_DATA_HOME/streetrace, else $HOME/.local/share/streetrace, else ./streetrace-data.
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules say.
    static std::filesystem::path Default();
};

} // namespace engine
