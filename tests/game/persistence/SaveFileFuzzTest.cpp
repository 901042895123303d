// Random and mutated files through the three decoders and the JSON loading of the saved-data
// files. Nothing may crash (run it under the sanitizers); a decoder either gives valid UTF-8
// or refuses; a text that holds no JSON object leaves the defaults and logs a warning.
//
// RONDO_FUZZ_INPUTS sets the number of inputs (the default keeps the ordinary test run short)
// and RONDO_FUZZ_SEED the seed, so that a long run can be split over processes:
//   RONDO_FUZZ_INPUTS=1000000 build/asan/tests/test_game_persistence
//   --gtest_filter='SaveFileFuzz.*'
// scripts/fuzz-savefiles.sh runs a million inputs that way.

#include <cstdlib>
#include <random>

#include "Persistence/PlatformSettings.h"
#include "Persistence/Progression.h"
#include "Persistence/Settings.h"
#include "Platform/Exception.h"
#include "Platform/FileManagerNull.h"
#include "Platform/Native/FileManagerNativeBinary.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "Platform/Native/FileManagerObfuscator.h"
#include "game/platform/ServiceFixture.h"

using namespace Platform::Native;
using platformtest::ServiceTest;

namespace {

// Pushes damaged save files through decoding and then through loading. Mutator starts from one of
// these texts, which include integer limits, a number just past signed 64 bits and a leading byte
// order mark, and may frame, replace or edit it; one seed number repeats its files within the same
// build. Feed gives each file to three decoders and each resulting text to three saved-data types,
// so an input leads to at most nine loads. The last test goes through a real file instead, where a
// refusal has to show as a warning.
const char* SEEDS[] = {
    R"({"muted":false})",
    R"({"requestedReview":true,"requestTimeStamp":638000000000000000})",
    "{\n    \"levelUnlocked\": 20,\n    \"currentLevel\": 7\n}",
    R"({"levelUnlocked":-2147483648,"currentLevel":2147483647,"muted":null})",
    R"([{"a":[1,2,{"b":"\u00e9"}]},"x",1e308,-0.0])",
    "{\"levelUnlocked\": 9223372036854775808, \"currentLevel\": 1.0}",
    "\xEF\xBB\xBF{\"muted\":true}",
};

class Mutator {
public:
    explicit Mutator(uint32_t seed) : _random(seed) {}

