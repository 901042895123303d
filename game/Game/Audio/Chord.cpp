/*
 * Hands out a chord's notes either by an arbitrary index, wrapped without touching any state, or
 * through the running index, which moves on at each call.
 */
#include "Game/Audio/Chord.h"

RONDO_REGISTER(Chord);

std::shared_ptr<Sound> Chord::GetNote(int index) const {
    const int count = static_cast<int>(notes.size());
    if (count == 0) return nullptr;
    int i = index % count;
    // The remainder of a negative index can be negative: with 3 notes, index -1 becomes 2.
    if (i < 0) i += count;
    return notes[static_cast<size_t>(i)];
}

std::shared_ptr<Sound> Chord::GetNextNote() {
    const int count = static_cast<int>(notes.size());
    if (count == 0) return nullptr;
    // The index is a public field, so a value outside the list restarts at the first note.
    if (currentIndex < 0 || currentIndex >= count) currentIndex = 0;
    std::shared_ptr<Sound> note = notes[static_cast<size_t>(currentIndex)];
    currentIndex = (currentIndex + 1) % count;
    return note;
}

void Chord::Reflect(engine::TypeBuilder& t) {
    t.Field("notes", &Chord::notes);
    t.Operation("GetNextNote", &Chord::GetNextNoteOperation);
    t.Operation("ResetIndex", &Chord::ResetIndex);
}
