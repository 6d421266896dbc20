/*
 * Static helpers for time and distance text, ground ray casts, object trees, bounds, materials,
 * links and ghost track bytes. Most work on their arguments alone and treat a null object as
 * nothing to do. Two things outlive a call: the number texts kept by IntToString, and the restart
 * steps, which SetRestartSteps stores at start-up and RestartApp runs after destroying the scene
 * objects.
 */
#include "game/frame/Utility.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/GameClock.h"
#include "game/frame/BuildSettings.h"
#include "game/frame/LayerManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/StringFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace DevAroridi {

namespace {
// Pads on the left with zeros and does not cut longer values: with width 2, 7 becomes 07 and 123
// stays 123. Meant for values of zero or more, as a minus sign would land after the zeros.
void AppendPadded(std::string& b, int value, int width) {
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()); i < width; ++i) b += '0';
    b += digits;
}
} // namespace

// Writes minutes, seconds and milliseconds: 83.5 gives m = 1, s = 23 and ms = 83500 - 83000 = 500,
// so 01'23"500. Minutes do not roll over into hours, so 3600 gives 60 minutes. t * 1000 has to fit
// an int, which limits t to roughly 2.1 million seconds.
void Utility::FormatTime(float t, std::string& b) {
    b.clear();
    int m = static_cast<int>(t / 60.0f);
    AppendPadded(b, m, 2);
    b += '\'';
    int s = static_cast<int>(t - static_cast<float>(m) * 60.0f);
    AppendPadded(b, s, 2);
    b += '"';
    int ms = static_cast<int>(t * 1000.0f) - static_cast<int>(t) * 1000;
    AppendPadded(b, ms, 3);
}

void Utility::FormatDistance(float d, std::string& b, bool useMeter) {
    b.clear();
    if (useMeter) {
        b += std::to_string(static_cast<int64_t>(std::trunc(d)));
        return;
    }
    // Cuts rather than rounds, to whole metres below 1 km and to tenths of a kilometre from there:
    // 850.7 gives 850 / 1000 = 0.85, and 1234 gives 12 / 10 = 1.2.
    float km = d < 1000.0f ? std::trunc(d) / 1000.0f : std::trunc(d / 100.0f) / 10.0f;
    char buf[32];
    // Gives the shortest text that reads back as the same float, so there are no trailing zeros:
    // 12000 m becomes 12, not 12.0.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, km, std::chars_format::general);
    b.append(buf, ec == std::errc() ? end : buf);
}

// n is in minutes, and 1440 make a day. 125 gives 2 hours 5 minutes; 1500 gives 1 day and, from
// the remainder 60, 1 hour. From one day on, the odd minutes are dropped.
std::string Utility::FormatElaspedTime(uint32_t n) {
    uint32_t r = n % 1440;
    if (n < 1440) return StringFormat(LocalizeManager::Instance().Translate("hourMinuteAgo", false), r / 60, r % 60);
    return StringFormat(LocalizeManager::Instance().Translate("dayHourAgo", false), n / 1440, r / 60);
}

std::string Utility::GetTimeStringToTomorrow() {
    CalendarTime now = GameClock::UtcNow();
    // Minutes left until midnight UTC, not local midnight: at 22:15 it is 1440 - 1320 - 15 = 105,
    // shown as 1 and 45. Seconds are ignored, and at 00:00 the result is 24 and 0.
    int left = 1440 - now.hour * 60 - now.minute;
    return StringFormat(LocalizeManager::Instance().Translate("waitTime", false), left / 60, left % 60);
}

// Builds the text of a number once and returns the stored one afterwards. Entries are not removed,
// so a returned reference stays good, but the map grows with each new number. It has no lock, so
// calls must not overlap between threads.
const std::string& Utility::IntToString(int32_t n) {
    // Node-based map: references to stored texts stay valid as it grows.
    static std::unordered_map<int32_t, std::string> intStringMap;
    auto it = intStringMap.find(n);
    if (it == intStringMap.end()) it = intStringMap.emplace(n, std::to_string(n)).first;
    return it->second;
}

