/*
 * Finds files under one root folder by normalized path and turns them into cached assets or
 * template objects. SetRoot walks the folder into an index, lookups go through that index rather
 * than the disk, and LoadKind picks among the files that share a path by loader and kind.
 * Templates take a second route: TemplateTree parses and caches the JSON, and LoadTemplate expands
 * it and builds the objects. All of it shares the one State behind S(), which has no lock. Files
 * added to the folder later are found only after the index is rebuilt.
 */
#include "engine/resources/Resources.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/resources/TemplateExpander.h"
#include "engine/resources/TextAsset.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct File {
    fs::path path;
    std::string extension; // lower case, with the dot: ".prefab.json"
    std::string baseName;  // the file name without the extension, as written
};

struct LoaderEntry {
    Resources::Loader load;
    // The initializer is needed: std::type_index has no default constructor, and loaders[ext] must
    // be able to default-construct an entry.
    std::type_index kind = typeid(Asset);
};

// Engine::Reset forgets what was loaded: templates live in the asset scene, which the World
// reset empties, and tests swap resource folders between runs.
class ResourcesSystem : public EngineSystem {
public:
    void OnReset() override { Resources::Reset(); }
};

struct State {
    fs::path root;
    std::unordered_map<std::string, std::vector<File>> index; // normalized path -> files, by extension
    std::vector<std::string> compound{".prefab.json", ".scene.json", ".mat.json", ".physmat.json"};
    std::map<std::string, LoaderEntry> loaders;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache; // path + "|" + extension
    std::unordered_map<std::string, Ref<GameObject>> templates;
    std::unordered_map<std::string, json> templateTrees;
    ResourcesSystem system;
    bool systemAdded = false;
    State();
};

// Built on first use, so a call made during static initialization still finds the state
// constructed.
State& S() {
    static State s;
    return s;
}

// Called from the entry points that fill the state, so the engine reset reaches it. The flag makes
// sure the system is added once.
void EnsureSystem() {
    if (S().systemAdded) return;
    S().systemAdded = true;
    Engine::AddSystem(&S().system);
}

// The unsigned char parameter matters: std::tolower is undefined for the negative values that a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// "PNG" and ".png" both become ".png". An empty extension stays empty, which RegisterLoader
// rejects.
std::string NormalizeExtension(const std::string& extension) {
    std::string e = Lower(extension);
    return e.empty() || e[0] == '.' ? e : "." + e;
}

// Throws instead of logging; LoadKind catches it and adds the file name. An empty file gives an
// empty string, since only the input stream's bad bit counts as a read failure.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("the file can't be opened");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("the file can't be read");
    return text.str();
}

std::shared_ptr<Asset> LoadText(const fs::path& file) {
    return std::make_shared<TextAsset>(file.stem().string(), ReadFile(file));
}

// Fills the map directly: RegisterLoader would call S() while its static is still being
// constructed.
State::State() {
    for (const char* ext : {".json", ".csv", ".txt"}) loaders[ext] = {LoadText, typeid(TextAsset)};
}

// Splits a file name into base name and extension, multi-part extensions first.
std::pair<std::string, std::string> SplitName(const std::string& fileName) {
    // "Car01.prefab.json" gives {"Car01", ".prefab.json"}, while "notes.v2.txt" matches no
    // compound and splits at its last dot into {"notes.v2", ".txt"}. The base name keeps its case;
    // the extension is lowered so it can be compared directly.
    std::string lower = Lower(fileName);
    for (const std::string& ext : S().compound)
        if (lower.size() > ext.size() && lower.ends_with(ext))
            return {fileName.substr(0, fileName.size() - ext.size()), ext};
    auto dot = fileName.rfind('.');
    if (dot == std::string::npos) return {fileName, ""};
    return {fileName.substr(0, dot), lower.substr(dot)};
}

