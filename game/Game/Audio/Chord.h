#pragma once
// An ordered list of notes that the chord players of a level share out among themselves.
// The running index is shared by every user of the asset and never saved.
//   {"type": "Chord", "notes": ["sounds/C4.sound.json", "sounds/E4.sound.json"]}

#include <memory>
#include <vector>

#include "Game/Audio/Sound.h"

class Chord : public engine::Asset {
    RONDO_OBJECT(Chord, engine::Asset)
public:
    std::vector<std::shared_ptr<Sound>> notes;  // in musical order
    int currentIndex = 0;

    // The note at `index` modulo the number of notes; null for a chord without notes.
    std::shared_ptr<Sound> GetNote(int index) const;
    // The note at the running index, which then moves on (wrapping after the last note).
    std::shared_ptr<Sound> GetNextNote();
    void ResetIndex() { currentIndex = 0; }

    static void Reflect(engine::TypeBuilder& t);

private:
    void GetNextNoteOperation() { GetNextNote(); }
};
