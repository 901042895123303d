#pragma once
// Something on a sound player's object that shows its notes (the note flash, a layer above the
// sounds): told of every scheduled play with the note's DSP instant.

class NoteVisual {
public:
    NoteVisual(const NoteVisual&) = delete;
    NoteVisual& operator=(const NoteVisual&) = delete;

    virtual void Schedule(double clock) = 0;

protected:
    NoteVisual() = default;
    ~NoteVisual() = default;
};
