/*
 * Ties the world layer to the engine's type registry and to the layers below it. The codecs at the
 * top give list-like fields their JSON form, the two registration functions bind component and
 * field names to C++ types, and the hooks let lower layers ask about cars, recordings and the
 * route without including the track headers. The hooks look up their objects at each call, so they
 * can be installed before a race exists and simply report that there is no answer until then.
 */
#include "game/vehicle/WorldRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "engine/json/MathJson.h"
#include "engine/render/Light.h"
#include "engine/render/RenderJson.h"
#include "engine/render/Texture.h"
#include "engine/resources/AssetField.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/track/BaseCarAI.h"
#include "game/track/CarAI.h"
#include "game/track/CarCheckPoint.h"
#include "game/track/CheckPoint.h"
#include "game/track/GhostCarAI.h"
#include "game/track/LevelInfo.h"
#include "game/track/LevelProps.h"
#include "game/track/LevelSectionOptimize.h"
#include "game/track/LevelSectionsInfo.h"
#include "game/track/MyCarAI.h"
#include "game/track/NPCCar.h"
#include "game/track/NPCCarManager.h"
#include "game/track/NpcCarAI.h"
#include "game/track/RaceState.h"
#include "game/track/RoadObstacle.h"
#include "game/track/RoadObstacleType.h"
#include "game/track/TrackLevel.h"
#include "game/track/TrackRecorder.h"
#include "game/track/TrackWaypointCircuit.h"
#include "game/track/TrafficSignalManager.h"
#include "game/track/WaypointCircuit.h"
#include "game/vehicle/AntiCarRollover.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarBatchingTool.h"
#include "game/vehicle/CarEffect.h"
#include "game/vehicle/CarLightsInfo.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/CarSound.h"
#include "game/vehicle/EffectManager.h"
#include "game/vehicle/NpcRoadDecal.h"
#include "game/vehicle/RoadDecal.h"