// Casts down from maxHeight above the position, so ground that lies higher than the position by
// less than that is still found. The first hit counts: a bridge on the layer mask within that
// range hides the road below it. On a miss height is 0, so check the result before using it.
bool Utility::FindGroundHeight(const engine::Vector3& position, int32_t maxHeight, int layerMask, float& height) {
    engine::RaycastHit hit;
    const engine::Vector3 origin = position + engine::Vector3::up * static_cast<float>(maxHeight);
    if (engine::Physics::Raycast(origin, engine::Vector3::down, hit, engine::Physics::Infinity, layerMask,
                                 engine::QueryTriggerInteraction::Ignore)) {
        height = hit.point.y;
        return true;
    }
    height = 0;
    return false;
}

float Utility::FindCarGroundHeight(const engine::Vector3& position, int32_t maxHeight) {
    float height = 0;
    // A miss yields the position's own height, not the 0 that FindGroundHeight writes, so the car
    // is not pulled to ground level zero.
    return FindGroundHeight(position, maxHeight, LayerManager::GroundRayMask, height) ? height : position.y;
}

// Takes height and normal from a single cast, so both belong to the same surface. A miss reports
// flat ground at the position's own height, and normal is set either way.
float Utility::FindCarGroundHeightAndNormal(const engine::Vector3& position, int32_t maxHeight,
                                            engine::Vector3& normal) {
    engine::RaycastHit hit;
    const engine::Vector3 origin = position + engine::Vector3::up * static_cast<float>(maxHeight);
    if (engine::Physics::Raycast(origin, engine::Vector3::down, hit, engine::Physics::Infinity,
                                 LayerManager::GroundRayMask, engine::QueryTriggerInteraction::Ignore)) {
        normal = hit.normal;
        return hit.point.y;
    }
    normal = engine::Vector3::up;
    return position.y;
}

void Utility::SetGameObjectAndChildrenLayer(engine::GameObject* go, int layer) {
    if (!go) return;
    for (engine::GameObject* o : go->SelfAndDescendants(true)) o->set_layer(layer);
}

void Utility::SetGameObjectAndChildrenTag(engine::GameObject* go, const std::string& tag) {
    if (!go) return;
    for (engine::GameObject* o : go->SelfAndDescendants(true)) o->set_tag(tag);
}

// The object itself is among the candidates. The pointers do not own anything and must not be kept
// beyond the life of the objects.
std::vector<engine::GameObject*> Utility::FindObjectByTagOnObject(engine::GameObject* go, const std::string& tag) {
    std::vector<engine::GameObject*> out;
    if (!go) return out;
    for (engine::GameObject* o : go->SelfAndDescendants(true))
        if (o->CompareTag(tag)) out.push_back(o);
    return out;
}

std::vector<engine::Transform*> Utility::GetAllChild(engine::Transform* parent) {
    if (!parent) return {};
    return parent->children();
}

// Saves the local pose before SetParent and writes it back after, so the child keeps its offset,
// rotation and scale relative to the new parent, whatever SetParent does to them. Its place in the
// world therefore changes with the parent. A null parent detaches it.
void Utility::SetGameobjectParent(engine::GameObject* child, engine::GameObject* parent) {
    if (!child) return;
    engine::Transform& t = child->transform();
    engine::Vector3 pos = t.localPosition();
    engine::Quaternion rot = t.localRotation();
    engine::Vector3 scale = t.localScale();
    t.SetParent(parent ? &parent->transform() : nullptr);
    t.set_localPosition(pos);
    t.set_localRotation(rot);
    t.set_localScale(scale);
}

engine::Bounds Utility::CombineBounds(const std::vector<engine::Vector3>& points, float expand) {
    if (points.empty()) return engine::Bounds();
    // Starts at the first point with zero size; a default box would pull its own centre into the
    // result. The margin is added once, after the last point.
    engine::Bounds b(points.front(), engine::Vector3::zero);
    for (const auto& p : points) b.Encapsulate(p);
    b.Expand(expand);
    return b;
}

void Utility::SetGameObjectRenderQueue(engine::GameObject* go, int queue) {
    if (!go) return;
    for (engine::Renderer* renderer : go->GetComponentsInChildren<engine::Renderer>(false))
        for (const auto& material : renderer->materials())
            if (material) material->set_renderQueue(queue);
}

