#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "game/data/GhostTrackRecordData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
class PhysicMaterial;
class TextMesh;
} // namespace engine

namespace DevAroridi {

// The game's static toolbox: race texts, object-tree helpers, colours, random draws, links,
// record copies, the UI alpha fade and the restart.
class Utility {
public:
    // --- Texts ---
    // "mm'ss\"mmm" into a caller-owned buffer (the race display rewrites it every frame).
    static void FormatTime(float time, std::string& builder);
    // Whole metres, or kilometres in the shortest general format.
    static void FormatDistance(float distance, std::string& builder, bool useMeter);
    // "… hours … minutes ago" or "… days … hours ago" in the current language.
    static std::string FormatElaspedTime(uint32_t totalMinutes);
    // Hours and minutes left until the next midnight UTC, in the current language.
    static std::string GetTimeStringToTomorrow();
    // The decimal text of n, made once per value; equal numbers give the same text object.
    static const std::string& IntToString(int32_t n);

    // --- Ground height: rays straight down from maxHeight above the point, of unlimited
    // length, that ignore triggers ---
    // The hit point's height in `height` and true; 0 and false when nothing is below.
    static bool FindGroundHeight(const engine::Vector3& position, int32_t maxHeight, int layerMask, float& height);
    // The ground under a car (every layer but the cars and their bounds); the position's own
    // height when nothing is below.
    static float FindCarGroundHeight(const engine::Vector3& position, int32_t maxHeight);
    // The same, with the surface normal (up when nothing is below).
    static float FindCarGroundHeightAndNormal(const engine::Vector3& position, int32_t maxHeight,
                                              engine::Vector3& normal);

    // --- Object trees ---
    static void SetGameObjectAndChildrenLayer(engine::GameObject* go, int layer);
    static void SetGameObjectAndChildrenTag(engine::GameObject* go, const std::string& tag);
    // Objects at or under `go` (inactive ones included) with the tag, in tree order; empty when none.
    static std::vector<engine::GameObject*> FindObjectByTagOnObject(engine::GameObject* go, const std::string& tag);
    static std::vector<engine::Transform*> GetAllChild(engine::Transform* parent);
    // Re-parents and then restores the child's local position, rotation and scale.
    static void SetGameobjectParent(engine::GameObject* child, engine::GameObject* parent);
    static engine::Bounds CombineBounds(const std::vector<engine::Vector3>& points, float expand);
    // Every active renderer at or under the object draws its own material instances in `queue`.
    static void SetGameObjectRenderQueue(engine::GameObject* go, int queue);
    // For an active object: each renderer at or under it (inactive ones included) gets a
    // one-level LOD group that hides it below the screen-relative height SizeToHide.
    static void AddLodToGameObject(engine::GameObject* go, float SizeToHide);
    // The world box around every active renderer at or under the object; empty without one.
    static engine::Bounds GetGameobjectRenderBounds(engine::GameObject* go);
    // Σ font advance of each character × characterSize × 0.1.
    static float GetTextMeshWidth(const engine::TextMesh& text);
    // Every material of the wheel without "_Cube" (all but the hub) draws with "shader/NoColor".
    static void HideWheelOuter(engine::GameObject* wheel);

    // --- Colours, random draws ---
    static engine::Color ToColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // True when a draw in [0, 10000) is below trunc(happen * 10000).
    static bool Probability(float happen);
    static int GetRandomSign();
    static float CatmullRomFloat(float p0, float p1, float p2, float p3, float i);

    // --- Links ---
    static void SendEmail(const std::string& address, const std::string& subject, const std::string& body);
    // Form encoding (spaces as "+", reserved characters as %XX), then every "+" as "%20".
    static std::string MyEscapeURL(const std::string& text);
    static void OpenURL(const std::string& link);
    static std::string GetGooglePlayAppURL();
    static std::string GetAppStoreAppURL();
    static void OpenAppStoreUrl();

    // --- Ghost-run records: 4 bytes per sample, no header ---
    static std::vector<uint8_t>
    GhostTrackRecordDataToBytes(const std::vector<GhostTrackRecordData>& allGhostTrackRecordData);
    // The record's length / 4 samples; trailing bytes are ignored.
    static std::vector<GhostTrackRecordData> BytesToGhostTrackRecordData(const std::vector<uint8_t>& allData);

    // --- Records and logs ---
    template <class T>
    static T DeepCopyObject(const T& record) {
        return engine::DeepCopy(record);
    }
    static void ConsoleWriteLine(const std::string& text);

    // Fades a UI graphic's alpha from `from` to `to` over `fadeTime` seconds of real time, so
    // it keeps going while the game is paused. G is any graphic with color()/set_color().
    template <class G>
    static engine::Routine FadeAlpha(engine::Ref<G> graphic, float from, float to, float fadeTime);

    // Tears the game down and loads the loader scene again.
    static void RestartApp();
    // What RestartApp clears after every object is destroyed: one step per cache or list kept
    // outside objects, in the order they must be cleared. Start-up sets them.
    static void SetRestartSteps(std::vector<std::function<void()>> steps);

    // The text of a resource file, path lower-cased, through the resource cache; raises when missing.
    static std::string LoadFile(const std::string& path);
    // "Material/" + name through the resource cache; null when missing or of another kind.
    static std::shared_ptr<engine::Material> LoadMaterial(const std::string& name);
    static std::shared_ptr<engine::PhysicMaterial> LoadPhysicMaterial(const std::string& name);
};

template <class G>
engine::Routine Utility::FadeAlpha(engine::Ref<G> graphic, float from, float to, float fadeTime) {
    if (!graphic) co_return;
    engine::Color c = graphic->color();
    auto setAlpha = [&](float a) {
        if (!graphic) return;
        engine::Color next = c;
        next.a = a;
        graphic->set_color(next);
    };
    if (fadeTime <= 0) { // no time to fade in: end at the target at once
        setAlpha(to);
        co_return;
    }
    float a = from;
    float speed = (to - from) / fadeTime;
    double last = engine::Time::realtimeSinceStartup();
    while ((a - to) * engine::Mathf::Sign(speed) < 0) {
        double now = engine::Time::realtimeSinceStartup();
        a += speed * static_cast<float>(now - last);
        last = now;
        setAlpha(a);
        co_await engine::NextFrame();
    }
    setAlpha(to);
}

} // namespace DevAroridi
