// The three stores' answers and error texts, the callback contract, and the decorator.

#include "Platform/CloudStoreDecorator.h"
#include "Platform/CloudStoreLocal.h"
#include "Platform/CloudStoreNull.h"
#include "Platform/Native/FileManagerNativeBinary.h"
#include "Platform/iOS/CloudStoreIOS.h"
#include "ServiceFixture.h"

using namespace Platform;
using platformtest::Line;
using platformtest::RecordingLogger;
using platformtest::ServiceTest;

namespace {

// A file object whose content is a plain text.
class TextFile : public ICloudFile {
public:
    std::string text = "defaults";
    std::string SavePath() const override { return "Progression.dat"; }
    std::string Serialized() const override { return text; }
    void SetSerialized(const std::string& t) override { text = t; }
    engine::Bytes Binary() const override { return engine::Bytes(text.begin(), text.end()); }
    void SetBinary(const engine::Bytes& b) override { text.assign(b.begin(), b.end()); }
};

// What one request answered.
struct Answer {
    // Requests that share one Answer add up here, so a test can check totals over several calls as
    // well as one call's outcome.
    int successes = 0;
    std::vector<std::string> errors;
    // The returned lambda keeps a pointer to this Answer, so the Answer has to live until the
    // store has called back or dropped the callback. Error() has the same requirement.
    Action Success() {
        return [this] { ++successes; };
    }
    ErrorAction Error() {
        return [this](const std::string& e) { errors.push_back(e); };
    }
};

// Sets up a locator with the binary file manager, the recording logger and no cloud store. Each
// test makes its own store and calls it directly, so the locator supplies only the file access and
// logging around it.
class CloudStoreTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        MakeLocator(std::make_shared<Native::FileManagerNativeBinary>(), nullptr, logger);
    }
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    TextFile file;
};

// One store goes through a whole life: initialize, download with nothing stored, upload, then
// download again. Each request has its own Answer, so a missing or doubled callback can be traced
// to its step.
TEST_F(CloudStoreTest, LocalStoreWithoutACopyLeavesTheFileThenUploadCreatesIt) {
    CloudStoreLocal store;
    EXPECT_TRUE(store.IsOnline());
    Answer init, down, up, again;
    store.Initialize(init.Success(), init.Error());
    EXPECT_EQ(store.RootPath(), InData("CloudStoreLocal"));
    EXPECT_TRUE(std::filesystem::is_directory(store.RootPath()));

    // Nothing has been uploaded yet. That counts as success, not as an error, and the file object
    // keeps the text it had.
    store.DownloadData(file, down.Success(), down.Error());
    EXPECT_EQ(file.text, "defaults");

    file.text = "{\"levelUnlocked\": 3}";
    // The uploaded text is 20 bytes long, which is the 0x14 in the four-byte little-endian length
    // expected in front of it. The explicit length of 4 in the expected string keeps its zero
    // bytes, which would otherwise end the literal after one character.
    store.UploadData(file, up.Success(), up.Error());
    // The copy goes through the configured file manager: binary framing.
    EXPECT_EQ(ReadBytes(InData("CloudStoreLocal/Progression.dat")),
              std::string("\x14\0\0\0", 4) + file.text);

    // Overwriting the text first means the next check can pass only if the download really puts
    // the stored copy back.
    file.text = "changed";
    store.DownloadData(file, again.Success(), again.Error());
    EXPECT_EQ(file.text, "{\"levelUnlocked\": 3}");
    // Every request must answer exactly once, through the success callback alone.
    for (Answer* a : {&init, &down, &up, &again}) {
        EXPECT_EQ(a->successes, 1);
        EXPECT_TRUE(a->errors.empty());
    }
}

