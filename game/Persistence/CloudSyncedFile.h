#pragma once
// A saved-data file that is also kept in the cloud store. Every local save is followed by a
// sync: download the cloud copy, merge it in (saving locally if that changed anything),
// merge this into the cloud copy and upload it if that changed anything.
//
// Making one does not read its file; the first sync does. So that a save can never write
// older progress over stored progress (defaults before the first sync, or what another game
// process on the same folder saved since), every save folds the stored file in by the data's
// own merge rule before writing.

#include <functional>
#include <memory>

#include "Persistence/IMergableData.h"
#include "Persistence/SavedData.h"
#include "Platform/ICloudFile.h"
#include "Platform/Locator.h"
#include "Platform/TextEncoding.h"

template <class T>
class CloudSyncedFile : public SavedData, public Platform::ICloudFile, public IMergableData<T> {
public:
    explicit CloudSyncedFile(std::string path) : savePath(std::move(path)) {}

    std::string SavePath() const override { return savePath; }
    std::string Serialized() const override { return Serialize(); }
    void SetSerialized(const std::string& text) override { Deserialize(text); }
    engine::Bytes Binary() const override { return Platform::EncodeText(Encoder(), Serialize()); }
    void SetBinary(const engine::Bytes& bytes) override {
        Deserialize(Platform::DecodeText(Encoder(), bytes));
    }
    virtual Platform::TextEncoding Encoder() const { return Platform::TextEncoding::Utf16LE; }

    bool Load() override {
        _hasLoaded = true;
        return SavedData::Load();
    }

    // The local save, then a sync without a completion callback. The stored file is folded in
    // first by the data's own merge rule, every time: another game process on the same data
    // folder may have saved more progress since, and the last writer must not undo it.
    void Save() override {
        _hasLoaded = true;
        T stored;
        if (stored.Load()) this->Merge(stored);
        SavedData::Save();
        Sync(nullptr);
    }

    // Ends by calling `syncComplete` (may be null) once, on success and failure alike.
    void Sync(std::function<void()> syncComplete);

    bool IsSyncing() const { return _syncs > 0; }
    bool HasLoaded() const { return _hasLoaded; }

protected:
    // Loads the file once, before a change that will be saved.
    void EnsureLoaded() {
        if (!_hasLoaded) Load();
    }

private:
    std::string savePath;
    int _syncs = 0;  // a sync may start while another runs; each ends on its own
    bool _hasLoaded = false;
    // Callbacks from a store that answers late must not reach an object that is gone.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

template <class T>
void CloudSyncedFile<T>::Sync(std::function<void()> syncComplete) {
    // Once loaded, what is in memory is the newest: a save that failed (a full or read-only
    // disk) must not fall back to the older file; the next save tries again.
    if (!_hasLoaded) Load();
    ++_syncs;
    auto cloudCopy = std::make_shared<T>();
    std::weak_ptr<int> alive = _alive;
    auto ended = std::make_shared<bool>(false);
    // A store also calls the error callback when a success callback fails: end only once.
    auto end = [this, alive, ended, syncComplete] {
        if (*ended || alive.expired()) return;
        *ended = true;
        --_syncs;
        if (syncComplete) syncComplete();
    };
    auto onError = [end](const std::string&) { end(); };
    auto onLoaded = [this, alive, cloudCopy, end, onError] {
        if (alive.expired()) return;
        if (this->Merge(*cloudCopy)) SavedData::Save();
        if (cloudCopy->Merge(static_cast<const T&>(*this))) {
            Platform::Locator::Cloud().UploadData(
                *cloudCopy, [end, cloudCopy] { end(); }, onError);
        } else {
            end();
        }
    };
    Platform::Locator::Cloud().DownloadData(*cloudCopy, onLoaded, onError);
}
