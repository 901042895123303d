/*
 * Starts a new engine for each test with a collision matrix in which BALL meets BLOCK and BALL,
 * and GHOST meets nothing until a test opens it. Box and Ball build trigger objects that each
 * carry a TriggerLog, which stores enter and exit calls stamped with a step number worked out from
 * fixed time. A test builds its scene, advances it with Steps and then compares the log it gets
 * through Log. SetUp has to run first, because it names the layers and adds the physics system.
 */
#pragma once
// A running engine with the physics system, a few named layers, and helpers that build trigger
// objects and record what their behaviours are told.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/EngineFixture.h"

namespace physicstest {

using namespace engine;

constexpr int BALL = 6, BLOCK = 7, GHOST = 8;

struct TriggerEvent {
    bool enter;
    std::string other;
    long step;  // the fixed step it came in (1 = the first)
    // Lets a test compare a whole expected list at once, so order, names and steps must match.
    bool operator==(const TriggerEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TriggerEvent& e) {
    return os << (e.enter ? "enter " : "exit ") << e.other << " @" << e.step;
}

class TriggerLog : public Behaviour {
    RONDO_OBJECT(TriggerLog, Behaviour)
public:
    std::vector<TriggerEvent> events;
    void OnTriggerEnter2D(Collider2D& other) override {
        events.push_back({true, other.gameObject().name(), Step()});
    }
    void OnTriggerExit2D(Collider2D& other) override {
        events.push_back({false, other.gameObject().name(), Step()});
    }
    int Count(bool enter) const {
        int n = 0;
        for (auto& e : events) n += e.enter == enter;
        return n;
    }

private:
    // Rounds because the division of two times can land just under a whole number; cutting off
    // 32.9999 would report step 32 for step 33.
    static long Step() { return std::lround(Time::fixedTime() / Time::fixedDeltaTime()); }
};

class PhysicsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        Start(testsupport::TestOptions());
        auto& s = eng().settings();
        s.layers[BALL] = "Ball";
        s.layers[BLOCK] = "Block";
        s.layers[GHOST] = "Ghost";
        // Clears the default pairs first, so the two calls below are the complete list of what may
        // touch.
        s.collisionMatrix.fill(0);
        s.SetLayersCollide(BALL, BLOCK, true);
        s.SetLayersCollide(BALL, BALL, true);
        world = &eng().AddSystem<PhysicsWorld2D>(s);
    }

    // One fixed step per frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step(0.02);
    }

    // Adds no Rigidbody2D: the collider is static until a test adds a body. The size is the full
    // width and height, so {1, 1} spans 0.5 to each side.
    GameObject& Box(const std::string& name, Vector2 at, Vector2 size = {1, 1}, int layer = BLOCK) {
        GameObject& go = GameObject::Create(name);
        go.SetLayer(layer);
        go.transform().SetPosition({at.x, at.y, 0});
        auto& c = go.AddComponent<BoxCollider2D>();
        c.SetSize(size);
        c.SetIsTrigger(true);
        go.AddComponent<TriggerLog>();
        return go;
    }

    // A kinematic ball of radius 0.2, as the game's balls are.
    GameObject& Ball(const std::string& name, Vector2 at, Vector2 velocity, int layer = BALL) {
        GameObject& go = GameObject::Create(name);
        go.SetLayer(layer);
        go.transform().SetPosition({at.x, at.y, 0});
        auto& body = go.AddComponent<Rigidbody2D>();
        body.SetBodyType(RigidbodyType2D::Kinematic);
        body.SetVelocity(velocity);
        auto& c = go.AddComponent<CircleCollider2D>();
        c.SetRadius(0.2f);
        c.SetIsTrigger(true);
        go.AddComponent<TriggerLog>();
        return go;
    }

    // The object must carry a TriggerLog, as those from Box and Ball do; the pointer is
    // dereferenced directly.
    static TriggerLog& Log(GameObject& go) { return *go.GetComponent<TriggerLog>(); }

    PhysicsWorld2D* world = nullptr;
};

}  // namespace physicstest
