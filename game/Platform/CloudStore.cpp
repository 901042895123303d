/*
 * Runs the store's three operations, initialize, download and upload, through one path. Run calls
 * the operation's Try method, then either its success procedure or the error callback, and turns
 * anything thrown into a callback as well. Exceptions therefore do not leave Run, and callers
 * learn the outcome only from their callbacks.
 */
#include "Platform/CloudStore.h"

#include "Platform/CloudStoreNull.h"
#include "Platform/Exception.h"
#include "Platform/iOS/CloudStoreIOS.h"
#include "engine/core/Log.h"

namespace Platform {

namespace {
// Callers may pass an empty callback; invoking an empty std::function would throw.
void Call(const Action& a) {
    if (a) a();
}
void Call(const ErrorAction& a, const std::string& error) {
    if (a) a(error);
}
}  // namespace

std::string CloudStore::GetErrorString(const std::string& context, const std::exception& ex) {
    return engine::Format("{0} Error ({1}): {2}", context, ExceptionClassName(ex), ex.what());
}

void CloudStore::AssertConnection() {
    // Thrown inside an attempt, this reaches the caller through Run's handler like any other
    // failure.
    if (!IsOnline()) throw Exception("CloudStore is offline");
}

template <class Try, class Succeed>
void CloudStore::Run(const char* context, Try&& attempt, Succeed&& succeed,
                     const Action& onComplete, const ErrorAction& onError) {
    try {
        std::string error;
        // False is an ordinary failure whose text goes to onError as it is. The success step is
        // also inside the try, so a completion callback that throws can be followed by onError, or
        // by a second onComplete; callers that must finish once need their own guard, as
        // CloudSyncedFile::Sync has.
        if (attempt(error))
            succeed();
        else
            Call(onError, error);
    } catch (const std::exception& ex) {
        HandleException(context, ex, onComplete, onError);
    } catch (...) {
        HandleException(context, Exception("unknown failure"), onComplete, onError);
    }
}

void CloudStore::Initialize(Action onComplete, ErrorAction onError) {
    // The lambdas capture by reference, which holds because Run calls them before it returns.
    Run(
        "Initialize", [&](std::string& e) { return TryInitialize(e); },
        [&] { InitializeSuccessProcedure(onComplete, onError); }, onComplete, onError);
}

void CloudStore::DownloadData(ICloudFile& syncedData, Action onLoaded, ErrorAction onError) {
    Run(
        "DownloadData", [&](std::string& e) { return TryDownloadData(syncedData, e); },
        [&] { DownloadSuccessProcedure(syncedData, onLoaded, onError); }, onLoaded, onError);
}

void CloudStore::UploadData(ICloudFile& syncedData, Action onComplete, ErrorAction onError) {
    Run(
        "UploadData", [&](std::string& e) { return TryUploadData(syncedData, e); },
        [&] { UploadSuccessProcedure(syncedData, onComplete, onError); }, onComplete, onError);
}

void CloudStore::InitializeSuccessProcedure(const Action& onComplete, const ErrorAction&) {
    Call(onComplete);
}
void CloudStore::DownloadSuccessProcedure(ICloudFile&, const Action& onComplete,
                                          const ErrorAction&) {
    Call(onComplete);
}
void CloudStore::UploadSuccessProcedure(ICloudFile&, const Action& onComplete, const ErrorAction&) {
    Call(onComplete);
}

void CloudStore::HandleException(const std::string& context, const std::exception& ex,
                                 const Action& onComplete, const ErrorAction& onError) {
    // A callback that fails here has nowhere left to report to; it must not escape the store.
    try {
        // The one-argument overload decides: true means the exception was dealt with and the
        // operation counts as complete, false reports it with its context and class name.
        if (HandleException(ex))
            Call(onComplete);
        else
            Call(onError, GetErrorString(context, ex));
    } catch (const std::exception& again) {
        engine::Debug::LogException(again);
    } catch (...) {
        engine::Debug::LogError(context + ": a cloud store callback failed");
    }
}

}  // namespace Platform

namespace Platform {
RONDO_REGISTER(CloudStoreNull);
}  // namespace Platform

namespace Platform::iOS {
RONDO_REGISTER(CloudStoreIOS);
}  // namespace Platform::iOS
