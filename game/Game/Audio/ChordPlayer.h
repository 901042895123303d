#pragma once
// A sound player that takes one note of a chord. All chord players of one chord loaded at the
// same time, in every loaded scene, share its notes out in the order of their `sortId`: the
// smallest takes note 0, the next note 1, wrapping when there are more players than notes.
// The note is chosen once, at start, after every object of the scene has joined.
//   {"type": "ChordPlayer", "chord": "sounds/Triad.chord.json", "sortId": 3}
//
// A second player with a `sortId` already taken in its chord is logged as an error naming
// both; it plays nothing.

#include <map>
#include <vector>

#include "Game/Audio/Chord.h"
#include "Game/Audio/SoundPlayer.h"

class ChordPlayer : public SoundPlayer {
    RONDO_OBJECT(ChordPlayer, SoundPlayer)
public:
    // Asset variants by colour or axis replace it.
    std::shared_ptr<Chord> chord;
    // Orders the players of one chord; unique among them. Written by the level tools.
    int sortId = 0;
    // The note this player plays, chosen at start.
    std::shared_ptr<::Sound> note;

    // The players of each chord, by ascending sortId.
    using Layout = std::vector<std::pair<int, engine::Ref<ChordPlayer>>>;
    static std::map<const Chord*, Layout> chordLayout;

    ::Sound* Sound() const override { return note.get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    void JoinLayout();
    void LeaveLayout();
    // The chord whose list holds this player; the field may be swapped later.
    std::shared_ptr<Chord> _layoutChord;
};
