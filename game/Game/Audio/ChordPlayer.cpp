/*
 * Keeps a static list of players per chord, sorted by sortId, and gives each player the note
 * matching its rank there. Awake inserts the player, Start reads its rank and fixes the note, and
 * OnDestroy takes it out. Joining and choosing are separate because a player that joins later with
 * a smaller sortId shifts the ranks behind it.
 */
#include "Game/Audio/ChordPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

RONDO_REGISTER(ChordPlayer);

std::map<const Chord*, ChordPlayer::Layout> ChordPlayer::chordLayout;

namespace {
std::string ChordName(const Chord& chord) {
    return chord.path().empty() ? chord.name() : chord.path();
}

std::string PlayerName(const ChordPlayer* player) {
    return player ? player->gameObject().name() : std::string("(destroyed)");
}
}  // namespace

void ChordPlayer::Awake() {
    SoundPlayer::Awake();
    JoinLayout();
}

void ChordPlayer::Start() {
    SoundPlayer::Start();
    note.reset();
    if (!_layoutChord) return;
    auto entry = chordLayout.find(_layoutChord.get());
    if (entry == chordLayout.end()) return;
    const Layout& list = entry->second;
    // Rank counts positions, not ids: players with sortId 3, 10 and 20 take notes 0, 1 and 2.
    for (size_t rank = 0; rank < list.size(); ++rank) {
        if (list[rank].second.get() != this) continue;
        note = _layoutChord->GetNote(static_cast<int>(rank));
        return;
    }
}

void ChordPlayer::OnDestroy() {
    SoundPlayer::OnDestroy();
    LeaveLayout();
}

void ChordPlayer::JoinLayout() {
    if (!chord) return;
    Layout& list = chordLayout[chord.get()];
    // Finds the first entry whose id is not below sortId: either the duplicate to check for or the
    // insertion point that keeps the list sorted.
    auto at = std::lower_bound(list.begin(), list.end(), sortId,
                               [](const Layout::value_type& e, int id) { return e.first < id; });
    if (at != list.end() && at->first == sortId && !at->second) {
        // The holder went without leaving (never told it was destroyed): take its place.
        at->second = engine::Ref<ChordPlayer>(this);
        // The shared pointer keeps the chord alive while its bare address is a map key.
        _layoutChord = chord;
        return;
    }
    if (at != list.end() && at->first == sortId) {
        engine::Debug::LogError(
            engine::Format("ChordPlayer '{0}': sortId {1} of chord '{2}' is already taken by "
                           "'{3}'; this player plays no note",
                           gameObject().name(), sortId, ChordName(*chord),
                           PlayerName(at->second.get())),
            this);
        // Returning with _layoutChord unset makes Start leave the note null and LeaveLayout do
        // nothing.
        return;
    }
    list.insert(at, {sortId, engine::Ref<ChordPlayer>(this)});
    _layoutChord = chord;
}

void ChordPlayer::LeaveLayout() {
    if (!_layoutChord) return;
    auto entry = chordLayout.find(_layoutChord.get());
    if (entry != chordLayout.end()) {
        Layout& list = entry->second;
        std::erase_if(list, [this](const Layout::value_type& e) {
            // Entries whose player is already gone are dropped in the same pass.
            return !e.second || e.second.get() == this;
        });
        if (list.empty()) chordLayout.erase(entry);
    }
    // Released last, since this may be the final reference to the chord whose address was just
    // used for the lookup.
    _layoutChord.reset();
}

void ChordPlayer::Reflect(engine::TypeBuilder& t) {
    t.Field("chord", &ChordPlayer::chord).Field("sortId", &ChordPlayer::sortId);
}