    // Of six equally likely draws, one returns up to 47 random bytes as they are, two frame the
    // seed text, one swaps it for brackets and two keep it as text. Up to three edits follow; with
    // none, a well-formed file gets through and exercises the accepting path too.
    std::string Next(const FileManagerNativeBinary& binary,
                     const FileManagerObfuscator& obfuscator) {
        std::string base = SEEDS[Pick(std::size(SEEDS))];
        switch (Pick(6)) {
            case 0:
                return RandomBytes(Pick(48));
            case 1:
                base = Frame(binary.EncodeFile(base));
                break;
            case 2:
                base = Frame(obfuscator.EncodeFile(base));
                break;
            case 3:
                base = Nested();
                break;
            default:
                break;
        }
        int edits = static_cast<int>(Pick(4));
        // An edit can empty the string, for instance by cutting it at 0, and Mutate needs at least
        // one character to index.
        for (int i = 0; i < edits && !base.empty(); ++i) Mutate(base);
        return base;
    }

private:
    // Uniform over 0 to n - 1. Zero is answered first because n - 1 would wrap round to the
    // largest size_t.
    size_t Pick(size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(_random);
    }
    static std::string Frame(const engine::Bytes& b) { return std::string(b.begin(), b.end()); }
    std::string RandomBytes(size_t n) {
        std::string s(n, '\0');
        for (auto& c : s) c = static_cast<char>(Pick(256));
        return s;
    }
    // Up to 299 openers and no more closers than that, with the two kinds drawn separately, so the
    // result may be unclosed or mismatched: a depth of 3 can give "[[[}}".
    std::string Nested() {
        size_t depth = Pick(300);
        return std::string(depth, Pick(2) ? '[' : '{') +
               std::string(Pick(depth + 1), Pick(2) ? ']' : '}');
    }
    void Mutate(std::string& s) {
        size_t at = Pick(s.size());
        switch (Pick(5)) {
            case 0:
                s[at] = static_cast<char>(s[at] ^ (1 << Pick(8)));
                break;
            case 1:
                s.resize(at);
                break;
            case 2:
                s.insert(at, RandomBytes(1 + Pick(4)));
                break;
            case 3:
                s.erase(at, 1 + Pick(4));
                // A count that reaches past the end is cut off there by erase, so the last
                // positions need no special case.
                break;
            case 4:
                // The literal holds 11 characters, each escape counting as one, so the index does
                // not reach its terminating zero.
                s[at] = "{}[]\":,0-e\\"[Pick(11)];
                break;
        }
    }
    std::mt19937 _random;
};

// Relies on the conversion altering invalid sequences: then only valid text comes back from UTF-16
// byte for byte.
bool IsValidUtf8(const std::string& s) {
    return engine::Text::Utf16ToUtf8(engine::Text::Utf8ToUtf16(s)) == s;
}

class SaveFileFuzz : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        MakeLocator(std::make_shared<Platform::FileManagerNull>());
    }

    // Loads `text` into a fresh object of T and checks the outcome.
    template <class T>
    void Load(const std::string& text, const std::string& defaults) {
        T data;
        // Cleared after the object is made, so a warning found below comes from this text alone.
        engineLog->Clear();
        if (data.Deserialize(text)) {
            // Accepted text may differ in layout or lack fields, so it is not compared itself.
            // Instead its written form has to be stable: reading it and writing it again changes
            // nothing.
            std::string again = data.Serialize();
            T copy;
            ASSERT_TRUE(copy.Deserialize(again));
            ASSERT_EQ(copy.Serialize(), again);
        } else {
            // A refused text may not leave some fields set from the part that was read before the
            // failure.
            ASSERT_EQ(data.Serialize(), defaults) << text;
            ASSERT_TRUE(EngineLogHas("Warning", "Load Game: ")) << text;
        }
    }

    void Feed(const std::string& bytes) {
        // The text decoder stands outside the try block because it has to return valid UTF-8 for
        // whatever bytes it gets; the other two may refuse by throwing.
        std::vector<std::string> texts = {FileManagerNativeText::DecodeFile(bytes)};
        for (const FileManagerNativeBinary* decoder :
             {static_cast<const FileManagerNativeBinary*>(&binary),
              static_cast<const FileManagerNativeBinary*>(&obfuscator)}) {
            try {
                texts.push_back(decoder->DecodeFile(bytes));
            } catch (const Platform::Exception&) {
                // refused: the file manager reports it as "Load Game: "
            }
        }
        for (const std::string& text : texts) {
            ASSERT_TRUE(IsValidUtf8(text));
            Load<Settings>(text, R"({"muted":false})");
            Load<PlatformSettings>(text, R"({"requestedReview":false,"requestTimeStamp":0})");
            Load<Progression>(text, Progression().Serialize());
        }
    }

    FileManagerNativeBinary binary;
    FileManagerObfuscator obfuscator;
};

TEST_F(SaveFileFuzz, RandomFilesNeverCrashAndBadOnesGiveDefaults) {
    long inputs = 5000;
    // Text that is no number reads as 0 and is raised to 1, so the test cannot pass without trying
    // an input.
    if (const char* n = std::getenv("RONDO_FUZZ_INPUTS")) inputs = std::max(1L, std::atol(n));
    uint32_t seed = 0x5EED;
    if (const char* s = std::getenv("RONDO_FUZZ_SEED"))
        seed = static_cast<uint32_t>(std::strtoul(s, nullptr, 0));
    Mutator mutator(seed);
    // A failed ASSERT leaves only the function it stands in, so the loop has to look for the
    // failure itself to stop at the first bad input.
    for (long i = 0; i < inputs && !HasFatalFailure(); ++i) Feed(mutator.Next(binary, obfuscator));
}

TEST_F(SaveFileFuzz, RandomFilesOnDiskReadOrWarn) {
    Mutator mutator(0xF11E);
    // Only this format is read here, so the plain and binary-framed inputs act as files of another
    // format.
    FileManagerObfuscator files;
    for (int i = 0; i < 300; ++i) {
        std::string bytes = mutator.Next(binary, obfuscator);
        WriteBytes(InData("Progression.dat"), bytes);
        engineLog->Clear();
        std::optional<std::string> text = files.Read("Progression.dat");
        if (!text)
            ASSERT_TRUE(EngineLogHas("Warning", "Load Game: "));
        else
            ASSERT_TRUE(IsValidUtf8(*text));
    }
}

}  // namespace
