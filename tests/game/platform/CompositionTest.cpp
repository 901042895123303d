// Platform choice, forwarding, name composition and the locator's instance role.

#include "Platform/CloudStoreDecorator.h"
#include "Platform/CloudStoreLocal.h"
#include "Platform/CloudStoreNull.h"
#include "Platform/CloudStorePlatform.h"
#include "Platform/CloudStorePreviewable.h"
#include "Platform/FileManagerDecorator.h"
#include "Platform/FileManagerPreviewable.h"
#include "Platform/LoggerNull.h"
#include "Platform/LoggerPlatform.h"
#include "Platform/Native/FileManagerNativeBinary.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "Platform/iOS/CloudStoreIOS.h"
#include "ServiceFixture.h"

using namespace Platform;
using engine::RuntimePlatform;
using platformtest::RecordingLogger;
using platformtest::ServiceTest;

namespace {

// Checks how wrapper services choose and forward to the service behind them, how their names nest,
// and which locator answers for the game. The platform tests run from a table: the fixture starts
// the engine on the row's platform, the test fills the logger slots and calls OnAfterLoad, and the
// choice is then read from the name and from a forwarded warning. The other tests assemble
// services by hand and judge them by names, recorded lines, engine log entries and files in the
// data folder. Locators share one static instance, so the order in which they are made, disabled
// and enabled decides the outcome.
struct ChoiceCase {
    const char* name;
    RuntimePlatform platform;
    bool editorSet, androidSet, iosSet;
    const char* chosen;  // the name of the chosen logger's tag
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

// Each slot holds a recording logger named after its slot, so the choice shows in Name.
class NamedLogger : public RecordingLogger {
public:
    explicit NamedLogger(std::string n) : _n(std::move(n)) {}
    std::string Name() const override { return _n; }

private:
    std::string _n;
};

// The fallback rows leave just the running platform's own slot empty and fill the others. This
// shows that a missing entry leads to the general slot and never to another platform's.
const ChoiceCase CHOICES[] = {
    {"EditorTakesEditor", RuntimePlatform::Editor, true, true, true, "editor"},
    {"IPhoneTakesIOS", RuntimePlatform::IPhonePlayer, true, true, true, "iOS"},
    {"AndroidTakesAndroid", RuntimePlatform::Android, true, true, true, "android"},
    {"DesktopTakesGeneralEvenWithOthersSet", RuntimePlatform::Other, true, true, true, "general"},
    {"AndroidWithoutEntryFallsBack", RuntimePlatform::Android, true, false, true, "general"},
    {"EditorWithoutEntryFallsBack", RuntimePlatform::Editor, false, true, true, "general"},
    {"IPhoneWithoutEntryFallsBack", RuntimePlatform::IPhonePlayer, true, true, false, "general"},
};

class PlatformChoice : public ServiceTest, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    // Replaces the base SetUp instead of extending it, because the engine has to start on the
    // row's platform before any logger makes its choice.
    void SetUp() override { StartOn(GetParam().platform); }
};

TEST_P(PlatformChoice, TakesTheRunningPlatformsSlotOrGeneral) {
    const ChoiceCase& c = GetParam();
    auto general = std::make_shared<NamedLogger>("general");
    auto chosen = std::make_shared<NamedLogger>(c.chosen);
    LoggerPlatform logger;
    logger.general.Assign(general);
    if (c.editorSet) logger.editor.Assign(std::make_shared<NamedLogger>("editor"));
    if (c.androidSet) logger.android.Assign(std::make_shared<NamedLogger>("android"));
    if (c.iosSet) logger.iOS.Assign(std::make_shared<NamedLogger>("iOS"));
    // The logger is built by hand here, so the test makes this call itself, once the slots are
    // filled.
    logger.OnAfterLoad();

    EXPECT_EQ(logger.Name(), std::string("Platform<") + c.chosen + ">");
    // The call must reach the chosen logger as a warning with its argument filled in: "x={0}" with
    // 5 is recorded as "x=5".
    logger.LogWarnFormat("x={0}", {5});
    auto* target = dynamic_cast<RecordingLogger*>(logger.Chosen().Service());
    // Stops the test if the chosen service is not a recording logger, since the next line reads
    // through the pointer.
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->lines, (std::vector<platformtest::Line>{{"Warning", "x=5"}}));
}

INSTANTIATE_TEST_SUITE_P(Platforms, PlatformChoice, ::testing::ValuesIn(CHOICES),
                         [](const auto& p) { return std::string(p.param.name); });

using CompositionTest = ServiceTest;