// How the track scenes write the level records: objects by local reference, as everywhere in
// the object-tree form.
namespace engine::detail {

// The full specializations stand above the Register calls because C++ wants an explicit
// specialization declared before its first use.
template <>
struct FieldCodec<VodIzorodiTool::WaypointCircuit::WaypointList> {
    // {"items": [{"ref": 10}, ...]}; "circuit" is the owning component and needs no entry.
    static nlohmann::json Save(const VodIzorodiTool::WaypointCircuit::WaypointList& v, const RefMap& m) {
        // References are written as ids passed through the RefMap, for the circuit as well as for
        // the items.
        return {{"circuit", m.Save(v.circuit.id())},
                {"items", FieldCodec<std::vector<Ref<Transform>>>::Save(v.items, m)}};
    }
    static void Load(VodIzorodiTool::WaypointCircuit::WaypointList& v, const nlohmann::json& j, const RefMap& m) {
        // Cleared before the key is looked for, so a record without "items" ends up with an empty
        // list and not with the old one.
        v.items.clear();
        if (auto it = j.find("items"); it != j.end()) FieldCodec<std::vector<Ref<Transform>>>::Load(v.items, *it, m);
        // Without this key v.circuit keeps the value it had before the load.
        if (auto it = j.find("circuit"); it != j.end())
            FieldCodec<Ref<VodIzorodiTool::WaypointCircuit>>::Load(v.circuit, *it, m);
    }
};

// Being a full specialization, this one is chosen over a general codec for vectors, whose elements
// would have to be single values or references.
template <>
struct FieldCodec<std::vector<DevAroridi::ObjectForLod>> {
    // [{"go": {"ref": 7}, "SizeToHide": 0.02}, ...]
    static nlohmann::json Save(const std::vector<DevAroridi::ObjectForLod>& v, const RefMap& m) {
        // Starts as an explicit array, since a default json value is null and an empty list would
        // then be written as null instead of [].
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back({{"go", m.Save(e.go.id())}, {"SizeToHide", e.SizeToHide}});
        return out;
    }
    static void Load(std::vector<DevAroridi::ObjectForLod>& v, const nlohmann::json& j, const RefMap& m) {
        // Loading replaces the list and does not add to it. A null value has nothing to iterate
        // over, so it also gives an empty list.
        v.clear();
        for (const auto& e : j) {
            DevAroridi::ObjectForLod entry;
            if (auto it = e.find("go"); it != e.end()) FieldCodec<Ref<GameObject>>::Load(entry.go, *it, m);
            // The fallback covers a missing key only; a value of the wrong type makes the json
            // library throw.
            entry.SizeToHide = e.value("SizeToHide", 0.0f);
            v.push_back(entry);
        }
    }
};

// SectionIndex is stored with each section and is independent of the place in the array, so
// sections may be listed in another order than their indices.
template <>
struct FieldCodec<std::vector<DevAroridi::LevelSection>> {
    // [{"SectionIndex": 0, "Objects": [{"ref": 7}, ...]}, ...]
    static nlohmann::json Save(const std::vector<DevAroridi::LevelSection>& v, const RefMap& m) {
        // An explicit array again, so that no sections are written as [] and not as null.
        nlohmann::json out = nlohmann::json::array();
        for (const auto& s : v)
            out.push_back({{"SectionIndex", s.SectionIndex},
                           {"Objects", FieldCodec<std::vector<Ref<GameObject>>>::Save(s.Objects, m)}});
        return out;
    }
    static void Load(std::vector<DevAroridi::LevelSection>& v, const nlohmann::json& j, const RefMap& m) {
        v.clear();
        for (const auto& e : j) {
            DevAroridi::LevelSection s;
            // A section without an index reads as section 0, and one without "Objects" keeps an
            // empty list.
            s.SectionIndex = e.value("SectionIndex", 0);
            if (auto it = e.find("Objects"); it != e.end())
                FieldCodec<std::vector<Ref<GameObject>>>::Load(s.Objects, *it, m);
            // Moved because s is not used again, which spares a copy of its object list.
            v.push_back(std::move(s));
        }
    }
};

// Textures are assets and not objects of the scene tree, so the RefMap goes unused here and the
// path alone identifies them.
template <>
struct FieldCodec<std::vector<std::shared_ptr<Texture>>> {
    // Resource paths.
    static nlohmann::json Save(const std::vector<std::shared_ptr<Texture>>& v, const RefMap&) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& t : v) out.push_back(AssetField::Save(t));
        return out;
    }
    static void Load(std::vector<std::shared_ptr<Texture>>& v, const nlohmann::json& j, const RefMap&) {
        v.clear();
        // Each element adds exactly one entry, so a texture's index in the list equals its index
        // in the file.
        for (const auto& e : j) v.push_back(AssetField::Load<Texture>(e));
    }
};

} // namespace engine::detail

