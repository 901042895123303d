// The file logger's file, the engine-log wrapper's routing, tagged loggers and the
// decorators' lines.

#include <regex>

#include "Platform/Exception.h"
#include "Platform/FileManagerDecorator.h"
#include "Platform/LoggerEngineWrapper.h"
#include "Platform/LoggerFile.h"
#include "Platform/LoggerNative.h"
#include "Platform/LoggerTagged.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "ServiceFixture.h"

using namespace Platform;
using platformtest::Line;
using platformtest::RecordingLogger;
using platformtest::ServiceTest;

namespace {

// getline drops the line ends, and a newline at the very end adds no extra entry. A file that
// can't be opened gives an empty list, so a missing log shows up as a wrong line count.
std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

using LoggerFileTest = ServiceTest;

// OnEnable opens the file, writes three header lines and then reports the path and a warning to
// the engine log. The default path is relative and lands in the data folder.
TEST_F(LoggerFileTest, StartsPlayerLogWithTheHeaderAndAnnouncesItself) {
    LoggerFile logger;
    // The header's time is read between these two: the clock may pass a second meanwhile.
    std::string before = engine::DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss").substr(0, 19);
    logger.OnEnable();
    std::string after = engine::DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss").substr(0, 19);
    ASSERT_TRUE(logger.IsOpen());
    EXPECT_EQ(logger.FullPath(), std::filesystem::absolute(InData("Player.log")).string());

    auto lines = FileLines(InData("Player.log"));
    // An ASSERT, since the lines are indexed below and a shorter list would be read past its end.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(40, '='));
    EXPECT_TRUE(std::regex_match(
        lines[1], std::regex(R"(\| Started logging: \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \|)")))
        << lines[1];
    // "| Started logging: " is 19 characters long and the time is another 19. With the closing "
    // |" that makes 40, the width of the rules above and below.
    std::string stamp = lines[1].substr(19, 19);
    EXPECT_TRUE(stamp == before || stamp == after)
        << stamp << " is neither " << before << " nor " << after;
    EXPECT_EQ(lines[2], std::string(40, '='));
    EXPECT_TRUE(EngineLogHas("Log", "Logging to '" + logger.FullPath() + "'"));
    EXPECT_TRUE(EngineLogHas("Warning", "LoggerFile active in non development setup!"));
}

// The plain calls leave braces alone, so "plain {0} stays" comes out as given, while the format
// calls fill them: 1.5 under f2 becomes "1.50". Neither assert's message reaches the file, whether
// its condition is true or false.
TEST_F(LoggerFileTest, EveryOperationWritesItsLineFormat) {
    LoggerFile logger;
    logger.path = "lines.log";
    logger.OnEnable();
    logger.Log("plain {0} stays");
    logger.LogFormat("n={0:f2}", {1.5});
    logger.LogWarn("careful");
    logger.LogWarnFormat("x={0}", {5});
    logger.LogError("broken");
    logger.LogErrorFormat("{0} of {1}", {1, 2});
    logger.LogException(Platform::Exception("bad thing"));
    logger.Assert(false, "never");
    logger.AssertFormat(true, "never {0}", {1});

    // The file is read while the logger still has it open, so each line must have reached the disk
    // by the time its call returns.
    auto lines = FileLines(InData("lines.log"));
    // Skips the three header lines, whose time changes from run to run.
    std::vector<std::string> body(lines.begin() + 3, lines.end());
    EXPECT_EQ(body, (std::vector<std::string>{"plain {0} stays", "n=1.50", "WARNING: careful",
                                              "WARNING: x=5", "ERROR: broken", "ERROR: 1 of 2",
                                              "ERROR: Exception: bad thing", ""}));
}

// The second OnEnable truncates the file: three lines are a header alone, with "first run" gone.
TEST_F(LoggerFileTest, EnablingAgainStartsANewFile) {
    LoggerFile logger;
    logger.OnEnable();
    logger.Log("first run");
    logger.OnEnable();
    EXPECT_EQ(FileLines(InData("Player.log")).size(), 3u);
}

// OnEnable does not throw when the file can't be made. It logs an error and the exception, still
// gives its usual warning, and leaves the logger closed, after which lines are dropped.
TEST_F(LoggerFileTest, UncreatableFileReportsAndDropsLines) {
    LoggerFile logger;
    logger.path = "missing-folder/Player.log";
    logger.OnEnable();
    EXPECT_FALSE(logger.IsOpen());
    EXPECT_TRUE(EngineLogHas("Error", "Could not create LoggerFile: std.system_error"));
    EXPECT_TRUE(EngineLogHas("Exception", ""));
    EXPECT_TRUE(EngineLogHas("Warning", "LoggerFile active in non development setup!"));
    logger.Log("dropped");  // must not crash
}

using WrapperTest = ServiceTest;

// OnEnable puts the wrapper in the place of the engine's log handler, so these calls go to the
// target. Assert has no counterpart and arrives as a plain Error. Exception lines in format form
// become Errors with a prefix, and an unknown type such as 42 falls back to Log with "LOG: ". Only
// LogException keeps the Exception kind.
TEST_F(WrapperTest, MapsEveryKindOfTheHandlerForm) {
    auto target = std::make_shared<RecordingLogger>();
    LoggerEngineWrapper wrapper;
    wrapper.logger.Assign(target);
    wrapper.OnEnable();

    engine::Debug::LogFormat(engine::LogType::Log, nullptr, "log {0}", {1});
    engine::Debug::LogFormat(engine::LogType::Warning, nullptr, "warn {0}", {2});
    engine::Debug::LogFormat(engine::LogType::Error, nullptr, "error {0}", {3});
    engine::Debug::LogFormat(engine::LogType::Assert, nullptr, "assert {0}", {4});
    engine::Debug::LogFormat(engine::LogType::Exception, nullptr, "thrown {0}", {5});
    engine::Debug::LogFormat(static_cast<engine::LogType>(42), nullptr, "odd {0}", {6});
    engine::Debug::LogException(Platform::Exception("boom"));

    EXPECT_EQ(target->lines, (std::vector<Line>{{"Log", "log 1"},
                                                {"Warning", "warn 2"},
                                                {"Error", "error 3"},
                                                {"Error", "assert 4"},
                                                {"Error", "EXCEPTION: thrown 5"},
                                                {"Log", "LOG: odd 6"},
                                                {"Exception", "boom"}}));
    EXPECT_TRUE(engineLog->texts.empty());  // nothing reached the engine's own sink
    wrapper.OnDisable();
    // Compares addresses: the very same default handler must be back, not just one that acts like
    // it.
    EXPECT_EQ(&engine::Debug::logHandler(), &engine::Debug::defaultLogHandler());
}

// This is the wrapper's second way in: lines announced through the event, which bring a stack
// trace, rather than calls to the handler. They are always laid out with the trace block, even
// when the trace is empty.
TEST_F(WrapperTest, EngineLinesArriveWithTheStackTraceFormat) {
    auto target = std::make_shared<RecordingLogger>();
    LoggerEngineWrapper wrapper;
    wrapper.logger.Assign(target);
    wrapper.OnEnable();
    engine::Debug::logMessageReceived().Invoke("native", "at Frame()\n",
                                               engine::LogType::Exception);
    engine::Debug::logMessageReceived().Invoke("quiet", "", engine::LogType::Warning);
    ASSERT_EQ(target->lines.size(), 2u);
    // No line break stands between {1} and the end mark, so the trace has to bring its own, as "at
    // Frame()\n" does. With an empty trace the two marks follow each other directly, as the second
    // line shows.
    EXPECT_EQ(target->formats[0],
              "EXCEPTION: {0}\n==== STACK TRACE BEGIN ====\n{1}===== STACK TRACE END =====\n");
    EXPECT_EQ(target->lines[0], (Line{"Error",
                                      "EXCEPTION: native\n==== STACK TRACE BEGIN ====\nat "
                                      "Frame()\n===== STACK TRACE END =====\n"}));
    EXPECT_EQ(
        target->lines[1],
        (Line{"Warning", "quiet\n==== STACK TRACE BEGIN ====\n===== STACK TRACE END =====\n"}));
}

// LoggerNative writes to the engine log, the very log the wrapper has taken over, so a line could
// be passed round without end. Finding the line exactly once shows that it is neither repeated nor
// lost.
TEST_F(WrapperTest, WrappingTheEngineLogItselfDoesNotLoop) {
    auto native = std::make_shared<LoggerNative>();
    {
        // The inner block ends the wrapper's life before the last check, while the target lives on
        // outside it.
        LoggerEngineWrapper wrapper;
        wrapper.logger.Assign(native);
        wrapper.OnEnable();
        engine::Debug::LogWarning("once");
        EXPECT_EQ(EngineLines("Warning"), (std::vector<Line>{{"Warning", "once"}}));
    }
    // Destroyed without being disabled: the engine's handler is back.
    EXPECT_EQ(&engine::Debug::logHandler(), &engine::Debug::defaultLogHandler());
}

using TaggedTest = ServiceTest;

TEST_F(TaggedTest, PrefixesAndReachesTheLocatorsLogger) {
    auto target = std::make_shared<RecordingLogger>();
    // The tagged loggers are never given the target; they find it through the locator, which
    // therefore has to exist before they write.
    MakeLocator(nullptr, nullptr, target);
    Native::FileManagerNativeText files;
    LoggerTagged tagged = LoggerTagged::FromService(files);
    EXPECT_EQ(tagged.Name(), "LoggerTagged<FileManagerNativeText>");
    // A format call turns "{{}}" into "{}", while the plain LogError below leaves its "{0}" as it
    // is. The tag goes in front in both cases.
    tagged.LogFormat("{0} braces {{}}", {1});
    tagged.LogError("plain {0}");
    // A tagged exception arrives as an Error line with the type and message in it, not as the
    // Exception kind.
    tagged.LogException(Platform::Exception("disk gone"));
    LoggerTagged::FromObject(files).Log("by class");
    EXPECT_EQ(target->lines,
              (std::vector<Line>{{"Log", "[FileManagerNativeText] 1 braces {}"},
                                 {"Error", "[FileManagerNativeText] plain {0}"},
                                 {"Error", "[FileManagerNativeText] Exception: disk gone"},
                                 {"Log", "[FileManagerNativeText] by class"}}));
    // Only format calls are kept in formats, so index 1 is the exception and not the plain error
    // before it. Type and message are passed as arguments, which keeps braces in a message from
    // being read as placeholders.
    EXPECT_EQ(target->formats[1], "[FileManagerNativeText] {0}: {1}");
}

// The expected lines of one fixed series of calls, with and without the file contents.
struct DecoratorCase {
    const char* name;
    bool logFileContents;
    std::vector<std::string> lines;
};

void PrintTo(const DecoratorCase& c, std::ostream* os) {
    *os << c.name;
}

// Exists logs once before the call and once with the answer. Write and Read log their name and
// then the size, and Delete logs one line. The size counts characters, so "ä€x" is 3. A missing
// file shows as <NULL>, and with contents switched on it still gets a block, an empty one.
const DecoratorCase DECORATOR_CASES[] = {
    {"Quiet",
     false,
     {"[FileManagerNativeText] Exists?", "[FileManagerNativeText] Exists: 'a.dat': False",
      "[FileManagerNativeText] WriteFile", "[FileManagerNativeText] Stats: 'a.dat': 3 bytes",
      "[FileManagerNativeText] ReadFile", "[FileManagerNativeText] Stats: 'a.dat': 3 bytes",
      "[FileManagerNativeText] ReadFile", "[FileManagerNativeText] Stats: 'none.dat': <NULL> bytes",
      "[FileManagerNativeText] DeleteFile 'a.dat'"}},
    {"WithContents",
     true,
     {"[FileManagerNativeText] Exists?", "[FileManagerNativeText] Exists: 'a.dat': False",
      "[FileManagerNativeText] WriteFile", "[FileManagerNativeText] Stats: 'a.dat': 3 bytes",
      "[FileManagerNativeText] FileContent:\n==========\nä€x\n==========",
      "[FileManagerNativeText] ReadFile", "[FileManagerNativeText] Stats: 'a.dat': 3 bytes",
      "[FileManagerNativeText] FileContent:\n==========\nä€x\n==========",
      "[FileManagerNativeText] ReadFile", "[FileManagerNativeText] Stats: 'none.dat': <NULL> bytes",
      "[FileManagerNativeText] FileContent:\n==========\n\n==========",
      "[FileManagerNativeText] DeleteFile 'a.dat'"}},
};

class FileDecorator : public ServiceTest, public ::testing::WithParamInterface<DecoratorCase> {};

TEST_P(FileDecorator, LogsEveryCallInOrder) {
    auto target = std::make_shared<RecordingLogger>();
    MakeLocator(nullptr, nullptr, target);
    FileManagerDecorator files;
    // The lines carry the tag of the wrapped manager and not of the decorator, so the table
    // depends on the type put in here.
    files.wrapped.Assign(std::make_shared<Native::FileManagerNativeText>());
    files.logFileContents = GetParam().logFileContents;
    EXPECT_EQ(files.Name(), "Decorator<FileManagerNativeText>");

    EXPECT_FALSE(files.Exists("a.dat"));
    files.Write("a.dat", "ä€x");  // three characters, six bytes on disk
    EXPECT_EQ(files.Read("a.dat"), "ä€x");
    // The nullopt passes through the decorator unchanged; <NULL> appears only in the log.
    EXPECT_EQ(files.Read("none.dat"), std::nullopt);
    files.Delete("a.dat");

    std::vector<std::string> texts;
    // The kind is checked here so that the table can list bare texts. All lines being Log also
    // means that the wrapped manager's own warning about the missing file does not come this way.
    for (auto& l : target->lines) {
        EXPECT_EQ(l.kind, "Log") << l.text;
        texts.push_back(l.text);
    }
    EXPECT_EQ(texts, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Contents, FileDecorator, ::testing::ValuesIn(DECORATOR_CASES),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
