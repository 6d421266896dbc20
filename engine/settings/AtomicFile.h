#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces a file's content so that readers, and a crash at any moment, see either the old
// content or the new, never a mix: the bytes go to a temporary file in the same folder, are
// flushed to disk, and the temporary file is renamed over the real one.
class AtomicFile {
public:
    // Creates the folder when missing. On failure returns false and says why in `error`;
    // the real file is untouched and no temporary file is left behind.
    static bool Write(const std::filesystem::path& file, std::string_view bytes, std::string& error);
    // Renames a file that could not be read to "<name>.corrupt-<time>" (with "-2", "-3"... when
    // taken), so that nothing written later replaces what it held. A file that is gone counts
    // as moved; `aside` is then empty. On failure returns false and says why in `error`.
    static bool MoveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& error);
};

} // namespace engine
