// The loader behind scenes and templates: a scene file ({"name", "objects": [trees]}) or a
// template (one tree) as the resource folder would hand it over, with its template references
// expanded against the game's own resource folder, built into the world with every engine
// component type known, and run for two frames; then the world is cleared for the next input.
// Faults in the file are logged and skipped; nothing may crash, leak or hang.
#include "tests/fuzz/FuzzLog.h"

#include "engine/core/Engine.h"
#include "engine/core/ObjectTree.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "engine/setup/EngineSetup.h"

#include <exception>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    engine::Engine::SetClock(std::make_unique<engine::VirtualClock>());
    engine::SetupEngine();
    engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Json doc;
    try {
        doc = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const engine::JsonError&) {
        return 0;
    }
    if (!doc.is_object()) return 0; // neither form: the loaders refuse it before building
    // The scene loader and the template loader run the builder under the call-back guard.
    try {
        if (auto objects = doc.find("objects"); objects != doc.end()) {
            if (!objects->is_array()) return 0;
            engine::Json trees = engine::Json::array();
            for (const engine::Json& tree : *objects) trees.push_back(engine::Resources::ExpandTemplates(tree, "fuzz"));
            engine::ObjectTree::BuildAll(trees, nullptr, "fuzz");
        } else {
            engine::ObjectTree::Build(engine::Resources::ExpandTemplates(doc, "fuzz"), nullptr, nullptr, "fuzz");
        }
    } catch (const std::exception&) {}
    engine::Engine::Step(1.0 / 60);
    engine::Engine::Step(1.0 / 60);
    engine::Engine::Reset();
    return 0;
}
