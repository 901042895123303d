/*
 * Turns touching shapes into trigger enters and exits. UpdateContacts gathers the step's pairs
 * from Box2D's contact list and from FindGridContacts, compares them with the kept contacts by
 * key, and queues callbacks that DeliverFrom then runs. ChooseBroadphase decides through each
 * Box2D body's enabled flag which of the two sources finds its pairs. Handlers may change the
 * contacts while the queue runs, so the queue holds Refs and keys, and each contact is looked up
 * again before it is entered.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/Box2DFixtures.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

// The lower id fills the high half, so ids 7 and 3 give the key 3:7 in either order, and sorting
// by key goes by lower id, then higher.
uint64_t PairKey(const Collider2D& a, const Collider2D& b) {
    auto ia = static_cast<uint32_t>(a.GetInstanceID()),
         ib = static_cast<uint32_t>(b.GetInstanceID());
    if (ia > ib) std::swap(ia, ib);
    return (static_cast<uint64_t>(ia) << 32) | ib;
}

// Balls out of Box2D's tree meet each other through cells of this size, so a circle is kept
// out only up to the cell's size (a larger one would sit in too many cells).
constexpr float GRID_CELL = 1.0f;
constexpr float GRID_MAX_RADIUS = GRID_CELL;
// Cell coordinates of positions within the world's extent (100000 units) fit above.
constexpr int CELL_BIAS = 1 << 28;

// Rounds down rather than toward zero: -0.5 falls in cell -1, where a plain cast would put it in
// cell 0 together with 0.5.
int CellOf(float v) {
    return static_cast<int>(std::floor(v / GRID_CELL));
}

// Layer from bit 58 up, x in bits 29 to 57, y in bits 0 to 28. The bias keeps negative coordinates
// from spilling into the field above: x = -1 is stored as 268435455.
uint64_t CellKey(uint64_t layer, int x, int y) {
    return (layer << 58) | (static_cast<uint64_t>(x + CELL_BIAS) << 29) |
           static_cast<uint64_t>(y + CELL_BIAS);
}

}  // namespace

// A binary search, so _contacts must stay sorted by key. The pointer holds only until the list
// next changes, which any delivered callback may cause.
PhysicsWorld2D::Contact* PhysicsWorld2D::FindContact(uint64_t key) {
    auto it = std::lower_bound(_contacts.begin(), _contacts.end(), key,
                               [](const Contact& c, uint64_t k) { return c.key < k; });
    return it != _contacts.end() && it->key == key ? &*it : nullptr;
}

PhysicsWorld2D::PendingCallback PhysicsWorld2D::MakeCallback(const Contact& c, bool enter,
                                                             uint8_t sides) {
    PendingCallback p;
    p.key = c.key;
    p.enter = enter;
    p.sides = sides;
    p.a = c.a;
    p.b = c.b;
    // Noted only when the body sits on another object; otherwise Deliver would call the same
    // components twice.
    if (c.a->_body && &c.a->_body->gameObject() != &c.a->gameObject())
        p.bodyA = &c.a->_body->gameObject();
    if (c.b->_body && &c.b->_body->gameObject() != &c.b->gameObject())
        p.bodyB = &c.b->_body->gameObject();
    return p;
}

// Compacts the list in place and in order, so it stays sorted for FindContact. Exits are only
// queued here; running them is left to DeliverFrom.
void PhysicsWorld2D::PushEndedContacts(bool callbacks) {
    size_t keep = 0;
    for (size_t i = 0; i < _contacts.size(); ++i) {
        Contact& c = _contacts[i];
        if (c.a->isSimulated() && c.b->isSimulated()) {
            _contacts[keep++] = c;
            continue;
        }
        if (callbacks && c.entered) _pending.push_back(MakeCallback(c, false, c.entered));
    }
    _contacts.resize(keep);
}

void PhysicsWorld2D::UpdateContacts() {
    _found.clear();
    for (b2Contact* k = _world->GetContactList(); k; k = k->GetNext()) {
        // Box2D also lists pairs whose bounding boxes are merely near each other.
        if (!k->IsTouching()) continue;
        Collider2D* a = ColliderOf(k->GetFixtureA());
        Collider2D* b = ColliderOf(k->GetFixtureB());
        if (!a || !b || a == b || !PairAllowed(*a, *b)) continue;
        if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
        _found.push_back({PairKey(*a, *b), a, b, 0});
    }
    FindGridContacts();
    std::sort(_found.begin(), _found.end(),
              [](const Contact& x, const Contact& y) { return x.key < y.key; });
    // A collider of several fixtures gives one entry per touching fixture pair, and the grid may
    // repeat pairs too; one entry per key is kept.
    _found.erase(std::unique(_found.begin(), _found.end(),
                             [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                 _found.end());

    // Exits first, then enters, each in pair order.
    size_t start = _pending.size();
    // Merges two sorted lists. With kept keys 1, 2, 4 and found keys 2, 3: 1 and 4 end, 2 carries
    // on, and 3 is new.
    size_t i = 0, j = 0;
    while (i < _contacts.size() || j < _found.size()) {
        if (j == _found.size() || (i < _contacts.size() && _contacts[i].key < _found[j].key)) {
            if (_contacts[i].entered)
                _pending.push_back(MakeCallback(_contacts[i], false, _contacts[i].entered));
            ++i;
        } else if (i == _contacts.size() || _found[j].key < _contacts[i].key) {
            ++j;
        } else {
            // Without the carried bits a lasting contact would be entered again every step.
            _found[j].entered = _contacts[i].entered;
            ++i;
            ++j;
        }
    }
    // Swapped before delivery, because DeliverFrom looks up the new contacts in _contacts, and
    // handlers must see this step's state.
    _contacts.swap(_found);
    for (const Contact& c : _contacts)
        if (!c.entered) _pending.push_back(MakeCallback(c, true, 0));
    DeliverFrom(start);
}

// ---- bodies out of Box2D's tree ----------------------------------------------------------------

bool PhysicsWorld2D::OutOfTree(const Rigidbody2D& b) const {
    if (b._b2->GetType() != b2_dynamicBody) return false;
    bool any = false;
    for (const Collider2D* c : b._colliders) {
        int layer = c->gameObject().layer();
        // The grid pairs only different layers, so circles that collide within their own layer
        // must stay in the tree. The range check also protects the layer shifts and the meets
        // index in FindGridContacts.
        if (layer < 0 || layer >= 32 || _settings.LayersCollide(layer, layer)) return false;
        for (b2Fixture* f : c->_fixtures) {
            if (f->GetType() != b2Shape::e_circle || f->GetShape()->m_radius > GRID_MAX_RADIUS)
                return false;
            any = true;
        }
    }
    return any;
}

void PhysicsWorld2D::ChooseBroadphase() {
    for (Rigidbody2D* b : _bodies) {
        bool out = OutOfTree(*b);
        // Equal values mean the state is wrong, since a body out of the tree must be disabled.
        // FindGridContacts and Query read the same flag to find these bodies.
        if (out == b->_b2->IsEnabled()) b->_b2->SetEnabled(!out);
    }
}

namespace {
// The tree's side of the pairs of one circle kept out of it.
template <class Add>
class TreePairs final : public b2QueryCallback {
public:
    explicit TreePairs(Add add) : _add(add) {}
    bool ReportFixture(b2Fixture* f) override {
        _add(f);
        // True keeps the tree query going to the next fixture.
        return true;
    }

private:
    Add _add;
};
}  // namespace

// Callers know only that the boxes or cells are near, so the exact shapes are tested here. The
// same pair may be added repeatedly; UpdateContacts removes the repeats.
void PhysicsWorld2D::AddGridPair(Collider2D& a, b2Fixture* fa, Collider2D& b, b2Fixture* fb) {
    if (&a == &b || !PairAllowed(a, b)) return;
    // Box2D tests a polygon against a circle in that order; two circles test the same either way.
    if (fb->GetType() != b2Shape::e_circle) std::swap(fa, fb);
    if (!b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, fa->GetBody()->GetTransform(),
                       fb->GetBody()->GetTransform()))
        return;
    Collider2D* x = &a;
    Collider2D* y = &b;
    if (x->GetInstanceID() > y->GetInstanceID()) std::swap(x, y);
    _found.push_back({PairKey(*x, *y), x, y, 0});
}

void PhysicsWorld2D::FindGridContacts() {
    uint32_t present = 0;
    for (Rigidbody2D* body : _bodies) {
        if (body->_b2->IsEnabled()) continue;
        for (Collider2D* c : body->_colliders) {
            present |= 1u << c->gameObject().layer();
            for (b2Fixture* f : c->_fixtures) {
                b2AABB box = FixtureBox(f);
                auto* self = c;
                auto* fixture = f;
                TreePairs pairs([&](b2Fixture* other) {
                    if (Collider2D* o = ColliderOf(other)) AddGridPair(*self, fixture, *o, other);
                });
                // Disabled bodies have no entries in the tree, so this finds only fixtures of
                // enabled ones.
                _world->QueryAABB(&pairs, box);
            }
        }
    }
    // Out-of-tree circles of two layers that meet: through cells, each layer in its own run.
    uint32_t meets[32] = {};
    bool any = false;
    // Each layer pair is stored once, under the lower layer: if 3 and 5 collide, meets[3] has bit
    // 5 but meets[5] lacks bit 3.
    for (int l = 0; l < 32; ++l) {
        if (!((present >> l) & 1u)) continue;
        for (int m = l + 1; m < 32; ++m)
            if (((present >> m) & 1u) && _settings.LayersCollide(l, m)) meets[l] |= 1u << m;
        any = any || meets[l] != 0;
    }
    if (!any) return;
    _grid.clear();
    for (Rigidbody2D* body : _bodies) {
        if (body->_b2->IsEnabled()) continue;
        for (Collider2D* c : body->_colliders) {
            auto layer = static_cast<uint64_t>(c->gameObject().layer());
            for (b2Fixture* f : c->_fixtures) {
                b2AABB box = FixtureBox(f);
                // A circle goes into every cell its box touches, x from 0.8 to 1.2 into cells 0
                // and 1, so overlapping circles share at least one cell.
                for (int x = CellOf(box.lowerBound.x); x <= CellOf(box.upperBound.x); ++x)
                    for (int y = CellOf(box.lowerBound.y); y <= CellOf(box.upperBound.y); ++y)
                        _grid.push_back({CellKey(layer, x, y), f, c});
            }
        }
    }
    auto byCell = [](const GridEntry& e, uint64_t k) { return e.cell < k; };
    std::sort(_grid.begin(), _grid.end(),
              [](const GridEntry& x, const GridEntry& y) { return x.cell < y.cell; });
    constexpr uint64_t PLACE = (uint64_t{1} << 58) - 1;
    for (const GridEntry& e : _grid) {
        auto layer = static_cast<int>(e.cell >> 58);
        for (uint32_t m = meets[layer]; m; m &= m - 1) {
            // The same place in the other layer: its layer bits replace this entry's, and the
            // equal keys form one run in the sorted grid.
            uint64_t key = (static_cast<uint64_t>(std::countr_zero(m)) << 58) | (e.cell & PLACE);
            for (auto it = std::lower_bound(_grid.begin(), _grid.end(), key, byCell);
                 it != _grid.end() && it->cell == key; ++it)
                AddGridPair(*e.collider, e.fixture, *it->collider, it->fixture);
        }
    }
}

void PhysicsWorld2D::DeliverFrom(size_t start) {
    // The size is read anew each round, so entries pushed above during a handler and not yet
    // popped are delivered too.
    for (size_t i = start; i < _pending.size(); ++i) {
        PendingCallback p = _pending[i];  // deliveries below may push more and grow the list
        if (!p.a || !p.b) continue;
        if (!p.enter) {
            if (p.sides & 1) Deliver(*p.a, p.bodyA, *p.b, false);
            if ((p.sides & 2) && p.a && p.b) Deliver(*p.b, p.bodyB, *p.a, false);
            continue;
        }
        Contact* c = FindContact(p.key);
        if (!c || c->entered) continue;
        // Set before the call: if a's handler ends the contact, the queued exit goes to a alone,
        // as b had no enter.
        c->entered = 1;
        Deliver(*p.a, p.bodyA, *p.b, true);
        // The first side may have ended the contact already (it disabled a collider).
        c = FindContact(p.key);
        if (!c || !p.a || !p.b) continue;
        c->entered |= 2;
        Deliver(*p.b, p.bodyB, *p.a, true);
    }
    // Only this call's share is popped; entries below start belong to an outer delivery still
    // running.
    _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(start), _pending.end());
}

void PhysicsWorld2D::Deliver(Collider2D& self, const Ref<GameObject>& bodyObject, Collider2D& other,
                             bool enter) {
    auto call = [&](GameObject& go) {
        auto& components = go.components();
        // Indexed, because a handler may add components, and stopped once a handler deactivates
        // the object.
        for (size_t i = 0; i < components.size() && go.activeInHierarchy(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(components[i].get());
            if (!b) continue;
            if (enter)
                b->OnTriggerEnter2D(other);
            else
                b->OnTriggerExit2D(other);
        }
    };
    // Taken before the first call, whose handlers may destroy the other collider; the body's
    // object is then not called.
    Ref<Collider2D> otherAlive(other);
    call(self.gameObject());
    if (GameObject* body = bodyObject.get(); body && otherAlive) call(*body);
}

}  // namespace engine
