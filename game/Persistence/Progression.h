#pragma once
// The player's progress through the levels, kept locally and in the cloud store. The copy
// that has unlocked more levels wins a merge.

#include <cstdint>

#include "Persistence/CloudSyncedFile.h"

class Progression : public CloudSyncedFile<Progression> {
public:
    static constexpr const char* SAVE_PATH = "Progression.dat";

    Progression() : CloudSyncedFile(SAVE_PATH) { Initialize(); }

    int32_t LevelUnlocked() const { return levelUnlocked; }
    int32_t CurrentLevel() const { return currentLevel; }
    // Raises LevelUnlocked to at least `level` and saves, unless nothing would change.
    void SetCurrentLevel(int32_t level);

    // Takes the other's LevelUnlocked into both fields when it has unlocked more.
    bool Merge(const Progression& fromCloud) override;

    void Initialize() override {
        levelUnlocked = 0;
        currentLevel = 0;
    }

protected:
    void WriteFields(OrderedJson& out) const override;
    void ReadFields(const Json& in) override;

private:
    int32_t levelUnlocked = 0;
    int32_t currentLevel = 0;
};
