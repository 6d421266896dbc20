/*
 * Supplies the conversions the type registry needs for render fields that are more than a plain
 * number or string. Enums get a table of names, and the particle shape uses the JSON library's
 * to_json and from_json hooks, found because they sit in the same namespace as the type. Material
 * lists and LOD levels specialise FieldCodec instead, whose Save and Load also receive a RefMap
 * for references between objects. The specialisations must be seen before the code that binds such
 * fields, so that code has to include this header.
 */
#pragma once
// JSON forms of the render module's editor fields: enums by name (a number is read as the
// value), material lists as arrays of resource paths, LOD levels with renderer references.
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/JsonEnum.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/AssetField.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Each row ties an enumerator to its stored name. Renaming an enumerator is harmless while its
// string stays the same, but changing a string affects data that already uses it, and a new
// enumerator needs a row of its own. The macro is undefined after the last table, so it does not
// leak into files that include this header.
ENGINE_JSON_ENUM(ShadowCastingMode, {{ShadowCastingMode::Off, "Off"},
                                     {ShadowCastingMode::On, "On"},
                                     {ShadowCastingMode::TwoSided, "TwoSided"},
                                     {ShadowCastingMode::ShadowsOnly, "ShadowsOnly"}})
ENGINE_JSON_ENUM(LightType,
                 {{LightType::Spot, "Spot"}, {LightType::Directional, "Directional"}, {LightType::Point, "Point"}})
ENGINE_JSON_ENUM(LightShadows,
                 {{LightShadows::None, "None"}, {LightShadows::Hard, "Hard"}, {LightShadows::Soft, "Soft"}})
ENGINE_JSON_ENUM(CameraClearFlags, {{CameraClearFlags::Skybox, "Skybox"},
                                    {CameraClearFlags::SolidColor, "SolidColor"},
                                    {CameraClearFlags::Depth, "Depth"},
                                    {CameraClearFlags::Nothing, "Nothing"}})
ENGINE_JSON_ENUM(FontStyle, {{FontStyle::Normal, "Normal"},
                             {FontStyle::Bold, "Bold"},
                             {FontStyle::Italic, "Italic"},
                             {FontStyle::BoldAndItalic, "BoldAndItalic"}})
ENGINE_JSON_ENUM(TextAlignment,
                 {{TextAlignment::Left, "Left"}, {TextAlignment::Center, "Center"}, {TextAlignment::Right, "Right"}})
ENGINE_JSON_ENUM(FogMode, {{FogMode::Linear, "Linear"},
                           {FogMode::Exponential, "Exponential"},
                           {FogMode::ExponentialSquared, "ExponentialSquared"}})
ENGINE_JSON_ENUM(ParticleSystemSimulationSpace,
                 {{ParticleSystemSimulationSpace::Local, "Local"}, {ParticleSystemSimulationSpace::World, "World"}})
ENGINE_JSON_ENUM(ParticleSystemShapeType, {{ParticleSystemShapeType::Sphere, "Sphere"},
                                           {ParticleSystemShapeType::Cone, "Cone"},
                                           {ParticleSystemShapeType::Box, "Box"}})
ENGINE_JSON_ENUM(ParticleSystemRenderMode, {{ParticleSystemRenderMode::Billboard, "Billboard"},
                                            {ParticleSystemRenderMode::Stretch, "Stretch"},
                                            {ParticleSystemRenderMode::HorizontalBillboard, "HorizontalBillboard"},
                                            {ParticleSystemRenderMode::VerticalBillboard, "VerticalBillboard"}})

#undef ENGINE_JSON_ENUM

// {"shapeType": "Box", "radius": 1, "angle": 25, "box": [x, y, z]}; anything left out keeps its default.
void to_json(nlohmann::json& j, const ParticleSystemShape& s);
void from_json(const nlohmann::json& j, ParticleSystemShape& s);

namespace detail {

// Material slots: an array of resource paths (a single path is one slot).
template <>
struct FieldCodec<std::vector<std::shared_ptr<Material>>> {
    // One element is written per slot, in order, so an index in the array is the slot's index. The
    // RefMap goes unused because materials are assets named by path, not objects in the scene.
    static nlohmann::json Save(const std::vector<std::shared_ptr<Material>>& v, const RefMap&) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& m : v) out.push_back(AssetField::Save(m));
        return out;
    }
    static void Load(std::vector<std::shared_ptr<Material>>& v, const nlohmann::json& j, const RefMap&) {
        v.clear();
        // Anything that is not an array is wrapped into one, so the loop has a single form to
        // handle: "red.mat.json" becomes ["red.mat.json"] and fills one slot. An empty array
        // leaves no slots at all.
        const nlohmann::json list = j.is_array() ? j : nlohmann::json::array({j});
        for (const auto& e : list) {
            auto m = AssetField::Load<Material>(e);
            // The warning is limited to strings, since an element such as null names no file that
            // could be absent. The slot is added even when the material is null, because skipping
            // it would shift later materials onto the wrong slots: if the second of three paths
            // fails, the third still lands in slot 2.
            if (!m && e.is_string()) Log::Warning("Material " + e.get<std::string>() + " does not exist");
            v.push_back(std::move(m));
        }
    }
};

// LOD levels: [{"height": 0.3, "renderers": [{"ref": 2}], "fade": 0}], renderers by object reference.
template <>
struct FieldCodec<std::vector<LOD>> {
    // Renderers are scene objects, so each is saved by its id through the RefMap and not by a
    // path. The order of the levels is kept.
    static nlohmann::json Save(const std::vector<LOD>& v, const RefMap& m) {
        nlohmann::json out = nlohmann::json::array();
        for (const LOD& lod : v) {
            nlohmann::json renderers = nlohmann::json::array();
            for (const auto& r : lod.renderers) renderers.push_back(m.Save(r.id()));
            out.push_back({{"height", lod.screenRelativeTransitionHeight},
                           {"renderers", renderers},
                           {"fade", lod.fadeTransitionWidth}});
        }
        return out;
    }
    // Replaces the old levels entirely. A number that is left out reads as 0, so [{"height": 0.3,
    // "renderers": [{"ref": 2}]}] gives one level with height 0.3, fade 0 and one renderer entry.
    static void Load(std::vector<LOD>& v, const nlohmann::json& j, const RefMap& m) {
        v.clear();
        for (const auto& e : j) {
            LOD lod;
            lod.screenRelativeTransitionHeight = e.value("height", 0.0f);
            lod.fadeTransitionWidth = e.value("fade", 0.0f);
            // The check comes first because at() throws on a key that is absent; a level without
            // the key simply gets no renderers.
            if (e.contains("renderers"))
                for (const auto& r : e.at("renderers")) lod.renderers.emplace_back(ResolveRef<Renderer>(m.Load(r)));
            v.push_back(std::move(lod));
        }
    }
};

} // namespace detail
} // namespace engine