// Gives each object with a renderer its own group with a single level, so parts are hidden
// separately at SizeToHide instead of the whole tree at once. An object that is inactive in the
// hierarchy is left without groups, so activate it first.
void Utility::AddLodToGameObject(engine::GameObject* go, float SizeToHide) {
    if (!go || !go->activeInHierarchy()) return;
    for (engine::Renderer* renderer : go->GetComponentsInChildren<engine::Renderer>(true)) {
        engine::GameObject& owner = renderer->gameObject();
        // An object holds one LOD group: a second renderer's call reuses it.
        engine::LODGroup* group = owner.GetComponent<engine::LODGroup>();
        if (!group) group = owner.AddComponent<engine::LODGroup>();
        group->SetLODs({engine::LOD(SizeToHide, {engine::Ref<engine::Renderer>(renderer)})});
    }
}

engine::Bounds Utility::GetGameobjectRenderBounds(engine::GameObject* go) {
    if (!go) return engine::Bounds();
    const auto renderers = go->GetComponentsInChildren<engine::Renderer>(false);
    if (renderers.empty()) return engine::Bounds();
    // Seeded with a real renderer's box so that a default box does not widen the result; adding
    // the first one again in the loop changes nothing.
    engine::Bounds bounds = renderers.front()->bounds();
    for (engine::Renderer* renderer : renderers) bounds.Encapsulate(renderer->bounds());
    return bounds;
}

float Utility::GetTextMeshWidth(const engine::TextMesh& text) {
    const auto& font = text.font();
    if (!font) return 0;
    // A text size of 0 means the font's own size; the glyphs have to be measured at the size that
    // is in effect.
    const int size = text.fontSize() > 0 ? text.fontSize() : font->fontSize();
    float width = 0;
    // Decoded first, so a letter of several bytes is measured once and not byte by byte.
    for (char32_t ch : engine::Font::DecodeUtf8(text.text())) {
        engine::CharacterInfo info;
        font->GetCharacterInfo(ch, size, text.fontStyle(), info);
        width += static_cast<float>(info.advance);
    }
    return width * text.characterSize() * 0.1f;
}

void Utility::HideWheelOuter(engine::GameObject* wheel) {
    if (!wheel) return;
    std::shared_ptr<engine::Shader> noColor = engine::Shader::Find("shader/NoColor");
    // The _Cube property is what decides: materials that have it keep their shader, and the others
    // are switched to the NoColor shader.
    for (engine::Renderer* renderer : wheel->GetComponentsInChildren<engine::Renderer>(false))
        for (const auto& material : renderer->materials())
            if (material && !material->HasProperty("_Cube")) material->set_shader(noColor);
}

engine::Color Utility::ToColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

bool Utility::Probability(float happen) {
    return engine::Random::Range(0, 10000) < static_cast<int>(std::trunc(happen * 10000.0f));
}

// The draw runs from -100 to 99, so 100 values are negative and 100 are not: counting 0 as
// positive keeps the signs even.
int Utility::GetRandomSign() { return engine::Random::Range(-100, 100) < 0 ? -1 : 1; }

// Catmull-Rom curve between p1 and p2, with p0 and p3 shaping the slopes at its ends: i = 0 gives
// p1 and i = 1 gives p2. For 0, 0, 1, 1 at i = 0.5 it is 0.5 * (0.5 + 0.75 - 0.25) = 0.5.
float Utility::CatmullRomFloat(float p0, float p1, float p2, float p3, float i) {
    return 0.5f *
           (2 * p1 + (p2 - p0) * i + (2 * p0 - 5 * p1 + 4 * p2 - p3) * i * i + (3 * p1 - p0 - 3 * p2 + p3) * i * i * i);
}

void Utility::SendEmail(const std::string& address, const std::string& subject, const std::string& body) {
    // Subject and body are escaped so that an & or ? in them cannot end the field early. The
    // address is inserted as it is and has to be valid in a link already.
    engine::Application::OpenURL("mailto:" + address + "?subject=" + MyEscapeURL(subject) +
                                 "&body=" + MyEscapeURL(body));
}

