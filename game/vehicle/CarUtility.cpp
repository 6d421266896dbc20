/*
 * Collects the shared helpers that equip, paint and look up cars: power and grip figures from the
 * configuration, wheel discovery, material copies, tuning parts, the show car and colliders for
 * decals. Painting works on materials held by the car: InitNewBodyColor and InitUnderLightMaterial
 * swap a copy into the renderers and return it, and SetCarMaterial and SetCarUnderLightColor later
 * tint the copy stored on the BaseCar. A part change writes the chosen index into the car's
 * record, has the car rebuild the part and, for hoods and spoilers, paints the new object. Apart
 * from one reused default record and two constant paints, nothing is kept between calls.
 */
#include "game/vehicle/CarUtility.h"

#include "game/data/CarConstDefine.h"
#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LayerManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Utility.h"
#include "game/vehicle/BaseCar.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace DevAroridi {

using engine::GameObject;
using engine::Material;
using engine::Vector3;

namespace {

std::string Lower(std::string text) {
    // The cast to unsigned char is required: tolower is undefined for negative values other than
    // EOF, which a plain char can hold for non-ASCII text.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only the material's name is lowered, so `part` must be passed in lower case.
bool NameContains(const Material& material, const char* part) {
    return Lower(material.name()).find(part) != std::string::npos;
}

const WheelConfig* FindWheelConfig(int32_t wheelIndex) {
    const auto& wheels = ConfigFileManager::Instance().GetWheelConfigs();
    auto it = wheels.find(wheelIndex);
    return it == wheels.end() ? nullptr : &it->second;
}

// The wheel-collider and wheel-model tags, in wheel order.
constexpr const char* kColliderTags[BaseCar::WheelCount] = {
    CarConstDefine::FrontLeftWheelCollider, CarConstDefine::FrontRightWheelCollider,
    CarConstDefine::RearLeftWheelCollider, CarConstDefine::RearRightWheelCollider};
// Entry i must name the same wheel as entry i of the collider tags, since FindCarWheels uses one
// index for both.
constexpr const char* kMeshTags[BaseCar::WheelCount] = {
    CarConstDefine::FrontLeftWheelMesh, CarConstDefine::FrontRightWheelMesh, CarConstDefine::RearLeftWheelMesh,
    CarConstDefine::RearRightWheelMesh};

// A mesh collider on the object, made from its own mesh filter when it has none yet.
engine::MeshCollider* EnsureMeshCollider(GameObject* go) {
    // A collider the object already has is returned unchanged. An object without a mesh still gets
    // a collider, just with no shape set.
    if (auto* existing = go->GetComponent<engine::MeshCollider>()) return existing;
    auto* collider = go->AddComponent<engine::MeshCollider>();
    if (auto* filter = go->GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh()) {
        const auto& mesh = *filter->sharedMesh();
        collider->SetMesh(mesh.vertices(), mesh.triangles());
    }
    return collider;
}

} // namespace

// --- Engine and tyre formulas ---

int32_t CarUtility::CalculateCarPower(const CarBaseData& car, const CarPowerAndHandleConfig& config) {
    return config.GetCarPower(car);
}

void CarUtility::CalculatePowerAndTorque(const CarBaseData& car, float torquePowerRatio, float& power, float& torque) {
    const float hp =
        static_cast<float>(CalculateCarPower(car, ConfigFileManager::Instance().GetCarPowerAndHandleConfig()));
    // Torque is horsepower times the caller's ratio, while power is converted with HPToPower, the
    // factor PowerToHP divides by to get back.
    torque = hp * torquePowerRatio;
    power = HPToPower * hp;
}

// The cast cuts off decimals, so 0.1 is added first: 300 HP that comes back from the float
// conversion as 299.9999 stays 300 instead of becoming 299.
int32_t CarUtility::PowerToHP(float kW) { return static_cast<int32_t>(kW / HPToPower + 0.1f); }

int32_t CarUtility::GetCarPowerHP(const CarBaseData& car) {
    float power = 0, torque = 0;
    // The torque ratio of 1 is arbitrary, because the torque is thrown away here.
    CalculatePowerAndTorque(car, 1, power, torque);
    return static_cast<int32_t>(power / HPToPower + 0.1f);
}

void CarUtility::CalculateWheelFrictions(const CarData& carData, const CarBaseData& car, float& forward,
                                         float& sideways) {
    const CarPowerAndHandleConfig& config = ConfigFileManager::Instance().GetCarPowerAndHandleConfig();
    const WheelConfig* wheel = FindWheelConfig(car.usedWheel);
    // An unknown wheel is logged and replaced by a default-constructed configuration, so both
    // friction results are still written.
    const WheelConfig none;
    if (!wheel) engine::Log::Error("No wheel " + std::to_string(car.usedWheel) + " in the wheel configuration");
    forward = config.GetForwardFriction(carData, wheel ? *wheel : none, car);
    sideways = config.GetSidewayFriction(carData, wheel ? *wheel : none, car);
}

float CarUtility::CalculateCollisionNpcCarForce(int32_t carLevel) {
    // The force grows with the level from 0.5 at level 0 to 2 at level 32; level 16 gives 1.25.
    return engine::Mathf::Lerp(0.5f, 2.0f, static_cast<float>(carLevel) / 32.0f);
}

// --- Wheels ---

void CarUtility::FindCarWheels(GameObject* car, std::vector<engine::Ref<engine::WheelCollider>>& colliders,
                               std::vector<engine::Ref<GameObject>>& meshes) {
    // Both lists get one empty entry per wheel even for a null car, so callers can index them by
    // wheel number but must check each model entry.
    colliders.assign(BaseCar::WheelCount, {});
    meshes.assign(BaseCar::WheelCount, {});
    if (!car) return;
    for (GameObject* go : car->SelfAndDescendants(true)) {
        for (int i = 0; i < BaseCar::WheelCount; ++i) {
            if (go->CompareTag(kColliderTags[i])) {
                // A tagged object without its wheel collider gets one in its place.
                auto* wheel = go->GetComponent<engine::WheelCollider>();
                if (!wheel) wheel = go->AddComponent<engine::WheelCollider>();
                // When several objects carry the same tag, the last one visited takes the slot.
                colliders[i] = wheel;
            } else if (go->CompareTag(kMeshTags[i])) {
                meshes[i] = go;
            }
        }
    }
    // Each wheel collider the model lacks is made, at its wheel model when there is one.
    for (int i = 0; i < BaseCar::WheelCount; ++i) {
        // This has to wait until the whole hierarchy has been walked, because a wheel's model may
        // be visited after the point where its collider was missed.
        if (colliders[i]) continue;
        GameObject* go = GameObject::Create(kColliderTags[i]);
        // Parenting comes first and the world position second; without a wheel model the new
        // object keeps its default local placement under the car.
        go->transform().SetParent(&car->transform(), false);
        if (GameObject* model = meshes[i].Get()) go->transform().set_position(model->transform().position());
        colliders[i] = go->AddComponent<engine::WheelCollider>();
    }
}

// --- Paint and materials ---

engine::Color CarUtility::GetCarColor(uint8_t r, uint8_t g, uint8_t b, uint8_t metallic) {
    float rf = r, gf = g, bf = b;
    const float m = std::max({rf, gf, bf});
    // Bright paint is darkened as metallic rises, so that the strongest channel plus metallic
    // stays within 300. Red 255 with metallic 180 is scaled by 120/255 to 120. Metallic is at most
    // 255, so this branch needs a channel above 45 and the division cannot be by zero.
    if (m + metallic > 300) {
        const float scale = (300.0f - metallic) / m;
        rf *= scale;
        gf *= scale;
        bf *= scale;
    }
    return engine::Color(rf / 255, gf / 255, bf / 255, 1);
}

void CarUtility::SetMaterialPaint(Material* material, const CarPaint& paint) {
    SetMaterialPaint(material, paint.R, paint.G, paint.B, paint.Metallic);
}

void CarUtility::SetMaterialPaint(Material* material, uint8_t r, uint8_t g, uint8_t b, uint8_t metallic) {
    if (!material) return;
    material->SetColor("_Color", GetCarColor(r, g, b, metallic));
    // Metallic becomes a grey reflection strength: 180 gives about 0.71 in each channel, 0 gives
    // black.
    const float reflect = metallic / 255.0f;
    material->SetColor("_ReflectColor", engine::Color(reflect, reflect, reflect, 1));
}

void CarUtility::SetCarMaterial(const std::optional<CarPaint>& paint, BaseCar* car) {
    // A record without paint leaves the body as the model made it.
    if (!car || !paint || !car->BodyMaterial) return;
    SetMaterialPaint(car->BodyMaterial.get(), *paint);
}

// Gives the car its own body material, so painting it does not recolour other objects that share
// the model's material. The caller has to keep the returned copy; a null result means there was no
// car or no material named "body".
std::shared_ptr<Material> CarUtility::InitNewBodyColor(BaseCar* car) {
    if (!car) return nullptr;
    const auto renderers = car->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true);
    std::shared_ptr<Material> source;
    for (engine::MeshRenderer* renderer : renderers) {
        for (const auto& material : renderer->sharedMaterials()) {
            // The whole name must match here, ignoring case, whereas GetGameObjectBodyMaterial
            // accepts any name that contains "body".
            if (material && Lower(material->name()) == "body") {
                source = material; // the last renderer with one wins
                break;
            }
        }
    }
    if (!source) {
        engine::Log::Error("can not find body material");
        return nullptr;
    }
    auto copy = std::make_shared<Material>(*source);
    for (engine::MeshRenderer* renderer : renderers) {
        auto slots = renderer->sharedMaterials();
        // Slots are matched by identity with the chosen source, not by name, so a different
        // material that is also called "body" stays in place.
        auto it = std::find(slots.begin(), slots.end(), source);
        if (it == slots.end()) continue;
        *it = copy;
        renderer->set_sharedMaterials(std::move(slots));
    }
    return copy;
}

