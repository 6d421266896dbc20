#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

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

    // --- Object trees ---
    static void SetGameObjectAndChildrenLayer(engine::GameObject* go, int layer);
    static void SetGameObjectAndChildrenTag(engine::GameObject* go, const std::string& tag);
    // Objects at or under `go` (inactive ones included) with the tag, in tree order; empty when none.
    static std::vector<engine::GameObject*> FindObjectByTagOnObject(engine::GameObject* go, const std::string& tag);
    static std::vector<engine::Transform*> GetAllChild(engine::Transform* parent);
    // Re-parents and then restores the child's local position, rotation and scale.
    static void SetGameobjectParent(engine::GameObject* child, engine::GameObject* parent);
    static engine::Bounds CombineBounds(const std::vector<engine::Vector3>& points, float expand);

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

    // --- Records and logs ---
    template <class T> static T DeepCopyObject(const T& record) { return engine::DeepCopy(record); }
    static void ConsoleWriteLine(const std::string& text);

    // Fades a UI graphic's alpha from `from` to `to` over `fadeTime` seconds of real time, so
    // it keeps going while the game is paused. G is any graphic with color()/set_color().
    template <class G>
    static engine::Routine FadeAlpha(engine::Ref<G> graphic, float from, float to, float fadeTime);

    // Tears the game down and loads the loader scene again.
    static void RestartApp();

    // The text of a resource file, path lower-cased, through the resource cache; raises when missing.
    static std::string LoadFile(const std::string& path);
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