void BuildIndex() {
    State& s = S();
    s.index.clear();
    if (s.root.empty()) return;
    std::error_code ec;
    if (!fs::is_directory(s.root, ec)) {
        Log::Error("The resource folder " + s.root.string() + " does not exist");
        return;
    }
    for (auto it = fs::recursive_directory_iterator(s.root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        auto [base, ext] = SplitName(it->path().filename().string());
        if (base.empty()) continue; // ".gitkeep" and the like
        // For a file directly in the root this is ".", and NormalizePath strips the resulting "./"
        // from the key.
        fs::path dir = fs::relative(it->path().parent_path(), s.root, ec);
        std::string key = Resources::NormalizePath((dir / base).generic_string());
        auto& files = s.index[key];
        // (Captured by a name of its own: clang before 16 cannot capture a structured binding.)
        auto same = std::find_if(files.begin(), files.end(),
                                 [&, &extension = ext](const File& f) { return f.extension == extension; });
        if (same != files.end()) {
            Log::Warning("Resources " + same->path.string() + " and " + it->path().string() +
                         " differ only in case; using the first");
            continue;
        }
        files.push_back({it->path(), ext, base});
    }
    if (ec) Log::Error("Can't read the resource folder " + s.root.string() + ": " + ec.message());
    // Directory order is unspecified, so sorting makes the choice between files at one path
    // repeatable: ".json" comes before ".png".
    for (auto& [key, files] : s.index)
        std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.extension < b.extension; });
}

// The pointer leads into the index, so it must not be kept across BuildIndex.
const std::vector<File>* FilesAt(const std::string& path) {
    auto it = S().index.find(Resources::NormalizePath(path));
    return it == S().index.end() ? nullptr : &it->second;
}

// With the built-in loaders a ".prefab.json" file has none, so Load passes over it although Exists
// reports its path.
bool HasLoader(const File& f) { return S().loaders.count(f.extension) != 0; }

} // namespace

void Resources::SetRoot(const fs::path& root) {
    EnsureSystem();
    // Reset must come along with the new root: cache keys hold only the relative path, so the same
    // path in the new folder would otherwise return the old folder's asset.
    S().root = root;
    Reset();
    BuildIndex();
}

const fs::path& Resources::Root() { return S().root; }

std::string Resources::NormalizePath(std::string_view path) {
    std::string p = Lower(path);
    // Backslashes are turned first so that ".\" is recognised as "./" below: ".\Configs\Car/" ends
    // as "configs/car". A path of slashes alone becomes empty.
    std::replace(p.begin(), p.end(), '\\', '/');
    while (p.starts_with("./")) p.erase(0, 2);
    size_t first = p.find_first_not_of('/');
    size_t last = p.find_last_not_of('/');
    return first == std::string::npos ? std::string() : p.substr(first, last - first + 1);
}

bool Resources::Exists(const std::string& path) { return FilesAt(path) != nullptr; }

std::optional<fs::path> Resources::FindFile(const std::string& path, const std::string& extension) {
    const auto* files = FilesAt(path);
    if (!files) return std::nullopt;
    std::string ext = NormalizeExtension(extension);
    for (const File& f : *files)
        if (f.extension == ext) return f.path;
    return std::nullopt;
}

// Accepts whatever loads first; the rank still prefers cached files, then loaders registered with
// the default kind, then extension order.
std::shared_ptr<Asset> Resources::Load(const std::string& path) {
    return LoadKind(path, typeid(Asset), [](const Asset&) { return true; });
}

std::shared_ptr<Asset> Resources::LoadKind(const std::string& path, std::type_index kind, Matches matches) {
    const auto* files = FilesAt(path);
    if (!files) return nullptr;
    State& s = S();
    const std::string key = NormalizePath(path);
    // Cached assets first, then files whose loader makes this kind, then the rest: a typed load
    // does not load the texture beside the text it asks for.
    auto rank = [&](const File* f) {
        if (s.cache.count(key + "|" + f->extension)) return 0;
        // The operator[] adds no entry here, because only files that passed HasLoader are ranked.
        return s.loaders[f->extension].kind == kind ? 1 : 2;
    };
    std::vector<const File*> order;
    for (const File& f : *files)
        if (HasLoader(f)) order.push_back(&f);
    // Stable, so files of equal rank keep the index's extension order. For a TextAsset load with
    // "car.json" and "car.png" uncached, the .json ranks 1 and is tried first.
    std::stable_sort(order.begin(), order.end(), [&](const File* a, const File* b) { return rank(a) < rank(b); });

    for (const File* f : order) {
        const std::string cacheKey = key + "|" + f->extension;
        if (auto it = s.cache.find(cacheKey); it != s.cache.end()) {
            if (matches(*it->second)) return it->second;
            // Cached but of another kind: a later file at this path may still match.
            continue;
        }
        std::shared_ptr<Asset> asset;
        try {
            asset = s.loaders[f->extension].load(f->path);
            if (!asset) Log::Error("Can't load " + f->path.string() + ": the loader made nothing");
        } catch (const std::exception& e) {
            Log::Error("Can't load " + f->path.string() + ": " + e.what());
        }
        // A failure is not cached, so the next load of this path tries the file again and logs
        // again.
        if (!asset) continue;
        asset->name_ = f->baseName;
        // Overrides whatever the loader set. A non-empty path is also what makes AssetField::Save
        // write the path instead of an instance id.
        asset->path_ = key;
        // Stored before the kind is checked, so an asset of the wrong kind is not loaded a second
        // time when someone asks for it.
        s.cache[cacheKey] = asset;
        if (matches(*asset)) return asset;
    }
    return nullptr;
}