// Returns the first match in traversal order, so a part with several body-like materials has just
// that one painted by SetGameobjectBodyMaterial.
std::shared_ptr<Material> CarUtility::GetGameObjectBodyMaterial(GameObject* go) {
    if (!go) return nullptr;
    for (engine::Renderer* renderer : go->GetComponentsInChildren<engine::Renderer>(true)) {
        if (renderer->sharedMaterials().empty()) continue;
        for (const auto& material : renderer->materials())
            if (material && NameContains(*material, "body")) return material;
    }
    return nullptr;
}

// The paint comes from the car's record while the target is a separate part, which lets a newly
// fitted hood or spoiler take the body colour. A null part or one without a body material is left
// as it is.
void CarUtility::SetGameobjectBodyMaterial(GameObject* go, BaseCar* car) {
    if (!car || !car->mCarBaseData.carPaint) return;
    if (auto material = GetGameObjectBodyMaterial(go)) SetMaterialPaint(material.get(), *car->mCarBaseData.carPaint);
}

void CarUtility::SetWheelHubPaint(const std::optional<CarPaint>& paint, GameObject* wheel) {
    if (!wheel) return;
    // Without a stored paint the hub gets the default grey. Its 50 plus metallic 180 is below the
    // limit in GetCarColor, so it is applied undimmed.
    const CarPaint& hub = paint ? *paint : GetDefaultWheelPaint();
    for (engine::Renderer* renderer : wheel->GetComponentsInChildren<engine::Renderer>(false))
        for (const auto& material : renderer->materials())
            if (material && material->HasProperty("_Cube")) SetMaterialPaint(material.get(), hub);
}

