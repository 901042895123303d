#pragma once
// A saved-data file named after its class ("Settings.dat"), in compact JSON, that is loaded
// as soon as an object is made, or written with its defaults when no readable file exists.
// T is the derived class; its constructor ends with LoadOrCreate().

#include "Persistence/SavedData.h"

template <class T>
class SingletonFile : public SavedData {
public:
    std::string SavePath() const override { return ClassName(typeid(T)) + ".dat"; }
    bool SerializeFormatted() const override { return false; }

protected:
    // Defaults, then the file; a missing or unreadable file is replaced by the defaults.
    void LoadOrCreate() {
        Initialize();
        if (!Load()) Save();
    }
};
