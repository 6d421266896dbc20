// Handing Bullet's broadphase the box a proxy already has leaves it exactly as setAabb would:
// the same stage lists in the same order, and the same count of calls.
#include "engine/physics/PhysicsWorldImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A broadphase with proxies spread over its stages: after two collides and a few moves, the
// current stage holds the proxies moved last, the older stage those moved before, and the
// resting set those not moved since.
struct Spread {
    btDbvtBroadphase broadphase;
    std::vector<btDbvtProxy*> proxies;

    void Move(int i, float dx) {
        btDbvtProxy* p = proxies[i];
        broadphase.setAabb(p, p->m_aabbMin + btVector3(dx, 0, 0), p->m_aabbMax + btVector3(dx, 0, 0), nullptr);
    }
    Spread() {
        for (int i = 0; i < 7; ++i) {
            const btVector3 lo(10.0f * static_cast<float>(i), 0, 0);
            proxies.push_back(static_cast<btDbvtProxy*>(
                broadphase.createProxy(lo, lo + btVector3(1, 1, 1), 0, nullptr, 1, -1, nullptr)));
        }
        broadphase.calculateOverlappingPairs(nullptr);
        for (int i : {3, 4, 5, 6}) Move(i, 0.5f);
        broadphase.calculateOverlappingPairs(nullptr); // 0, 1, 2 come to rest
        Move(1, 3);                                    // out of the resting set, into the current stage
        Move(2, 3);
    }
    ~Spread() {
        for (btDbvtProxy* p : proxies) broadphase.destroyProxy(p, nullptr);
    }
    // Each stage's proxies, front first (marked where a proxy's stage or link back is wrong),
    // and the count of calls.
    std::string State() const {
        std::string out;
        for (int s = 0; s <= btDbvtBroadphase::STAGECOUNT; ++s) {
            out += "stage " + std::to_string(s) + ":";
            const btDbvtProxy* before = nullptr;
            size_t count = 0;
            for (const btDbvtProxy* p = broadphase.m_stageRoots[s]; p && count <= proxies.size(); p = p->links[1]) {
                const auto at = std::find(proxies.begin(), proxies.end(), p) - proxies.begin();
                out += " " + std::to_string(at) + (p->stage == s ? "" : "(stage?)") +
                       (p->links[0] == before ? "" : "(back?)");
                before = p;
                ++count;
            }
            out += "; ";
        }
        return out + "calls " + std::to_string(broadphase.m_updates_call);
    }
};

TEST(BroadphaseBox, TheSameBoxMovesTheProxyAsSetAabbDoesAndAnyOtherIsLeftToIt) {
    struct Case {
        const char* name;
        int proxy;
        btVector3 shift; // of the box handed over
        bool taken;
    };
    const std::vector<Case> cases = {
        {"the front of the current stage", 2, btVector3(0, 0, 0), true},
        {"the last of the current stage", 1, btVector3(0, 0, 0), true},
        {"the front of the older stage", 6, btVector3(0, 0, 0), true},
        {"the middle of the older stage", 4, btVector3(0, 0, 0), true},
        {"the last of the older stage", 3, btVector3(0, 0, 0), true},
        {"a resting proxy", 0, btVector3(0, 0, 0), false},
        {"another box", 5, btVector3(0, 1e-3f, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bullet = std::make_unique<Spread>();
        auto ours = std::make_unique<Spread>();
        ASSERT_EQ(ours->State(), bullet->State());
        const std::string before = ours->State();
        btDbvtProxy* p = ours->proxies[c.proxy];
        const btVector3 lo = p->m_aabbMin + c.shift, hi = p->m_aabbMax + c.shift;
        EXPECT_EQ(detail::SetSameBox(ours->broadphase, *p, lo, hi), c.taken);
        if (!c.taken) {
            EXPECT_EQ(ours->State(), before);
            continue;
        }
        btDbvtProxy* q = bullet->proxies[c.proxy];
        bullet->broadphase.setAabb(q, q->m_aabbMin, q->m_aabbMax, nullptr);
        EXPECT_EQ(ours->State(), bullet->State());
        EXPECT_NE(ours->State(), before);
        // And so on after the next collide, when the older stage comes to rest.
        bullet->broadphase.calculateOverlappingPairs(nullptr);
        ours->broadphase.calculateOverlappingPairs(nullptr);
        EXPECT_EQ(ours->State(), bullet->State());
    }
}

} // namespace