// Wheel 0 is the template: its materials are shared with the other wheels, renderer by renderer in
// traversal order. This relies on the wheels having the same structure; surplus renderers keep
// what they had.
void CarUtility::SetAllWheelsOnMaterial(BaseCar* car) {
    if (!car || car->carWheelMeshs.size() < 2) return;
    GameObject* first = car->carWheelMeshs[0].Get();
    if (!first) return;
    const auto source = first->GetComponentsInChildren<engine::Renderer>(false);
    for (size_t i = 1; i < car->carWheelMeshs.size(); ++i) {
        GameObject* wheel = car->carWheelMeshs[i].Get();
        if (!wheel) continue;
        const auto renderers = wheel->GetComponentsInChildren<engine::Renderer>(false);
        for (size_t j = 0; j < renderers.size() && j < source.size(); ++j)
            renderers[j]->set_sharedMaterials(source[j]->sharedMaterials());
    }
}

const CarPaint& CarUtility::GetDefaultWheelPaint() {
    // The values are red, green, blue, alpha and metallic. The object is static because callers
    // receive a reference to it.
    static const CarPaint paint{50, 50, 50, 255, 180};
    return paint;
}

const CarPaint& CarUtility::GetDefaulUnderLightPaint() {
    static const CarPaint paint{0, 255, 0, 255, 0};
    return paint;
}