// Works byte by byte, so a UTF-8 letter becomes one escape per byte: é gives %C3%A9. The unsigned
// char matters, since isalnum is undefined for negative values and the shift below needs an index
// from 0 to 15.
std::string Utility::MyEscapeURL(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : text) {
        if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '!' || ch == '*' || ch == '(' ||
            ch == ')') {
            out += static_cast<char>(ch);
        } else if (ch == ' ') {
            out += "%20"; // form encoding writes "+", which is then replaced by "%20"
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

void Utility::OpenURL(const std::string& link) { engine::Application::OpenURL(MyEscapeURL(link)); }

std::string Utility::GetGooglePlayAppURL() {
    return std::string(BuildSettings::GooglePlayLinkPrefix) + engine::Application::identifier();
}

std::string Utility::GetAppStoreAppURL() { return BuildSettings::AppStoreLink; }

void Utility::OpenAppStoreUrl() { engine::Application::OpenURL(GetGooglePlayAppURL()); }

void Utility::ConsoleWriteLine(const std::string& text) { engine::Log::Info(text); }

std::string Utility::LoadFile(const std::string& path) { return ConfigFileManager::Instance().loadFile(path); }

namespace {
// Uses the game's cache when it exists, so repeated loads return the same asset, and loads
// directly before that. Both kinds of material share the folder; a name that holds the other kind
// gives nullptr.
template <class T>
std::shared_ptr<T> LoadMaterialAsset(const std::string& name) {
    const std::string path = "Material/" + name;
    if (ResourcesManager::Instance) return ResourcesManager::Instance->LoadAsset<T>(path);
    return engine::Resources::Load<T>(path);
}
} // namespace

std::shared_ptr<engine::Material> Utility::LoadMaterial(const std::string& name) {
    return LoadMaterialAsset<engine::Material>(name);
}

std::shared_ptr<engine::PhysicMaterial> Utility::LoadPhysicMaterial(const std::string& name) {
    return LoadMaterialAsset<engine::PhysicMaterial>(name);
}

std::vector<uint8_t> Utility::GhostTrackRecordDataToBytes(const std::vector<GhostTrackRecordData>& samples) {
    std::vector<uint8_t> bytes;
    // BytesCount must match what AddToByteList writes for a sample, because
    // BytesToGhostTrackRecordData finds samples by that fixed size.
    bytes.reserve(samples.size() * GhostTrackRecordData::BytesCount());
    for (const GhostTrackRecordData& sample : samples) sample.AddToByteList(bytes);
    return bytes;
}

std::vector<GhostTrackRecordData> Utility::BytesToGhostTrackRecordData(const std::vector<uint8_t>& allData) {
    std::vector<GhostTrackRecordData> samples;
    // Whole division drops an incomplete sample at the end: data for two and a half samples yields
    // two, and empty data yields none.
    const size_t n = allData.size() / GhostTrackRecordData::BytesCount();
    for (size_t i = 0; i < n; ++i) samples.push_back(GhostTrackRecordData::FromBytes(allData, i));
    return samples;
}

namespace {
// A function-local static is made at first use, so the list exists even if steps are set during
// static initialisation.
std::vector<std::function<void()>>& RestartSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}
} // namespace

// Replaces the whole list instead of adding to it, so pass the complete set in the order it has to
// run.
void Utility::SetRestartSteps(std::vector<std::function<void()>> steps) { RestartSteps() = std::move(steps); }

// The order matters: objects go first, while the handlers and caches their destruction may use are
// still there; then the steps reset those; the loader scene comes last and starts from the reset
// state. A caller that lives on a scene object is destroyed by the time this returns and must not
// touch its members afterwards.
void Utility::RestartApp() {
    // Every object of the loaded scenes, persistent ones included, inactive roots too (they
    // would leak across restarts otherwise). Destruction steps run at once.
    for (engine::GameObject* root : engine::World::Get().Roots()) engine::DestroyImmediate(root);
    // What the layers keep outside objects (handlers, caches, cars, button groups), in the
    // order start-up set. A copy: a step may set them again.
    const std::vector<std::function<void()>> steps = RestartSteps();
    // An empty function in the list would throw here, and the loader scene would not be loaded.
    for (const auto& step : steps) step();
    // The loader scene in place of every loaded scene.
    engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single);
}

} // namespace DevAroridi
