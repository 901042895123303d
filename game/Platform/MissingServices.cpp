/*
 * Provides a do-nothing implementation for each service kind here but the logger, which gets a
 * LoggerNative, and hands out references to them. Each request builds its object on first use as a
 * function-local static and returns that same object from then on, so callers share it and must
 * not delete it. Except for the logger, a request first reports the asker's name and the missing
 * kind.
 */
#include "Platform/MissingServices.h"

#include "Platform/CloudStoreRefusing.h"
#include "Platform/LoggerNative.h"
#include "engine/core/Log.h"

namespace Platform {

namespace {

void Report(const std::string& who, const char* kind) {
    engine::Debug::LogError(who + ": no " + kind + " is configured");
}

class NoFileManager final : public IFileManager {
public:
    std::string Name() const override { return "None"; }
    bool Exists(const std::string&) override { return false; }
    // The empty optional tells the caller that the read failed; an empty string would pass for a
    // file without text.
    std::optional<std::string> Read(const std::string& path) override {
        engine::Debug::LogWarning("Load Game: no file manager is configured to read '" + path +
                                  "'");
        return std::nullopt;
    }
    void Write(const std::string& path, const std::string&) override {
        engine::Debug::LogWarning("Save Game: no file manager is configured to write '" + path +
                                  "'");
    }
    // Silent, in keeping with Exists: there is never a file to delete.
    void Delete(const std::string&) override {}
};

class NoCloudStore final : public CloudStoreRefusing {
protected:
    const char* Refusal() const override { return "No cloud store is configured"; }
};

class NoLocale final : public ILocale {
public:
    std::string Name() const override { return "None"; }
    Language GetLanguage() override { return Language::en_US; }
};

class NoInitializer final : public IInitializer {
public:
    std::string Name() const override { return "None"; }
    engine::Routine Initialize() override { co_return; }
    // The result is a reference, so the function object must outlive the call, hence the static.
    // It holds an empty lambda, not an empty std::function, which would throw when called.
    const std::function<void()>& DebugGUI() const override {
        static const std::function<void()> nothing = [] {};
        return nothing;
    }
};

}  // namespace

ILogger& MissingLogger() {
    static LoggerNative logger;
    return logger;
}

IFileManager& MissingFileManager(const std::string& who) {
    // Stands outside the static's initialization, so every request is reported, not just the
    // first.
    Report(who, "file manager");
    static NoFileManager manager;
    return manager;
}

ICloudStore& MissingCloudStore(const std::string& who) {
    Report(who, "cloud store");
    static NoCloudStore store;
    return store;
}

ILocale& MissingLocale(const std::string& who) {
    Report(who, "locale");
    static NoLocale locale;
    return locale;
}

IInitializer& MissingInitializer(const std::string& who) {
    Report(who, "initializer");
    static NoInitializer initializer;
    return initializer;
}

}  // namespace Platform