CarPaint CarUtility::CopyCarPaint(const CarPaint& paint) {
    // Alpha is set to fully opaque whatever the source holds; the other channels and metallic are
    // carried over.
    return CarPaint{paint.R, paint.G, paint.B, 255, paint.Metallic};
}

std::shared_ptr<Material> CarUtility::InitUnderLightMaterial(BaseCar* car) {
    if (!car) return nullptr;
    const auto lights = Utility::FindObjectByTagOnObject(&car->gameObject(), CarConstDefine::UnderLight);
    if (lights.empty()) return nullptr;
    // Stored on the car before the renderer checks, so the light object is known even when no
    // material can be copied and the result is null.
    car->UnderLightGameObject = lights.front();
    const auto renderers = lights.front()->GetComponentsInChildren<engine::Renderer>(true);
    if (renderers.empty() || !renderers.front()->sharedMaterial()) return nullptr;
    auto copy = std::make_shared<Material>(*renderers.front()->sharedMaterial());
    // One copy goes to every renderer of the light, so a single colour change through
    // SetCarUnderLightColor reaches them all.
    for (engine::Renderer* renderer : renderers) renderer->set_sharedMaterial(copy);
    return copy;
}

engine::Color CarUtility::GetUnderLightColor(const std::optional<CarPaint>& paint) {
    const CarPaint& p = paint ? *paint : GetDefaulUnderLightPaint();
    return Utility::ToColor(p.R, p.G, p.B, p.A);
}

void CarUtility::SetCarUnderLightColor(const std::optional<CarPaint>& paint, BaseCar* car) {
    if (!car || !car->UnderLightMaterial) return;
    engine::Color c = GetUnderLightColor(paint);
    // The material's own alpha is kept, so the paint changes the hue of the light but not its
    // transparency.
    c.a = car->UnderLightMaterial->color().a;
    car->UnderLightMaterial->set_color(c);
}

// --- Parts ---

void CarUtility::ChangeHood(BaseCar* car, uint8_t hood) {
    if (!car) return;
    // The record is updated first, because CreateHoodIfNeed takes no argument that would tell it
    // the choice. Painting comes last, once the new hood object exists.
    car->mCarBaseData.usedHood = hood;
    car->CreateHoodIfNeed();
    SetGameobjectBodyMaterial(car->HoodGameObject.Get(), car);
}

void CarUtility::ChangeSpoiler(BaseCar* car, uint8_t spoiler) {
    if (!car) return;
    car->mCarBaseData.usedSpoiler = spoiler;
    car->CreateSpoilerIfNeed();
    SetGameobjectBodyMaterial(car->SpoilerGameObject.Get(), car);
}

void CarUtility::ChangeWheel(BaseCar* car, uint8_t wheel) {
    if (!car) return;
    car->mCarBaseData.usedWheel = wheel;
    // No paint is applied here: hubs have their own colour, set through SetWheelHubPaint, not the
    // body's.
    car->CreateWheelMeshIfNeed();
}

void CarUtility::ChangeUnderLight(BaseCar* car, uint8_t underLight) {
    if (!car) return;
    car->mCarBaseData.usedUnderLight = underLight;
    car->CreateUnderLightIfNeed();
}

// Puts back the saved parts after a preview, rebuilding only those that differ. `current` must
// describe what the car wears now, as the car's own record is not consulted. The under light is
// not restored here.
void CarUtility::RecoverCarTune(const CarBaseData& saved, const CarBaseData& current, BaseCar* car) {
    if (saved.usedWheel != current.usedWheel) ChangeWheel(car, saved.usedWheel);
    if (saved.usedHood != current.usedHood) ChangeHood(car, saved.usedHood);
    if (saved.usedSpoiler != current.usedSpoiler) ChangeSpoiler(car, saved.usedSpoiler);
}

std::string CarUtility::GetTunePartName(uint8_t index, TuneType type, const BaseCar* car) {
    if (type == TuneType::Wheel) {
        // A wheel is stock when it equals the model's StockWheel, which differs per car, while for
        // the other part types index 0 means stock.
        if (car && index == car->CarConfig.StockWheel) return LocalizeManager::Instance().Translate("stock", true);
        const auto& custom = ConfigFileManager::Instance().GetCustomWheelsList();
        auto it = std::find(custom.begin(), custom.end(), static_cast<int32_t>(index));
        if (it == custom.end()) return "";
        // The letter follows the position in the custom list, not the index: in a list of 4, 7, 9,
        // wheel 7 is "B". A wheel outside the list gets an empty name.
        return std::string(1, static_cast<char>('A' + (it - custom.begin())));
    }
    if (index == 0) return LocalizeManager::Instance().Translate("stock", true);
    // Index 0 was handled above, so the letters start at 1: index 1 is "A" and index 3 is "C".
    return std::string(1, static_cast<char>('A' + index - 1));
}