// Builds the chain from the inside out. Each wrapper puts its own word around the name of what it
// holds, so the final name shows the whole nesting.
TEST_F(CompositionTest, NamesComposeThroughEveryLayer) {
    auto local = std::make_shared<CloudStoreLocal>();
    auto platform = std::make_shared<CloudStorePlatform>();
    platform->general.Assign(local);
    platform->OnAfterLoad();
    auto full = std::make_shared<CloudStorePreviewable>();
    full->fullgameService.Assign(platform);
    auto decorator = std::make_shared<CloudStoreDecorator>();
    decorator->wrapped.Assign(full);

    EXPECT_EQ(local->Name(), "CloudStoreLocal");
    EXPECT_EQ(platform->Name(), "Platform<CloudStoreLocal>");
    EXPECT_EQ(full->Name(), "Full<Platform<CloudStoreLocal>>");
    EXPECT_EQ(decorator->Name(), "Decorator<Full<Platform<CloudStoreLocal>>>");

    // The decorator is tagged with the name of what it wraps, not the concrete class.
    auto logger = std::make_shared<RecordingLogger>();
    // The decorator writes through the locator's logger, so the recording logger has to be in
    // place before the first request.
    MakeLocator(std::make_shared<Native::FileManagerNativeText>(), decorator, logger);
    decorator->Initialize(nullptr, nullptr);
    ASSERT_FALSE(logger->lines.empty());
    EXPECT_EQ(logger->lines[0].text, "[Full<Platform<CloudStoreLocal>>] Initialize");
}

TEST_F(CompositionTest, PreviewableAlwaysUsesTheFullGameService) {
    auto preview = std::make_shared<Native::FileManagerNativeText>();
    auto fullgame = std::make_shared<Native::FileManagerNativeBinary>();
    FileManagerPreviewable files;
    files.previewService.Assign(preview);
    files.fullgameService.Assign(fullgame);
    files.Write("f.dat", "abc");
    // The three bytes of "abc" follow a four-byte length of 3, seven bytes in all. That length in
    // front shows that the binary manager in the full game slot did the writing, although the
    // preview slot was filled too.
    EXPECT_EQ(ReadBytes(InData("f.dat")), std::string("\x03\0\0\0abc", 7));
    EXPECT_EQ(files.Name(), "Full<FileManagerNativeBinary>");
}

TEST_F(CompositionTest, SlotOfTheWrongKindHasNoServiceAndFailsSafely) {
    // A logger is put where a file manager belongs. The slot keeps the object, so it is valid and
    // knows its type, but it yields null as a service.
    SerializedFileManager slot(std::make_shared<LoggerNull>());
    EXPECT_TRUE(slot.IsValid());
    EXPECT_EQ(slot.Service(), nullptr);
    EXPECT_EQ(slot.Type(), &LoggerNull::StaticType());

    FileManagerPreviewable files;
    files.fullgameService = slot;
    // With no usable service behind it, the write creates no file and leaves a warning, and the
    // read returns an empty optional. Neither call may crash.
    files.Write("f.dat", "abc");
    EXPECT_FALSE(std::filesystem::exists(InData("f.dat")));
    EXPECT_TRUE(EngineLogHas("Warning", "Save Game: "));
    EXPECT_EQ(files.Read("f.dat"), std::nullopt);
}

TEST_F(CompositionTest, LocatorHandsOverOnlyAfterTheHolderIsDisabled) {
    auto first = std::make_shared<Native::FileManagerNativeText>();
    auto second = std::make_shared<Native::FileManagerNativeBinary>();
    Locator& a = MakeLocator(first);
    // Made while the first locator holds the role, so it does not take over, and the static
    // accessors keep answering from the first.
    Locator& b = MakeLocator(second);
    EXPECT_EQ(Locator::Instance(), &a);
    EXPECT_EQ(&Locator::File(), first.get());

    a.SetEnabled(false);
    EXPECT_EQ(Locator::Instance(), nullptr);  // the second one does not step in by itself
    // Being enabled is the moment a locator can claim the free role. The second one is already
    // enabled, so it has to be switched off and on again.
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_EQ(Locator::Instance(), &b);
    EXPECT_EQ(&Locator::File(), second.get());
}

TEST_F(CompositionTest, NoLocatorMeetsSafeServicesAndAnError) {
    // The test means nothing if a locator is still active, so it stops here in that case.
    ASSERT_EQ(Locator::Instance(), nullptr);
    Locator::File().Write("x.dat", "abc");
    EXPECT_FALSE(std::filesystem::exists(InData("x.dat")));
    EXPECT_TRUE(EngineLogHas("Error", "Locator (no active instance): no file manager"));
    // Starts empty, so a text in it afterwards proves that the error callback ran and was given a
    // message.
    std::string error;
    Locator::Cloud().Initialize(nullptr, [&](const std::string& e) { error = e; });
    EXPECT_FALSE(error.empty());
}

}  // namespace
