/*
 * Sends each request on to the wrapped store with two new callbacks, which log the outcome and
 * then call the caller's own if there is one. These callbacks hold `this`, and the download one
 * also holds the file by reference, so the decorator and that file must outlive the answer.
 */
#include "Platform/CloudStoreDecorator.h"

#include "Platform/MissingServices.h"

namespace Platform {

RONDO_REGISTER(CloudStoreDecorator);

namespace {
const char* SUCCEEDED = "{0} succeeded";
}

ICloudStore& CloudStoreDecorator::Target() const {
    return wrapped.ServiceOr(MissingCloudStore, TypeName());
}

// Keeps `operation` as a bare pointer until the failure arrives, so it must be a string literal,
// as it is in the callers here.
ErrorAction CloudStoreDecorator::Failed(const char* operation, ErrorAction onError) {
    return [this, operation, onError = std::move(onError)](const std::string& error) {
        LogErrorFormat("{0} failed: {1}", {operation, error});
        if (onError) onError(error);
    };
}

void CloudStoreDecorator::Initialize(Action onComplete, ErrorAction onError) {
    Log("Initialize");
    Target().Initialize(
        [this, onComplete = std::move(onComplete)] {
            LogFormat(SUCCEEDED, {"Initialize"});
            if (onComplete) onComplete();
        },
        Failed("Initialize", std::move(onError)));
}

void CloudStoreDecorator::DownloadData(ICloudFile& syncedData, Action onLoaded,
                                       ErrorAction onError) {
    LogFormat("DownloadData '{0}'", {syncedData.SavePath()});
    Target().DownloadData(
        syncedData,
        [this, &syncedData, onLoaded = std::move(onLoaded)] {
            LogFormat(SUCCEEDED, {"DownloadData"});
            // Logged only once the store has answered, since before that the file still holds its
            // old text.
            LogContents(syncedData.Serialized());
            if (onLoaded) onLoaded();
        },
        Failed("DownloadData", std::move(onError)));
}

void CloudStoreDecorator::UploadData(ICloudFile& syncedData, Action onComplete,
                                     ErrorAction onError) {
    LogFormat("UploadData '{0}'", {syncedData.SavePath()});
    // Logged ahead of the request, so the contents appear in the log even when the upload fails.
    LogContents(syncedData.Serialized());
    Target().UploadData(
        syncedData,
        [this, onComplete = std::move(onComplete)] {
            LogFormat(SUCCEEDED, {"UploadData"});
            if (onComplete) onComplete();
        },
        Failed("UploadData", std::move(onError)));
}

}  // namespace Platform