void Resources::RegisterLoader(const std::string& extension, Loader loader, std::type_index kind) {
    std::string ext = NormalizeExtension(extension);
    if (ext.empty() || !loader) {
        Log::Error("RegisterLoader needs an extension and a loader");
        return;
    }
    // Registering an extension again replaces its loader; assets already cached from the old one
    // stay.
    S().loaders[ext] = {std::move(loader), kind};
    // A new multi-part extension changes how file names split.
    if (std::count(ext.begin(), ext.end(), '.') > 1 &&
        std::find(S().compound.begin(), S().compound.end(), ext) == S().compound.end()) {
        // With ".anim.json" added, "Run.anim.json" moves from base "Run.anim" to base "Run", so
        // the keys have to be built again.
        S().compound.push_back(ext);
        BuildIndex();
    }
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    // A count of 1 means only the cache holds the asset. This is a single pass, so an asset
    // released by dropping another one may remain until the next call.
    std::erase_if(S().cache, [](const auto& entry) { return entry.second.use_count() == 1; });
    auto op = std::make_shared<AsyncOperation>();
    op->Complete();
    return op;
}

// Assets that callers hold stay alive, but the next load makes a new instance. Pointers returned
// by TemplateTree become invalid; templates already built are kept.
void Resources::ClearCache() {
    S().cache.clear();
    S().templateTrees.clear();
}

// Drops only the references to built templates; it does not destroy their objects. The index stays
// usable, so later loads read the files again.
void Resources::Reset() {
    ClearCache();
    S().templates.clear();
}

std::optional<json> Resources::ReadJson(const fs::path& file) {
    try {
        return ReadJsonFile(file);
    } catch (const std::exception& e) {
        Log::Error("Can't load " + file.string() + ": " + e.what());
        return std::nullopt;
    }
}

const json* Resources::TemplateTree(const std::string& path) {
    const std::string key = NormalizePath(path);
    State& s = S();
    if (auto it = s.templateTrees.find(key); it != s.templateTrees.end()) return &it->second;
    auto file = FindFile(key, ".prefab.json");
    if (!file) {
        Log::Error("Template '" + path + "' not found in " + s.root.string());
        return nullptr;
    }
    std::optional<json> tree = ReadJson(*file);
    if (!tree) return nullptr;
    if (!tree->is_object()) {
        Log::Error("Can't load " + file->string() + ": a template is one JSON object");
        return nullptr;
    }
    // Taken from the file name rather than the key, which is lower case: "Car01.prefab.json" gives
    // "Car01".
    if (!tree->contains("name")) (*tree)["name"] = SplitName(file->filename().string()).first;
    // Later insertions don't move the elements of an unordered_map, so the returned pointer holds
    // until the trees are cleared.
    return &(s.templateTrees[key] = std::move(*tree));
}

json Resources::ExpandTemplates(const json& tree, const std::string& source) {
    return TemplateExpander(source).Expand(tree);
}

GameObject* Resources::LoadTemplate(const std::string& path) {
    EnsureSystem();
    const std::string key = NormalizePath(path);
    State& s = S();
    if (auto it = s.templates.find(key); it != s.templates.end()) {
        if (GameObject* go = it->second.Get()) return go;
        s.templates.erase(it); // destroyed since: build it again
    }
    const json* tree = TemplateTree(path);
    if (!tree) return nullptr;
    const std::string source = FindFile(key, ".prefab.json")->string();
    // Expansion returns a separate tree, leaving the cached one as parsed.
    json expanded = TemplateExpander(source, {key}).Expand(*tree);
    GameObject* root = ObjectTree::Build(expanded, World::Get().assetScene(), nullptr, source);
    // A failed build is not remembered, so the next call tries again.
    if (root) s.templates[key] = root;
    return root;
}

} // namespace engine
