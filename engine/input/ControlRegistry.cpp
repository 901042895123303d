/*
 * Keeps an entry for each control that was added and, while tracking or tracing is on, compares
 * its present rectangle and label with the last traced ones, writing a trace line when they
 * differ. Add and Remove are static and act on the installed registry, doing nothing without one.
 * OnRender drops entries whose owner is gone and updates the others; Find answers from the state
 * those updates left, so it is only as fresh as the last one.
 */
#include "engine/input/ControlRegistry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/IControl.h"
#include "engine/input/ScreenMapping.h"

namespace engine {

namespace {

using InstalledRegistry = CurrentSystem<ControlRegistry>;

// Layouts land on fractions of a pixel; a rectangle that moved less than this stands still.
constexpr float STILL_PIXELS = 0.01f;

// Size counts as well as place, so a control that grows where it stands is on the move too.
bool Near(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) < STILL_PIXELS && std::abs(a.y - b.y) < STILL_PIXELS &&
           std::abs(a.width - b.width) < STILL_PIXELS &&
           std::abs(a.height - b.height) < STILL_PIXELS;
}

// Any overlap will do: on a screen 1920 pixels wide, x = 1919 still counts and x = 1920 doesn't.
bool OnScreen(const Rect& r) {
    const IScreenMapping& screen = ScreenMapping::Main();
    return r.width > 0 && r.height > 0 && r.xMax() > 0 && r.yMax() > 0 &&
           r.x < static_cast<float>(screen.pixelWidth()) &&
           r.y < static_cast<float>(screen.pixelHeight());
}

double Rounded(float v) {
    return std::round(static_cast<double>(v) * 100) / 100;
}

// Gives nullptr for a null owner as well as for one that is no control; Update relies on this to
// skip both.
const IControl* ControlOf(const Behaviour* owner) {
    return dynamic_cast<const IControl*>(owner);
}

}  // namespace

ControlRegistry::ControlRegistry() {
    InstalledRegistry::Set(this);
    _entries.reserve(64);
}

ControlRegistry::~ControlRegistry() {
    InstalledRegistry::Clear(this);
}

ControlRegistry* ControlRegistry::Current() {
    return InstalledRegistry::Get();
}

void ControlRegistry::Add(Behaviour& owner) {
    ControlRegistry* r = Current();
    if (!r || !ControlOf(&owner)) return;
    auto& entries = r->_entries;
    // A second Add keeps the existing entry, and with it what was already traced.
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const Entry& e) { return e.owner == &owner; }))
        return;
    Entry e;
    e.owner = owner;
    e.name = owner.gameObject().name();
    entries.push_back(std::move(e));
}

void ControlRegistry::Remove(Behaviour& owner) {
    ControlRegistry* r = Current();
    if (!r) return;
    auto& entries = r->_entries;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.owner == &owner; });
    if (it == entries.end()) return;
    // The closing line has to be written before the entry that holds its name and rectangle is
    // erased.
    if (it->shown) {
        it->shown = false;
        Write(*it);
    }
    entries.erase(it);
}

bool ControlRegistry::Find(std::string_view name, Rect& rect, int* shownWithName) const {
    int count = 0;
    const Entry* found = nullptr;
    for (const Entry& e : _entries) {
        if (!e.shown || e.name != name) continue;
        ++count;
        found = &e;
    }
    // Set before the test below, so a caller that gets false can tell none from several.
    if (shownWithName) *shownWithName = count;
    if (count != 1 || !found->standing || !Near(found->seen, found->rect)) return false;
    rect = found->rect;
    return true;
}

void ControlRegistry::Update(Entry& e) {
    const Behaviour* owner = e.owner.get();
    const IControl* control = ControlOf(owner);
    if (!control) return;
    Rect now;
    const bool has = control->ControlRect(now);
    const bool on = has && OnScreen(now);
    const std::string_view label = on ? control->ControlLabel() : std::string_view{};
    // Must run before `seen` is overwritten. With x at 100, 140, 180, 180 in four frames, only the
    // fourth is standing, and that is when 180 is traced.
    e.standing = Near(now, e.seen);
    e.seen = now;
    // Measured against the traced rectangle, not last frame's, so a creep of 0.005 pixels a frame
    // still adds up to a new line.
    const bool changed = on != e.shown || (on && (!Near(now, e.rect) || label != e.label));
    if (!changed) return;
    // Going is told at once; appearing and moving once the control has come to rest, so that
    // every rectangle traced is one a player can aim at.
    if (on && !e.standing) return;
    e.shown = on;
    // When the control goes, rectangle and label keep their traced values, so the closing line
    // tells where it was.
    if (on) {
        e.rect = now;
        e.label.assign(label);
        e.name = owner->gameObject().name();
    }
    Write(e);
}

void ControlRegistry::Write(const Entry& e) {
    if (!Trace::enabled()) return;
    TraceRecord r;
    r["kind"] = "control";
    r["name"] = e.name;
    r["label"] = e.label;
    r["rect"] = {Rounded(e.rect.x), Rounded(e.rect.y), Rounded(e.rect.width),
                 Rounded(e.rect.height)};
    r["shown"] = e.shown;
    r["frame"] = Time::frameCount();
    r["time"] = Time::unscaledTime();
    Trace::Write(r);
}

void ControlRegistry::OnRender() {
    if (!_track && !Trace::enabled()) return;
    std::erase_if(_entries, [](const Entry& e) { return !e.owner; });
    for (Entry& e : _entries) Update(e);
}

}  // namespace engine