// --- Show car, extras, lookups ---

BaseCar* CarUtility::CreateShowCar(const CarBaseData& record) {
    const CarData& model = GetCarConfigByCarIndex(record.carIndex);
    const CarBodyConfig* body = model.GetBodyConfig(record.usedBody);
    // The model, the body and the resource manager are checked before anything is created, so a
    // failure here leaves no half-built object in the scene.
    if (!body)
        throw std::runtime_error("Car model " + std::to_string(record.carIndex) + " has no body " +
                                 std::to_string(record.usedBody));
    if (!ResourcesManager::Instance) throw std::runtime_error("The show car needs the resource manager");
    GameObject* go = ResourcesManager::Instance->CreateCarBody(body->BodyModelName);
    auto* car = go->AddComponent<BaseCar>();
    car->InitCar(CarType::ShowCar, model, record);
    return car;
}

CarBaseData& CarUtility::GetDefaultCarBaseData(int32_t carIndex) {
    // Each call refills and returns the same record, so copy it if it must outlive the next call.
    // Fields not assigned below keep whatever they held before.
    static CarBaseData DefaultCarBaseData;
    const CarData& model = GetCarConfigByCarIndex(carIndex);
    DefaultCarBaseData.carIndex = static_cast<uint16_t>(carIndex);
    DefaultCarBaseData.usedBody = 0;
    DefaultCarBaseData.usedSpoiler = 0;
    DefaultCarBaseData.usedWheel = static_cast<uint8_t>(model.StockWheel);
    DefaultCarBaseData.carPaint = model.StockCarPaint;
    return DefaultCarBaseData;
}

void CarUtility::ShowCarLicense(BaseCar* car) {
    if (!car) return;
    const auto plates = Utility::FindObjectByTagOnObject(&car->gameObject(), CarConstDefine::LicenseNumber);
    engine::TextMesh* text = plates.empty() ? nullptr : plates.front()->GetComponent<engine::TextMesh>();
    if (!text) {
        engine::Log::Warning("The car model has no \"LicenseNumber\" text mesh");
        return;
    }
    text->set_text(GetCarName(car->mCarBaseData));
    engine::Transform& t = text->transform();
    // The original scale is remembered once; otherwise each further call would shrink an already
    // shrunk text. A width of 38 gives a factor of 0.75, while 20 is clamped to 1 and so not
    // enlarged.
    if (!car->licenseNumberBaseScale) car->licenseNumberBaseScale = t.localScale();
    // Long names shrink to a width of 28.5, always from the model's own scale.
    const float factor = engine::Mathf::Clamp01(28.5f / Utility::GetTextMeshWidth(*text));
    t.set_localScale(*car->licenseNumberBaseScale * factor);
}

std::string CarUtility::GetCarName(const CarBaseData& record) { return GetCarName(record.playerName); }

std::string CarUtility::GetCarName(const std::string& name) {
    if (name.empty()) return LocalizeManager::Instance().Translate("initCarName");
    return name;
}

engine::Collider* CarUtility::FindCarMainCollider(const BaseCar* car) {
    if (!car) return nullptr;
    for (engine::Collider* c : car->gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        // Wheel and box colliders are passed over, and the first collider of another kind is taken
        // as the main one.
        if (dynamic_cast<engine::WheelCollider*>(c) || dynamic_cast<engine::BoxCollider*>(c)) continue;
        return c;
    }
    return nullptr;
}

BaseCar* CarUtility::FindCarFromCollider(const engine::Collider* collider) {
    if (!collider) return nullptr;
    // The search goes up the hierarchy because a collider may sit on a child of the object that
    // carries the car.
    return collider->gameObject().GetComponentInParent<BaseCar>();
}