namespace DevAroridi {

namespace {

// The registered name is a string apart from the C++ name, so renaming a class does not change
// what a lookup by name has to ask for.
void RegisterCarTypes(engine::TypeRegistry& r) {
    // The car components are added at run time (no file names them); registered for their
    // names in logs and the by-name lookup.
    r.Register<BaseCar>("DevAroridi.BaseCar");
    r.Register<Car>("DevAroridi.Car");
    r.Register<AntiCarRollover>("DevAroridi.AntiCarRollover");
    r.Register<CarSound>("DevAroridi.CarSound");
    r.Register<CarEffect>("DevAroridi.CarEffect");
    r.Register<NpcRoadDecal>("DevAroridi.NpcRoadDecal");
    r.Register<RoadDecal>("DevAroridi.RoadDecal");
    r.Register<CarManager>("DevAroridi.CarManager");
    // Car models may carry their brake-light textures (named by resource path).
    r.Register<CarLightsInfo>("DevAroridi.CarLightsInfo")
        .Field("BrakeLightOn", &CarLightsInfo::BrakeLightOn)
        .Field("BrakeLightOff", &CarLightsInfo::BrakeLightOff);
}

// The field strings must match the keys in the scene data letter for letter, odd spellings such as
// "roationSpeed" and "EnvirmentCubeMapPoint" included. A member can be renamed freely, but
// changing its string would cut it off from the values in existing scenes.
void RegisterTrackTypes(engine::TypeRegistry& r) {
    // What track scenes carry, with the fields they set (docs/tracks.md).
    r.Register<LevelInfo>("DevAroridi.LevelInfo")
        .Field("SceneRoot", &LevelInfo::SceneRoot)
        .Field("WayPointRoot", &LevelInfo::WayPointRoot)
        .Field("checkPointRoot", &LevelInfo::checkPointRoot)
        .Field("RoadObstacleRoot", &LevelInfo::RoadObstacleRoot)
        .Field("Waters", &LevelInfo::Waters)
        .Field("batchingObjects", &LevelInfo::batchingObjects)
        .Field("batchingGridSize", &LevelInfo::batchingGridSize)
        .Field("EnvirmentCubeMapPoint", &LevelInfo::EnvirmentCubeMapPoint)
        .Field("Sun", &LevelInfo::Sun)
        .Field("ObjectsNeedLod", &LevelInfo::ObjectsNeedLod)
        .Field("SkyHeightOffset", &LevelInfo::SkyHeightOffset)
        .Field("SkyObject", &LevelInfo::SkyObject)
        .Field("ViewDistance", &LevelInfo::ViewDistance);
    // Registered under its own namespace prefix, unlike the other types here, so a lookup with
    // "DevAroridi." would not find it.
    r.Register<VodIzorodiTool::WaypointCircuit>("VodIzorodiTool.WaypointCircuit")
        .Field("waypointList", &VodIzorodiTool::WaypointCircuit::waypointList)
        .Field("firstWaypointForResort", &VodIzorodiTool::WaypointCircuit::firstWaypointForResort)
        .Field("smoothRoute", &VodIzorodiTool::WaypointCircuit::smoothRoute)
        .Field("editorVisualisationSubsteps", &VodIzorodiTool::WaypointCircuit::editorVisualisationSubsteps)
        .Field("ShowReverseDistance", &VodIzorodiTool::WaypointCircuit::ShowReverseDistance);
    r.Register<RoadObstacleType>("DevAroridi.RoadObstacleType")
        .Field("obstacleWidth", &RoadObstacleType::obstacleWidth)
        .Field("ObstacleType", &RoadObstacleType::ObstacleType);
    // "Sections" is a list of records, which is what the LevelSection codec above is for; the
    // numeric fields need no codec of their own here.
    r.Register<LevelSectionsInfo>("DevAroridi.LevelSectionsInfo")
        .Field("EnableLevelOptimize", &LevelSectionsInfo::EnableLevelOptimize)
        .Field("Sections", &LevelSectionsInfo::Sections)
        .Field("StartGameSectionIndex", &LevelSectionsInfo::StartGameSectionIndex)
        .Field("ReverseStartGameSectionIndex", &LevelSectionsInfo::ReverseStartGameSectionIndex)
        .Field("SectionEntriesRoot", &LevelSectionsInfo::SectionEntriesRoot)
        .Field("numberSectionShow", &LevelSectionsInfo::numberSectionShow);
    r.Register<SectionEntry>("DevAroridi.SectionEntry")
        .Field("ForwardSectionIndex", &SectionEntry::ForwardSectionIndex)
        .Field("BackSectionIndex", &SectionEntry::BackSectionIndex);
    r.Register<rotationAnimation>("DevAroridi.rotationAnimation")
        .Field("RotationAxis", &rotationAnimation::RotationAxis)
        .Field("roationSpeed", &rotationAnimation::roationSpeed);
    r.Register<SetAllMaterialRenderQueue>("DevAroridi.SetAllMaterialRenderQueue")
        .Field("MaterialsToSet", &SetAllMaterialRenderQueue::MaterialsToSet)
        .Field("MyRenderQueue", &SetAllMaterialRenderQueue::MyRenderQueue);
    r.Register<ResourceObjects>("DevAroridi.ResourceObjects").Field("TextureArray", &ResourceObjects::TextureArray);
    r.Register<flyControllerScript>("DevAroridi.flyControllerScript")
        .Field("lookSpeed", &flyControllerScript::lookSpeed)
        .Field("moveSpeed", &flyControllerScript::moveSpeed);
    // A recorder can only come with a car model or a scene.
    r.Register<TrackRecorder>("DevAroridi.TrackRecorder");

    // Attached at run time; registered for their names in logs.
    r.Register<CheckPoint>("DevAroridi.CheckPoint");
    r.Register<CarCheckPoint>("DevAroridi.CarCheckPoint");
    r.Register<RoadObstacle>("DevAroridi.RoadObstacle");
    r.Register<SectionEntryTrigger>("DevAroridi.SectionEntryTrigger");
    r.Register<BaseCarAI>("DevAroridi.BaseCarAI");
    r.Register<SmartAI>("DevAroridi.SmartAI");
    r.Register<CarAI>("DevAroridi.CarAI");
    r.Register<MyCarAI>("DevAroridi.MyCarAI");
    r.Register<GhostCarAI>("DevAroridi.GhostCarAI");
    r.Register<NpcCarAI>("DevAroridi.NpcCarAI");
    r.Register<NPCCar>("DevAroridi.NPCCar");
    r.Register<NPCCarManager>("DevAroridi.NPCCarManager");
}

// Gives the progress of the car's driver, or no value when the car has no driver that is a
// BaseCarAI. NeedShowDecal takes no value as a reason to keep the shadow visible.
std::optional<float> DriverProgress(const BaseCar& car) {
    const auto* ai = car.TheAI.As<BaseCarAI>().Get();
    if (!ai) return std::nullopt;
    return ai->currentProgressDistance;
}

// Each hook is assigned and not added to a list, so running this again leaves the same hooks in
// place.
void FillLowerLayerHooks() {
    ResourcesManager::PrepareNPCCarTemplate = &CarBatchingTool::OptimiseNPCCar;

    GameDataManager& data = GameDataManager::Instance();
    // The two outputs are written only when the result is true, so a caller must check the result
    // before reading them.
    data.PlayerDriveDistance = [](float& startDistance, float& currentProgressDistance) {
        CarManager* cars = CarManager::Instance;
        // Each step passes a null on to the next, so the one test on ai covers a missing manager,
        // a missing player's car and a missing driver.
        const BaseCar* car = cars ? cars->MyCar.Get() : nullptr;
        const auto* ai = car ? car->TheAI.As<BaseCarAI>().Get() : nullptr;
        if (!ai) return false;
        startDistance = ai->startDistance;
        currentProgressDistance = ai->currentProgressDistance;
        return true;
    };
    // Hands out a pointer to the recorder's own list and not a copy, so it must not be kept beyond
    // the recorder's life. Null means that there is no recorder, which differs from a recording
    // that is still empty.
    data.CurrentRecording = []() -> std::vector<GhostTrackRecordData>* {
        TrackRecorder* recorder = TrackRecorder::Instance;
        return recorder ? &recorder->GetRecordingData() : nullptr;
    };

    // Must use the same measure as CarProgressDistance, because NeedShowDecal subtracts one from
    // the other; both read currentProgressDistance.
    NpcRoadDecal::PlayerProgressDistance = []() -> std::optional<float> {
        const MyCarAI* me = MyCarAI::Instance;
        if (!me) return std::nullopt;
        return me->currentProgressDistance;
    };
    NpcRoadDecal::CarProgressDistance = &DriverProgress;

    // The two RoutePoint types are separate so that EffectManager can do without the track
    // headers, hence the copy field by field.
    EffectManager::Instance().RoutePointAtDistance = [](float distance, EffectManager::RoutePoint& point) {
        TrackWaypointCircuit& route = TrackWaypointCircuit::Instance();
        // A route without length has no points, so this returns before GetRoutePoint is asked and
        // leaves the caller's point untouched.
        if (route.Length() <= 0) return false;
        const TrackWaypointCircuit::RoutePoint rp = route.GetRoutePoint(distance);
        point.position = rp.position;
        point.direction = rp.direction;
        point.wayWidthLen = rp.wayWidthLen;
        return true;
    };
}

} // namespace

// Scenes name their components by the registered strings, so this has to run before the first
// track scene is read.
void RegisterWorld() {
    auto& r = engine::TypeRegistry::Get();
    RegisterCarTypes(r);
    RegisterTrackTypes(r);
    FillLowerLayerHooks();
}

// Clears state only: the registered types and the hooks stay, so RegisterWorld need not be called
// again afterwards.
void ResetWorldState() {
    RaceState::Instance().Reset();
    TrackLevel::Instance().Clear();
    // The manager is a singleton that outlives the level, so without this the old level's signals
    // would still be listed in the next one.
    TrafficSignalManager::Instance().TrafficSignalList.clear();
}

} // namespace DevAroridi