TEST_F(CloudStoreTest, OfflineLocalStoreFailsEveryRequestAfterMakingItsFolder) {
    CloudStoreLocal store;
    // Set before Initialize, so all three requests meet the offline state. Initialize still makes
    // the folder before it reports failure.
    store.simulateOffline = true;
    Answer init, down, up;
    store.Initialize(init.Success(), init.Error());
    store.DownloadData(file, down.Success(), down.Error());
    store.UploadData(file, up.Success(), up.Error());
    EXPECT_TRUE(std::filesystem::is_directory(InData("CloudStoreLocal")));
    // The error text is built from the request's name, the exception's type in brackets and its
    // message, so the three answers differ only in their first word.
    EXPECT_EQ(init.errors,
              std::vector<std::string>{"Initialize Error (Exception): CloudStore is offline"});
    EXPECT_EQ(down.errors,
              std::vector<std::string>{"DownloadData Error (Exception): CloudStore is offline"});
    EXPECT_EQ(up.errors,
              std::vector<std::string>{"UploadData Error (Exception): CloudStore is offline"});
    // The counters only ever go up, so a sum of zero proves that no request reported success.
    EXPECT_EQ(init.successes + down.successes + up.successes, 0);
    EXPECT_FALSE(std::filesystem::exists(InData("CloudStoreLocal/Progression.dat")));
}

TEST_F(CloudStoreTest, LocalCopyThatCannotBeReadIsADownloadError) {
    CloudStoreLocal store;
    store.Initialize(nullptr, nullptr);
    // Two bytes are too short to hold even the four-byte length that starts a stored copy, so the
    // read has to fail. A damaged copy is thus told apart from a missing one, which counts as
    // success.
    WriteBytes(InData("CloudStoreLocal/Progression.dat"), "\x01\x02");
    Answer down;
    store.DownloadData(file, down.Success(), down.Error());
    EXPECT_EQ(down.successes, 0);
    ASSERT_EQ(down.errors.size(), 1u);
    EXPECT_NE(down.errors[0].find("cannot be read"), std::string::npos);
    // A failed download must leave the file object as it was, so the player's current data is not
    // replaced by a broken copy.
    EXPECT_EQ(file.text, "defaults");
}