void CarUtility::ShowOrHideCarMesh(BaseCar* car, bool hide) {
    if (!car) return;
    // Only the renderers are switched, so the object itself stays active. Showing enables every
    // renderer, including any that were off before hiding.
    for (engine::Renderer* renderer : car->gameObject().GetComponentsInChildren<engine::Renderer>(true))
        renderer->set_enabled(!hide);
}

const CarData& CarUtility::GetCarConfigByCarIndex(int32_t carIndex) {
    const auto& list = ConfigFileManager::Instance().GetCarListConfig();
    // A bad index throws, so callers get a usable reference and need no null check.
    if (carIndex < 0 || static_cast<size_t>(carIndex) >= list.size())
        throw std::runtime_error("No car " + std::to_string(carIndex) + " in Configs/CarConfig/PlayerCar/CarList");
    return ConfigFileManager::Instance().GetCarConfig(list[static_cast<size_t>(carIndex)].carConfigName);
}

PlayerCarData* CarUtility::GetCarPlayerDataByCarIndex(int32_t carIndex) {
    auto& player = GameDataManager::Instance().MyPlayer;
    if (!player) return nullptr;
    // The result points into the player's own list: edits through it change the player's data, and
    // it must not be kept across changes to that list.
    for (PlayerCarData& car : player->OwnCars)
        if (car.playerCarBaseData.carIndex == carIndex) return &car;
    return nullptr;
}

// The result is a position in the garage, not a model number: with cars 5 and 2 owned in that
// order, asking for 2 gives 1. No player or no such car gives -1.
int32_t CarUtility::GetCarPosIndexByCarIndex(int32_t carIndex) {
    const auto& player = GameDataManager::Instance().MyPlayer;
    if (!player) return -1;
    for (size_t i = 0; i < player->OwnCars.size(); ++i)
        if (player->OwnCars[i].playerCarBaseData.carIndex == carIndex) return static_cast<int32_t>(i);
    return -1;
}

bool CarUtility::IsFirstCanUpgradeCar() {
    GameDataManager& data = GameDataManager::Instance();
    const PlayerCarData* current = data.GetCurrentPlayerCarData();
    // True only while the player owns a single car that is still at level 0 and passes
    // CarCanUpgrade; a second car ends it for good measure even if the first was not upgraded.
    if (!current || !data.MyPlayer || data.MyPlayer->OwnCars.size() != 1) return false;
    const CarBaseData& car = current->playerCarBaseData;
    return car.PowerAndHandleLevel == 0 &&
           CommonUtility::CarCanUpgrade(car, ConfigFileManager::Instance().GetCarPowerAndHandleConfig());
}

// --- Decal colliders ---

bool CarUtility::CanMaterialPaintDecal(const Material* material) {
    return material &&
           (NameContains(*material, "body") || NameContains(*material, "window") || NameContains(*material, "carbon"));
}

std::vector<engine::Collider*> CarUtility::AttachMeshColliderToPaintDecal(BaseCar* car) {
    std::vector<engine::Collider*> result;
    if (!car) return result;
    // The spoiler and hood are accepted whatever their materials are; only the batched body meshes
    // below are filtered.
    for (GameObject* part : {car->SpoilerGameObject.Get(), car->HoodGameObject.Get()}) {
        if (!part) continue;
        engine::MeshCollider* collider = EnsureMeshCollider(part);
        Utility::SetGameObjectAndChildrenLayer(part, LayerManager::PaintDecalLayer);
        result.push_back(collider);
    }
    for (GameObject* group : Utility::FindObjectByTagOnObject(&car->gameObject(), CarConstDefine::BatchingGroup)) {
        for (engine::MeshRenderer* renderer : group->GetComponentsInChildren<engine::MeshRenderer>(false)) {
            const auto& materials = renderer->sharedMaterials();
            // One paintable material is enough to accept the whole mesh, since the collider covers
            // all of its triangles, including those drawn with other materials.
            const bool paintable = std::any_of(materials.begin(), materials.end(),
                                               [](const auto& m) { return CanMaterialPaintDecal(m.get()); });
            if (!paintable) continue;
            GameObject* owner = &renderer->gameObject();
            engine::MeshCollider* collider = EnsureMeshCollider(owner);
            // The layer change also reaches the children of the mesh object, and it stays in force
            // after this call.
            Utility::SetGameObjectAndChildrenLayer(owner, LayerManager::PaintDecalLayer);
            result.push_back(collider);
        }
    }
    return result;
}

} // namespace DevAroridi
