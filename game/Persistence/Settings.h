#pragma once
// The player's settings: whether the sound is muted.

#include "Persistence/SingletonFile.h"

class Settings : public SingletonFile<Settings> {
public:
    Settings() { LoadOrCreate(); }

    bool Muted() const { return muted; }
    // Saves at once when the value changes; the same value writes nothing.
    void SetMuted(bool value);

    void Initialize() override { muted = false; }

protected:
    void WriteFields(OrderedJson& out) const override { out["muted"] = muted; }
    void ReadFields(const Json& in) override { ReadField(in, "muted", muted); }

private:
    bool muted = false;
};