TEST_F(CloudStoreTest, LocalStoreBeforeInitializeAndWithAPathOutsideItFail) {
    CloudStoreLocal store;
    Answer early;
    // Called before Initialize on purpose: the request must answer with an error through the
    // callback instead of letting an exception out.
    store.DownloadData(file, early.Success(), early.Error());
    ASSERT_EQ(early.errors.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The message after the prefix is left open.
    EXPECT_EQ(early.errors[0].rfind("DownloadData Error (Exception): ", 0), 0u);

    // Only the path differs from TextFile. Taken from inside the store's folder, it would name
    // Settings.dat in the data folder one level up, which is the file checked for at the end.
    class Escaping : public TextFile {
        std::string SavePath() const override { return "../Settings.dat"; }
    } escaping;
    store.Initialize(nullptr, nullptr);
    Answer up;
    store.UploadData(escaping, up.Success(), up.Error());
    EXPECT_EQ(up.errors.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(InData("Settings.dat")));
}

// All three requests share one Answer, so three successes and no errors mean one success each. The
// download reports success too, yet the text stays at its default.
TEST_F(CloudStoreTest, NullStoreSucceedsAndTouchesNothing) {
    CloudStoreNull store;
    EXPECT_TRUE(store.IsOnline());
    Answer a;
    store.Initialize(a.Success(), a.Error());
    store.DownloadData(file, a.Success(), a.Error());
    store.UploadData(file, a.Success(), a.Error());
    EXPECT_EQ(a.successes, 3);
    EXPECT_TRUE(a.errors.empty());
    EXPECT_EQ(file.text, "defaults");
}

// These errors come without the "Error (type):" wrapping that the local store puts around its
// messages, so the text is compared in full and in call order.
TEST_F(CloudStoreTest, IPhoneStoreRefusesWithTheBareText) {
    iOS::CloudStoreIOS store;
    EXPECT_FALSE(store.IsOnline());
    Answer a;
    store.Initialize(a.Success(), a.Error());
    store.DownloadData(file, a.Success(), a.Error());
    store.UploadData(file, a.Success(), a.Error());
    EXPECT_EQ(a.successes, 0);
    EXPECT_EQ(a.errors,
              (std::vector<std::string>{"Wrong Platform", "Wrong Platform", "Wrong Platform"}));
}

// The success callback runs inside the store's error handling, so one request can reach both
// callbacks. The counter goes up before the throw, which is why one success and one error are
// expected together.
TEST_F(CloudStoreTest, ThrowingSuccessCallbackAlsoCallsTheErrorCallback) {
    CloudStoreNull store;
    Answer a;
    store.Initialize(
        [&] {
            ++a.successes;
            throw std::runtime_error("handler broke");
        },
        a.Error());
    EXPECT_EQ(a.successes, 1);
    EXPECT_EQ(a.errors,
              std::vector<std::string>{"Initialize Error (runtime_error): handler broke"});

    // An error callback that throws as well stays inside the store.
    EXPECT_NO_THROW(store.UploadData(
        file, [] { throw std::runtime_error("a"); },
        [](const std::string&) { throw std::runtime_error("b"); }));
    // The exception from the error callback has no further callback to go to, so it is looked for
    // in the engine log.
    EXPECT_TRUE(EngineLogHas("Exception", ""));
}

// One run of the decorator test: the settings to apply and the log lines expected in order. The
// lines are written without the tag, which the test puts in front of each.
struct DecoratedCase {
    const char* name;
    bool offline;
    bool logFileContents;
    std::vector<Line> lines;
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as the case
// type. Failures then show the case name instead of raw bytes.
void PrintTo(const DecoratedCase& c, std::ostream* os) {
    *os << c.name;
}

const char* TAG = "[CloudStoreLocal] ";
// With contents on, the upload logs the text before its success line, while the download logs it
// afterwards, since only then does the file hold the fetched text. Offline, each request line is
// followed by an error line that wraps the store's own message.
const DecoratedCase DECORATED[] = {
    {"Online",
     false,
     false,
     {{"Log", "Initialize"},
      {"Log", "Initialize succeeded"},
      {"Log", "UploadData 'Progression.dat'"},
      {"Log", "UploadData succeeded"},
      {"Log", "DownloadData 'Progression.dat'"},
      {"Log", "DownloadData succeeded"}}},
    {"OnlineWithContents",
     false,
     true,
     {{"Log", "Initialize"},
      {"Log", "Initialize succeeded"},
      {"Log", "UploadData 'Progression.dat'"},
      {"Log", "FileContent:\n==========\nuploaded\n=========="},
      {"Log", "UploadData succeeded"},
      {"Log", "DownloadData 'Progression.dat'"},
      {"Log", "DownloadData succeeded"},
      {"Log", "FileContent:\n==========\nuploaded\n=========="}}},
    {"Offline",
     true,
     false,
     {{"Log", "Initialize"},
      {"Error", "Initialize failed: Initialize Error (Exception): CloudStore is offline"},
      {"Log", "UploadData 'Progression.dat'"},
      {"Error", "UploadData failed: UploadData Error (Exception): CloudStore is offline"},
      {"Log", "DownloadData 'Progression.dat'"},
      {"Error", "DownloadData failed: DownloadData Error (Exception): CloudStore is offline"}}},
};

class CloudDecorator : public CloudStoreTest,
                       public ::testing::WithParamInterface<DecoratedCase> {};

TEST_P(CloudDecorator, LogsRequestsAndPassesTheAnswersOn) {
    auto local = std::make_shared<CloudStoreLocal>();
    local->simulateOffline = GetParam().offline;
    CloudStoreDecorator store;
    store.wrapped.Assign(local);
    store.logFileContents = GetParam().logFileContents;
    Answer a;
    store.Initialize(a.Success(), a.Error());
    file.text = "uploaded";
    store.UploadData(file, a.Success(), a.Error());
    // The text is changed between the two requests, so the "uploaded" expected in the download's
    // log line must have come from the stored copy.
    file.text = "local";
    store.DownloadData(file, a.Success(), a.Error());

    std::vector<Line> expected;
    for (auto& l : GetParam().lines) expected.push_back({l.kind, TAG + l.text});
    // Compares the whole list, so an extra, missing or reordered line fails as well as a wrong
    // text.
    EXPECT_EQ(logger->lines, expected);
    EXPECT_EQ(a.successes, GetParam().offline ? 0 : 3);
    EXPECT_EQ(a.errors.size(), GetParam().offline ? 3u : 0u);
    if (GetParam().offline) {
        // The caller gets the wrapped store's message unchanged; the "Initialize failed: " in
        // front of it appears only in the log.
        EXPECT_EQ(a.errors[0], "Initialize Error (Exception): CloudStore is offline");
    }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, CloudDecorator, ::testing::ValuesIn(DECORATED),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
