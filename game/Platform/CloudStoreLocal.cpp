#include "Platform/CloudStoreLocal.h"

#include <filesystem>

#include "Platform/DataFolder.h"
#include "Platform/Exception.h"
#include "Platform/FileManager.h"
#include "Platform/Locator.h"
#include "engine/core/Application.h"

namespace Platform {

RONDO_REGISTER(CloudStoreLocal);

namespace fs = std::filesystem;

void CloudStoreLocal::Reflect(engine::TypeBuilder& t) {
    t.Field("LocalStorePath", &CloudStoreLocal::LocalStorePath)
        .Field("simulateOffline", &CloudStoreLocal::simulateOffline);
}

bool CloudStoreLocal::TryInitialize(std::string&) {
    const std::string& data = engine::Application::persistentDataPath();
    _rootPath = FileManager::Combine(data, LocalStorePath);
    // Without a data folder the store is empty and keeps nothing; that was reported once.
    if (!DataFolderUsable(data)) {
        AssertConnection();
        return true;
    }
    fs::create_directories(_rootPath);  // throws on failure: reported as the error text
    AssertConnection();
    return true;
}

std::string CloudStoreLocal::CopyPath(const ICloudFile& syncedData) const {
    if (_rootPath.empty()) throw Exception("the store is not initialized");
    // The copy must stay inside the store's folder whatever the file calls itself.
    fs::path name(syncedData.SavePath());
    if (name.empty() || name.is_absolute() || name.lexically_normal().string().starts_with(".."))
        throw Exception("'" + syncedData.SavePath() + "' is not a file name inside the store");
    return FileManager::Combine(_rootPath, name.string());
}

bool CloudStoreLocal::TryDownloadData(ICloudFile& syncedData, std::string& error) {
    AssertConnection();
    std::string path = CopyPath(syncedData);
    IFileManager& files = Locator::File();
    if (!files.Exists(path)) return true;  // no copy yet: the file keeps what it holds
    std::optional<std::string> text = files.Read(path);
    if (!text) {
        error = "the cloud copy '" + path + "' cannot be read";
        return false;
    }
    syncedData.SetSerialized(*text);
    return true;
}

bool CloudStoreLocal::TryUploadData(ICloudFile& syncedData, std::string&) {
    AssertConnection();
    Locator::File().Write(CopyPath(syncedData), syncedData.Serialized());
    return true;
}

}  // namespace Platform
